"""Angles and dihedrals between named atoms (evaluate) of a real NMR
ensemble, checked against gemmi and numpy.

1. `evaluate phi 3` on 6qf8: 75 dihedral lines of model 3, each equal to
   gemmi's phi of residues 2 to 76 of model 3 to 0.01 degree.
2. `evaluate angle * # n # ca # c`: the N-CA-C angles of all 20 models; the
   count, average, lowest and highest equal numpy's (0.001 degree), the sum
   numpy's double sum to 0.5 degree (it is kept in single precision).
Each run is in a fresh directory; Selected_Measurements holds the lines of
the terminal, and a second evaluate there writes Selected_Measurements001.

Usage: test_named_angles.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402


def measured_lines(text, tag):
    return [line.strip() for line in text.splitlines() if line.strip().startswith("MDL") and tag in line]


def check_phi(binary, lib, data, structure):
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nevaluate phi 3\nevaluate phi 3\nquit\n")
        lines = re.findall(r"^   MDL  3 \[\S* +(\d+) +C +\]  \[\S* +(\d+) +N +\].*DIH: *(\S+)$", out, re.M)
        assert len(lines) == 150, len(lines)
        chain = structure[2][0]
        expected = {}
        for prev, res in zip(chain, chain[1:]):
            expected[res.seqid.num] = math.degrees(gemmi.calculate_dihedral(
                prev["C"][0].pos, res["N"][0].pos, res["CA"][0].pos, res["C"][0].pos))
        first_run = lines[:75]
        assert sorted(int(n) for _, n, _ in first_run) == list(range(2, 77))
        for c_res, n_res, value in first_run:
            assert int(c_res) + 1 == int(n_res)
            assert abs(float(value) - expected[int(n_res)]) <= 0.01, (n_res, value, expected[int(n_res)])
        terminal = measured_lines(out, "DIH:")
        for name in ("Selected_Measurements", "Selected_Measurements001"):
            written = measured_lines(open(os.path.join(work, name)).read(), "DIH:")
            assert written == terminal[:75], name


def check_angles(binary, lib, data, structure):
    angles = []
    for model in structure:
        for residue in model[0]:
            n, ca, c = (np.array(residue[name][0].pos.tolist()) for name in ("N", "CA", "C"))
            u, v = n - ca, c - ca
            angles.append(math.degrees(math.acos(u.dot(v) / np.linalg.norm(u) / np.linalg.norm(v))))
    angles = np.array(angles)
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nevaluate angle * # n # ca # c\nquit\n")
        m = re.search(r"Number of angles: (\d+) \(SUMM: (\S+), AVGE: (\S+)\) \[Lwst: (\S+), Hghst: (\S+)\]", out)
        assert m, out[-2000:]
        count, total, average, lowest, highest = int(m.group(1)), *map(float, m.groups()[1:])
        assert count == len(angles) == 1520, count
        assert abs(average - angles.mean()) <= 0.001, (average, angles.mean())
        assert abs(lowest - angles.min()) <= 0.001 and abs(highest - angles.max()) <= 0.001
        assert abs(total - angles.sum()) <= 0.5, (total, angles.sum())
        written = open(os.path.join(work, "Selected_Measurements")).read()
        assert measured_lines(written, "ANGLE:") == measured_lines(out, "ANGLE:")
        assert len(measured_lines(written, "ANGLE:")) == 1520
        assert m.group(0) in written


def main():
    binary, lib, data = sys.argv[1:4]
    structure = gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))
    check_phi(binary, lib, data, structure)
    check_angles(binary, lib, data, structure)


main()
