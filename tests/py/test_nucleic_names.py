#!/usr/bin/python3
"""Atom names of a protein-DNA entry (PDB 1NK2: two DNA chains and a protein
chain, in NEF and NMR-STAR) through every restraint form, and the NEF names
the program writes checked by NEF's own rule.

1. Read from NMR-STAR and written as NEF, the restraints name the DNA atoms
   the depositor's NEF file names, as often: the primed sugar names (H1',
   H2', H2'') and the NEF pairs H2x/H5y, which stand for the atoms primed
   once and twice.
2. Written in each form that has a reader and read back on the entry's
   sequence and shifts, they give the same NEF rows again (the forms that
   cannot tell a pair member from its pair, all but NMR-STAR and NEF, name
   it as the shift list does: a member and its pair name count as one);
   read from the
   depositor's NEF file and written and read back the same way, they name
   the DNA atoms it names. The rows with a lower limit and no upper limit
   (the entry's "at least 4 A" restraints, and three that give a target
   too) come back from the forms that can write them so (NMR-STAR, NEF)
   and are left out of those that need an upper limit.
3. Every atom name of the NEF distance rows written (the entry's, and those
   of 1BRV's XPLOR restraints) names atoms of its residue by NEF's rule,
   over the residue's atoms of the public nomenclature table
   (tests/lib_data/nomenclature.tsv): "%" stands for one or more digits, "*"
   for any characters, an x or y (at the end or before "%") for one member
   of a pair; a name with a wildcard names two atoms or more, a pair mark
   one of two or more."""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import loop_rows, residue_atoms, run_batch, scratch, shared_data  # noqa: E402

binary, lib, local = sys.argv[1:4]
DATA = shared_data()
ENTRY = os.path.join(DATA, "1nk2_dna_complex")
PAIRS = {"H2x": "H2'", "H2y": "H2''", "H5x": "H5'", "H5y": "H5''"}
DNA = ("DA", "DC", "DG", "DT")



def atoms(row, side):
    return (row["chain_code_" + side], row["sequence_code_" + side], row["residue_name_" + side],
            row["atom_name_" + side])


def only_lower_limit(row):
    return row["lower_limit"] != "." and row["upper_limit"] == "."


def restraint_rows(path, lower_alone=True):
    """The distance rows of a NEF file; without `lower_alone`, only those
    that give more than a lower limit."""
    return [r for r in loop_rows(path, "_nef_distance_restraint") if lower_alone or not only_lower_limit(r)]


def distance_rows(path, lower_alone=True):
    return collections.Counter((atoms(r, "1"), atoms(r, "2")) for r in restraint_rows(path, lower_alone))


# A member of a prochiral pair or its pair name (HB2, HB3, HBx; H2', H2'',
# H2x; HD1%, HDy%): the pair's stem and what follows the member's mark.
PAIR_MEMBER = re.compile(r"^(H.*?)('{1,2}|[xy123])(%?)$")


def pair_blind(rows):
    """The rows with each pair member named as its pair: the forms that
    cannot tell a member from the pair are read back named by the shift
    list, the NMR-STAR file's names tell the member by themselves."""
    blind = lambda a: a[:3] + (PAIR_MEMBER.sub(r"\1?\3", a[3]),)
    return collections.Counter({(blind(a), blind(b)): n for (a, b), n in rows.items()})


def dna_atoms(path, lower_alone=True):
    """How often each DNA atom is restrained, NEF pairs taken as the primed
    atoms they stand for."""
    count = collections.Counter()
    for row in restraint_rows(path, lower_alone):
        for side in "12":
            chain, number, residue, name = atoms(row, side)
            if residue in DNA:
                count[(chain, number, residue, PAIRS.get(name, name))] += 1
    return count


def nef_pattern(name):
    """The regular expression of a NEF atom name."""
    out = ""
    for i, c in enumerate(name):
        pair = c in "xy" and i >= 2 and (i + 1 == len(name) or name[i + 1] == "%")
        if pair:
            out += "(?:[0-9]|'{1,2})"
        elif c == "%":
            out += "[0-9]+"
        elif c == "*":
            out += ".*"
        else:
            out += re.escape(c)
    return out + "$"


def check_nef_rule(path, names, label):
    """Every atom name of the distance rows names atoms of its residue."""
    checked, wrong = 0, collections.Counter()
    for row in loop_rows(path, "_nef_distance_restraint"):
        for side in "12":
            _, _, residue, name = atoms(row, side)
            if residue not in names:
                continue
            checked += 1
            found = [a for a in names[residue] if re.match(nef_pattern(name), a)]
            group = any(c in name for c in "%*") or bool(re.search(r"..[xy](%|$)", name))
            if not found or (group and len(found) < 2):
                wrong[(residue, name, tuple(sorted(found)))] += 1
    assert checked > 0, label
    assert not wrong, (label, "names that do not name the atoms of a group or an atom", wrong.most_common(10))
    return checked


# File, write, read, and whether the form writes a lower limit alone.
FORMS = [
    ("f.tbl", "write upl xplor f.tbl\n\n\n", "read constraints xplor f.tbl", False),
    ("f.upl", "write upl cyana f.upl\n", "read upl cyana f.upl", False),
    ("f.dia", "write upl diana f.dia\n", "read upl diana f.dia", False),
    ("f.cgn", "write upl congen f.cgn\n", "read constraints congen f.cgn", False),
    ("f.dsc", "write upl discover f.dsc\n", "read constraints discover f.dsc", False),
    ("f.ece", "write upl ecepp f.ece\n", "read constraints ecepp f.ece", False),
    ("f.imp", "write upl impact f.imp\n", "read constraints impact f.imp", False),
    ("f.str", "write star f.str\n", "read star f.str noe", True),
    ("f.nef", "write upl nef f.nef\n", "read nef f.nef noe", True),
]


def main():
    names = residue_atoms(local)
    with scratch(ENTRY, "1nk2.str", "1nk2.nef") as work:
        out = run_batch(binary, lib, work, "read star 1nk2.str all\nwrite nef s.nef\n" +
                        "".join(w for _, w, _, _ in FORMS) + "quit\n")
        same = [line for line in out.splitlines() if "Same atoms" in line and re.search(r" D[ACGT] ", line)]
        assert not same, ("restraints on two sugar atoms read as one", same[:3])
        written = os.path.join(work, "s.nef")
        deposited = dna_atoms(os.path.join(work, "1nk2.nef"))
        got = dna_atoms(written)
        assert got == deposited, ("DNA atoms", (got - deposited).most_common(5), (deposited - got).most_common(5))
        primed = sum(n for (_, _, _, name), n in got.items() if "'" in name)
        print("1nk2: %d DNA atoms restrained, %d of them primed, as the depositor's NEF" % (sum(got.values()), primed))
        rows = {True: distance_rows(written), False: distance_rows(written, False)}
        assert sum(rows[False].values()) < sum(rows[True].values()), "the entry holds rows with a lower limit alone"
        print("1nk2 NEF rows by NEF's rule:", check_nef_rule(written, names, "1nk2 from NMR-STAR"))
        for name, _, read, lower_alone in FORMS:
            run_batch(binary, lib, work, "read star 1nk2.str seq\nread star 1nk2.str shi\n%s\nwrite nef b.nef\n"
                      "quit\n" % read)
            back = distance_rows(os.path.join(work, "b.nef"))
            want = rows[lower_alone]
            if name not in ("f.str", "f.nef"):
                back, want = pair_blind(back), pair_blind(want)
            assert back == want, (name, (want - back).most_common(3), (back - want).most_common(3))
            check_nef_rule(os.path.join(work, "b.nef"), names, "1nk2 back from " + name)
            print("1nk2", name, sum(back.values()), "rows back as written")
        # From the depositor's NEF file, every form gives back the DNA atoms
        # it names (its protein rows may change their x/y names).
        run_batch(binary, lib, work, "read nef 1nk2.nef\n" + "".join(w for _, w, _, _ in FORMS) + "quit\n")
        deposited_with_upper = dna_atoms(os.path.join(work, "1nk2.nef"), False)
        for name, _, read, lower_alone in FORMS:
            run_batch(binary, lib, work, "read nef 1nk2.nef seq\nread nef 1nk2.nef shi\n%s\nwrite nef b.nef\n"
                      "quit\n" % read)
            back = dna_atoms(os.path.join(work, "b.nef"))
            want = deposited if lower_alone else deposited_with_upper
            assert back == want, ("from NEF", name, (want - back).most_common(3), (back - want).most_common(3))
            print("1nk2 from NEF", name, sum(back.values()), "DNA atoms back as deposited")
    with scratch(os.path.join(DATA, "1brv_matched"), "pdb1brv.ent", "1brv_noe.tbl") as work:
        run_batch(binary, lib, work, "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite nef x.nef\n"
                  "quit\n")
        print("1brv NEF rows by NEF's rule:", check_nef_rule(os.path.join(work, "x.nef"), names, "1brv from XPLOR"))


main()
