"""Stereospecific names of prochiral atoms and the PHE/TYR ring flips, on
real ensembles, checked against an independent computation with gemmi and
numpy.

- On each ensemble with IUPAC names, the prochiral test recomputed here
  finds no pair whose names disagree with its geometry, and `fix stereo all`
  changes no name: the files written before and after it are the same.
  1GYA's glycosylated Asn 65, which has one amide proton, is reported as
  incomplete in every model and keeps its names.
- A copy of 6QF8 with the names of every prochiral pair exchanged (the
  coordinates left) gets every name back from `fix stereo all`, and only the
  methyl groups back from `fix stereo carbon`.
- `fix phe` on 6QEU flips exactly the rings whose chi2 through CD2 is smaller
  in magnitude than through CD1, moving only their ring atoms; afterwards
  every ring has |chi2 via CD1| <= |chi2 via CD2| and a second `fix phe`
  changes nothing.

Usage: test_stereo_names.py QUILLON_BINARY LIB_DIR DATA_DIR [FILE ...]
(FILE arguments add ensembles to the first check, for example the full
ensembles of which the test data hold a few models)."""
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

ENSEMBLES = ["pdb1brv.ent", "6qeu_upload.pdb", "6qf8_2models.pdb", "1l2y_3models.pdb", "1gya_2models.pdb",
             "2hm9.pdb"]

# Pairs decided by the sign of (A - X) . ((P - X) x (X - S)): residues, the
# name taken by the atom with the positive and with the negative product,
# and P, X, S (S per residue where it differs).
TRIPLES = [
    ("ARG ASN ASP GLN GLU HIS LEU LYS MET PHE PRO TRP TYR", "HB2", "HB3", "CA", "CB", "CG"),
    ("PRO LYS ARG GLN GLU", "HG2", "HG3", "CB", "CG", "CD"),
    ("MET", "HG2", "HG3", "CB", "CG", "SD"),
    ("ILE", "HG12", "HG13", "CB", "CG1", "CD1"),
    ("PRO", "HD2", "HD3", "CG", "CD", "N"),
    ("ARG", "HD2", "HD3", "CG", "CD", "NE"),
    ("LYS", "HD2", "HD3", "CG", "CD", "CE"),
    ("LYS", "HE2", "HE3", "CD", "CE", "NZ"),
    ("CYS", "HB2", "HB3", "CA", "CB", "SG"),
    ("SER", "HB2", "HB3", "CA", "CB", "OG"),
    ("GLY", "HA3", "HA2", "C", "CA", "N"),
    ("LEU", "CD1", "CD2", "CB", "CG", "HG"),
    ("VAL", "CG1", "CG2", "CA", "CB", "HB"),
]
# Pairs decided by distance: the proton nearer the reference atom, the
# farther one, the reference.
DISTANCES = [("ASN", "HD22", "HD21", "OD1"), ("GLN", "HE22", "HE21", "OE1"),
             ("ARG", "HH12", "HH11", "NH2"), ("ARG", "HH22", "HH21", "NH1")]
# The methyl protons that follow their carbons.
METHYLS = {"LEU": [("HD1%d" % i, "HD2%d" % i) for i in (1, 2, 3)],
           "VAL": [("HG1%d" % i, "HG2%d" % i) for i in (1, 2, 3)]}


def run(binary, lib, work, script):
    out = run_quillon(binary, lib, work, script, timeout=900)
    return out.returncode, out.stdout


def xyz(res, name):
    atoms = [a for a in res if a.name == name]
    return np.array(atoms[0].pos.tolist(), dtype=np.float32) if atoms else None


def check_pairs(st):
    """Number of pairs measured and the pairs whose names disagree with
    their geometry."""
    measured, wrong = 0, []
    for model_number, model in enumerate(st, 1):
        for chain in model:
            for res in chain:
                for residues, positive, negative, p, x, s in TRIPLES:
                    if res.name not in residues.split():
                        continue
                    pts = [xyz(res, n) for n in (positive, negative, p, x, s)]
                    if any(v is None for v in pts):
                        continue
                    a1, a2, pp, xx, ss = pts
                    c = np.cross(pp - xx, xx - ss)
                    measured += 1
                    if not (np.dot(a1 - xx, c) > 0 > np.dot(a2 - xx, c)):
                        wrong.append((model_number, res.name, res.seqid.num, positive))
                for residue, nearer, farther, ref in DISTANCES:
                    pts = [xyz(res, n) for n in (nearer, farther, ref)] if res.name == residue else [None]
                    if any(v is None for v in pts):
                        continue
                    measured += 1
                    if not np.linalg.norm(pts[0] - pts[2]) < np.linalg.norm(pts[1] - pts[2]):
                        wrong.append((model_number, res.name, res.seqid.num, nearer))
    return measured, wrong


def check_ensemble(binary, lib, path):
    failures = 0
    name = os.path.basename(path)
    measured, wrong = check_pairs(gemmi.read_structure(path))
    if measured == 0 or wrong:
        print("FAIL %s: %d pairs measured, names against their geometry: %s" % (name, measured, wrong[:5]))
        failures += 1
    with scratch(os.path.dirname(path), name) as work:
        rc, out = run(binary, lib, work, "read pdb %s\nwrite coordinates pdb all before.pdb\nfix stereo all\n"
                                         "write coordinates pdb all after.pdb\nquit\n" % name)
        before, after = (open(os.path.join(work, f)).read() for f in ("before.pdb", "after.pdb"))
        if rc != 0 or not before or before != after:
            print("FAIL %s: fix stereo all changed the file (status %d)" % (name, rc))
            failures += 1
        warnings = [l for l in out.splitlines() if "**WARNING**" in l]
        expected = [] if not name.startswith("1gya") else \
            ["Quillon>  **WARNING**: Wrong # of atoms found, HBs ignored, residue 65 (ASN)"] * len(gemmi.read_structure(path))
        if warnings != expected:
            print("FAIL %s: warnings %s" % (name, warnings[:5]))
            failures += 1
    print("%s: %d pairs agree with their geometry, fix stereo all kept every name" % (name, measured))
    return failures


def partners(residue, with_methyls, with_others):
    """Name -> name of its partner in the residue's prochiral pairs."""
    table = {}

    def pair(a, b):
        table[a], table[b] = b, a

    for residues, positive, negative, _, _, _ in TRIPLES:
        if residue not in residues.split():
            continue
        methyl = residue in METHYLS and positive[0] == "C"
        if methyl and with_methyls:
            pair(positive, negative)
            for a, b in METHYLS[residue]:
                pair(a, b)
        elif not methyl and with_others:
            pair(positive, negative)
    for res, nearer, farther, _ in DISTANCES:
        if res == residue and with_others:
            pair(nearer, farther)
    return table


def exchange_names(text, with_methyls, with_others):
    lines = []
    for line in text.splitlines(True):
        if line.startswith(("ATOM", "HETATM")):
            field = line[12:16]
            partner = partners(line[17:20], with_methyls, with_others).get(field.strip())
            if partner:
                line = line[:12] + field.replace(field.strip(), partner) + line[16:]
        lines.append(line)
    return "".join(lines)


def written(binary, lib, work, directory, text, name, commands):
    """Writes text into work/directory/name, reads it, runs the commands and
    returns the coordinates written after them."""
    where = os.path.join(work, directory)
    os.mkdir(where)
    with open(os.path.join(where, name), "w") as f:
        f.write(text)
    rc, _ = run(binary, lib, where, "read pdb %s\n%swrite coordinates pdb all out.pdb\nquit\n" % (name, commands))
    return open(os.path.join(where, "out.pdb")).read() if rc == 0 else None


def check_exchanged_copy(binary, lib, path):
    failures = 0
    name = os.path.basename(path)
    text = open(path).read()
    everything = exchange_names(text, True, True)
    changed = sum(1 for a, b in zip(text.splitlines(), everything.splitlines()) if a != b)
    with scratch("") as work:
        original = written(binary, lib, work, "original", text, name, "")
        restored = written(binary, lib, work, "exchanged", everything, name, "fix stereo all\n")
        if not original or restored != original:
            print("FAIL %s: fix stereo all did not restore the %d exchanged names" % (name, changed))
            failures += 1
        methyls_back = written(binary, lib, work, "carbon", everything, name, "fix stereo carbon\n")
        others_exchanged = written(binary, lib, work, "others", exchange_names(text, False, True), name, "")
        if not others_exchanged or others_exchanged == original or methyls_back != others_exchanged:
            print("FAIL %s: fix stereo carbon did not restore the methyl groups alone" % name)
            failures += 1
    print("%s: %d exchanged names restored" % (name, changed))
    return failures


def atom_table(text):
    """(model, chain, residue number, atom name) -> coordinates, and the
    rings per model."""
    st = gemmi.read_pdb_string(text)
    table, rings = {}, []
    for m, model in enumerate(st, 1):
        for chain in model:
            for res in chain:
                for a in res:
                    table[(m, chain.name, res.seqid.num, a.name)] = (round(a.pos.x, 3), round(a.pos.y, 3),
                                                                     round(a.pos.z, 3))
                if res.name in ("PHE", "TYR"):
                    rings.append((m, chain.name, res))
    return table, rings


def chi2(res, cd):
    atoms = [res[n][0].pos for n in ("CA", "CB", "CG", cd)]
    return np.degrees(gemmi.calculate_dihedral(*atoms))


def check_ring_flips(binary, lib, path, expected_flips):
    failures = 0
    name = os.path.basename(path)
    text = open(path).read()
    _, rings = atom_table(text)
    to_flip = {(m, c, res.seqid.num) for m, c, res in rings if abs(chi2(res, "CD2")) < abs(chi2(res, "CD1"))}
    with scratch(os.path.dirname(path), name) as work:
        rc, _ = run(binary, lib, work, "read pdb %s\nwrite coordinates pdb all before.pdb\nfix phe\n"
                                       "write coordinates pdb all after.pdb\nfix tyr\n"
                                       "write coordinates pdb all again.pdb\nquit\n" % name)
        before, after, again = (open(os.path.join(work, f)).read() for f in ("before.pdb", "after.pdb", "again.pdb"))
    old, _ = atom_table(before)
    new, new_rings = atom_table(after)
    halves = {"CD1": "CD2", "CE1": "CE2", "HD1": "HD2", "HE1": "HE2"}
    halves.update({b: a for a, b in halves.items()})
    flipped, moved_elsewhere = set(), []
    for key, position in new.items():
        if position == old[key]:
            continue
        m, c, num, atom = key
        if atom in halves and position == old[(m, c, num, halves[atom])]:
            flipped.add((m, c, num))
        else:
            moved_elsewhere.append(key)
    if rc != 0 or len(to_flip) != expected_flips or flipped != to_flip or moved_elsewhere:
        print("FAIL %s: %d rings flipped, %d by gemmi (%d expected); other atoms moved: %s" %
              (name, len(flipped), len(to_flip), expected_flips, moved_elsewhere[:5]))
        failures += 1
    bad = [(m, c, res.seqid.num) for m, c, res in new_rings if abs(chi2(res, "CD1")) > abs(chi2(res, "CD2")) + 1e-3]
    if bad:
        print("FAIL %s: rings with |chi2 via CD1| > |chi2 via CD2| after fix phe: %s" % (name, bad[:5]))
        failures += 1
    if again != after:
        print("FAIL %s: a second ring fix moved atoms" % name)
        failures += 1
    print("%s: %d of %d rings flipped, as gemmi finds" % (name, len(flipped), len(new_rings)))
    return failures


def main():
    binary, lib, data = sys.argv[1:4]
    files = [os.path.join(data, f) for f in ENSEMBLES] + sys.argv[4:]
    failures = sum(check_ensemble(binary, lib, f) for f in files)
    failures += check_exchanged_copy(binary, lib, os.path.join(data, "6qf8_2models.pdb"))
    failures += check_ring_flips(binary, lib, os.path.join(data, "6qeu_upload.pdb"), 27)
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
