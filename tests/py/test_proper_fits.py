"""Fits whose best orthogonal transform is a mirror, checked against numpy.

tests/data/1brv_unlike_models.pdb holds four models of a two-chain 1BRV
model: the model, a turned copy, its turned mirror image and a copy with
chain B mirrored and moved. For most pairs the least-squares orthogonal
transform has determinant -1; every fit must still be the best proper
rotation, numpy's SVD fit with the sign of the smallest singular value's
axis turned (batch_support.rotation), both atom sets centred on the
mass-weighted centre of the atoms paired.

1. `see rmsd table 1-19`: every cell is that fit's RMSD (backbone N, CA, C
   above the diagonal, heavy atoms below), to 0.0051 A; and the models
   written after the table are those written before it, byte for byte.
2. `rmsd coords backbone 1-19 1 FILE`: each model's RMSD to model 1.
3. `average backbone`, `write coordinates pdb average`: N, CA, C and O
   averaged over the models fitted onto model 1, every other heavy atom
   model 1's, centred on the backbone, to 0.002 A.
4. `represent all heavy`: each model's mean heavy-atom RMSD to the others.

Usage: test_proper_fits.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import CENTRE_ATOMS, MASS, atoms_of, models_of, paired_fit_rmsd, rmsd_table_of, rotation  # noqa: E402,E501
from batch_support import run_batch as run, scratch, weighted_centre  # noqa: E402

FIXTURE = "1brv_unlike_models.pdb"
BACKBONE = lambda name, element: name in CENTRE_ATOMS  # noqa: E731
HEAVY = lambda name, element: element != "H"  # noqa: E731
AVERAGED = ("N", "CA", "C", "O")


def positions(atoms, wanted=lambda name, element: True):
    """{key: position} of the wanted atoms of atoms_of's {key: (element,
    position)}."""
    return {k: v[1] for k, v in atoms.items() if wanted(k[2], v[0])}


def centred_on_backbone(atoms):
    keys = [k for k in atoms if k[2] in CENTRE_ATOMS]
    centre = weighted_centre(atoms, keys)
    return {k: v - centre for k, v in atoms.items()}


def mirror_fits_better(reference, moved, wanted):
    """True when the best orthogonal transform of the pair (both centred on
    the paired atoms) is a mirror."""
    keys = [k for k in moved if k in reference and wanted(k[2], moved[k][0])]
    mass = np.array([MASS[moved[k][0]] for k in keys])
    p, q = (np.array([atoms[k][1] for k in keys]) for atoms in (moved, reference))
    p, q = (x - (mass[:, None] * x).sum(axis=0) / mass.sum() for x in (p, q))
    u, _, vt = np.linalg.svd(p.T @ q)
    return np.linalg.det(u @ vt) < 0


def check_table(binary, lib, work, models):
    n = len(models)
    out = run(binary, lib, work, "read pdb %s\nwrite coordinates pdb all before.pdb\nsee rmsd table 1-19\n"
              "write coordinates pdb all after.pdb\nquit\n" % FIXTURE)
    rows = rmsd_table_of(out, n)
    assert sorted(rows) == list(range(1, n + 1)), out[-3000:]
    mirrored = 0
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            if i == j:
                continue
            a, b = models[min(i, j) - 1], models[max(i, j) - 1]
            wanted = BACKBONE if i < j else HEAVY
            mirrored += mirror_fits_better(a, b, wanted)
            expected = paired_fit_rmsd(a, b, wanted)
            assert abs(float(rows[i][j - 1]) - expected) <= 0.0051, (i, j, rows[i][j - 1], expected)
    assert mirrored >= 6, mirrored  # the fixture holds the case it is for
    with open(os.path.join(work, "before.pdb")) as f, open(os.path.join(work, "after.pdb")) as g:
        assert f.read() == g.read()


def check_rmsd_to_model1(binary, lib, work, models):
    run(binary, lib, work, "read pdb %s\nrmsd coords backbone 1-19 1 out.txt\nquit\n" % FIXTURE)
    with open(os.path.join(work, "out.txt")) as f:
        report = f.read()
    values = {int(m): float(v) for m, v in re.findall(r"for model +(\d+) is: (\S+)", report)}
    assert sorted(values) == [1, 2, 3, 4], report
    for m, value in values.items():
        expected = paired_fit_rmsd(models[0], models[m - 1], BACKBONE)
        assert abs(value - expected) <= 0.001, (m, value, expected)


def check_average(binary, lib, work, models):
    run(binary, lib, work, "read pdb %s\naverage backbone\nwrite coordinates pdb average avg.pdb\nquit\n" % FIXTURE)
    with open(os.path.join(work, "avg.pdb")) as f:
        written = positions(atoms_of([line for line in f if line.startswith("ATOM")]), HEAVY)
    placed = [centred_on_backbone(positions(m)) for m in models]
    keys = [k for k in placed[0] if k[2] in CENTRE_ATOMS]
    fitted = [{k: v @ rotation(placed[0], m, keys) for k, v in m.items()} for m in placed]
    average = {k: np.mean([m[k] for m in fitted], axis=0) if k[2] in AVERAGED else v for k, v in placed[0].items()}
    expected = {k: v for k, v in centred_on_backbone(average).items() if models[0][k][0] != "H"}
    assert set(written) == set(expected), set(written) ^ set(expected)
    worst = max(float(np.abs(written[k] - expected[k]).max()) for k in expected)
    assert worst <= 0.002, worst


def check_representative(binary, lib, work, models):
    n = len(models)
    out = run(binary, lib, work, "read pdb %s\nrepresent all heavy\nquit\n" % FIXTURE)
    listed = {int(m): float(r) for m, r in re.findall(r"\n       Model: +(\d+)   RMSD: +([-\d.]+)", out)}
    assert sorted(listed) == list(range(1, n + 1)), out[-3000:]
    for i in range(1, n + 1):
        expected = sum(paired_fit_rmsd(models[i - 1], models[j], HEAVY) for j in range(n) if j != i - 1) / (n - 1)
        assert abs(listed[i] - expected) <= 0.0015, (i, listed[i], expected)


def main():
    binary, lib, data = sys.argv[1:4]
    with open(os.path.join(data, FIXTURE)) as f:
        models = [atoms_of(m) for m in models_of(f.read())]
    assert len(models) == 4
    with scratch(data, FIXTURE) as work:
        check_table(binary, lib, work, models)
        check_rmsd_to_model1(binary, lib, work, models)
        check_average(binary, lib, work, models)
        check_representative(binary, lib, work, models)


main()
