"""The RMSD analysis and the average structure of a real NMR ensemble (the 20
models of 6qf8), checked against numpy replays read with gemmi.

Every replay centres each model on the mass-weighted centre of its N, CA and
C atoms and fits rotations alone (SVD), as the program superposes.

1. `rmsd coords backbone 1-76 average out.txt`: the models fitted onto model
   1 over N, CA and C, the backbone averaged (N, CA, C, O) and centred the
   same way, each model fitted onto the average; every value, the mean and
   the standard deviation of the report to 0.001 A.
2. `rmsd coords heavy 1-76 3 out3.txt`: every model against model 3 over the
   heavy atoms, the least-squares fit (both centred on the mass-weighted
   centre of the heavy atoms they share), model 3 itself 0.000 and left out
   of the mean.
3. `rmsd backbone`: the RMS of the wrapped differences of omega, phi and psi
   of models 2-20 from model 1, to 0.001 degree.
4. `average backbone`, `write coordinates pdb average avg.pdb`: the average
   model as gemmi reads it, N, CA, C and O averaged, every other atom model
   1's, to 0.002 A.
5. `write rmsd average res.txt`: the best fit over the well-ordered residues
   (2-71), the average onto model 1 and, per residue and model, the RMSD of
   N, CA, C and of the side-chain heavy atoms to it, to 0.01 A; nan where a
   residue has no side-chain heavy atom.

Usage: test_rmsd_analysis.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import CENTRE_ATOMS, rms, rotation, run_batch as run, scratch, weighted_centre  # noqa: E402
from reference_model_info import dihedral  # noqa: E402

AVERAGED = ("N", "CA", "C", "O")


def atoms_of(model, heavy_only=False):
    """{(residue number, atom name): position} of every atom (or of the
    heavy atoms, whose names the writer keeps as read)."""
    return {(r.seqid.num, a.name): np.array(a.pos.tolist()) for ch in model for r in ch for a in r
            if not (heavy_only and a.element == gemmi.Element("H"))}


def heavy(atoms):
    return {k: v for k, v in atoms.items() if not k[1].startswith("H")}


def centred(atoms, residues):
    c = weighted_centre(atoms, backbone_keys(atoms, residues))
    return {k: v - c for k, v in atoms.items()}


def fitted(reference, moved, keys):
    r = rotation(reference, moved, keys)
    return {k: v @ r for k, v in moved.items()}


def backbone_keys(atoms, residues):
    return [k for k in atoms if k[1] in CENTRE_ATOMS and k[0] in residues]


def average_onto_model1(models, residues):
    """Models fitted onto model 1 over N, CA, C in the residues; N, CA, C and
    O averaged, every other atom model 1's; the average centred."""
    keys = backbone_keys(models[0], residues)
    moved = [models[0]] + [fitted(models[0], m, keys) for m in models[1:]]
    average = dict(models[0])
    for k in models[0]:
        if k[1] in AVERAGED:
            average[k] = np.mean([m[k] for m in moved], axis=0)
    return centred(average, residues), moved


def report_values(text):
    values = {int(m): float(v) for m, v in re.findall(r"for model +(\d+) is: (\S+)", text)}
    stats = re.search(r"is: (\S+), StdDev: (\S+)", text)
    return values, float(stats.group(1).rstrip(",")), float(stats.group(2))


def check_mean(values, mean, sd, left_out):
    kept = [v for m, v in values.items() if m != left_out]
    assert abs(np.mean(kept) - mean) <= 0.001, (np.mean(kept), mean)
    assert abs(np.std(kept) - sd) <= 0.001, (np.std(kept), sd)


def check_average_reference(binary, lib, work, models):
    out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nrmsd coords backbone 1-76 average out.txt\nquit\n")
    with open(os.path.join(work, "out.txt")) as f:
        report = f.read()
    assert " > Kabsch RMSD of backbone atoms in res. *[1..76],for model  1 is: " in report, report
    assert "using as refer. str. `average'" in report, report
    values, mean, sd = report_values(report)
    assert sorted(values) == list(range(1, 21)), values
    everything = set(range(1, 77))
    average, _ = average_onto_model1([centred(m, everything) for m in models], everything)
    keys = backbone_keys(average, everything)
    expected = {i + 1: rms(average, fitted(average, centred(m, everything), keys), keys) for i, m in enumerate(models)}
    for m, value in values.items():
        assert abs(value - expected[m]) <= 0.001, (m, value, expected[m])
    smallest = min(values.values())
    for m, value in values.items():
        assert (("for model %2d is: %.3f (*)\n" % (m, value)) in report) == (value == smallest), m
    check_mean(values, mean, sd, None)
    assert "Kabsch RMSD statistics for 20 structures" in out


def check_model_reference(binary, lib, work, models):
    run(binary, lib, work, "read pdb 6qf8_upload.pdb\nrmsd coords heavy 1-76 3 out3.txt\nquit\n")
    with open(os.path.join(work, "out3.txt")) as f:
        report = f.read()
    values, mean, sd = report_values(report)
    assert ",for model  3 is: 0.000 (*)\n" in report, report
    assert " > Mean RMSD using reference struct. 3 for res.[1..76], is: " in report, report
    everything = set(range(1, 77))
    for m, value in values.items():
        reference, moved = heavy(models[2]), heavy(models[m - 1])
        keys = [k for k in moved if k in reference]
        reference = {k: reference[k] - weighted_centre(reference, keys) for k in keys}
        moved = {k: moved[k] - weighted_centre(moved, keys) for k in keys}
        expected = rms(reference, fitted(reference, moved, keys), keys)
        assert abs(value - expected) <= 0.001, (m, value, expected)
    check_mean(values, mean, sd, 3)


def backbone_dihedrals(atoms):
    """{(residue, angle): degrees} of phi, psi and omega as the program numbers them."""
    angles = {}
    for r in range(1, 77):
        a = lambda res, name: atoms.get((res, name))
        quads = {"phi": (a(r - 1, "C"), a(r, "N"), a(r, "CA"), a(r, "C")),
                 "psi": (a(r, "N"), a(r, "CA"), a(r, "C"), a(r + 1, "N")),
                 "omega": (a(r, "CA"), a(r, "C"), a(r + 1, "N"), a(r + 1, "CA"))}
        for name, quad in quads.items():
            if all(p is not None for p in quad):
                angles[(r, name)] = dihedral(*quad)
    return angles


def check_dihedral_rmsd(binary, lib, work, models):
    out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nrmsd backbone\n1\n1\n0 0\nquit\n")
    found = re.search(r"  > RMSD_dih: rmsd for backbone dihedrals is (\S+) for 20 models\n", out)
    assert found, out[-3000:]
    reference = backbone_dihedrals(models[0])
    squares = []
    for m in models[1:]:
        for key, value in backbone_dihedrals(m).items():
            if key in reference:
                squares.append(((value - reference[key] + 180.0) % 360.0 - 180.0) ** 2)
    expected = math.sqrt(sum(squares) / len(squares))
    assert abs(float(found.group(1)) - expected) <= 0.001, (found.group(1), expected)


def check_average_model(binary, lib, work, models):
    run(binary, lib, work, "read pdb 6qf8_upload.pdb\naverage backbone\nwrite coordinates pdb average avg.pdb\nquit\n")
    written = gemmi.read_structure(os.path.join(work, "avg.pdb"))
    assert len(written) == 1
    got = atoms_of(written[0], heavy_only=True)
    everything = set(range(1, 77))
    expected, _ = average_onto_model1([centred(m, everything) for m in models], everything)
    expected = heavy(expected)
    assert set(got) == set(expected), set(got) ^ set(expected)
    worst = max(float(np.abs(got[k] - expected[k]).max()) for k in expected)
    assert worst <= 0.002, worst


def check_per_residue(binary, lib, work, models):
    run(binary, lib, work, "read pdb 6qf8_upload.pdb\nwrite rmsd average res.txt\nquit\n")
    with open(os.path.join(work, "rmsd.best.backbone")) as f:
        best = f.read()
    assert " > Kabsch RMSD of backbone atoms in res. A[2..71],for model  1 is: " in best, best[:2000]
    with open(os.path.join(work, "res.txt")) as f:
        table = f.read()
    lines = table.splitlines()
    assert lines[0].startswith("               Model   1    Model   2"), lines[0]
    ordered = set(range(2, 72))
    average, moved = average_onto_model1([centred(m, ordered) for m in models], ordered)
    keys = backbone_keys(average, ordered)
    moved = [fitted(average, m, keys) for m in moved]
    rows = [line for line in lines if line.startswith(" [")]
    assert len(rows) == 76 and rows[0].startswith(" [MET A   1]"), rows[:2]
    for r, row in enumerate(rows, start=1):
        values = row[13:].split()
        assert len(values) == 40, row
        for m in range(20):
            for column, names in ((0, lambda n: n in CENTRE_ATOMS),
                                  (1, lambda n: n not in AVERAGED and not n.startswith("H"))):
                ks = [k for k in average if k[0] == r and names(k[1])]
                printed = values[2 * m + column]
                if not ks:
                    assert printed == "nan", (r, m, printed)
                    continue
                expected = rms(average, moved[m], ks)
                assert abs(float(printed) - expected) <= 0.01, (r, m + 1, column, printed, expected)


def main():
    binary, lib, data = sys.argv[1:4]
    models = [atoms_of(m) for m in gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))]
    assert len(models) == 20
    with scratch(data, "6qf8_upload.pdb") as work:
        check_average_reference(binary, lib, work, models)
        check_model_reference(binary, lib, work, models)
        check_dihedral_rmsd(binary, lib, work, models)
        check_average_model(binary, lib, work, models)
        check_per_residue(binary, lib, work, models)


main()
