"""The peer of calibration_bench: the hydrogen pairs of every model within
9.5 down to 3.0 A, counted with a scipy cKDTree per model.

Usage: calibration_peer.py FILE.pdb MODELS
Prints the fourteen counts, the models read repeated up to MODELS, each with
the number of pairs within 0.0001 A of its cut-off: coordinates of three
decimals put some pairs exactly on a cut-off, where single and double
precision may round either way."""
import sys

import gemmi
import numpy as np
from scipy.spatial import cKDTree


def main():
    structure = gemmi.read_structure(sys.argv[1])
    models = int(sys.argv[2])
    cutoffs = [9.5 - 0.5 * k for k in range(14)]
    per_model = []
    for model in structure:
        h = np.array([a.pos.tolist() for r in model[0] for a in r if a.name.startswith("H")])
        tree = cKDTree(h)
        per_model.append([(len(tree.query_pairs(c)), ties(tree, c)) for c in cutoffs])
    for c in range(len(cutoffs)):
        repeated = [per_model[k % len(per_model)][c] for k in range(models)]
        print(sum(n for n, _ in repeated), sum(t for _, t in repeated))


def ties(tree, cutoff):
    return len(tree.query_pairs(cutoff + 1e-4)) - len(tree.query_pairs(cutoff - 1e-4))


if __name__ == "__main__":
    main()
