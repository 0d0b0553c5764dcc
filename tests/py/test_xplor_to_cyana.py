#!/usr/bin/python3
"""The typical conversion run on real data: read pdb1brv.ent and the XPLOR
restraints 1brv_noe.tbl, write CYANA upper limits. Every restraint of the
XPLOR file, parsed here independently, must come out as one CYANA line with
its residues and its upper bound (distance + dplus)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

binary, lib, data = sys.argv[1:4]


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


def main():
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        for f in ("pdb1brv.ent", "1brv_noe.tbl"):
            shutil.copy(os.path.join(data, f), work)
        script = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl cyana out.upl\nquit\n"
        env = dict(os.environ, OrvelPATH=lib)
        run = subprocess.run([binary, "-s"], input=script, cwd=work, env=env, capture_output=True, text=True,
                             timeout=300)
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
            for name, written in ((n1, m.group(3).strip()), (n2, m.group(6).strip())):
                if name in ("HA", "HN"):
                    assert written in {"HA": ("HA",), "HN": ("HN", "H")}[name], (line, name)
                assert written, line
        assert "  261 Final NOEs (    0 ambiguous) written" in run.stdout, run.stdout[-2000:]
    finally:
        shutil.rmtree(work)


main()
