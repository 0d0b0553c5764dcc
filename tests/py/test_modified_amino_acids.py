#!/usr/bin/python3
"""A peptide with amino acids the atom library does not know: residues 1-19
of 1L2Y with DBB 4, DBB 7 and IAS 9 given as HETATM records
(tests/data/lanthipeptide, PDB and mmCIF), and its CYANA upper limits, which
name the models' DBB as CYANA's ABU on some lines and two serines ALS.

1. The amide proton of a modified amino acid is the one atom H of the
   models under the names XPLOR and the CYANA family give it (HN) as under
   its own: the CYANA file read, then written as XPLOR and as CYANA upper
   limits and each read back, resolves every restraint to the atoms gemmi
   reads under those names, and `see noes sum` equals numpy's.
2. The CYANA reader counts the lines it passes over for each residue name
   it does not hold: ABU and ALS, three lines each.
3. XPLOR RDCs between N and HN of the modified amino acids are held as
   those of a residue of the library: measured on the models' N and H,
   written to NEF and NMR-STAR and read back on the same atoms.
4. Fits take the modified amino acids in: `fitt 1 backbone` over the N, CA
   and C of all 19 residues and `fitt 1 heavy` over every heavy atom, each
   RMSD numpy's fit over those atoms, without a residue said left out.

Usage: test_modified_amino_acids.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, gemmi_or_skip, models_of, noe_atoms, noe_distances, paired_fit_rmsd  # noqa: E402
from batch_support import category_rows, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()
DATA = os.path.join(data, "lanthipeptide")
COORDINATES = {"pdb": "lanthipeptide.pdb", "mmcif": "lanthipeptide.cif"}
UPL = "lanthipeptide.upl"
# The restraints of the upl the reader takes (those of residues the models
# hold): (residue, atom) of each side.
TAKEN = [((2, "H"), (4, "H")), ((4, "H"), (5, "H")), ((4, "HA"), (7, "H")), ((7, "H"), (8, "H")), ((9, "H"), (10, "H"))]

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


class Models:
    """The atoms of the file as gemmi reads them: indices in file order from
    1, positions of each model by (residue, name)."""

    def __init__(self, path):
        structure = gemmi.read_structure(path)
        self.index, self.positions = {}, []
        for model in structure:
            atoms = sorted((a.serial, (r.seqid.num, a.name), a.pos) for ch in model for r in ch for a in r)
            self.positions.append({key: np.array(pos.tolist()) for _, key, pos in atoms})
            for k, (_, key, _) in enumerate(atoms, 1):
                self.index.setdefault(key, k)

    def sums(self, a, b):
        return [np.linalg.norm(p[a] - p[b]) for p in self.positions]


def check_restraints(models, out, what, resolved_at_read=True):
    """The restraints measured on the atoms TAKEN names, each resolved to them
    at the read where the reader resolves (a NEF read resolves as it
    measures)."""
    got, distances = noe_atoms(out), noe_distances(out)
    check(len(got) == len(TAKEN), "%s: %d restraints resolved, %d taken" % (what, len(got), len(TAKEN)))
    for k, ((a, b), sides) in enumerate(zip(TAKEN, got), 1):
        want = ([models.index[a]], [models.index[b]])
        check(sides == want or not resolved_at_read,
              "%s: restraint %d (%s - %s) on atoms %s, the models' %s" % (what, k, a, b, sides, want))
        numpy = models.sums(a, b)
        check(len(distances.get(k, [])) == len(numpy) and
              all(abs(g - w) < 0.006 for g, w in zip(distances.get(k, []), numpy)),
              "%s: restraint %d at %s A, numpy %s" % (what, k, distances.get(k), ["%.2f" % w for w in numpy]))
    check("not found in model" not in out or " 0 restraint atom groups not found" in out,
          "%s: a restraint atom not found" % what)


def nef_atom_names(path):
    """[(residue, atom name)] of both sides of every distance row."""
    rows = category_rows(path, "_nef_distance_restraint",
                         ["sequence_code_1", "atom_name_1", "sequence_code_2", "atom_name_2"])
    return [((int(r[0]), r[1]), (int(r[2]), r[3])) for r in rows]


def amide_protons_written_and_read_back(kind):
    """The CYANA file read, then written as XPLOR, CYANA and NEF, each read
    back; what every read holds goes out to NEF under the models' names (H
    of the modified residues, as NEF to NEF writes it, never HN) and comes
    back from NEF on the same atoms."""
    coords = COORDINATES[kind]
    models = Models(os.path.join(DATA, coords))
    with scratch(DATA, coords, UPL) as work:
        out = run_batch(binary, lib, work, "read %s %s\nread upl cyana %s\nsee noes iat\nsee noes sum\n"
                        "write upl xplor back.tbl\n\n\nwrite upl cyana back.upl\nwrite upl nef back.nef\nquit\n"
                        % (kind, coords, UPL))
        check_restraints(models, out, "%s read from the CYANA file" % kind)
        for reread, name in (("read constraints xplor", "back.tbl"), ("read upl cyana", "back.upl"),
                             ("read nef", "back.nef")):
            written = open(os.path.join(work, name)).read()
            if not name.endswith(".nef"):
                check(re.search(r"\b(4|7|9)\b.{0,30}\bHN\b", written) is not None,
                      "%s: %s names the amide proton otherwise: %s" % (kind, name, written[-600:]))
            back = run_batch(binary, lib, work, "read %s %s\n%s %s\nsee noes iat\nsee noes sum\n"
                             "write upl nef again.nef\nquit\n" % (kind, coords, reread, name))
            check_restraints(models, back, "%s: %s read back" % (kind, name), not name.endswith(".nef"))
            check(nef_atom_names(os.path.join(work, "again.nef")) == TAKEN,
                  "%s: %s read back goes out to NEF as %s, the models' names %s" %
                  (kind, name, nef_atom_names(os.path.join(work, "again.nef")), TAKEN))
    return out


def every_reason_counted(out, kind):
    said = re.findall(r"\*\* (\d+) line\(s\) passed over, the first \(line (\d+)\): `(\w+)' is a residue", out)
    check(sorted(said) == [("3", "12", "ALS"), ("3", "9", "ABU")],
          "%s: lines passed over said %s, three naming ABU (from line 9) and three ALS (from 12)" % (kind, said))


def fits_take_modified_amino_acids(kind):
    coords = COORDINATES[kind]
    models = [atoms_of(lines) for lines in models_of(open(os.path.join(DATA, "lanthipeptide.pdb")).read())]
    wanted = {"backbone": lambda name, element: name in ("N", "CA", "C"),
              "heavy": lambda name, element: element != "H"}
    with scratch(DATA, coords) as work:
        for word, takes in wanted.items():
            out = run_batch(binary, lib, work, "read %s %s\nfitt 1 %s\nquit\n" % (kind, coords, word))
            got = [float(v) for v in re.findall(r"RMSD %s +([\d.]+)" % word, out)]
            want = [paired_fit_rmsd(models[0], m, takes) for m in models]
            check(len(got) == len(want) and all(abs(g - w) < 0.001 for g, w in zip(got, want)),
                  "%s fitt 1 %s: RMSD %s, numpy over every residue's atoms %s" %
                  (kind, word, got, ["%.3f" % w for w in want]))
            check("left out" not in out, "%s fitt 1 %s leaves residues out" % (kind, word))


# XPLOR RDCs between N and HN of the modified amino acids and of a residue of
# the library: (residue, atom) of each side.
RDCS = [((4, "N"), (4, "H")), ((9, "N"), (9, "H")), ((5, "N"), (5, "H"))]
SANI = "".join("assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y) "
               "(resid %d and name N) (resid %d and name HN) 10.0 1.0\n" % (a[0], b[0]) for a, b in RDCS)


def rdc_atoms(out):
    """[(side-1 atom indices, side-2 atom indices)] of `see rdc iat` (whose
    columns are padded with backspaces)."""
    sides = re.findall(r"\d+ \([^)]*\) \[([\d ]*)\][\s\b]+\([^)]*\) \[([\d ]*)\]", out)
    return [([int(n) for n in a.split()], [int(n) for n in b.split()]) for a, b in sides]


def rdcs_on_modified_amino_acids(kind):
    """The RDCs of an XPLOR table on DBB 4 and IAS 9 are held as those on
    GLN 5: measured on the models' N and H, written to NEF and NMR-STAR and
    read back on the same atoms (before, a name the library does not give
    the residue took them out of use: every writer left them out)."""
    coords = COORDINATES[kind]
    models = Models(os.path.join(DATA, coords))
    want = [([models.index[a]], [models.index[b]]) for a, b in RDCS]
    with scratch(DATA, coords) as work:
        open(os.path.join(work, "r.tbl"), "w").write(SANI)
        out = run_batch(binary, lib, work, "read %s %s\nread rdc xplor r.tbl\nsee rdc iat\nwrite rdc nef r.nef\n"
                        "write star r.str\nquit\n" % (kind, coords))
        check(rdc_atoms(out) == want, "%s: the RDCs on atoms %s, the models' %s" % (kind, rdc_atoms(out), want))
        check("left out" not in out, "%s: RDCs left out of a write: %s" % (kind, out[-1500:]))
        for reread in ("read nef r.nef rdc", "read star r.str rdc"):
            back = run_batch(binary, lib, work, "read %s %s\n%s\nsee rdc iat\nquit\n" % (kind, coords, reread))
            check(rdc_atoms(back) == want, "%s: %s gives the RDCs on atoms %s, the models' %s" %
                  (kind, reread, rdc_atoms(back), want))


def main():
    for kind in COORDINATES:
        rdcs_on_modified_amino_acids(kind)
        out = amide_protons_written_and_read_back(kind)
        every_reason_counted(out, kind)
        fits_take_modified_amino_acids(kind)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("the modified amino acids keep their amide protons through XPLOR and CYANA and take part in fits")
    return 0


if __name__ == "__main__":
    sys.exit(main())
