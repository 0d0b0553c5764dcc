"""Dihedral-restraint violations of real ensembles, checked against an
independent computation: `see violation aco` on pdb1brv.ent with
1brv_dih.tbl (48 models, 29 restraints) and on 6qeu_upload.pdb with 6qeu.mr
(10 models, 129 restraints).

`see aco` lists every restraint (no pause in batch mode) with its angle in
each model, gemmi's dihedral of its four atoms. For the violations each angle
is taken into 0..360 as are its bounds (target -/+ range); the violation is
the distance round the circle to the nearer bound of an angle outside the
interval (which wraps through 360 when the lower bound is the larger). With
the cut-off at 0 every restraint violated in some model is listed: its
violations equal ours to 0.1 degree, and the restraints not listed have none.
The per-model counts (above the cut-off of 5 in a second run, in total, from 1
to 10 and above 10 degrees) and the global summary equal ours.

A restraint is measured on the residue its own numbers name now: with the
models renumbered from 10 (before the restraints are read or after), the
1brv restraints name residues the models no longer hold and every angle is
undefined; with the restraints renumbered too, in either order, the
violations are gemmi's again and the rows carry the new numbers.

Usage: test_dihedral_violations.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402

TOLERANCE = 0.051 + 0.01   # the report's one decimal, single-precision coordinates
SELECTION = r"\(\s*(?:segid\s+\"[^\"]*\"\s+and\s+)?resid\s+(\d+)\s+and\s+name\s+(\w+)\s*\)\s*"
DIHEDRAL = re.compile(r"assign\s*" + SELECTION * 4 + r"([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+\d+", re.I)


def restraints(path):
    """(four (residue, atom) pairs, lower, upper) of each XPLOR dihedral
    restraint, in file order; the bounds in 0..360."""
    found = []
    for m in DIHEDRAL.finditer(open(path).read()):
        g = m.groups()
        atoms = [(int(g[2 * k]), g[2 * k + 1]) for k in range(4)]
        angle, width = float(g[9]), float(g[10])
        found.append((atoms, to360(angle - width), to360(angle + width)))
    return found


def to360(a):
    return a + 360.0 if a < 0 else a


def violation(a, lower, upper):
    violated = (a < lower or a > upper) if lower < upper else (lower > upper and upper < a < lower)
    if not violated:
        return 0.0
    fold = lambda d: 360.0 - d if d > 180.0 else d  # noqa: E731
    return min(fold(abs(lower - a)), fold(abs(upper - a)))


def angles(structure, found):
    """Restraint x model: gemmi's dihedral of each restraint's atoms (-180..180)."""
    return [[math.degrees(gemmi.calculate_dihedral(*[model[0][str(res)][0][name][0].pos for res, name in atoms]))
             for model in structure] for atoms, _, _ in found]


def violations(table, found):
    """Restraint x model: the violation of each restraint in each model."""
    return [[violation(to360(a), lower, upper) for a in row] for row, (_, lower, upper) in zip(table, found)]


def listed_angles(out):
    """The angle columns of `see aco`, a row per restraint."""
    return [[float(v) for v in m.group(1).split()] for m in re.finditer(r"IATs\[[ \d]+\]((?: +-?\d+\.\d)+)\n", out)]


def listed(report):
    """The listed restraints: number -> the violations per model."""
    rows = {}
    for line in report.splitlines():
        m = re.match(r"^ *(\d+) \[[^]]*\] \S+ +\S+ +\S+((?: +-?\d+\.\d)+) - +\d+ \[", line)
        if m:
            rows[int(m.group(1))] = [float(v) for v in m.group(2).split()]
    return rows


def table_row(report, label):
    line = re.search(re.escape(label) + r"(.*)", report).group(1)
    return [float(v) for v in line.split()]


def check(binary, lib, data, pdb, tbl, models, count):
    found = restraints(os.path.join(data, tbl))
    assert len(found) == count, (tbl, len(found))
    with scratch(data, pdb, tbl) as work:
        out = run(binary, lib, work, "read pdb %s\nread constraints xplor %s\nsee aco\nset cutaco 0\n"
                  "see violation aco all.txt\nset cutaco 5\nsee violation aco five.txt\nversion\nquit\n" % (pdb, tbl))
        everything, five = (open(os.path.join(work, f)).read() for f in ("all.txt", "five.txt"))
        measured = angles(gemmi.read_structure(os.path.join(work, pdb)), found)
        ours = violations(measured, found)
    # see aco: every restraint in batch mode, its angle in each model as measured.
    program = listed_angles(out)
    assert len(program) == count and "Max. Number of models" in out, (tbl, len(program))
    for k, (row, ref) in enumerate(zip(program, measured), start=1):
        for m, (a, b) in enumerate(zip(row, ref), start=1):
            assert abs((a - b + 180) % 360 - 180) <= TOLERANCE, (tbl, k, m, a, b)
    rows = listed(everything)
    for k, row in enumerate(ours, start=1):
        program = rows.get(k, [0.0] * models)
        assert len(program) == models, (tbl, k, program)
        for m, (v, w) in enumerate(zip(program, row), start=1):
            assert abs(v - w) <= TOLERANCE, (tbl, k, m, v, w)
    per_model = list(zip(*ours))
    expect = {
        "     Total number of Violations    ": [sum(v > 0 for v in vs) for vs in per_model],
        " 1 - 10.  degrees   :": [sum(1 <= v <= 10 for v in vs) for vs in per_model],
        "   > 10.  degrees   :": [sum(v > 10 for v in vs) for vs in per_model],
        "        Max. Viol.  :": [max(vs) for vs in per_model],
    }
    for label, values in expect.items():
        program = table_row(everything, label)[:models]
        assert all(abs(a - b) <= TOLERANCE for a, b in zip(program, values)), (tbl, label, program, values)
    above = table_row(five, "     Num Viol greater than 5.00    ")
    assert above == [sum(v > 5 for v in vs) for vs in per_model], (tbl, above)
    assert five.count("\n") < everything.count("\n"), tbl
    head = "Final --global-- Summary for %d models, %d ACOs/model, %d ACOs total" % (models, count, models * count)
    assert head in everything, (tbl, head)
    total = int(re.search(r"Total Viol\. : +(\d+)", everything).group(1))
    assert total == sum(v > 0 for row in ours for v in row), (tbl, total)
    return total


def check_renumbered(binary, lib, data):
    found = restraints(os.path.join(data, "1brv_dih.tbl"))
    ours = violations(angles(gemmi.read_structure(os.path.join(data, "pdb1brv.ent")), found), found)
    read, models, restraints_ = "read aco xplor 1brv_dih.tbl\n", "renumber coordinates 10\n", "renumber aco 10\n"
    apart = {"models after": read + models, "models before": models + read}
    together = {"restraints first": read + restraints_ + models, "models first": models + read + restraints_}
    with scratch(data, "pdb1brv.ent", "1brv_dih.tbl") as work:
        for what, steps in list(apart.items()) + list(together.items()):
            out = run(binary, lib, work, "read pdb pdb1brv.ent\n%sset cutaco -1\nsee violation aco\nquit\n" % steps)
            undefined = re.findall(r"\n *\d+ \[[^]]*\] \S+ +\S+ +\S+(?: +undf){48} ", out)
            if what in apart:
                assert len(undefined) == 29, (what, len(undefined))
                continue
            assert not undefined, what
            rows = listed(out)
            for k, row in enumerate(ours, start=1):
                program = rows.get(k, [0.0] * 48)
                assert all(abs(v - w) <= TOLERANCE for v, w in zip(program, row)), (what, k, program, row)
            first = re.search(r"\n +1 \[(\w*) +\w +(\d+)\] ", out)
            assert first and int(first.group(2)) == found[0][0][1][0] - 161, (what, first and first.groups())


def main():
    binary, lib, data = sys.argv[1:4]
    check_renumbered(binary, lib, data)
    print("1brv: %d violations" % check(binary, lib, data, "pdb1brv.ent", "1brv_dih.tbl", 48, 29))
    print("6qeu: %d violations" % check(binary, lib, data, "6qeu_upload.pdb", "6qeu.mr", 10, 129))


if __name__ == "__main__":
    main()
