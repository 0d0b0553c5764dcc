"""The Ramachandran plot of `ramachandr` on the 1BRV ensemble (48 models of
19 residues), checked against gemmi's phi and psi and rendered by
Ghostscript.

1. Answers rama.ps, "1 1", an empty title, resname, all: RAMACHANDRAN.OUT
   holds every model's residues 2 to 18 with gemmi's angles; the page has
   the header, model 1's 17 points with gemmi's angles, the file name as the
   title and its end.
2. The model range and residue answers: "3 1" plots model 1, "0 0" every
   model; PRO with resname one point per inner proline; a title holding
   "(", ")" and "\\" is escaped; a second run numbers the file.
3. The "%%For:" line without a login name: USER, else "unknown".
4. A library folder without psdefs.ps: the error lines, no plot, the next
   command runs, status 1.
5. 1L2Y renumbered 9, 9A, 9B, 9C (3 models): RAMACHANDRAN.OUT gives each of
   the residues 9 to 9C gemmi's angles of its own atoms.

Ghostscript renders each page; without gs the script ends with status 77
after the other checks.

Usage: test_ramachandran_plot.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import gemmi

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402

PDB = "pdb1brv.ent"
POINT = re.compile(r"^(-?\d+\.\d\d) (-?\d+\.\d\d) M \((.*)\) S$", re.M)


def gemmi_angles(data, name=PDB):
    """{model number: [(name, phi, psi) of residues 2 .. n-1]} in degrees."""
    out = {}
    for number, model in enumerate(gemmi.read_structure(os.path.join(data, name)), start=1):
        residues = list(model[0])
        rows = []
        for k in range(1, len(residues) - 1):
            phi, psi = gemmi.calculate_phi_psi(residues[k - 1], residues[k], residues[k + 1])
            rows.append((residues[k].name, math.degrees(phi), math.degrees(psi)))
        out[number] = rows
    return out


def plot_script(*answers, then="quit"):
    return "read pdb %s\nramachandr\n%s\n%s\n" % (PDB, "\n".join(answers), then)


def points(page):
    return [(float(a), float(b), label) for a, b, label in POINT.findall(page)]


def rendered(path):
    """True when Ghostscript draws the page without an error; None without gs."""
    if not shutil.which("gs"):
        return None
    done = subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage", path],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0 and "Error" not in done.stdout + done.stderr, (path, done.stdout, done.stderr)
    return True


def check_insertion_codes(binary, lib, data):
    name = "1l2y_insertion_codes.pdb"
    angles = gemmi_angles(data, name)
    with scratch(data, name) as work:
        run_batch(binary, lib, work, "read pdb %s all\nramachandr\nrama.ps\n1 3\n\nresname\nall\nquit\n" % name)
        table = open(os.path.join(work, "RAMACHANDRAN.OUT")).read()
    blocks = re.split(r"^RAMACHANDRAN   MODEL +(\d+)\n", table, flags=re.M)[1:]
    assert len(blocks) == 2 * 3, len(blocks)
    for number, body in zip(blocks[::2], blocks[1::2]):
        rows = [line.split() for line in body.splitlines()]
        assert len(rows) == len(angles[int(number)]) == 18, (number, len(rows))
        for (rname, index, phi, psi), (gname, gphi, gpsi) in zip(rows, angles[int(number)]):
            assert rname == gname and abs(float(phi) - gphi) < 0.01 and abs(float(psi) - gpsi) < 0.01, (
                number, index, rname, phi, psi, gname, gphi, gpsi)
    print("RAMACHANDRAN.OUT of 1L2Y renumbered 9-9C: 3 models x 18 residues as gemmi")


def check_table_and_page(binary, lib, data, angles):
    with scratch(data, PDB) as work:
        run_batch(binary, lib, work, plot_script("rama.ps", "1 1", "", "resname", "all"))
        table = open(os.path.join(work, "RAMACHANDRAN.OUT")).read()
        blocks = re.split(r"^RAMACHANDRAN   MODEL +(\d+)\n", table, flags=re.M)[1:]
        assert len(blocks) == 2 * 48, len(blocks)
        for number, body in zip(blocks[::2], blocks[1::2]):
            rows = [line.split() for line in body.splitlines()]
            expected = angles[int(number)]
            assert len(rows) == 17, (number, len(rows))
            for (name, index, phi, psi), (gname, gphi, gpsi), r in zip(rows, expected, range(2, 19)):
                assert (name, int(index)) == (gname, r), (number, name, index)
                assert abs(float(phi) - gphi) < 0.01 and abs(float(psi) - gpsi) < 0.01, (number, r, phi, psi)
        page = open(os.path.join(work, "rama.ps")).read()
        assert page.startswith("%!PS-Adobe-1.0\n"), page[:40]
        assert "%%BoundingBox: 10 10 610 610\n" in page
        assert "(File: pdb1brv.ent) show\n" in page
        assert "(Residue Range: 2 to 18 ) show\n" in page
        assert page.endswith("%%EOF\n")
        drawn = points(page)
        assert len(drawn) == 17, len(drawn)
        for (phi, psi, label), (gname, gphi, gpsi) in zip(drawn, angles[1]):
            assert label == gname and abs(phi - gphi) < 0.006 and abs(psi - gpsi) < 0.006, (label, phi, psi)
        gs = rendered(os.path.join(work, "rama.ps"))
    print("RAMACHANDRAN.OUT: 48 models x 17 residues as gemmi; rama.ps: 17 points of model 1")
    return gs


def check_answers(binary, lib, data, angles):
    cases = [
        # range, title, symbol, residues -> labels expected
        ("3 1", "", "model", "all", ["1"] * 17),
        ("0 0", "", "resnum", "all", [str(r) for m in range(48) for r in range(2, 19)]),
        ("1 48", "", "RESNAME", "PRO", ["PRO"] * 48),
        ("2 2", "", "resname", "ala", ["ALA"]),
        ("1 1", "a (title) with \\ in it", "resname", "all", [name for name, _, _ in angles[1]]),
    ]
    gs = None
    for rng, title, symbol, residues, labels in cases:
        with scratch(data, PDB) as work:
            run_batch(binary, lib, work, plot_script("rama.ps", rng, title, symbol, residues))
            page = open(os.path.join(work, "rama.ps")).read()
            assert [label for _, _, label in points(page)] == labels, (rng, symbol, residues)
            if title:
                assert "(File: a \\(title\\) with \\\\ in it) show\n" in page
            gs = rendered(os.path.join(work, "rama.ps"))
    # A symbol the question does not offer is refused: nothing is drawn.
    with scratch(data, PDB) as work:
        out = run_batch(binary, lib, work, plot_script("rama.ps", "1 1", "", "none", "all"), status=1)
        assert "  > `none' is none of resname, resnum or model\n" in out, out[-800:]
        assert not os.path.exists(os.path.join(work, "rama.ps"))
    with scratch(data, PDB) as work:
        again = "ramachandr\nrama.ps\n2 2\n\nresname\nall\n" * 2
        run_batch(binary, lib, work, plot_script("rama.ps", "1 1", "", "resname", "all", then=again + "quit"))
        assert sorted(n for n in os.listdir(work) if n.startswith("rama")) == ["rama.ps", "rama.ps001", "rama.ps002"]
    print("ranges 3 1 and 0 0, PRO, ala, an escaped title, numbered files: as expected; an unknown symbol refused")
    return gs


def check_for_line(binary, lib, data):
    login = subprocess.run(["logname"], stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if login.returncode == 0:
        print("a login name is known here: the For line is not checked")
        return
    for user, expected in (("plot-user", "plot-user"), (None, "unknown")):
        env = dict(os.environ, OrvelPATH=lib)
        env.pop("USER", None)
        if user:
            env["USER"] = user
        with scratch(data, PDB) as work:
            done = subprocess.run([binary, "-s"], input=plot_script("rama.ps", "1 1", "", "resname", "all"),
                                  cwd=work, env=env, capture_output=True, text=True)
            assert done.returncode == 0, done.stdout[-2000:]
            page = open(os.path.join(work, "rama.ps")).read()
            assert "%%%%For: %s\n" % expected in page, (user, page[:300])
    print("For line: USER, else unknown")


def check_missing_prologue(binary, lib, data):
    partial = tempfile.mkdtemp(prefix="quillon-lib-")
    try:
        for name in os.listdir(lib):
            if name != "psdefs.ps":
                shutil.copy(os.path.join(lib, name), partial)
        with scratch(data, PDB) as work:
            done = subprocess.run([binary, "-s"], input="read pdb %s\nramachandr\nwhich\nquit\n" % PDB,
                                  cwd=work, env=dict(os.environ, OrvelPATH=partial), capture_output=True, text=True)
            assert done.returncode == 1, done.returncode
            assert "psdefs.ps: No such file or directory" in done.stderr, done.stderr
            assert "EXITING" not in done.stderr
            assert not os.path.exists(os.path.join(work, "rama.ps"))
            assert not os.path.exists(os.path.join(work, "RAMACHANDRAN.OUT"))
            assert "models" in done.stdout.split("which")[-1] or "model" in done.stdout[-500:], done.stdout[-500:]
    finally:
        shutil.rmtree(partial)
    print("no psdefs.ps: error lines, no plot, the session goes on, status 1")


def main():
    binary, lib, data = sys.argv[1:4]
    angles = gemmi_angles(data)
    gs = check_table_and_page(binary, lib, data, angles)
    gs = check_answers(binary, lib, data, angles) and gs
    check_for_line(binary, lib, data)
    check_missing_prologue(binary, lib, data)
    check_insertion_codes(binary, lib, data)
    if gs is None:
        print("gs is not installed: the pages were not rendered")
        sys.exit(77)
    print("Ghostscript rendered every page")


if __name__ == "__main__":
    main()
