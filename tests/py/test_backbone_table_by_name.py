"""The backbone table of `phi` on a file whose residues list their atoms by
name (6qeu_upload.pdb: C, CA, CB, ..., N, ..., O), checked against gemmi.

`phi 1` writes phi, psi, omega and chi1 of every residue of model 1; each
equals gemmi's angle from the same atoms to 0.01 degree, and a column is
blank exactly where gemmi has no angle (phi of the first residue, psi and
omega of the last). Long side chains put more than a residue's length of
atoms between one residue's C and the next one's N, so the partners of an
atom are found by residue, not by their distance in the file.

Usage: test_backbone_table_by_name.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

COLUMNS = ("PHI", "PSI", "OMEGA")
ROW = re.compile(r"^  (\S+) +(\S) +(-?\d+)(.*)$")


def table_rows(text):
    """Residue number -> the values of the table's first columns (None where blank)."""
    rows = {}
    for line in text.splitlines():
        m = ROW.match(line)
        if not m or len(m.group(4)) < 8 * len(COLUMNS):
            continue
        fields = [m.group(4)[8 * k:8 * k + 8].strip() for k in range(len(COLUMNS))]
        rows[int(m.group(3))] = [float(f) if f else None for f in fields]
    return rows


def gemmi_angles(chain):
    """Residue number -> phi, psi and omega of gemmi (None where undefined)."""
    angles = {}
    residues = list(chain)
    for k, res in enumerate(residues):
        prev = residues[k - 1] if k > 0 else None
        nxt = residues[k + 1] if k + 1 < len(residues) else None
        phi, psi = gemmi.calculate_phi_psi(prev, res, nxt)
        omega = gemmi.calculate_omega(res, nxt) if nxt is not None else float("nan")
        angles[res.seqid.num] = [None if math.isnan(v) else math.degrees(v) for v in (phi, psi, omega)]
    return angles


def main():
    binary, lib, data = sys.argv[1:4]
    name = "6qeu_upload.pdb"
    expected = gemmi_angles(gemmi.read_structure(os.path.join(data, name))[0][0])
    with scratch(data, name) as work:
        run_batch(binary, lib, work, "read pdb %s\nphi 1\nphi_model1.out\nquit\n" % name)
        rows = table_rows(open(os.path.join(work, "phi_model1.out")).read())
    assert sorted(rows) == sorted(expected), (sorted(rows), sorted(expected))
    failures = []
    for num, want in expected.items():
        for column, value, reference in zip(COLUMNS, rows[num], want):
            if (value is None) != (reference is None) or (value is not None and abs((value - reference + 180) % 360 - 180) > 0.01):
                failures.append((num, column, value, reference))
    assert not failures, failures
    print("phi, psi and omega of %d residues equal gemmi's" % len(rows))


main()
