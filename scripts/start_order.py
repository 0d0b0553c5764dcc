#!/usr/bin/env python3
"""Writes the list of the program's functions that a start runs (`quillon
-s` with `quit`), then those of a read of an ensemble (its models as PDB,
then as the mmCIF file gemmi writes of them), then those of the reads and
first commands of the benchmarks' scripts (a fit, order parameters,
Ramachandran statistics, a violation report), by their link names, for the
linker to lay out side by side. The build runs it on the program laid out as
compiled and links the program by the list it writes (CMakeLists.txt), so
the list names what the program as built runs, whatever changed.

A batch run over thousands of files starts the program once per file. Laid
out as the compiler emits them, the few hundred functions a start runs lie
scattered over the program's megabytes of code, and each page of them is a
page fault; side by side they are a handful.

Each script's functions follow those of the scripts before it, so that a
read alone, the most common script, runs a few pages of code: a page of
code read in at a fault brings fifteen more with it, which count in the
read's peak memory as its data does.

Needs valgrind (callgrind) and nm; without gemmi's Python module the mmCIF
script is left out, said on standard error.

Usage: scripts/start_order.py QUILLON_BINARY OUTPUT
"""
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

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
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    held = code_symbols(binary)
    order = {}
    with tempfile.TemporaryDirectory() as work:
        gemmi_cif = os.path.join(work, "6qf8_by_gemmi.cif")
        scripts = list(SCRIPTS)
        try:
            gemmi_mmcif(os.path.join(DATA, "6qf8_upload.pdb"), gemmi_cif)
        except ImportError:
            print("start_order.py: gemmi's Python module not found: the read of its mmCIF file is not listed",
                  file=sys.stderr)
            scripts = [s for s in scripts if "{gemmi_cif}" not in s]
        # The scripts run side by side; their functions are taken in the
        # scripts' order.
        with ThreadPoolExecutor(max_workers=len(scripts)) as pool:
            runs = list(pool.map(lambda script: functions_run(binary, script.format(data=DATA, gemmi_cif=gemmi_cif)),
                                 scripts))
        for names in runs:
            for name in names:
                if name in held:
                    order.setdefault(name, len(order))
    with open(output, "w") as f:
        f.write("".join(name + "\n" for name in order))
    print("%d functions written to %s" % (len(order), output))


if __name__ == "__main__":
    main()
