#!/usr/bin/python3
"""Restraints over several chains written in the forms that name no chain and
read back in a fresh run on the same sequence: every restraint comes back on
its own chain and residue, or the write left it out and said how many.

The sequences are NEF molecular systems made here, the restraints XPLOR
files over them (segid, resid, bounds all known to this script):
- "alike": chains A, B and C numbered 1-30, as a homotrimer's;
- "past 200": chains A and C numbered 1-280, the shape of a two-chain
  solid-state CNS set (segid A and C, residues 1-280 on both);
- "numbered on": chain A 1-60 and chain B 201-260;
- "past 200, offset 300": the "past 200" chains written and read with
  `set offset 300`, as the writes advise: every restraint kept;
- "long codes": the "past 200" chains named aaa and aab, held as chains a
  and A by the one rule of every reader.
Forms: the CYANA family (upper and lower limits of CYANA and DIANA, DISMAN
upper limits, CYANA angles, CYANA and PALES RDC tables), which numbers a
later chain at CyanaOffset (200) steps, or past the offset by its own
number; ROSETTA, IMPACT and ECEPP, which give a residue its own number and
whose readers place a number that several chains hold in chain A. Which
restraints each form can keep apart is computed here from those rules; the
files read back are compared, through the NEF rows `write nef` gives of
them (read by gemmi), with the source rows: nothing moved, nothing lost
that the write did not count.

The XPLOR-NIH amyloid set of 6OC9 names segid A to J, 44 TALOS angles each,
over the 40 residues of chain A that its shift upload gives: the read says
396 angles name residues the sequence lacks, and every write (XPLOR, CYANA,
NEF) holds chain A's 44, on their residues with their bounds, and says it
left the 396 out (before, all 440 were written onto chain A's numbers, and
NEF wrote 396 rows of chains its molecular system lacks).

Usage: test_forms_without_chains.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, fail, failures, run_batch, scratch, shared_data  # noqa: E402

binary, lib, local = sys.argv[1:4]
DATA = shared_data()
# No GLY (two alpha protons), PRO (no amide proton) or CYS.
AMINO = "ALA LEU VAL ILE GLU LYS SER THR PHE TYR ASP ASN GLN ARG MET TRP HIS".split()
# name: (chains and their residue numbers, CYANA offset, the chain each
# code of several characters is held as)
FIXTURES = {
    "alike": ({"A": (1, 30), "B": (1, 30), "C": (1, 30)}, 200, {}),
    "past 200": ({"A": (1, 280), "C": (1, 280)}, 200, {}),
    "numbered on": ({"A": (1, 60), "B": (201, 260)}, 200, {}),
    "past 200, offset 300": ({"A": (1, 280), "C": (1, 280)}, 300, {}),
    "long codes": ({"aaa": (1, 280), "aab": (1, 280)}, 200, {"aaa": "a", "aab": "A"}),
}
# Residue numbers the restraints start from, where a chain holds them.
SAMPLES = (1, 2, 5, 29, 50, 79, 80, 81, 150, 199, 200, 201, 205, 230, 250, 279)


def holds(chains, chain, n):
    first, last = chains[chain]
    return first <= n <= last


# ------------------------------------------------------------ the rules ---

def family_keeps(chains, chain, n, offset, held):
    """Whether the CYANA family writes residue n of `chain` under a number
    its readers place back on it: chain k at n + (k-1) offset, or first at
    n itself past the offset; a number is placed on the first chain that
    holds it, else past the offset on chain k at the number less (k-1)
    offset."""
    order = list(chains)
    k = order.index(chain) + 1
    numbers = [n] if k == 1 or n > offset else []
    if k > 1:
        numbers.append(n + offset * (k - 1))

    def placed(x):
        for c in order:
            if holds(chains, c, x):
                return (c, x)
        if x > offset:
            for j, c in enumerate(order[1:], 2):
                if holds(chains, c, x - offset * (j - 1)):
                    return (c, x - offset * (j - 1))
        return None

    return any(placed(x) == (chain, n) for x in numbers)


def own_keeps(chains, chain, n, offset, held):
    """Whether a form that names a residue by its own number keeps it: its
    reader places a number in the one chain that holds it, else in the
    chain held as A."""
    holders = [held.get(c, c) for c in chains if holds(chains, c, n)]
    return (holders[0] if len(holders) == 1 else "A") == held.get(chain, chain)


# ------------------------------------------------------------- fixtures ---

def fixture(chains):
    """(NEF sequence, XPLOR distances, dihedrals, RDCs, and the source rows
    of each: distances (residues, lower, upper), angles (chain, residue,
    lower, upper), couplings (chain, residue, value))."""
    seq = ["save_nef_molecular_system", "   _nef_molecular_system.sf_category nef_molecular_system",
           "   _nef_molecular_system.sf_framecode nef_molecular_system", "   loop_"]
    seq += ["      _nef_sequence.%s" % t for t in
            ("index", "chain_code", "sequence_code", "residue_name", "linking", "residue_variant", "cis_peptide")]
    index = 0
    for chain, (first, last) in chains.items():
        for n in range(first, last + 1):
            index += 1
            link = "start" if n == first else "end" if n == last else "middle"
            seq.append("      %d %s %d %s %s . ." % (index, chain, n, AMINO[n % len(AMINO)], link))
    seq += ["   stop_", "save_"]
    nef = "data_chains\n\n" + "\n".join(seq) + "\n"

    sel = "(segid %s and resid %d and name %s)".__mod__
    noes, dihedrals, rdcs = [], [], []
    noe_rows, dihedral_rows, rdc_rows = [], [], []
    order = list(chains)

    def distance(a, b):
        lower = round(1.5 + 0.1 * (len(noes) % 7), 1)
        upper = round(3.0 + 0.1 * len(noes), 1)
        target = (lower + upper) / 2
        noes.append("assign %s %s %.3f %.3f %.3f" % (sel(a), sel(b), target, target - lower, upper - target))
        noe_rows.append((frozenset((a[:2], b[:2])), lower, upper))

    for chain in order:
        for n in SAMPLES:
            if holds(chains, chain, n) and holds(chains, chain, n + 1):
                distance((chain, n, "HA"), (chain, n + 1, "HN"))
            if holds(chains, chain, n) and holds(chains, chain, n - 1):
                k = len(dihedrals)
                dihedrals.append("assign %s %s %s %s 1.0 %.1f 20.0 2" % (
                    sel((chain, n - 1, "C")), sel((chain, n, "N")), sel((chain, n, "CA")), sel((chain, n, "C")),
                    -60.0 - k))
                dihedral_rows.append((chain, n, -80 - k, -40 - k))
            if holds(chains, chain, n):
                value = round(-10.0 + 0.5 * len(rdcs), 2)
                rdcs.append("assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) "
                            "(resid 500 and name Y) %s %s %.3f 1.000" % (sel((chain, n, "N")), sel((chain, n, "HN")),
                                                                         value))
                rdc_rows.append((chain, n, value))
    for one, two in zip(order, order[1:]):
        for n in SAMPLES:
            if holds(chains, one, n) and holds(chains, two, n):
                distance((one, n, "HA"), (two, n, "HA"))
            if holds(chains, one, n) and holds(chains, two, n + 2):
                distance((one, n, "HN"), (two, n + 2, "HN"))
    files = {"seq.nef": nef, "noe.tbl": "\n".join(noes) + "\n", "dih.tbl": "\n".join(dihedrals) + "\n",
             "rdc.tbl": "\n".join(rdcs) + "\n"}
    return files, {"noe": noe_rows, "aco": dihedral_rows, "rdc": rdc_rows}


# ------------------------------------------------------------------ forms ---

FAMILY, OWN = family_keeps, own_keeps
# (file, write commands, read commands, rule, kinds it holds, bounds compared)
FORMS = [
    ("c.upl", ["write upl cyana c.upl", "write lol cyana c.lol"], ["read upl cyana c.upl", "read lol cyana c.lol"],
     FAMILY, ("noe",), "lu"),
    ("d.upl", ["write upl diana d.upl", "write lol diana d.lol"], ["read upl diana d.upl", "read lol diana d.lol"],
     FAMILY, ("noe",), "lu"),
    ("m.upl", ["write upl disman m.upl"], ["read upl disman m.upl"], FAMILY, ("noe",), "u"),
    ("c.aco", ["write aco cyana c.aco"], ["read aco cyana c.aco"], FAMILY, ("aco",), ""),
    ("c.rdc", ["write rdc cyana c.rdc"], ["read rdc cyana c.rdc"], FAMILY, ("rdc",), ""),
    ("p.tab", ["write rdc pales p.tab"], ["read rdc pales p.tab"], FAMILY, ("rdc",), ""),
    ("r.cst", ["write upl rosetta3 r.cst"], ["read constraints rosetta r.cst"], OWN, ("noe",), "lu"),
    ("r.aco", ["write aco rosetta r.aco"], ["read constraints rosetta r.aco"], OWN, ("aco",), ""),
    ("i.cst", ["write upl impact i.cst"], ["read constraints impact i.cst"], OWN, ("noe",), "lu"),
    ("e.cst", ["write upl ecepp e.cst"], ["read constraints ecepp e.cst"], OWN, ("noe", "aco"), "lu"),
]
KIND_WORDS = {"noe": "restraints", "aco": "dihedral restraints", "rdc": "RDCs"}


def kept(rule, chains, offset, held, kind, row):
    """Whether a form of the rule keeps a source row: every residue it
    names (a CYANA angle names the residue of its atom 2 alone, the other
    forms each atom's residue, C of the residue before included)."""
    if kind == "noe":
        residues = row[0]
    elif kind == "aco":
        residues = [row[:2]] if rule is FAMILY else [(row[0], row[1] - 1), row[:2]]
    else:
        residues = [row[:2]]
    return all(rule(chains, c, n, offset, held) for c, n in residues)


def said(out):
    """{(file, kind): records the write of the file said it left out}: each
    write names its file in its last line ("N distance restraints written
    to FILE") and says before it what it left out of each kind (an ECEPP
    file ends with its angles)."""
    counts, last = collections.Counter(), 0
    for m in re.finditer(r" written to (\S+)\n", out):
        chunk, last = out[last:m.start()], m.end()
        name = m.group(1)[:-4] + ".upl" if m.group(1).endswith(".lol") else m.group(1)
        for kind, word in KIND_WORDS.items():
            left = sum(int(n) for n in re.findall(r"\*WARN\* +(\d+) %s left out" % word, chunk))
            counts[(name, kind)] = max(counts[(name, kind)], left)
    return counts


def back_rows(path, kind, which, held):
    """The rows of a NEF file in the form of the source rows, bounds to the
    precision every form keeps them at, each chain named by its code."""
    code = {letter: c for c, letter in held.items()}
    rows = _back_rows(path, kind, which)
    if kind == "noe":
        return [(frozenset((code.get(c, c), n) for c, n in r[0]),) + r[1:] for r in rows]
    return [(code.get(r[0], r[0]),) + r[1:] for r in rows]


def _back_rows(path, kind, which):
    if kind == "noe":
        rows = category_rows(path, "_nef_distance_restraint",
                             ["chain_code_1", "sequence_code_1", "chain_code_2", "sequence_code_2", "lower_limit",
                              "upper_limit"])
        return [(frozenset(((r[0], int(r[1])), (r[2], int(r[3])))),
                 round(float(r[4]), 1) if "l" in which else None, round(float(r[5]), 1)) for r in rows]
    if kind == "aco":
        rows = category_rows(path, "_nef_dihedral_restraint",
                             ["chain_code_2", "sequence_code_2", "lower_limit", "upper_limit"])
        return [(r[0], int(r[1]), round(float(r[2])), round(float(r[3]))) for r in rows]
    rows = category_rows(path, "_nef_rdc_restraint", ["chain_code_1", "sequence_code_1", "target_value"])
    return [(r[0], int(r[1]), round(float(r[2]), 2)) for r in rows]


def source_rows(rows, kind, which):
    if kind == "noe":
        return [(r[0], r[1] if "l" in which else None, r[2]) for r in rows]
    return list(rows)


def check_fixture(name, chains, offset, held):
    files, rows = fixture(chains)
    setting = "set offset %d\n" % offset if offset != 200 else ""
    with scratch(local) as work:
        for f, text in files.items():
            with open(os.path.join(work, f), "w") as out:
                out.write(text)
        source = setting + "read nef seq.nef seq\nread constraints xplor noe.tbl\nread aco xplor dih.tbl\n" \
                 "read rdc xplor rdc.tbl\n"
        writes = "".join(c + "\n" for _, cmds, *_ in FORMS for c in cmds)
        out = run_batch(binary, lib, work, source + writes + "quit\n")
        left = said(out)
        for f, _, reads, rule, kinds, which in FORMS:
            run_batch(binary, lib, work, setting + "read nef seq.nef seq\n" + "".join(c + "\n" for c in reads) +
                      "write nef back.nef\nquit\n")
            for kind in kinds:
                want = collections.Counter(source_rows(rows[kind], kind, which))
                expected_out = collections.Counter(
                    r for r in source_rows(rows[kind], kind, which)
                    if not kept(rule, chains, offset, held, kind, (r[0],) if kind == "noe" else r))
                got = collections.Counter(back_rows(os.path.join(work, "back.nef"), kind, which, held))
                label = "%s %s %s" % (name, f, kind)
                moved = got - want
                if moved:
                    fail("%s: read back where the source has none: %s" % (label, list(moved.elements())[:3]))
                lost = want - got
                if lost != expected_out:
                    fail("%s: lost %s, the rule leaves out %s" % (
                        label, list(lost.elements())[:3], list(expected_out.elements())[:3]))
                if left[(f, kind)] != sum(expected_out.values()):
                    fail("%s: the write said %d left out, the rule %d" % (
                        label, left[(f, kind)], sum(expected_out.values())))
                print("%s: %d of %d back, %d left out and said" % (
                    label, sum((got & want).values()), sum(want.values()), left[(f, kind)]))


for name, (chains, offset, held) in FIXTURES.items():
    check_fixture(name, chains, offset, held)


# ------------------------------------------------- the amyloid's chains ---

def amyloid_sequence():
    """The 40 residues of the shift upload's _Entity_comp_index loop."""
    text = open(os.path.join(DATA, "xplor_6oc9_rdc", "shifts_utf16le.str"), encoding="utf-16").read()
    loop = text.split("_Entity_comp_index.Comp_ID", 1)[1].split("stop_", 1)[0]
    return [line.split()[1] for line in loop.splitlines() if line.split()]


def amyloid_angles():
    """(segid, residue of atom 2, lower, upper) of every assign of the
    dihedral file, bounds as angle -+ range."""
    text = open(os.path.join(DATA, "xplor_6oc9_rdc", "dihedral.tbl")).read()
    out = []
    for st in re.split(r"(?im)^\s*assign", text)[1:]:
        sel = re.findall(r"segid\s+(\w)\s+and\s+resid\s+(-?\d+)", st)
        numbers = [float(x) for x in re.findall(r"(-?\d+\.\d+)", st.split(")")[-1])]
        angle, width = numbers[1], numbers[2]
        out.append((sel[1][0], int(sel[1][1]), round(angle - width, 1), round(angle + width, 1)))
    return out


def check_amyloid():
    residues = amyloid_sequence()
    angles = amyloid_angles()
    chain_a = collections.Counter((n, lo, up) for c, n, lo, up in angles if c == "A")
    others = len(angles) - sum(chain_a.values())
    with scratch(os.path.join(DATA, "xplor_6oc9_rdc"), "dihedral.tbl") as work:
        with open(os.path.join(work, "abeta.seq"), "w") as f:
            f.write("".join("%s %d\n" % (r, k + 1) for k, r in enumerate(residues)))
        out = run_batch(binary, lib, work, "read sequence abeta.seq\n1\nread aco xplor dihedral.tbl\n"
                        "write aco xplor a.tbl\nwrite aco cyana a.aco\nwrite nef a.nef\nquit\n")
        if "of %d dihedral restraints, %d name residues the sequence held lacks" % (len(angles), others) not in out:
            fail("amyloid: the read does not say the %d angles of chains B-J" % others)
        if out.count("*WARN* %d dihedral restraints left out: on a residue the sequence held lacks" % others) != 3:
            fail("amyloid: not every write says it left out %d angles" % others)
        xplor = open(os.path.join(work, "a.tbl")).read()
        written = collections.Counter()
        for st in xplor.split("assign")[1:]:
            res = [int(x) for x in re.findall(r"resid\s+(-?\d+)", st)]
            centre, width = [float(x) for x in re.findall(r"(-?\d+\.\d+)", st.split(")")[-1])][1:3]
            written[(res[1], round(centre - width, 1), round(centre + width, 1))] += 1
        if "segid" in xplor or written != chain_a:
            fail("amyloid: write aco xplor holds %d angles, chain A's %d" % (sum(written.values()),
                                                                           sum(chain_a.values())))
        nef = collections.Counter(
            (int(r[1]), round(float(r[2]), 1), round(float(r[3]), 1)) for r in category_rows(
                os.path.join(work, "a.nef"), "_nef_dihedral_restraint",
                ["chain_code_2", "sequence_code_2", "lower_limit", "upper_limit"]) if r[0] == "A")
        if nef != chain_a or len(category_rows(os.path.join(work, "a.nef"), "_nef_dihedral_restraint",
                                               ["chain_code_1"])) != sum(chain_a.values()):
            fail("amyloid: write nef holds rows other than chain A's %d angles" % sum(chain_a.values()))
        cyana = [line for line in open(os.path.join(work, "a.aco")) if re.match(r"^\s*\d+\s+\w+\s+(PHI|PSI)", line)]
        if len(cyana) != sum(chain_a.values()):
            fail("amyloid: write aco cyana holds %d angles, chain A's %d" % (len(cyana), sum(chain_a.values())))
        print("amyloid: %d of %d angles on chain A written, %d said left out" % (
            sum(written.values()), len(angles), others))


check_amyloid()
if failures:
    sys.exit(1)
print("forms without chains: every restraint on its chain, or left out and said")
