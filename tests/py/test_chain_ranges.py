"""Residue ranges of one chain measure that chain alone, on a model of four
chains numbered alike (chain_copies.four_chain_ensemble: A 1-10 and B 1-9,
the chains of 1brv_two_chains.pdb, and their copies C and D taken from other
models of 1BRV).

Every RMSD is checked against numpy: the least-squares fit of the two models
over the atoms of the range (both centred on the mass-weighted centre of the
paired atoms, the rotation by SVD). `see rmsd table` over a whole chain (A*,
alone or in a list), a chain range (C1-10, A3-8) and the form the program
writes (A:1..A:10) and over every chain (1-10); `rmsd coords` onto model 1
over chain C; `represent` over A:1..A:10; `select * A* ca` then `rmsd
selected 1`. Before, every chain was measured whatever chain the range
named, `represent` refused A:1..A:10 and `select` of A* selected nothing.
Forms no command takes are refused, and so is a chain the models lack.

Usage: test_chain_ranges.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, gemmi_or_skip, models_of, paired_fit_rmsd, run_batch, scratch  # noqa: E402

gemmi_or_skip()
import chain_copies  # noqa: E402

TOLERANCE = 0.006  # the table prints two decimals
BACKBONE = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
HEAVY = lambda name, element: element != "H"  # noqa: E731
CA = lambda name, element: name == "CA"  # noqa: E731

# The ranges of the tables: (text, the (chain, residue number) it holds).
TABLES = [
    ("A*", lambda c, n: c == "A"),
    ("C1-10", lambda c, n: c == "C"),
    ("A3-8", lambda c, n: c == "A" and 3 <= n <= 8),
    ("B*,D*", lambda c, n: c in "BD"),
    ("A:1..A:10", lambda c, n: c == "A"),
    ("1-10", lambda c, n: True),
]


def within(models, inside):
    return [{k: v for k, v in m.items() if inside(k[0], k[1])} for m in models]


def table_of(text, title, n):
    """The cells of the table printed under the title: {(row, column): value}."""
    start = text.index("Printing RMSD table for residue range: %s\n" % title)
    lines = text[start:].splitlines()[4:4 + n]
    return {(i + 1, j + 1): line[4 + 6 * j:10 + 6 * j] for i, line in enumerate(lines) for j in range(n)}


def check_tables(out, models):
    n = len(models)
    for title, inside in TABLES:
        chosen = within(models, inside)
        cells = table_of(out, title, n)
        for (i, j), cell in cells.items():
            if i == j:
                continue
            a, b = min(i, j), max(i, j)
            expected = paired_fit_rmsd(chosen[a - 1], chosen[b - 1], BACKBONE if i < j else HEAVY)
            assert abs(float(cell) - expected) <= TOLERANCE, (title, i, j, cell, expected)


def per_model(out, label):
    """{model: RMSD} of the lines of an `rmsd` pass whose atoms `label` names."""
    found = re.findall(r" > Kabsch RMSD of %s atoms in res\. \S+for model +(\d+) is: (\d+\.\d+)" % re.escape(label),
                       out)
    return {int(m): float(v) for m, v in found}


def check_rmsd_passes(out, models):
    coords = per_model(out, "backbone")
    chain_c = within(models, lambda c, n: c == "C")
    assert sorted(coords) == list(range(1, len(models) + 1)), coords
    for m, value in coords.items():
        assert abs(value - paired_fit_rmsd(chain_c[0], chain_c[m - 1], BACKBONE)) <= 0.001, (m, value)
    selected = per_model(out, "` ca'")
    chain_a = within(models, lambda c, n: c == "A")
    assert sorted(selected) == list(range(1, len(models) + 1)), out[-2000:]
    for m, value in selected.items():
        assert abs(value - paired_fit_rmsd(chain_a[0], chain_a[m - 1], CA)) <= 0.001, (m, value)


def check_represent(out, models):
    chain_a = within(models, lambda c, n: c == "A")
    n = len(models)
    means = [sum(paired_fit_rmsd(chain_a[i], chain_a[j], HEAVY) for j in range(n) if j != i) / (n - 1)
             for i in range(n)]
    listed = {int(m): float(r) for m, r in re.findall(r"\n       Model: +(\d+)   RMSD: +([-\d.]+)", out)}
    assert sorted(listed) == list(range(1, n + 1)), out[-2000:]
    for m, value in listed.items():
        assert abs(value - means[m - 1]) <= 0.0015, (m, value, means[m - 1])


def check_refusals(binary, lib, work):
    script = ("read pdb four.pdb\n"
              "see rmsd table A:1-10\n"         # a colon form with a dash
              "see rmsd table E*\n"             # a chain the models lack
              "rmsd coords backbone foo 1 x.txt\n"
              "represent A:1..B:5 heavy\n"      # a run that changes chain
              "select * A1-3x ca\n"
              "quit\n")
    done = subprocess.run([binary, "-s"], input=script, cwd=work, env=dict(os.environ, OrvelPATH=lib),
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 1, (done.returncode, done.stdout[-3000:])
    assert "5 commands failed, the first at line 2 of the script" in done.stdout, done.stdout[-3000:]
    assert "Printing RMSD table" not in done.stdout
    assert not os.path.exists(os.path.join(work, "x.txt"))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent", "1brv_two_chains.pdb") as work:
        chain_copies.four_chain_ensemble(os.path.join(work, "pdb1brv.ent"), os.path.join(work, "four.pdb"))
        with open(os.path.join(work, "four.pdb")) as f:
            models = [atoms_of(m) for m in models_of(f.read())]
        with open(os.path.join(work, "1brv_two_chains.pdb")) as f:
            two = atoms_of([line for line in f if line.startswith("ATOM")])
        # Chains A and B of the first model are those of 1brv_two_chains.
        assert all(abs(models[0][k][1] - v[1]).max() < 1e-3 for k, v in two.items()), "not 1brv_two_chains"
        assert {k[0] for k in models[0]} == set("ABCD")
        script = "read pdb four.pdb\n"
        script += "".join("see rmsd table %s\n" % title for title, _ in TABLES)
        script += "rmsd coords backbone C* 1 rc.txt\nselect * A* ca\nrmsd selected 1\nrs.txt\n"
        script += "represent A:1..A:10 heavy\nquit\n"
        out = run_batch(binary, lib, work, script)
        check_tables(out, models)
        check_rmsd_passes(out, models)
        check_represent(out, models)
        check_refusals(binary, lib, work)


if __name__ == "__main__":
    main()
