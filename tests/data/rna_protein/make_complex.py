#!/usr/bin/python3
"""Writes a small protein-RNA complex (3 models) as a PDB and an mmCIF file
laid out as deposited ones are: chain A, five residues of PDB 1BRV (GLU 177
to ALA 181 of its models 1-3, hydrogens included) numbered 1-5, as the
protein chain of a complex is numbered from 1; chain B, the made-up RNA
5'-G A C U-3' numbered 1-4 like the protein, with primed sugar names (H5'',
HO2', HO5', HO3'). Each chain is closed by TER. The RNA's coordinates follow
a rough helix and mean nothing chemically. Run it in this folder to write
the files again (it reads ../pdb1brv.ent)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dna_duplex"))
import make_duplex as duplex  # noqa: E402

RNA_SUGAR = ["O5'", "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "O2'", "C1'"]
RNA_SUGAR_H = {"H5'": "C5'", "H5''": "C5'", "H4'": "C4'", "H3'": "C3'", "H2'": "C2'", "HO2'": "O2'", "H1'": "C1'"}
RNA_BASES = {
    "G": duplex.BASES["DG"],
    "A": duplex.BASES["DA"],
    "C": duplex.BASES["DC"],
    "U": (["N1", "C2", "O2", "N3", "C4", "O4", "C5", "C6"], {"H3": "N3", "H5": "C5", "H6": "C6"}),
}
RNA = ["G", "A", "C", "U"]
PROTEIN = range(177, 182)  # GLU GLY ASN LEU ALA of 1BRV


def rna_atoms(name, first, last):
    """(name, parent or None) of a ribonucleotide's atoms in PDB order."""
    saved = duplex.SUGAR, duplex.SUGAR_H, duplex.BASES
    duplex.SUGAR, duplex.SUGAR_H, duplex.BASES = RNA_SUGAR, RNA_SUGAR_H, RNA_BASES
    try:
        return duplex.residue_atoms(name, first, last)
    finally:
        duplex.SUGAR, duplex.SUGAR_H, duplex.BASES = saved


def protein_models(path):
    """Rows of chain A of models 1-3, from the 1BRV archive file."""
    models, current = [], None
    for line in open(path):
        if line.startswith("MODEL"):
            current = []
            models.append(current)
        elif line.startswith("ATOM") and current is not None and int(line[22:26]) in PROTEIN:
            current.append(("ATOM", line[17:20].strip(), "A", int(line[22:26]) - PROTEIN[0] + 1, line[12:16].strip(),
                            float(line[30:38]), float(line[38:46]), float(line[46:54])))
        if len(models) > 3:
            break
    return models[:3]


def rna_rows():
    rows = []
    for i, res in enumerate(RNA):
        for a, xyz in duplex.place(rna_atoms(res, i == 0, i == len(RNA) - 1), i, 0):
            rows.append(("ATOM", res, "B", 1 + i) + (a,) + tuple(c + 6.0 for c in xyz))
    return rows


HEADER = ("HEADER    RNA BINDING PROTEIN/RNA                 01-JAN-24   XXXX              \n"
          "TITLE     MADE-UP COMPLEX OF FIVE RESIDUES OF 1BRV AND A TETRANUCLEOTIDE        \n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    protein = protein_models(os.path.join(here, "..", "pdb1brv.ent"))
    rna = rna_rows()
    models = [p + duplex.moved(rna, m) for m, p in enumerate(protein, 1)]
    # The duplex's writers lay out these chains as they lay out its own.
    duplex.write_pdb(os.path.join(here, "rna_protein.pdb"), models, HEADER)
    duplex.write_cif(os.path.join(here, "rna_protein.cif"), models)
