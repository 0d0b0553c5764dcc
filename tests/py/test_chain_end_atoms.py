#!/usr/bin/python3
"""The atoms of a chain's ends as what they are, on a peptide whose
C-terminus is amidated (tests/data/amidated: ARG 16 holds NT, HT1 and HT2
beside its own N; PDB and mmCIF) and on 1BRV, whose N-terminal VAL 171 holds
one H.

1. NT is never the residue's N: RAMACHANDRAN.OUT gives every residue the phi
   and psi gemmi measures over C-N-CA-C and N-CA-C-N (GLY 15's psi to ARG
   16's N, not to NT), `check` finds no mirror (ARG 16's CA-N-C-CB is near
   +34 degrees, where CA-NT-C-CB is near -40), and NT is backbone beside N
   for the atom classes: `fitt 1 backbone` equals numpy's fit over N, CA, C
   and NT.
2. XPLOR's names of a chain's ends (HT1-HT3 and HT# of an NH3+ group, OT1
   and OT2 of a carboxyl group) name those atoms on the chain's end residues
   and no atom on any other residue (one inside the chain, the other end,
   an amidated C-terminus), which the read counts and names; the amide's HT1 and HT2 are the amide's; the N-terminal residue
   holding one H answers to HN and HN* alike. Checked by the atoms `see noes
   iat` lists against gemmi's reading and by `see noes sum` against numpy;
   written to NEF and NMR-STAR and read back, each names the same atoms (an
   inner OT1 none, never that residue's O; the amide's HT1 its own, never
   an N-terminal H1).

Usage: test_chain_end_atoms.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, gemmi_or_skip, models_of, noe_atoms, noe_distances, paired_fit_rmsd  # noqa: E402
from batch_support import run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()
AMIDATED = os.path.join(data, "amidated")
READS = {".pdb": "read pdb", ".ent": "read pdb", ".cif": "read mmcif"}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


def residues(path):
    """[[gemmi residue]] of every model."""
    return [[r for chain in model for r in chain] for model in gemmi.read_structure(path)]


def dihedral(*atoms):
    return np.degrees(gemmi.calculate_dihedral(*(a.pos for a in atoms)))


def write_charmm_card(source, target):
    """Model 1 of a PDB file as a CHARMM card file."""
    rows = [line for line in models_of(open(source).read())[0]]
    with open(target, "w") as out:
        out.write("* model 1 of %s\n*\n%5d\n" % (os.path.basename(source), len(rows)))
        for k, line in enumerate(rows, 1):
            out.write("%5d%5d %-4s %-4s%10.5f%10.5f%10.5f %-4s %-4d %9.5f\n" % (
                k, int(line[22:26]), line[17:20].strip(), line[12:16].strip(), float(line[30:38]),
                float(line[38:46]), float(line[46:54]), line[21], int(line[22:26]), 0.0))


def backbone_angles():
    """RAMACHANDRAN.OUT and `check` on the amidated peptide, from PDB, mmCIF
    and (model 1) a CHARMM card, against gemmi."""
    for name in ("amidated.pdb", "amidated.cif", "amidated.crd"):
        with scratch(AMIDATED, "amidated.pdb", "amidated.cif") as work:
            write_charmm_card(os.path.join(work, "amidated.pdb"), os.path.join(work, "amidated.crd"))
            read = {".pdb": "read pdb", ".cif": "read mmcif", ".crd": "read coordinates charmm"}[name[-4:]]
            out = run_batch(binary, lib, work, "%s %s\nrama\nr.ps\n1 %d\n\nresname\nall\ncheck\nquit\n"
                            % (read, name, 1 if name.endswith(".crd") else 3))
            table = open(os.path.join(work, "RAMACHANDRAN.OUT")).read()
        listed = [[(int(n), float(phi), float(psi)) for n, phi, psi in re.findall(r"^ \w+ +(\d+) +(\S+) +(\S+)", part,
                                                                                re.M)]
                  for part in table.split("RAMACHANDRAN   MODEL")[1:]]
        models = residues(os.path.join(AMIDATED, "amidated.pdb" if name.endswith(".crd") else name))
        for m, model in enumerate(models[:len(listed)] if name.endswith(".crd") else models):
            want = [(k + 1, dihedral(model[k - 1]["C"][0], r["N"][0], r["CA"][0], r["C"][0]),
                     dihedral(r["N"][0], r["CA"][0], r["C"][0], model[k + 1]["N"][0]))
                    for k, r in enumerate(model) if 0 < k < len(model) - 1]
            got = listed[m] if m < len(listed) else []
            check(len(got) == len(want) and all(g[0] == w[0] and abs(g[1] - w[1]) < 0.002 and
                                                abs(g[2] - w[2]) < 0.002 for g, w in zip(got, want)),
                  "%s model %d: RAMACHANDRAN.OUT %s, gemmi %s" % (name, m + 1, got[-2:], want[-2:]))
            last = model[-1]
            chiral = dihedral(last["CA"][0], last["N"][0], last["C"][0], last["CB"][0])
            check(chiral > 0, "%s model %d: ARG 16's CA-N-C-CB is %.1f" % (name, m + 1, chiral))
        check("No mirror detected" in out and "is mirror" not in out,
              "%s: check finds a mirror: %s" % (name, re.findall(r".*is mirror.*", out)))


def backbone_fits():
    """NT is backbone beside N: fitt over the class equals numpy over N, CA,
    C and NT."""
    models = [atoms_of(m) for m in models_of(open(os.path.join(AMIDATED, "amidated.pdb")).read())]
    with scratch(AMIDATED, "amidated.pdb") as work:
        out = run_batch(binary, lib, work, "read pdb amidated.pdb\nfitt 1 backbone\nquit\n")
    fitted = {int(m): float(v) for m, v in re.findall(r"optimal rotate for +(\d+) over +1  -- RMSD backbone +(\S+)",
                                                      out)}
    for m in (2, 3):
        want = paired_fit_rmsd(models[0], models[m - 1], lambda name, element: name in ("N", "CA", "C", "NT"))
        check(abs(fitted.get(m, -1) - want) < 0.0015, "fitt 1 backbone, model %d: %s A, numpy over N CA C NT %.3f"
              % (m, fitted.get(m), want))


# (file, residue, XPLOR name, the atoms it names). The amidated peptide: ASN
# 1 holds H1-H3, GLN 5 and TRP 6 lie inside the chain, ARG 16 ends it in an
# amide. 1BRV: VAL 171 holds one H, GLU 189 ends the chain without OXT.
TERMINAL_NAMES = [
    ("amidated", 1, "HT#", ["H1", "H2", "H3"]), ("amidated", 1, "HT2", ["H2"]), ("amidated", 1, "OT1", []),
    ("amidated", 5, "HT#", []), ("amidated", 5, "HT1", []), ("amidated", 5, "OT1", []), ("amidated", 6, "OT2", []),
    ("amidated", 6, "HT*", []), ("amidated", 5, "HN*", ["H"]),
    ("amidated", 16, "HT1", ["HT1"]), ("amidated", 16, "HT#", ["HT1", "HT2"]), ("amidated", 16, "NT", ["NT"]),
    ("amidated", 16, "OT1", []), ("amidated", 16, "HN", ["H"]),
    ("1brv", 171, "HN", ["H"]), ("1brv", 171, "HN*", ["H"]), ("1brv", 171, "HT#", ["H"]),
    ("1brv", 177, "HT#", []), ("1brv", 178, "OT1", []), ("1brv", 189, "OT1", ["O"]), ("1brv", 189, "HT1", []),
]
FILES = {"amidated": [os.path.join(AMIDATED, "amidated.pdb"), os.path.join(AMIDATED, "amidated.cif")],
         "1brv": [os.path.join(data, "pdb1brv.ent")]}
PARTNER = {"amidated": (3, "CA"), "1brv": (180, "CA")}


def terminal_names():
    for kind, paths in FILES.items():
        cases = [c for c in TERMINAL_NAMES if c[0] == kind]
        partner = PARTNER[kind]
        table = "".join("assign (resid %d and name %s) (resid %d and name %s) 9.0 1.0 1.0\n" % (r, n, *partner)
                        for _, r, n, _ in cases)
        inside = sum(1 for _, r, n, want in cases if not want and n[:2] in ("HT", "OT"))
        for path in paths:
            folder, name = os.path.split(path)
            model = gemmi.read_structure(path)
            index = {}
            for serial, (r, a) in enumerate(((r, a) for chain in model[0] for r in chain for a in r), 1):
                index[serial] = (r.seqid.num, a.name)
            positions = [{(r.seqid.num, a.name): np.array(a.pos.tolist()) for chain in m for r in chain for a in r}
                         for m in model]
            with scratch(folder, name) as work:
                open(os.path.join(work, "t.tbl"), "w").write(table)
                out = run_batch(binary, lib, work, "%s %s\nread constraints xplor t.tbl\nsee noes iat\nsee noes sum\n"
                                "write upl nef t.nef\nwrite star t.str\nquit\n" % (READS[name[-4:]], name))
                # NEF and NMR-STAR carry each name to the atoms XPLOR's names.
                back = {how: run_batch(binary, lib, work, "%s %s\n%s\nsee noes iat\nquit\n" % (READS[name[-4:]], name,
                                                                                           how))
                        for how in ("read nef t.nef noe", "read star t.str noe")}
            said = re.search(r"(\d+) atom groups name an atom of one end of a chain on a residue that is not that "
                             r"end \(the first (\w+) \w+ (\d+) (\S+)\)", out)
            first = next((c for c in cases if not c[3] and c[2][:2] in ("HT", "OT")), None)
            check(said is not None and int(said.group(1)) == inside and
                  (int(said.group(3)), said.group(4)) == first[1:3],
                  "%s: the read says %s, %d such groups, the first %s" %
                  (name, said.group(0) if said else None, inside, first[1:3]))
            resolved, sums = noe_atoms(out), noe_distances(out)
            for k, (_, r, atom, want) in enumerate(cases, 1):
                got = sorted(index[i][1] for i in resolved[k - 1][0]) if k <= len(resolved) else None
                check(got == sorted(want), "%s: %d %s names %s, XPLOR %s" % (name, r, atom, got, sorted(want)))
                for how, text in back.items():
                    again = noe_atoms(text)
                    got = sorted(index[i][1] for i in again[k - 1][0]) if k <= len(again) else None
                    check(got == sorted(want), "%s, %s: %d %s names %s, XPLOR %s" % (name, how, r, atom, got,
                                                                                  sorted(want)))
                if not want:
                    check(set(sums.get(k, [])) == {99.99}, "%s: %d %s (no atom) measured %s" % (name, r, atom,
                                                                                             sums.get(k)))
                    continue
                numpy = [np.sum([np.linalg.norm(p[(r, a)] - p[partner]) ** -6.0 for a in want]) ** (-1 / 6)
                         for p in positions]
                check(len(sums.get(k, [])) == len(numpy) and
                      all(abs(g - w) < 0.006 for g, w in zip(sums[k], numpy)),
                      "%s: %d %s at %s A, numpy %s" % (name, r, atom, sums.get(k), ["%.2f" % w for w in numpy]))


# XPLOR RDCs naming a chain end's atoms on the amidated peptide: (residue,
# the atom of side 1, the name of side 2, the atoms it names).
TERMINAL_RDCS = [(1, "N", "HT1", ["H1"]), (5, "N", "HT1", []), (5, "C", "OT1", []), (16, "NT", "HT1", ["HT1"]),
                 (16, "C", "OT1", [])]


def terminal_names_of_rdcs():
    """The names of a chain's ends name the same atoms in an RDC as in a
    distance restraint (an N-terminal HT1 was no atom of an RDC)."""
    path = os.path.join(AMIDATED, "amidated.pdb")
    index = {(r.seqid.num, a.name): k for k, (r, a) in
             enumerate(((r, a) for chain in gemmi.read_structure(path)[0] for r in chain for a in r), 1)}
    table = "".join("assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and "
                    "name Y) (resid %d and name %s) (resid %d and name %s) 10.0 1.0\n" % (r, a, r, n)
                    for r, a, n, _ in TERMINAL_RDCS)
    with scratch(AMIDATED, "amidated.pdb") as work:
        open(os.path.join(work, "r.tbl"), "w").write(table)
        out = run_batch(binary, lib, work, "read pdb amidated.pdb\nread rdc xplor r.tbl\nsee rdc iat\nquit\n")
    sides = re.findall(r"\d+ \([^)]*\) \[[\d ]*\][\s\b]+\([^)]*\) \[([\d ]*)\]", out)
    for k, (r, _, name, want) in enumerate(TERMINAL_RDCS):
        got = [int(n) for n in sides[k].split()] if k < len(sides) else None
        check(got == [index[(r, a)] for a in want], "RDC on %d %s names atoms %s, XPLOR %s" % (r, name, got, want))


def main():
    backbone_angles()
    terminal_names_of_rdcs()
    backbone_fits()
    terminal_names()
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("NT is no residue's N; the names of a chain's ends name its ends' atoms alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
