#!/usr/bin/python3
"""A DNA duplex with a modified nucleotide (5CM, HETATM in chain A) and a
ligand of chain A listed after chain B (EDO 9), read from PDB and from mmCIF
(tests/data/dna_duplex, made-up coordinates laid out as deposited files are).

1. Every residue keeps its chain in the CYANA forms: each residue number
   written is the residue's own in chain A and its own plus the CYANA offset
   in chain B, the chains taken from the coordinate file here; read back on
   the same models, the restraints come out of a second write line for line
   (none lost as "not matched"), and the CYANA sequence lists the ligand
   with chain A.
2. The statistics over amino acids find none on the duplex: evaluate
   ramachandran, procheck and kabsch each say so, print no number (no nan)
   and fail, and kabsch writes no file. A protein of two residues has a
   backbone but no hydrogen bond: kabsch measures it, with no mean."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

binary, lib, local = sys.argv[1:4]
DATA = os.path.join(local, "dna_duplex")
FILES = ("dna_duplex.pdb", "dna_duplex.cif", "dna_noe.tbl", "dna_dih.tbl")
OFFSET = 200  # the CYANA offset of the second chain, the program's default
COORDINATES = {"pdb": "dna_duplex.pdb", "cif": "dna_duplex.cif"}


def chains_of_residues():
    """{residue number: chain} of the first model of the PDB file, and the
    chains in the order they first appear."""
    chains, order = {}, []
    for line in open(os.path.join(DATA, "dna_duplex.pdb")):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            chain, number = line[21], int(line[22:26])
            chains.setdefault(number, chain)
            if chain not in order:
                order.append(chain)
    return chains, order


def cyana_number(number, chains, order):
    """The residue number CYANA gives a residue: chains after the first
    follow at the offset."""
    return number + OFFSET * order.index(chains[number])


def xplor_residue_pairs():
    """(residue 1, residue 2) of every distance restraint of the XPLOR file."""
    pat = re.compile(r"assign\s*\(resid\s+(\d+).*?\)\s*\(resid\s+(\d+)", re.I)
    return [tuple(int(n) for n in m.groups()) for m in map(pat.search, open(os.path.join(DATA, "dna_noe.tbl"))) if m]


def body(text):
    """The lines of a CYANA file that are not comments, without their
    trailing comment."""
    return [line.split("#")[0].rstrip() for line in text.splitlines() if line.split() and line[0] != "#"]


def check_chains_kept(kind, chains, order):
    coords = COORDINATES[kind]
    with scratch(DATA, *FILES) as work:
        run_batch(binary, lib, work,
                  f"read {kind} {coords}\nread constraints xplor dna_noe.tbl\nwrite upl cyana out.upl\n"
                  f"write sequence out.seq cyana\ninitial all\nread {kind} {coords}\nread upl cyana out.upl\n"
                  "write upl cyana again.upl\nquit\n")
        written = body(open(os.path.join(work, "out.upl")).read())
        expected = [tuple(cyana_number(n, chains, order) for n in pair) for pair in xplor_residue_pairs()]
        assert [(int(line.split()[0]), int(line.split()[3])) for line in written] == expected, (kind, written)
        assert body(open(os.path.join(work, "again.upl")).read()) == written, kind
        sequence = [line.split() for line in open(os.path.join(work, "out.seq")) if line.strip()]
        assert sequence == [[name, str(cyana_number(n, chains, order))] for name, n in
                            [(r[1], r[0]) for r in residues_in_order(chains, order)]], (kind, sequence)


def residues_in_order(chains, order):
    """(number, name) of every residue of the first model, chain by chain in
    the order the chains first appear, each chain's in file order."""
    names = {}
    for line in open(os.path.join(DATA, "dna_duplex.pdb")):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            names.setdefault(int(line[22:26]), line[17:20].strip())
    return [(n, names[n]) for chain in order for n in names if chains[n] == chain]


def check_statistics_on_nucleic_acid(kind):
    coords = COORDINATES[kind]
    with scratch(DATA, *FILES) as work:
        for word, said in (("ramachandran", "EVAL_RAMA  ** no residue to count"),
                           ("procheck", "EVAL_RAMA  ** no residue to count"),
                           ("kabsch", "KABSCH_sander: ** no amino-acid backbone (N and O) in the models")):
            out = run_batch(binary, lib, work, f"read {kind} {coords}\nevaluate {word}\nquit\n", status=1)
            assert said in out and "nan" not in out.lower(), (kind, word, out[-1500:])
            assert "1 command failed" in out, (kind, word)
        assert not os.path.exists(os.path.join(work, coords + "_Kabsch_Sander")), kind
    with scratch(local, "1l2y_two_residues.cif") as work:
        out = run_batch(binary, lib, work, "read cif 1l2y_two_residues.cif\nevaluate kabsch\nquit\n")
        assert out.count("average EHbond: none for    0 hbonds; ET=0.00 Kcal") == 2, out[-1500:]
        written = open(os.path.join(work, "1l2y_two_residues.cif_Kabsch_Sander")).read()
        assert written.count("average EHbond: none for 0 hbonds; ET=0.00 Kcal") == 2, written


def main():
    chains, order = chains_of_residues()
    assert chains[9] == "A" and order == ["A", "B"], (chains, order)
    for kind in COORDINATES:
        check_chains_kept(kind, chains, order)
        check_statistics_on_nucleic_acid(kind)


main()
