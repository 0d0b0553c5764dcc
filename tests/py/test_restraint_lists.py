#!/usr/bin/python3
"""Restraints of two lists keep their list in the reports. The CcpNmr NEF
file of the CASD entry 2L9R holds a list of NOE restraints and a list of
hydrogen bonds; read on the entry's first model:

1. `see violation` ends each restraint line with the name of its list and
   counts per list: the restraints of each list (gemmi reads the frames), and
   for the hydrogen bonds, whose atoms are plain names, the restraints
   violated, those above the cut-off and the largest violation, computed
   with numpy from the model as gemmi reads it (r^-6 average of the pairs).
2. `noes summary` gives the active restraints of each list.
3. A file of one list keeps the lines as they were, no list name after them.

Usage: test_restraint_lists.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

CUTOFF = 0.02
LISTS = ("distance_constraint_list", "hBond_constraint_list")
NEF_LIST = "nef_distance_restraint_list_"


def restraints_per_list(nef):
    """{list name: {restraint id: [(atom 1, atom 2)], lower, upper}} of each
    distance frame; an atom is (chain, residue number, atom name)."""
    lists = {}
    for item in gemmi.cif.read(nef).sole_block():
        if item.frame is None or not item.frame.name.startswith(NEF_LIST):
            continue
        table = item.frame.find("_nef_distance_restraint.", [
            "restraint_id", "chain_code_1", "sequence_code_1", "atom_name_1", "chain_code_2", "sequence_code_2",
            "atom_name_2", "lower_limit", "upper_limit"])
        restraints = {}
        for row in table:
            r = restraints.setdefault(int(row[0]), {"pairs": [], "lower": float(row[7]), "upper": float(row[8])})
            r["pairs"].append(((row[1], int(row[2]), row[3]), (row[4], int(row[5]), row[6])))
        lists[item.frame.name[len(NEF_LIST):]] = restraints
    return lists


def largest_violations(restraints, cif):
    """{restraint id: violation} in the model: the r^-6 average distance of
    the pairs against the bounds."""
    model = gemmi.read_structure(cif)[0]
    position = {(ch.name, res.seqid.num, atom.name): np.array(atom.pos.tolist())
                for ch in model for res in ch for atom in res}
    violations = {}
    for rid, r in restraints.items():
        d = [np.linalg.norm(position[a] - position[b]) for a, b in r["pairs"]]
        distance = np.mean(np.power(d, -6.0)) ** (-1.0 / 6.0)
        violations[rid] = max(distance - r["upper"], r["lower"] - distance, 0.0)
    return violations


def list_table(report):
    """{list: (restraints, violated, above cut-off, unmeasured, largest)} of
    the per-list table of a violation report."""
    rows = {}
    body = report[report.index("Violations per restraint list"):].splitlines()[2:]
    for line in body:
        words = line.split()
        if len(words) != 6:
            break
        rows[words[5]] = tuple(int(w) for w in words[:4]) + (float(words[4]),)
    return rows


def listed(report):
    """(restraint number, list) of every restraint line of a report."""
    return [(int(m.group(1)), m.group(2)) for m in re.finditer(r"^ *(\d+) .*\]  (\S+)$", report, re.M)]


def main():
    binary, lib, data = sys.argv[1:4]
    nef = os.path.join(data, "nef", "2l9r_docr.nef")
    cif = os.path.join(data, "2l9r_model1.cif")
    lists = restraints_per_list(nef)
    assert sorted(lists) == sorted(LISTS), lists.keys()
    hbonds = largest_violations(lists["hBond_constraint_list"], cif)
    # No violation so near the cut-off that rounding could move it.
    assert all(abs(v - CUTOFF) > 0.002 for v in hbonds.values()), hbonds

    with scratch(os.path.join(data, "nef"), "2l9r_docr.nef") as work:
        out = run_batch(binary, lib, work, "read mmCIF %s\nread nef 2l9r_docr.nef noe\nset CutUpl %.2f\n"
                        "see violation noe ave viol.txt\nnoes summary\nquit\n" % (cif, CUTOFF))
        with open(os.path.join(work, "viol.txt")) as f:
            report = f.read()

    # 1. Every restraint line names its list; the hydrogen bonds listed are
    #    those violated above the cut-off.
    lines = listed(report)
    assert lines and {name for _, name in lines} <= set(LISTS), lines[:5]
    hbond_lines = sorted(n for n, name in lines if name == "hBond_constraint_list")
    assert hbond_lines == sorted(rid for rid, v in hbonds.items() if v > CUTOFF), hbond_lines
    table = list_table(report)
    assert sorted(table) == sorted(LISTS), table
    for name in LISTS:
        assert table[name][0] == len(lists[name]), (name, table[name], len(lists[name]))
    restraints, violated, above, not_measured, largest = table["hBond_constraint_list"]
    assert violated == sum(v > 0 for v in hbonds.values()), (violated, hbonds)
    assert above == len(hbond_lines) > 0, (above, hbond_lines)
    assert not_measured == 0
    assert abs(largest - max(hbonds.values())) < 0.002, (largest, max(hbonds.values()))
    assert table["distance_constraint_list"][2] == sum(name == "distance_constraint_list" for _, name in lines)

    # 2. The summary counts the restraints of each list.
    for name in LISTS:
        found = re.search(r"^ RESTRAINTS IN LIST %s +: +(\d+)$" % name, out, re.M)
        assert found and int(found.group(1)) == len(lists[name]), (name, found and found.group(0))

    # 3. One list: the report's lines end as they did.
    one = os.path.join(data, "1brv_noe.tbl")
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl") as work:
        run_batch(binary, lib, work, "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                  "see violation noe ave viol.txt\nquit\n")
        with open(os.path.join(work, "viol.txt")) as f:
            single = f.read()
    restraint_lines = [line for line in single.splitlines() if re.match(r"^ *\d+ .*\]$", line)]
    assert restraint_lines and not listed(single), single[:2000]
    assert list_table(single) == {os.path.basename(one): list_table(single)[os.path.basename(one)]}
    print("restraint lists: %s" % ", ".join("%s %d" % (n, len(lists[n])) for n in LISTS))


if __name__ == "__main__":
    main()
