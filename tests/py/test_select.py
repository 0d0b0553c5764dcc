"""The select command checked on the atoms that `write coordinates pdb
select` writes, against the atoms read with numpy from the same files.

1. select * 4-30 backbone: the N, CA and C atoms of residues 4-30 of each of
   the 20 models of 6qf8, and no other atom.
2. select 2-5 ALA ca: the CA atoms of the alanines of models 2 to 5 only.
3. select alat: the backbone of the three residues before the last one, by
   residue order (73-75 of 6qf8; 186-188 of pdb1brv.ent, numbered 171-189).
4. select dom 2 on a copy whose occupancies give residues 41-76 domain 2:
   every atom of those residues.
5. select Bf 20 on a copy with B factors 10 for residues 1-40 and 30 after:
   every atom of residues 1-40 is added to what was selected before.
   select co right after core -bb on pdb1brv.ent: the heavy atoms of the
   core (domain 1 in the occupancies written) in residues with two or more
   core backbone atoms.
6. set occu defa after select * 10-20 *: occupancy 1.00 for the atoms of
   residues 10-20, 0.00 for every other atom.

Usage: test_select.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402

BACKBONE = {"N", "CA", "C"}


def atoms_of(path):
    """[(model, residue number, residue name, atom name, occupancy)] in file order."""
    atoms, model = [], 1
    with open(path) as f:
        for line in f:
            if line.startswith("MODEL"):
                model = int(line[10:14])
            elif line.startswith(("ATOM", "HETATM")):
                atoms.append((model, int(line[22:26]), line[17:20], line[12:16].strip(), float(line[54:60])))
    return atoms


def key(atom):
    """(model, residue, atom name); hydrogens as H alone, since the program
    writes their names in its own convention."""
    name = atom[3]
    return atom[0], atom[1], "H" if name[0] == "H" or name[0].isdigit() else name


def selected(pdb, commands, prepare=None):
    """The atoms written after the commands, as (model, residue, atom name)."""
    with scratch(data, pdb) as work:
        if prepare:
            prepare(os.path.join(work, pdb))
        run(binary, lib, work, "read pdb %s\n%s\nwrite coordinates pdb select sel.pdb\nquit\n" % (pdb, commands))
        return sorted(key(a) for a in atoms_of(os.path.join(work, "sel.pdb")))


def expected(pdb, keep):
    return sorted(key(a) for a in atoms_of(os.path.join(data, pdb)) if keep(a))


def rewrite_columns(path, start, end, value_of):
    """Columns start..end (0-based, end excluded) of every atom line become
    value_of(residue number)."""
    with open(path) as f:
        lines = f.readlines()
    with open(path, "w") as f:
        for line in lines:
            if line.startswith(("ATOM", "HETATM")):
                line = line[:start] + value_of(int(line[22:26])) + line[end:]
            f.write(line)


def check_general_selections():
    got = selected("6qf8_upload.pdb", "select * 4-30 backbone")
    assert got == expected("6qf8_upload.pdb", lambda a: 4 <= a[1] <= 30 and a[3] in BACKBONE), len(got)
    assert len(got) == 20 * 27 * 3

    got = selected("6qf8_upload.pdb", "select 2-5 ALA ca")
    assert got == expected("6qf8_upload.pdb", lambda a: 2 <= a[0] <= 5 and a[2] == "ALA" and a[3] == "CA"), got
    assert sorted({a[1] for a in got}) == [28, 46], got

    assert selected("6qf8_upload.pdb", "select * 4-30 backbone\nselect * * reset") == []


def check_last_residues():
    got = selected("6qf8_upload.pdb", "select alat")
    assert got == expected("6qf8_upload.pdb", lambda a: 73 <= a[1] <= 75 and a[3] in BACKBONE), got[:5]
    got = selected("pdb1brv.ent", "select alat")
    assert got and got == expected("pdb1brv.ent", lambda a: 186 <= a[1] <= 188 and a[3] in BACKBONE), got[:5]


def check_presets():
    def domains(path):
        rewrite_columns(path, 54, 60, lambda r: "%6.2f" % (1.0 if r <= 40 else 2.0))

    got = selected("6qf8_upload.pdb", "select dom 2", domains)
    assert got == expected("6qf8_upload.pdb", lambda a: a[1] >= 41), (len(got), got[:3])

    def b_factors(path):
        rewrite_columns(path, 60, 66, lambda r: "%6.2f" % (10.0 if r <= 40 else 30.0))

    got = selected("6qf8_upload.pdb", "select * 70-76 ca\nselect Bf 20", b_factors)
    assert got == expected("6qf8_upload.pdb", lambda a: a[1] <= 40 or (a[1] >= 70 and a[3] == "CA")), len(got)


def check_core_preset():
    # select co right after core: the heavy atoms the core analysis put in
    # domain 1 (its number in the occupancy) in the residues where two or
    # more backbone atoms are in it.
    with scratch(data, "pdb1brv.ent") as work:
        run(binary, lib, work, "read pdb pdb1brv.ent\ncore -bb\nwrite coordinates pdb all core.pdb\nselect co\n"
                               "write coordinates pdb select sel.pdb\nquit\n")
        marked = atoms_of(os.path.join(work, "core.pdb"))
        got = sorted(key(a) for a in atoms_of(os.path.join(work, "sel.pdb")))
    in_core = [a for a in marked if a[4] == 1.0 and key(a)[2] != "H"]
    backbone = {}
    for a in in_core:
        if a[3] in BACKBONE:
            backbone[a[:2]] = backbone.get(a[:2], 0) + 1
    want = sorted(key(a) for a in in_core if backbone.get(a[:2], 0) >= 2)
    assert want and got == want, (len(got), len(want))


def check_occupancies():
    with scratch(data, "6qf8_upload.pdb") as work:
        run(binary, lib, work, "read pdb 6qf8_upload.pdb\nselect * 10-20 *\nset occu defa\n"
                               "write coordinates pdb all all.pdb\nquit\n")
        atoms = atoms_of(os.path.join(work, "all.pdb"))
    assert len(atoms) == 20 * 1231
    for a in atoms:
        assert a[4] == (1.0 if 10 <= a[1] <= 20 else 0.0), a


def main():
    global binary, lib, data
    binary, lib, data = sys.argv[1:4]
    check_general_selections()
    check_last_residues()
    check_presets()
    check_core_preset()
    check_occupancies()


if __name__ == "__main__":
    main()
