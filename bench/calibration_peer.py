"""The peer of calibration_bench: the hydrogen pairs of every model within
9.5 down to 3.0 A, counted with a scipy cKDTree per model.

Usage: calibration_peer.py FILE.pdb MODELS
Prints the fourteen counts, the models read repeated up to MODELS."""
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
        per_model.append([len(tree.query_pairs(c)) for c in cutoffs])
    total = [sum(per_model[k % len(per_model)][c] for k in range(models)) for c in range(len(cutoffs))]
    print("\n".join(str(n) for n in total))


if __name__ == "__main__":
    main()
