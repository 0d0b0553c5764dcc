"""Simulated Sparky peak lists of a real ensemble and its shift list:
6qeu_upload.pdb with 6qeu_shifts.str (an NMR-STAR upload, read here with
gemmi's CIF parser), the expected NOEs built from the shifts at 4.0 A.

1. `write rp`: the header line, then each expected NOE as two mirrored peak
   lines; where an atom of a peak is named in the shift list, its value is
   the list's.
2. `write nnoesy`: one strip per residue with H and N shifts (72), each
   pairing the H and N of one residue, the last residue (82) included; every
   peak of a strip starts at that residue's own H.
3. `write cnoesy`: the list holds no carbon shift, so only the two headers.

Usage: test_simulated_peaks.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402

HEADER = "made by Quillon 5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023\n"
ATOM = r"([A-Z])(\d+)([A-Z][A-Z0-9*#%']*)"


def shift_list(path):
    """{(residue number, atom name): value} of the NMR-STAR shift loop."""
    block = gemmi.cif.read_file(path).sole_block()
    loop = block.find("_Atom_chem_shift.", ["Comp_index_ID", "Atom_ID", "Val"])
    return {(int(row[0]), row[1]): float(row[2]) for row in loop}


def main():
    binary, lib, data = sys.argv[1:4]
    shifts = shift_list(os.path.join(data, "star", "6qeu_shifts.str"))
    with scratch(data, "6qeu_upload.pdb", "star/6qeu_shifts.str") as work:
        out = run(binary, lib, work, "read pdb 6qeu_upload.pdb\nread shifts 6qeu_shifts.str\n"
                  "evaluate expect shift 4.0\nwrite rp rp.list\nwrite nnoesy n15.list\nwrite cnoesy c13.list\nquit\n")
        created = int(re.search(r"created a set of +(\d+) expected NOEs with CutOff 4.0", out).group(1))
        rp = open(os.path.join(work, "rp.list")).readlines()
        assert rp[0] == "# RP list (Sparky compatible) " + HEADER, rp[0]
        peaks = rp[1:]
        assert len(peaks) == 2 * created, (len(peaks), created)
        checked = 0
        for first, mirror in zip(peaks[0::2], peaks[1::2]):
            a = re.fullmatch(r" +%s-%s +(\S+) +(\S+) \n" % (ATOM, ATOM), first)
            b = re.fullmatch(r" +%s-%s +(\S+) +(\S+) \n" % (ATOM, ATOM), mirror)
            assert a and b, (first, mirror)
            assert a.groups()[:3] == b.groups()[3:6] and a.groups()[3:6] == b.groups()[:3], (first, mirror)
            assert (a.group(7), a.group(8)) == (b.group(8), b.group(7)), (first, mirror)
            for number, name, value in ((a.group(2), a.group(3), a.group(7)), (a.group(5), a.group(6), a.group(8))):
                listed = shifts.get((int(number), name))
                if listed is not None:
                    assert abs(float(value) - listed) < 5e-4, (first, listed)
                    checked += 1
        assert checked > created, checked

        found = re.findall(r" ~~nnoesy: found [A-Z](\d+)H - [A-Z](\d+)N\n", out)
        assert len(found) == 72 and all(h == n for h, n in found) and found[-1][0] == "82", found[-3:]
        n15 = open(os.path.join(work, "n15.list")).readlines()
        assert n15[:2] == ["# NNoesy RP list (Sparky compatible) " + HEADER, "# N15NOESY      H   N   HN \n"]
        for line in n15[2:]:
            m = re.fullmatch(r" +%s-%s-%s +\S+ +\S+ +\S+\n" % (ATOM, ATOM, ATOM), line)
            assert m and m.group(5) == m.group(8) and m.group(6) == "N" and m.group(9) == "H", line
            assert abs(int(m.group(2)) - int(m.group(5))) <= 3, line
        c13 = open(os.path.join(work, "c13.list")).readlines()
        assert c13 == ["# CNoesy RP list (Sparky compatible) " + HEADER, "# C13NOESY      H   C   HC \n"], c13
        print("%d expected NOEs, %d peaks, %d shifts compared, %d amide strips, %d 15N peaks"
              % (created, len(peaks), checked, len(found), len(n15) - 2))


if __name__ == "__main__":
    main()
