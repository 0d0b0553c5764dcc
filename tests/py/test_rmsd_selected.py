"""`rmsd selected` measures the atoms its label names, fitted on them, when
the selection reaches outside the residue ranges in force.

pdb1brv.ent (48 models): `select * * ca` selects the CA of every residue,
`order 0.9` sets the ranges to the well-ordered residues and selects every
atom of them, then `rmsd selected` against the average names them `all'
atoms in those ranges. The replay (numpy on gemmi's models): every model
fitted onto model 1 over the atoms of the ranges (centred on their
mass-weighted centres, turned by SVD), their positions averaged, and each
model fitted onto that average over the same atoms; every value and the mean
to 0.002 A. Before, the k-th atom of a name inside the ranges was paired with
the k-th of that name in the whole selection of the other model.

Usage: test_rmsd_selected.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import MASS, gemmi_or_skip, run_batch as run, scratch  # noqa: E402

gemmi = gemmi_or_skip()
TOLERANCE = 0.002


def kabsch(reference, moved, mass):
    """The moved points superposed on the reference: mass-weighted centres
    together, then the rotation (no reflection) about them."""
    centre = lambda x: (mass[:, None] * x).sum(axis=0) / mass.sum()  # noqa: E731
    p, q = moved - centre(moved), reference - centre(reference)
    u, _, vt = np.linalg.svd(p.T @ q)
    d = np.sign(np.linalg.det(u @ vt))
    return p @ (u @ np.diag([1.0, 1.0, d]) @ vt) + centre(reference)


def rms(a, b):
    return float(np.sqrt(((a - b) ** 2).sum(axis=1).mean()))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent") as work:
        out = run(binary, lib, work, "read pdb pdb1brv.ent\nselect * * ca\norder 0.9\nrmsd selected\nrmsd.txt\nquit\n")
        structure = gemmi.read_structure(os.path.join(work, "pdb1brv.ent"))
    label = re.search(r" > Kabsch RMSD of `all' atoms in res\. A\[(\d+)\.\.(\d+)\],for model  1 is: ", out)
    first, last = int(label.group(1)), int(label.group(2))
    # The ranges lie inside the chain, so the selection reaches outside them.
    residues = [r.seqid.num for r in structure[0][0]]
    assert min(residues) < first <= last < max(residues), (first, last, residues)
    kept = [[a for r in model[0] if first <= r.seqid.num <= last for a in r] for model in structure]
    assert all([a.name for a in k] == [a.name for a in kept[0]] for k in kept)
    mass = np.array([MASS[a.element.name] for a in kept[0]])
    atoms = [np.array([a.pos.tolist() for a in k]) for k in kept]
    average = np.mean([kabsch(atoms[0], m, mass) for m in atoms], axis=0)
    expected = [rms(average, kabsch(average, m, mass)) for m in atoms]
    values = {int(m): float(v) for m, v in re.findall(r"for model +(\d+) is: (\d+\.\d+)", out)}
    assert sorted(values) == list(range(1, len(atoms) + 1)), values
    for m, value in values.items():
        assert abs(value - expected[m - 1]) <= TOLERANCE, (m, value, expected[m - 1])
    mean = float(re.search(r"for res\.\[\d+\.\.\d+\], is: (\S+),", out).group(1))
    assert abs(mean - np.mean(expected)) <= TOLERANCE, (mean, np.mean(expected))
    print("ok: %d models over %d atoms of %d-%d, mean %.3f" % (len(atoms), len(mass), first, last, mean))


if __name__ == "__main__":
    main()
