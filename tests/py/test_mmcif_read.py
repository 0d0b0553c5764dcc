"""`read mmCIF` of every real mmCIF file of the shared data folder, checked
against gemmi: the summary line (models, chains, residues and atoms), and
every atom of every model with the chain, author residue number, residue
name, atom name and coordinates gemmi reads; the working slot a copy of
model 1. The 1L2Y ensemble read from mmCIF and from PDB writes the same ATOM
lines. An NMR-STAR conformer-family frame written here from 1l2y.pdb with
gemmi reads through `read star FILE coo` into the same models.

Usage: test_mmcif_read.py QUILLON_BINARY LIB_DIR DATA_DIR
Environment: QUILLON_COORDS_DUMP (the model dump tool), QUILLON_SHARED_DATA
(the shared data folder; the test is skipped, status 77, when it is absent)."""
import os
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import (SKIPPED, coords_dump as dump, fail, failures, run_on_copies, scratch,  # noqa: E402
                           shared_data)

FILES = ["6qf8_ubiquitin/6qf8.cif", "6qeu_avbd11/6qeu.cif", "2l9r_casd/2l9r.cif",
         "pdb_archive/1l2y.cif", "6px8_xeasy/6px8.cif"]


def everything(name):
    return True


def summary(models, chains, residues, atoms, total):
    return "%7d models, each has %2d chains, %4d residues, %7d atoms, %7d total atom records " % (
        models, chains, residues, atoms, total)


def gemmi_atoms(model):
    return [(ch.name, res.seqid.num, res.name, at.name, at.pos.x, at.pos.y, at.pos.z)
            for ch in model for res in ch for at in res]


def same_atoms(mine, theirs):
    if len(mine) != len(theirs):
        return "%d atoms, gemmi %d" % (len(mine), len(theirs))
    for a, b in zip(mine, theirs):
        if a[0] != b[0] or a[1] != b[1] or a[2] != b[2] or a[4] != b[3] or \
                any(abs(a[5 + k] - b[4 + k]) > 0.0006 for k in range(3)):
            return "atom %s differs from gemmi's %s" % (a, b)
    return None


def current(atoms):
    """What a model holds, without the names of the rows."""
    return [(a[0], a[1], a[2], a[3], a[5], a[6], a[7]) for a in atoms]


def check_file(binary, lib, tool, path):
    st = gemmi.read_structure(path)
    last = st[len(st) - 1]
    chains = len(last)
    residues = sum(len(ch) for ch in last)
    atoms = sum(1 for _ in gemmi_atoms(last))
    total = sum(len(gemmi_atoms(m)) for m in st)
    name = os.path.basename(path)
    status, out, _ = run_on_copies(binary, lib, [path], "read mmCIF %s\nquit\n" % name)
    if status != 0:
        fail("%s: exit status %d" % (name, status))
    if summary(len(st), chains, residues, atoms, total) not in out:
        fail("%s: no summary line '%s'" % (name, summary(len(st), chains, residues, atoms, total)))
    models = dump(tool, lib, path)
    if len(models) != len(st) + 1:
        fail("%s: %d model slots, gemmi %d models" % (name, len(models) - 1, len(st)))
        return
    for i, model in enumerate(st, start=1):
        problem = same_atoms(models[i], gemmi_atoms(model))
        if problem:
            fail("%s model %d: %s" % (name, i, problem))
    if current(models[0]) != current(models[1]):
        fail("%s: the working slot differs from model 1" % name)
    print("  %-12s %3d models, %6d atoms as gemmi reads them" % (name, len(st), total))


def atom_lines(text):
    return [l for l in text.splitlines() if l.startswith(("ATOM", "HETATM"))]


def check_against_pdb(binary, lib, cif, pdb):
    _, _, a = run_on_copies(binary, lib, [cif], "read mmCIF 1l2y.cif\nwrite coordinates pdb all a.pdb\nquit\n",
                            everything)
    _, _, b = run_on_copies(binary, lib, [pdb], "read pdb 1l2y.pdb\nwrite coordinates pdb all b.pdb\nquit\n",
                            everything)
    if not atom_lines(b.get("b.pdb", "")) or atom_lines(a.get("a.pdb", "")) != atom_lines(b.get("b.pdb", "")):
        fail("1l2y: the ATOM lines written after the mmCIF read differ from those after the PDB read")
    return atom_lines(b.get("b.pdb", ""))


def star_frame(pdb):
    """A conformer-family frame of every model of a PDB file."""
    st = gemmi.read_structure(pdb)
    lines = ["data_conformers", "", "save_conformer_family_coord_set_1",
             "   _Conformer_family_coord_set.Sf_category  conformer_family_coord_set",
             "   _Conformer_family_coord_set.Sf_framecode conformer_family_coord_set_1", "", "   loop_"]
    lines += ["      _Atom_site." + t for t in ("Model_ID", "ID", "PDB_strand_ID", "PDB_residue_no",
                                                  "PDB_residue_name", "PDB_atom_name", "Cartn_x", "Cartn_y",
                                                  "Cartn_z")]
    lines.append("")
    for m, model in enumerate(st, start=1):
        serial = 0
        for ch in model:
            for res in ch:
                for at in res:
                    serial += 1
                    lines.append("      %d %d %s %d %s %s %.3f %.3f %.3f" % (
                        m, serial, ch.name, res.seqid.num, res.name, at.name, at.pos.x, at.pos.y, at.pos.z))
    lines += ["   stop_", "save_", ""]
    return "\n".join(lines)


def check_star_frame(binary, lib, tool, pdb, pdb_lines):
    with scratch("") as work:
        path = os.path.join(work, "f.str")
        with open(path, "w") as f:
            f.write(star_frame(pdb))
        status, out, files = run_on_copies(binary, lib, [path],
                                           "read star f.str coo\nwrite coordinates pdb all c.pdb\nquit\n", everything)
        if status != 0 or summary(38, 1, 20, 304, 11552) + "\n" not in out:
            fail("f.str: no summary line of 38 models")
        models = dump(tool, lib, path, star=True)
        if len(models) != 39 or current(models[0]) != current(models[1]):
            fail("f.str: %d models, the working slot a copy of model 1 expected" % (len(models) - 1))
        if atom_lines(files.get("c.pdb", "")) != pdb_lines:
            fail("f.str: the ATOM lines written differ from those after the PDB read")


def main():
    binary, lib = sys.argv[1], sys.argv[2]
    shared = shared_data()
    tool = os.environ.get("QUILLON_COORDS_DUMP", "")
    if not tool:
        print("no dump tool (QUILLON_COORDS_DUMP): skipped")
        return SKIPPED
    for rel in FILES:
        check_file(binary, lib, tool, os.path.join(shared, rel))
    pdb = os.path.join(shared, "pdb_archive/1l2y.pdb")
    pdb_lines = check_against_pdb(binary, lib, os.path.join(shared, "pdb_archive/1l2y.cif"), pdb)
    check_star_frame(binary, lib, tool, pdb, pdb_lines)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
