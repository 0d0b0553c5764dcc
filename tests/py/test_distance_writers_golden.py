#!/usr/bin/python3
"""The distance-restraint writers against stored files: a real excerpt of
the 6QEU restraints (hydrogen bonds, ARIA ambiguous and unambiguous
restraints) read with its ensemble and written as CYANA upper and lower
limits, XPLOR, DIANA upper and lower limits and DISMAN. Each stored file
was checked line by line against the writers' line formats when it was
stored; a difference is shown as a diff."""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

binary, lib, data = sys.argv[1:4]
GOLDEN = os.path.join(data, "golden")

# (command lines, written file, stored file)
WRITES = [
    ("write upl cyana out.upl\n", "out.upl", "6qeu_excerpt.upl"),
    ("write lol cyana out.lol\n", "out.lol", "6qeu_excerpt.lol"),
    ("write constraints xplor out.tbl\n\n\n", "out.tbl", "6qeu_excerpt_xplor.tbl"),
    ("write upl diana out_diana.upl\n", "out_diana.upl", "6qeu_excerpt_diana.upl"),
    ("write lol diana out_diana.lol\n", "out_diana.lol", "6qeu_excerpt_diana.lol"),
    ("write upl disman out.disman\n", "out.disman", "6qeu_excerpt.disman"),
]


def main():
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        shutil.copy(os.path.join(data, "6qeu_2models.pdb"), work)
        shutil.copy(os.path.join(GOLDEN, "6qeu_excerpt.tbl"), work)
        script = "read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu_excerpt.tbl\n"
        script += "".join(w[0] for w in WRITES) + "quit\n"
        env = dict(os.environ, OrvelPATH=lib)
        run = subprocess.run([binary, "-s"], input=script, cwd=work, env=env, capture_output=True, text=True,
                             timeout=300)
        assert run.returncode == 0, run.stdout[-2000:]
        failures = 0
        for _, written, stored in WRITES:
            path = os.path.join(work, written)
            got = open(path).read().splitlines(keepends=True) if os.path.exists(path) else []
            want = open(os.path.join(GOLDEN, stored)).read().splitlines(keepends=True)
            if got != want:
                failures += 1
                sys.stdout.writelines(difflib.unified_diff(want, got, "stored " + stored, "written " + written))
            print("%-4s %s" % ("ok" if got == want else "FAIL", stored))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work)


sys.exit(main())
