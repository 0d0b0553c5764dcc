"""Dihedral restraints of real entries written in other programs' forms,
checked against the depositors' files and an independent reading of the
coordinates.

1. 1BRV: the XPLOR dihedrals 1brv_dih.tbl written as CYANA hold the 29
   restraints of the depositors' CYANA file 1brv.aco (residue, angle name,
   bounds; OMEGA numbered by the residue of its nitrogen); written as XPLOR
   they are the restraints of 1brv_dih.tbl (atoms, target, range) and read
   back, in a fresh run, to the same records. The listing of the records
   (see aco rec) is the same before and after every write, and every form
   written twice gives the same file.
2. 6QEU: the 129 phi/psi restraints of 6qeu.mr in the GROMACS and AMBER
   forms give each atom its place in model 1 of 6qeu_upload.pdb, as gemmi
   reads the file (atoms in file order).

Usage: test_dihedral_writers.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
LIB_DATA = os.path.join(data, "..", "lib_data")

FORMS = ("congen", "disman", "cyana", "impact", "xplor", "charmm", "rosetta", "discover", "amber", "gromacs")


def run(work, script):
    return run_batch(binary, lib, work, script, timeout=300)


def listing(stdout):
    """The lines of `see aco rec`: number, residue, angle, atoms, bounds."""
    return [m.group(0) for m in re.finditer(r"\d+-> \[.*", stdout)]


def aco_rows(path):
    """(residue, angle, lower, upper) of every restraint line of a CYANA file."""
    rows = []
    for line in open(path):
        if line.lstrip().startswith("#") or not line.strip():
            continue
        f = line.split()
        rows.append((int(f[0]), f[2], float(f[3]), float(f[4])))
    return rows


def xplor_dihedrals(path):
    """((resid, name) x 4, target, range) of every assign statement."""
    text = re.sub(r"!.*", "", open(path).read())
    out = []
    for m in re.finditer(r"assign((?:\s*\([^)]*\)){4})\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+\d", text, re.I):
        atoms = tuple((int(r), n.upper()) for r, n in
                      re.findall(r"resid\s+(\d+)\s+and\s+name\s+(\S+?)\s*\)", m.group(1), re.I))
        assert len(atoms) == 4, m.group(0)
        target = float(m.group(3)) % 360.0
        out.append((atoms, round(target, 2), round(float(m.group(4)), 2)))
    return out


def check_1brv(work):
    writes = "".join("write aco %s a.%s\nwrite aco %s b.%s\n" % (f, f, f, f) for f in FORMS)
    out = run(work, "read pdb pdb1brv.ent\nread constraints xplor 1brv_dih.tbl\nsee aco rec\n"
                    "write aco cyana out.aco\nwrite aco xplor out.tbl\n" + writes + "see aco rec\nquit\n")
    seen = listing(out)
    assert len(seen) == 58, len(seen)
    assert seen[:29] == seen[29:], "the records changed in the writes"
    assert "WARN" not in out, out[-2000:]

    written = aco_rows(os.path.join(work, "out.aco"))
    deposited = aco_rows(os.path.join(LIB_DATA, "1brv.aco"))
    assert len(written) == 29 and sorted(written) == sorted(deposited), (sorted(written), sorted(deposited))
    omegas = sorted(r for r, angle, _, _ in written if angle == "OMEGA")
    assert omegas == list(range(172, 190)), omegas
    assert sum(1 for row in written if row[1] == "CHI1") == 9
    assert sum(1 for row in written if row[1] == "PHI") == 2

    tbl = xplor_dihedrals(os.path.join(work, "out.tbl"))
    assert sorted(tbl) == sorted(xplor_dihedrals(os.path.join(data, "1brv_dih.tbl"))), tbl
    for form in FORMS:
        a, b = (open(os.path.join(work, x + "." + form)).read() for x in "ab")
        assert a and a == b, form

    again = os.path.join(work, "again")
    os.mkdir(again)
    shutil.copy(os.path.join(data, "pdb1brv.ent"), again)
    shutil.copy(os.path.join(work, "out.tbl"), again)
    out = run(again, "read pdb pdb1brv.ent\nread constraints xplor out.tbl\nsee aco rec\n"
                     "write aco xplor again.tbl\nquit\n")
    assert listing(out) == seen[:29], "\n".join(listing(out))
    assert open(os.path.join(again, "again.tbl")).read() == open(os.path.join(work, "out.tbl")).read()


def check_6qeu(work):
    run(work, "read pdb 6qeu_upload.pdb\nread constraints xplor 6qeu.mr\n"
              "write aco gromacs q.top\nwrite aco amber q.rst\nquit\n")
    model = gemmi.read_structure(os.path.join(work, "6qeu_upload.pdb"))[0]
    atoms = [(ch.name, r.seqid.num, a.name) for ch in model for r in ch for a in r]

    gromacs = [line for line in open(os.path.join(work, "q.top")) if not line.startswith("[")]
    assert len(gromacs) == 129, len(gromacs)
    for line in gromacs:
        numbers, comment = line.split("#")
        c = comment.split()
        for i, res, name in zip(map(int, numbers.split()[:4]), c[0::2], c[1::2]):
            assert atoms[i - 1][1:] == (int(res), name), (line, atoms[i - 1])

    amber = open(os.path.join(work, "q.rst")).read()
    blocks = re.findall(r"\n#(.*)\n &rst   iat=([\d, ]+),", amber)
    assert len(blocks) == 129, len(blocks)
    for comment, iat in blocks:
        described = [tuple(f.split()) for f in comment.split("|")[:4]]
        for i, (chain, res, name) in zip(map(int, iat.split(",")), described):
            assert atoms[i - 1] == (chain, int(res), name), (comment, iat, atoms[i - 1])
    assert amber.count("rk2 =   2.0, rk3 =   2.0,") == 1


def main():
    with scratch(data, "pdb1brv.ent", "1brv_dih.tbl", "6qeu_upload.pdb", "6qeu.mr") as work:
        check_1brv(work)
        check_6qeu(work)


main()
