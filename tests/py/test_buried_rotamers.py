"""Rotamers of buried residues over a real ensemble, checked against an
independent computation: `read buried` with a list of 22 residues of
ubiquitin (6qf8_upload.pdb, 20 models; one ALA and one GLY among them, a
line in lower case, one naming a missing residue and one that is no
residue), then `rotamer 1` and `rotamer 7` into files.

Each chi1 and chi2 is gemmi's dihedral of the IUPAC atoms of the side chain,
its well recomputed from the angle (within 32 degrees of -60 "g+", of 60
"g-", of 180 "t "), and each model's agreement the share of its residues with
a defined angle whose well is the reference model's, in numpy. ALA and GLY
are flagged but not tabulated; the rows continue after 15 residues on lines
that begin with four blanks; the reference model's own row is 100 %.

Usage: test_buried_rotamers.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

PDB = "6qf8_upload.pdb"
MODELS = 20
BURIED_LIST = """3 ILE
1 MET
5 VAL the rest of a line is ignored
13 ILE
15 LEU
17 VAL
21 ASP
23 ILE
26 VAL
27 LYS
28 ALA
30 ILE
35 GLY
41 GLN
43 LEU
45 PHE
50 LEU
56 LEU
59 TYR
61 ILE
67 LEU
69 LEU
12 thr
999 LEU
no residue here
"""
TABULATED = [1, 3, 5, 13, 15, 17, 21, 23, 26, 27, 30, 41, 43, 45, 50, 56, 59, 61, 67, 69]

# The fourth atom of chi1 and the last two of chi2 (IUPAC), by residue.
CHI1_LAST = {"ILE": "CG1", "VAL": "CG1", "THR": "OG1", "SER": "OG", "CYS": "SG"}
CHI2_LAST = {"ILE": ("CG1", "CD1"), "LEU": ("CG", "CD1"), "PHE": ("CG", "CD1"), "TYR": ("CG", "CD1"),
             "TRP": ("CG", "CD1"), "MET": ("CG", "SD"), "HIS": ("CG", "ND1"), "ASP": ("CG", "OD1"),
             "ASN": ("CG", "OD1"), "LYS": ("CG", "CD"), "ARG": ("CG", "CD"), "GLN": ("CG", "CD"),
             "GLU": ("CG", "CD"), "PRO": ("CG", "CD")}
TOLERANCE = 0.051 + 0.01  # one decimal printed, single-precision coordinates


def dihedral(gemmi, residue, names):
    return math.degrees(gemmi.calculate_dihedral(*[residue[n][0].pos for n in names]))


def chis(gemmi, structure):
    """Model x residue: (chi1, chi2), None where the side chain has none."""
    table = []
    for model in structure:
        row = []
        for number in TABULATED:
            res = model[0][str(number)][0]
            chi1 = dihedral(gemmi, res, ("N", "CA", "CB", CHI1_LAST.get(res.name, "CG")))
            chi2 = dihedral(gemmi, res, ("CA", "CB") + CHI2_LAST[res.name]) if res.name in CHI2_LAST else None
            row.append((chi1, chi2))
        table.append(row)
    return table


def well(chi):
    if chi is None:
        return "  "
    if abs(chi + 60) <= 32:
        return "g+"
    if abs(chi - 60) <= 32:
        return "g-"
    if abs(abs(chi) - 180) <= 32:
        return "t "
    return "  "


def agreement(angles, reference):
    """Per model: percentage of defined angles in the reference model's well."""
    wells = [[well(a) for a in row] for row in angles]
    percent = []
    for row, marks in zip(angles, wells):
        defined = np.array([a is not None for a in row])
        same = np.array([w == r for w, r in zip(marks, wells[reference - 1])])
        percent.append(100.0 * np.sum(same & defined) / np.sum(defined))
    return percent


def rows(section):
    """The lines of one table joined per row (continuations begin with four
    blanks), each without its four leading columns."""
    joined = []
    for line in section.split("\n"):
        if line.startswith("    ") and joined:
            joined[-1] += line[4:]
        elif line:
            joined.append(line)
    return joined


def parse_table(report, chi):
    section = report.split(" --- For Chi%d\n" % chi)[1].split("\n\n")[0]
    header, *models = rows(section)
    assert header.startswith("Mod "), header
    names = [header[4 + 11 * k:15 + 11 * k] for k in range((len(header) - 4) // 11)]
    table = []
    for row in models:
        cells, percent = row[4:-8], row[-8:]
        assert len(cells) == 11 * len(names) and percent.endswith("%"), row
        table.append(([cells[11 * k:11 * k + 11] for k in range(len(names))], float(percent[:-1])))
    return names, table


def check_table(report, angles, residue_names, chi, reference):
    names, table = parse_table(report, chi)
    assert names == ["     %3d%3s" % (n, r) for n, r in zip(TABULATED, residue_names)], names
    assert len(table) == MODELS
    expected = agreement([[a[chi - 1] for a in row] for row in angles], reference)
    for m, ((cells, percent), row, want) in enumerate(zip(table, angles, expected), start=1):
        assert abs(percent - want) <= 0.05, (chi, m, percent, want)
        for cell, pair in zip(cells, row):
            a = pair[chi - 1]
            if a is None:
                assert cell == " " * 11, (chi, m, cell)
                continue
            value, mark = float(cell[:7]), cell[8:10]
            assert abs((value - a + 180) % 360 - 180) <= TOLERANCE, (chi, m, cell, a)
            near_edge = min(abs(abs(a) - edge) for edge in (28, 92, 148)) < 0.1
            assert mark == well(a) or near_edge, (chi, m, cell, a)
    assert table[reference - 1][1] == 100.0
    return expected


def main():
    binary, lib, data = sys.argv[1:4]
    gemmi = gemmi_or_skip()
    with scratch(data, PDB) as work:
        with open(os.path.join(work, "b.lst"), "w") as f:
            f.write(BURIED_LIST)
        out = run_batch(binary, lib, work,
                        "read pdb %s\nread buried b.lst\nrotamer 1 rot.txt\nrotamer 7 rot7.txt\nquit\n" % PDB)
        reports = [open(os.path.join(work, name)).read() for name in ("rot.txt", "rot7.txt")]
        structure = gemmi.read_structure(os.path.join(work, PDB))
    assert "efopen" not in out
    residue_names = [structure[0][0][str(n)][0].name for n in TABULATED]
    angles = chis(gemmi, structure)
    for report, reference in zip(reports, (1, 7)):
        assert "ALA" not in report and "GLY" not in report and "thr" not in report
        first = check_table(report, angles, residue_names, 1, reference)
        second = check_table(report, angles, residue_names, 2, reference)
        summary = re.findall(r"\n +(\d+) +([\d.]+)% +([\d.]+)%", report.split(" Summary   Mod     CHI1      CHI2  ")[1])
        assert [int(m) for m, _, _ in summary] == list(range(1, MODELS + 1)), summary
        for (_, a, b), x, y in zip(summary, first, second):
            assert abs(float(a) - x) <= 0.05 and abs(float(b) - y) <= 0.05, (a, b, x, y)
    print("%d models, %d buried residues tabulated" % (MODELS, len(TABULATED)))


if __name__ == "__main__":
    main()
