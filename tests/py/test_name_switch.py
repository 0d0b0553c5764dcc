#!/usr/bin/python3
"""to xplor and to iupac on the 48 models of 1BRV (no prochiral name to
change, no aromatic ring): after to xplor every atom written carries the
XPLOR name that the public nomenclature table gives for its IUPAC name, and
after to iupac the file written is the file written before the switches."""
import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib_data", "nomenclature.tsv")


def atoms(path):
    """(model, residue name, residue number, atom name) of every atom, in the
    order of its coordinates (the writer orders a residue's atoms by name)."""
    out, model = [], 0
    for line in open(path):
        if line.startswith("MODEL"):
            model += 1
        elif line.startswith(("ATOM", "HETATM")):
            out.append((model, line[17:20], int(line[22:26]), number_last(line[12:16].strip()), line[30:54]))
    return [a[:4] for a in sorted(out, key=lambda a: (a[0], a[2], a[4]))]


def number_last(name):
    """A digit-first hydrogen name (1HG1) in the number-last form (HG11)."""
    return name[1:] + name[0] if name and name[0].isdigit() else name


def xplor_names():
    names = {}
    with open(TABLE) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            names[(row["residue"], row["IUPAC"])] = row["XPLOR"]
    return names


def main():
    with scratch(data, "pdb1brv.ent") as work:
        run_batch(binary, lib, work, "read pdb pdb1brv.ent\nwrite coordinates pdb all before.pdb\nto xplor\n"
                                     "write coordinates pdb all xplor.pdb\nto iupac\nwrite coordinates pdb all after.pdb\n"
                                     "quit\n")
        before, xplor = atoms(os.path.join(work, "before.pdb")), atoms(os.path.join(work, "xplor.pdb"))
        assert len({a[0] for a in before}) == 48 and len(before) == len(xplor), (len(before), len(xplor))
        table = xplor_names()
        changed = 0
        for iupac, written in zip(before, xplor):
            assert iupac[:3] == written[:3], (iupac, written)
            want = table.get((iupac[1], iupac[3]))
            assert want, iupac
            assert written[3] == want, (iupac, written, want)
            changed += written[3] != iupac[3]
        assert changed > 0
        assert open(os.path.join(work, "before.pdb")).read() == open(os.path.join(work, "after.pdb")).read()


if __name__ == "__main__":
    main()
