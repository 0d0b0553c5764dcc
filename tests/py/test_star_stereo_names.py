#!/usr/bin/python3
"""Atom names read from NMR-STAR name the atoms they spell: a name that
tells the member of a prochiral pair (GLU HB2, LEU HD2%) stays so in every
form, and an x/y name (HBx, HDy%) stays x/y, with or without a shift list,
whatever ambiguity codes the list gives.

2L9R's NEF file (stereospecific and x/y names side by side) is written as
NMR-STAR restraints and an NMR-STAR shift list; a fresh run reads the
restraints alone, or with the shifts before or after them, and writes NEF:
each restraint names the atoms the NEF file names (read with gemmi). Its
NMR-STAR twin, deposited with its shifts, read directly and written as NEF
names each atom as its author atom columns do (read with gemmi, the pair
marks in lower case as NEF writes them).

Usage: test_star_stereo_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

NEF_COLUMNS = ["restraint_id"] + ["%s_%d" % (c, s) for s in (1, 2)
                                  for c in ("chain_code", "sequence_code", "residue_name", "atom_name")]
STAR_COLUMNS = ["ID"] + ["Auth_%s_%d" % (c, s) for s in (1, 2) for c in ("asym_ID", "seq_ID", "comp_ID", "atom_ID")]
PAIR_MARK = re.compile(r"(?<=..)([XY])(?=%?$)")


def restraint_pairs(text, category, columns, name=lambda n: n):
    """Each restraint's atom pairs, one frozenset per restraint (its rows
    that name the same atoms are one pair), counted over all lists."""
    restraints = collections.Counter()
    for item in gemmi.cif.read_string(text).sole_block():
        if item.frame is None:
            continue
        by_id = collections.defaultdict(set)
        for row in item.frame.find(category + ".", columns):
            sides = [tuple(row[k] for k in range(1 + 4 * s, 4 + 4 * s)) + (name(row[4 + 4 * s]),) for s in (0, 1)]
            by_id[row[0]].add(tuple(sorted(sides)))
        restraints.update(frozenset(pairs) for pairs in by_id.values())
    return restraints


def differences(wanted, got):
    """How many restraints name other atoms, with an example of each side."""
    lost, gained = wanted - got, got - wanted
    example = lambda c: sorted(sorted(p) for p in c)[:1]
    return sum(lost.values()), example(lost), example(gained)


def check(what, wanted, text, failures):
    got = restraint_pairs(text, "_nef_distance_restraint", NEF_COLUMNS)
    count, lost, gained = differences(wanted, got)
    if count or not wanted:
        failures.append("%s: %d of %d restraints name other atoms, e.g. %s became %s" %
                        (what, count, sum(wanted.values()), lost, gained))


def main():
    failures = []
    nef = open(os.path.join(data, "nef", "2l9r_docr.nef")).read()
    wanted = restraint_pairs(nef, "_nef_distance_restraint", NEF_COLUMNS)
    reads = {"restraints alone": "read star r.str noe\n",
             "restraints, then shifts": "read star r.str noe\nread star s.str shi\n",
             "shifts, then restraints": "read star s.str shi\nread star r.str noe\n"}
    with scratch(os.path.join(data, "nef"), "2l9r_docr.nef") as work:
        run_batch(binary, lib, work, "read nef 2l9r_docr.nef\nwrite star r.str\nwrite shifts star s.str\nquit\n")
        for what, read in reads.items():
            run_batch(binary, lib, work, "read star r.str seq\n%swrite nef back.nef\nquit\n" % read)
            check("NEF -> NMR-STAR -> NEF, " + what, wanted, open(os.path.join(work, "back.nef")).read(), failures)

    twin = open(os.path.join(data, "star", "2l9r.str")).read()
    wanted = restraint_pairs(twin, "_Gen_dist_constraint", STAR_COLUMNS, lambda n: PAIR_MARK.sub(
        lambda m: m.group(1).lower(), n))
    with scratch(os.path.join(data, "star"), "2l9r.str") as work:
        run_batch(binary, lib, work, "read star 2l9r.str seq\nread star 2l9r.str\nwrite nef twin.nef\nquit\n")
        check("the NMR-STAR twin with its shifts", wanted, open(os.path.join(work, "twin.nef")).read(), failures)

    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("names read from NMR-STAR keep their stereospecific and x/y names, with and without shifts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
