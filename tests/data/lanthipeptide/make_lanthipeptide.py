#!/usr/bin/python3
"""Writes a small peptide with residues the atom library does not know (3
models) as a PDB and an mmCIF file laid out as deposited ones are: residues
1-19 of PDB 1L2Y (its models 1-3, hydrogens included), where ILE 4 and LEU 7
are made the lanthipeptide's D-2-aminobutyric acid (DBB, the side chain cut
at CG, its protons placed 1.09 A from their carbon along the bonds cut) and
ASP 9 its beta-aspartate (IAS, ASP's atoms under the new name), each given
as HETATM records as the archive gives modified residues. Run it in this
folder to write the files again (it reads ../1l2y_3models.pdb)."""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "dna_duplex"))
import make_duplex as duplex  # noqa: E402

LAST = 19
HEADER = ("HEADER    ANTIMICROBIAL PROTEIN                   01-JAN-24   XXXX              \n"
          "TITLE     MADE-UP LANTHIPEPTIDE FROM 1L2Y WITH DBB AND IAS                      \n")
# The new residue's atoms: (name, atom of the old residue it takes the place
# of, or (carbon, atom along whose bond from the carbon it lies)).
DBB_FROM_ILE = [("N", "N"), ("CA", "CA"), ("C", "C"), ("O", "O"), ("CB", "CB"), ("CG", "CG1"), ("H", "H"),
                ("HA", "HA"), ("HB2", ("CB", "CG2")), ("HB3", "HB"), ("HG1", "HG12"), ("HG2", "HG13"),
                ("HG3", ("CG1", "CD1"))]
DBB_FROM_LEU = [("N", "N"), ("CA", "CA"), ("C", "C"), ("O", "O"), ("CB", "CB"), ("CG", "CG"), ("H", "H"),
                ("HA", "HA"), ("HB2", "HB2"), ("HB3", "HB3"), ("HG1", "HG"), ("HG2", ("CG", "CD1")),
                ("HG3", ("CG", "CD2"))]
MODIFIED = {4: ("DBB", DBB_FROM_ILE), 7: ("DBB", DBB_FROM_LEU), 9: ("IAS", None)}


def along(atoms, carbon, other):
    c, o = atoms[carbon], atoms[other]
    d = [b - a for a, b in zip(c, o)]
    n = math.sqrt(sum(x * x for x in d))
    return tuple(a + 1.09 * x / n for a, x in zip(c, d))


def residues_up_to(path, last):
    """[[(residue, number, atom, (x, y, z))]] of each model of a PDB file,
    its residues up to `last`."""
    out, current = [], None
    for line in open(path):
        if line.startswith("MODEL"):
            current = []
            out.append(current)
        elif line.startswith("ATOM") and current is not None and int(line[22:26]) <= last:
            current.append((line[17:20].strip(), int(line[22:26]), line[12:16].strip(),
                            (float(line[30:38]), float(line[38:46]), float(line[46:54]))))
    return out


def models(path):
    """[[(record, residue, chain, number, atom, x, y, z)]] of models 1-3."""
    return [modified(rows) for rows in residues_up_to(path, LAST)]


def modified(rows):
    result, by_residue = [], {}
    for res, num, name, xyz in rows:
        by_residue.setdefault(num, (res, {}))[1][name] = xyz
    for num in sorted(by_residue):
        res, atoms = by_residue[num]
        if num not in MODIFIED:
            result += [("ATOM", res, "A", num, name, *xyz) for name, xyz in atoms.items()]
            continue
        new, plan = MODIFIED[num]
        plan = plan or [(name, name) for name in atoms]
        for name, source in plan:
            xyz = atoms[source] if isinstance(source, str) else along(atoms, *source)
            result.append(("HETATM", new, "A", num, name, *xyz))
    return result


if __name__ == "__main__":
    peptide = models(os.path.join(here, "..", "1l2y_3models.pdb"))
    duplex.write_pdb(os.path.join(here, "lanthipeptide.pdb"), peptide, HEADER)
    duplex.write_cif(os.path.join(here, "lanthipeptide.cif"), peptide)
