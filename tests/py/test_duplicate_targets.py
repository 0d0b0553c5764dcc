"""Repeated distance restraints merged by noes clear dup keep the target a
restraint gave: one that gives none takes no part in the choice.

2l9r_duplicate_targets.nef: four pairs of restraints on the same atoms, as
lists joined from two sources give them: a target (2.5) then none, none
then a target (3.2), two targets (3.0 and 2.8), and none in either. After
noes clear dup each pair is one restraint, written as XPLOR: its target is
the smaller of the targets the rows give, as gemmi reads them, or the
middle of the merged limits where neither gives one; its limits are the
smaller upper and lower limits. Before, an absent target was held as 0 and
won the choice: the XPLOR file gave the middle of the limits (2.900) where
the restraint gave 2.5.

Usage: test_duplicate_targets.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

FIXTURE = "2l9r_duplicate_targets.nef"


def merged(path):
    """{(residue 1, atom 1, residue 2, atom 2): (target, lower, upper)} of the
    restraints once those on the same atoms are merged."""
    pairs = {}
    block = gemmi.cif.read(path).sole_block()
    for item in block:
        if item.frame is None:
            continue
        tags = ["sequence_code_1", "atom_name_1", "sequence_code_2", "atom_name_2", "target_value", "lower_limit",
                "upper_limit"]
        for row in item.frame.find("_nef_distance_restraint.", tags):
            key = (int(row[0]), row[1], int(row[2]), row[3])
            target = None if gemmi.cif.is_null(row[4]) else float(row[4])
            pairs.setdefault(key, []).append((target, float(row[5]), float(row[6])))
    want = {}
    for key, rows in pairs.items():
        assert len(rows) == 2, (key, rows)
        targets = [t for t, _, _ in rows if t is not None]
        lower, upper = min(r[1] for r in rows), min(r[2] for r in rows)
        want[key] = (min(targets) if targets else (lower + upper) / 2, lower, upper)
    return want


def written(path):
    """The same of the restraints of an XPLOR file (target, target - lower,
    upper - target after the two selections)."""
    got = {}
    pattern = re.compile(r"assign \(resid\s+(\d+)\s+and name (\S+)\s*\)\s+\(resid\s+(\d+)\s+and name (\S+)\s*\)"
                         r"\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)")
    for m in pattern.finditer(open(path).read()):
        t, minus, plus = (float(v) for v in m.group(5, 6, 7))
        key = (int(m.group(1)), "H" if m.group(2) == "HN" else m.group(2), int(m.group(3)),
               "H" if m.group(4) == "HN" else m.group(4))
        got[key] = (round(t, 3), round(t - minus, 3), round(t + plus, 3))
    return got


with scratch(os.path.join(data, "nef"), FIXTURE) as work:
    run_batch(binary, lib, work, "read nef %s\nnoes clear dup\nwrite upl xplor merged.tbl\n\n\nquit\n" % FIXTURE)
    want = {k: tuple(round(v, 3) for v in values) for k, values in merged(os.path.join(work, FIXTURE)).items()}
    got = written(os.path.join(work, "merged.tbl"))
    assert got == want, ({k: (got.get(k), w) for k, w in want.items() if got.get(k) != w}, got)
    print(len(got), "merged restraints with the targets their rows give")
