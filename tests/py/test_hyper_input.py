"""The HYPER input of `hyper` checked against gemmi.

1. Coordinates of 1BRV model 1 with all thirteen J kinds: every block's
   phi, psi and chi1 equal gemmi's to the printed degree; every distance line
   names the pair the HYPER rules name (HN-HB2 "dhn-hb2", HN-HB3
   "dhn-hb3" under IUPAC names), with gemmi's distance to 0.01 A, the upper
   bound the distance + 0.5 and the lower bound the distance - 0.5 but at
   least 1.6; every J line equals the Karplus table on gemmi's dihedral to
   0.01 Hz. The restraints read before are written the same before and after.
   1L2Y's model 1 with residues 10-12 numbered 9A, 9B, 9C
   (1l2y_insertion_codes.pdb) the same, each of 9, 9A, 9B and 9C a block of
   its own whose angles and lines are those of its own atoms and of the
   residue after it in the chain (9A after 9, 10 after 9C), and the run
   says how many blocks are named without their code.
2. The restraint route: the intra-residue and sequential restraints get
   their HYPER names and their upper bound as distance; a second run writes
   out2.hyp001 and leaves out2.hyp as it was.

Usage: test_hyper_input.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402

PDB, NOE = "pdb1brv.ent", "1brv_noe.tbl"
CODED = "1l2y_insertion_codes.pdb"
BLOCK = re.compile(r"^      Residue_(\w+)_(-?\d+)\[(-?\d+),(-?\d+),(-?\d+)\]$")
LINE = re.compile(r"^              (\S+)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d) $")
D60, D120, D180 = 1.0471975511964, 2.0943951023928, 3.1415926535892
KARPLUS = {"j1": ("phi", -D60, 7.09, -1.42, 1.55), "j1p": ("phi", D60, 7.09, -1.42, 1.55),
           "j2": ("chi", -D120, 9.4, -1.4, 1.6), "j3": ("chi", 0, 9.4, -1.4, 1.6),
           "j4": ("chi", D120, -4.4, 1.2, 0.1), "j5": ("chi", -D120, -4.4, 1.2, 0.1),
           "j6": ("psi", D60, -0.88, -0.61, -0.27), "j6p": ("psi", -D60, -0.88, -0.61, -0.27),
           "j7": ("phi", D180, 4.29, -1.01, 0), "j8": ("phi", D60, 3.06, -0.74, 0.13),
           "j9": ("chi", 0, 7.2, -2.04, 0.6), "j10": ("chi", D120, 7.2, -2.04, 0.6),
           "j11": ("phi", -D120, 1.28, 1.02, 0.3), "j12": ("chi", D60, 2.02, 0.67, 0.59),
           "j13": ("phi", 0, 1.36, -0.93, 0.6)}
J_TYPE = {"jhn-ha": "j1", "jhn-ha2": "j1p", "jha-hb2": "j2", "jha-hb3": "j3", "jn-hb2": "j4", "jn-hb3": "j5",
          "jha-n": "j6", "j6p": "j6p", "jhn-c": "j7", "jhn-cb": "j8", "jc-hb2": "j9", "jc-hb3": "j10",
          "jc-cb": "j11", "jc-cg": "j12", "jc-c": "j13"}
# Distance name: (atom of residue r, atom of residue r or r + 1, offset); GLY's
# HA2/HA3 and VAL's single HB stand where the rules say so.
PAIRS = {"dhn-ha": ("H", "HA", 0), "d1p": ("H", "HA3", 0), "dhn-hb2": ("H", "HB2", 0), "dhn-hb3": ("H", "HB3", 0),
         "d3": ("H", "HB", 0), "dha-hb2": ("HA", "HB2", 0), "dha-hb3": ("HA", "HB3", 0), "dhn-hn": ("H", "H", 1),
         "dha-hn": ("HA", "H", 1), "d7p": ("HA3", "H", 1), "dhb2-hn": ("HB2", "H", 1), "dhb3-hn": ("HB3", "H", 1),
         "d9": ("HB", "H", 1)}
GAMMA = {"CYS": "SG", "ILE": "CG1", "VAL": "CG1", "SER": "OG", "THR": "OG1"}


def blocks(text):
    """[(resname, resnum, phi, psi, chi, [(name, v, hi, lo)])]"""
    out = []
    for line in text.splitlines():
        b, m = BLOCK.match(line), LINE.match(line)
        if b:
            out.append((b.group(1), int(b.group(2)), int(b.group(3)), int(b.group(4)), int(b.group(5)), []))
        elif m:
            out[-1][5].append((m.group(1),) + tuple(float(x) for x in m.group(2, 3, 4)))
    return out


def dihedrals(residues, k):
    r = residues[k]
    pos = lambda res, name: res[name][0].pos if res.find_atom(name, "*") else None  # noqa: E731
    def dih(*p):
        return None if any(x is None for x in p) else gemmi.calculate_dihedral(*p)
    phi = dih(pos(residues[k - 1], "C"), pos(r, "N"), pos(r, "CA"), pos(r, "C")) if k > 0 else None
    psi = dih(pos(r, "N"), pos(r, "CA"), pos(r, "C"), pos(residues[k + 1], "N")) if k + 1 < len(residues) else None
    chi = None
    if r.name not in ("ALA", "GLY"):
        chi = dih(pos(r, "N"), pos(r, "CA"), pos(r, "CB"), pos(r, GAMMA.get(r.name, "CG")))
    return {"phi": phi, "psi": psi, "chi": chi}


def block_residues(got, residues):
    """The index in `residues` of each block's residue: the blocks follow
    the residues' order, a block named by number and residue name."""
    places, k = [], 0
    for name, num, *_ in got:
        while k < len(residues) and (residues[k].seqid.num, residues[k].name) != (num, name):
            k += 1
        assert k < len(residues), (name, num)
        places.append(k)
        k += 1
    return places


def check_coordinates(binary, lib, data, pdb):
    with scratch(data, pdb, NOE) as work:
        out = run_batch(binary, lib, work, "read pdb %s\nread constraints xplor %s\nwrite upl cyana a.upl\nhyper 1\n"
                        "0.5\n1.0\ncoordinates\n13\nn\nn\nout.hyp\nwrite upl cyana b.upl\nquit\n" % (pdb, NOE))
        text = open(os.path.join(work, "out.hyp")).read()
        assert open(os.path.join(work, "a.upl")).read() == open(os.path.join(work, "b.upl")).read()
    assert "\n\n djlist ' Test of Hyper '\n  {\n" in text and text.endswith("        }\n  }\n"), text[-200:]
    residues = list(gemmi.read_structure(os.path.join(data, pdb))[0][0])
    coded = sum(1 for r in residues if r.seqid.icode.strip())
    said = re.search(r"HYPER_builder: (\d+) residues are named by their number without their insertion code", out)
    assert (int(said.group(1)) if said else 0) == coded, (said and said.group(0), coded)
    got = blocks(text)
    assert len(got) >= 15, len(got)
    names = set()
    for (name, num, phi, psi, chi, lines), k in zip(got, block_residues(got, residues)):
        angles = dihedrals(residues, k)
        for shown, value in ((phi, angles["phi"]), (psi, angles["psi"]), (chi, angles["chi"])):
            want = 999 if value is None else math.degrees(value)
            assert abs(shown - want) <= 0.5 + 1e-6, (num, shown, want)
        for line, v, hi, lo in lines:
            names.add(line)
            if line in J_TYPE:
                angle, delta, a, b, c = KARPLUS[J_TYPE[line]]
                theta = angles[angle]
                want = 0.0 if theta is None else a * math.cos(theta + delta) ** 2 + b * math.cos(theta + delta) + c
                assert abs(v - want) <= 0.01 and abs(hi - v - 1.0) < 0.011 and abs(v - lo - 1.0) < 0.011, (num, line, v)
                continue
            first, second, step = PAIRS[line]
            if residues[k].name == "GLY" and first == "HA":
                first = "HA2"
            # ALA's methyl protons 1HB, 2HB (HB1, HB2) take the HB2, HB3 rules.
            methyl = {"HB2": "HB1", "HB3": "HB2"}
            if residues[k].name == "ALA":
                first = methyl.get(first, first)
            if residues[k + step].name == "ALA":
                second = methyl.get(second, second)
            # A single beta proton (VAL, ILE, THR) stands for HB2 and HB3.
            if first.startswith("HB") and not residues[k].find_atom(first, "*"):
                first = "HB"
            if second.startswith("HB") and not residues[k + step].find_atom(second, "*"):
                second = "HB"
            if residues[k + step].name == "GLY" and second == "HA":
                second = "HA2"
            # The first residue's H1 (of H1, H2, H3) is its amide proton.
            if first == "H" and not residues[k].find_atom("H", "*"):
                first = "H1"
            d = residues[k][first][0].pos.dist(residues[k + step][second][0].pos)
            assert abs(v - d) <= 0.006, (num, line, v, d)
            assert abs(hi - (v + 0.5)) < 0.011 and abs(lo - max(v - 0.5, 1.6)) < 0.011, (num, line, v, hi, lo)
    assert {"dhn-hb2", "dhn-hb3", "jha-hb2", "jha-hb3", "jc-c"} <= names, names


def version2_model(data, work):
    """Model 1 of 1BRV with PDB version 2 names for the CH2 protons."""
    rename = {" HB2": "1HB ", " HB3": "2HB ", " HA2": "1HA ", " HA3": "2HA "}
    lines = []
    for line in open(os.path.join(data, PDB)):
        if line.startswith("ENDMDL"):
            break
        if line.startswith("ATOM") and line[17:20] != "ALA":  # ALA's methyl is 1HB, 2HB, 3HB either way
            line = line[:12] + rename.get(line[12:16], line[12:16]) + line[16:]
        if line.startswith("ATOM"):
            lines.append(line)
    with open(os.path.join(work, "v2.pdb"), "w") as out:
        out.write("".join(lines) + "END\n")


def line_names(text):
    return [(b[1], line[0]) for b in blocks(text) for line in b[5]]


def check_version2_names(binary, lib, data):
    """A model read with version 2 names gets the same distance names."""
    with scratch(data, PDB) as work:
        version2_model(data, work)
        run_batch(binary, lib, work, "read pdb v2.pdb\nhyper 1\n\n\ncoordinates\nnone\nn\nn\nv2.hyp\nquit\n")
        run_batch(binary, lib, work, "read pdb %s\nhyper 1\n\n\ncoordinates\nnone\nn\nn\niupac.hyp\nquit\n" % PDB)
        v2 = line_names(open(os.path.join(work, "v2.hyp")).read())
        iupac = line_names(open(os.path.join(work, "iupac.hyp")).read())
    assert v2 and v2 == iupac, (v2[:10], iupac[:10])


def check_restraints(binary, lib, data):
    with scratch(data, PDB, NOE) as work:
        script = "read pdb %s\nread constraints xplor %s\nhyper 1\n0.5\n1.0\nconstraints\nout2.hyp\n" % (PDB, NOE)
        run_batch(binary, lib, work, script + "quit\n")
        first = open(os.path.join(work, "out2.hyp")).read()
        run_batch(binary, lib, work, script + "quit\n")
        assert open(os.path.join(work, "out2.hyp")).read() == first
        assert open(os.path.join(work, "out2.hyp001")).read() == first
    lines = [line for _, _, _, _, _, ls in blocks(first) for line in ls]
    assert lines, first
    for name, v, hi, lo in lines:
        assert name.startswith("d") and hi == v and abs(lo - max(v - 0.5, 1.6)) < 0.011, (name, v, hi, lo)
    names = {line[0] for line in lines}
    assert "d2" in names and ("dhn-ha" in names or "dha-hn" in names), names
    # Every restraint of the file between HN and the intra HB of ILE 188 is "d2".
    ile = [b for b in blocks(first) if b[1] == 188]
    assert ile and any(line[0] == "d2" for line in ile[0][5]), ile


def main():
    binary, lib, data = sys.argv[1:4]
    check_coordinates(binary, lib, data, PDB)
    check_coordinates(binary, lib, data, CODED)
    check_restraints(binary, lib, data)
    check_version2_names(binary, lib, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
