#!/usr/bin/env python3
"""Writes cmake/start_order.txt: the functions of the program that a start
runs (`quillon -s` with `quit`), then those of a read of an ensemble (its
models as PDB, then as the mmCIF file gemmi writes of them), then those of
the reads and first commands of the benchmarks' scripts (a fit, order
parameters, Ramachandran statistics, a violation report), by their link
names, for the linker to lay out side by side.

A batch run over thousands of files starts the program once per file. Laid
out as the compiler emits them, the few hundred functions a start runs lie
scattered over the program's megabytes of code, and each page of them is a
page fault; side by side they are a handful. The build uses the list where
its linker takes one (CMakeLists.txt); a name the program no longer holds is
skipped, so a stale list costs speed, not a build. Run this again when the
start, the readers or those commands change much (tests/py/test_start_order.py
says when too few of the names are left).

Each script's functions follow those of the scripts before it, so that a
read alone, the most common script, runs a few pages of code: a page of
code read in at a fault brings fifteen more with it, which count in the
read's peak memory as its data does.

Needs valgrind (callgrind), nm and gemmi's Python module.

Usage: scripts/start_order.py QUILLON_BINARY [OUTPUT]
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from as_user import gemmi_mmcif  # noqa: E402  the file gemmi writes of a PDB ensemble
DATA = os.path.join(ROOT, "tests", "data")
SCRIPTS = ("quit\n",
           "read pdb {data}/6qf8_upload.pdb\nquit\n",
           "read mmcif {gemmi_cif}\nquit\n",
           "read pdb {data}/1l2y_3models.pdb\nfitt 1 backbone\norder 0.9\nevaluate ramachandran\nquit\n",
           "read cif {data}/2l9r_model1.cif\nread nef {data}/nef/2l9r_docr.nef\nsee violation noe ave\nquit\n")


def functions_run(binary, script):
    """The link names of the functions a batch run of `script` calls, from
    callgrind's profile (names in the order its profile first gives them)."""
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile, binary, "-s"],
                       input=script, text=True, cwd=work, env=dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib")),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        names = {}
        with open(profile) as f:
            for line in f:
                named = re.match(r"c?fn=\(\d+\) (\S+)", line)
                if named:
                    names.setdefault(named.group(1), len(names))
        return list(names)


def code_symbols(binary):
    """The names of the functions the program itself holds."""
    listing = subprocess.run(["nm", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    return {fields[2] for fields in (line.split() for line in listing.splitlines())
            if len(fields) == 3 and fields[1] in "tTwW"}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(ROOT, "cmake", "start_order.txt")
    held = code_symbols(binary)
    order = {}
    with tempfile.TemporaryDirectory() as work:
        gemmi_cif = os.path.join(work, "6qf8_by_gemmi.cif")
        gemmi_mmcif(os.path.join(DATA, "6qf8_upload.pdb"), gemmi_cif)
        for script in SCRIPTS:
            for name in functions_run(binary, script.format(data=DATA, gemmi_cif=gemmi_cif)):
                if name in held:
                    order.setdefault(name, len(order))
    with open(output, "w") as f:
        f.write("".join(name + "\n" for name in order))
    print("%d functions written to %s" % (len(order), output))


if __name__ == "__main__":
    main()
