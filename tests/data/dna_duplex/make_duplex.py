#!/usr/bin/python3
"""Writes a small made-up DNA duplex ensemble (3 models) as a PDB and an
mmCIF file laid out as deposited ones are: chain A 5'-G C 5CM G-3'
(residues 1-4, the third a 5-methylcytidine, HETATM), chain B 5'-C G G C-3'
(residues 5-8), and an ethylene glycol (EDO 9) of chain A listed after chain
B. The coordinates follow a rough helix and mean nothing chemically.
Imported, its builders lay out other DNA chains the same way (its table of
bases holds DA and DT too)."""
import math
import random

SUGAR = ["O5'", "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "C1'"]
SUGAR_H = {"H5'": "C5'", "H5''": "C5'", "H4'": "C4'", "H3'": "C3'", "H2'": "C2'", "H2''": "C2'", "H1'": "C1'"}
BASES = {
    "DG": (["N9", "C8", "N7", "C5", "C6", "O6", "N1", "C2", "N2", "N3", "C4"],
           {"H8": "C8", "H1": "N1", "H21": "N2", "H22": "N2"}),
    "DC": (["N1", "C2", "O2", "N3", "C4", "N4", "C5", "C6"], {"H41": "N4", "H42": "N4", "H5": "C5", "H6": "C6"}),
    "DA": (["N9", "C8", "N7", "C5", "C6", "N6", "N1", "C2", "N3", "C4"],
           {"H8": "C8", "H61": "N6", "H62": "N6", "H2": "C2"}),
    "DT": (["N1", "C2", "O2", "N3", "C4", "O4", "C5", "C7", "C6"],
           {"H3": "N3", "H71": "C7", "H72": "C7", "H73": "C7", "H6": "C6"}),
    "5CM": (["N1", "C2", "O2", "N3", "C4", "N4", "C5", "C5A", "C6"],
            {"H41": "N4", "H42": "N4", "H5A1": "C5A", "H5A2": "C5A", "H5A3": "C5A", "H6": "C6"}),
}
EDO = (["C1", "O1", "C2", "O2"], {"H11": "C1", "H12": "C1", "HO1": "O1", "H21": "C2", "H22": "C2", "HO2": "O2"})
CHAIN_A = ["DG", "DC", "5CM", "DG"]
CHAIN_B = ["DC", "DG", "DG", "DC"]


def residue_atoms(name, first, last):
    """(name, parent or None) of a nucleotide's atoms in the order of a PDB file."""
    heavy = ([] if first else ["P", "OP1", "OP2"]) + SUGAR + BASES[name][0]
    hydrogens = dict(SUGAR_H)
    if first:
        hydrogens["HO5'"] = "O5'"
    if last:
        hydrogens["HO3'"] = "O3'"
    hydrogens.update(BASES[name][1])
    return [(a, None) for a in heavy] + list(hydrogens.items())


def place(atoms, step, strand):
    """Coordinates of a residue's atoms: the heavy atoms on a path from the
    backbone (radius 9) to the axis, the hydrogens 1 A from their parent."""
    heavy = [a for a, p in atoms if p is None]
    xyz = {}
    turn = math.radians(36.0 * step) + (0.0 if strand == 0 else math.pi * 0.8)
    rise = 3.38 * step if strand == 0 else 3.38 * (3 - step) + 0.4
    for k, a in enumerate(heavy):
        r = 9.0 - 8.0 * k / max(len(heavy) - 1, 1)
        phi = turn + 0.25 * math.sin(1.7 * k)
        xyz[a] = (r * math.cos(phi), r * math.sin(phi), rise + 0.6 * math.cos(1.3 * k))
    for k, (a, parent) in enumerate(atoms):
        if parent is None:
            continue
        x, y, z = xyz[parent]
        ang = 2.1 * k
        xyz[a] = (x + 0.6 * math.cos(ang), y + 0.6 * math.sin(ang), z + 0.8 * (1 if k % 2 else -1))
    return [(a, xyz[a]) for a, _ in atoms]


def element(name):
    return name.lstrip("0123456789")[0]


def model_atoms():
    """(record, resname, chain, number, atom, x, y, z) of model 1."""
    rows = []
    for strand, (chain, names, start) in enumerate((("A", CHAIN_A, 1), ("B", CHAIN_B, 5))):
        for i, res in enumerate(names):
            atoms = residue_atoms(res, i == 0, i == len(names) - 1)
            record = "HETATM" if res == "5CM" else "ATOM"
            for a, xyz in place(atoms, i, strand):
                rows.append((record, res, chain, start + i, a) + xyz)
    atoms = [(a, None) for a in EDO[0]] + list(EDO[1].items())
    for k, (a, parent) in enumerate(atoms):
        base = ((1.5 * k, 11.0, 6.0) if parent is None
                else (1.5 * EDO[0].index(parent) + 0.5, 11.0 + 0.5 * (k % 3), 6.9))
        rows.append(("HETATM", "EDO", "A", 9, a) + base)
    return rows


def moved(rows, m):
    """Model m: model 1 with each atom shaken and the whole turned and shifted."""
    if m == 1:
        return rows
    rnd = random.Random(m)
    t = math.radians(20.0 * m)
    out = []
    for r in rows:
        x, y, z = (c + rnd.gauss(0, 0.3) for c in r[5:])
        x, y = x * math.cos(t) - y * math.sin(t), x * math.sin(t) + y * math.cos(t)
        out.append(r[:5] + (x + m, y - 2.0 * m, z + 0.5 * m))
    return out


def pdb_name(a):
    return (" " + a).ljust(4) if len(a) < 4 else a


HEADER = ("HEADER    DNA                                     01-JAN-24   XXXX              \n"
          "TITLE     MADE-UP DNA DUPLEX WITH A 5-METHYLCYTIDINE AND AN ETHYLENE GLYCOL     \n")


def write_pdb(path, models, header=HEADER):
    """The models in PDB columns, each chain closed by TER, the ligand after
    chain B as HETATM records of chain A."""
    with open(path, "w") as f:
        f.write(header)
        for m, rows in enumerate(models, 1):
            f.write("MODEL     %4d\n" % m)
            serial = 0
            for k, (rec, res, ch, num, a, x, y, z) in enumerate(rows):
                serial += 1
                f.write("%-6s%5d %-4s %3s %1s%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n"
                        % (rec, serial, pdb_name(a), res.rjust(3), ch, num, x, y, z, 1.0, 0.0, element(a)))
                after = rows[k + 1] if k + 1 < len(rows) else None
                if res != "EDO" and (after is None or after[2] != ch or after[1] == "EDO"):
                    serial += 1
                    f.write("TER   %5d      %3s %1s%4d\n" % (serial, res.rjust(3), ch, num))
            f.write("ENDMDL\n")
        f.write("END\n")


def write_cif(path, models):
    """The models as an mmCIF atom-site loop: the ligand has an asym of its
    own (C) and chain A as its author chain."""
    with open(path, "w") as f:
        f.write("data_XXXX\n#\n_entry.id   XXXX\n#\nloop_\n")
        for item in ("group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id", "label_comp_id",
                     "label_asym_id", "label_entity_id", "label_seq_id", "pdbx_PDB_ins_code", "Cartn_x", "Cartn_y",
                     "Cartn_z", "occupancy", "B_iso_or_equiv", "pdbx_formal_charge", "auth_seq_id", "auth_comp_id",
                     "auth_asym_id", "auth_atom_id", "pdbx_PDB_model_num"):
            f.write("_atom_site.%s\n" % item)
        first = {}
        for row in models[0]:
            first.setdefault(row[2], row[3])
        for m, rows in enumerate(models, 1):
            for serial, (rec, res, ch, num, a, x, y, z) in enumerate(rows, 1):
                ligand = res == "EDO"
                asym = "C" if ligand else ch
                entity = 3 if ligand else (1 if ch == "A" else 2)
                seq = "." if ligand else str(num - first[ch] + 1)
                name = '"%s"' % a if "'" in a else a
                f.write("%-6s %-5d %s %-6s . %-3s %s %d %-2s ? %8.3f %8.3f %8.3f 1.00 0.00 ? %d %-3s %s %-6s %d\n"
                        % (rec, serial, element(a), name, res, asym, entity, seq, x, y, z, num, res, ch, name, m))
        f.write("#\n")


if __name__ == "__main__":
    models = [moved(model_atoms(), m) for m in (1, 2, 3)]
    write_pdb("dna_duplex.pdb", models)
    write_cif("dna_duplex.cif", models)
