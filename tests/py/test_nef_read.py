#!/usr/bin/python3
"""NEF files read by the program, checked against gemmi's reading of the same
files: the residues, shifts, restraints and RDCs counted from the loops, and
every distance restraint written out as XPLOR (its rows' residue pairs as the
assign/or selections, its bounds as target, d-minus and d-plus, an absent
target being the mean of the bounds)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_quillon, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
NEF = os.path.join(data, "nef")


def frames(path, category):
    """The save frames of a NEF file whose sf_category is category, in file order."""
    block = gemmi.cif.read(path).sole_block()
    out = []
    for item in block:
        frame = item.frame
        if frame is None:
            continue
        cat = frame.find_value("_%s.sf_category" % category)
        if cat == category:
            out.append(frame)
    return out


def loop_rows(frame, loop, items):
    """Rows of a frame's loop as dicts of the items asked for (absent items: '.')."""
    table = frame.find_mmcif_category(loop + ".")
    names = [t[len(loop) + 1:] for t in table.tags]
    rows = []
    for r in table:
        rows.append({i: (r[names.index(i)] if i in names else ".") for i in items})
    return rows


def restraints(path, kind):
    """Restraints of every frame of a kind: consecutive rows that share their restraint id."""
    items = ["restraint_id", "sequence_code_1", "sequence_code_2", "target_value", "lower_limit", "upper_limit"]
    out = []
    for frame in frames(path, "nef_%s_restraint_list" % kind):
        previous = None
        for row in loop_rows(frame, "_nef_%s_restraint" % kind, items):
            if row["restraint_id"] != "." and row["restraint_id"] == previous:
                out[-1].append(row)
            else:
                out.append([row])
            previous = row["restraint_id"]
    return out


def number(text):
    return None if text in (".", "?") else float(text)


def run(path, script):
    with scratch(os.path.dirname(path), os.path.basename(path)) as work:
        done = run_quillon(binary, lib, work, script, timeout=300)
        files = {f: open(os.path.join(work, f)).read() for f in os.listdir(work) if f.endswith(".tbl")}
        return done, files


ASSIGN = re.compile(r"^\s*assign\s+\(resid\s+(-?\d+)\s+and name \S+\s*\)\s+\(resid\s+(-?\d+)\s+and name \S+\s*\)"
                    r"\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)")
OR = re.compile(r"^\s*or\s+\(resid\s+(-?\d+)\s+and name \S+\s*\)\s+\(resid\s+(-?\d+)\s+and name \S+\s*\)")


def xplor_restraints(text):
    """[(pairs, target, lower, upper)] of an XPLOR distance file as the program writes it."""
    out = []
    for line in text.splitlines():
        m = ASSIGN.match(line)
        if m:
            r1, r2, d, dm, dp = m.groups()
            out.append(([(int(r1), int(r2))], float(d), float(d) - float(dm), float(d) + float(dp)))
            continue
        m = OR.match(line)
        if m:
            out[-1][0].append((int(m.group(1)), int(m.group(2))))
    return out


def check_counts(name):
    path = os.path.join(NEF, name)
    done, _ = run(path, "read nef %s\nquit\n" % name)
    out = done.stdout
    assert done.returncode == 0, done.returncode
    system = frames(path, "nef_molecular_system")
    residues = len(loop_rows(system[0], "_nef_sequence", ["sequence_code"]))
    assert "  %9d residues read \n" % residues in out, (name, residues)
    held = 0
    for frame in frames(path, "nef_chemical_shift_list"):
        rows = len(loop_rows(frame, "_nef_chemical_shift", ["value"]))
        held += rows
        assert "    %7d Chemical shifts read \n" % rows in out, (name, rows)
        assert ("      %5d chemical shifts held in all \n" % held in out) == (held != rows), (name, held)
    for kind, word in (("distance", "NOE"), ("dihedral", "ACO")):
        n = len(restraints(path, kind))
        assert (("    > NEF parser: %5d %s read" % (n, word)) in out) == (n > 0), (name, kind, n)
    # Each medium's count is the rows of its own frame.
    for medium, frame in enumerate(frames(path, "nef_rdc_restraint_list"), 1):
        rows = loop_rows(frame, "_nef_rdc_restraint", ["atom_name_1"])
        if not rows:
            continue
        assert "    %7d RDCs read for alignment media %2d \n" % (len(rows), medium) in out, (name, len(rows), medium)


def check_distances(name):
    path = os.path.join(NEF, name)
    done, files = run(path, "read nef %s\nwrite upl xplor d.tbl\n\n\nquit\n" % name)
    written = xplor_restraints(files["d.tbl"])
    expected = restraints(path, "distance")
    assert len(written) == len(expected), (name, len(written), len(expected))
    for (pairs, target, lower, upper), rows in zip(written, expected):
        assert pairs == [(int(r["sequence_code_1"]), int(r["sequence_code_2"])) for r in rows], (name, pairs, rows)
        last = rows[-1]
        lo, up, tgt = number(last["lower_limit"]), number(last["upper_limit"]), number(last["target_value"])
        if tgt is None:
            tgt = (lo + up) / 2
        for got, want in ((target, tgt), (lower, lo), (upper, up)):
            assert abs(got - want) < 0.0015, (name, rows, got, want)


def main():
    for name in ("2l9r_docr.nef", "XPLOR_test1.nef", "CCPN_XPLOR_test1.nef", "CSROSETTA_test1.nef",
                 "Commented_Example_v1_1.nef", "CCPN_assignment_project.nef"):
        check_counts(name)
    for name in ("2l9r_docr.nef", "XPLOR_test1.nef", "CSROSETTA_test1.nef"):
        check_distances(name)


if __name__ == "__main__":
    main()
