"""Dihedral restraints given as limits beside a target of uncertainty 0, as
assignment programs write NEF (TALOS ranges), keep their limits in every
form written.

2l9r_talos_limits.nef: the sequence of 2L9R's CcpNmr NEF and a dihedral
frame of eight phi/psi rows, each with a target, uncertainty 0 and lower
and upper limits: targets in the middle of the limits and off it (-45 in
-59.8..-19.8), a wide phi (-155..-85) and a psi through 180 (120..-170).
Read on model 1 of the 2L9R ensemble, the restraints are written in every
dihedral form. The forms with a reader are read back in a fresh run (ECEPP
writes its angles after the distances, here the deposited NEF's), the
others are read from the file (GROMACS centre and half-width, CHARMM and
IMPACT limits, AMBER r2 and r3); every restraint must hold the limits of
the file, as gemmi reads them, to the precision the form prints. Before,
XPLOR, CNS, ROSETTA, GROMACS and ECEPP wrote the target with a half-width
of 0.

Usage: test_dihedral_limits.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

NEF = os.path.join(data, "nef", "2l9r_talos_limits.nef")
MODEL = "read mmCIF 2l9r_model1.cif\n"

# (file, write command, read command); None: no reader, the file is parsed.
FORMS = [
    ("a.tbl", "write aco xplor {f}", "read aco xplor {f}"),
    ("a.cns", "write aco cns {f}", "read aco xplor {f}"),
    ("a.ros", "write aco rosetta {f}", "read constraints rosetta {f}"),
    ("a.ece", "write upl ecepp {f}", "read constraints ecepp {f}"),
    ("a.aco", "write aco cyana {f}", "read aco cyana {f}"),
    ("a.cgn", "write aco congen {f}", "read aco congen {f}"),
    ("a.dsc", "write aco discover {f}", "read aco discover {f}"),
    ("a.gro", "write aco gromacs {f}", None),
    ("a.chm", "write aco charmm {f}", None),
    ("a.imp", "write aco impact {f}", None),
    ("a.amb", "write aco amber {f}", None),
]


def angle(a):
    """An angle in (-180, 180]."""
    a = float(a) % 360.0
    return a - 360.0 if a > 180.0 else a


def source_limits():
    """[(lower, upper)] of the file's rows, in order, as gemmi reads them."""
    frame = gemmi.cif.read(NEF)[0].find_frame("nef_dihedral_restraint_list_talos")
    rows = frame.find("_nef_dihedral_restraint.", ["target_value_uncertainty", "lower_limit", "upper_limit"])
    assert len(rows) == 8 and all(float(r[0]) == 0 for r in rows)
    return [(angle(r[1]), angle(r[2])) for r in rows]


def listed(out):
    """[(lower, upper)] of `see aco rec`, in list order."""
    return [(angle(lo), angle(up)) for lo, up in
            re.findall(r"\d+-> \[[^\]]*\] \S+\s+\{[^}]*\}\s+(-?[\d.]+)\s+(-?[\d.]+)", out)]


def parsed(name, text):
    """[(lower, upper)] of a file of a form without a reader."""
    if name == "a.gro":
        pairs = [(float(c) - float(h), float(c) + float(h))
                 for c, h in re.findall(r"^(?:\s+\d+){4}\s+1\s+(\S+)\s+(\S+)", text, re.M)]
    elif name == "a.amb":
        pairs = re.findall(r"r2 = +(\S+), r3 = +(\S+),", text)
    else:
        pairs = re.findall(r"\)\s+1\s+(\S+)\s+(\S+)\s+2\s*$", text, re.M)
    return [(angle(lo), angle(up)) for lo, up in pairs]


def main():
    source = source_limits()
    with scratch(data, "2l9r_model1.cif", os.path.join("nef", "2l9r_talos_limits.nef"),
                 os.path.join("nef", "2l9r_docr.nef")) as work:
        writes = "".join(w.format(f=f) + "\n" for f, w, _ in FORMS)
        out = run_batch(binary, lib, work, MODEL + "read nef 2l9r_docr.nef noe\nread nef 2l9r_talos_limits.nef aco\n"
                        "see aco rec\n" + writes + "quit\n")
        assert listed(out) == source, listed(out)
        for name, _, read in FORMS:
            if read:
                back = listed(run_batch(binary, lib, work, MODEL + read.format(f=name) + "\nsee aco rec\nquit\n"))
            else:
                back = parsed(name, open(os.path.join(work, name)).read())
            assert len(back) == len(source), (name, back)
            for (lo, up), (b_lo, b_up) in zip(source, back):
                assert abs(angle(b_lo - lo)) <= 0.051 and abs(angle(b_up - up)) <= 0.051, (name, (lo, up), (b_lo, b_up))
            print(name, len(back), "dihedral restraints with their limits")


main()
