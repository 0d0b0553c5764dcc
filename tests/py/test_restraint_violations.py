"""Restraint distances and violations of real restraints on real ensembles,
checked against an independent computation (gemmi for the atoms, numpy for
the averages).

1. Restraint distances (sum, ave, cen) of a table of real restraints: a
   methyl pseudo-atom group, wildcard groups and XPLOR HB1 names of
   1brv_noe.tbl on pdb1brv.ent; ARIA OR restraints with all their pairs and
   `not resid` disulfides of 6qeu.mr on 6qeu_upload.pdb. The bounds are set
   to 0 so that every model column of `see violation` is the distance itself.
2. The violation counts of the whole 1brv set (`see violation noe ...`, r^-6
   average, bounds as read): per model, per size bin and per range class.
3. The counts by class of `noes summary` for 1brv_noe.tbl.
4. `see noes cen|sum FILE` lists every restraint of 1brv_noe.tbl with its
   distance in each model, as computed for 1; `see noes ambi cen FILE` on
   6qeu.mr lists ambiguous restraints only.

Usage: test_restraint_violations.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import fnmatch
import os
import re
import shutil
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

TOLERANCE = 0.01   # Angstrom; the report prints two decimals

# Real restraints, bounds replaced by 0 0 0.
TABLE_1BRV = """\
assi (resid 175 and name HA)        (resid 175 and name HG2*)         0.0 0.0 0.0
assi (resid 179 and name HB1)       (resid 180 and name HA)           0.0 0.0 0.0
assi (resid 172 and name HB*)       (resid 172 and name HD*)          0.0 0.0 0.0
assi (resid 180 and name HB1)       (resid 180 and name HD*)          0.0 0.0 0.0
assi (resid 178 and name HN)        (resid 178 and name HA2)          0.0 0.0 0.0
"""

TABLE_6QEU = """\
assign (segid "   A" and resid   67 and name HE21) (segid "   A" and resid   67 and name  HB1) 0.0 0.0 0.0
    or (segid "   A" and resid   67 and name HE21) (segid "   A" and resid   67 and name  HB2)
assign (segid "   A" and resid   45 and name   HN) (segid "   A" and resid   46 and name  HE2) 0.0 0.0 0.0
    or (segid "   A" and resid   45 and name   HN) (segid "   A" and resid   46 and name  HE1)
    or (segid "   A" and resid   46 and name   HN) (segid "   A" and resid   46 and name  HE2)
    or (segid "   A" and resid   46 and name   HN) (segid "   A" and resid   46 and name  HE1)
assign (segid "   A" and resid   28 and name  HD1) (segid "   A" and resid   48 and name   HA) 0.0 0.0 0.0
    or (segid "   A" and resid   28 and name  HD2) (segid "   A" and resid   48 and name   HA)
    or (segid "   A" and resid   28 and name  HD1) (segid "   A" and resid   52 and name   HA)
    or (segid "   A" and resid   28 and name  HD2) (segid "   A" and resid   52 and name   HA)
assign (segid "   A" and resid 8 and name SG) (segid "   A" and not resid 8 and name SG) 0.0 0.0 0.0
assign (segid "   A" and resid 49 and name SG) (segid "   A" and not resid 49 and name SG) 0.0 0.0 0.0
"""

# ------------------------------------------------------------------ XPLOR ---


def selection_terms(text):
    """(resid or None, negated, name) of one parenthesised selection."""
    words = text.replace("(", " ").replace(")", " ").split()
    resid, negated, name, i = None, False, None, 0
    while i < len(words):
        w = words[i].lower()
        if w == "not":
            negated = True
        elif w in ("resid", "resi"):
            resid = int(words[i + 1])
            i += 1
        elif w == "name":
            name = words[i + 1].upper()
            i += 1
        elif w == "segid":
            i += 1 if words[i + 1].startswith('"') and words[i + 1].endswith('"') and len(words[i + 1]) > 1 else 2
        i += 1
    return resid, negated, name


def parse_xplor(text):
    """Restraints as dicts: alternatives [(sel1, sel2)], target, minus, plus."""
    text = re.sub(r"!.*", "", text)
    restraints = []
    for statement in re.split(r"\bassi(?:gn)?\b", text, flags=re.I)[1:]:
        parts = re.split(r"\bor\b", statement, flags=re.I)
        alternatives, numbers = [], None
        for part in parts:
            sels = re.findall(r"\([^()]*\)", part)
            alternatives.append((selection_terms(sels[0]), selection_terms(sels[1])))
            tail = part[part.rfind(")") + 1:].split()
            if numbers is None and len(tail) >= 3:
                numbers = [float(x) for x in tail[:3]]
        restraints.append({"alts": alternatives, "target": numbers[0], "minus": numbers[1], "plus": numbers[2]})
    return restraints


# -------------------------------------------------------------- atoms ---


def pdb_name(wanted, names):
    """The coordinate file's names for a restraint name: wildcards expand, HN is
    the amide H, and an XPLOR methylene proton numbered 1 is the IUPAC 3."""
    if wanted == "HN":
        wanted = "H"
    if "*" in wanted or "#" in wanted or "%" in wanted:
        pattern = wanted.replace("#", "*").replace("%", "?")
        return [n for n in names if fnmatch.fnmatchcase(n, pattern)]
    if wanted in names:
        return [wanted]
    if wanted.endswith("1") and wanted[:-1] + "3" in names:
        return [wanted[:-1] + "3"]
    return []


def model_atoms(path):
    """Per model: {residue number: {atom name: coordinates}}."""
    st = gemmi.read_structure(path)
    models = []
    for model in st:
        residues = {}
        for chain in model:
            for res in chain:
                residues.setdefault(res.seqid.num, {}).update({a.name: np.array(a.pos.tolist()) for a in res})
        models.append(residues)
    return models


def select(sel, residues):
    resid, negated, name = sel
    out = []
    for num in sorted(residues):
        if (num == resid) == negated:
            continue
        out += [residues[num][n] for n in pdb_name(name, list(residues[num]))]
    return out


def pair_distances(restraint, residues):
    seen, distances = set(), []
    for sel1, sel2 in restraint["alts"]:
        if (sel1, sel2) in seen:
            continue
        seen.add((sel1, sel2))
        for a in select(sel1, residues):
            for b in select(sel2, residues):
                distances.append(float(np.linalg.norm(a - b)))
    return np.array(distances)


def averaged(d, method):
    if len(d) == 0:
        return None
    if method == "cen":
        return float(d.mean())
    s6 = float(np.sum(d ** -6.0))
    return (s6 / len(d)) ** (-1 / 6) if method == "ave" else s6 ** (-1 / 6)


def range_class(restraint):
    sel1, sel2 = restraint["alts"][0]
    s = abs(sel1[0] - sel2[0])
    return "intra" if s == 0 else "seque" if s == 1 else "mediu" if s <= 4 else "long"


# ------------------------------------------------------------- program ---


def run_with_files(binary, lib, files, script):
    """The status, the output and the files `viol*` written of the script
    run beside `files` ({name: a path to copy, or the text itself})."""
    with scratch("") as work:
        for name, source in files.items():
            if os.path.exists(source):
                shutil.copy(source, os.path.join(work, name))
            else:
                with open(os.path.join(work, name), "w") as f:
                    f.write(source)
        out = run_quillon(binary, lib, work, script)
        written = {}
        for name in os.listdir(work):
            if name.startswith("viol"):
                with open(os.path.join(work, name)) as f:
                    written[name] = f.read()
        return out.returncode, out.stdout, written


def restraint_columns(report):
    """{restraint number: [model values or None]} from the report lines."""
    rows = {}
    for line in report.splitlines():
        m = re.match(r"^\s*(\d+) .{13}- .{13}\[[ \d.-]{5} [ \d.-]{5}\]((?: (?:[ \d.]{5}|  n/a))+) - ", line)
        if m:
            rows[int(m.group(1))] = [None if v == "n/a" else float(v) for v in m.group(2).split()]
    return rows


def table_row(report, label):
    m = re.search(r"\n" + re.escape(label) + r"((?: +[\d.]+)+)\n", report + "\n")
    return [float(x) for x in m.group(1).split()] if m else None


# ---------------------------------------------------------------- checks ---


def check_distances(binary, lib, data, pdb, table, failures):
    script = "read pdb %s\nread constraints xplor table.tbl\n" % pdb
    for method in ("sum", "ave", "cen"):
        script += "see violation noe %s viol_%s.txt\n" % (method, method)
    status, out, written = run_with_files(binary, lib, {pdb: os.path.join(data, pdb), "table.tbl": table},
                                          script + "quit\n")
    if status != 0:
        failures.append("%s: exit status %d" % (pdb, status))
        return
    restraints = parse_xplor(table)
    models = model_atoms(os.path.join(data, pdb))
    for method in ("sum", "ave", "cen"):
        rows = restraint_columns(written.get("viol_%s.txt" % method, ""))
        for k, r in enumerate(restraints, start=1):
            expected = [averaged(pair_distances(r, res), method) for res in models]
            got = rows.get(k)
            if got is None or len(got) != len(models):
                failures.append("%s %s restraint %d: no report line" % (pdb, method, k))
                continue
            for m, (e, g) in enumerate(zip(expected, got), start=1):
                if e is None or g is None or abs(e - g) > TOLERANCE:
                    failures.append("%s %s restraint %d model %d: expected %s, got %s" % (pdb, method, k, m, e, g))
        print("%s %s: %d restraints x %d models compared" % (pdb, method, len(restraints), len(models)))


def expected_violations(restraints, models):
    """Per model: counts of violations, bins and classes; and the borderline
    cases (a distance within 1e-4 A of a bound) where rounding may decide."""
    keys = ["total", "bin0102", "bin0205", "binOver05", "intra", "seque", "mediu", "long"]
    counts = [dict.fromkeys(keys, 0) for _ in models]
    borderline = [0] * len(models)
    for r in restraints:
        lower = np.float32(r["target"] - r["minus"])
        upper = np.float32(r["target"] + r["plus"])
        cls = range_class(r)
        for m, residues in enumerate(models):
            d = np.float32(averaged(pair_distances(r, residues), "ave"))
            v = d - upper if d > upper else lower - d if d < lower else np.float32(0)
            if min(abs(d - upper), abs(d - lower)) < 1e-4 or min(abs(v - b) for b in (0.1, 0.2, 0.5)) < 1e-4:
                borderline[m] += 1
            if v <= 0:
                continue
            c = counts[m]
            c["total"] += 1
            c[cls] += 1
            if 0.1 <= float(v) <= 0.2:
                c["bin0102"] += 1
            elif float(v) > 0.2 and v <= np.float32(0.5):
                c["bin0205"] += 1
            elif v > np.float32(0.5):
                c["binOver05"] += 1
    return counts, borderline


def check_violation_counts(binary, lib, data, failures):
    script = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nsee violation noe ave viol.txt\nquit\n"
    files = {"pdb1brv.ent": os.path.join(data, "pdb1brv.ent"), "1brv_noe.tbl": os.path.join(data, "1brv_noe.tbl")}
    status, out, written = run_with_files(binary, lib, files, script)
    report = written.get("viol.txt", "")
    if status != 0 or not report:
        failures.append("1brv violations: exit status %d, report %s" % (status, "written" if report else "missing"))
        return
    with open(os.path.join(data, "1brv_noe.tbl")) as f:
        restraints = parse_xplor(f.read())
    models = model_atoms(os.path.join(data, "pdb1brv.ent"))
    expected, borderline = expected_violations(restraints, models)
    rows = {"total": "        Total       :", "bin0102": "      0.1 - 0.2 ang :", "bin0205": "      0.2 - 0.5 ang :",
            "binOver05": "        > 0.5   ang :", "intra": "    Num  Intra Viol :", "seque": "    Num  Seque Viol :",
            "mediu": "    Num Medium Viol :", "long": "    Num   Long Viol :"}
    for key, label in rows.items():
        got = table_row(report, label)
        if got is None:
            if any(c[key] for c in expected):
                failures.append("1brv violations: no row %r" % label)
            continue
        for m, c in enumerate(expected):
            if abs(got[m] - c[key]) > borderline[m]:
                failures.append("1brv model %d %s: expected %d, got %d" % (m + 1, key, c[key], got[m]))
    if "Restraints that cannot be measured" in report:
        failures.append("1brv violations: restraints reported as not measurable")
    print("1brv violations: %d restraints x %d models, %d borderline" % (len(restraints), len(models),
                                                                       sum(borderline)))


def check_summary(binary, lib, data, failures):
    script = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nnoes summary\nquit\n"
    files = {"pdb1brv.ent": os.path.join(data, "pdb1brv.ent"), "1brv_noe.tbl": os.path.join(data, "1brv_noe.tbl")}
    status, out, _ = run_with_files(binary, lib, files, script)
    with open(os.path.join(data, "1brv_noe.tbl")) as f:
        restraints = parse_xplor(f.read())
    classes = {"intra": 0, "seque": 0, "mediu": 0, "long": 0}
    for r in restraints:
        classes[range_class(r)] += 1
    expected = {
        " TOTAL NUMBER OF NOE RESTRAINTS            :": len(restraints),
        "      INTRA-RESIDUE RESTRAINTS   (I=J)     :": classes["intra"],
        "      SEQUENTIAL    RESTRAINTS   (I-J)=1   :": classes["seque"],
        "      MEDIUM RANGE  RESTRAINTS  1<(I-J)<5  :": classes["mediu"],
        "      LONG  RANGE   RESTRAINTS   (I-J)>=5  :": classes["long"],
        " AMBIGUOUS RESTRAINTS                      :": 0,
    }
    if status != 0:
        failures.append("noes summary: exit status %d" % status)
    if "   %5d NOE-distance constraints (0 ambig. NOE, 0 ambig. NOE descriptions) \n" % len(restraints) not in out:
        failures.append("noes summary: no count of the restraints in memory")
    for label, count in expected.items():
        if "%s %5d\n" % (label, count) not in out:
            failures.append("noes summary: expected %r %d" % (label.strip(), count))
    print("noes summary: %s" % ", ".join("%s %d" % kv for kv in classes.items()))


def listing_columns(listing):
    """{restraint number: (group lines, [model values])} of `see noes METHOD`."""
    rows, number = {}, None
    for line in listing.splitlines():
        m = re.match(r"^ *(\d+)-> ", line)
        if m:
            number = int(m.group(1))
            rows[number] = [0, []]
        if number is None or not re.match(r"^ *(\d+-> |        )", line):
            continue
        rows[number][0] += 1
        rows[number][1] = [float(v) for v in line[line.rindex("]") + 1:].split()]
    return rows


def check_listing(binary, lib, data, failures):
    """see noes sum|cen FILE: every restraint with one column per model, equal
    to the recomputation; see noes ambi cen FILE: the ambiguous ones only."""
    files = {"pdb1brv.ent": os.path.join(data, "pdb1brv.ent"), "1brv_noe.tbl": os.path.join(data, "1brv_noe.tbl"),
             "6qeu_upload.pdb": os.path.join(data, "6qeu_upload.pdb"), "6qeu.mr": os.path.join(data, "6qeu.mr")}
    script = ("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nsee noes cen viol_cen.txt\n"
              "see noes sum viol_sum.txt\ninitial\nread pdb 6qeu_upload.pdb\nread constraints xplor 6qeu.mr\n"
              "see noes ambi cen viol_amb.txt\nquit\n")
    status, out, written = run_with_files(binary, lib, files, script)
    if status != 0:
        failures.append("see noes: exit status %d" % status)
        return
    with open(os.path.join(data, "1brv_noe.tbl")) as f:
        restraints = parse_xplor(f.read())
    models = model_atoms(os.path.join(data, "pdb1brv.ent"))
    for method in ("cen", "sum"):
        rows = listing_columns(written.get("viol_%s.txt" % method, ""))
        if len(rows) != len(restraints):
            failures.append("see noes %s: %d restraints listed of %d" % (method, len(rows), len(restraints)))
        for k, r in enumerate(restraints, start=1):
            expected = [averaged(pair_distances(r, res), method) for res in models]
            got = rows.get(k, [0, []])[1]
            if len(got) != len(models) or any(abs(e - g) > TOLERANCE for e, g in zip(expected, got)):
                failures.append("see noes %s restraint %d: expected %s, got %s" % (method, k, expected[:3], got[:3]))
    ambiguous = listing_columns(written.get("viol_amb.txt", ""))
    if not ambiguous or any(lines < 2 or len(values) != 10 for lines, values in ambiguous.values()):
        failures.append("see noes ambi: %d restraints, not all ambiguous with 10 columns" % len(ambiguous))
    print("see noes: %d restraints x %d models, %d ambiguous of 6qeu" % (len(restraints), len(models), len(ambiguous)))


def main():
    binary, lib, data = sys.argv[1:4]
    failures = []
    check_listing(binary, lib, data, failures)
    check_distances(binary, lib, data, "pdb1brv.ent", TABLE_1BRV, failures)
    check_distances(binary, lib, data, "6qeu_upload.pdb", TABLE_6QEU, failures)
    check_violation_counts(binary, lib, data, failures)
    check_summary(binary, lib, data, failures)
    for f in failures[:40]:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
