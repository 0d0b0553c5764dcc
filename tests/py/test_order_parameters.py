"""Dihedral order parameters and the spread of the dihedrals over real
ensembles, checked against an independent computation: the angles from
gemmi's atom positions (standard phi, psi, omega and chi1 to chi5
definitions), the statistics in numpy.

1. `order 0.9` on the 6QF8 and 6QEU ensembles: every S of Order_phi_psi
   equals |mean of exp(i angle)| over the models (`?' when some model
   lacks the angle); the well-ordered ranges printed and kept for the fits.
   Twice over 1l2y with the atoms of model 2 in another order: each model
   takes its own atoms at both commands.
3. The plot of `order 0.9` on pdb1brv.ent (VAL 171 has no phi, GLU 189 no
   psi): gnuplot (where installed) runs OrderScript with each plot sent to a
   `set table' instead of the page; every plot holds, for each residue,
   exactly the value of its column of Order_phi_psi read by column position,
   and no point where the table has none; the residue axis has more than
   one labelled tic.
2. `see rmsd dih` and `see std dih` on 6QF8: per residue and angle, the RMS
   circular difference from model 1 and the circular standard deviation
   about the circular mean, over the models that define the angle.

Usage: test_order_parameters.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import subprocess
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_on_copies, scratch  # noqa: E402

# Atoms of the side-chain angles beyond N, CA, CB: chi1's fourth atom, and
# the atoms of chi2 to chi5 by residue.
GAMMA = {"SER": "OG", "CYS": "SG", "THR": "OG1", "VAL": "CG1", "ILE": "CG1"}
SIDE_CHAIN = {
    "CHI2": {"ILE": ("CA", "CB", "CG1", "CD1"), "LEU": ("CA", "CB", "CG", "CD1"), "PHE": ("CA", "CB", "CG", "CD1"),
             "TYR": ("CA", "CB", "CG", "CD1"), "TRP": ("CA", "CB", "CG", "CD1"), "HIS": ("CA", "CB", "CG", "ND1"),
             "MET": ("CA", "CB", "CG", "SD"), "ASN": ("CA", "CB", "CG", "OD1"), "ASP": ("CA", "CB", "CG", "OD1"),
             "GLU": ("CA", "CB", "CG", "CD"), "GLN": ("CA", "CB", "CG", "CD"), "LYS": ("CA", "CB", "CG", "CD"),
             "ARG": ("CA", "CB", "CG", "CD"), "PRO": ("CA", "CB", "CG", "CD")},
    "CHI3": {"MET": ("CB", "CG", "SD", "CE"), "LYS": ("CB", "CG", "CD", "CE"), "GLU": ("CB", "CG", "CD", "OE1"),
             "GLN": ("CB", "CG", "CD", "OE1"), "ARG": ("CB", "CG", "CD", "NE")},
    "CHI4": {"LYS": ("CG", "CD", "CE", "NZ"), "ARG": ("CG", "CD", "NE", "CZ")},
    "CHI5": {"ARG": ("CD", "NE", "CZ", "NH1")},
}
ORDER_COLUMNS = ["PHI", "PSI", "CHI1", "CHI2", "CHI3", "CHI4", "CHI5"]
SPREAD_COLUMNS = ["PHI", "PSI", "OMEGA", "CHI1", "CHI2", "CHI3", "CHI4", "CHI5"]


def dihedral(residues, spec):
    """Degrees, or None when an atom is missing; spec: (residue, atom name) x 4."""
    points = []
    for res, name in spec:
        atom = res.find_atom(name, "*") if res is not None else None
        if atom is None:
            return None
        points.append(atom.pos)
    return np.degrees(gemmi.calculate_dihedral(*points))


def model_angles(model):
    """{(chain, residue number): {angle: degrees}} of one model."""
    angles = {}
    for chain in model:
        residues = list(chain)
        for k, res in enumerate(residues):
            prev = residues[k - 1] if k > 0 else None
            nxt = residues[k + 1] if k + 1 < len(residues) else None
            specs = {
                "PHI": [(prev, "C"), (res, "N"), (res, "CA"), (res, "C")],
                "PSI": [(res, "N"), (res, "CA"), (res, "C"), (nxt, "N")],
                "OMEGA": [(res, "CA"), (res, "C"), (nxt, "N"), (nxt, "CA")],
                "CHI1": [(res, "N"), (res, "CA"), (res, "CB"), (res, GAMMA.get(res.name, "CG"))],
            }
            for angle, table in SIDE_CHAIN.items():
                if res.name in table:
                    specs[angle] = [(res, name) for name in table[res.name]]
            values = {a: dihedral(residues, s) for a, s in specs.items()}
            c, n = res.find_atom("C", "*"), nxt.find_atom("N", "*") if nxt is not None else None
            if c is not None and n is not None and c.pos.dist(n.pos) > 1.4:   # a chain break
                values["OMEGA"] = None
            angles[(chain.name, res.seqid.num)] = {a: v for a, v in values.items() if v is not None}
    return angles


def wrap(d):
    return (np.asarray(d) + 180.0) % 360.0 - 180.0


# ------------------------------------------------------------- program ---


def run_with(binary, lib, pdb, script, keep):
    """The status, the output and the text of each file of `keep` ("" when
    it was not written) of the script run beside a copy of `pdb`."""
    status, out, files = run_on_copies(binary, lib, [pdb], script, lambda name: name in keep)
    return status, out, {name: files.get(name, "") for name in keep}


def fixed_fields(text, width, count):
    fields = []
    for i in range(count):
        field = text[i * width:(i + 1) * width].strip()
        fields.append(float(field) if field and field != "?" else None)
    return fields


# -------------------------------------------------------------- checks ---


def compare_order_rows(rows, models, label, failures):
    """Compares the S of each printed row with numpy's; gives the count compared."""
    compared = 0
    for line in rows:
        key = (line[7:9].strip(), int(line[10:13]))
        printed = fixed_fields(line[13:], 8, 7)
        for angle, value in zip(ORDER_COLUMNS, printed):
            values = [m.get(key, {}).get(angle) for m in models]
            if any(v is None for v in values):
                if value is not None:
                    failures.append("%s %s %s: S printed %.3f, but a model lacks the angle" % (label, key, angle, value))
                continue
            expected = abs(np.mean(np.exp(1j * np.radians(values))))
            if value is None or abs(value - expected) > 0.0011:
                failures.append("%s %s %s: S %s, numpy %.4f" % (label, key, angle, value, expected))
            compared += 1
    if len(rows) != len(models[0]) or compared < 3 * len(rows):
        failures.append("%s: %d rows and %d values compared" % (label, len(rows), compared))
    return compared


def check_order(binary, lib, data, name, ranges_text, failures):
    pdb = os.path.join(data, name)
    status, out, files = run_with(binary, lib, pdb, "read pdb %s\norder 0.9\nsee ranges\nquit\n" % name,
                                  ["Order_phi_psi"])
    if status != 0:
        failures.append("%s: exit status %d" % (name, status))
    models = [model_angles(m) for m in gemmi.read_structure(pdb)]
    rows = [line for line in files["Order_phi_psi"].splitlines() if line.strip() and not line.startswith("#")]
    compared = compare_order_rows(rows, models, name, failures)
    count = ranges_text.count(",") + 1
    if "\n   Ranges: %d\n" % count not in out:
        failures.append("%s: no line '   Ranges: %d'" % (name, count))
    if " BestSupres: %s \n" % ranges_text not in out:
        failures.append("%s: the ranges kept are not %s" % (name, ranges_text))
    print("%s: %d order parameters compared, ranges %s" % (name, compared, ranges_text))


def screen_order_tables(out):
    """The rows of each order table printed on the screen."""
    tables = []
    for part in out.split(" S(phi)  S(psi)")[1:]:
        lines = part.splitlines()[2:]
        rows = []
        for line in lines:
            if len(line) < 13 or not line[10:13].strip().isdigit():
                break
            rows.append(line)
        tables.append(rows)
    return tables


def check_order_repeated_over_layouts(binary, lib, data, failures):
    """1l2y with model 2's atoms sorted by name within each residue: a model
    laid out otherwise takes its own atoms for the angles, and so does the
    same model at a second `order` with no change in between."""
    with open(os.path.join(data, "1l2y_3models.pdb")) as f:
        lines = f.readlines()
    model, residue, out_lines = 0, [], []
    for line in lines + [""]:
        if line.startswith("MODEL"):
            model = int(line.split()[1])
        if model == 2 and line.startswith("ATOM") and (not residue or line[22:27] == residue[0][22:27]):
            residue.append(line)
            continue
        out_lines += sorted(residue, key=lambda atom: atom[12:16])
        residue = [line] if model == 2 and line.startswith("ATOM") else []
        if not residue:
            out_lines.append(line)
    with scratch("") as work:
        pdb = os.path.join(work, "1l2y_sorted.pdb")
        with open(pdb, "w") as f:
            f.writelines(out_lines)
        models = [model_angles(m) for m in gemmi.read_structure(pdb)]
        status, out, _ = run_with(binary, lib, pdb, "read pdb 1l2y_sorted.pdb\norder 0.9\n\norder 0.9\n\nquit\n",
                                  [])
    if status != 0:
        failures.append("1l2y sorted: exit status %d" % status)
    tables = screen_order_tables(out)
    if len(tables) != 2:
        failures.append("1l2y sorted: %d order tables" % len(tables))
    for k, rows in enumerate(tables):
        compared = compare_order_rows(rows, models, "1l2y sorted, order %d" % (k + 1), failures)
        print("1l2y, model 2 sorted by name, order %d: %d order parameters compared" % (k + 1, compared))


def spread_rows(out, title):
    start = out.index(title)
    rows = {}
    for line in out[start:].splitlines()[2:]:
        if not line.startswith(" ") or len(line) < 14 or not line[8:11].strip().isdigit():
            break
        rows[(line[5:7].strip(), int(line[8:11]))] = fixed_fields(line[14:], 9, 8)
    return rows


def expected_spread(values, model1, kind):
    if kind == "rmsd":
        if model1 is None:
            return None
        return np.sqrt(np.mean(wrap(np.array(values) - model1) ** 2))
    if not values:
        return None
    radians = np.radians(values)
    mean = np.degrees(np.arctan2(np.sin(radians).sum(), np.cos(radians).sum()))
    return np.sqrt(np.mean(wrap(np.array(values) - mean) ** 2))


def check_spread(binary, lib, data, name, failures):
    pdb = os.path.join(data, name)
    status, out, _ = run_with(binary, lib, pdb, "read pdb %s\nsee rmsd dih\nsee std dih\nquit\n" % name, [])
    if status != 0:
        failures.append("%s spread: exit status %d" % (name, status))
    models = [model_angles(m) for m in gemmi.read_structure(pdb)]
    title = " RES CH RSN       PHI      PSI     OMEGA    CHI1    CHI2      CHI3      CHI4    CHI5\n"
    if out.count(title) != 2:
        failures.append("%s spread: %d tables" % (name, out.count(title)))
        return
    second = out.index(title) + len(title)
    for kind, rows in (("rmsd", spread_rows(out, title)), ("std", spread_rows(out[second:], title))):
        compared = 0
        for key, printed in rows.items():
            for angle, value in zip(SPREAD_COLUMNS, printed):
                values = [m[key][angle] for m in models if angle in m.get(key, {})]
                model1 = models[0].get(key, {}).get(angle)
                expected = expected_spread(values, model1, kind)
                if expected is None or value is None:
                    if (expected is None) != (value is None):
                        failures.append("%s %s %s %s: printed %s, numpy %s" % (name, kind, key, angle, value, expected))
                    continue
                if abs(value - expected) > 0.001:
                    failures.append("%s %s %s %s: printed %.4f, numpy %.4f" % (name, kind, key, angle, value, expected))
                compared += 1
        if len(rows) != len(models[0]) or compared < 3 * len(rows):
            failures.append("%s %s: %d rows and %d values compared" % (name, kind, len(rows), compared))
        print("%s see %s dih: %d values compared" % (name, kind, compared))


def check_plot_columns(binary, lib, data, failures):
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        print("gnuplot not installed: the plot's columns are not checked")
        return
    status, _, files = run_with(binary, lib, os.path.join(data, "pdb1brv.ent"), "read pdb pdb1brv.ent\norder 0.9\nquit\n",
                                ["Order_phi_psi", "OrderScript"])
    rows = [line for line in files["Order_phi_psi"].splitlines() if line.strip() and not line.startswith("#")]
    table = {int(line[10:13]): fixed_fields(line[13:], 8, 3) for line in rows}
    if status != 0 or table[171][0] is not None or table[189][1] is not None:
        failures.append("plot: status %d, rows 171 %s and 189 %s" % (status, table.get(171), table.get(189)))
        return
    with scratch("") as work:
        with open(os.path.join(work, "Order_phi_psi"), "w") as f:
            f.write(files["Order_phi_psi"])
        script, plot = [], 0
        for line in files["OrderScript"].splitlines():
            if line.startswith(("set term", "set out", "set multiplot", "set nomulti")):
                continue
            if line.startswith("plot "):
                plot += 1
                script += ["set table 'plot%d'" % plot, line, "unset table"]
            else:
                script.append(line)
        with open(os.path.join(work, "check.gp"), "w") as f:
            f.write("\n".join(script) + "\n")
        subprocess.run([gnuplot, "check.gp"], cwd=work, capture_output=True, timeout=120, check=True)
        for column in range(3):
            with open(os.path.join(work, "plot%d" % (column + 1))) as f:
                points = {}
                for line in f:
                    fields = line.split()
                    if len(fields) >= 2 and not line.startswith("#") and fields[-1] == "i":
                        points[int(float(fields[0]))] = float(fields[1])
            expected = {r: values[column] for r, values in table.items() if values[column] is not None}
            if points.keys() != expected.keys() or any(abs(points[r] - v) > 0.0005 for r, v in expected.items()):
                failures.append("plot %d: gnuplot %s, table %s" % (column + 1, points, expected))
    step = int(re.search(r"set xtics nomirror (\d+)", files["OrderScript"]).group(1))
    if (max(table) - min(table)) // step < 4:
        failures.append("plot: one labelled tic every %d residues over %d-%d" % (step, min(table), max(table)))


def main():
    binary, lib, data = sys.argv[1:4]
    failures = []
    check_plot_columns(binary, lib, data, failures)
    check_order(binary, lib, data, "6qf8_upload.pdb", "A:2..A:71", failures)
    check_order(binary, lib, data, "6qeu_upload.pdb", "A:2..A:64,A:69..A:81", failures)
    check_spread(binary, lib, data, "6qf8_upload.pdb", failures)
    check_order_repeated_over_layouts(binary, lib, data, failures)
    for f in failures[:40]:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
