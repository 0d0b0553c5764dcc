"""The residue analyses on models whose residues carry insertion codes,
checked against numpy and gemmi over residues keyed by chain, number and
insertion code.

Models: 1L2Y's 3 models with residues 10-12 numbered 9A, 9B, 9C
(1l2y_insertion_codes.pdb) and 1BRV's first 5 models with residues 176-178
numbered 175A, 175B, 175C (made here by gemmi from pdb1brv.ent, its
disulfide CYS 175A-CYS 182 in its SSBOND lines).

1. Fits over residue ranges: `fitt 1 backbone RANGE` and `rmsd coords
   backbone RANGE 1 FILE` for a table of ranges, typed (9A-9C, A9A-A9C,
   9-9B, 9C-12, 2-9 ends at 9, 8-10 holds 9A-9C) and in the form the
   program writes (A:9A..A:9C): each model's RMSD is numpy's over the N, CA
   and C of the residues the range names, and the report names the range
   with its codes.
2. Contacts: the pairs `close 1` lists (3.5 A, heavy atoms) are the pairs a
   neighbour search finds less the bonds of the covalent table, bonded
   residues being neighbours in the chain (9 C - 9A N is a bond, not a
   contact), each side named by its residue's code; the residue distance
   matrix of the CA atoms (`contacts matrix`) is numpy's, one row per
   residue.
3. Hydrogen bonds: `hydro all` lists the bonds of a replay of the search,
   each atom named with its residue's code; `kabsch all` lists the pairs and
   energies of numpy's, N and O of one residue (9 and 9A are two) never
   paired.
4. Per-residue RMSD: `write rmsd average FILE` gives each residue, 9A-9C
   apart from 9, numpy's RMSD of its backbone and side chain to the average
   fitted over the well-ordered ranges the program chose.
5. `ssbond` lines (check) and `write coordinates pdb` of 1BRV name CYS
   175A.
6. `core -bb`: the domain and B-factor files it writes, read by gemmi,
   hold the source's residues, 9A-9C apart from 9, with their atoms.
7. Atom specifications: the evaluate commands naming a residue by its code
   (9A, A:175A), by "#" and "i1" (phi, a residue's set) measure the atoms
   of that residue and of the residue after it in the chain (9A after 9,
   10 after 9C), each line numpy's value of the atoms it names.

Usage: test_insertion_analyses.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np
from scipy.spatial import cKDTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import (CENTRE_ATOMS, MASS, fail, failures, gemmi_or_skip, rms, rotation, run_batch,  # noqa: E402
                           scratch)
from test_contacts import TABLE, matches  # noqa: E402
from test_hydrogen_bonds import marked_atom, replay_bonds  # noqa: E402

gemmi = gemmi_or_skip()

L2Y = "1l2y_insertion_codes.pdb"
BRV = "1brv_insertion_codes.pdb"
RENUMBERED_1BRV = {176: "A", 177: "B", 178: "C"}


def make_1brv(data, work):
    """1BRV's first 5 models, residues 176-178 numbered 175A-175C."""
    st = gemmi.read_structure(os.path.join(data, "pdb1brv.ent"))
    while len(st) > 5:
        del st[5]

    def renumbered(seqid):
        code = RENUMBERED_1BRV.get(seqid.num)
        return gemmi.SeqId(175, code) if code and seqid.icode == " " else seqid

    for model in st:
        for chain in model:
            for res in chain:
                res.seqid = renumbered(res.seqid)
    for link in st.connections:
        for partner in (link.partner1, link.partner2):
            partner.res_id.seqid = renumbered(partner.res_id.seqid)
    st.write_pdb(os.path.join(work, BRV))


def code(res):
    """A residue's number and insertion code as the program writes them: 9, 9A."""
    return "%d%s" % (res.seqid.num, res.seqid.icode.strip())


def key_order(text):
    """(number, code) of a residue text ("9A"), blank before every code."""
    number = re.match(r"-?\d+", text).group(0)
    return int(number), text[len(number):]


def residues_of(model):
    """[(chain, residue text, residue name, {atom name: position})] in file order."""
    return [(ch.name, code(r), r.name, {a.name: np.array(a.pos.tolist()) for a in r}) for ch in model for r in ch]


def models_of(path):
    return [residues_of(m) for m in gemmi.read_structure(path)]


# ------------------------------------------------------------------ fits ---

def backbone(residues, chosen):
    """{(chain, residue, atom): position} of the N, CA, C of the chosen residues."""
    return {(c, r, a): xyz for c, r, _, atoms in residues if (c, r) in chosen for a, xyz in atoms.items()
            if a in CENTRE_ATOMS}


def centred(atoms):
    keys = list(atoms)
    weights = np.array([MASS[k[2][0]] for k in keys])
    centre = (weights[:, None] * np.array([atoms[k] for k in keys])).sum(axis=0) / weights.sum()
    return {k: v - centre for k, v in atoms.items()}


def fitted_rmsds(models, chosen):
    reference = centred(backbone(models[0], chosen))
    out = []
    for m in models:
        moved = centred(backbone(m, chosen))
        keys = [k for k in reference if k in moved]
        r = rotation(reference, moved, keys)
        out.append(rms(reference, {k: moved[k] @ r for k in keys}, keys))
    return out


RANGES = {
    L2Y: [("9A-9C", ["9A", "9B", "9C"]), ("A9A-A9C", ["9A", "9B", "9C"]), ("A:9A..A:9C", ["9A", "9B", "9C"]),
          ("9-9B", ["9", "9A", "9B"]), ("9C-12", ["9C", "10", "11", "12"]), ("2-9", [str(n) for n in range(2, 10)]),
          ("8-10", ["8", "9", "9A", "9B", "9C", "10"]), ("A:9..A:9B,A:12", ["9", "9A", "9B", "12"])],
    BRV: [("175A-175C", ["175A", "175B", "175C"]), ("A:175..A:175B", ["175", "175A", "175B"]),
          ("174-179", ["174", "175", "175A", "175B", "175C", "179"])],
}
FIT_LINE = re.compile(r"calling optimal rotate for +(\d+) over +1 +-- RMSD backbone +(\S+)")


def check_fits(binary, lib, work, name, models):
    script = "read pdb %s all\n" % name
    for k, (text, _) in enumerate(RANGES[name]):
        script += "fitt 1 backbone %s\nrmsd coords backbone %s 1 r%d.txt\n" % (text, text, k)
    out = run_batch(binary, lib, work, script + "quit\n")
    fits = FIT_LINE.findall(out)
    for k, (text, residues) in enumerate(RANGES[name]):
        expected = fitted_rmsds(models, {("A", r) for r in residues})
        got = [float(v) for _, v in fits[k * len(models):(k + 1) * len(models)]]
        if len(got) != len(models) or any(abs(a - b) > 0.001 for a, b in zip(got, expected)):
            fail("%s fitt 1 backbone %s: %s, numpy %s" % (name, text, got, ["%.3f" % e for e in expected]))
        report = open(os.path.join(work, "r%d.txt" % k)).read()
        listed = {int(m): float(v) for m, v in re.findall(r"for model +(\d+) is: (\S+)", report)}
        if any(abs(listed.get(m + 1, -1) - e) > 0.001 for m, e in enumerate(expected)):
            fail("%s rmsd coords backbone %s: %s, numpy %s" % (name, text, listed, expected))
        named = re.search(r"atoms in res\. (\S+),for model", report)
        ends = "%s..%s" % (residues[0], residues[-1])
        if not named or ends.split("..")[0] not in named.group(1):
            fail("%s rmsd coords %s: the report names %s" % (name, text, named and named.group(1)))


# -------------------------------------------------------------- contacts ---

def chain_atoms(model):
    """[(serial, chain, residue text, residue name, four-column name, place
    in chain, position)] of the heavy atoms of a gemmi model."""
    atoms = []
    for ch in model:
        for place, r in enumerate(ch):
            for a in r:
                if a.element.name != "H":
                    atoms.append((a.serial, ch.name, code(r), r.name, a.name, place, np.array(a.pos.tolist())))
    return atoms


def four_columns(path):
    """{serial: the atom's four-column name} of a PDB file's first model."""
    names = {}
    for line in open(path):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            names[int(line[6:11])] = line[12:16]
    return names


def bonded(a, b, names):
    """A bond of the covalent table: the residue `step` further in the chain."""
    def ordered(x, y):
        for first, second, step, *residues in TABLE:
            if a[1] == b[1] and y[5] == x[5] + step and any(matches(p, names[x[0]]) for p in first) and \
                    any(matches(p, names[y[0]]) for p in second) and (not residues or x[3] in residues[0]):
                return True
        return False
    return ordered(a, b) or ordered(b, a)


def check_contacts(binary, lib, work, name):
    out = run_batch(binary, lib, work, "read pdb %s\nclose 1\n3.5\nheavy\nquit\n" % name)
    atoms = chain_atoms(gemmi.read_structure(os.path.join(work, name))[0])
    names = four_columns(os.path.join(work, name))
    ssbonds = {frozenset((a[0], b[0])) for a in atoms for b in atoms
               if a[4] == b[4] == "SG" and a[0] < b[0] and np.linalg.norm(a[6] - b[6]) < 2.5}
    xyz = np.array([a[6] for a in atoms])
    expected = {}
    for i, j in cKDTree(xyz).query_pairs(3.5 + 1e-3):
        a, b = atoms[i], atoms[j]
        d = float(np.linalg.norm(a[6] - b[6]))
        if d <= 3.5 and not bonded(a, b, names) and frozenset((a[0], b[0])) not in ssbonds:
            expected[tuple(sorted((a[0], b[0])))] = ((a[1], a[2], a[3]), (b[1], b[2], b[3])) if a[0] < b[0] else \
                ((b[1], b[2], b[3]), (a[1], a[2], a[3]))
    listed = {}
    for line in open(os.path.join(work, name + "_Close_cntcts_model1")):
        f = line.split()
        if len(f) == 11 and f[0].isdigit():
            listed[(int(f[0]), int(f[5]))] = ((f[2], f[3], f[1]), (f[7], f[8], f[6]))
    if set(listed) != set(expected):
        fail("%s close: %d pairs listed, the neighbour search's %d; not found %s, left out %s" % (
            name, len(listed), len(expected), [listed[k] for k in sorted(set(listed) - set(expected))][:4],
            [expected[k] for k in sorted(set(expected) - set(listed))][:4]))
    wrong = [(listed[k], expected[k]) for k in set(listed) & set(expected) if listed[k] != expected[k]]
    if wrong:
        fail("%s close: residues named %s, gemmi %s" % (name, wrong[0][0], wrong[0][1]))


def check_matrix(binary, lib, work, name, models):
    run_batch(binary, lib, work, "read pdb %s all\nselect * * ca\nnoes matrix 1 1000\n*\nquit\n" % name)
    text = open(os.path.join(work, name + "_Close_cntcts_model1")).read()
    rows = [[float(v) for v in line.split()] for line in text.splitlines() if re.match(r"^ *-?\d+\.\d ", line)]
    ca = np.array([atoms["CA"] for _, _, _, atoms in models[0]])
    expected = np.linalg.norm(ca[:, None, :] - ca[None, :, :], axis=2)
    n = len(ca)
    if len(rows) != n or any(len(r) != n for r in rows):
        fail("%s contacts matrix: %d rows, %d residues" % (name, len(rows), n))
        return
    got = np.array(rows)
    upper = np.triu_indices(n, 1)
    if np.abs(got[upper] - expected[upper]).max() > 0.051:
        fail("%s contacts matrix: differs from numpy by %.2f A" % (name, np.abs(got[upper] - expected[upper]).max()))


# -------------------------------------------------------- hydrogen bonds ---

def program_atoms(path, st):
    """Per model [(four-column name, residue name, chain, residue text,
    position)] in gemmi's order, the names as the program writes them."""
    models, names = [], {}
    for line in open(path):
        if line.startswith(("ATOM", "HETATM")):
            names[(line[21], line[22:27].strip(), line[30:54])] = line[12:16]
        elif line.startswith("ENDMDL"):
            models.append(names)
            names = {}
    out = []
    for model, named in zip(st, models):
        out.append([(named[(ch.name, code(r), "%8.3f%8.3f%8.3f" % tuple(a.pos.tolist()))], r.name, ch.name, code(r),
                     np.array(a.pos.tolist())) for ch in model for r in ch for a in r])
    return out


def label(atom):
    return (atom[0].strip(), atom[1], atom[2], atom[3])


def check_hydrogen_bonds(binary, lib, work, name):
    run_batch(binary, lib, work, "read pdb %s all\nhydro all\nkabsch all\nwrite coordinates pdb all out.pdb\nquit\n" %
              name)
    models = program_atoms(os.path.join(work, "out.pdb"), gemmi.read_structure(os.path.join(work, name)))
    expected = {}
    for m, atoms in enumerate(models, start=1):
        for h, acc, _, _ in replay_bonds(atoms):
            expected.setdefault((label(atoms[h]), label(atoms[acc])), set()).add(m)
    table = {}
    for line in open(os.path.join(work, "HydrogenBondData_" + name)):
        if line.startswith("#") or " - " not in line[:40]:
            continue
        first, second = line[3:19].split(), line[22:38].split()
        table[(tuple(first), tuple(second))] = {m for m, c in enumerate(line[46:].rstrip("\n")) if c == "+"}
    if table != expected:
        fail("%s hydro all: listed and not replayed %s, replayed and not listed %s" % (
            name, sorted(set(table) - set(expected))[:3], sorted(set(expected) - set(table))[:3]))
    check_energies(work, name, models)


def replay_energies(atoms):
    """{(N residue, O residue): energy} of one model, residues (chain, text)."""
    residue = lambda a: (a[2], a[3])  # noqa: E731
    amide = {residue(a): a[4] for a in atoms if a[0][1:3] == "H " and a[0][0] in " 123"}
    carbon = {residue(a): a[4] for a in atoms if a[0] == " C  "}
    out = {}
    for n in atoms:
        if n[0] != " N  " or n[1] == "PRO" or residue(n) not in amide:
            continue
        h = amide[residue(n)]
        for o in atoms:
            if o[0] != " O  " or residue(o) == residue(n) or o[1] == "PRO":
                continue
            r_on = np.linalg.norm(o[4] - n[4])
            if r_on >= 5.2:
                continue
            c = carbon[residue(o)]
            r_cn, r_ch, r_oh = np.linalg.norm(c - n[4]), np.linalg.norm(c - h), np.linalg.norm(o[4] - h)
            e = float(np.float32(0.42) * np.float32(0.20)) * 332.0 * (1 / r_on + 1 / r_ch - 1 / r_oh - 1 / r_cn)
            if e < -0.5 and r_cn > 1.4:
                out[(n[3], o[3])] = e
    return out


def check_energies(work, name, models):
    listed, pairs = [], {}
    for line in open(os.path.join(work, name + "_Kabsch_Sander")):
        p = line.split()
        if len(p) >= 12 and p[0].isdigit():
            r1, a1, r2 = p[3], p[4], p[7]
            pairs[(r1, r2) if a1 == "N" else (r2, r1)] = float(p[9])
        if re.match(r" Model +\d+, average EHbond", line):
            listed.append(pairs)
            pairs = {}
    for m, atoms in enumerate(models):
        expected = replay_energies(atoms)
        got = listed[m] if m < len(listed) else {}
        if set(got) != set(expected) or any(abs(got[k] - e) > 0.01 for k, e in expected.items()):
            fail("%s kabsch all model %d: pairs %s, numpy %s" % (name, m + 1, sorted(set(got) ^ set(expected))[:4],
                                                              len(expected)))


# ----------------------------------------------------- per-residue RMSD ---

def in_ranges(residue, ranges):
    chain, text = residue
    return any(chain == c and key_order(first) <= key_order(text) <= key_order(last) for c, first, last in ranges)


def check_per_residue(binary, lib, work, name, models):
    run_batch(binary, lib, work, "read pdb %s all\nwrite rmsd average res.txt\nquit\n" % name)
    best = open(os.path.join(work, "rmsd.best.backbone")).read()
    named = re.search(r"Kabsch RMSD of backbone atoms in res\. (\S+),for model", best)
    ranges = re.findall(r"(\w)\[(-?\w+)\.\.(-?\w+)\]", named.group(1)) if named else []
    ordered = {(c, r) for c, r, _, _ in models[0] if in_ranges((c, r), ranges)}
    if not ordered:
        fail("%s: no well-ordered range named (%s)" % (name, named and named.group(1)))
        return
    every = [{(c, r, a): xyz for c, r, _, atoms in m for a, xyz in atoms.items()} for m in models]
    keys = [k for k in every[0] if k[2] in CENTRE_ATOMS and k[:2] in ordered]

    def centre_on(atoms):
        centre = centred({k: atoms[k] for k in keys})
        shift = atoms[keys[0]] - centre[keys[0]]
        return {k: v - shift for k, v in atoms.items()}

    moved = [centre_on(m) for m in every]
    moved = [moved[0]] + [{k: v @ rotation(moved[0], m, keys) for k, v in m.items()} for m in moved[1:]]
    average = dict(moved[0])
    for k in moved[0]:
        if k[2] in ("N", "CA", "C", "O"):
            average[k] = np.mean([m[k] for m in moved], axis=0)
    average = centre_on(average)
    moved = [{k: v @ rotation(average, m, keys) for k, v in m.items()} for m in moved]
    rows = [line for line in open(os.path.join(work, "res.txt")).read().splitlines() if line.startswith(" [")]
    residues = [(c, r, n) for c, r, n, _ in models[0]]
    if [tuple(re.match(r" \[(\w+) (\w) +(\S+)\]", row).group(2, 3, 1)) for row in rows] != residues:
        fail("%s write rmsd: rows %s, gemmi's residues %s" % (name, [row[:14] for row in rows[7:13]], residues[7:13]))
        return
    for (chain, res, _), row in zip(residues, rows):
        values = row[13:].split()
        for m in range(len(models)):
            for column, wanted in ((0, lambda a: a in CENTRE_ATOMS),
                                   (1, lambda a: a not in ("N", "CA", "C", "O") and not a.startswith("H"))):
                ks = [k for k in average if k[:2] == (chain, res) and wanted(k[2])]
                printed = values[2 * m + column]
                expected = "nan" if not ks else rms(average, moved[m], ks)
                if (printed == "nan") != (expected == "nan") or (ks and abs(float(printed) - expected) > 0.01):
                    fail("%s write rmsd: %s %s model %d column %d: %s, numpy %s" % (name, chain, res, m + 1, column,
                                                                                  printed, expected))
                    return


# -------------------------------------------------------------- ssbonds ---

def check_ssbonds(binary, lib, work):
    out = run_batch(binary, lib, work, "read pdb %s all\ncheck\nwrite coordinates pdb all w.pdb\nquit\n" % BRV)
    if not re.search(r"CYS +A? *175A +SG +- +CYS +A? *182 +SG", out):
        fail("check: no disulfide CYS 175A - CYS 182 (%s)" % re.findall(r".*CYS.*SG +- +CYS.*", out)[:3])
    written = gemmi.read_structure(os.path.join(work, "w.pdb"))
    bonds = sorted(sorted(("%s" % link.partner1.res_id.seqid, "%s" % link.partner2.res_id.seqid))
                   for link in written.connections)
    if bonds and ["175A", "182"] not in [[b.strip() for b in bond] for bond in bonds]:
        fail("write coordinates pdb: SSBOND %s" % bonds)


# ------------------------------------------------------------------ core ---

def residue_atoms(model):
    """[(chain, residue text, name, atom count)]: the program writes its own
    atom names."""
    return [(ch.name, code(r), r.name, len(r)) for ch in model for r in ch]


def check_core(binary, lib, work, name):
    run_batch(binary, lib, work, "read pdb %s all\ncore -bb\nquit\n" % name)
    source = [residue_atoms(m) for m in gemmi.read_structure(os.path.join(work, name))]
    stem = os.path.splitext(name)[0]
    for written in (stem + "_domain_1.pdb", stem + "_b.pdb"):
        models = [residue_atoms(m) for m in gemmi.read_structure(os.path.join(work, written))]
        for k, m in enumerate(models):
            if m != source[k]:
                fail("core -bb %s model %d: residues %s, the source's %s" % (
                    written, k + 1, m[8:12], source[k][8:12]))


# --------------------------------------------------- atom specifications ---

def dihedral(p):
    b0, b1, b2 = p[0] - p[1], p[2] - p[1], p[3] - p[2]
    b1 = b1 / np.linalg.norm(b1)
    v, w = b0 - b0.dot(b1) * b1, b2 - b2.dot(b1) * b1
    return float(np.degrees(np.arctan2(np.cross(b1, v).dot(w), v.dot(w))))


def measure(points):
    if len(points) == 2:
        return float(np.linalg.norm(points[0] - points[1]))
    if len(points) == 3:
        u, v = points[0] - points[1], points[2] - points[1]
        return float(np.degrees(np.arccos(u.dot(v) / np.linalg.norm(u) / np.linalg.norm(v))))
    return dihedral(points)


def backbone_runs(residues, first, second):
    """The (chain, residue, atom) tuples of a backbone angle of each residue
    and the one after it in the chain: `first` names the atoms of the
    residue, `second` those of the next."""
    out = []
    for (c, r, _, a), (c2, r2, _, a2) in zip(residues, residues[1:]):
        if c == c2 and all(n in a for n in first) and all(n in a2 for n in second):
            out.append(tuple((c, r, n) for n in first) + tuple((c2, r2, n) for n in second))
    return out


# command words, the models measured (None: every model), the atoms of each
# line: a list, or a function of model 1's residues giving it.
SPECS = {
    L2Y: [("distance 1 9A ca 9C ca", [1], [(("A", "9A", "CA"), ("A", "9C", "CA"))]),
          ("distance * A:9A n 9 c", None, [(("A", "9A", "N"), ("A", "9", "C"))]),
          ("angle 1 9 c 9A n 9A ca", [1], [(("A", "9", "C"), ("A", "9A", "N"), ("A", "9A", "CA"))]),
          ("dihedral 1 9C c 10 n 10 ca 10 c", [1], [(("A", "9C", "C"), ("A", "10", "N"), ("A", "10", "CA"),
                                                      ("A", "10", "C"))]),
          ("phi 1", [1], lambda res: backbone_runs(res, ["C"], ["N", "CA", "C"])),
          ("psi 2", [2], lambda res: backbone_runs(res, ["N", "CA", "C"], ["N"])),
          ("residue 9A dih", None, [(("A", "9", "C"), ("A", "9A", "N"), ("A", "9A", "CA"), ("A", "9A", "C")),
                                    (("A", "9A", "N"), ("A", "9A", "CA"), ("A", "9A", "C"), ("A", "9B", "N")),
                                    (("A", "9A", "CA"), ("A", "9A", "C"), ("A", "9B", "N"), ("A", "9B", "CA"))])],
    BRV: [("distance * A:175A sg 182 sg", None, [(("A", "175A", "SG"), ("A", "182", "SG"))]),
          ("dihedral 3 175 c 175A n 175A ca 175A c", [3], [(("A", "175", "C"), ("A", "175A", "N"),
                                                            ("A", "175A", "CA"), ("A", "175A", "C"))])],
}
MEASURED = re.compile(r"^ +MDL +(\d+) +(.*?)(?:distance|ANGLE|DIH): *(-?\d+\.\d+)$", re.M)


def check_atom_specs(binary, lib, work, name, models):
    script = "read pdb %s all\n" % name + "".join("evaluate %s\n" % words for words, _, _ in SPECS[name])
    out = run_batch(binary, lib, work, script + "quit\n")
    parts = re.split(r"evaluating `evaluate ", out)[1:]
    for (words, chosen, atoms), text in zip(SPECS[name], parts):
        wanted = atoms(models[0]) if callable(atoms) else atoms
        chosen = chosen or range(1, len(models) + 1)
        expected = sorted((m, a) for m in chosen for a in wanted)
        listed, wrong = [], []
        for m, labels, value in MEASURED.findall(text):
            named = tuple((f[0], f[1], f[-1]) for f in (b.split() for b in re.findall(r"\[([^]]*)\]", labels)))
            listed.append((int(m), named))
            positions = {(c, r, a): xyz for c, r, _, atoms_ in models[int(m) - 1] for a, xyz in atoms_.items()}
            if all(k in positions for k in named):
                numpy = measure([positions[k] for k in named])
                if abs(numpy - float(value)) > 0.02 and abs(abs(numpy - float(value)) - 360) > 0.02:
                    wrong.append("model %s %s: %s, numpy %.3f" % (m, named, value, numpy))
        if wrong:
            fail("%s evaluate %s: %d values differ from numpy's, %s" % (name, words, len(wrong), wrong[0]))
        if sorted(listed) != expected:
            fail("%s evaluate %s: %d lines, %d expected; listed and not expected %s, expected and not listed %s" % (
                name, words, len(listed), len(expected), sorted(set(listed) - set(expected))[:2],
                sorted(set(expected) - set(listed))[:2]))
    if len(parts) != len(SPECS[name]):
        fail("%s: %d evaluate commands ran of %d" % (name, len(parts), len(SPECS[name])))


def main():
    binary, lib, data = sys.argv[1:4]
    for name in (L2Y, BRV):
        with scratch(data, L2Y if name == L2Y else "pdb1brv.ent") as work:
            if name == BRV:
                make_1brv(data, work)
            models = models_of(os.path.join(work, name))
            check_fits(binary, lib, work, name, models)
            check_contacts(binary, lib, work, name)
            check_matrix(binary, lib, work, name, models)
            check_hydrogen_bonds(binary, lib, work, name)
            check_per_residue(binary, lib, work, name, models)
            check_atom_specs(binary, lib, work, name, models)
            if name == L2Y:
                check_core(binary, lib, work, name)
            if name == BRV:
                check_ssbonds(binary, lib, work)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
