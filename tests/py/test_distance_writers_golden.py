#!/usr/bin/python3
"""The restraint writers against stored files.

Distances: a real excerpt of the 6QEU restraints (hydrogen bonds, ARIA
ambiguous and unambiguous restraints) read with its ensemble and written as
CYANA upper and lower limits, XPLOR, DIANA upper and lower limits, DISMAN,
ROSETTA 3 and GROMACS. The 1BRV restraints with model 1 of its ensemble in
the forms of other programs (CONGEN, CHARMM, AMBER, GROMACS, DISCOVER, ECEPP,
IMPACT, AMMP, ROSETTA 2.3 and 3), with gemmi checks of the atom numbers.

RDCs: the two RDC lists of the 2L9R NEF file (73 couplings, two media) read
with model 1 of the 2L9R ensemble and written in every program form. Beyond
the stored files, the numbers the forms take from the model are checked
with gemmi: the GROMACS and AMBER atom numbers are the places of the atoms
in model 1 (file order), the AMBER angle restraints join the proton to the
atoms named in its residue and the one before, and the PALES sequence is
the one-letter sequence of the model.

Each stored file was checked line by line against the writer's line format
when it was stored; a difference is shown as a diff."""
import difflib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
GOLDEN = os.path.join(data, "golden")

# (command lines, written file, stored file)
DISTANCE_WRITES = [
    ("write upl cyana out.upl\n", "out.upl", "6qeu_excerpt.upl"),
    ("write lol cyana out.lol\n", "out.lol", "6qeu_excerpt.lol"),
    ("write constraints xplor out.tbl\n\n\n", "out.tbl", "6qeu_excerpt_xplor.tbl"),
    ("write upl diana out_diana.upl\n", "out_diana.upl", "6qeu_excerpt_diana.upl"),
    ("write lol diana out_diana.lol\n", "out_diana.lol", "6qeu_excerpt_diana.lol"),
    ("write upl disman out.disman\n", "out.disman", "6qeu_excerpt.disman"),
    ("write upl rosetta out.rosetta\n", "out.rosetta", "6qeu_excerpt.rosetta"),
    ("write upl gromacs out.itp\n", "out.itp", "6qeu_excerpt_gromacs.itp"),
]

# The forms of other programs, on the 1BRV restraints with model 1 of its
# ensemble (ECEPP with the dihedral restraints after the distances).
PROGRAM_WRITES = [
    ("write upl congen p.congen\n", "p.congen", "1brv_noe.congen"),
    ("write upl charmm p.charmm\n", "p.charmm", "1brv_noe.charmm"),
    ("write upl amber p.amber\n", "p.amber", "1brv_noe.amber"),
    ("write upl gromacs p.itp\n", "p.itp", "1brv_noe_gromacs.itp"),
    ("write upl discover p.discover\n", "p.discover", "1brv_noe.discover"),
    ("write upl ecepp p.ecepp\n", "p.ecepp", "1brv_noe.ecepp"),
    ("write upl impact p.impact\n", "p.impact", "1brv_noe.impact"),
    ("write upl ammp p.ammp\n", "p.ammp", "1brv_noe.ammp"),
    ("write upl rosetta2 p.rosetta2\n", "p.rosetta2", "1brv_noe.rosetta2"),
    ("write upl rosetta p.rosetta\n", "p.rosetta", "1brv_noe.rosetta"),
]

RDC_WRITES = [
    ("write rdc xplor rdc.tbl\n", "rdc.tbl", "2l9r_rdc_xplor.tbl"),
    ("write rdc cyana rdc.cya\n", "rdc.cya", "2l9r_rdc.cya"),
    ("write rdc pales rdc.pales\n", "rdc.pales", "2l9r_rdc.pales"),
    ("write rdc gromacs rdc.itp\n", "rdc.itp", "2l9r_rdc_gromacs.itp"),
    ("write rdc rosetta rdc.ros\n", "rdc.ros", "2l9r_rdc.rosetta"),
    ("write rdc rosetta2 rdc.ros2\n", "rdc.ros2", "2l9r_rdc.rosetta2"),
    ("write rdc amber rdc.amber\n", "rdc.amber", "2l9r_rdc.amber"),
    ("", "AngleRestraintsForRDC.rst", "2l9r_rdc_amber_angles.rst"),
]

ONE_LETTER = {"ALA": "A", "ARG": "R", "ASN": "N", "ASP": "D", "CYS": "C", "GLN": "Q", "GLU": "E", "GLY": "G",
              "HIS": "H", "ILE": "I", "LEU": "L", "LYS": "K", "MET": "M", "PHE": "F", "PRO": "P", "SER": "S",
              "THR": "T", "TRP": "W", "TYR": "Y", "VAL": "V"}


def run(work, script):
    run_batch(binary, lib, work, script + "quit\n", timeout=300)


def compare(work, writes):
    failures = 0
    for _, written, stored in writes:
        path = os.path.join(work, written)
        got = open(path).read().splitlines(keepends=True) if os.path.exists(path) else []
        want = open(os.path.join(GOLDEN, stored)).read().splitlines(keepends=True)
        if got != want:
            failures += 1
            sys.stdout.writelines(difflib.unified_diff(want, got, "stored " + stored, "written " + written))
        print("%-4s %s" % ("ok" if got == want else "FAIL", stored))
    return failures


class Model1:
    """Model 1 of an mmCIF file through gemmi: atom places (from 1, file
    order) by (residue number, name), residue order, one-letter sequence."""

    def __init__(self, path):
        import gemmi
        model = gemmi.read_structure(path)[0]
        self.place, self.residues, names, place = {}, [], [], 0
        for chain in model:
            for res in chain:
                self.residues.append(res.seqid.num)
                names.append(res.name)
                for atom in res:
                    place += 1
                    self.place[(res.seqid.num, atom.name)] = place
        self.sequence = "".join(ONE_LETTER.get(n, "X") for n in names)

    def atom(self, place):
        return next(k for k, v in self.place.items() if v == place)


def gemmi_name(name):
    """A model atom name as the program holds it ("3HB", "1HG1") in the
    archive's form ("HB3", "HG11")."""
    return name[1:] + name[0] if name[:1].isdigit() else name


def check_program_numbers(work, model):
    """The atom numbers of the AMBER, GROMACS and AMMP forms against gemmi's
    model 1: AMBER iat/igr places are the atoms its comment names (NEF
    names, with their wildcards), the upper bound of
    p x q atoms is multiplied by (p q)^(1/6); the ROSETTA 2.3 count line
    counts its lines; the AMMP serials are residue x 100 plus the atom's
    place in its residue, in the order of the IMPACT lines."""
    problems = []
    amber = open(os.path.join(work, "p.amber")).read()
    blocks = re.findall(r"\n# +(\d+) +\S+ +(\S+) +(\d+) +\S+ +(\S+) +([\d.]+) \n &rst\n(.*?)/\n", amber, re.S)
    if len(blocks) < 100:
        problems.append("%d AMBER namelists" % len(blocks))
    for res1, name1, res2, name2, upper, body in blocks:
        iat = [int(x) for x in re.search(r"iat=\s*(-?\d+),\s*(-?\d+),", body).groups()]
        groups = [[int(x) for x in re.findall(r"(\d+),", g)] for g in re.findall(r"igr\d=([^\n]*)", body)]
        sides = []
        for atom in iat:
            sides.append([atom] if atom > 0 else groups.pop(0))
        for atoms, res, name in ((sides[0], int(res1), name1), (sides[1], int(res2), name2)):
            # NEF: % and * stand for several atoms, x and y for either of a pair.
            pattern = re.compile("^" + re.sub("[xy]", ".", name.replace("%", ".*").replace("*", ".*")) + "$")
            for place in atoms:
                got_res, got_name = model.atom(place)
                if got_res != res or not pattern.match(got_name):
                    problems.append("AMBER atom %d is %s, comment %d %s" % (place, model.atom(place), res, name))
        r3 = float(re.search(r"r3= ([\d.]+)", body).group(1))
        want = float(upper) * (len(sides[0]) * len(sides[1])) ** (1 / 6)
        if abs(r3 - want) > 0.015:  # the comment rounds the upper bound
            problems.append("AMBER r3 %.2f for upper %s and %d x %d atoms" % (r3, upper, len(sides[0]), len(sides[1])))
    for line in open(os.path.join(work, "p.itp")).read().splitlines()[1:]:
        f = line.split()
        i, j, res_i, name_i, res_j, name_j = int(f[0]), int(f[1]), int(f[10]), f[12], int(f[13]), f[15]
        if model.place.get((res_i, gemmi_name(name_i))) != i or model.place.get((res_j, gemmi_name(name_j))) != j:
            problems.append("GROMACS atoms: " + line)
    impact = [l.split() for l in open(os.path.join(work, "p.impact")).read().splitlines()]
    ammp = [l.split() for l in open(os.path.join(work, "p.ammp")).read().splitlines()]
    if len(impact) != len(ammp):
        problems.append("%d AMMP lines for %d IMPACT lines" % (len(ammp), len(impact)))
    first_place = {}
    for (res, name), place in model.place.items():
        first_place[res] = min(place, first_place.get(res, place))
    for imp, noel in zip(impact, ammp):
        for serial, res in ((int(noel[1]), int(imp[0])), (int(noel[2]), int(imp[2]))):
            if serial // 100 != res or model.atom(first_place[res] + serial % 100)[0] != res:
                problems.append("AMMP serial %d for residue %d" % (serial, res))
    ros2 = open(os.path.join(work, "p.rosetta2")).read().splitlines()
    if int(ros2[2]) != len(ros2) - 3:
        problems.append("ROSETTA 2 count %s for %d lines" % (ros2[2], len(ros2) - 3))
    for p in problems[:20]:
        print("FAIL", p)
    return len(problems)


def check_rdc_numbers(work, model):
    """The numbers each form takes from model 1, against gemmi."""
    problems = []
    itp = open(os.path.join(work, "rdc.itp")).read().splitlines()
    for line in itp[1:]:
        f = line.split()
        i, j, res_i, name_i, res_j, name_j = int(f[0]), int(f[1]), int(f[10]), f[12], int(f[13]), f[15]
        if model.place.get((res_i, name_i)) != i or model.place.get((res_j, name_j)) != j:
            problems.append("GROMACS atoms: " + line)
    amber = open(os.path.join(work, "rdc.amber")).read()
    couplings = re.findall(r"id\((\d+)\)=(\d+), jd\(\d+\)=(\d+)", amber)
    for n, i, j in couplings:
        (res_n, name_n), (res_h, name_h) = model.atom(int(i)), model.atom(int(j))
        if name_n != "N" or name_h != "H" or res_n != res_h:
            problems.append("AMBER coupling %s: %s %s" % (n, model.atom(int(i)), model.atom(int(j))))
    # Two N angle restraints per N-H coupling: H-N-C(i-1) and H-N-CA.
    angles = open(os.path.join(work, "AngleRestraintsForRDC.rst")).read()
    blocks = re.findall(r"#  N angles for rdc restraint (\d+)\n((?: &rst[^\n]*\n)*)", angles)
    if len(blocks) != len(couplings) or len(couplings) != 73:
        problems.append("%d angle blocks for %d couplings" % (len(blocks), len(couplings)))
    for n, text in blocks:
        triples = [tuple(int(x) for x in t) for t in re.findall(r"iat= (\d+), (\d+), (\d+), 0", text)]
        h = model.atom(triples[0][0]) if triples else (None, None)
        at = model.residues.index(h[0]) if h[0] in model.residues else 0
        want = [(h, (h[0], "N"), (model.residues[at - 1], "C"))] if at > 0 else []
        want.append((h, (h[0], "N"), (h[0], "CA")))
        got = [tuple(model.atom(p) for p in t) for t in triples]
        if got != want:
            problems.append("angles of coupling %s: %s" % (n, got))
    pales = open(os.path.join(work, "rdc.pales")).read()
    lines = re.findall(r"^DATA SEQUENCE (.*)$", pales, re.M)
    if any(len(g) != 10 for line in lines for g in line.split()[:-1]) or any(len(l.split()) > 6 for l in lines):
        problems.append("PALES groups: %s" % lines)
    if "".join("".join(l.split()) for l in lines) != model.sequence:
        problems.append("PALES sequence %s, model %s" % (lines, model.sequence))
    ros2 = open(os.path.join(work, "rdc.ros2")).read().splitlines()
    if int(ros2[2]) != len(ros2) - 3:
        problems.append("ROSETTA 2 count %s for %d lines" % (ros2[2], len(ros2) - 3))
    for p in problems:
        print("FAIL", p)
    return len(problems)


def main():
    with scratch(data, "6qeu_2models.pdb", os.path.join(GOLDEN, "6qeu_excerpt.tbl"), "pdb1brv.ent", "1brv_noe.tbl",
                 "1brv_dih.tbl", "2l9r_model1.cif", os.path.join("nef", "2l9r_docr.nef")) as work:
        run(work, "read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu_excerpt.tbl\n" +
            "".join(w[0] for w in DISTANCE_WRITES))
        failures = compare(work, DISTANCE_WRITES)

        run(work, "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n" +
            "".join(w[0] for w in PROGRAM_WRITES))
        failures += compare(work, PROGRAM_WRITES)
        try:
            model = Model1(os.path.join(work, "pdb1brv.ent"))
        except ImportError:
            print("no gemmi: the atom numbers are not checked")
        else:
            failures += check_program_numbers(work, model)

        run(work, "read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef rdc\n" + "".join(w[0] for w in RDC_WRITES))
        failures += compare(work, RDC_WRITES)
        try:
            model = Model1(os.path.join(work, "2l9r_model1.cif"))
        except ImportError:
            print("no gemmi: the atom numbers are not checked")
        else:
            failures += check_rdc_numbers(work, model)
        return 1 if failures else 0


sys.exit(main())
