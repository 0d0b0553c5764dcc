"""Fits over the atoms they pair, checked against numpy.

Three models of 1L2Y; the second lacks its first five residues in one run
and its last five in another (and is whole in a third). `fitt 1 CLASS` and
`rmsd coords CLASS 1-20 1` print, for each model, the RMSD of the
least-squares fit over the atoms it pairs with model 1 by chain, residue
number and name: both sets centred on the mass-weighted centre of the paired
atoms, the rotation fitted by SVD. Each printed RMSD equals that numpy fit to
0.001 A, for the backbone (N, CA, C), heavy and all classes.

Usage: test_fit_paired_atoms.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, models_of, paired_fit_rmsd as optimal_rmsd, run_batch as run, scratch  # noqa: E402,E501

TOLERANCE = 0.001 + 0.0005  # the fit, and the rounding of the printed value
CLASSES = {
    "backbone": lambda name, element: name in ("N", "CA", "C"),
    "heavy": lambda name, element: element != "H",
    "all": lambda name, element: True,
}


def write_models(path, models):
    with open(path, "w") as out:
        for n, lines in enumerate(models, 1):
            out.write("MODEL     %4d\n" % n)
            out.write("\n".join(lines) + "\n")
            out.write("ENDMDL\n")
        out.write("END\n")


def main():
    binary, lib, data = sys.argv[1:4]
    with open(os.path.join(data, "1l2y_3models.pdb")) as f:
        whole = models_of(f.read())
    lacking = {
        "whole": lambda r: False,
        "first five": lambda r: r <= 5,
        "last five": lambda r: r >= 16,
    }
    failures = 0
    for case, drop in lacking.items():
        models = [whole[0], [l for l in whole[1] if not drop(int(l[22:26]))], whole[2]]
        atoms = [atoms_of(m) for m in models]
        with scratch(data) as work:
            write_models(os.path.join(work, "m.pdb"), models)
            for cls, wanted in CLASSES.items():
                out = run(binary, lib, work, "read pdb m.pdb\nfitt 1 %s\nrmsd coords %s 1-20 1 r.txt\nquit\n"
                          % (cls, cls))
                fitted = {int(m): float(v) for m, v in re.findall(
                    r" \.\.\. calling optimal rotate for +(\d+) over +1  -- RMSD %s +(\S+)\n" % cls, out)}
                measured = {int(m): float(v) for m, v in re.findall(
                    r"Kabsch RMSD of %s atoms in res\. .*?for model +(\d+) is: (\S+)" % cls, out)}
                for model in (2, 3):
                    expected = optimal_rmsd(atoms[0], atoms[model - 1], wanted)
                    for what, got in (("fitt", fitted.get(model)), ("rmsd coords", measured.get(model))):
                        if got is None or abs(got - expected) > TOLERANCE:
                            failures += 1
                            print("%s, %s %s, model %d: %s, numpy %.4f" % (case, what, cls, model, got, expected))
    if failures:
        sys.exit(1)
    print("fits over the paired atoms agree with numpy")


if __name__ == "__main__":
    main()
