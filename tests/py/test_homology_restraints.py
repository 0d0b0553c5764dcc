"""Random template restraints carried over to a target through an alignment,
checked against numpy and against the rules applied here to the template
restraints.

Model 1 of pdb1brv.ent (residues 171-189) is aligned with itself in four
columns, the target numbered from 25 and residue 180 aligned to a gap.
`homa m1.pdb aln.txt all hom 4` (with `debug 1`, so that RandomDistances
stays) draws 75 restraints per residue up to 3.5 times the mass-weighted
radius of gyration, and hom.cgn, hom.tbl, hom.upl and hom.lol hold exactly
those whose residues and both neighbours are aligned and whose atoms both
target residues have, renumbered from 1 and counted from 1, with the
template bounds. `cambia` on the same restraints read back asks only for
the alignment, the format and the base name, and writes the same
restraints; `evaluate homa` lists the atoms each record's types share.

Usage: test_homology_restraints.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import MASS, run_batch as run, scratch, write_first_model  # noqa: E402

# The side-chain atoms of each type, and those of pairs of different types
# that share more than CB (any other pair of types shares CB, glycine none).
SIDE = {"GLY": "", "ALA": "CB", "VAL": "CB CG1 CG2", "ILE": "CB CG1 CG2 CD1", "LEU": "CB CG CD1 CD2",
        "PHE": "CB CG CD1 CD2 CE1 CE2 CZ", "PRO": "CB CG CD", "MET": "CB CG SD CE",
        "TRP": "CB CG CD1 CD2 NE1 CE2 CE3 CZ2 CZ3 CH2", "CYS": "CB SG", "SER": "CB OG", "THR": "CB OG1 CG2",
        "ASN": "CB CG OD1 ND2", "GLN": "CB CG CD OE1 NE2", "TYR": "CB CG CD1 CD2 CE1 CE2 CZ",
        "HIS": "CB CG ND1 CD2 CE1 NE2", "ASP": "CB CG OD1 OD2", "GLU": "CB CG CD OE1 OE2", "LYS": "CB CG CD CE NZ",
        "ARG": "CB CG CD NE CZ NH1 NH2"}
SHARED = {("VAL", "ILE"): "CB CG1 CG2", ("PHE", "TYR"): "CB CG CD1 CD2 CE1 CE2 CZ", ("TRP", "HIS"): "CB CG CD2",
          ("ASN", "ASP"): "CB CG OD1", ("GLN", "GLU"): "CB CG OE1", ("LYS", "ARG"): "CB CG CD"}
SHARED.update({("LEU", t): "CB CG" for t in ("MET", "ASN", "GLN", "ASP", "GLU", "LYS", "ARG")})
GAP_RESIDUE, FIRST_TARGET = 180, 25


def common_atoms(a, b):
    if a == b:
        side = SIDE[a]
    elif "GLY" in (a, b):
        side = ""
    else:
        side = SHARED.get((a, b), SHARED.get((b, a), "CB"))
    return ["N", "CA", "C", "O"] + side.split()


def write_inputs(data, work):
    """m1.pdb (model 1 of pdb1brv.ent) and aln.txt; the atoms of m1.pdb and
    the alignment records (template number, target number, residue name)."""
    atoms = write_first_model(os.path.join(data, "pdb1brv.ent"), os.path.join(work, "m1.pdb"))
    residues = []
    for line in atoms:
        if (int(line[22:26]), line[17:20]) not in residues:
            residues.append((int(line[22:26]), line[17:20]))
    records = []
    with open(os.path.join(work, "aln.txt"), "w") as out:
        out.write("# 1brv against itself\n")
        target = FIRST_TARGET
        for number, name in residues:
            if number == GAP_RESIDUE:
                out.write("  %s %4d       *    *\n" % (name, number))
                records.append((number, 0, name))
            else:
                out.write("  %s %4d       %s %4d\n" % (name, number, name, target))
                records.append((number, target, name))
                target += 1
    return atoms, records


def radius_of_gyration(lines):
    xyz = np.array([[float(l[30:38]), float(l[38:46]), float(l[46:54])] for l in lines])
    m = np.array([MASS[l[76:78].strip() or l[12:16].strip()[0]] for l in lines])
    centre = (m[:, None] * xyz).sum(axis=0) / m.sum()
    return np.sqrt((m * ((xyz - centre) ** 2).sum(axis=1)).sum() / m.sum())


TEMPLATE = re.compile(r"^CONS ATOM \S +(\d+) (\S+) +: ATOM \S +(\d+) (\S+) +LOWE +(\S+) +UPPE +(\S+)", re.M)
CARRIED = re.compile(r"^  CONS ATOM A +(\d+) +(\S+) : ATOM A +(\d+) +(\S+)  LOWER +(\S+)  UPPER +(\S+)  ! +(\d+)$",
                     re.M)


def expected_translation(template_text, records):
    """The template restraints the alignment carries over, as (residue 1,
    atom 1, residue 2, atom 2, lower, upper) in target numbers from 1."""
    index = {number: k for k, (number, _, _) in enumerate(records)}
    aligned = [target != 0 for _, target, _ in records]

    def usable(k):
        return 0 < k < len(records) - 1 and all(aligned[k - 1:k + 2])

    carried = []
    for r1, a1, r2, a2, lower, upper in TEMPLATE.findall(template_text):
        k1, k2 = index[int(r1)], index[int(r2)]
        if not (usable(k1) and usable(k2)):
            continue
        shared = common_atoms(records[k1][2], records[k2][2])
        if a1 in shared and a2 in shared:
            carried.append((records[k1][1] - FIRST_TARGET + 1, a1, records[k2][1] - FIRST_TARGET + 1, a2,
                            float(lower), float(upper)))
    return carried


def carried_restraints(text):
    rows = CARRIED.findall(text)
    assert [int(q) for *_, q in rows] == list(range(1, len(rows) + 1)), rows[:5]
    return [(int(r1), a1, int(r2), a2, float(lo), float(up)) for r1, a1, r2, a2, lo, up, _ in rows]


def same(found, expected):
    assert len(found) == len(expected), (len(found), len(expected))
    for f, e in zip(found, expected):
        assert f[:4] == e[:4] and abs(f[4] - e[4]) < 0.006 and abs(f[5] - e[5]) < 0.006, (f, e)


def check_other_forms(work, carried):
    tbl = open(os.path.join(work, "hom.tbl")).read().splitlines()
    assert len(tbl) == len(carried), len(tbl)
    for line, (r1, a1, r2, a2, lower, upper) in zip(tbl, carried):
        m = re.match(r"assign \(segid +A and resid +(\d+) and name (\S+) *\) \(segid +A and resid +(\d+) and name "
                     r"(\S+) *\) +(\S+) +(\S+) +(\S+) +! +\d+$", line)
        assert m and (int(m.group(1)), m.group(2), int(m.group(3)), m.group(4)) == (r1, a1, r2, a2), line
        target, minus, plus = (float(v) for v in m.group(5, 6, 7))
        assert abs(target - minus - lower) < 0.02 and abs(target + plus - upper) < 0.02, (line, lower, upper)
    for suffix, bound in ((".upl", 5), (".lol", 4)):
        lines = [l for l in open(os.path.join(work, "hom" + suffix)).read().splitlines() if "#" in l[1:]]
        assert len(lines) == len(carried), suffix
        for line, c in zip(lines, carried):
            words = line.split()
            assert (words[0], int(words[1]), words[3]) == (c[1], c[2], c[3]), (line, c)
            assert abs(float(words[4]) - c[bound]) < 0.051, (line, c)


def main(binary, lib, data):
    with scratch(data) as work:
        atoms, records = write_inputs(data, work)
        out = run(binary, lib, work, "debug 1\nhoma m1.pdb aln.txt all hom 4\nevaluate homa aln.txt out.txt 4\nquit\n")
        longest = float(re.search(r"> HOMA: Longest distance     : +(\S+)", out).group(1))
        assert abs(longest - 3.5 * radius_of_gyration(atoms)) <= 0.1, (longest, radius_of_gyration(atoms))
        template = open(os.path.join(work, "RandomDistances")).read()
        assert len(TEMPLATE.findall(template)) == 75 * len(records)
        carried = expected_translation(template, records)
        # Residues 171, 179 and 181 (beside the gap) and 189 are 1, 9, 10 and 18.
        assert carried and not {1, 9, 10, 18} & {r for c in carried for r in (c[0], c[2])}, carried
        cgn = open(os.path.join(work, "hom.cgn")).read()
        assert cgn.startswith("*----- \n*  Title default produced by HOMA/Tarvik command\n*\nTYPE NOE\nWEIGHT 1.0\n")
        same(carried_restraints(cgn), carried)
        check_other_forms(work, carried)

        listing = open(os.path.join(work, "out.txt")).read().splitlines()
        assert len(listing) == len(records), listing
        for line, (number, target, name) in zip(listing, records):
            left, atoms_shared = line.split("->")
            assert left.split() == ([name, str(number), name, str(target)] if target else [name, str(number), "*", "0"])
            assert atoms_shared.split() == (common_atoms(name, name) if target else []), line

        os.rename(os.path.join(work, "RandomDistances"), os.path.join(work, "template.cgn"))
        out = run(binary, lib, work, "read pdb m1.pdb\nread constraints congen template.cgn\ncambia\naln.txt\n"
                                     "congen\ncarried\nquit\n")
        assert " Name of the file with alignments?_ " in out and " Base Name for the output file?_ " in out, out
        same(carried_restraints(open(os.path.join(work, "carried.cgn")).read()), carried)
        assert open(os.path.join(work, "carried.cgn")).read().endswith("END\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
