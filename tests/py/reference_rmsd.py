"""Independent RMSDs between the models of a PDB file in a residue range, for
the RMSD tests (numpy):
- fitted: each model centred on the mass-weighted centre of its N, CA and C
  atoms in the range, rotated onto the reference model by SVD, the RMSD
  taken over those atoms;
- as they stand: every pair of models, each centred as the reader centres it
  (on the mass-weighted centre of all its N, CA and C atoms), not rotated;
  over the N, CA and C atoms and over the heavy atoms of the range.

usage: reference_rmsd.py FILE.pdb FIRST_RESIDUE LAST_RESIDUE REFERENCE_MODEL
prints "rmsd MODEL value" for every model and "standing I J BACKBONE HEAVY"
for every pair."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import CENTRE_ATOMS, fitted_rmsd, models_of, weighted_centre  # noqa: E402


def positions(lines, first, last, kept):
    """{(residue number, atom name): position} of the atoms of the range
    that kept(name, element) takes."""
    atoms = {}
    for line in lines:
        key = (int(line[22:26]), line[12:16].strip())
        element = line[76:78].strip() or key[1][0]
        if first <= key[0] <= last and kept(key[1], element):
            atoms[key] = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
    return atoms


def backbone(lines, first, last):
    return positions(lines, first, last, lambda name, element: name in CENTRE_ATOMS)


def centred(atoms, centre_atoms):
    centre = weighted_centre(centre_atoms, list(centre_atoms))
    return {k: v - centre for k, v in atoms.items()}


def plain_rmsd(a, b):
    keys = [k for k in a if k in b]
    return float(np.sqrt(np.mean([((a[k] - b[k]) ** 2).sum() for k in keys])))


def main():
    path, first, last, reference = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    with open(path) as f:
        models = models_of(f.read())
    fitted = [centred(backbone(m, first, last), backbone(m, first, last)) for m in models]
    target = fitted[reference - 1]
    for number, atoms in enumerate(fitted, start=1):
        keys = [k for k in target if k in atoms]
        print("rmsd %d %.6f" % (number, fitted_rmsd(target, atoms, keys)))
    standing = []
    for m in models:
        whole = backbone(m, -9999, 9999)
        standing.append((centred(backbone(m, first, last), whole),
                         centred(positions(m, first, last, lambda name, element: element != "H"), whole)))
    for i, (backbone_i, heavy_i) in enumerate(standing, start=1):
        for j, (backbone_j, heavy_j) in enumerate(standing, start=1):
            print("standing %d %d %.6f %.6f" % (i, j, plain_rmsd(backbone_i, backbone_j), plain_rmsd(heavy_i, heavy_j)))


if __name__ == "__main__":
    main()
