#!/usr/bin/python3
"""The methyl groups of leucine and valine keep their names from NEF through
NMR-STAR and back, in whichever order the restraints and the shifts are read.

Each NEF file (CSROSETTA_test1.nef, whose shifts and restraints name the
methyls stereospecifically, HD1% and HD2%; 2l9r_docr.nef, whose names are
the pairs HDx% and HDy%) is read and written as NMR-STAR restraints and an
NMR-STAR shift list; a fresh run reads the sequence, then the restraints
before the shifts or the shifts before the restraints, and writes NEF. The
distance rows of the NEF written name every LEU and VAL methyl as the
original rows do (counted by chain, residue and name, read with gemmi), and
both orders write the same file.

Usage: test_star_methyl_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()
FILES = ("CSROSETTA_test1.nef", "2l9r_docr.nef")
METHYL = re.compile(r"H[DG][12xy]%$")
ORDERS = {"restraints first": ("noe", "shi"), "shifts first": ("shi", "noe")}


def methyl_names(text):
    """How often each LEU or VAL methyl is named in the distance rows:
    {(chain, residue number, residue name, atom name): count}."""
    counts = collections.Counter()
    for item in gemmi.cif.read_string(text).sole_block():
        if item.frame is None:
            continue
        table = item.frame.find("_nef_distance_restraint.", ["chain_code_1", "sequence_code_1", "residue_name_1",
                                                             "atom_name_1", "chain_code_2", "sequence_code_2",
                                                             "residue_name_2", "atom_name_2"])
        for row in table:
            for side in ([row[k] for k in range(4)], [row[k] for k in range(4, 8)]):
                if side[2] in ("LEU", "VAL") and METHYL.match(side[3]):
                    counts[tuple(side)] += 1
    return counts


def without_stamps(text):
    return re.sub(r"(creation_date|uuid)\s+\S+", r"\1", text)


def main():
    failures = []
    for name in FILES:
        original = open(os.path.join(data, "nef", name)).read()
        wanted = methyl_names(original)
        written = {}
        with scratch(os.path.join(data, "nef"), name) as work:
            run_batch(binary, lib, work, "read nef %s\nwrite star r.str\nwrite shifts star s.str\nquit\n" % name)
            for order, (first, second) in ORDERS.items():
                files = {"noe": "r.str", "shi": "s.str"}
                run_batch(binary, lib, work, "read star r.str seq\nread star %s %s\nread star %s %s\n"
                          "write nef back.nef\nquit\n" % (files[first], first, files[second], second))
                written[order] = open(os.path.join(work, "back.nef")).read()
        if not wanted:
            failures.append("%s: no methyl named in its distance rows" % name)
        for order, text in written.items():
            got = methyl_names(text)
            if got != wanted:
                lost = sorted((wanted - got).items())[:4]
                failures.append("%s, %s: %d methyl names differ, e.g. %s became %s" %
                                (name, order, sum((wanted - got).values()), lost, sorted((got - wanted).items())[:4]))
        if without_stamps(written["restraints first"]) != without_stamps(written["shifts first"]):
            failures.append("%s: the two orders write different NEF files" % name)
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("LEU and VAL methyl names come back from NMR-STAR as the NEF files name them, in either order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
