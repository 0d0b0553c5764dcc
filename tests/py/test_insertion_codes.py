"""Residues that one number and an insertion code name (24, 24B, 24C, 24D)
stay apart through every reader.

Models: 1L2Y's 3 models with residues 10-12 numbered 9A, 9B and 9C
(1l2y_insertion_codes.pdb, and its mmCIF form .cif, both written by gemmi)
give gemmi's 20 residues, named as gemmi names them, in the sequence rows
`write nef` writes (9, 9A, 9B, 9C, not 9 four times nor 17 residues whose
9th holds the atoms of four).

Sequence, shifts and restraints: the NMR-STAR twin of chains A and E of
CcpNmr's commented NEF example (star/ccpn_example_chains_a_e.str, laid out
as the wwPDB's NEF-to-NMR-STAR converter lays out an entry: Comp_index_ID
counted from 1, the author's codes 24, 24B, 24C, 24D in Auth_seq_ID) gives,
after `read star`, the sequence rows, the residues of the shift rows and the
residues of the distance, dihedral and RDC rows that `read nef` of the NEF
file gives (nef/CCPN_Commented_Example.nef): the shifts and restraints of
24B and 24C are not merged into a residue 24. `write star` names them by
their codes too: an integer residue number in _Entity_poly_seq.Num and the
author's code (24B) in _Entity_comp_index.Auth_seq_ID and
_Atom_chem_shift.Auth_seq_ID, so that NEF -> NMR-STAR -> NEF gives the
sequence rows and the shift residues of the NEF file again; the shifts of
residues off the sequence (@2 SS@12, Z @5) keep their NEF codes in
_Atom_chem_shift.Auth_asym_ID and Auth_seq_ID and come back with them.

An NMR-STAR entity of two entity assemblies (BMRB 51520's homodimer cut,
star/ea22_dimer_cut.str, its THR 27 given the author's code 26A in
_Entity_comp_index.Auth_seq_ID): `write nef` after `read star` names the
residue 26A in both chains (was 26, beside LYS 26).

Shift assignment: a NEF file of 1L2Y's renumbered sequence, shifts of 9,
9A, 9B and 9C (two GLY of one atom name) and restraints between them:
`noes shifts` gives each restraint atom the shift of its own residue, and
`see noes shift` names the residues with their codes. After `read nef` of
that list, and of 2L9R's NEF file on its model, `see dh` sets each shift's
residue beside the model's and `see shifts` lists the file's rows with their
codes.

Usage: test_insertion_codes.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
CHAINS = ("A", "E")


def sequence_rows(path):
    return [r for r in category_rows(path, "_nef_sequence", ["chain_code", "sequence_code", "residue_name"])]


def gemmi_residues(path):
    model = gemmi.read_structure(path)[0]
    return [(ch.name, str(res.seqid).strip(), res.name) for ch in model for res in ch]


def check_models(binary, lib, data):
    for name, word in (("1l2y_insertion_codes.pdb", "pdb"), ("1l2y_insertion_codes.cif", "mmcif")):
        with scratch(data, name) as work:
            run_batch(binary, lib, work, "read %s %s all\nwrite nef s.nef\nquit\n" % (word, name))
            mine = sequence_rows(os.path.join(work, "s.nef"))
            theirs = gemmi_residues(os.path.join(work, name))
            if mine != theirs:
                fail("%s: sequence rows %s, gemmi %s" % (name, mine[7:13], theirs[7:13]))
            elif ("A", "9B", "GLY") not in mine:
                fail("%s: no residue 9B" % name)


def residues_named(path, category, columns):
    """The residues (chain, code, name) the rows of a category name, those of
    chains A and E."""
    named = set()
    for row in category_rows(path, category, columns):
        for k in range(0, len(row), 3):
            if row[k] in CHAINS:
                named.add(tuple(row[k:k + 3]))
    return named


def atom_columns(n):
    return [c % k for k in range(1, n + 1) for c in ("chain_code_%d", "sequence_code_%d", "residue_name_%d")]


def check_star_twin(binary, lib, data):
    nef_name, star_name = "CCPN_Commented_Example.nef", "ccpn_example_chains_a_e.str"
    with scratch(os.path.join(data, "nef"), nef_name) as work:
        out = run_batch(binary, lib, work, "read nef %s\nwrite nef from_nef.nef\nsee noes\nquit\n" % nef_name)
        from_nef = os.path.join(work, "from_nef.nef")
        check_restraints_on_codes(out)
        with scratch(os.path.join(data, "star"), star_name) as work2:
            run_batch(binary, lib, work2, "read star %s\nwrite nef from_star.nef\nwrite star again.str\nquit\n" %
                      star_name)
            from_star = os.path.join(work2, "from_star.nef")
            compare(from_nef, from_star)
            check_star_written(os.path.join(work2, "again.str"))
        run_batch(binary, lib, work, "read nef %s\nwrite star via.str\nquit\n" % nef_name)
        check_star_written(os.path.join(work, "via.str"))
        run_batch(binary, lib, work, "read star via.str\nwrite nef back.nef\nquit\n")
        back = os.path.join(work, "back.nef")
        columns = ["chain_code", "sequence_code", "residue_name"]
        sequence = residues_named(from_nef, "_nef_sequence", columns)
        for category in ("_nef_sequence", "_nef_chemical_shift"):
            mine = residues_named(back, category, columns) & sequence
            theirs = residues_named(from_nef, category, columns) & sequence
            if mine != theirs:
                fail("NEF -> NMR-STAR -> NEF %s: residues %s, NEF %s" % (category, sorted(mine - theirs),
                                                                         sorted(theirs - mine)))
        check_off_sequence(from_nef, back)


# Shift rows of residues off the sequence, named by NEF codes alone: (chain,
# sequence code) that NEF -> NMR-STAR -> NEF gives back.
OFF_SEQUENCE = [("@2", "SS@12"), ("Z", "@5")]


def check_off_sequence(from_nef, back):
    """The residues off the sequence keep their chain and sequence codes
    through NMR-STAR's author columns (were -1111)."""
    rows = [tuple(r) for r in category_rows(back, "_nef_chemical_shift", ["chain_code", "sequence_code"])]
    source = {tuple(r) for r in category_rows(from_nef, "_nef_chemical_shift", ["chain_code", "sequence_code"])}
    for row in OFF_SEQUENCE:
        if row not in rows:
            fail("NEF -> NMR-STAR -> NEF: no shift row of %s %s" % row)
    unknown = [r for r in rows if r not in source]
    if unknown:
        fail("NEF -> NMR-STAR -> NEF: shift rows of residues the NEF file does not name: %s" % sorted(set(unknown)))


def check_restraints_on_codes(out):
    """The hydrogen-bond restraints of GLY A 15 on GLN A 24B are held on 24B
    (a GLN, as the sequence names it: none is left out as naming a residue
    of another kind than 24's ASP) and listed so."""
    listed = [line for line in out.splitlines() if "GLY A  15" in line and "GLN A 24B O" in line]
    if len(listed) != 2:
        fail("see noes: restraints of GLY A 15 on GLN A 24B listed %d times, not 2" % len(listed))
    if any("intra" in line for line in listed):
        fail("see noes: restraints between 15 and 24B called intra-residue")


def check_star_written(path):
    """Integer residue numbers in _Entity_poly_seq.Num, the author's codes
    of 24B, 24C and 24D in the comp index and the shift rows."""
    numbers = [r[0] for r in category_rows(path, "_Entity_poly_seq", ["Num"])]
    codes = {r[0] for r in category_rows(path, "_Entity_comp_index", ["Auth_seq_ID"])}
    shifts = {r for r in category_rows(path, "_Atom_chem_shift", ["Auth_seq_ID", "Comp_ID"])}
    if not all(n.lstrip("-").isdigit() for n in numbers):
        fail("%s: _Entity_poly_seq.Num not integers: %s" % (path, [n for n in numbers if not n.lstrip("-").isdigit()][:4]))
    if not {"24B", "24C", "24D"} <= codes or not {("24B", "GLN"), ("24C", "GLN")} <= shifts:
        fail("%s: residues 24B 24C 24D not named by their codes (%s; %s)" % (
            os.path.basename(path), sorted(codes)[:6], sorted(s for s in shifts if s[0].startswith("24"))))


def compare(from_nef, from_star):
    a = [r for r in sequence_rows(from_nef) if r[0] in CHAINS]
    b = [r for r in sequence_rows(from_star) if r[0] in CHAINS]
    if a != b:
        fail("sequence rows of chains A and E differ: %s against %s" % (b[10:16], a[10:16]))
    checks = [("_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name"]),
              ("_nef_distance_restraint", atom_columns(2)),
              ("_nef_dihedral_restraint", atom_columns(4)),
              ("_nef_rdc_restraint", atom_columns(2))]
    for category, columns in checks:
        mine, theirs = residues_named(from_star, category, columns), residues_named(from_nef, category, columns)
        if mine != theirs:
            fail("%s: residues %s after read star, %s after read nef" % (
                category, sorted(mine - theirs), sorted(theirs - mine)))
    if ("A", "24C", "GLN") not in residues_named(from_star, "_nef_chemical_shift", checks[0][1]):
        fail("no shift of residue 24C")


def check_entity_of_two_chains(binary, lib, data):
    with scratch(os.path.join(data, "star"), "ea22_dimer_cut.str") as work:
        path = os.path.join(work, "ea22_dimer_cut.str")
        text = open(path).read()
        row = "        27   .   THR   .   51520   1   "
        assert row in text
        with open(path, "w") as out:
            out.write(text.replace(row, row.replace(" .   THR", " 26A   THR")))
        run_batch(binary, lib, work, "read star ea22_dimer_cut.str\nwrite nef out.nef\nquit\n")
        rows = sequence_rows(os.path.join(work, "out.nef"))
    for chain in ("A", "B"):
        named = [r for r in rows if r[0] == chain][:3]
        if named != [(chain, "26", "LYS"), (chain, "26A", "THR"), (chain, "28", "PRO")]:
            fail("read star of an entity of two chains: chain %s's residues %s" % (chain, named))


# (chain, code, residue, atom, shift) of the shift list.
SHIFTS = [("A", "8", "LYS", "H", 8.01), ("A", "9", "ASP", "H", 8.02), ("A", "9", "ASP", "HA", 4.02),
          ("A", "9A", "GLY", "H", 8.03), ("A", "9B", "GLY", "H", 8.04), ("A", "9C", "PRO", "HA", 4.05),
          ("A", "10", "SER", "H", 8.06)]
# Restraints: each side (code, residue, atom); its shift is the list's row.
ASSIGNED = [(("9A", "GLY", "H"), ("9B", "GLY", "H")), (("9", "ASP", "HA"), ("9C", "PRO", "HA")),
            (("9", "ASP", "H"), ("9A", "GLY", "H")), (("9B", "GLY", "H"), ("10", "SER", "H"))]


def nef_loop(category, columns, rows):
    return "   loop_\n%s\n%s   stop_\n" % ("".join("      %s.%s\n" % (category, c) for c in columns),
                                            "".join("      %s\n" % " ".join(str(v) for v in r) for r in rows))


def nef_frame(category, name, extra, loop):
    return "save_%s_%s\n   %s.sf_category %s\n   %s.sf_framecode %s_%s\n%s\n%s\nsave_\n\n" % (
        category, name, category, category, category, category, name, extra, loop)


def shifts_nef(data, path):
    model = gemmi.read_structure(os.path.join(data, "1l2y_insertion_codes.pdb"))[0]
    sequence = [(ch.name, str(r.seqid).strip(), r.name, ".") for ch in model for r in ch]
    restraints = [(k + 1, k + 1, ".", "A", a[0], a[1], a[2], "A", b[0], b[1], b[2], 1.0, 5.0, 1.8)
                  for k, (a, b) in enumerate(ASSIGNED)]
    text = "data_codes\n\n" + nef_frame(
        "nef_molecular_system", "1", "", nef_loop("_nef_sequence", ["chain_code", "sequence_code", "residue_name",
                                                                   "linking"], sequence))
    text += nef_frame("nef_chemical_shift_list", "1", "", nef_loop(
        "_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name", "atom_name", "value",
                                "value_uncertainty"], [s + (".",) for s in SHIFTS]))
    text += nef_frame("nef_distance_restraint_list", "1", "   _nef_distance_restraint_list.potential_type "
                      "square-well-parabolic", nef_loop(
                          "_nef_distance_restraint", ["index", "restraint_id", "restraint_combination_id",
                                                      "chain_code_1", "sequence_code_1", "residue_name_1",
                                                      "atom_name_1", "chain_code_2", "sequence_code_2",
                                                      "residue_name_2", "atom_name_2", "weight", "upper_limit",
                                                      "lower_limit"], restraints))
    with open(path, "w") as out:
        out.write(text)


def check_shift_assignment(binary, lib, data):
    shift_of = {(c, r, a): v for _, c, r, a, v in SHIFTS}
    with scratch(data) as work:
        shifts_nef(data, os.path.join(work, "codes.nef"))
        out = run_batch(binary, lib, work, "read nef codes.nef\nnoes shifts\nsee noes shift\nquit\n")
    listed = re.findall(r"^ +\d+-> (\w+) +A +(\w+) +(\w+) +\[ *(-?\d+\.\d+) \d\] - (\w+) +A +(\w+) +(\w+) +"
                        r"\[ *(-?\d+\.\d+) \d\]", out, re.M)
    got = [(((a[1], a[0], a[2]), float(a[3])), ((a[5], a[4], a[6]), float(a[7]))) for a in listed]
    expected = [((a, shift_of[a]), (b, shift_of[b])) for a, b in ASSIGNED]
    if got != expected:
        fail("noes shifts: restraint atoms and shifts %s, their residues' %s" % (got, expected))


# The models and NEF files whose shifts `see dh` and `see shifts` list after
# `read nef`: 1L2Y renumbered 9, 9A, 9B, 9C with the list of SHIFTS, and
# 2L9R's model 1 with its NEF file (no codes: every residue by its number).
LISTED_AFTER_NEF = [("1l2y_insertion_codes.pdb", "pdb", None), ("2l9r_model1.cif", "mmcif", "nef/2l9r_docr.nef")]


def section(out, header):
    """The lines of the output after `header` up to the next prompt."""
    text = out.split(header, 1)[1]
    return text.split("Quillon>", 1)[0].splitlines()


def check_listings_after_nef(binary, lib, data):
    """`see dh` sets each shift's residue beside the model's residue of its
    chain, number and code (listed none after read nef); `see shifts` lists
    the file's rows with their residues' codes (9A was 9)."""
    for model, word, nef in LISTED_AFTER_NEF:
        with scratch(data, model) as work:
            path = os.path.join(work, "shifts.nef")
            if nef:
                shutil.copy(os.path.join(data, nef), path)
            else:
                shifts_nef(data, path)
            out = run_batch(binary, lib, work, "read %s %s\nread nef shifts.nef\nsee dh\nsee shifts\nquit\n" %
                            (word, model))
            rows = ([(c, code, name, str(v)) for c, code, name, _, v in SHIFTS] if not nef else
                    category_rows(path, "_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name", "value"]))
        residues = {(c, code, name) for c, code, name, _ in rows}
        beside = set()
        for line in section(out, "---------     ---------"):
            words = line.split()
            if len(words) == 6:
                if words[:3] != words[3:]:
                    fail("%s: see dh sets %s beside %s" % (model, words[3:], words[:3]))
                beside.add(tuple(words[:3]))
        if beside != residues:
            fail("%s: see dh sets shifts beside %d residues, the file's %d (%s; %s)" % (
                model, len(beside), len(residues), sorted(residues - beside)[:4], sorted(beside - residues)[:4]))
        listed = [(w[3], w[4], w[5], "%.3f" % float(w[8])) for w in
                  (line.split() for line in section(out, "Value   Err   Ambig  NEF")) if len(w) > 8]
        theirs = [(c, code, name, "%.3f" % float(v)) for c, code, name, v in rows]
        if listed != theirs:
            first = next((k for k, (a, b) in enumerate(zip(listed, theirs)) if a != b), min(len(listed), len(theirs)))
            fail("%s: see shifts lists %d rows, the file %d; row %d %s, the file's %s" % (
                model, len(listed), len(theirs), first, listed[first:first + 1], theirs[first:first + 1]))


def main():
    binary, lib, data = sys.argv[1], sys.argv[2], sys.argv[3]
    check_models(binary, lib, data)
    check_star_twin(binary, lib, data)
    check_shift_assignment(binary, lib, data)
    check_listings_after_nef(binary, lib, data)
    check_entity_of_two_chains(binary, lib, data)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
