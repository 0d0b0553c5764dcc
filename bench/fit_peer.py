"""The peer of fit_bench: numpy fits every model of an ensemble onto model 1
over its backbone atoms (N, CA, C; Kabsch by SVD about the centres of the
paired atoms) and moves every atom of each model, as `fitt 1 backbone` does:
the models stacked in one array, the 3x3 SVDs of all models in one call.
The models of the PDB file are repeated up to the model count, as fit_bench
repeats them. Prints the CPU median of the runs in seconds.

Usage: fit_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
import numpy as np
from peer_timing import ensemble_arguments, print_cpu_median, read_models, repeated


def fit_all(xyz, backbone):
    """xyz: models x atoms x 3; backbone: the indices of the fitted atoms."""
    mobile = xyz[:, backbone]
    centres = mobile.mean(axis=1, keepdims=True)
    mobile = mobile - centres
    ref_centre = centres[0]
    ref = mobile[0]
    u, _, vt = np.linalg.svd(np.einsum("mai,aj->mij", mobile, ref))
    # No reflection: the last singular pair turns where det(V U^T) < 0.
    d = np.sign(np.linalg.det(np.matmul(u, vt)))
    u[:, :, 2] *= d[:, None]
    rot = np.matmul(u, vt)
    moved = np.matmul(xyz, rot)
    moved += ref_centre - np.matmul(centres, rot)
    return moved


def main():
    path, count, runs = ensemble_arguments()
    models = repeated(read_models(path, lambda line: line[12:16].strip() in ("N", "CA", "C")), count)
    xyz = np.stack([m[0] for m in models])
    backbone = np.flatnonzero(models[0][1])
    print_cpu_median(lambda: fit_all(xyz, backbone), runs)


if __name__ == "__main__":
    main()
