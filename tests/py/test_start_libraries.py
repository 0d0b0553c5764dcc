"""What the program maps at start: a script that only quits, as a batch run
over thousands of files starts the program once for each, maps no LAPACK,
BLAS, Fortran run-time or line editor library (they were a third of what a
bare start mapped and bound), nor, where the build links the C++ run-time
from its archives (QUILLON_RUNTIME_LINKED), libstdc++ and libgcc_s. Where the build links the routines that
diagonalise the fits' small symmetric matrices from LAPACK's static
archives (QUILLON_LAPACK_EIGEN_LINKED), the first fit maps no library either
and the first RDC tensor fit (its singular value decomposition) loads
LAPACK; elsewhere the first fit loads it (the fits' numbers against numpy's
are test_fit_paired_atoms', test_proper_fits' and test_rdc_alignment's,
which run the same way).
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
RUNTIME = ("libstdc++", "libgcc_s")


def nh_couplings_table():
    """An XPLOR SANI table of N-H couplings on residues 2-9 of 1L2Y."""
    rows = []
    for residue, value in zip(range(2, 10), (5.1, -3.2, 8.0, 1.4, -7.7, 2.9, 10.2, -1.5)):
        rows.append("assign ( resid 500 and name OO )\n       ( resid 500 and name Z )\n"
                    "       ( resid 500 and name X )\n       ( resid 500 and name Y )\n"
                    "       ( resid %d and name N )\n       ( resid %d and name HN )  %.4f  1.0000\n\n"
                    % (residue, residue, value))
    return "".join(rows)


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
    not_at_start = LOADED_LATER + (RUNTIME if os.environ.get("QUILLON_RUNTIME_LINKED") == "ON" else ())
    mapped = sorted(name for name in at_start if name.startswith(not_at_start))
    assert not mapped, "mapped at start: %s" % mapped

    _, with_fit = run_with_loader_account(work, "read pdb %s\nfitt 1 backbone\nquit\n" % PDB)
    fit_maps_lapack = any(name.startswith("liblapack") for name in with_fit)
    if os.environ.get("QUILLON_LAPACK_EIGEN_LINKED") == "ON":
        assert not fit_maps_lapack, sorted(with_fit)
        with open(os.path.join(work, "nh.tbl"), "w") as f:
            f.write(nh_couplings_table())
        _, with_tensor = run_with_loader_account(
            work, "read pdb %s\nread constraints xplor nh.tbl\nevaluate dar\nquit\n" % PDB)
        assert any(name.startswith("liblapack") for name in with_tensor), sorted(with_tensor)
    else:
        assert fit_maps_lapack, sorted(with_fit)
print("mapped at start: %s" % " ".join(sorted(at_start)))
