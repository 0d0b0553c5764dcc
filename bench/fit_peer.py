"""The peer of fit_bench: numpy fits every model of an ensemble onto model 1
over its backbone atoms (N, CA, C; Kabsch by SVD about the centres of the
paired atoms) and moves every atom of each model, as `fitt 1 backbone` does.
The models of the PDB file are repeated up to the model count, as fit_bench
repeats them. Prints the CPU median of the runs in seconds.

Usage: fit_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
from peer_timing import ensemble_arguments, kabsch_rotation, print_cpu_median, read_models, repeated


def fit_all(models):
    ref = models[0][0][models[0][1]]
    ref_centre = ref.mean(axis=0)
    ref0 = ref - ref_centre
    moved = []
    for xyz, mask in models:
        mob = xyz[mask]
        centre = mob.mean(axis=0)
        rot = kabsch_rotation(mob - centre, ref0)
        moved.append((xyz - centre) @ rot.T + ref_centre)
    return moved


def main():
    path, count, runs = ensemble_arguments()
    models = repeated(read_models(path, lambda line: line[12:16].strip() in ("N", "CA", "C")), count)
    print_cpu_median(lambda: fit_all(models), runs)


if __name__ == "__main__":
    main()
