"""What the program maps at start: a script that only quits, as a batch run
over thousands of files starts the program once for each, maps no LAPACK,
BLAS, Fortran run-time or line editor library (they were a third of what a
bare start mapped and bound). The first fit of a script loads LAPACK
(the fits' numbers against numpy's are test_fit_paired_atoms' and
test_proper_fits', which run the same way).
The libraries a process maps are read from the dynamic loader's own account
(LD_DEBUG=files, GNU C library); elsewhere the check ends skipped.

Usage: test_start_libraries.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import SKIPPED, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
PDB = "1l2y_3models.pdb"
LOADED_LATER = ("liblapack", "libblas", "libgfortran", "libquadmath", "libreadline", "libhistory", "libtinfo",
                "libncurses", "libedit")


def run_with_loader_account(work, script):
    """The standard output and the names of the libraries the process mapped."""
    done = subprocess.run([binary, "-s"], input=script, cwd=work, env=dict(os.environ, OrvelPATH=lib, LD_DEBUG="files"),
                          capture_output=True, text=True, errors="replace", timeout=300)
    assert done.returncode == 0, (done.returncode, done.stdout[-2000:], done.stderr[-2000:])
    return done.stdout, set(re.findall(r"file=(\S+)\s+\[\d+\];\s+(?:needed by|dynamically loaded by)", done.stderr))


with scratch(data, PDB) as work:
    _, at_start = run_with_loader_account(work, "quit\n")
    if not at_start:
        print("the dynamic loader gives no account of the libraries (not the GNU C library): skipped")
        sys.exit(SKIPPED)
    mapped = sorted(name for name in at_start if name.startswith(LOADED_LATER))
    assert not mapped, "mapped at start: %s" % mapped

    out, with_fit = run_with_loader_account(work, "read pdb %s\nfitt 1 backbone\nquit\n" % PDB)
    assert any(name.startswith("liblapack") for name in with_fit), sorted(with_fit)
print("mapped at start: %s" % " ".join(sorted(at_start)))
