#!/usr/bin/python3
"""The namelists of a real AMBER restraint file (6598 &rst namelists, each
over several lines) as read constraints amber lists them: one line each,
from "&rst" to "&end", commas and equal signs as blanks, the same texts as
an independent reading of the file gives, and a script that ends with
status 0. The read says that it only lists them, and holds no restraint;
read rdc amber lists the &align namelist of the RDC file so."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch, shared_data  # noqa: E402

binary, lib, data = sys.argv[1:4]
AMBER = os.path.join(shared_data(), "amber_7421", "noe_restraints.amber")
ALIGN = os.path.join(shared_data(), "amber_7421", "rdc_align.amber")
LISTED = ("  > CNSTR_rdr: %d AMBER namelist%s listed; no restraint is made of them and none is held (their atoms are "
          "numbers of an AMBER topology: parse amber gives the atoms of the models held those numbers)\n")


def expected():
    """Each namelist from its "&" to the next one and the rest of that line,
    line ends dropped, "," and "=" as blanks."""
    text = open(AMBER).read()
    found = []
    for match in re.finditer(r"&[^&]*&[^\n]*", text):
        found.append(re.sub(r"[,=]", " ", match.group(0).replace("\n", "")).rstrip())
    return found


def main():
    with scratch(data, "pdb1brv.ent") as work:
        out = run_batch(binary, lib, work, "read pdb pdb1brv.ent\nread constraints amber %s\nwrite nef\n"
                        "read rdc amber %s\nwrite nef\nquit\n" % (AMBER, ALIGN))
    listed = re.findall(r"^ *(\d+) (&rst.*)$", out, re.M)
    want = expected()
    problems = []
    if out.count(LISTED % (6598, "s")) != 1 or out.count(LISTED % (1, "")) != 1:
        problems.append("the reads do not say that they list the namelists and hold no restraint")
    if "_nef_distance_restraint" in out or "_nef_rdc_restraint" in out:
        problems.append("a restraint is held after the reads")
    aligned = re.findall(r"^ *1 &align .* &end$", out, re.M)
    if len(aligned) != 1 or aligned[0].count(" jd(") != 127 or aligned[0].count(" dobsu(") != 127:
        problems.append("the &align namelist of 127 RDCs is not listed whole on one line")
    if len(listed) != 6598 or len(want) != 6598:
        problems.append("%d namelists listed, %d in the file" % (len(listed), len(want)))
    for (number, got), text in zip(listed, want):
        if got != text or not got.endswith("&end") or "," in got or "=" in got:
            problems.append("namelist %s: %r, expected %r" % (number, got[:120], text[:120]))
    for p in problems[:10]:
        print("FAIL", p)
    print("%d namelists checked" % len(listed))
    return 1 if problems else 0


sys.exit(main())
