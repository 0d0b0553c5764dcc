#!/usr/bin/python3
"""A residue the NEF name rules do not know keeps its atoms' own names: the
NH2 cap's HN1 and HN2, each with its shift, through NEF and back to
NMR-STAR, where they were written as two shifts on an atom H, a name NH2
does not have (and NMR-STAR made of that NEF file held one).

A capped peptide's deposited shift list is read and written as NEF; the
NEF file (read with gemmi) names every shift of the list as the list does,
with its value; read back and written as NMR-STAR, the cap's rows are the
list's again.

Usage: test_cap_shift_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, loop_rows, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi_or_skip()


def deposited_shifts(path):
    """{(residue number, residue, atom): value} of the list's rows."""
    shifts = {}
    for row in loop_rows(path, "_Atom_chem_shift"):
        shifts[(int(row["Comp_index_ID"]), row["Comp_ID"], row["Atom_ID"])] = float(row["Val"])
    return shifts


def shifts_of(path, category, columns):
    """{(residue number, residue, atom): value} of the shift rows (gemmi)."""
    return {(int(r[0]), r[1], r[2]): float(r[3]) for r in category_rows(path, category, columns)}


def nef_shifts(path):
    return shifts_of(path, "_nef_chemical_shift", ["sequence_code", "residue_name", "atom_name", "value"])


def star_shifts(path):
    return shifts_of(path, "_Atom_chem_shift", ["Seq_ID", "Comp_ID", "Atom_ID", "Val"])


def cap(shifts):
    return {k: v for k, v in shifts.items() if k[1] == "NH2"}


def main():
    failures = []
    folder = os.path.join(data, "caps")
    wanted = deposited_shifts(os.path.join(folder, "capped_peptide_shifts.str"))
    with scratch(folder, "capped_peptide.pdb", "capped_peptide_shifts.str") as work:
        run_batch(binary, lib, work, "read pdb capped_peptide.pdb\nread shifts capped_peptide_shifts.str\n"
                  "write nef c.nef\nquit\n")
        run_batch(binary, lib, work, "read nef c.nef\nwrite shifts star c.str\nquit\n")
        written = {"NEF": nef_shifts(os.path.join(work, "c.nef")),
                   "NMR-STAR of that NEF": star_shifts(os.path.join(work, "c.str"))}
    for form, got in written.items():
        if cap(got) != cap(wanted):
            failures.append("%s: the NH2 cap's shifts are %s, wanted %s" % (form, cap(got), cap(wanted)))
    if len(written["NEF"]) != len(wanted):
        failures.append("NEF: %d shifts written of %d" % (len(written["NEF"]), len(wanted)))
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("the NH2 cap keeps HN1 and HN2, each with its shift")
    return 0


if __name__ == "__main__":
    sys.exit(main())
