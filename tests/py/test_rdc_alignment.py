"""The RDC alignment tensor of `evaluate dar` and `write DaR`, checked against
numpy's least-squares fit of the Saupe matrix.

Each coupling D = |Dmax| A x, A the row (uy^2 - ux^2, uz^2 - ux^2, 2 ux uy,
2 ux uz, 2 uy uz) of the unit N-H vector, x = (Syy, Szz, Sxy, Sxz, Syz).
From the fitted S: Da = 10792.64865 Szz and the rhombicity (2/3)|Sxx - Syy| /
|Szz|, the principal values ordered by magnitude; Q = rms(dev) / rms(obs),
Q' = RMS / sqrt(Da^2 (4 + 3 R^2) / 5).

Real couplings: the 126 N-H RDCs of 2hm9 (CYANA numbering 101 on, 1 on in
the PDB file), also as `see rdc val|vio FILE` lists them. Synthetic couplings: two tensors back-calculated on model 1 of
6qf8, fitted back exactly (Q 0). Refusals: a medium outside 1 to 39.
A model emptied by `initial` has no column in `see rdc val`, in whichever
order the commands come, where the couplings of an earlier fit stayed
listed; a fit that makes no coupling for a model (renumbered away from the
couplings' residues) leaves n/a in that model's column.
Where LAPACK is loaded at its first call and cannot be (a file of its name
that is no library, found first through LD_LIBRARY_PATH), `evaluate dar`
fails naming the library and the script goes on: the lines after it run and
the script ends with status 1 (before, the program ended there with status
127).

Usage: test_rdc_alignment.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import atoms_of, models_of, run_batch as run, scratch  # noqa: E402

DMAX_NH = 21585.2973003997
LINE = re.compile(r" MODEL_(\d+)\s+Da_NH:\s*(\S+)\s+Rhomb:\s*(\S+)\s+Q:\s*(\S+) \[\s*(\S+)\]\s+RMS:\s*(\S+)\s+(\d+)"
                  r"\s+\S+\s+\S+\s+(\d+)")


def sani(entries):
    """An XPLOR SANI table: entries of (tensor residue, residue, value, error)."""
    out = []
    for tensor, res, value, error in entries:
        out.append(f"assign ( resid {tensor}  and name OO  )\n       ( resid {tensor}  and name Z   )\n"
                   f"       ( resid {tensor}  and name X   )\n       ( resid {tensor}  and name Y   )\n"
                   f"       ( resid {res}    and name N   )\n       ( resid {res}    and name HN  )  "
                   f"{value:.4f}  {error:.4f}\n\n")
    return "".join(out)


def nh_vectors(atoms, residues):
    """Unit N-H vectors of the residues, keyed by residue number."""
    by = {}
    for key, (_, xyz) in atoms.items():
        by[(key[-2], key[-1])] = np.array(xyz)
    out = {}
    for r in residues:
        h = by.get((r, "H"), by.get((r, "HN")))
        if h is None or (r, "N") not in by:
            continue
        v = h - by[(r, "N")]
        out[r] = v / np.linalg.norm(v)
    return out


def design(units):
    u = np.array(units)
    x, y, z = u[:, 0], u[:, 1], u[:, 2]
    return np.column_stack([y * y - x * x, z * z - x * x, 2 * x * y, 2 * x * z, 2 * y * z])


def figures(a, observed):
    """Da, rhombicity, Q, Q' and RMS of the least-squares fit."""
    x = np.linalg.lstsq(a, observed / DMAX_NH, rcond=None)[0]
    calc = DMAX_NH * a @ x
    dev = observed - calc
    s = np.array([[-x[0] - x[1], x[2], x[3]], [x[2], x[0], x[4]], [x[3], x[4], x[1]]])
    sxx, syy, szz = sorted(np.linalg.eigvalsh(s), key=abs)
    da = 0.5 * DMAX_NH * szz
    r = 2.0 / 3.0 * abs(sxx - syy) / abs(szz)
    rms = np.sqrt(np.mean(dev ** 2))
    q = np.sqrt((dev ** 2).sum() / (observed ** 2).sum())
    qp = rms / np.sqrt(da * da * (4 + 3 * r * r) / 5)
    return da, r, q, qp, rms


def result_lines(text):
    return [LINE.search(line) for line in text.splitlines() if LINE.search(line)]


def check_close(found, expected, what):
    for got, want, tol in zip(found, expected, (0.0015, 0.0015, 0.0015, 0.0015, 0.0015)):
        assert abs(float(got) - want) <= tol, (what, found, expected)


def nh_couplings(data):
    """The N-H couplings of 2hm9.dip: (residue as the PDB file numbers it,
    value, error)."""
    couplings = []
    with open(os.path.join(data, "2hm9.dip")) as f:
        for line in f:
            w = line.split()
            if len(w) >= 5 and w[2] == "HN":
                couplings.append((int(w[0]) - 100, float(w[3]), float(w[4])))
    return couplings


def check_real(binary, lib, data):
    couplings = nh_couplings(data)
    assert len(couplings) == 126, len(couplings)
    with open(os.path.join(data, "2hm9.pdb")) as f:
        atoms = atoms_of(models_of(f.read())[0])
    units = nh_vectors(atoms, [r for r, _, _ in couplings])
    assert len(units) == 126, len(units)
    a = design([units[r] for r, _, _ in couplings])
    expected = figures(a, np.array([v for _, v, _ in couplings]))
    with scratch(data, "2hm9.pdb") as work:
        with open(os.path.join(work, "nh.tbl"), "w") as f:
            f.write(sani([(500, r, v, e) for r, v, e in couplings]))
        out = run(binary, lib, work, "read pdb 2hm9.pdb\nread constraints xplor nh.tbl\nevaluate dar\n"
                                     "see rdc val values.txt\nsee rdc vio violations.txt\nquit\n")
        listed = {}
        for name in ("values.txt", "violations.txt"):
            with open(os.path.join(work, name)) as f:
                listed[name] = f.read()
    assert "126 SANI-RDC constraints read" in out, out[-3000:]
    lines = result_lines(out)
    assert len(lines) == 1 and lines[0].group(1) == "01", out[-3000:]
    m = lines[0]
    assert int(m.group(8)) == 126 and int(m.group(7)) == 1, m.group(0)
    check_close([m.group(k) for k in (2, 3, 4, 5, 6)], expected, "2hm9")
    # The figures the real data give (numpy, measured when the check was written).
    assert m.group(2, 3, 4, 5, 6) == ("10.977", "0.535", "0.427", "0.462", "4.994"), m.group(0)
    check_listed(listed, a, couplings)


def check_listed(listed, a, couplings):
    """see rdc val|vio FILE: a data line per coupling (residue, value, the
    model's column, code) holding numpy's back-calculated value and its
    difference from the observed one."""
    observed = np.array([v for _, v, _ in couplings])
    calc = DMAX_NH * a @ np.linalg.lstsq(a, observed / DMAX_NH, rcond=None)[0]
    for name, expected in (("values.txt", calc), ("violations.txt", calc - observed)):
        rows = [line.split() for line in listed[name].splitlines()]
        assert len(rows) == len(couplings), (name, len(rows))
        for row, (res, value, _), want in zip(rows, couplings, expected):
            assert int(row[-4]) == res and abs(float(row[-3]) - value) < 6e-4 and row[-1] == "NHN", (name, row)
            assert abs(float(row[-2]) - want) < 2e-3, (name, row, want)


def tensor(szz, rhombicity, angles):
    """A traceless S with principal values (Sxx, Syy, Szz) turned by three angles."""
    sxx = -szz / 2 * (1 + 1.5 * rhombicity)
    syy = -szz - sxx
    a, b, c = np.radians(angles)
    rz = lambda t: np.array([[np.cos(t), -np.sin(t), 0], [np.sin(t), np.cos(t), 0], [0, 0, 1]])  # noqa: E731
    rx = lambda t: np.array([[1, 0, 0], [0, np.cos(t), -np.sin(t)], [0, np.sin(t), np.cos(t)]])  # noqa: E731
    r = rz(a) @ rx(b) @ rz(c)
    return r @ np.diag([sxx, syy, szz]) @ r.T


def check_synthetic(binary, lib, data):
    with open(os.path.join(data, "6qf8_upload.pdb")) as f:
        atoms = atoms_of(models_of(f.read())[0])
    units = nh_vectors(atoms, range(1, 77))
    residues = sorted(units)
    a = design([units[r] for r in residues])
    media = [(500, tensor(8e-4, 0.3, (20, 40, 70))), (600, tensor(-1.2e-3, 0.6, (110, 25, 5)))]
    entries, wanted = [], []
    for origin, s in media:
        x = np.array([s[1, 1], s[2, 2], s[0, 1], s[0, 2], s[1, 2]])
        calc = DMAX_NH * a @ x
        entries += [(origin, r, v, 1.0) for r, v in zip(residues, calc)]
        wanted.append(figures(a, calc))
    with scratch(data, "6qf8_upload.pdb") as work:
        with open(os.path.join(work, "two.tbl"), "w") as f:
            f.write(sani(entries))
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nread constraints xplor two.tbl\n"
                                     "evaluate dar model 1\nwrite DaR 2\nquit\n")
        with open(os.path.join(work, "DaR2_data")) as f:
            written = f.read()
    lines = result_lines(out)
    assert [m.group(7) for m in lines] == ["1", "2"], out[-3000:]
    for m, (da, r, q, qp, rms) in zip(lines, wanted):
        assert m.group(4) == "0.000" and float(m.group(6)) < 0.0015, m.group(0)
        assert abs(float(m.group(2)) - da) < 0.0015 and abs(float(m.group(3)) - r) < 0.0015, (m.group(0), da, r)
    rows = result_lines(written)
    assert [int(m.group(1)) for m in rows] == list(range(1, 21)), written
    assert all(m.group(7) == "2" for m in rows)


def check_refused(binary, lib, data):
    """A medium outside 1 to 39 fails the command: the batch exit status."""
    with scratch(data, "2hm9.pdb") as work:
        with open(os.path.join(work, "nh.tbl"), "w") as f:
            f.write(sani([(500, r, 1.0, 1.0) for r in range(2, 12)]))
        for command in ("evaluate dar model 1 0", "evaluate dar model 1 40", "write DaR 0", "write DaR 40"):
            script = f"read pdb 2hm9.pdb\nread constraints xplor nh.tbl\n{command}\nquit\n"
            done = subprocess.run([binary, "-s"], input=script, cwd=work, env=dict(os.environ, OrvelPATH=lib),
                                  capture_output=True, text=True, timeout=120)
            assert done.returncode != 0, (command, done.stdout[-2000:])
            assert "refused: media are numbered 1 to 39" in done.stdout, (command, done.stdout[-2000:])
            assert not result_lines(done.stdout), command
        assert not [n for n in os.listdir(work) if n.startswith("DaR")]


def listed_columns(path, models):
    """The columns of the models of each data line of `see rdc val FILE`
    (the chain column may be blank)."""
    with open(path) as f:
        return [line.split()[-1 - models:-1] for line in f if line.strip()]


def check_fit_forgotten(binary, lib, data):
    with open(os.path.join(data, "6qf8_2models.pdb")) as f:
        atoms = atoms_of(models_of(f.read())[0])
    units = nh_vectors(atoms, range(1, 77))
    residues = sorted(units)
    s = tensor(8e-4, 0.3, (20, 40, 70))
    calc = DMAX_NH * design([units[r] for r in residues]) @ np.array([s[1, 1], s[2, 2], s[0, 1], s[0, 2], s[1, 2]])
    with scratch(data, "6qf8_2models.pdb", "2hm9.pdb") as work:
        with open(os.path.join(work, "one.tbl"), "w") as f:
            f.write(sani([(500, r, v, 1.0) for r, v in zip(residues, calc)]))
        read = "read pdb 6qf8_2models.pdb\nread constraints xplor one.tbl\n"
        for k, steps in enumerate(("evaluate dar\ninitial 2\nevaluate dar\n", "initial 2\nevaluate dar\n")):
            out = run(binary, lib, work, read + steps + "see rdc val v%d.txt\nquit\n" % k)
            left_out = "  > DAR: model 2 holds no atoms: left out\n"
            assert left_out in out and "MODEL_02" not in out[out.index(left_out):], out[-3000:]
            # Model 2, emptied, has no column: the file holds model 1's alone.
            rows = listed_columns(os.path.join(work, "v%d.txt" % k), 1)
            assert len(rows) == len(calc), (steps, len(rows))
            for row, want in zip(rows, calc):
                assert abs(float(row[0]) - want) < 2e-3, (steps, row, want)
            with open(os.path.join(work, "v%d.txt" % k)) as f:
                assert "n/a" not in f.read(), steps

        couplings = nh_couplings(data)
        with open(os.path.join(work, "nh.tbl"), "w") as f:
            f.write(sani([(500, r, v, e) for r, v, e in couplings]))
        read = "read pdb 2hm9.pdb\nread constraints xplor nh.tbl\n"
        listed = []
        for k, steps in enumerate(("evaluate dar\nrenumber coordinates 10\nevaluate dar\n",
                                   "renumber coordinates 10\nevaluate dar\n")):
            run(binary, lib, work, read + steps + "see rdc val r%d.txt\nquit\n" % k)
            listed.append(listed_columns(os.path.join(work, "r%d.txt" % k), 1))
        # The couplings of residues 1-9 are left out; of the others those whose
        # residue now lacks its N-H pair (a proline's number) are not fitted.
        assert listed[0] == listed[1], "the renumbered fit lists what the fit before it made"
        assert 0 < sum(row == ["n/a"] for row in listed[0]) < len(listed[0]), listed[0]


def check_lapack_unloadable(binary, lib, data):
    names = [n for n in os.environ.get("QUILLON_LAPACK_SONAMES", "").split(",") if n]
    if not names:
        print("LAPACK is linked, not loaded at its first call: its unloadable case skipped")
        return
    couplings = nh_couplings(data)
    with scratch(data, "2hm9.pdb") as work:
        with open(os.path.join(work, "nh.tbl"), "w") as f:
            f.write(sani([(500, r, v, e) for r, v, e in couplings]))
        broken = os.path.join(work, "no-lapack")
        os.mkdir(broken)
        for name in names:
            open(os.path.join(broken, name), "w").close()
        script = ("read pdb 2hm9.pdb\nread constraints xplor nh.tbl\nevaluate dar\nevaluate dar model 1\n"
                  "see rdc val values.txt\nquit\n")
        env = dict(os.environ, OrvelPATH=lib, LD_LIBRARY_PATH=broken)
        done = subprocess.run([binary, "-s"], input=script, cwd=work, env=env, capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 1, (done.returncode, done.stdout[-2000:], done.stderr[-2000:])
        failures = re.findall(r"\*Error\* `(evaluate dar[^']*)': LAPACK could not be loaded \((\S+)\): (.*)"
                              r": the command ends there", done.stdout)
        assert [f[0] for f in failures] == ["evaluate dar", "evaluate dar model 1"], done.stdout[-3000:]
        assert all(f[1] in names and os.path.join(broken, f[1]) in f[2] for f in failures), failures
        assert "2 commands failed, the first at line 3 of the script" in done.stdout, done.stdout[-2000:]
        assert not result_lines(done.stdout)
        with open(os.path.join(work, "values.txt")) as f:
            assert len(listed_columns(f.name, 1)) == len(couplings)
        assert "*END* of program" in done.stdout


def main():
    binary, lib, data = sys.argv[1:4]
    check_lapack_unloadable(binary, lib, data)
    check_fit_forgotten(binary, lib, data)
    check_real(binary, lib, data)
    check_synthetic(binary, lib, data)
    check_refused(binary, lib, data)


if __name__ == "__main__":
    main()
