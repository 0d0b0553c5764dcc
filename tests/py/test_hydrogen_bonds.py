"""Hydrogen bonds and backbone hydrogen-bond energies on the 6QF8 ubiquitin
ensemble, checked against an independent computation: gemmi's coordinates
and numpy.

1. `hydro all`: every bond of the merged table of
   HydrogenBondData_6qf8_upload.pdb, its count and the models it occurs in,
   equal a replay of the search (candidates H, N, O whose second name letter
   is not A or B, GLU OE2 left out; hydrogen-acceptor at most 3.40 - 1.08,
   donor-acceptor at most 3.40 and above 1.1, the angle at the hydrogen at
   least 120 degrees; the donor the first N or O of the hydrogen's residue
   within 1.35 A). `see donor` marks and `evaluate packing` lists the
   donors and acceptors the replay leaves bonded and unbonded. The
   same table at the cut-offs `hydro all 3.0 130` asks for.
2. `kabsch all`: every pair of 6qf8_upload.pdb_Kabsch_Sander and its energy
   equal E = 0.084 * 332 * (1/rON + 1/rCH - 1/rOH - 1/rCN) over backbone N
   and O closer than 5.2 A, accepted below -0.5 with rCN above 1.4 and no
   proline, and each model's total their sum.
   The atoms' names are the program's (read back from the PDB file it
   writes), their order and coordinates gemmi's.
3. Model 1 without hydrogens (placed by the program from the carbonyl of
   the residue before): every N-H-->O pair that mkdssp reports at -0.6
   kcal/mol or below, with an acceptor that is not a proline, is listed
   with the same energy to 0.05 kcal/mol.

Usage: test_hydrogen_bonds.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import subprocess
import sys
from collections import defaultdict

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402

PDB = "6qf8_upload.pdb"


def program_names(path):
    """{(chain, residue number, coordinates): four-column atom name} of every
    model of a PDB file the program wrote (it writes each residue's atoms in
    its own order, so atoms are matched by their coordinates)."""
    models, names = [], {}
    for line in open(path):
        if line.startswith(("ATOM", "HETATM")):
            names[(line[21], int(line[22:26]), line[30:54])] = line[12:16]
        elif line.startswith("ENDMDL"):
            models.append(names)
            names = {}
    return models + ([names] if names else [])


def atoms_of(model, names):
    """The atoms of a model in file order: (four-column name, residue name,
    chain, residue number, position), the names as the program holds them."""
    out = []
    for chain in model:
        for res in chain:
            for a in res:
                key = (chain.name, res.seqid.num, "%8.3f%8.3f%8.3f" % tuple(a.pos.tolist()))
                out.append((names[key], res.name, chain.name, res.seqid.num, np.array(a.pos.tolist())))
    return out


def residues_of(atoms):
    by_residue = defaultdict(list)
    for i, a in enumerate(atoms):
        by_residue[(a[2], a[3])].append(i)
    return by_residue


def first_in_residue(atoms, by_residue, a, fits):
    for j in by_residue[(atoms[a][2], atoms[a][3])]:
        if j != a and fits(j):
            return j
    return None


def angle(a, vertex, c):
    u, v = a - vertex, c - vertex
    return np.degrees(np.arccos(np.clip(u @ v / np.linalg.norm(u) / np.linalg.norm(v), -1, 1)))


def replay_bonds(atoms, cutoff=3.40, min_angle=120.0):
    """[(hydrogen, acceptor, earlier, later)] atom indices of one model."""
    by_residue = residues_of(atoms)
    cand = [i for i, a in enumerate(atoms)
            if a[0][2] not in "AB" and not (a[0] == " OE2" and a[1] == "GLU") and a[0][1] in "HNO"]
    xyz = np.array([atoms[i][4] for i in cand])
    d = np.linalg.norm(xyz[:, None, :] - xyz[None, :, :], axis=2)
    pos = lambda j: atoms[j][4]
    bonds = []
    for p in range(len(cand)):
        for q in range(p + 1, len(cand)):
            i, k = cand[p], cand[q]
            if atoms[i][0][1] == atoms[k][0][1] or atoms[i][0] == atoms[k][0] or d[p, q] >= 4.5:
                continue
            h, acc = (i, k) if atoms[i][0][1] == "H" else (k, i)
            if atoms[h][0][1] != "H":
                continue
            donor = first_in_residue(atoms, by_residue, h, lambda j: atoms[j][0][1] in "NO" and
                                     np.linalg.norm(pos(j) - pos(h)) < 1.35)
            if donor is None:
                continue
            dha = angle(pos(donor), pos(h), pos(acc))
            da = np.linalg.norm(pos(donor) - pos(acc))
            if d[p, q] <= cutoff - 1.08 and da <= cutoff and abs(dha) >= min_angle and da > 1.1:
                bonds.append((h, acc, i, k))
    return bonds


def marked_atom(atoms, j):
    """The atom a bond marks for atom j: the nearest N or O of a polar
    hydrogen's residue named like it, else the atom itself (None:
    nothing)."""
    name = atoms[j][0]
    if name[0] == " " and name[1] == "H" and name[2] in " NDEGHZ":
        named = [x for x in residues_of(atoms)[(atoms[j][2], atoms[j][3])]
                 if x != j and atoms[x][0][1] in "NO" and atoms[x][0][2] == name[2]]
        return min(named, key=lambda x: np.linalg.norm(atoms[x][4] - atoms[j][4]), default=None)
    return j


def label(atom):
    return (atom[0].strip(), atom[1], atom[2], atom[3])


def parse_label(text):
    name, res, chain, num = text.split()
    return (name, res, chain, int(num))


def classify(name, res):
    if name == " N  ":
        return "acceptor" if res == "PRO" else "donor"
    if name in (" NZ ", " NH1", " NH2", " OG ", " OG1", " OH "):
        return "both"
    if name in (" O  ", " NE1", " ND1", " NE2"):
        return "acceptor"
    return "none"


def check_bond_table(models, work, cutoff=3.40, min_angle=120.0):
    """The merged table of HydrogenBondData_6qf8_upload.pdb against the
    replay at these cut-offs; gives the atoms each model's bonds mark."""
    expected = {}
    bonded = []   # per model: indices of marked atoms
    for m, atoms in enumerate(models, start=1):
        marks = set()
        for h, acc, i, k in replay_bonds(atoms, cutoff, min_angle):
            expected.setdefault((label(atoms[h]), label(atoms[acc])), set()).add(m)
            marks |= {marked_atom(atoms, i), marked_atom(atoms, k)} - {None}
        bonded.append(marks)
    table = {}
    text = open(os.path.join(work, "HydrogenBondData_" + PDB)).read()
    for line in text.splitlines():
        # "   %s - %s     %3d" and the presence: labels of 16 columns.
        if line.startswith("#") or line[19:22] != " - ":
            continue
        key = (parse_label(line[3:19]), parse_label(line[22:38]))
        table[key] = (int(line[43:46]), {m for m, c in enumerate(line[46:]) if c == "+"})
    assert set(table) == set(expected), (cutoff, sorted(set(table) - set(expected))[:5],
                                         sorted(set(expected) - set(table))[:5])
    for key, in_models in expected.items():
        assert table[key] == (len(in_models), in_models), (key, table[key], in_models)
    assert "    %d distinct hydrogen bonds \n" % len(expected) in text
    print("hydro all %.2f %.0f: %d bonds over %d models equal the replay" % (cutoff, min_angle, len(expected),
                                                                            len(models)))
    return bonded


def check_hydrogen_bonds(models, work, out):
    bonded = check_bond_table(models, work)
    # see donor: model 1's donors and acceptors, one column per model.
    first = models[0]
    rows = re.findall(r"^(?:Quillon> )?     (...)( *\d+) (\S) (.{4,5}) \[(.{8})\]   (.{%d})$" % len(models), out,
                      re.MULTILINE)
    listed = [j for j, a in enumerate(first) if classify(a[0], a[1]) != "none"]
    assert len(rows) == len(listed), (len(rows), len(listed))
    for j, (res, num, chain, name, cls, marks) in zip(listed, rows):
        assert (name.rstrip(), res, int(num)) == (first[j][0].rstrip(), first[j][1], first[j][3])
        assert cls.strip() == classify(first[j][0], first[j][1])
        assert marks == "".join("+" if j in bonded[m] else " " for m in range(len(models))), (name, num)
    # evaluate packing: the donors and acceptors of every model left unmarked.
    unbonded = [(m, res, num, chain, name.rstrip()) for m, res, num, chain, name in
                re.findall(r"     Mdl +(\d+), (...)( *\d+) (\S) (.{4,5}) \[", out)]
    expected_unbonded = [(str(m), a[1], "%4d" % a[3], a[2], a[0].rstrip()) for m, atoms in enumerate(models, start=1)
                         for j, a in enumerate(atoms)
                         if classify(a[0], a[1]) != "none" and j not in bonded[m - 1]]
    assert unbonded == expected_unbonded, (len(unbonded), len(expected_unbonded))
    print("see donor and evaluate packing agree with the replay's marks (%d unbonded)" % len(unbonded))


def replay_energies(atoms):
    """{(N residue number, O residue number): energy} of one model."""
    by_residue = residues_of(atoms)
    out = {}
    for a in atoms:
        if a[0][:3] != " N " or a[1] == "PRO":
            continue
        hs = [j for j in by_residue[(a[2], a[3])] if atoms[j][0][1:3] == "H " and atoms[j][0][0] in " 123"]
        if not hs:
            continue
        h = atoms[hs[0]][4]
        for b in atoms:
            if b[0][:3] != " O " or b[3] == a[3] or b[1] == "PRO":
                continue
            r_on = np.linalg.norm(b[4] - a[4])
            if r_on >= 5.2:
                continue
            c = next(atoms[j][4] for j in by_residue[(b[2], b[3])] if atoms[j][0][:3] == " C ")
            r_cn, r_ch, r_oh = np.linalg.norm(c - a[4]), np.linalg.norm(c - h), np.linalg.norm(b[4] - h)
            e = float(np.float32(0.42) * np.float32(0.20)) * 332.0 * (1 / r_on + 1 / r_ch - 1 / r_oh - 1 / r_cn)
            if e < -0.5 and r_cn > 1.4:
                out[(a[3], b[3])] = e
    return out


def listed_energies(path):
    """{model number: ({(N residue, O residue): energy}, total)} of a
    _Kabsch_Sander file."""
    models, pairs = {}, {}
    for line in open(path):
        p = line.split()
        if len(p) >= 12 and p[0].isdigit():
            r1, a1, r2 = int(p[3]), p[4], int(p[7])
            pairs[(r1, r2) if a1 == "N" else (r2, r1)] = float(p[9])
        found = re.match(r" Model +(\d+), average EHbond: \S+ for (\d+) hbonds; ET=(\S+) Kcal", line)
        if found:
            models[int(found.group(1))] = (pairs, float(found.group(3)))
            pairs = {}
    return models


def check_energies(models, work):
    listed = listed_energies(os.path.join(work, PDB + "_Kabsch_Sander"))
    assert len(listed) == len(models)
    for m, atoms in enumerate(models, start=1):
        expected = replay_energies(atoms)
        pairs, total = listed[m]
        assert set(pairs) == set(expected), (m, sorted(set(pairs) ^ set(expected)))
        for key, e in expected.items():
            assert abs(pairs[key] - e) <= 0.01, (m, key, pairs[key], e)
        assert abs(total - sum(expected.values())) <= 0.01 * max(1, len(expected)), (m, total)
    print("kabsch all: every pair and energy of %d models equal the replay" % len(models))


def check_against_dssp(binary, lib, data):
    mkdssp = shutil.which("mkdssp")
    if not mkdssp:
        print("mkdssp not found (package dssp): the comparison is skipped")
        return False
    with scratch(data, PDB) as work:
        lines = ["HEADER    PROTEIN                                 01-JAN-00   XXXX              ",
                 "CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1          "]
        for line in open(os.path.join(work, PDB)):
            if line.startswith("ENDMDL"):
                break
            if line.startswith(("ATOM", "HETATM")) and line[76:78].strip() != "H":
                lines.append(line.rstrip("\n"))
        lines.append("END")
        with open(os.path.join(work, "m1.pdb"), "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([mkdssp, "--output-format", "dssp", "m1.pdb", "m1.dssp"], cwd=work, check=True,
                       capture_output=True)
        run_batch(binary, lib, work, "read pdb m1.pdb\nkabsch 1\nquit\n")
        (pairs, _), = listed_energies(os.path.join(work, "m1.pdb_Kabsch_Sander")).values()
        rows = open(os.path.join(work, "m1.dssp")).read().split("  #  RESIDUE")[1].splitlines()[1:]
        names = {int(r[5:10]): r[13] for r in rows if r[13] != "!"}
        compared = 0
        for r in rows:
            if r[13] == "!":
                continue
            donor = int(r[5:10])
            for field in (r[39:50], r[61:72]):
                offset, energy = field.split(",")
                offset, energy = int(offset), float(energy)
                if offset == 0 or energy > -0.6 or names.get(donor + offset) == "P":
                    continue
                compared += 1
                got = pairs.get((donor, donor + offset))
                assert got is not None and abs(got - energy) <= 0.05, (donor, donor + offset, energy, got)
        assert compared == 42, compared
    print("model 1 without hydrogens: the %d N-H-->O pairs of mkdssp are listed with their energies" % compared)
    return True


def main():
    binary, lib, data = sys.argv[1:4]
    st = gemmi.read_structure(os.path.join(data, PDB))
    with scratch(data, PDB) as work:
        out = run_batch(binary, lib, work, "read pdb %s\nhydro all\nsee donor\nevaluate packing\nkabsch all\n"
                                           "write coordinates pdb all out.pdb\nquit\n" % PDB)
        names = program_names(os.path.join(work, "out.pdb"))
        models = [atoms_of(model, n) for model, n in zip(st, names)]
        assert len(models) == len(st) == 20
        check_hydrogen_bonds(models, work, out)
        check_energies(models, work)
    # Cut-offs asked for: fewer bonds, each still the replay's.
    with scratch(data, PDB) as work:
        run_batch(binary, lib, work, "read pdb %s\nhydro all 3.0 130\nquit\n" % PDB)
        check_bond_table(models, work, 3.0, 130.0)
    if not check_against_dssp(binary, lib, data):
        sys.exit(77)


if __name__ == "__main__":
    main()
