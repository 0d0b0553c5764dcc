#!/usr/bin/python3
"""Restraint names on a DNA model name the atoms so named, whichever reader
held the model: four nucleotides in two chains (made-up coordinates), as a
PDB file and as an mmCIF file.

1. XPLOR (no segids), CYANA and NEF restraints on the model read from either
   file: every name resolves to the atoms it names (H2' to H2' alone, never
   H2''; adenine H2 to H2, not H2' and H2''; guanine H1 to H1, not H1';
   thymine H3 to H3, not H3'), and only the forms' wildcards and pseudo-atoms
   (H2'*, H7#, H4%, Q2', Q4, Q7) stand for several, a base's amino or methyl
   group never taking the sugar's primed atom (H4% is H41 and H42, not H4').
   Checked by the atom indices the program resolved (XPLOR, CYANA) and by
   the distances of `see noes sum`, both against gemmi's reading of the files
   and numpy's r^-6 sums.
2. The XPLOR restraints written as GROMACS, AMBER and AMMP restraints name
   the same atoms by their numbers (AMMP's residue x 100 + place, a group by
   its first atom), and the GROMACS file read back gives the same distances.
3. `evaluate distance` takes the atoms so named, and an XPLOR dihedral
   restraint over a base's chi atoms is named CHI and measured as gemmi
   measures it, from either file.

Usage: test_nucleotide_restraint_atoms.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import amber_sides, gemmi_or_skip, gromacs_pairs, noe_atoms, noe_distances, run_batch  # noqa: E402
from batch_support import scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()
MODELS = ("dna_two_chains.pdb", "dna_two_chains.cif")
READS = {"dna_two_chains.pdb": "read pdb", "dna_two_chains.cif": "read mmcif"}

# Groups: residue number, residue name, chain, the name in XPLOR, CYANA and
# NEF, and the atoms they name.
GROUPS = {
    "G1 H1": (1, "DG", "A", "H1", "H1", "H1", ["H1"]),
    "G1 H1'": (1, "DG", "A", "H1'", "H1'", "H1'", ["H1'"]),
    "G1 H8": (1, "DG", "A", "H8", "H8", "H8", ["H8"]),
    "G1 amino": (1, "DG", "A", "H2#", "Q2", "H2%", ["H21", "H22"]),
    "G1 H4'": (1, "DG", "A", "H4'", "H4'", "H4'", ["H4'"]),
    "A2 H2": (2, "DA", "A", "H2", "H2", "H2", ["H2"]),
    "A2 H8": (2, "DA", "A", "H8", "H8", "H8", ["H8"]),
    "A2 H1'": (2, "DA", "A", "H1'", "H1'", "H1'", ["H1'"]),
    "A2 H2'": (2, "DA", "A", "H2'", "H2'", "H2'", ["H2'"]),
    "A2 H2''": (2, "DA", "A", "H2''", 'H2"', "H2''", ["H2''"]),
    "A2 amino": (2, "DA", "A", "H6#", "Q6", "H6%", ["H61", "H62"]),
    "A2 sugar H2": (2, "DA", "A", "H2'*", "Q2'", "H2'*", ["H2'", "H2''"]),
    "C3 H5": (3, "DC", "A", "H5", "H5", "H5", ["H5"]),
    "C3 H6": (3, "DC", "A", "H6", "H6", "H6", ["H6"]),
    "C3 H5'": (3, "DC", "A", "H5'", "H5'", "H5x", ["H5'"]),
    "C3 H5''": (3, "DC", "A", "H5''", 'H5"', "H5y", ["H5''"]),
    "C3 amino": (3, "DC", "A", "H4#", "Q4", "H4%", ["H41", "H42"]),
    "C3 sugar H5": (3, "DC", "A", "H5'*", "Q5'", "H5'*", ["H5'", "H5''"]),
    "T4 methyl": (4, "DT", "B", "H7#", "Q7", "H7%", ["H71", "H72", "H73"]),
    "T4 H6": (4, "DT", "B", "H6", "H6", "H6", ["H6"]),
    "T4 H3": (4, "DT", "B", "H3", "H3", "H3", ["H3"]),
    "T4 H3'": (4, "DT", "B", "H3'", "H3'", "H3'", ["H3'"]),
    "T4 H1'": (4, "DT", "B", "H1'", "H1'", "H1'", ["H1'"]),
}
RESTRAINTS = [("G1 H1", "G1 H8"), ("G1 H1'", "A2 H8"), ("G1 amino", "G1 H4'"), ("A2 H2", "A2 H8"),
              ("A2 H2'", "A2 H1'"), ("A2 H2''", "A2 H2'"), ("A2 amino", "A2 H2''"), ("A2 sugar H2", "C3 H6"),
              ("C3 H5", "C3 H6"), ("C3 H5''", "C3 H5'"), ("C3 amino", "C3 H5"), ("C3 sugar H5", "T4 H6"),
              ("T4 methyl", "T4 H6"), ("T4 H3", "A2 H2"), ("T4 H3'", "T4 H1'")]
FORM = {"xplor": 3, "cyana": 4, "nef": 5}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


def xplor_file():
    name = lambda g: "(resid %d and name %s)" % (GROUPS[g][0], GROUPS[g][FORM["xplor"]])
    return "".join("assign %s %s 4.0 2.0 2.0\n" % (name(a), name(b)) for a, b in RESTRAINTS)


def cyana_file():
    name = lambda g: "%4d %-4s %-5s" % (GROUPS[g][0], GROUPS[g][1], GROUPS[g][FORM["cyana"]])
    return "".join("%s %s  6.00\n" % (name(a), name(b)) for a, b in RESTRAINTS)


def nef_file():
    sequence = "".join("      %d %s %d %s %s\n" % (k + 1, chain, number, residue, link)
                       for k, (chain, number, residue, link) in
                       enumerate([("A", 1, "DG", "start"), ("A", 2, "DA", "middle"), ("A", 3, "DC", "end"),
                                  ("B", 4, "DT", "single")]))
    side = lambda g: "%s %d %s %s" % (GROUPS[g][2], GROUPS[g][0], GROUPS[g][1], GROUPS[g][FORM["nef"]])
    rows = "".join("      %d %d . %s %s 1.0 . . . 6.0\n" % (k + 1, k + 1, side(a), side(b))
                   for k, (a, b) in enumerate(RESTRAINTS))
    items = ["index", "restraint_id", "restraint_combination_id", "chain_code_1", "sequence_code_1",
             "residue_name_1", "atom_name_1", "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2",
             "weight", "target_value", "target_value_uncertainty", "lower_limit", "upper_limit"]
    return ("data_dna\nsave_nef_nmr_meta_data\n   _nef_nmr_meta_data.sf_category nef_nmr_meta_data\n"
            "   _nef_nmr_meta_data.sf_framecode nef_nmr_meta_data\n"
            "   _nef_nmr_meta_data.format_name nmr_exchange_format\n"
            "   _nef_nmr_meta_data.format_version 1.1\nsave_\n"
            "save_nef_molecular_system\n   _nef_molecular_system.sf_category nef_molecular_system\n"
            "   _nef_molecular_system.sf_framecode nef_molecular_system\n   loop_\n"
            "      _nef_sequence.index\n      _nef_sequence.chain_code\n      _nef_sequence.sequence_code\n"
            "      _nef_sequence.residue_name\n      _nef_sequence.linking\n" + sequence + "   stop_\nsave_\n"
            "save_nef_distance_restraint_list_dna\n"
            "   _nef_distance_restraint_list.sf_category nef_distance_restraint_list\n"
            "   _nef_distance_restraint_list.sf_framecode nef_distance_restraint_list_dna\n"
            "   _nef_distance_restraint_list.potential_type undefined\n   loop_\n" +
            "".join("      _nef_distance_restraint.%s\n" % i for i in items) + rows + "   stop_\nsave_\n")


RESTRAINT_FILES = {"r.tbl": ("read constraints xplor r.tbl", xplor_file()),
                   "r.upl": ("read upl cyana r.upl", cyana_file()),
                   "r.nef": ("read nef r.nef noe", nef_file())}


class Model:
    """The atoms of the fixture as gemmi reads them: in file order (the
    program's atom indices from 1), and by residue number and name."""

    def __init__(self, path):
        structure = gemmi.read_structure(path)
        self.order = []   # (residue number, name, place in residue, position)
        for chain in structure[0]:
            for residue in chain:
                for place, atom in enumerate(residue):
                    self.order.append((residue.seqid.num, atom.name, place, np.array(atom.pos.tolist())))
        self.index = {(n, name): k + 1 for k, (n, name, _, _) in enumerate(self.order)}

    def atoms_of(self, group):
        number, names = GROUPS[group][0], GROUPS[group][6]
        return sorted(self.index[(number, name)] for name in names)

    def name_of(self, index):
        number, name, _, _ = self.order[index - 1]
        return "%d %s" % (number, name)

    def sum_distance(self, a, b):
        d = np.array([np.linalg.norm(self.order[i - 1][3] - self.order[j - 1][3])
                      for i in self.atoms_of(a) for j in self.atoms_of(b)])
        return float(np.sum(d ** -6.0) ** (-1 / 6))


def check_distances(model, out, what):
    got = {k: values[0] for k, values in noe_distances(out).items()}
    check(len(got) == len(RESTRAINTS), "%s: %d distances listed, %d restraints" % (what, len(got), len(RESTRAINTS)))
    for k, (a, b) in enumerate(RESTRAINTS, 1):
        want = model.sum_distance(a, b)
        check(k in got and abs(got[k] - want) < 0.006,
              "%s: restraint %d (%s - %s) at %s A, the atoms so named at %.3f" % (what, k, a, b, got.get(k), want))


def names_resolved():
    for path in MODELS:
        model = Model(os.path.join(data, path))
        for name, (read, text) in RESTRAINT_FILES.items():
            what = "%s on %s" % (name, path)
            with scratch(data, path) as work:
                open(os.path.join(work, name), "w").write(text)
                out = run_batch(binary, lib, work, "%s %s\n%s\nsee noes iat\nsee noes sum\nquit\n" %
                                (READS[path], path, read))
            check_distances(model, out, what)
            if name == "r.nef":
                continue  # the NEF reader resolves the groups when they are measured
            resolved = noe_atoms(out)
            check(len(resolved) == len(RESTRAINTS), "%s: %d restraints resolved" % (what, len(resolved)))
            for k, ((a, b), got) in enumerate(zip(RESTRAINTS, resolved), 1):
                want = (model.atoms_of(a), model.atoms_of(b))
                check(got == want, "%s: restraint %d resolved to %s, named %s" %
                      (what, k, [[model.name_of(i) for i in side] for side in got],
                       [[model.name_of(i) for i in side] for side in want]))


def writers_name_the_atoms():
    for path in MODELS:
        model = Model(os.path.join(data, path))
        by_serial = {number * 100 + place: k + 1 for k, (number, _, place, _) in enumerate(model.order)}
        with scratch(data, path) as work:
            open(os.path.join(work, "r.tbl"), "w").write(xplor_file())
            run_batch(binary, lib, work, "%s %s\nread constraints xplor r.tbl\nwrite upl gromacs r.itp\n"
                      "write upl amber r.rst\nwrite upl ammp r.amp\nquit\n" % (READS[path], path))
            written = {n: open(os.path.join(work, n)).read() for n in ("r.itp", "r.rst", "r.amp")}
            back = run_batch(binary, lib, work, "%s %s\nread upl gromacs r.itp\nsee noes sum\nquit\n" %
                             (READS[path], path))
        pairs = dict(enumerate(gromacs_pairs(written["r.itp"]), 1))
        amber = amber_sides(written["r.rst"])
        ammp = [tuple(int(x) for x in line.split()[1:3]) for line in written["r.amp"].splitlines()
                if line.startswith("noel")]
        for k, (a, b) in enumerate(RESTRAINTS, 1):
            want = (model.atoms_of(a), model.atoms_of(b))
            check(pairs.get(k) == {(i, j) for i in want[0] for j in want[1]},
                  "GROMACS from %s: restraint %d on %s" % (path, k, sorted(pairs.get(k, ()))))
            check(k <= len(amber) and amber[k - 1] == want,
                  "AMBER from %s: restraint %d on %s" % (path, k, amber[k - 1] if k <= len(amber) else None))
            got = tuple(by_serial.get(s) for s in ammp[k - 1]) if k <= len(ammp) else None
            check(got == (want[0][0], want[1][0]), "AMMP from %s: restraint %d on %s" % (path, k, got))
        check_distances(model, back, "GROMACS read back on " + path)


# Atoms named in `evaluate distance` (residue, name, the atoms so named) and
# the chi angles of XPLOR dihedral restraints (residue, four atoms).
MEASURED = [(2, "H2'", ["H2'"]), (2, "H2", ["H2"]), (3, "H5", ["H5"]), (3, "H4*", ["H41", "H42"]),
            (2, "H2'*", ["H2'", "H2''"])]
CHI = [(3, ("O4'", "C1'", "N1", "C2")), (2, ("O4'", "C1'", "N9", "C4"))]


def measures_name_the_atoms():
    """`evaluate distance` takes the atoms so named; an XPLOR dihedral on a
    nucleotide is its chi angle, of the value gemmi measures, from either
    file."""
    dihedrals = "".join("assign %s 1.0 -120.0 20.0 2\n" % " ".join("(resid %d and name %s)" % (number, a)
                                                                   for a in atoms) for number, atoms in CHI)
    for path in MODELS:
        structure = gemmi.read_structure(os.path.join(data, path))
        residue = {r.seqid.num: r for chain in structure[0] for r in chain}
        with scratch(data, path) as work:
            open(os.path.join(work, "d.tbl"), "w").write(dihedrals)
            script = "".join("evaluate distance 1 %d %s 4 H6\n" % (number, name) for number, name, _ in MEASURED)
            out = run_batch(binary, lib, work, "%s %s\n%sread aco xplor d.tbl\nsee aco\nquit\n" %
                            (READS[path], path, script))
        listed = re.split(r"evaluating `", out)[1:]
        check(len(listed) == len(MEASURED), "evaluate on %s: %d measures" % (path, len(listed)))
        for (number, name, want), text in zip(MEASURED, listed):
            got = sorted(re.findall(r"MDL +1 +\[\w +%d +\w+ +([^ \]]+) *\]" % number, text))
            check(got == want, "evaluate distance %d %s on %s: atoms %s" % (number, name, path, got))
        angles = re.findall(r"\[ *D\w +\w +(\d+)\] (\w+) +\[.*\] +(-?\d+\.\d)\s*$", out, re.M)
        for (number, atoms), got in zip(CHI, angles):
            want = np.degrees(gemmi.calculate_dihedral(*(residue[number][a][0].pos for a in atoms)))
            check(got[1] == "CHI" and abs(float(got[2]) - want) < 0.06,
                  "dihedral of residue %d on %s: %s %s, chi is %.1f" % (number, path, got[1], got[2], want))
        check(len(angles) == len(CHI), "see aco on %s: %d dihedrals" % (path, len(angles)))


def main():
    names_resolved()
    writers_name_the_atoms()
    measures_name_the_atoms()
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every restraint name on the nucleotides names its own atoms, from PDB and mmCIF alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
