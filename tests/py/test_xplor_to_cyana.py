#!/usr/bin/python3
"""The typical conversion run on real data: read pdb1brv.ent and the XPLOR
restraints 1brv_noe.tbl, write CYANA upper limits. Every restraint of the
XPLOR file, parsed here independently, must come out as one CYANA line with
its residues and its upper bound (distance + dplus); and every written
restraint must be one that the depositors wrote in their own CYANA file
(tests/lib_data/1brv.upl): the same two atoms, residue number and CYANA name
on each side, with the same upper bound to 0.01 A (half-way XPLOR values such
as 6.455 the depositors rounded the other way)."""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
DEPOSITED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib_data", "1brv.upl")


def xplor_restraints(path):
    """(res1, name1, res2, name2, upper) of every assign outside comments."""
    out = []
    pat = re.compile(r"^\s*assi\w*\s*\(resid\s+(\d+)\s+and\s+name\s+(\S+)\)\s*"
                     r"\(resid\s+(\d+)\s+and\s+name\s+(\S+)\)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)", re.I)
    for line in open(path):
        m = pat.match(line)
        if m:
            r1, n1, r2, n2, d, dm, dp = m.groups()
            out.append((int(r1), n1.upper(), int(r2), n2.upper(), float(d) + float(dp)))
    return out


def cyana_restraints(lines):
    """{atom pair: [upper bounds]} of CYANA upper-limit lines; a pair is the
    set of its two (residue number, CYANA name) atoms, in either order."""
    pairs = collections.defaultdict(list)
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        r1, _, n1, r2, _, n2, upper = words[:7]
        pairs[frozenset([(int(r1), n1), (int(r2), n2)])].append(float(upper))
    return pairs


def main():
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl") as work:
        script = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl cyana out.upl\nquit\n"
        run = run_quillon(binary, lib, work, script, timeout=300)
        expected = xplor_restraints(os.path.join(data, "1brv_noe.tbl"))
        assert len(expected) == 261, len(expected)
        assert "  261 TOTAL constraints read" in run.stdout, run.stdout[-2000:]
        text = open(os.path.join(work, "out.upl")).read()
        lines = text.splitlines()
        assert lines[:3] == ["#", "# UPL file -- produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] ",
                             "#"], lines[:3]
        body = lines[3:]
        assert len(body) == len(expected), (len(body), len(expected))
        form = re.compile(r"^([ \d]{3}) ([A-Z ]{3})  (.{5})([ \d]{4}) ([A-Z ]{3})  (.{5}) ([ \d.]{6})    #")
        for line, (r1, n1, r2, n2, upper) in zip(body, expected):
            m = form.match(line)
            assert m, line
            assert int(m.group(1)) == r1 and int(m.group(4)) == r2, (line, r1, r2)
            assert abs(float(m.group(7)) - upper) < 0.006, (line, upper)
        assert "  261 Final NOEs (    0 ambiguous) written" in run.stdout, run.stdout[-2000:]

        written = cyana_restraints(body)
        deposited = cyana_restraints(open(DEPOSITED).read().splitlines())
        assert sum(len(b) for b in written.values()) == 261, written
        rounded = 0
        for pair, bounds in written.items():
            assert pair in deposited, ("not in the depositors' file", sorted(pair))
            assert len(bounds) <= len(deposited[pair]), sorted(pair)
            for ours, theirs in zip(sorted(bounds), sorted(deposited[pair])):
                assert abs(ours - theirs) <= 0.0101, (sorted(pair), ours, theirs)
                rounded += ours != theirs
        assert rounded == 10, rounded


main()
