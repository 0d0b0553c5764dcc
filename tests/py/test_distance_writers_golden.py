#!/usr/bin/python3
"""The restraint writers against stored files.

Distances: a real excerpt of the 6QEU restraints (hydrogen bonds, ARIA
ambiguous and unambiguous restraints) read with its ensemble and written as
CYANA upper and lower limits, XPLOR, DIANA upper and lower limits and DISMAN.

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
import shutil
import subprocess
import sys
import tempfile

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
    env = dict(os.environ, OrvelPATH=lib)
    done = subprocess.run([binary, "-s"], input=script + "quit\n", cwd=work, env=env, capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stdout[-2000:]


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
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        shutil.copy(os.path.join(data, "6qeu_2models.pdb"), work)
        shutil.copy(os.path.join(GOLDEN, "6qeu_excerpt.tbl"), work)
        run(work, "read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu_excerpt.tbl\n" +
            "".join(w[0] for w in DISTANCE_WRITES))
        failures = compare(work, DISTANCE_WRITES)

        shutil.copy(os.path.join(data, "2l9r_model1.cif"), work)
        shutil.copy(os.path.join(data, "nef", "2l9r_docr.nef"), work)
        run(work, "read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef rdc\n" + "".join(w[0] for w in RDC_WRITES))
        failures += compare(work, RDC_WRITES)
        try:
            model = Model1(os.path.join(work, "2l9r_model1.cif"))
        except ImportError:
            print("no gemmi: the atom numbers are not checked")
        else:
            failures += check_rdc_numbers(work, model)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work)


sys.exit(main())
