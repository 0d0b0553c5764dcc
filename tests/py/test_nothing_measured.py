"""A command that finds nothing to measure says where it looked, fails and
prints no figure, on the example ensemble (pdb1brv.ent, 48 models of
residues 171-189) and on a two-model fixture whose second model carries no
energy:
- represent over residues the models lack, and after a model was emptied
  (initial 5): no RMSD of -9999 and no model ranked on one;
- average over residue ranges selected in other numbers (before the models
  were renumbered from 1): no average of unfitted models;
- evaluate angle and dihedral of atoms that name nothing: no mean of no angle;
- energy of files that gave none: no energy of 9999.
The angles the command does measure are checked against numpy.

Usage: test_nothing_measured.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, models_of, run_batch, scratch  # noqa: E402

READ = "read pdb pdb1brv.ent\n"
FAILED = "1 command failed, the first at line %d of the script"

# (script after reading, status, lines it must print, texts it must not)
CASES = [
    ("represent 999-1000\n", 1,
     ["  > REPRESENT: ** no heavy atom in res. 999-1000 of the models: nothing measured"],
     ["RMSD:", "Most representative", "No mass to weigh"]),
    ("initial 5\nrepresent\n", 0,
     ["       Model:   5   holds no atom measured",
      "  > CLASS_rmsd: model 48 (read as model 5) holds no atoms: left out"],
     ["-9999", "Most representative model: 5\n", "Most representative model: 0"]),
    ("select * 171-175\nrenumber coordinates 1\naverage backbone\n", 1,
     ["  > AVERAGE: ** no backbone atom in res. [171..175], of model 1: nothing measured",
      "  > do_average_coords(): nothing built"],
     ["atom pairs for model", "Calc. average coordinates"]),
    ("evaluate angle * # zz # ca # c\n", 1,
     ["  > ANY_ANG: ** no angle of the models chosen joins `# zz', `# ca' and `# c'"],
     ["nan", "Number of angles"]),
    ("evaluate dihedral 1 999 n 999 ca 999 c 999 n\n", 1,
     ["  > ANY_DIH: ** no dihedral of the models chosen joins `999 n', `999 ca', `999 c' and `999 n'"],
     ["] DIH:"]),
    ("energy\n", 1,
     ["  > ENERGY: ** no model holds an energy: the files read gave none"],
     ["E: 9999", "ENERGY: For model"]),
]


def check_cases(binary, lib, work):
    for script, status, says, never in CASES:
        out = run_batch(binary, lib, work, READ + script + "quit\n", status=status)
        label = script.strip()
        if status:
            assert FAILED % (script.count("\n") + 1) in out, (label, out[-2000:])
        for line in says:
            assert line in out, (label, line, out[-3000:])
        for text in never:
            assert text not in out, (label, text)


def angle(a, b, c):
    u, v = a - b, c - b
    return np.degrees(np.arccos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))


def check_measured_angles(binary, lib, work):
    """N-CA-C of every residue of every model: the count and mean of the
    program's summary against numpy."""
    with open(os.path.join(work, "pdb1brv.ent")) as f:
        models = [atoms_of(m) for m in models_of(f.read())]
    angles = [angle(m[(c, n, "N")][1], m[(c, n, "CA")][1], m[(c, n, "C")][1])
              for m in models for (c, n, name) in m if name == "CA"]
    out = run_batch(binary, lib, work, READ + "evaluate angle * # n # ca # c\nquit\n")
    count, mean = re.search(r"Number of angles: (\d+) \(SUMM: \S+, AVGE: (\S+)\)", out).groups()
    assert int(count) == len(angles) == 48 * 19, count
    assert abs(float(mean) - np.mean(angles)) < 0.001, (mean, np.mean(angles))


def check_energy_of_some(binary, lib, work):
    """Two models, the first with the energy line of a CNS file: the second
    is said to have none."""
    with open(os.path.join(work, "1l2y_3models.pdb")) as f:
        lines = f.read().splitlines(True)
    first = next(i for i, line in enumerate(lines) if line.startswith("MODEL"))
    lines.insert(first + 1, "REMARK energies: -123.45, 10.0, 2.0\n")
    with open(os.path.join(work, "energies.pdb"), "w") as f:
        f.writelines(lines)
    out = run_batch(binary, lib, work, "read pdb energies.pdb\nenergy\nquit\n")
    assert "  > ENERGY: For model  1( 1) E: -123.450  Erst: 0.000 Ehb: 0.000 \n" in out, out[-2000:]
    assert "  > ENERGY: For model  2( 2) no energy was read\n" in out
    assert "9999" not in out


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent", "1l2y_3models.pdb") as work:
        check_cases(binary, lib, work)
        check_measured_angles(binary, lib, work)
        check_energy_of_some(binary, lib, work)


if __name__ == "__main__":
    main()
