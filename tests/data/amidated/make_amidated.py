#!/usr/bin/python3
"""Writes a peptide with an amidated C-terminus (3 models) as a PDB and an
mmCIF file laid out as an XPLOR or CHARMM run writes them: residues 1-16 of
PDB 1L2Y (its models 1-3, hydrogens included), the last residue, ARG 16,
holding the C-terminal amide beside its own N: NT where PRO 17's N lies,
HT1 and HT2 1.01 A from NT towards PRO 17's CD and CA. Run it in this
folder to write the files again (it reads ../1l2y_3models.pdb)."""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "dna_duplex"))
sys.path.insert(0, os.path.join(here, "..", "lanthipeptide"))
import make_duplex as duplex  # noqa: E402
from make_lanthipeptide import residues_up_to  # noqa: E402

LAST = 16
HEADER = ("HEADER    DE NOVO PROTEIN                         01-JAN-24   XXXX              \n"
          "TITLE     MADE-UP AMIDATED PEPTIDE FROM RESIDUES 1-16 OF 1L2Y                   \n")


def towards(origin, target, length):
    d = [b - a for a, b in zip(origin, target)]
    n = math.sqrt(sum(x * x for x in d))
    return tuple(a + length * x / n for a, x in zip(origin, d))


def models(path):
    """[[(record, residue, chain, number, atom, x, y, z)]] of models 1-3."""
    return [amidated(rows) for rows in residues_up_to(path, LAST + 1)]


def amidated(rows):
    following = {name: xyz for res, num, name, xyz in rows if num == LAST + 1}
    result = [("ATOM", res, "A", num, name, *xyz) for res, num, name, xyz in rows if num <= LAST]
    last = [res for res, num, _, _ in rows if num == LAST][0]
    ends = [("NT", following["N"]), ("HT1", towards(following["N"], following["CD"], 1.01)),
            ("HT2", towards(following["N"], following["CA"], 1.01))]
    return result + [("ATOM", last, "A", LAST, name, *xyz) for name, xyz in ends]


if __name__ == "__main__":
    peptide = models(os.path.join(here, "..", "1l2y_3models.pdb"))
    duplex.write_pdb(os.path.join(here, "amidated.pdb"), peptide, HEADER)
    duplex.write_cif(os.path.join(here, "amidated.cif"), peptide)
