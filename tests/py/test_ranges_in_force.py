"""Commands measure the residues the user named, or those the models hold
now, on a complex whose later chain is numbered below the first
(chain_copies.complex_numbered_apart: A 956-965, B 684-692) and on four
chains numbered alike (chain_copies.four_chain_ensemble).

Every fit is checked against numpy (batch_support.paired_fit_rmsd):
- `select * * ca` selects every chain of the complex, so `rmsd selected 1`
  measures the CA atoms of both chains (before: nothing was selected);
- `fitt` after `renumber coordinates` fits the residues the models hold now,
  as the first `fitt` did (before: the range of the first fit stayed, and the
  second printed -9999 for every model or fitted part of the chains);
- `fitt 1 backbone A*` and `fitt 1 backbone A:3..A:8` fit the chain or the
  residues named, and leave no range behind them: a `fitt` after them, and
  after a refused `rmsd coords backbone B* 99`, fits every chain;
- `fitt table` leaves the models where they were;
- residue numbers beyond those a model can hold are refused, not wrapped
  round into other residues; ranges without atoms print no RMSD.

Usage: test_ranges_in_force.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, gemmi_or_skip, models_of, paired_fit_rmsd, run_batch, scratch  # noqa: E402

gemmi_or_skip()
import chain_copies  # noqa: E402

BACKBONE = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
CA = lambda name, element: name == "CA"  # noqa: E731


def models_in(path):
    with open(path) as f:
        return [atoms_of(m) for m in models_of(f.read())]


def within(models, inside):
    return [{k: v for k, v in m.items() if inside(k[0], k[1])} for m in models]


def fits_of(out):
    """The RMSDs of each `fitt` pass in order: [{model: RMSD}]."""
    passes = []
    for block in out.split("Fitting `")[1:]:
        found = re.findall(r"calling optimal rotate for +(\d+) over +1 +-- RMSD \S+ +(-?\d+\.\d+)", block)
        passes.append({int(m): float(v) for m, v in found})
    return passes


def check_fit(values, models, wanted, label):
    assert sorted(values) == list(range(1, len(models) + 1)), (label, values)
    for m, value in values.items():
        expected = paired_fit_rmsd(models[0], models[m - 1], wanted)
        assert abs(value - expected) <= 0.0015, (label, m, value, expected)


def check_complex(binary, lib, work):
    models = models_in(os.path.join(work, "complex.pdb"))
    script = ("read pdb complex.pdb\n"
              "select * * ca\nrmsd selected 1\nrs.txt\n"
              "select reset\n"
              "fitt\nrenumber coordinates 10\nfitt\n"
              "quit\n")
    out = run_batch(binary, lib, work, script)
    selected = {int(m): float(v) for m, v in
                re.findall(r" > Kabsch RMSD of `[^']*' atoms in res\. \S+for model +(\d+) is: (\d+\.\d+)", out)}
    check_fit(selected, models, CA, "select * * ca")
    first, renumbered = fits_of(out)
    check_fit(first, models, BACKBONE, "fitt")
    check_fit(renumbered, models, BACKBONE, "fitt after renumber")


def check_four_chains(binary, lib, work):
    models = models_in(os.path.join(work, "four.pdb"))
    script = ("read pdb four.pdb\n"
              "fitt\nrenumber coordinates 10\nfitt\nrenumber coordinates 1\n"
              "fitt 1 backbone A*\nfitt\n"
              "fitt 1 backbone A:3..A:8\n"
              "rmsd coords backbone B* 99 F\nfitt\n"
              "quit\n")
    out = run_batch(binary, lib, work, script, status=1)
    assert "1 command failed, the first at line 9 of the script" in out, out[-2000:]
    whole, renumbered, chain_a, after_a, a3_8, after_refused = fits_of(out)
    for values, label in ((whole, "fitt"), (renumbered, "after renumber"), (after_a, "after A*"),
                          (after_refused, "after a refused rmsd coords")):
        check_fit(values, models, BACKBONE, label)
    check_fit(chain_a, within(models, lambda c, n: c == "A"), BACKBONE, "A*")
    check_fit(a3_8, within(models, lambda c, n: c == "A" and 3 <= n <= 8), BACKBONE, "A:3..A:8")


def check_table_leaves_models(binary, lib, work):
    out = run_batch(binary, lib, work, "read pdb four.pdb\nfitt table\nwrite coordinates pdb after.pdb\nquit\n")
    assert "Printing RMSD table" in out
    before, after = models_in(os.path.join(work, "four.pdb")), models_in(os.path.join(work, "after.pdb"))
    assert len(before) == len(after)
    for a, b in zip(before, after):
        heavy = [k for k in a if a[k][0] != "H"]  # the writer names protons in its own way
        assert heavy and all(k in b for k in heavy)
        assert all(abs(a[k][1] - b[k][1]).max() < 0.0015 for k in heavy), "fitt table moved the models"


def check_refusals(binary, lib, work):
    # One line each: a number past what a residue number holds (2^32 + 171
    # wrapped round to 171), a range of residues the models lack, a fit over
    # them, and an unknown range word of fitt.
    lines = ["see rmsd table 4294967467-4294967476", "see rmsd table 9999999999-1", "represent 999-1000",
             "represent A:40..A:50", "fitt 1 backbone 999-1000", "fitt 1 backbone F"]
    out = run_batch(binary, lib, work, "read pdb four.pdb\n" + "\n".join(lines) + "\nquit\n", status=1)
    assert "%d commands failed, the first at line 2 of the script" % len(lines) in out, out[-2000:]
    assert "`4294967467' is no whole residue number from -999 to 9999" in out
    assert "`9999999999' is no whole residue number from -999 to 9999" in out
    for figure in ("Printing RMSD table", "RMSD: ", "Most representative", "calling optimal rotate"):
        assert figure not in out, figure


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent") as work:
        entry = os.path.join(work, "pdb1brv.ent")
        chain_copies.complex_numbered_apart(entry, os.path.join(work, "complex.pdb"))
        chain_copies.four_chain_ensemble(entry, os.path.join(work, "four.pdb"))
        check_complex(binary, lib, work)
        check_four_chains(binary, lib, work)
        check_table_leaves_models(binary, lib, work)
        check_refusals(binary, lib, work)


if __name__ == "__main__":
    main()
