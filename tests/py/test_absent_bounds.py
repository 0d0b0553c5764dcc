"""Distance restraints of NMR-STAR rows that give only some of target, lower
and upper limit keep the others absent in every form written: none is made
from the ones given.

1nk2_bounds_cut.str, cut from the deposited NMR-STAR file of 1NK2: the
hydrogen-bond list (129 rows of lower and upper limits, no target) and rows
of the distance list with target and lower limit but no upper (three in the
entry), target and upper, lower alone, and all three. Read with read star
and written as NEF and NMR-STAR, and the NEF read back and written again,
every restraint holds the target, lower and upper limit its rows give, as
gemmi reads them, and "." where they give none. Before, a row of target and
lower limit got its target as the upper limit, and a row of limits alone
got the middle as its target. The whole entry (shared data) is checked
alike where it is present.

Usage: test_absent_bounds.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

STAR = ("_Gen_dist_constraint.", ["ID", "Target_val", "Distance_lower_bound_val", "Distance_upper_bound_val"])
NEF = ("_nef_distance_restraint.", ["restraint_id", "target_value", "lower_limit", "upper_limit"])


def bounds(path, category, tags):
    """{(list, restraint): (target, lower, upper)} of the distance rows of a
    STAR file, the restraints of a list counted in their order, None where
    a row gives no value (the rows of one restraint give the same; frame
    references, $entity_1 as deposited, quoted first for gemmi)."""
    text = re.sub(r"(?<=\s)(\$\S+)", r"'\1'", open(path).read())
    restraints = {}
    lists = 0
    for item in gemmi.cif.read_string(text).sole_block():
        table = item.frame.find(category, tags) if item.frame is not None else []
        lists += 1 if len(table) else 0
        order = {}
        for row in table:
            values = tuple(None if gemmi.cif.is_null(v) else round(float(v), 3) for v in list(row)[1:])
            key = (lists, order.setdefault(row[0], len(order)))
            assert restraints.setdefault(key, values) == values, (path, row[0])
    return restraints


def check(folder, name, given):
    """The rows of the entry `name` through NEF and NMR-STAR; `given`: how
    many rows give each of the patterns "TL" (target and lower) and "LU"."""
    with scratch(folder, name) as work:
        run_batch(binary, lib, work, "read star %s\nwrite nef o.nef\nwrite star o.str\nquit\n" % name)
        run_batch(binary, lib, work, "read nef o.nef\nwrite nef again.nef\nquit\n")
        want = bounds(os.path.join(work, name), *STAR)
        for pattern, count in given.items():
            shown = sum(1 for row in want.values() if "".join(k for k, v in zip("TLU", row) if v is not None) == pattern)
            assert shown == count, (name, pattern, shown)
        for written, form in (("o.nef", NEF), ("o.str", STAR), ("again.nef", NEF)):
            got = bounds(os.path.join(work, written), *form)
            assert len(got) == len(want), (name, written, len(got), len(want))
            wrong = [(k, w, got.get(k)) for k, w in want.items() if got.get(k) != w]
            assert not wrong, (name, written, len(wrong), wrong[:3])
        print(name, len(want), "restraints with the values their rows give")


check(os.path.join(data, "star"), "1nk2_bounds_cut.str", {"TL": 3, "LU": 129, "L": 8})
shared = os.environ.get("QUILLON_SHARED_DATA", "")
if shared and os.path.isfile(os.path.join(shared, "1nk2_dna_complex", "1nk2.str")):
    check(os.path.join(shared, "1nk2_dna_complex"), "1nk2.str", {"TL": 3, "LU": 129, "TU": 508})
