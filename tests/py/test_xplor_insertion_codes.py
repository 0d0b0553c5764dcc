#!/usr/bin/python3
"""XPLOR/CNS names a residue by a text of up to four characters: residues of
one number told apart by insertion codes (chain A of CcpNmr's commented NEF
example: ASP 24, GLN 24B, GLN 24C, TYR 24D) are read and written as 24B.

On that sequence (`read nef ... seq`), XPLOR distances, angles and RDCs
written here between 24, 24B, 24C and 24D are read (`resid 24B` was passed
over as not understood), written by write upl/aco/rdc xplor (24B and 24C
were written as resid 24: read back, the restraint between them was dropped
as one atom with itself, others fell on ASP 24) and read back in a fresh
run: the NEF rows of both runs (gemmi) hold each source row on its own
residues with its bounds. The example's own rows (NEF -> XPLOR -> NEF) come
back the same. The forms that name a residue by its number alone say how
many residues they name without their code: those of the source's rows.

Usage: test_xplor_insertion_codes.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, fail, failures, run_batch, scratch, shared_data  # noqa: E402

binary, lib, local = sys.argv[1:4]
DATA = os.path.join(shared_data(), "nef_examples")
EXAMPLE = "CCPN_Commented_Example.nef"


def sel(residue, name):
    return "(segid A and resid %s and name %s)" % (residue, name)


# (residue, name) pairs and bounds; the source rows the script knows.
DISTANCES = [(("24B", "HA"), ("24C", "HA"), 2.0, 4.5), (("24", "H"), ("24B", "H"), 1.8, 3.6),
             (("24C", "H"), ("24D", "H"), 1.8, 3.7), (("23", "HA"), ("24B", "H"), 1.8, 3.3),
             (("24D", "HA"), ("25", "H"), 1.8, 3.4)]
# phi and psi of the residues of one number: their neighbours by code.
ANGLES = [(("23", "C"), ("24", "N"), ("24", "CA"), ("24", "C"), -70.0),
          (("24", "N"), ("24", "CA"), ("24", "C"), ("24B", "N"), -40.0),
          (("24", "C"), ("24B", "N"), ("24B", "CA"), ("24B", "C"), -65.0),
          (("24C", "C"), ("24D", "N"), ("24D", "CA"), ("24D", "C"), -80.0)]
COUPLINGS = [("24B", 3.5), ("24C", -4.25), ("24D", 7.0)]
SOURCE = {
    "noe.tbl": "".join("assign %s %s %.3f %.3f %.3f\n" % (sel(*a), sel(*b), (lo + up) / 2, (up - lo) / 2, (up - lo) / 2)
                       for a, b, lo, up in DISTANCES),
    "dih.tbl": "".join("assign %s %s\n       %s %s 1.0 %.1f 15.0 2\n" % (sel(*a), sel(*b), sel(*c), sel(*d), angle)
                       for a, b, c, d, angle in ANGLES),
    "rdc.tbl": "".join("assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) "
                       "(resid 500 and name Y) %s %s %.3f 0.500\n" % (sel(r, "N"), sel(r, "HN"), value)
                       for r, value in COUPLINGS),
}
SOURCE_ROWS = {
    "noe": collections.Counter((frozenset((("A", a[0]), ("A", b[0]))), lo, up) for a, b, lo, up in DISTANCES),
    "aco": collections.Counter((tuple(("A", x[0]) for x in atoms), angle - 15.0, angle + 15.0)
                               for *atoms, angle in ANGLES),
    "rdc": collections.Counter((("A", r), ("A", r), value) for r, value in COUPLINGS),
}


def nef_rows(path, kind):
    """The restraint rows of a NEF file as the source rows: residues by
    chain and sequence code, bounds or value."""
    if kind == "noe":
        return collections.Counter(
            (frozenset(((r[0], r[1]), (r[2], r[3]))), round(float(r[4]), 2), round(float(r[5]), 2))
            for r in category_rows(path, "_nef_distance_restraint",
                                   ["chain_code_1", "sequence_code_1", "chain_code_2", "sequence_code_2",
                                    "lower_limit", "upper_limit"]))
    if kind == "aco":
        columns = [f % k for k in range(1, 5) for f in ("chain_code_%d", "sequence_code_%d")]
        return collections.Counter(
            (tuple((r[k], r[k + 1]) for k in range(0, 8, 2)), round(float(r[8]), 2), round(float(r[9]), 2))
            for r in category_rows(path, "_nef_dihedral_restraint", columns + ["lower_limit", "upper_limit"]))
    return collections.Counter(
        ((r[0], r[1]), (r[2], r[3]), round(float(r[4]), 2))
        for r in category_rows(path, "_nef_rdc_restraint",
                               ["chain_code_1", "sequence_code_1", "chain_code_2", "sequence_code_2", "target_value"]))


def residue_names(path):
    """{(chain, code): residue name} of the sequence and of every restraint row
    of a NEF file, to see that a row names the residue its code names."""
    named = collections.defaultdict(set)
    for c, s, n in category_rows(path, "_nef_sequence", ["chain_code", "sequence_code", "residue_name"]):
        named[(c, s)].add(n)
    for category, atoms in (("_nef_distance_restraint", 2), ("_nef_dihedral_restraint", 4), ("_nef_rdc_restraint", 2)):
        for k in range(1, atoms + 1):
            for c, s, n in category_rows(path, category, ["chain_code_%d" % k, "sequence_code_%d" % k,
                                                          "residue_name_%d" % k]):
                named[(c, s)].add(n)
    return {key: names for key, names in named.items() if len(names) > 1}


def compare(label, path, want):
    for kind, rows in want.items():
        got = nef_rows(path, kind)
        if got != rows:
            fail("%s %s: %s more, %s less than the source" % (label, kind, list((got - rows).elements())[:3],
                                                               list((rows - got).elements())[:3]))
    mixed = residue_names(path)
    if mixed:
        fail("%s: rows name residues otherwise than the sequence: %s" % (label, mixed))


def residues_of(kind, row):
    return row[0] if kind in ("noe", "aco") else row[:2]


def codes_of(kind, rows):
    """Residues with an insertion code that rows name."""
    return {r for row in rows for r in residues_of(kind, row) if r[1][-1].isalpha()}


with scratch(DATA, EXAMPLE) as work:
    for name, text in SOURCE.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    sequence = "read nef %s seq\n" % EXAMPLE
    writes = "write upl xplor x.tbl\n\n\nwrite aco xplor a.tbl\nwrite rdc xplor r.tbl\nwrite upl cyana c.upl\n" \
             "write aco cyana c.aco\nwrite rdc cyana c.rdc\nwrite nef first.nef\n"
    out = run_batch(binary, lib, work, sequence + "read constraints xplor noe.tbl\nread aco xplor dih.tbl\n"
                    "read rdc xplor rdc.tbl\n" + writes + "quit\n")
    if "restraint passed over" in out or "same atom" in out:
        fail("source read: a statement passed over")
    compare("source read", os.path.join(work, "first.nef"), SOURCE_ROWS)
    xplor = open(os.path.join(work, "x.tbl")).read()
    if "resid 24B" not in xplor or "resid 24C" not in xplor:
        fail("write upl xplor names 24B and 24C without their codes")
    # The CYANA family names them by number alone and says how many.
    for kind, name in (("noe", "c.upl"), ("aco", "c.aco"), ("rdc", "c.rdc")):
        after = out.split(" written to %s\n" % name, 1)[1].split("Quillon>", 1)[0]
        said = re.findall(r"\*\* (\d+) residues named with an insertion code .* by their number alone", after)
        if said != [str(len(codes_of(kind, SOURCE_ROWS[kind])))]:
            fail("write %s cyana says %s residues without their code, the source names %d" % (
                kind, said, len(codes_of(kind, SOURCE_ROWS[kind]))))
    back = run_batch(binary, lib, work, sequence + "read constraints xplor x.tbl\nread aco xplor a.tbl\n"
                     "read rdc xplor r.tbl\nwrite nef back.nef\nquit\n")
    if "restraint passed over" in back or "same atom" in back:
        fail("read back: a statement passed over")
    compare("read back", os.path.join(work, "back.nef"), SOURCE_ROWS)
    print("source and read back: %d distances, %d angles, %d couplings on 24-24D" % (
        len(DISTANCES), len(ANGLES), len(COUPLINGS)))

    # The example's own restraints: NEF -> XPLOR -> NEF, the residues of each
    # distance row (an XPLOR restraint's alternatives share its bounds, which
    # the example's rows do not).
    run_batch(binary, lib, work, "read nef %s\n" % EXAMPLE + writes + "quit\n")
    run_batch(binary, lib, work, sequence + "read constraints xplor x.tbl\nread aco xplor a.tbl\n"
              "read rdc xplor r.tbl\nwrite nef back.nef\nquit\n")
    example = {kind: nef_rows(os.path.join(work, EXAMPLE), kind) for kind in ("noe", "aco", "rdc")}
    residues_only = lambda rows: collections.Counter(r[0] for r in rows.elements())  # noqa: E731
    got = nef_rows(os.path.join(work, "back.nef"), "noe")
    if residues_only(got) != residues_only(example["noe"]):
        fail("the example through XPLOR: distance rows on other residues")
    compare("the example through XPLOR", os.path.join(work, "back.nef"),
            {"aco": example["aco"], "rdc": example["rdc"]})
    print("the example through XPLOR: %d distance, %d dihedral, %d RDC rows" % tuple(
        sum(example[k].values()) for k in ("noe", "aco", "rdc")))

if failures:
    sys.exit(1)
print("XPLOR names residues with their insertion codes both ways")
