"""The pairwise RMSD table, the representative model and the ordering of
models, checked against numpy.

Each cell of `see rmsd table 1-76` on the 20 models of 6qf8 is the RMSD of
the least-squares fit of the two models over the class (backbone N, CA, C
above the diagonal, heavy atoms below): both sets centred on the
mass-weighted centre of the paired atoms, the rotation fitted by SVD. The
mean of `represent all heavy` is the mean of that heavy-atom fit over the
other models of the ensemble. `class` orders the models of 1brv by
the energies a REMARK line after each MODEL line carries.

Usage: test_rmsd_table.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, models_of, paired_fit_rmsd as fitted_rmsd, rmsd_table_of, run_batch as run  # noqa: E402,E501
from batch_support import scratch  # noqa: E402

BACKBONE = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
HEAVY = lambda name, element: element != "H"  # noqa: E731


def check_table(binary, lib, data):
    with open(os.path.join(data, "6qf8_upload.pdb")) as f:
        models = [atoms_of(m) for m in models_of(f.read())]
    n = len(models)
    assert n == 20
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nsee rmsd table 1-76\n"
                                     "write rmsd table 1-76 table.txt\nquit\n")
        with open(os.path.join(work, "table.txt")) as f:
            written = f.read()
    assert "Printing RMSD table for residue range: 1-76" in out, out[-3000:]
    rows = rmsd_table_of(out, n)
    assert sorted(rows) == list(range(1, n + 1)), sorted(rows)
    worst = 0.0
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            cell = rows[i][j - 1]
            if i == j:
                assert cell == "      ", (i, cell)
                continue
            a, b = min(i, j), max(i, j)
            expected = fitted_rmsd(models[a - 1], models[b - 1], BACKBONE if i < j else HEAVY)
            worst = max(worst, abs(float(cell) - expected))
    assert worst <= 0.01, worst
    # The file holds the same table.
    assert rmsd_table_of(written, n) == rows


def check_representative(binary, lib, data):
    with open(os.path.join(data, "6qf8_upload.pdb")) as f:
        models = [atoms_of(m) for m in models_of(f.read())]
    n = len(models)
    means = [sum(fitted_rmsd(models[i], models[j], HEAVY) for j in range(n) if j != i) / (n - 1) for i in range(n)]
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nrepresent all heavy\nquit\n")
    assert "Representative model using all and heavy atoms" in out, out[-3000:]
    listed = {int(m): float(r) for m, r in re.findall(r"\n       Model: +(\d+)   RMSD: +([-\d.]+)", out)}
    assert sorted(listed) == list(range(1, n + 1)), listed
    for i in range(1, n + 1):
        assert abs(listed[i] - means[i - 1]) <= 0.001 + 0.0005, (i, listed[i], means[i - 1])
    best = int(np.argmin(means)) + 1
    assert best == 4, best
    assert "     Most representative model: 4\n" in out
    classed = re.findall(r"CLASS_rmsd: Family +\S+, Model +(\d+)\[Serial Orig: +(\d+) Model No: +(\d+)\]", out)
    assert [int(p) for p, _, _ in classed] == list(range(1, n + 1)), classed
    assert int(classed[0][2]) == 4, classed[0]

    with scratch(data, "pdb1brv.ent") as work:
        out = run(binary, lib, work, "read pdb pdb1brv.ent\nrepresent all heavy\nquit\n")
    assert "     Most representative model: 28\n" in out, out[-3000:]


def with_energies(source, target, energies):
    """A copy of the file with a REMARK OVERALL line after each MODEL line."""
    model = 0
    with open(source) as f, open(target, "w") as out:
        for line in f:
            out.write(line)
            if line.startswith("MODEL"):
                out.write("REMARK OVERALL = %.3f\n" % energies[model])
                model += 1
    return model


def check_class(binary, lib, data):
    # Two equal energies, to see them keep their order.
    energies = [(-100.0 - 7.0 * ((k * 17) % 48)) for k in range(48)]
    energies[30] = energies[5]
    with scratch(data, "pdb1brv.ent") as work:
        count = with_energies(os.path.join(work, "pdb1brv.ent"), os.path.join(work, "e.pdb"), energies)
        assert count == 48
        out = run(binary, lib, work, "read pdb e.pdb\nclass\nwrite coordinates pdb all out.pdb\nquit\n")
        with open(os.path.join(work, "out.pdb")) as f:
            written = f.read()
    listed = re.findall(r"CLASS_enrgy: Family +\S+, Model +(\d+)\[Serial Orig: +(\d+) Model No: +(\d+)\], "
                        r"energy: +([-\d.]+)", out)
    assert len(listed) == 48, out[-3000:]
    order = sorted(range(48), key=lambda k: energies[k])  # stable: equal energies keep their order
    # Listed from the highest energy down to the lowest.
    assert [int(p) for p, _, _, _ in listed] == list(range(48, 0, -1))
    assert [int(serial) for _, serial, _, _ in reversed(listed)] == [k + 1 for k in order], listed
    assert [float(e) for _, _, _, e in reversed(listed)] == [round(energies[k], 3) for k in order]
    lowest = min(range(48), key=lambda k: energies[k]) + 1
    # The lowest is named by its place, 1, and the number it was read under.
    assert re.search(r"Lowest energy is:[-\d.]+ for model \(conformer\) 1 \(read as model %d\)\n" % lowest, out), \
        out[-500:]
    # Written in the new order, serials 1 to 48.
    serials = [int(line[10:14]) for line in written.splitlines() if line.startswith("MODEL")]
    assert serials == list(range(1, 49)), serials
    with open(os.path.join(data, "pdb1brv.ent")) as f:
        read = models_of(f.read())
    for position, lines in enumerate(models_of(written)):
        original = atoms_of(read[order[position]])
        first = atoms_of(lines[:1])
        key = next(iter(first))
        assert np.allclose(first[key][1], original[key][1], atol=0.0015), (position, key)


def main():
    binary, lib, data = sys.argv[1:4]
    check_table(binary, lib, data)
    check_representative(binary, lib, data)
    check_class(binary, lib, data)


if __name__ == "__main__":
    main()
