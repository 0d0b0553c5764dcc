"""Lower limits read with read lol go each to its own restraint, also where
several restraints join the same atoms.

2l9r_repeated_pairs.nef: five restraints, four of them on HIS 13 HA - THR 14
H: one without a lower limit (written to the upper-limit file only), two
with lower limits 2.5 and 2.0, one ambiguous (HA or HBx) with 3.0; and one
on other atoms. Read on model 1 of 2L9R and written as CYANA and DIANA
upper and lower limits, each pair of files is read back in a fresh run and
written as NEF: every restraint holds the lower and upper limit of the
file, as gemmi reads it (1.8, the upper-limit readers' own, where the file
gives none; DIANA leaves the ambiguous one out). Before, every lower limit
of those atoms went to the first restraint that joins them.

Where the atoms of some restraints have fewer lower than upper limits and
no comment tells them apart (cyana/2hm9_repeated_pairs.upl and .lol: the
first lines of 2HM9's files, LEU 162 HN - VAL 141 HN given three upper
limits and one lower limit, VAL 176 HN - LEU 162 HN two of each), the
lower limit goes to the first restraint of its atoms and the read says so
once, with the count and the first of those lines; the pair with as many
lower as upper limits is no guess. Before, nothing was said.

Usage: test_lower_limits.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

MODEL = "read mmCIF 2l9r_model1.cif\n"
FORMS = [("cyana", True), ("diana", False)]  # (form, whether it holds ambiguous restraints)


def restraints(path):
    """[(lower, upper, rows)] of the distance restraints of a NEF file, in order."""
    held = {}
    for item in gemmi.cif.read(path).sole_block():
        if item.frame is None:
            continue
        for row in item.frame.find("_nef_distance_restraint.", ["restraint_id", "lower_limit", "upper_limit"]):
            lower = 1.8 if gemmi.cif.is_null(row[1]) else float(row[1])
            rows = held.get(row[0], (0, 0, 0))[2] + 1
            held[row[0]] = (lower, float(row[2]), rows)
    return list(held.values())


def main():
    with scratch(data, "2l9r_model1.cif", os.path.join("nef", "2l9r_repeated_pairs.nef")) as work:
        source = restraints(os.path.join(work, "2l9r_repeated_pairs.nef"))
        assert len(source) == 5 and sum(1 for r in source if r[2] > 1) == 1, source
        writes = "".join("write upl {0} {0}.upl\nwrite lol {0} {0}.lol\n".format(f) for f, _ in FORMS)
        run_batch(binary, lib, work, MODEL + "read nef 2l9r_repeated_pairs.nef\n" + writes + "quit\n")
        for form, ambiguous in FORMS:
            run_batch(binary, lib, work, MODEL + "read upl {0} {0}.upl\nread lol {0} {0}.lol\nwrite nef {0}.nef\n"
                      "quit\n".format(form))
            want = [r for r in source if ambiguous or r[2] == 1]
            back = restraints(os.path.join(work, form + ".nef"))
            assert back == want, (form, back, want)
            print(form, len(back), "restraints with their own lower limits")


def guessed():
    with scratch(os.path.join(data, "cyana"), "2hm9.seq", "2hm9_repeated_pairs.upl", "2hm9_repeated_pairs.lol") as work:
        said = run_batch(binary, lib, work, "read sequence 2hm9.seq\n101\nread upl cyana 2hm9_repeated_pairs.upl\n"
                         "read lol cyana 2hm9_repeated_pairs.lol\nwrite nef g.nef\nquit\n")
        lines = [line for line in said.splitlines() if "placed by guess" in line]
        assert len(lines) == 1 and " 1 lower limit(s) placed by guess" in lines[0], lines
        assert "the first (line 1): `162 LEU  HN    141 VAL  HN      2.20'" in lines[0], lines
        lowers = [r[0] for r in restraints(os.path.join(work, "g.nef"))]
        assert lowers == [2.2, 1.8, 1.8, 1.8, 1.8, 1.8, 2.4, 1.8], lowers
        print(lines[0].strip())


main()
guessed()
