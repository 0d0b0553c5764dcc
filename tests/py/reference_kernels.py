"""Independent figures for the coordinate kernels, computed with numpy over
the atoms of the first model of a PDB file (coordinates rounded to single
precision, as the program stores them).

usage: reference_kernels.py FILE.pdb
prints one figure per line, atoms numbered from 0 in file order:
"distance I J d", "angle I J K radians", "dihedral I J K L radians",
"centre x y z", "weighted_centre x y z" (element masses), and
"pairs I J mean average sum" for the atoms I..I+2 against J..J+2
(arithmetic mean, r^-6 average and r^-6 sum of the nine distances).
"""
import sys

import numpy as np

MASS = {"H": 1.0079, "C": 12.0107, "N": 14.0067, "O": 15.9994, "S": 32.065}


def dihedral(p0, p1, p2, p3):
    # atan2 of the projections on the plane normal to the middle bond.
    b0, b1, b2 = p0 - p1, p2 - p1, p3 - p2
    b1n = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1n) * b1n
    w = b2 - np.dot(b2, b1n) * b1n
    return np.arctan2(np.dot(np.cross(b1n, v), w), np.dot(v, w))


def angle(a, vertex, c):
    u, v = a - vertex, c - vertex
    return np.arccos(np.dot(u, v) / (np.linalg.norm(u) * np.linalg.norm(v)))


def main(path):
    xyz, masses = [], []
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith(("ATOM", "HETATM")):
                xyz.append([line[30:38], line[38:46], line[46:54]])
                masses.append(MASS[line[76:78].strip()])
    xyz = np.array(xyz, dtype=np.float64).astype(np.float32).astype(np.float64)
    masses = np.array(masses)
    n = len(xyz)
    for i in range(n - 3):
        print("distance %d %d %.12g" % (i, i + 1, np.linalg.norm(xyz[i + 1] - xyz[i])))
        print("angle %d %d %d %.12g" % (i, i + 1, i + 2, angle(xyz[i], xyz[i + 1], xyz[i + 2])))
        print("dihedral %d %d %d %d %.12g" % (i, i + 1, i + 2, i + 3, dihedral(*xyz[i:i + 4])))
    for j in range(0, n, 7):
        print("distance 0 %d %.12g" % (j, np.linalg.norm(xyz[j] - xyz[0])))
    print("centre %.12g %.12g %.12g" % tuple(xyz.mean(axis=0)))
    print("weighted_centre %.12g %.12g %.12g" % tuple((masses[:, None] * xyz).sum(axis=0) / masses.sum()))
    for i in range(0, n - 40, 11):
        j = i + 30
        d = np.linalg.norm(xyz[i:i + 3, None, :] - xyz[None, j:j + 3, :], axis=2).ravel()
        s6 = (d ** -6.0).sum()
        print("pairs %d %d %.12g %.12g %.12g" % (i, j, d.mean(), (s6 / d.size) ** (-1 / 6), s6 ** (-1 / 6)))


if __name__ == "__main__":
    main(sys.argv[1])
