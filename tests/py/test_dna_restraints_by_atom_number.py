#!/usr/bin/python3
"""The DNA restraints of a deposited entry (PDB 1NK2, NEF: the distance and
H-bond lists of its two DNA chains) written in the forms that name atoms by
their numbers in model 1 (GROMACS, AMBER, AMMP) land on the atoms the
depositor's names stand for, and so does the GROMACS file read back (the
AMBER reader lists the namelists it reads).

The entry comes without coordinates: its two DNA chains (A 1-16, B 17-32)
are built with made-up coordinates by tests/data/dna_duplex/make_duplex.py,
as a PDB file and as an mmCIF file, read before the restraints and after
them. The atoms a NEF name stands for are
found by NEF's rule over the model's atoms as gemmi reads them: "%" stands
for digits, "*" for any characters, and a pair's x and y for the atom
primed once and twice (H2x is H2', H2y is H2''); any other name is the atom
so named (DC H5 is H5, never H5' or H5''; H2' is H2', never H2'').

Each form is checked restraint by restraint, in the order of the file:
- GROMACS: the atom pairs of each label are every pair of the two sides;
- AMBER: iat, or the igr lists where iat is -1, are the two sides;
- AMMP, which names one atom a side by residue number x 100 + place in the
  residue: a side's atom, the first of a group in file order, and the write
  counts the restraints whose side is a group;
and the number of restraints written and read back is that of the DNA
restraints the entry bounds from above (the others are left out and said).

Usage: test_dna_restraints_by_atom_number.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import itertools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import amber_sides, gemmi_or_skip, gromacs_pairs, run_batch, scratch, shared_data  # noqa: E402

binary, lib, local = sys.argv[1:4]
gemmi = gemmi_or_skip()
ENTRY = os.path.join(shared_data(), "1nk2_dna_complex")
sys.path.insert(0, os.path.join(local, "dna_duplex"))
import make_duplex  # noqa: E402

DNA_CHAINS = ("A", "B")
PAIR_MEMBERS = {"x": "'", "y": "''"}
# The model read before the restraints, or after them (the NEF file's
# sequence read with them).
READ_ORDERS = {"model first": "%(read)s %(model)s\nread nef 1nk2.nef noe\n",
               "restraints first": "read nef 1nk2.nef all\n%(read)s %(model)s\n"}
MODELS = {"dna.pdb": ("read pdb", make_duplex.write_pdb), "dna.cif": ("read mmcif", make_duplex.write_cif)}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


def nef_loop(path, category):
    """The rows of every loop of a category of a NEF file, as {item: value},
    in file order (gemmi reads the file)."""
    rows = []
    for item in gemmi.cif.read(path).sole_block():
        if item.frame is None:
            continue
        table = item.frame.find_mmcif_category(category + ".")
        names = [tag[len(category) + 1:] for tag in table.tags]
        rows += [dict(zip(names, row)) for row in table]
    return rows


def dna_sequence(path):
    """[(chain, number, residue name)] of the entry's DNA chains."""
    return [(r["chain_code"], int(r["sequence_code"]), r["residue_name"])
            for r in nef_loop(path, "_nef_sequence") if r["chain_code"] in DNA_CHAINS]


def build_model(sequence, work):
    """The DNA chains with made-up coordinates, one model, as PDB and mmCIF."""
    rows = []
    for strand, chain in enumerate(DNA_CHAINS):
        residues = [(number, name) for c, number, name in sequence if c == chain]
        for step, (number, name) in enumerate(residues):
            atoms = make_duplex.residue_atoms(name, step == 0, step == len(residues) - 1)
            for atom, xyz in make_duplex.place(atoms, step, strand):
                rows.append(("ATOM", name, chain, number, atom) + xyz)
    for path, (_, write) in MODELS.items():
        write(os.path.join(work, path), [rows])


class Model:
    """The atoms of model 1 as gemmi reads them: the program's atom numbers
    count them from 1 in file order; AMMP's are residue x 100 + place."""

    def __init__(self, path):
        self.atoms = {}   # (chain, number) -> [(index, name)]
        self.by_ammp = {}
        index = 0
        for chain in gemmi.read_structure(path)[0]:
            for residue in chain:
                for place, atom in enumerate(residue):
                    index += 1
                    self.atoms.setdefault((chain.name, residue.seqid.num), []).append((index, atom.name))
                    self.by_ammp[residue.seqid.num * 100 + place] = index

    def named(self, chain, number, name):
        """The atom numbers a NEF name stands for in its residue."""
        pair = re.match(r"^(.*)([xy])(%?)$", name)
        if pair:
            name = pair.group(1) + PAIR_MEMBERS[pair.group(2)] + pair.group(3)
        pattern = "^" + re.escape(name).replace("%", "[0-9]+").replace(r"\*", ".*") + "$"
        return sorted(i for i, a in self.atoms.get((chain, number), []) if re.match(pattern, a))


def expected_restraints(rows, model):
    """[(side 1, side 2)] of the entry's restraints between DNA atoms that
    have an upper limit, in the order of the file (each restraint of 1NK2's
    DNA is one row)."""
    sides = []
    for row in rows:
        if row["chain_code_1"] not in DNA_CHAINS or row["chain_code_2"] not in DNA_CHAINS:
            continue
        if row["upper_limit"] == ".":
            continue
        side = lambda k: model.named(row["chain_code_" + k], int(row["sequence_code_" + k]), row["atom_name_" + k])
        sides.append((side("1"), side("2")))
    return sides


def read_back_restraints(out):
    """[(side 1, side 2)] of `see noes iat`: the atoms each restraint read
    back resolved to, each side the union of its groups."""
    sides = []
    starts = [m.start() for m in re.finditer(r"\d+\s+atom1\(\d+\):", out)] + [len(out)]
    for entry in (out[a:b] for a, b in zip(starts, starts[1:])):
        atoms = lambda side: sorted({int(i) for group in re.findall(r"atom%s\(\d+\):[^[]*\[([^]]*)\]" % side,
                                                                     entry) for i in re.findall(r"\d+", group)})
        sides.append((atoms("1"), atoms("2")))
    return sides


def compare(what, got, want, same):
    check(len(got) == len(want), "%s: %d restraints, the entry's DNA bounds %d" % (what, len(got), len(want)))
    wrong = [k for k, (g, w) in enumerate(zip(got, want), 1) if not same(g, w)]
    check(not wrong, "%s: %d restraints on other atoms, the first (%s) on %s, named %s" %
          (what, len(wrong), wrong[0] if wrong else "", got[wrong[0] - 1] if wrong else "",
           want[wrong[0] - 1] if wrong else ""))


def main():
    rows = nef_loop(os.path.join(ENTRY, "1nk2.nef"), "_nef_distance_restraint")
    with scratch(ENTRY, "1nk2.nef") as work:
        build_model(dna_sequence(os.path.join(work, "1nk2.nef")), work)
        for (path, (read, _)), (order, script) in itertools.product(MODELS.items(), READ_ORDERS.items()):
            model = Model(os.path.join(work, path))
            want = expected_restraints(rows, model)
            groups = sum(1 for a, b in want if len(a) > 1 or len(b) > 1)
            check(all(a and b for a, b in want), "%s: a NEF name of the DNA names no atom of the model" % path)
            out = run_batch(binary, lib, work, script % {"read": read, "model": path} +
                            "write upl gromacs r.itp\nwrite upl amber r.rst\nwrite upl ammp r.amp\nquit\n")
            written = {name: open(os.path.join(work, name)).read() for name in ("r.itp", "r.rst", "r.amp")}
            what = "%s, %s" % (path, order)
            compare("GROMACS from " + what, gromacs_pairs(written["r.itp"]), want,
                    lambda g, w: g == {(i, j) for i in w[0] for j in w[1]})
            compare("AMBER from " + what, amber_sides(written["r.rst"]), want, lambda g, w: g == w)
            ammp = [tuple(model.by_ammp.get(int(s)) for s in line.split()[1:3])
                    for line in written["r.amp"].splitlines() if line.startswith("noel")]
            compare("AMMP from " + what, ammp, want, lambda g, w: g == (w[0][0], w[1][0]))
            said = re.search(r"(\d+) restraints to a group of atoms written by the group's first atom", out)
            check(groups and said and int(said.group(1)) == groups,
                  "AMMP from %s: %s restraints said written by a group's first atom, %d name a group" %
                  (what, said.group(1) if said else "no", groups))
            back = run_batch(binary, lib, work, "%s %s\nread upl gromacs r.itp\nsee noes iat\nquit\n" % (read, path))
            compare("GROMACS read back on " + what, read_back_restraints(back), want, lambda g, w: g == w)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("the DNA restraints of 1NK2 written by atom number land on the atoms they name, from PDB and mmCIF alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
