"""The peer of rmsd_average_bench: numpy does what `rmsd coords backbone
FIRST-LAST average` does. Every model is fitted onto model 1 over the
backbone atoms (N, CA, C) of residues FIRST-LAST, every atom moved; the
average of those atoms is made; every model is fitted onto the average, every
atom moved again, and its RMSD to the average measured. The models of the
PDB file are repeated up to the model count, as the bench repeats them.
Prints the CPU median of the runs in seconds.

Usage: rmsd_average_peer.py FILE.pdb [MODELS=30 [RUNS=7 [FIRST=1 [LAST=76]]]]"""
import sys

import numpy as np
from peer_timing import ensemble_arguments, kabsch_rotation, print_cpu_median, read_models, repeated


def fit_onto(models, target):
    """Every model fitted onto the target points (centred), all atoms moved;
    the fitted models and their RMSDs over the masked atoms."""
    fitted, rmsd = [], []
    for xyz, mask in models:
        mob = xyz[mask]
        centre = mob.mean(axis=0)
        rot = kabsch_rotation(mob - centre, target)
        moved = (xyz - centre) @ rot.T
        fitted.append((moved, mask))
        rmsd.append(np.sqrt(((moved[mask] - target) ** 2).sum(axis=1).mean()))
    return fitted, rmsd


def rmsd_to_average(models):
    first = models[0][0][models[0][1]]
    onto_first, _ = fit_onto(models, first - first.mean(axis=0))
    average = np.mean([xyz[mask] for xyz, mask in onto_first], axis=0)
    return fit_onto(onto_first, average - average.mean(axis=0))[1]


def main():
    path, count, runs = ensemble_arguments()
    first = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    last = int(sys.argv[5]) if len(sys.argv) > 5 else 76

    def backbone_in_range(line):
        return line[12:16].strip() in ("N", "CA", "C") and first <= int(line[22:26]) <= last

    models = repeated(read_models(path, backbone_in_range), count)
    print_cpu_median(lambda: rmsd_to_average(models), runs)


if __name__ == "__main__":
    main()
