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
   backbone but no hydrogen bond: kabsch measures it, with no mean.
3. The fits and RMSD tables over heavy atoms say, once per command, which
   residues they leave out: the HETATM residues of no amino acid that the
   file holds (5CM and EDO), found here from the file's records; and the
   RMSD of a heavy-atom fit is numpy's over the heavy atoms of the ATOM
   records alone, read from PDB (whose HO5' and HO3', names of four
   characters, are hydrogens as the element column says) as from mmCIF.
   Ranges that hold no such residue say nothing.
4. The CYANA dihedral file holds only the angles the family can name: of
   the XPLOR dihedral restraints, delta and chi are written under their
   names (read from PDB, whose residue names are padded, as from mmCIF),
   the sugar torsions the library has no name for are left out and
   counted, no line says UNKN, and read back the angles written fall on the
   atoms the XPLOR file gave them. On the real entry 1NK2 (NEF: 53 H-N-CA-HA
   angles of the protein chain, which CYANA names not) nothing is written
   under UNKN and all 53 are counted as left out.
5. Every count of restraints left out names the first one and where all
   are listed: the duplex's restraint on 5CM H5A# (a name holding '#', a
   comment in CYANA files) and one on residue 12, which the sequence lacks
   (see noes remo lists those); on 1NK2 the listing beside the file holds
   every restraint left out, the 509 without a lower bound of the
   lower-limit file and the 53 H-N-CA-HA angles, each named as the NEF file
   names it."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, loop_rows, models_of, paired_fit_rmsd, run_batch, scratch  # noqa: E402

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


def hetatm_residues():
    """"chain:number name" of the residues given as HETATM records (none of
    the file is an amino acid), in file order."""
    named = []
    for line in open(os.path.join(DATA, "dna_duplex.pdb")):
        if line.startswith("ENDMDL"):
            break
        if not line.startswith("HETATM"):
            continue
        text = "%s:%d %s" % (line[21], int(line[22:26]), line[17:20].strip())
        if text not in named:
            named.append(text)
    return named


def check_fits_say_what_they_leave_out(kind):
    coords = COORDINATES[kind]
    line = "*WARN* the heavy atoms of 2 residues given as HETATM records of no amino acid are left out: " + \
        ", ".join(hetatm_residues())
    commands = ["fitt 1 heavy", "fitt zqv 2 1 heavy", "fitt table", "rmsd coords heavy 1-9 1 rmsd.out", "rmsd best",
                "see rmsd table 1-9", "represent all heavy", "represent 1-9 heavy", "represent all all"]
    with scratch(DATA, *FILES) as work:
        for command in commands:
            out = run_batch(binary, lib, work, f"read {kind} {coords}\n{command}\nquit\n")
            assert out.count(line) == 1 and out.count("*WARN* the heavy atoms") == 1, (kind, command, out[-2500:])
        report = open(os.path.join(work, "rmsd.out")).read()
        assert report.count(line) == 1, report
        for command in ("fitt 1 backbone", "rmsd coords heavy 1-2 1 rmsd2.out", "represent 1-9 all"):
            out = run_batch(binary, lib, work, f"read {kind} {coords}\n{command}\nquit\n")
            assert "*WARN* the heavy atoms" not in out, (kind, command)
        out = run_batch(binary, lib, work, f"read {kind} {coords}\nfitt zqv 3 1 heavy\nquit\n")
    fitted = float(re.search(r"RMSD heavy +([\d.]+)", out).group(1))
    models = models_of(open(os.path.join(DATA, "dna_duplex.pdb")).read())
    polymer = [atoms_of([a for a in m if a.startswith("ATOM")]) for m in models]
    whole = [atoms_of(m) for m in models]
    heavy = lambda name, element: element != "H"  # noqa: E731
    assert abs(fitted - paired_fit_rmsd(polymer[0], polymer[2], heavy)) < 0.002, (kind, fitted)
    assert abs(fitted - paired_fit_rmsd(whole[0], whole[2], heavy)) > 0.01, kind


def xplor_dihedrals(path):
    """The four (residue, atom) of every dihedral restraint of an XPLOR file
    (segids, when given, left aside)."""
    pat = re.compile(r"resid\s+(\d+)\s+and\s+name\s+(\S+?)\s*\)", re.I)
    text = "".join(line for line in open(path) if not line.lstrip().startswith("!"))
    found = [(int(r), n) for r, n in pat.findall(text)]
    return [tuple(found[k:k + 4]) for k in range(0, len(found), 4)]


# The angles of the dihedral file that the CYANA family names, by their
# four atoms, in the nucleotides it knows (not 5CM).
NAMED = {("C5'", "C4'", "C3'", "O3'"): "DELTA", ("O4'", "C1'", "N9", "C4"): "CHI"}
KNOWN = ("DA", "DC", "DG", "DT")


def check_cyana_angles(kind, chains, order):
    coords = COORDINATES[kind]
    given = xplor_dihedrals(os.path.join(DATA, "dna_dih.tbl"))
    names = dict(residues_in_order(chains, order))
    named = [d for d in given if tuple(a for _, a in d) in NAMED and names[d[0][0]] in KNOWN]
    with scratch(DATA, *FILES) as work:
        out = run_batch(binary, lib, work,
                        f"read {kind} {coords}\nread aco xplor dna_dih.tbl\nwrite aco cyana out.aco\ninitial all\n"
                        f"read {kind} {coords}\nread aco cyana out.aco\nwrite aco xplor back.tbl\nquit\n")
        left = len(given) - len(named)
        assert f"*WARN* {left} dihedral restraints on angles the form has no name for (UNKN) left out" in out, out
        assert f"WRITER: {len(named)} dihedral restraints written to out.aco" in out, (kind, out[-2000:])
        written = [line.split() for line in body(open(os.path.join(work, "out.aco")).read())]
        assert [(int(w[0]), w[2]) for w in written] == \
            [(cyana_number(d[0][0], chains, order), NAMED[tuple(a for _, a in d)]) for d in named], (kind, written)
        assert xplor_dihedrals(os.path.join(work, "back.tbl")) == named, kind


def check_unnamed_angles_of_a_real_entry():
    folder = os.environ.get("QUILLON_SHARED_DATA", "")
    if not os.path.isdir(folder):
        print("the check on 1NK2 skipped: ../shared/data absent")
        return
    with scratch(os.path.join(folder, "1nk2_dna_complex"), "1nk2.nef") as work:
        out = run_batch(binary, lib, work, "read nef 1nk2.nef\nwrite aco cyana out.aco\nquit\n")
        assert "*WARN* 53 dihedral restraints on angles the form has no name for (UNKN) left out" in out, out[-2000:]
        assert "UNKN " not in open(os.path.join(work, "out.aco")).read()



def listed(path):
    """The records of a listing of records left out: {reason: [records]}."""
    reasons, reason = {}, None
    for line in open(path).read().splitlines()[1:]:
        if line.startswith("# "):
            reason = line[2:]
            reasons[reason] = []
        else:
            reasons[reason].append(line)
    return reasons


def check_counts_name_what_they_leave_out():
    more = ("assign (resid 3 and name H5A#) (resid 4 and name H8) 4.0 2.2 1.0\n"
            "assign (resid 12 and name H1') (resid 4 and name H8) 4.0 2.2 1.0\n")
    with scratch(DATA, *FILES) as work:
        with open(os.path.join(work, "more.tbl"), "w") as f:
            f.write(open(os.path.join(DATA, "dna_noe.tbl")).read() + more)
        out = run_batch(binary, lib, work, "read pdb dna_duplex.pdb\nread constraints xplor more.tbl\n"
                                           "write upl cyana out.upl\nquit\n")
        cut = "1 restraints left out: an atom without a name in the form, whose name holds '#' (a comment there)"
        assert f"*WARN* {cut}\n  > WRITER:   the first: A:3 5CM H5A# - A:4 DG H8; every one listed in " \
               "`out.upl.left_out'\n" in out, out[-2000:]
        assert "*WARN* 1 distance restraints left out: inactive (outside the sequence or the library, or removed)\n" \
               "  > WRITER:   the first: 12 H1' - A:4 DG H8; see noes remo lists them\n" in out, out[-2000:]
        assert listed(os.path.join(work, "out.upl.left_out")) == {cut: ["A:3 5CM H5A# - A:4 DG H8"]}
    folder = os.environ.get("QUILLON_SHARED_DATA", "")
    if not os.path.isdir(folder):
        print("the check on 1NK2 skipped: ../shared/data absent")
        return
    entry = os.path.join(folder, "1nk2_dna_complex", "1nk2.nef")
    with scratch(os.path.dirname(entry), "1nk2.nef") as work:
        out = run_batch(binary, lib, work, "read nef 1nk2.nef\nwrite lol cyana out.lol\nwrite aco cyana out.aco\n"
                                           "quit\n")
        lol = listed(os.path.join(work, "out.lol.left_out"))
        aco = listed(os.path.join(work, "out.aco.left_out"))
    unbounded = [r for r in loop_rows(entry, "_nef_distance_restraint") if r["lower_limit"] == "."]
    reason = "%d restraints without a lower bound left out of the lower-limit file" % len(unbounded)
    assert list(lol) == [reason] and len(lol[reason]) == len(unbounded) == 509, (list(lol), len(unbounded))
    first = unbounded[0]
    named = "%s:%s %s %s - %s:%s %s %s" % tuple(first[k + side] for side in "12" for k in (
        "chain_code_", "sequence_code_", "residue_name_", "atom_name_"))
    assert f"the first: {named}; every one listed in `out.lol.left_out'" in out, (named, out[-3000:])
    angles = loop_rows(entry, "_nef_dihedral_restraint")
    assert aco == {"53 dihedral restraints on angles the form has no name for (UNKN) left out": [
        "%s:%s %s H-N-CA-HA" % (r["chain_code_1"], r["sequence_code_1"], r["residue_name_1"]) for r in angles]}, aco


def main():
    chains, order = chains_of_residues()
    assert chains[9] == "A" and order == ["A", "B"], (chains, order)
    for kind in COORDINATES:
        check_chains_kept(kind, chains, order)
        check_statistics_on_nucleic_acid(kind)
        check_fits_say_what_they_leave_out(kind)
        check_cyana_angles(kind, chains, order)
    check_unnamed_angles_of_a_real_entry()
    check_counts_name_what_they_leave_out()


main()
