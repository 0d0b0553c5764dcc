"""Independent figures for the first model of a PDB file, for the model
information and dihedral tests: element counts, molecular weight, centre of
mass and radius of gyration with the program's atomic masses (elements taken
from the element column, not from atom names), and backbone and side-chain
dihedrals computed with numpy.

usage: reference_model_info.py FILE.pdb
prints one fact per line: "counts C H O N S", "weight W", "centre x y z",
"rog R", and "dihedral RESNUM NAME degrees" for every angle it can compute.
"""
import sys

import numpy as np

MASS = {"H": 1.0079, "C": 12.0107, "N": 14.0067, "O": 15.9994, "S": 32.065}

CHI = {  # fourth atom of chi1, and the atoms of chi2 by residue
    "chi1": {"SER": "OG", "CYS": "SG", "THR": "OG1", "VAL": "CG1", "ILE": "CG1"},
    "chi2": {"ILE": ("CA", "CB", "CG1", "CD1"), "LEU": ("CA", "CB", "CG", "CD1"), "PHE": ("CA", "CB", "CG", "CD1"),
             "TYR": ("CA", "CB", "CG", "CD1"), "TRP": ("CA", "CB", "CG", "CD1"), "HIS": ("CA", "CB", "CG", "ND1"),
             "MET": ("CA", "CB", "CG", "SD"), "ASN": ("CA", "CB", "CG", "OD1"), "ASP": ("CA", "CB", "CG", "OD1"),
             "GLU": ("CA", "CB", "CG", "CD"), "GLN": ("CA", "CB", "CG", "CD"), "LYS": ("CA", "CB", "CG", "CD"),
             "ARG": ("CA", "CB", "CG", "CD"), "PRO": ("CA", "CB", "CG", "CD")},
}


def dihedral(p0, p1, p2, p3):
    b0, b1, b2 = p0 - p1, p2 - p1, p3 - p2
    b1n = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1n) * b1n
    w = b2 - np.dot(b2, b1n) * b1n
    return np.degrees(np.arctan2(np.dot(np.cross(b1n, v), w), np.dot(v, w)))


def main(path):
    atoms = []
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith(("ATOM", "HETATM")):
                atoms.append((int(line[22:26]), line[17:20], line[12:16].strip(), line[76:78].strip(),
                              np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])))
    masses = np.array([MASS[a[3]] for a in atoms])
    xyz = np.array([a[4] for a in atoms])
    print("counts", *[sum(1 for a in atoms if a[3] == e) for e in "CHONS"])
    print("weight %.4f" % masses.sum())
    centre = (masses[:, None] * xyz).sum(axis=0) / masses.sum()
    print("centre %.6f %.6f %.6f" % tuple(centre))
    print("rog %.6f" % np.sqrt((masses * ((xyz - centre) ** 2).sum(axis=1)).sum() / masses.sum()))

    res = {}
    for num, name, atom, _, pos in atoms:
        res.setdefault(num, {"name": name, "atoms": {}})["atoms"][atom] = pos
    nums = sorted(res)
    for k, num in enumerate(nums):
        a = res[num]["atoms"]
        prev = res[nums[k - 1]]["atoms"] if k > 0 else {}
        nxt = res[nums[k + 1]]["atoms"] if k + 1 < len(nums) else {}
        rname = res[num]["name"]
        wanted = {
            "PHI": (prev.get("C"), a.get("N"), a.get("CA"), a.get("C")),
            "PSI": (a.get("N"), a.get("CA"), a.get("C"), nxt.get("N")),
            "OMEGA": (a.get("CA"), a.get("C"), nxt.get("N"), nxt.get("CA")),
            "CHI1": (a.get("N"), a.get("CA"), a.get("CB"), a.get(CHI["chi1"].get(rname, "CG"))),
        }
        if rname in CHI["chi2"]:
            wanted["CHI2"] = tuple(a.get(n) for n in CHI["chi2"][rname])
        for angle, points in wanted.items():
            if all(p is not None for p in points):
                print("dihedral %d %s %.4f" % (num, angle, dihedral(*points)))


if __name__ == "__main__":
    main(sys.argv[1])
