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


main()
