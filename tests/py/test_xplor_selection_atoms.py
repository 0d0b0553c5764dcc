#!/usr/bin/python3
"""An XPLOR selection names the atoms XPLOR would select by it, on a protein,
an RNA and a DNA alike, whichever reader held the model.

1. Names: on a protein-RNA complex whose chains are numbered alike (chain A
   residues 1-5 of 1BRV, chain B the RNA G A C U numbered 1-4; PDB and
   mmCIF, tests/data/rna_protein) and on a DNA duplex (tests/data/dna_duplex),
   a name without a wildcard names that atom alone (RNA C2 is not C2', H5'
   not H5'', O2 of a guanine no atom at all), and '*', '%', '#' and '+'
   match as XPLOR defines them ('%' one character, '#' digits, '+' one
   digit: H% of an alanine is its HN and HA, C%' a sugar's primed carbons,
   HD% of a leucine no atom). Checked by the atoms `see noes iat` lists
   against gemmi's reading of the files, and by `see noes sum` against
   numpy's r^-6 sums over those atoms.
2. Selections without an atom name: a whole residue (resid 172 of 1BRV, a
   whole nucleotide, a whole leucine) and a whole segment or range of
   residues (segid B, resid 2:3 and segid B) name every atom they hold,
   and the read says none names an atom its residue lacks; the measures ave,
   sum and cen (the r^-6 average, the r^-6 sum and the mean of the pair
   distances) over every model equal numpy's over those atoms.
3. A base's amino names in other forms: XPLOR's H2* and H2% of a guanine
   and H4* of a cytosine go out to NEF as H2* and H4* (NEF's '*' is XPLOR's)
   and come back with the primed proton, from NMR-STAR (whose rows name
   atoms as NEF's do) as from NEF; H2# goes out as NEF's H2% (digits),
   and back to XPLOR as H2#, never as XPLOR's H2%, which takes H2' too.
4. A dihedral's atoms named with wildcards (an older file's O4* and C1*
   of a nucleotide) are the one atom each name selects, measured by `see
   aco` as gemmi measures them; a name that selects two (C5* of a cytosine,
   its C5' and C5) passes the restraint over.
5. Those restraints in other forms: NEF names a whole residue "*" (its "%"
   stands for digits), as gemmi reads the file written, and our NEF reader
   takes it back whole (the measures again numpy's); the CYANA family (upl
   and lol of CYANA and DYANA, DIANA, DISMAN) has no name for it, so each
   writer leaves such a restraint out, counted, writes the others, and the
   CYANA reader takes back every line written.

Usage: test_xplor_selection_atoms.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, noe_atoms, noe_distances, run_batch, scratch  # noqa: E402,E501

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()
COMPLEX = os.path.join(data, "rna_protein")
DUPLEX = os.path.join(data, "dna_duplex")
READS = {".pdb": "read pdb", ".ent": "read pdb", ".cif": "read mmcif"}

# (chain, residue, XPLOR name, the atoms it names). The protein: GLU 1, GLY 2,
# ASN 3, LEU 4, ALA 5; the RNA: G 1, A 2, C 3, U 4.
COMPLEX_NAMES = [
    ("A", 1, "C", ["C"]), ("A", 1, "O", ["O"]), ("A", 1, "HN", ["H"]), ("A", 1, "HG%", ["HG2", "HG3"]),
    ("A", 1, "OE#", ["OE1", "OE2"]), ("A", 1, "H*", ["H", "HA", "HB2", "HB3", "HG2", "HG3", "HE2"]),
    ("A", 2, "H%", ["H"]), ("A", 2, "C%", ["CA"]),
    ("A", 3, "HD2%", ["HD21", "HD22"]), ("A", 3, "HD%", []),
    ("A", 4, "HD1#", ["HD11", "HD12", "HD13"]), ("A", 4, "CD%", ["CD1", "CD2"]), ("A", 4, "HD%", []),
    ("A", 4, "HD*", ["HD11", "HD12", "HD13", "HD21", "HD22", "HD23"]),
    ("A", 5, "HB+", ["HB1", "HB2", "HB3"]), ("A", 5, "C%", ["CA", "CB"]), ("A", 5, "H%", ["H", "HA"]),
    # '#' takes a run of digits, none too; '+' one digit, never a letter.
    ("A", 5, "C#", ["C"]), ("A", 5, "C+", []), ("A", 4, "HD#", ["HD11", "HD12", "HD13", "HD21", "HD22", "HD23"]),
    ("A", 4, "HD+", []), ("A", 1, "OE+", ["OE1", "OE2"]),
    ("B", 1, "C2", ["C2"]), ("B", 1, "C5", ["C5"]), ("B", 1, "H5'", ["H5'"]), ("B", 1, "H5''", ["H5''"]),
    ("B", 1, "O2", []), ("B", 1, "H1", ["H1"]), ("B", 1, "H2#", ["H21", "H22"]), ("B", 1, "H5'%", ["H5''"]),
    ("B", 1, "H%", ["H8", "H1"]), ("B", 1, "C%'", ["C5'", "C4'", "C3'", "C2'", "C1'"]),
    ("B", 1, "O%'", ["O5'", "O4'", "O3'", "O2'"]),
    # A base's amino protons beside the sugar's primed one: '*' and '%' take
    # H2' too, '#' and '+' only digits.
    ("B", 1, "H2*", ["H2'", "H21", "H22"]), ("B", 1, "H2%", ["H2'", "H21", "H22"]), ("B", 1, "H2+", ["H21", "H22"]),
    ("B", 2, "C2", ["C2"]), ("B", 2, "H2", ["H2"]), ("B", 2, "O2'", ["O2'"]), ("B", 2, "H6#", ["H61", "H62"]),
    ("B", 3, "C5", ["C5"]), ("B", 3, "H5", ["H5"]), ("B", 3, "O2", ["O2"]), ("B", 3, "H5*", ["H5'", "H5''", "H5"]),
    ("B", 3, "H4#", ["H41", "H42"]), ("B", 3, "HO2'", ["HO2'"]), ("B", 3, "H4*", ["H4'", "H41", "H42"]),
    ("B", 3, "H4%", ["H4'", "H41", "H42"]),
    ("B", 4, "O2", ["O2"]), ("B", 4, "O4", ["O4"]), ("B", 4, "H3", ["H3"]), ("B", 4, "H5'", ["H5'"]),
    ("B", 4, "O3'", ["O3'"]), ("B", 4, "HO3'", ["HO3'"]),
]
# The duplex: DG 1, DC 2, 5CM 3, DG 4 in chain A; DC 5, DG 6, DG 7, DC 8 in B.
DUPLEX_NAMES = [
    ("A", 1, "H2''", ["H2''"]), ("A", 1, "H2'%", ["H2''"]), ("A", 1, "H2'*", ["H2'", "H2''"]),
    ("A", 2, "C%'", ["C5'", "C4'", "C3'", "C2'", "C1'"]), ("A", 2, "C5", ["C5"]), ("A", 2, "H4#", ["H41", "H42"]),
    ("B", 6, "H1", ["H1"]), ("B", 6, "N%", ["N9", "N7", "N1", "N2", "N3"]), ("B", 8, "H5*", ["H5'", "H5''", "H5"]),
    ("B", 6, "H2*", ["H2'", "H2''", "H21", "H22"]), ("B", 6, "H2%", ["H2'", "H21", "H22"]),
    ("B", 6, "H2#", ["H21", "H22"]), ("A", 2, "H4%", ["H4'", "H41", "H42"]), ("A", 2, "H4*", ["H4'", "H41", "H42"]),
]
# The atom the names of each are measured to.
PARTNERS = {"rna_protein": ("A", 1, "CA"), "dna_duplex": ("A", 1, "C1'")}


class Atoms:
    """The atoms of a file as gemmi reads them: the program's indices (file
    order from 1) and each model's positions, by chain, residue and name."""

    def __init__(self, path):
        structure = gemmi.read_structure(path)
        self.index, self.positions = {}, []
        for model in structure:
            # gemmi puts a chain's ligand after B back into chain A: file
            # order is serial order.
            atoms = sorted((atom.serial, (chain.name, residue.seqid.num, atom.name), atom.pos)
                           for chain in model for residue in chain for atom in residue)
            positions = {}
            for k, (_, key, pos) in enumerate(atoms, 1):
                self.index.setdefault(key, k)
                positions[key] = np.array(pos.tolist())
            self.positions.append(positions)
        self.name = {k: key for key, k in self.index.items()}

    def of_residues(self, chain, numbers):
        return [key for key in self.index if key[0] == chain and key[1] in numbers]

    def measures(self, side1, side2):
        """[(ave, sum, cen)] of each model over every pair of the two sides."""
        out = []
        for positions in self.positions:
            d = np.array([np.linalg.norm(positions[a] - positions[b]) for a in side1 for b in side2])
            out.append((np.mean(d ** -6.0) ** (-1 / 6), np.sum(d ** -6.0) ** (-1 / 6), np.mean(d)))
        return out


failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


def selection(chain, number, name=None):
    words = ["segid %s" % chain] + (["resid %s" % number] if number is not None else [])
    return "(" + " and ".join(words + (["name %s" % name] if name else [])) + ")"


def run(folder, path, table, methods=("sum",)):
    """The output of reading the model and the table, then `see noes iat`
    and `see noes` with each method, each method's output apart."""
    with scratch(folder, path) as work:
        open(os.path.join(work, "x.tbl"), "w").write(table)
        outputs = {}
        for method in methods:
            outputs[method] = run_batch(binary, lib, work, "%s %s\nread constraints xplor x.tbl\nsee noes iat\n"
                                        "see noes %s\nquit\n" % (READS[path[-4:]], path, method))
    return outputs


def names_name_their_atoms(folder, files, cases):
    partner = PARTNERS[os.path.basename(folder)]
    table = "".join("assign %s %s 5.0 1.0 1.0\n" % (selection(c, r, n), selection(*partner)) for c, r, n, _ in cases)
    for path in files:
        atoms = Atoms(os.path.join(folder, path))
        out = run(folder, path, table)["sum"]
        resolved, distances = noe_atoms(out), noe_distances(out)
        check(len(resolved) == len(cases), "%s: %d of %d restraints resolved" % (path, len(resolved), len(cases)))
        for k, ((chain, number, name, want), got) in enumerate(zip(cases, resolved), 1):
            keys = [(chain, number, a) for a in want]
            names = sorted(atoms.name[i][2] for i in got[0])
            check(names == sorted(want), "%s: %s %d name %s names %s, XPLOR %s" %
                  (path, chain, number, name, names, sorted(want)))
            if not keys:
                check(set(distances.get(k, [])) == {99.99},
                      "%s: %s %d name %s (no atom) measured %s" % (path, chain, number, name, distances.get(k)))
                continue
            want_sums = [s for _, s, _ in atoms.measures(keys, [partner])]
            got_sums = distances.get(k, [])
            check(len(got_sums) == len(want_sums) and all(abs(g - w) < 0.006 for g, w in zip(got_sums, want_sums)),
                  "%s: %s %d name %s at %s A, numpy %s" % (path, chain, number, name, got_sums,
                                                          ["%.2f" % w for w in want_sums]))


# Selections without an atom name: (file, selection, its residues as
# (chain, numbers), the atom it is measured to).
WHOLE = [
    ("pdb1brv.ent", "(resid 172)", ("A", [172]), ("A", 180, "CA")),
    ("pdb1brv.ent", "(segid A and resid 172)", ("A", [172]), ("A", 180, "CA")),
    ("rna_protein/rna_protein.pdb", "(segid B and resid 2)", ("B", [2]), ("A", 4, "CA")),
    ("rna_protein/rna_protein.pdb", "(segid B)", ("B", [1, 2, 3, 4]), ("A", 1, "CA")),
    ("rna_protein/rna_protein.pdb", "(resid 2:3 and segid B)", ("B", [2, 3]), ("A", 4, "CA")),
    ("rna_protein/rna_protein.pdb", "(segid A and resid 4)", ("A", [4]), ("B", 3, "P")),
    ("rna_protein/rna_protein.cif", "(segid B)", ("B", [1, 2, 3, 4]), ("A", 1, "CA")),
    ("rna_protein/rna_protein.cif", "(segid B and resid 3)", ("B", [3]), ("A", 4, "HD11")),
]


def whole_residues_and_segments():
    by_file = {}
    for entry in WHOLE:
        by_file.setdefault(entry[0], []).append(entry)
    for path, entries in by_file.items():
        folder, name = os.path.split(os.path.join(data, path))
        atoms = Atoms(os.path.join(folder, name))
        table = "".join("assign %s %s 9.0 1.0 1.0\n" % (sel, selection(*partner)) for _, sel, _, partner in entries)
        outputs = run(folder, name, table, ("ave", "sum", "cen"))
        resolved = noe_atoms(outputs["sum"])
        check("atoms its residues lack" not in outputs["sum"],
              "%s: the read says a whole residue names an atom its residue lacks" % path)
        for k, (_, sel, (chain, numbers), partner) in enumerate(entries, 1):
            keys = atoms.of_residues(chain, numbers)
            got = sorted(resolved[k - 1][0]) if k <= len(resolved) else None
            check(got == sorted(atoms.index[key] for key in keys),
                  "%s %s: %s of its %d atoms resolved" % (path, sel, len(got or []), len(keys)))
            want = atoms.measures(keys, [partner])
            for m, method in enumerate(("ave", "sum", "cen")):
                values = noe_distances(outputs[method]).get(k, [])
                check(len(values) == len(want) and all(abs(v - w[m]) < 0.006 for v, w in zip(values, want)),
                      "%s %s, %s: %s A in model 1, numpy over its %d atoms %.3f (%d of %d models listed)" %
                      (path, sel, method, values[:1], len(keys), want[0][m], len(values), len(want)))


# Whole residues and a restraint between two atoms, on 1BRV and on the complex.
FORMS = {
    "pdb1brv.ent": ["(resid 172)", "(resid 175 and name CA)"],
    "rna_protein/rna_protein.pdb": ["(segid B and resid 2)", "(segid B)", "(segid A and resid 2 and name CA)"],
}
FORM_PARTNER = {"pdb1brv.ent": ("A", 180, "CA"), "rna_protein/rna_protein.pdb": ("A", 4, "CA")}
CYANA_FAMILY = [("upl cyana", "o.upl"), ("lol cyana", "o.lol"), ("upl dyana", "o.dya"), ("upl diana", "o.dia"),
                ("upl disman", "o.dis")]


def whole_residues_in_other_forms():
    for path, selections in FORMS.items():
        folder, name = os.path.split(os.path.join(data, path))
        atoms, partner = Atoms(os.path.join(folder, name)), FORM_PARTNER[path]
        whole = [sel for sel in selections if "name" not in sel]
        table = "".join("assign %s %s 9.0 1.0 1.0\n" % (sel, selection(*partner)) for sel in selections)
        writes = "".join("write %s %s\n" % w for w in CYANA_FAMILY)
        with scratch(folder, name) as work:
            open(os.path.join(work, "x.tbl"), "w").write(table)
            out = run_batch(binary, lib, work, "%s %s\nread constraints xplor x.tbl\nwrite upl nef o.nef\n%squit\n"
                            % (READS[name[-4:]], name, writes))
            for command, written in CYANA_FAMILY:
                text = open(os.path.join(work, written)).read()
                lines = [line for line in text.splitlines() if line.strip() and not line.startswith("#")]
                check("*" not in text.replace("# ", "").split("#")[0] and all(" * " not in line for line in lines),
                      "%s %s: a whole residue written: %s" % (path, command, lines))
                check(len(lines) >= len(selections) - len(whole),
                      "%s %s: %d lines for the %d restraints of atoms" % (path, command, len(lines),
                                                                        len(selections) - len(whole)))
            said = re.findall(r"\*WARN\* (\d+) restraints left out: a whole residue", out)
            # DIANA and DISMAN leave an ambiguous restraint out before (segid B, four residues).
            check(said[:3] == [str(len(whole))] * 3 and len(said) == len(CYANA_FAMILY),
                  "%s: the CYANA family's writers count %s whole-residue restraints left out, %d held" %
                  (path, said, len(whole)))
            back = run_batch(binary, lib, work, "%s %s\nread upl cyana o.upl\nquit\n" % (READS[name[-4:]], name))
            check("passed over" not in back and "skipped" not in back.lower(),
                  "%s: the CYANA reader passes over lines written: %s" % (path, back[-800:]))
            rows = category_rows(os.path.join(work, "o.nef"), "_nef_distance_restraint",
                                 ["restraint_id", "sequence_code_1", "atom_name_1"])
            names = {(int(r[0]), int(r[1])): r[2] for r in rows}
            for k, sel in enumerate(selections, 1):
                if sel in whole:
                    named = [v for (rid, _), v in names.items() if rid == k]
                    check(named and set(named) == {"*"}, "%s: NEF names %s %s" % (path, sel, named))
            outputs = {m: run_batch(binary, lib, work, "%s %s\nread nef o.nef noe\nsee noes %s\nquit\n"
                                    % (READS[name[-4:]], name, m)) for m in ("ave", "sum", "cen")}
        for k, sel in enumerate(whole, 1):
            chain, numbers = ("A", [172]) if path == "pdb1brv.ent" else \
                ("B", [2]) if "resid" in sel else ("B", [1, 2, 3, 4])
            want = atoms.measures(atoms.of_residues(chain, numbers), [partner])
            for m, method in enumerate(("ave", "sum", "cen")):
                values = noe_distances(outputs[method]).get(k, [])
                check(len(values) == len(want) and all(abs(v - w[m]) < 0.006 for v, w in zip(values, want)),
                      "%s %s read back from NEF, %s: %s A in model 1, numpy %.3f" %
                      (path, sel, method, values[:1], want[0][m]))


# A base's amino names through the other forms: (residue, XPLOR name, its
# atoms, the NEF name written for them).
AMINO_NAMES = [(1, "H2*", ["H2'", "H21", "H22"], "H2*"), (1, "H2%", ["H2'", "H21", "H22"], "H2*"),
               (1, "H2#", ["H21", "H22"], "H2%"), (3, "H4*", ["H4'", "H41", "H42"], "H4*"),
               (3, "H4#", ["H41", "H42"], "H4%")]


def amino_names_in_other_forms():
    """XPLOR's H2* and H4% keep their atoms through NEF and NMR-STAR and back, and NEF's
    H2% (digits) its own through XPLOR and back: each file written and read
    again is measured as numpy measures the atoms."""
    atoms = Atoms(os.path.join(COMPLEX, "rna_protein.pdb"))
    partner = ("A", 1, "CA")
    table = "".join("assign %s %s 5.0 1.0 1.0\n" % (selection("B", r, n), selection(*partner))
                    for r, n, _, _ in AMINO_NAMES)
    want = [[s for _, s, _ in atoms.measures([("B", r, a) for a in names], [partner])] for r, _, names, _ in AMINO_NAMES]
    read = "read pdb rna_protein.pdb\n"
    with scratch(COMPLEX, "rna_protein.pdb") as work:
        open(os.path.join(work, "x.tbl"), "w").write(table)
        run_batch(binary, lib, work, read + "read constraints xplor x.tbl\nwrite upl nef o.nef\nwrite star o.str\nquit\n")
        rows = category_rows(os.path.join(work, "o.nef"), "_nef_distance_restraint", ["restraint_id", "atom_name_1"])
        check([r[1] for r in rows] == [nef for _, _, _, nef in AMINO_NAMES],
              "NEF names of %s: %s" % ([n for _, n, _, _ in AMINO_NAMES], [r[1] for r in rows]))
        run_batch(binary, lib, work, read + "read nef o.nef noe\nwrite upl xplor b.tbl\n\n\nquit\n")
        for how in ("read nef o.nef noe", "read star o.str noe", "read constraints xplor b.tbl"):
            got = noe_distances(run_batch(binary, lib, work, read + how + "\nsee noes sum\nquit\n"))
            for k, ((r, name, _, _), sums) in enumerate(zip(AMINO_NAMES, want), 1):
                check(len(got.get(k, [])) == len(sums) and all(abs(g - w) < 0.006 for g, w in zip(got[k], sums)),
                      "%s: B %d %s at %s A, numpy %s" % (how, r, name, got.get(k), ["%.2f" % w for w in sums]))


# A dihedral's atoms named with XPLOR's wildcards, as older files name a
# nucleotide's primed atoms (O4*, C1*): (folder, file, chain, residue, the
# four names, the atoms XPLOR selects, or None where a name selects more than
# one atom and the restraint is passed over).
DIHEDRAL_NAMES = [
    (DUPLEX, "dna_duplex.pdb", "B", 6, ("O4*", "C1*", "N9", "C4"), ("O4'", "C1'", "N9", "C4")),
    (DUPLEX, "dna_duplex.cif", "A", 2, ("C5%", "C4%", "C3%", "O3%"), ("C5'", "C4'", "C3'", "O3'")),
    (DUPLEX, "dna_duplex.pdb", "A", 2, ("C5*", "C4*", "C3*", "O3*"), None),  # C5* takes C5' and the base's C5
    (COMPLEX, "rna_protein.pdb", "B", 1, ("O4*", "C1*", "N9", "C4"), ("O4'", "C1'", "N9", "C4")),
]


def dihedral_wildcards():
    """`see aco` measures each dihedral over the atoms its wildcard names
    select, as gemmi measures them; a name that selects two atoms passes
    the restraint over, said."""
    for folder, name, chain, number, names, atoms in DIHEDRAL_NAMES:
        sel = " ".join("(segid %s and resid %d and name %s)" % (chain, number, n) for n in names)
        with scratch(folder, name) as work:
            open(os.path.join(work, "d.tbl"), "w").write("assign %s 1.0 140.0 20.0 2\n" % sel)
            out = run_batch(binary, lib, work, "%s %s\nread aco xplor d.tbl\nsee aco\nquit\n" % (READS[name[-4:]], name),
                            status=0 if atoms else 1)
        listed = re.findall(r"^ +1 \[.*\] -- IATs\[[^]]*\]((?:[ \t]+\S+)+)$", out, re.M)
        if atoms is None:
            check(not listed and "dihedral atom selection naming more than one atom" in out,
                  "%s %s %d %s: measured %s, not passed over" % (name, chain, number, names, listed))
            continue
        structure = gemmi.read_structure(os.path.join(folder, name))
        want = [np.degrees(gemmi.calculate_dihedral(*(m[chain][str(number)][0][a][0].pos for a in atoms)))
                for m in structure]
        got = [float(v) for v in listed[0].split()] if listed else []
        check(len(got) == len(want) and all(abs(g - w) < 0.06 for g, w in zip(got, want)),
              "%s %s %d %s: see aco %s, gemmi over %s %s" % (name, chain, number, names, got, atoms,
                                                          ["%.1f" % w for w in want]))


def main():
    names_name_their_atoms(COMPLEX, ("rna_protein.pdb", "rna_protein.cif"), COMPLEX_NAMES)
    names_name_their_atoms(DUPLEX, ("dna_duplex.pdb", "dna_duplex.cif"), DUPLEX_NAMES)
    whole_residues_and_segments()
    whole_residues_in_other_forms()
    amino_names_in_other_forms()
    dihedral_wildcards()
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every XPLOR selection names the atoms XPLOR selects by it; whole residues and segments are measured whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
