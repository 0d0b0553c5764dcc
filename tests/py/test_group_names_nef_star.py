#!/usr/bin/python3
"""A group of atoms that a restraint names with a wildcard goes out under one
name whichever twin of an entry was read: its NEF file or its NMR-STAR file
(tests/data/sugar_groups, laid out as the wwPDB's files of PDB 1NK2 are: the
NMR-STAR rows give the depositor's name in Auth_atom_ID and the atoms the
converter found for it in Atom_ID, one row per atom, OR between them).

The names of the fixture: a nucleotide's H5'% (no digits follow H5' in H5'
and H5'', so NEF's "%" names none of them), H5'* (as 1NK2 writes it), RNA's
H2'% (C2' of a ribose holds one proton), LEU HD1* and SER HB* (protein
groups with NEF's "*" where its "%" names them), TYR HD% and single atoms.

Each twin, read with gemmi, gives the group each name stands for: the
residue's atoms of the public nomenclature table (tests/lib_data/
nomenclature.tsv) whose names begin with the part before its wildcard, as
the program finds them in a model; the Atom_ID rows of the NMR-STAR twin name atoms of that group.
The NEF name of the group by NEF's rule ("%" one or more digits, "*" any
characters) is the atom's own name for one atom, the stem and "%" when every
atom is the stem followed by digits, the stem and "*" otherwise. Read star,
write nef and read nef, write nef give those names, row for row; so do the
NMR-STAR files each writes, read back.

Usage: test_group_names_nef_star.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, residue_atoms, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
FOLDER = os.path.join(data, "sugar_groups")
NEF_COLUMNS = ["restraint_id"] + ["%s_%d" % (c, s) for s in (1, 2)
                                  for c in ("chain_code", "sequence_code", "residue_name", "atom_name")]
STAR_COLUMNS = ["ID"] + ["%s_%d" % (c, s) for s in (1, 2)
                         for c in ("Auth_asym_ID", "Auth_seq_ID", "Auth_comp_ID", "Auth_atom_ID", "Atom_ID")]


def group_of(names, residue, name):
    """The atoms a name of a restraint row stands for: with a wildcard, every
    atom of the residue whose name begins with the part before it."""
    stem = re.split(r"[%*#]", name)[0]
    return {name} if stem == name else {a for a in names[residue] if a.startswith(stem)}


def nef_name(group, name):
    """The NEF name of a group by NEF's rule."""
    if len(group) == 1:
        return next(iter(group))
    stem = re.split(r"[%*#]", name)[0]
    return stem + ("%" if all(re.fullmatch(re.escape(stem) + r"\d+", a) for a in group) else "*")


def twin_rows(names):
    """{restraint id: ((chain, residue number, residue, NEF name) of each
    side)} that the twins' names stand for, checked against the NMR-STAR
    twin's Atom_ID rows."""
    nef = {}
    for r in category_rows(os.path.join(FOLDER, "groups.nef"), "_nef_distance_restraint", NEF_COLUMNS):
        sides = (r[1:5], r[5:9])
        nef[int(r[0])] = tuple(s[:3] + (nef_name(group_of(names, s[2], s[3]), s[3]),) for s in sides)
    star = set()
    for r in category_rows(os.path.join(FOLDER, "groups.str"), "_Gen_dist_constraint", STAR_COLUMNS):
        star.add(int(r[0]))
        for side, (chain, number, residue, auth, atom) in enumerate((r[1:6], r[6:11])):
            assert atom in group_of(names, residue, auth), ("Atom_ID outside its group", r)
            # Each restraint joins the same residues in both twins.
            assert nef[int(r[0])][side][:3] == (chain, number, residue), (r, nef[int(r[0])])
    assert star == set(nef), (sorted(star), sorted(nef))
    return nef


def written_rows(path):
    return {int(r[0]): (r[1:5], r[5:9]) for r in category_rows(path, "_nef_distance_restraint", NEF_COLUMNS)}


def main():
    want = twin_rows(residue_atoms(data))
    failures = []
    with scratch(FOLDER, "groups.nef", "groups.str") as work:
        run_batch(binary, lib, work, "read star groups.str all\nwrite nef s.nef\nwrite star s.str\nquit\n")
        run_batch(binary, lib, work, "read nef groups.nef\nwrite nef n.nef\nwrite star n.str\nquit\n")
        for made in ("s", "n"):
            run_batch(binary, lib, work, "read star %s.str all\nwrite nef %s_back.nef\nquit\n" % (made, made))
        paths = {"read star, write nef": "s.nef", "read nef, write nef": "n.nef",
                 "read star, write star, read star, write nef": "s_back.nef",
                 "read nef, write star, read star, write nef": "n_back.nef"}
        for path, name in paths.items():
            got = written_rows(os.path.join(work, name))
            for rid in sorted(set(want) | set(got)):
                if got.get(rid) != want.get(rid):
                    failures.append("%s: restraint %d is %s, wanted %s" % (path, rid, got.get(rid), want.get(rid)))
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("%d restraints named alike from the NEF file and its NMR-STAR twin, through write star too" % len(want))
    return 0


if __name__ == "__main__":
    sys.exit(main())
