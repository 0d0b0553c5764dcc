"""Every PDB writer writes each field in its columns, read back by gemmi
field for field, or fails naming the atom and the column.

A table: models at the edges of the PDB columns, given as mmCIF files (and
as the PDB file gemmi writes of one, its numbers in hybrid-36), read by
`read mmcif` and `read pdb` and written by `write coordinates pdb all`,
`write coordinates pdb FILE 1`, `split`, `write allmo` and the average;
each file written is read by gemmi and compared with gemmi's reading of the
source, atom for atom: chain, residue number and insertion code, residue
name, element, the coordinates to the thousandth (the number the source
gives, rounded half to even, as Python's decimal rounds it), occupancy and
B factor. The models:

- residue numbers past 9999 (written A000 on, hybrid-36) and below zero,
  an insertion code after a hybrid-36 number, coordinates of four and five
  decimals at the edges of rounding (1.5405, 10.91050, -0.0004) and of the
  columns (9999.9994, -999.9994), and some 1,600 more of one to six
  decimals;
- a model of 100,010 atoms (10,001 alanines with their hydrogens, as many
  residues as a model holds): serials past 99,999 (A0000 on);
- one value each that no PDB column holds (residue -1000, residue 1223056,
  a residue name of four characters): every writer fails naming the atom
  and the columns, the command fails and no file is left.

Usage: test_pdb_columns_written.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import decimal
import glob
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

HEAD = """data_edges
loop_
_atom_site.group_PDB
_atom_site.id
_atom_site.type_symbol
_atom_site.label_atom_id
_atom_site.label_alt_id
_atom_site.label_comp_id
_atom_site.label_asym_id
_atom_site.label_seq_id
_atom_site.pdbx_PDB_ins_code
_atom_site.Cartn_x
_atom_site.Cartn_y
_atom_site.Cartn_z
_atom_site.occupancy
_atom_site.B_iso_or_equiv
_atom_site.auth_seq_id
_atom_site.auth_asym_id
_atom_site.pdbx_PDB_model_num
"""
ATOMS = {"ALA": ("N", "CA", "C", "O", "CB"), "GLY": ("N", "CA", "C", "O"), "SER": ("N", "CA", "C", "O", "CB", "OG"),
         "ALAH": ("N", "CA", "C", "O", "CB", "H", "HA", "HB1", "HB2", "HB3")}
# Coordinates at the edges of rounding and of the columns, placed first.
EDGE_TEXTS = ["1.5405", "10.91050", "9999.9994", "-999.9994", "-0.0004", "0.0005", "2.0625", "-12.34550"]


def random_text(rng):
    decimals = rng.randint(1, 6)
    return "%.*f" % (decimals, rng.uniform(-999.0, 9999.0))


def mmcif(residues, models, rng, texts=None, kind=None):
    """An mmCIF file of `models` models of the residues [(chain, number,
    code, name)], each atom's coordinates the next texts (random ones of one
    to six decimals once `texts` is spent); with `kind`, each residue holds
    that kind's atoms."""
    texts = list(texts or [])
    rows, serial = [], 0
    for model in range(1, models + 1):
        for chain, number, code, name in residues:
            for atom in ATOMS.get(kind or name, ATOMS["ALA"]):
                serial += 1
                xyz = [texts.pop(0) if texts else random_text(rng) for _ in range(3)]
                rows.append("ATOM %d %s %s . %s %s . %s %s %s %s 1.00 %.2f %d %s %d" % (
                    serial, atom[0], atom, name, chain, code or "?", xyz[0], xyz[1], xyz[2],
                    rng.uniform(0, 99), number, chain, model))
    return HEAD + "\n".join(rows) + "\n#\n"


def thousandths(value):
    """The number read rounded to the thousandth, halves to even."""
    return int(decimal.Decimal(value).quantize(decimal.Decimal("0.001"), rounding=decimal.ROUND_HALF_EVEN) * 1000)


def atoms_of(model):
    """[(chain, number, code, name, element, x, y, z, occupancy, B)] in file
    order, coordinates in thousandths."""
    out = []
    for chain in model:
        for res in chain:
            for a in res:
                out.append((chain.name, res.seqid.num, res.seqid.icode.strip(), res.name, a.element.name,
                            thousandths(a.pos.x), thousandths(a.pos.y), thousandths(a.pos.z), round(a.occ, 2),
                            round(a.b_iso, 2)))
    return out


def compare(label, source, written, whole=True):
    """Written against source atom for atom (with `whole` false, the
    residues and elements alone: the average's coordinates are its own)."""
    mine, theirs = atoms_of(written), atoms_of(source)
    key = (lambda a: a) if whole else (lambda a: a[:5])
    mine, theirs = sorted(map(key, mine)), sorted(map(key, theirs))
    if mine != theirs:
        differ = [(a, b) for a, b in zip(mine, theirs) if a != b][:3]
        fail("%s: %d atoms, source %d; first differing %s" % (label, len(mine), len(theirs), differ))


def models_in(work, pattern):
    names = sorted(glob.glob(os.path.join(work, pattern)))
    if len(names) > 1:
        names.sort(key=lambda p: int(p.rsplit("_", 1)[1][:-4]))
    return [m for n in names for m in gemmi.read_structure(n)]


WRITERS = [("write coordinates pdb all", "write coordinates pdb all w.pdb", "w.pdb"),
           ("write coordinates pdb, model 1", "write coordinates pdb one.pdb 1", "one.pdb"),
           ("split", "split part", "part_*.pdb"),
           ("write allmo", "write allmo a.pdb", "a.pdb")]


def check_written(binary, lib, work, read, source, label, writers=WRITERS, average=True):
    for name, command, files in writers:
        out = run_batch(binary, lib, work, "%s\n%s\nquit\n" % (read, command))
        if "went wrong" in out:
            fail("%s %s: an atom left out" % (label, name))
        written = models_in(work, files)
        expected = [source[0]] if command.endswith(" 1") else list(source)
        if len(written) != len(expected):
            fail("%s %s: %d models, source %d" % (label, name, len(written), len(expected)))
        for k, (mine, theirs) in enumerate(zip(written, expected)):
            compare("%s %s model %d" % (label, name, k + 1), theirs, mine)
        for path in glob.glob(os.path.join(work, files)):
            os.remove(path)
    if average:
        run_batch(binary, lib, work, "%s\naverage all\nwrite coordinates pdb average av.pdb\nquit\n" % read)
        compare("%s average" % label, source[0], gemmi.read_structure(os.path.join(work, "av.pdb"))[0], whole=False)


def check_edges(binary, lib, data):
    rng = random.Random(20261217)
    residues = [("A", n, "", "ALA" if n % 2 else "SER") for n in range(9990, 10021)]
    residues.insert(13, ("A", 10002, "A", "GLY"))
    residues += [("A", 123456, "", "GLY"), ("A", 1223055, "", "ALA")]
    # From -998: gemmi holds -999 as a residue without a number.
    residues += [("B", n, "", "ALA") for n in range(-998, -988)]
    with scratch(data) as work:
        cif = os.path.join(work, "edges.cif")
        with open(cif, "w") as f:
            f.write(mmcif(residues, 3, rng, EDGE_TEXTS))
        source = gemmi.read_structure(cif)
        coordinates = 3 * sum(len(r) for m in source for c in m for r in c)
        assert coordinates > 1500, coordinates
        check_written(binary, lib, work, "read mmcif edges.cif all", source, "mmCIF")
        # gemmi's PDB file of the same models, its numbers in hybrid-36 (its
        # coordinates as gemmi rounds them: the file read is the source).
        pdb = os.path.join(work, "edges.pdb")
        source.write_pdb(pdb)
        check_written(binary, lib, work, "read pdb edges.pdb all", gemmi.read_structure(pdb), "PDB")


def check_many_atoms(binary, lib, data):
    rng = random.Random(7)
    with scratch(data) as work:
        cif = os.path.join(work, "many.cif")
        with open(cif, "w") as f:
            f.write(mmcif([("A", n, "", "ALA") for n in range(1, 10002)], 1, rng, kind="ALAH"))
        source = gemmi.read_structure(cif)
        writers = [w for w in WRITERS if w[0] in ("write coordinates pdb all", "write allmo")]
        for name, command, files in writers:
            run_batch(binary, lib, work, "read mmcif many.cif all\n%s\nquit\n" % command)
            written = gemmi.read_structure(os.path.join(work, files))
            serials = [a.serial for r in written[0]["A"] for a in r]
            if serials[-1] < 100000 or any(b <= a for a, b in zip(serials, serials[1:])):
                fail("100,010 atoms, %s: serials %s ... %s" % (name, serials[:2], serials[-2:]))
            compare("100,010 atoms, %s" % name, source[0], written[0])


# A value no PDB column holds, and the columns the failure names.
REFUSED = [("residue -1000", ("A", -1000, "", "ALA"), "columns 23-26"),
           ("residue 1223056", ("A", 1223056, "", "ALA"), "columns 23-26"),
           ("residue name ALAX", ("A", 3, "", "ALAX"), "columns 18-20")]


def check_refused(binary, lib, data):
    rng = random.Random(3)
    for label, residue, columns in REFUSED:
        with scratch(data) as work:
            with open(os.path.join(work, "bad.cif"), "w") as f:
                f.write(mmcif([("A", 1, "", "ALA"), ("A", 2, "", "GLY"), residue], 2, rng))
            for name, command, files in WRITERS + [("average", "average all\nwrite coordinates pdb average av.pdb",
                                                    "av.pdb")]:
                out = run_batch(binary, lib, work, "read mmcif bad.cif all\n%s\nquit\n" % command, status=1)
                said = [line for line in out.splitlines() if "the write fails" in line]
                if not said or columns not in said[0] or "%s %s %d" % (residue[3], residue[0], residue[1]) not in said[0]:
                    fail("%s, %s: said %s" % (label, name, said or out[-600:]))
                left = glob.glob(os.path.join(work, files))
                if left:
                    fail("%s, %s: %s left" % (label, name, left))


def main():
    binary, lib, data = sys.argv[1], sys.argv[2], sys.argv[3]
    check_edges(binary, lib, data)
    check_many_atoms(binary, lib, data)
    check_refused(binary, lib, data)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
