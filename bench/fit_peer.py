"""The peer of fit_bench: numpy fits every model of an ensemble onto model 1
over its backbone atoms (N, CA, C; Kabsch by SVD about the centres of the
paired atoms) and moves every atom of each model, as `fitt 1 backbone` does.
The models of the PDB file are repeated up to the model count, as fit_bench
repeats them. Prints the CPU median of the runs in seconds.

Usage: fit_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
import numpy as np
from peer_timing import ensemble_arguments, print_cpu_median


def read_models(path):
    """Per model: the coordinates of every atom and a mask of its backbone."""
    models, xyz, backbone = [], [], []
    with open(path) as f:
        for line in f:
            if line.startswith(("ATOM", "HETATM")):
                xyz.append((float(line[30:38]), float(line[38:46]), float(line[46:54])))
                backbone.append(line[12:16].strip() in ("N", "CA", "C"))
            elif line.startswith("ENDMDL") and xyz:
                models.append((np.array(xyz), np.array(backbone)))
                xyz, backbone = [], []
    if xyz:
        models.append((np.array(xyz), np.array(backbone)))
    return models


def fit_all(models):
    ref = models[0][0][models[0][1]]
    ref_centre = ref.mean(axis=0)
    ref0 = ref - ref_centre
    moved = []
    for xyz, mask in models:
        mob = xyz[mask]
        centre = mob.mean(axis=0)
        h = (mob - centre).T @ ref0
        u, _, vt = np.linalg.svd(h)
        d = np.sign(np.linalg.det(vt.T @ u.T))
        rot = vt.T @ np.diag([1.0, 1.0, d]) @ u.T
        moved.append((xyz - centre) @ rot.T + ref_centre)
    return moved


def main():
    path, count, runs = ensemble_arguments()
    read = read_models(path)
    models = [read[k % len(read)] for k in range(count)]
    print_cpu_median(lambda: fit_all(models), runs)


if __name__ == "__main__":
    main()
