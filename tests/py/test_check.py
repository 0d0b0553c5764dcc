"""`check` on real ensembles against an independent gemmi/numpy computation of
the same geometry tests: the CA chirality (CA, N, C, CB) and the side-chain
chirality of ILE/THR, omega (bad between 20 and 150 degrees, cis up to 15; a
cis bond before a proline leaves the model good), and the forbidden
Ramachandran region (phi > 0 and psi < 0 but for glycine and residue 1).
The residue events printed, the bad models listed and the disulfide pairs
must agree. A copy of a model with its coordinates negated must show every
residue with a CB as a mirror. `see bad rama` and `see good rama` list
the residues that check judged by its rule (before: every residue with
phi > 0 and psi < 0, glycines too, where check found none: GLY 178 in 40 of
the 48 models of 1brv).

Usage: test_check.py QUILLON_BINARY LIB_DIR DATA_DIR [FILE ...]"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

FILES = ["pdb1brv.ent", "6qeu_2models.pdb", "6qf8_2models.pdb", "1gya_2models.pdb", "6px8_2models.pdb",
         "2hm9.pdb", "1l2y_3models.pdb", "1l2y_models4to7.pdb", "amidated/amidated.pdb"]
NEVER_FLAGGED = {"pdb1brv.ent", "6qeu_2models.pdb", "6qeu_upload.pdb", "amidated.pdb"}


def dihedral(a, b, c, d):
    b0, b1, b2 = a - b, c - b, d - c
    b1 = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1) * b1
    w = b2 - np.dot(b2, b1) * b1
    return np.degrees(np.arctan2(np.dot(np.cross(b1, v), w), np.dot(v, w)))


def atom(res, *names):
    found = None
    for a in res:
        if a.name in names:
            found = np.array(a.pos.tolist())
    return found


def amide_n(res):
    """The residue's amide nitrogen: its N; NT or NP only in a residue
    without one (a C-terminal amide's NT lies beside its N)."""
    own = atom(res, "N")
    return own if own is not None else atom(res, "NT", "NP")


def expected(path):
    """Per model (1-based): the residue events and whether the model is bad."""
    st = gemmi.read_structure(path)
    models = []
    for model in st:
        residues = [r for ch in model for r in ch]
        events, bad = set(), False
        for k, r in enumerate(residues):
            num = r.seqid.num
            prev = residues[k - 1] if k > 0 and residues[k - 1].seqid.num == num - 1 else None
            nxt = residues[k + 1] if k + 1 < len(residues) and residues[k + 1].seqid.num == num + 1 else None
            n, ca, c, cb = amide_n(r), atom(r, "CA"), atom(r, "C"), atom(r, "CB")
            if all(x is not None for x in (n, ca, c, cb)) and dihedral(ca, n, c, cb) <= 0:
                events.add(("mirror", num, round(dihedral(ca, n, c, cb), 1)))
                bad = True
            if r.name[:2] in ("IL", "TH") and n is not None:
                g1 = atom(r, "CG1" if r.name.startswith("IL") else "OG1")
                g2 = atom(r, "CG2")
                if all(x is not None for x in (ca, cb, g1, g2)) and dihedral(cb, g1, g2, ca) <= 0:
                    events.add(("scmirror", num, round(dihedral(cb, g1, g2, ca), 1)))
                    bad = True
            phi = psi = None
            backbone = all(x is not None for x in (n, ca, c))
            if prev is not None and atom(prev, "C") is not None and backbone:
                phi = dihedral(atom(prev, "C"), n, ca, c)
            if nxt is not None and amide_n(nxt) is not None and backbone:
                psi = dihedral(n, ca, c, amide_n(nxt))
            if nxt is not None and ca is not None and c is not None and amide_n(nxt) is not None and \
                    atom(nxt, "CA") is not None:
                omega = dihedral(ca, c, amide_n(nxt), atom(nxt, "CA"))
                if 20 < abs(omega) < 150:
                    events.add(("badomega", num, round(omega, 1)))
                    bad = True
                elif abs(omega) <= 15:
                    before_proline = nxt.name.startswith("PR")
                    events.add(("procis" if before_proline else "cis", num, round(omega, 1)))
                    bad = bad or not before_proline
            if r.name != "GLY" and num > 1 and phi is not None and psi is not None and phi > 0 and psi < 0:
                bad = True
        models.append((events, bad))
    return models


def backbone_in_order(path):
    """True when every residue lists N, CA and C in this order. The dihedral
    table of the screen looks for the partners of an atom among the atoms
    after it, so files that sort a residue's atoms by name (C, CA, ..., N)
    leave omega, psi and the CA chirality unmeasured."""
    for ch in gemmi.read_structure(path)[0]:
        for r in ch:
            order = [a.name for a in r if a.name in ("N", "CA", "C")]
            if len(order) == 3 and order != ["N", "CA", "C"]:
                return False
    return True


def expected_bridges(path, cutoff=3.0):
    st = gemmi.read_structure(path)
    bridges = set()
    for m, model in enumerate(st, start=1):
        sulfurs = [(r, a) for ch in model for r in ch for a in r if "SG" in a.name and "CY" in r.name]
        for i in range(len(sulfurs)):
            for k in range(i + 1, len(sulfurs)):
                d = sulfurs[i][1].pos.dist(sulfurs[k][1].pos)
                if d <= cutoff:
                    bridges.add((m, sulfurs[i][0].seqid.num, sulfurs[k][0].seqid.num, round(d, 2)))
    return bridges


EVENT_PATTERNS = [
    ("mirror", r"CheckGeometry__chiral: >>> Model +(\d+)\( *-?\d+\), residue '\S+ \S+ +(-?\d+)' is mirror, chiral (\S+)"),
    ("scmirror", r"CheckGeometry__chiral: >>> Model +(\d+)\( *-?\d+\), residue '\S+ \S+ +(-?\d+)' is bad, sc_chir: +(\S+)"),
    ("badomega", r"CheckGeometry__omega : >>> Model +(\d+)\( *-?\d+\), residue '\S+ \S+ +(-?\d+)' is bad, omega= +(\S+)"),
    ("procis", r"CheckGeometry__cstrns: \*\*\* Model +(\d+)\( *-?\d+\), residue `\S+' +(-?\d+) is CIS, omega= +(\S+)"),
    ("cis", r"CheckGeometry__cstrns: >>> Model +(\d+)\( *-?\d+\), residue `\S+ \S+ +(-?\d+)' is CIS, omega= +(\S+)"),
]


def run_check(binary, lib, path):
    with scratch(os.path.dirname(path), os.path.basename(path)) as work:
        out = run_quillon(binary, lib, work, "read pdb %s\ncheck\nquit\n" % os.path.basename(path))
        return out.returncode, out.stdout


def reported(out):
    events = {}
    for kind, pattern in EVENT_PATTERNS:
        for m, num, value in re.findall(pattern, out):
            events.setdefault(int(m), set()).add((kind, int(num), round(float(value), 1)))
    bad = set()
    listed = re.search(r"Bad model/s are \.\.  (.*?)  > CheckGeometry__models: --- Good", out, re.S)
    if listed:
        bad = {int(x) for x in listed.group(1).split()}
    bridges = {(int(m), int(a), int(b), round(float(d), 2)) for m, a, b, d in re.findall(
        r"  >   Model +(\d+) +CYS\s*\S* +(-?\d+) +SG\s*- +CYS\s*\S* +(-?\d+) +SG +distance +(\S+)", out)}
    return events, bad, bridges


def same_events(got, want):
    """Equal sets of events, angles allowed to differ by rounding (0.15 degree)."""
    if len(got) != len(want):
        return False
    for kind, num, value in want:
        if not any(k == kind and n == num and abs(v - value) <= 0.15 for k, n, v in got):
            return False
    return True


def check_file(binary, lib, path):
    name = os.path.basename(path)
    status, out = run_check(binary, lib, path)
    got_events, got_bad, got_bridges = reported(out)
    want = expected(path)
    want_bad = {m for m, (_, bad) in enumerate(want, start=1) if bad}
    problems = []
    if status != 0:
        problems.append("exit status %d" % status)
    if not want_bad and "There are NO bad models" not in out and got_bad:
        problems.append("bad models listed: %s" % sorted(got_bad))
    if got_bad != want_bad:
        problems.append("bad models %s, expected %s" % (sorted(got_bad), sorted(want_bad)))
    in_order = backbone_in_order(path)
    if not in_order:
        print("     %s sorts residue atoms by name: residue events not compared" % name)
    for m, (events, _) in enumerate(want, start=1):
        if in_order and not same_events(got_events.get(m, set()), events):
            problems.append("model %d events %s, expected %s" % (m, sorted(got_events.get(m, set())), sorted(events)))
    if name in NEVER_FLAGGED and got_bad:
        problems.append("a model of %s was flagged" % name)
    want_bridges = expected_bridges(path)
    if len(got_bridges) != len(want_bridges) or any(
            not any(g[:3] == w[:3] and abs(g[3] - w[3]) <= 0.011 for g in got_bridges) for w in want_bridges):
        problems.append("bridges %s, expected %s" % (sorted(got_bridges), sorted(want_bridges)))
    print("%-4s %s: bad models %s" % ("FAIL" if problems else "ok", name, sorted(got_bad)))
    for p in problems:
        print("     " + p)
    return not problems, got_events


def ramachandran_outliers(path):
    """{(model, residue)} that the rule of check finds forbidden."""
    found = set()
    for m, model in enumerate(gemmi.read_structure(path), start=1):
        residues = [r for ch in model for r in ch]
        for k, r in enumerate(residues[1:-1], start=1):
            prev, nxt = residues[k - 1], residues[k + 1]
            if prev.seqid.num != r.seqid.num - 1 or nxt.seqid.num != r.seqid.num + 1:
                continue
            backbone = [atom(prev, "C"), amide_n(r), atom(r, "CA"), atom(r, "C"), amide_n(nxt)]
            if any(x is None for x in backbone):
                continue
            phi, psi = dihedral(*backbone[:4]), dihedral(*backbone[1:])
            if r.name != "GLY" and r.seqid.num > 1 and phi > 0 and psi < 0:
                found.add((m, r.seqid.num))
    return found


def check_rama_lists(binary, lib, data):
    ok = True
    for name in ("pdb1brv.ent", "6px8_2models.pdb"):
        with scratch(data, name) as work:
            out = run_quillon(binary, lib, work, "read pdb %s\ncheck\nsee bad rama\n# good\nsee good rama\n"
                              "quit\n" % name).stdout
        want = ramachandran_outliers(os.path.join(data, name))
        line = r"SHOW: Model +(\d+) residue +(-?\d+) \(\S+ *\) has \*bad\* ramachandran"
        bad_part, good_part = out.split("# good", 1)
        for label, part in (("bad", bad_part), ("good", good_part)):
            got = {(int(m), int(r)) for m, r in re.findall(line, part)}
            if got != want:
                print("FAIL %s: see %s rama lists %s, check judged %s" % (name, label, sorted(got)[:6], sorted(want)))
                ok = False
        if ("No bad Ramachandran detected" in out) != (not want):
            print("FAIL %s: check's summary does not say what it judged" % name)
            ok = False
    return ok


def mirrored_copy(path, model_number, work):
    """The file with the coordinates of one model negated."""
    lines, model = [], None
    for line in open(path):
        if line.startswith("MODEL"):
            model = int(line.split()[1])
        if model == model_number and line.startswith(("ATOM", "HETATM")):
            xyz = [-float(line[30 + 8 * k:38 + 8 * k]) for k in range(3)]
            line = line[:30] + "".join("%8.3f" % v for v in xyz) + line[54:]
        lines.append(line)
    target = os.path.join(work, "mirror_" + os.path.basename(path))
    with open(target, "w") as f:
        f.writelines(lines)
    return target


def main():
    binary, lib, data = sys.argv[1:4]
    files = sys.argv[4:] or [os.path.join(data, f) for f in FILES]
    ok = True
    for path in files:
        ok = check_file(binary, lib, path)[0] and ok
    ok = check_rama_lists(binary, lib, data) and ok

    with scratch(data) as work:
        mirror = mirrored_copy(os.path.join(data, "1l2y_3models.pdb"), 2, work)
        good, events = check_file(binary, lib, mirror)
        residues_with_cb = {r.seqid.num for ch in gemmi.read_structure(mirror)[1] for r in ch if r.find_atom("CB", "*")}
        mirrors = {num for kind, num, _ in events.get(2, set()) if kind == "mirror"}
        if mirrors != residues_with_cb or any(kind == "mirror" for m in (1, 3) for kind, _, _ in events.get(m, set())):
            print("FAIL mirrored model 2: mirror residues %s, expected %s" % (sorted(mirrors), sorted(residues_with_cb)))
            good = False
        ok = good and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
