#!/usr/bin/python3
"""A shift list read again, or a file whose loop is given twice, writes the
NEF rows one read writes; and no NEF name is written with two values.

The lists are the rows of residues 20-30 of 2L9R's shift list (2l9r.str:
PHE 23 and TYR 28, whose ring protons HD1/HD2 and HE1/HE2 share a value
while the carbons CD1/CD2 and CE1/CE2 differ): as deposited (the NEF names
in Auth_atom_ID, a NEF list's NMR-STAR twin) and without Auth_atom_ID (a
list of IUPAC names alone). Each is read by read star and read shifts,
once, twice, and as a frame holding its loop twice; 2L9R's NEF file is read
once and twice. Every NEF file written equals the one of one read, and
each of its rows is checked against the list's own rows read by gemmi: a
name stands for the atoms of the list that share its value (CD% only for
CD1 and CD2 of one value, HBx for one of HB2 and HB3), and every row of the
list is written. Before, a second read wrote PHE 23 CD% 132.367 and CD%
132.511 (one name, two values), and so did one read of the list without
Auth_atom_ID.

Usage: test_shift_list_read_again.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
FIRST, LAST = 20, 30


def deposited_loop():
    """The tags and the rows of residues FIRST-LAST of 2L9R's shift list."""
    block = gemmi.cif.read(os.path.join(data, "star", "2l9r.str")).sole_block()
    table = next(t for t in (item.frame.find_mmcif_category("_Atom_chem_shift.") for item in block
                             if item.frame is not None) if t)
    tags = list(table.tags)
    seq = tags.index("_Atom_chem_shift.Comp_index_ID")
    rows = [[gemmi.cif.as_string(v) if v not in (".", "?") else v for v in row] for row in table
            if FIRST <= int(row[seq]) <= LAST]
    return tags, rows


def list_text(tags, rows, loops=1):
    """An NMR-STAR file of one shift frame holding the loop `loops` times."""
    loop = ["   loop_"] + ["      " + t for t in tags] + [""] + ["      " + " ".join(r) for r in rows] + \
        ["   stop_", ""]
    return "\n".join(["data_list", "", "save_shifts", "   _Assigned_chem_shift_list.Sf_category "
                      "assigned_chemical_shifts", "   _Assigned_chem_shift_list.Sf_framecode shifts", ""] +
                     loop * loops + ["save_", ""])


def list_atoms(tags, rows):
    """{(residue, atom): value} of the list's rows."""
    col = {t.split(".")[1]: k for k, t in enumerate(tags)}
    return {(int(r[col["Comp_index_ID"]]), r[col["Atom_ID"]]): float(r[col["Val"]]) for r in rows}


def nef_rows(path):
    """The sorted (residue, NEF name, value) of the shift rows of a NEF file."""
    return sorted((int(n), a, round(float(v), 3))
                  for n, a, v in category_rows(path, "_nef_chemical_shift", ["sequence_code", "atom_name", "value"]))


def atoms_named(name, atoms):
    """The atoms of one residue a NEF name stands for, and whether it names
    one of them (x/y) or all (a name or a % group)."""
    pattern = re.escape(name).replace("%", r"\d+").replace("x", r"\d").replace("y", r"\d")
    return [a for a in atoms if re.fullmatch(pattern, a)], ("x" in name or "y" in name)


def check_against_list(written, atoms, where):
    by_residue = collections.defaultdict(dict)
    for (residue, atom), value in atoms.items():
        by_residue[residue][atom] = value
    covered = set()
    for residue, name, value in written:
        if not FIRST <= residue <= LAST:
            continue
        named, one = atoms_named(name, by_residue[residue])
        assert named, (where, residue, name)
        same = [a for a in named if abs(by_residue[residue][a] - value) < 6e-4]
        # A group names atoms of one value: all of them; x/y one of a pair.
        assert same and (one or len(same) == len(named)), (where, residue, name, value,
                                                           {a: by_residue[residue][a] for a in named})
        covered.update((residue, a) for a in same)
    assert covered == set(atoms), (where, sorted(set(atoms) - covered)[:8])


def check_lists():
    tags, rows = deposited_loop()
    plain_tags = [t for t in tags if t != "_Atom_chem_shift.Auth_atom_ID"]
    drop = tags.index("_Atom_chem_shift.Auth_atom_ID")
    plain_rows = [r[:drop] + r[drop + 1:] for r in rows]
    atoms = list_atoms(tags, rows)
    assert atoms[(23, "CD1")] != atoms[(23, "CD2")] and atoms[(23, "HD1")] == atoms[(23, "HD2")]
    with scratch(data) as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        for name, (t, r) in {"twin": (tags, rows), "plain": (plain_tags, plain_rows)}.items():
            with open(path(name + ".str"), "w") as f:
                f.write(list_text(t, r))
            with open(path(name + "_twice.str"), "w") as f:
                f.write(list_text(t, r, loops=2))
        for name in ("twin", "plain"):
            for read in ("read star %s shifts", "read shifts %s"):
                reads = {"once": [read % (name + ".str")], "twice": [read % (name + ".str")] * 2,
                         "loop twice": [read % (name + "_twice.str")]}
                written = {}
                for how, lines in reads.items():
                    run_batch(binary, lib, work, "\n".join(lines) + "\nwrite nef o.nef\nquit\n")
                    written[how] = nef_rows(path("o.nef"))
                    check_against_list(written[how], atoms, (name, read, how))
                for how in ("twice", "loop twice"):
                    # read shifts reads the first loop of a file alone.
                    assert written[how] == written["once"], (name, read, how,
                                                             set(written[how]) ^ set(written["once"]))


def check_nef():
    with scratch(os.path.join(data, "nef"), "2l9r_docr.nef") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        run_batch(binary, lib, work, "read nef 2l9r_docr.nef all\nwrite nef once.nef\nquit\n")
        run_batch(binary, lib, work, "read nef 2l9r_docr.nef all\nread nef 2l9r_docr.nef shifts\n"
                                     "write nef twice.nef\nquit\n")
        assert nef_rows(path("twice.nef")) == nef_rows(path("once.nef"))
        assert len(nef_rows(path("once.nef"))) == len(nef_rows(os.path.join(data, "nef", "2l9r_docr.nef")))


check_lists()
check_nef()
print("ok")
