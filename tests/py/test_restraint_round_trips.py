#!/usr/bin/python3
"""Distance restraints written in every form that has a reader and read back
come back as the same restraints. On real entries (1BRV: XPLOR restraints
and model 1 of its PDB ensemble; 2L9R: the CcpNmr NEF file and model 1 of
the mmCIF ensemble) the program reads the restraints, writes them in each
form and, in a fresh session on the same model, reads each file back. Each restraint is compared
by the atom pairs it joins in the model: the program lists the atoms it
resolved by their place in model 1, and gemmi, reading the same file, says
which atoms those are (each one checked to lie in the residue the program
names). The bounds must agree to the precision the form prints.

The CYANA homodimer EA22 comes without coordinates: its restraints are read
on a sequence of the residues they name and compared by chain, residue
number and IUPAC name (`noes to iupac`), in the forms that need no model.

A form that cannot hold a restraint (no alternatives, no name for a group)
leaves it out, and the write must say how many it left out: the restraints
that do not come back are exactly those counted. AMBER restraints are read
as namelists only: every namelist written must be listed back."""
import collections
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch, shared_data, write_first_model  # noqa: E402

binary, lib, local = sys.argv[1:4]
gemmi = gemmi_or_skip()
DATA = shared_data()

# (file, write commands, read commands, bounds compared, half the printed step
# of the bounds + the listing's rounding, whether ambiguous restraints are
# written). {f} is the file name.
FORMS = [
    ("o.upl", ["write upl cyana {f}", "write lol cyana {f}.lol"], ["read upl cyana {f}", "read lol cyana {f}.lol"],
     "lu", 0.011, True),
    ("o.dia", ["write upl diana {f}", "write lol diana {f}.lol"], ["read upl diana {f}", "read lol diana {f}.lol"],
     "lu", 0.056, False),
    ("o.dis", ["write upl disman {f}"], ["read upl disman {f}"], "u", 0.056, False),
    ("o.tbl", ["write upl xplor {f}", "", ""], ["read constraints xplor {f}"], "lu", 0.011, True),
    ("o.imp", ["write upl impact {f}"], ["read constraints impact {f}"], "lu", 0.056, False),
    ("o.dsc", ["write upl discover {f}"], ["read constraints discover {f}"], "lu", 0.011, False),
    ("o.ece", ["write upl ecepp {f}"], ["read constraints ecepp {f}"], "lu", 0.011, False),
    ("o.ros", ["write upl rosetta3 {f}"], ["read constraints rosetta {f}"], "lu", 0.011, True),
    ("o.cgn", ["write upl congen {f}"], ["read constraints congen {f}"], "u", 0.011, False),
    ("o.gro", ["write upl gromacs {f}"], ["read constraints gromacs {f}"], "lu", 0.011, True),
    ("o.nef", ["write upl nef {f}"], ["read nef {f} noe"], "lu", 0.011, True),
]

# Forms compared only on a model: GROMACS numbers the atoms of model 1, and
# CONGEN has no names for groups (it keeps the names held, QD1, which only
# the atoms of a model tell apart from another convention's).
MODEL_ONLY = ("o.gro", "o.cgn")

ENTRIES = [
    # (folder, files, model file for gemmi, commands that read model and restraints)
    ("1brv_matched", ["pdb1brv.ent", "1brv_noe.tbl"], "m1.pdb", "read pdb m1.pdb\n",
     "read constraints xplor 1brv_noe.tbl\n"),
    # Model 1 of 2L9R (tests/data) keeps the thirteen runs short.
    ("2l9r_casd", ["2l9r_docr.nef"], "2l9r_model1.cif", "read mmCIF 2l9r_model1.cif\n",
     "read nef 2l9r_docr.nef noe\n"),
]


def model_atoms(path):
    """(chain, residue number, atom name) of each atom of model 1, in file
    order: the program's atom numbers count from 1 in this order."""
    st = gemmi.read_structure(path)
    st.setup_entities()
    out = []
    for chain in st[0]:
        for res in chain:
            for atom in res:
                if atom.altloc not in ("\0", "A"):
                    continue
                out.append((chain.name, res.seqid.num, atom.name))
    return out


IAT = re.compile(r"^\s*(\d+)\s+atom1\(\d+\):(.*)$")
# A side: its groups "(ASN A179 HB2)(ASN A179 HB3)", then the atoms of all of
# them in model 1, "[109 110 ]" (the list ends with a backspace).
SIDE = re.compile(r"^[^(]*((?:\([^)]*\))*)\s*\[([^\]]*)\]")
GROUP_RESIDUE = re.compile(r"\(\S+\s+\D?(-?\d+)\s+\S+\)")
# " 12    7-> HIS A  10 HB3  - MET A  11 H     1.80  5.75 \t # ...": the
# running number of the restraint, its number, its pair and its bounds.
BOUNDS = re.compile(r"^\s*(\d+)\s+-?\d+->.*?(-?[\d.]+)\s+(-?[\d.]+)\s*\t #")


def side(text, atoms, listing):
    """(groups, atoms of the side): the listed numbers, each checked to lie in
    a residue of the side's groups."""
    m = SIDE.match(text.split("):", 1)[1] if "):" in text else text)
    residues = {int(r) for r in GROUP_RESIDUE.findall(m.group(1))}
    held = [atoms[int(x) - 1] for x in re.findall(r"\d+", m.group(2))]
    for atom in held:
        assert atom[1] in residues, ("atom number off its residues", listing, atom, residues)
    return len(GROUP_RESIDUE.findall(m.group(1))), held


def restraints(work, atoms, iat_file, bounds_file):
    """[(atom pairs, lower, upper, one group a side)] of the restraints the
    program listed. The atoms of a side are listed together for all its
    groups: an ambiguous restraint is taken as joining every atom of one side
    with every atom of the other, alike in the source and read back."""
    lines = open(os.path.join(work, iat_file)).read().splitlines()
    sides = []
    for k, line in enumerate(lines):
        if IAT.match(line):
            sides.append((side(line, atoms, iat_file), side(lines[k + 1], atoms, iat_file)))
    # One line per alternative: the first line of each restraint.
    firsts, seen = [], set()
    for line in open(os.path.join(work, bounds_file)):
        m = BOUNDS.match(line)
        if m and m.group(1) not in seen:
            seen.add(m.group(1))
            firsts.append((float(m.group(2)), float(m.group(3))))
    assert len(firsts) == len(sides), (iat_file, len(firsts), len(sides))
    out = []
    for ((n1, one), (n2, two)), (lo, up) in zip(sides, firsts):
        pairs = frozenset(frozenset((a, b)) for a in one for b in two)
        out.append((pairs, lo, up, n1 == 1 and n2 == 1))
    return out


def left_out(text):
    """The restraints a write said it left out, ambiguous ones aside (a form
    without alternatives writes none of them)."""
    return sum(int(n) for n in re.findall(r"\*WARN\* +(\d+) restraints left out", text))


def by_pairs(listed):
    found = collections.defaultdict(list)
    for pairs, lo, up, _ in listed:
        found[pairs].append((lo, up))
    return found


def compare(name, source, back, which, tolerance, ambiguous_too, said):
    expected = [r for r in source if r[0] and (ambiguous_too or r[3])]
    want, got = by_pairs(expected), by_pairs(r for r in back if r[0])
    missing, lost = 0, []
    for pairs, bounds in want.items():
        held = sorted(got.get(pairs, []))
        missing += max(0, len(bounds) - len(held))
        if len(bounds) > len(held):
            lost.append(sorted(pairs)[:2])
        for (lo, up), (lo2, up2) in zip(sorted(bounds), held):
            if "u" in which:
                assert abs(up - up2) <= tolerance, (name, sorted(pairs)[:2], up, up2)
            if "l" in which:
                assert abs(lo - lo2) <= tolerance, (name, sorted(pairs)[:2], lo, lo2)
    extra = [p for p in got if p not in want]
    assert not extra, (name, "restraints read back that were not written", [sorted(p)[:2] for p in extra[:3]])
    assert missing == said, (name, "restraints lost", missing, "the write said", said, lost[:3])
    return len(back)


# A restraint line of `see noes * file`: running number, then each atom as
# residue name, chain, residue number and current name.
LISTED_PAIR = re.compile(r"^\s*(\d+)\s+-?\d+-> (.{3})(.{2}) +(-?\d+) (\S+)\s+- (.{3})(.{2}) +(-?\d+) (\S+)")


def named_restraints(work, listing):
    """[(atom pairs, lower, upper, one pair)] of a listing taken after
    `noes to iupac`: without a model, atoms are compared by chain, residue
    number and IUPAC name."""
    pairs, bounds = collections.OrderedDict(), {}
    for line in open(os.path.join(work, listing)):
        m = LISTED_PAIR.match(line)
        if not m:
            continue
        n = m.group(1)
        one = (m.group(3).strip() or "A", int(m.group(4)), m.group(5))
        two = (m.group(7).strip() or "A", int(m.group(8)), m.group(9))
        pairs.setdefault(n, set()).add(frozenset((one, two)))
        if n not in bounds:
            b = BOUNDS.match(line)
            bounds[n] = (float(b.group(2)), float(b.group(3)))
    return [(frozenset(p), bounds[n][0], bounds[n][1], len(p) == 1) for n, p in pairs.items()]


def check(folder, files, model, read_model, read_source, texts=()):
    """With a model, restraints are compared by the atoms of the model they
    join; without one (a sequence only), by their IUPAC names. `texts`:
    (name, text) of files written beside the copies."""
    with scratch(os.path.join(DATA, folder), *files) as work:
        for name, text in texts:
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        if model == "m1.pdb":
            write_first_model(os.path.join(work, files[0]), os.path.join(work, model))
        elif model and not os.path.exists(os.path.join(work, model)):
            shutil.copy(os.path.join(local, model), work)
        if model:
            atoms = model_atoms(os.path.join(work, model))
            listing = "noes iat\nsee noes * file {0}.lst\nsee noes iat {0}.iat\n"
            listed = lambda name: restraints(work, atoms, name + ".iat", name + ".lst")  # noqa: E731
        else:
            listing = "noes to iupac\nsee noes * file {0}.lst\n"
            listed = lambda name: named_restraints(work, name + ".lst")  # noqa: E731
        forms = [f for f in FORMS if model or f[0] not in MODEL_ONLY]
        writes = "".join("\n".join(c.format(f=f) for c in cmds) + "\n" for f, cmds, *_ in forms)
        out = run_batch(binary, lib, work, read_model + read_source + writes +
                        ("write upl amber o.amb\n" if model else "") + listing.format("src") + "quit\n")
        source = listed("src")
        said = writes_said(out)
        for f, _, reads, which, tolerance, ambiguous_too in forms:
            back_out = run_batch(binary, lib, work, read_model + "\n".join(c.format(f=f) for c in reads) + "\n" +
                                 listing.format("b") + "quit\n")
            back = listed("b")
            n = compare(folder + " " + f, source, back, which, tolerance, ambiguous_too, said.get(f, 0))
            print(folder, f, n, "restraints back of", len(source), back_out.count("passed over"), "lines passed over")
        if model:
            listed_amber = run_batch(binary, lib, work, read_model + "read constraints amber o.amb\nquit\n")
            written = open(os.path.join(work, "o.amb")).read().count("&rst")
            assert written > 0 and len(re.findall(r"^\s+\d+ &rst ", listed_amber, re.M)) == written, (folder, written)


# Dihedral forms with a reader: (file, write command, read command). ECEPP
# writes its angles after the distances.
DIHEDRAL_FORMS = [
    ("a.tbl", "write aco xplor {f}", "read aco xplor {f}"),
    ("a.aco", "write aco cyana {f}", "read aco cyana {f}"),
    ("a.cgn", "write aco congen {f}", "read aco congen {f}"),
    ("a.dsc", "write aco discover {f}", "read aco discover {f}"),
    ("a.ros", "write aco rosetta {f}", "read constraints rosetta {f}"),
    ("a.nef", "write aco nef {f}", "read nef {f} aco"),
    ("a.str", "write aco star {f}", "read star {f} aco"),
    ("a.ece", "write upl ecepp {f}", "read constraints ecepp {f}"),
]

# A line of `see aco rec`: residue name, chain, number, angle, atoms, bounds.
ACO_LINE = re.compile(r"-> \[(\S+)\s+(\S)\s+(-?\d+)\] (\S+)\s+\{([^}]*)\}\s+(-?[\d.]+)\s+(-?[\d.]+)")


def dihedrals(out):
    """[(residue, chain, number, angle, atoms, lower, upper)] of the listing;
    the atoms without the marks of the residue before or after (N+), which
    some readers keep."""
    return [(m.group(1), m.group(2), int(m.group(3)), m.group(4), [a.strip("+-") for a in m.group(5).split()],
             float(m.group(6)), float(m.group(7))) for m in ACO_LINE.finditer(out)]


def check_dihedrals(texts):
    """The dihedral restraints of the two-chain model written in every form
    with a reader and read back in a fresh run: the same residues of the
    same chains, angles, atoms and bounds (as listed, to 0.1 degree), but for
    those the write said it left out."""
    with scratch(local, "1brv_two_chains.pdb") as work:
        for name, text in texts:
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        model = "read pdb 1brv_two_chains.pdb\n"
        sources = "".join("read %s xplor %s\n" % ("aco" if "dih" in name else "constraints", name) for name, _ in texts)
        writes = "".join(w.format(f=f) + "\n" for f, w, _ in DIHEDRAL_FORMS)
        out = run_batch(binary, lib, work, model + sources + "see aco rec\n" + writes + "quit\n")
        source = dihedrals(out)
        assert len(source) == 28 and sum(d[1] == "B" for d in source) == 14, source
        # What each write left out is said before the line naming its file.
        said, last = {}, 0
        for m in re.finditer(r" written to (\S+)\n", out):
            chunk, last = out[last:m.start()], m.end()
            said[m.group(1)] = sum(int(n) for n in re.findall(r"\*WARN\* +(\d+) dihedral restraints", chunk))
        for f, _, read in DIHEDRAL_FORMS:
            back = dihedrals(run_batch(binary, lib, work, model + read.format(f=f) + "\nsee aco rec\nquit\n"))
            key = lambda d: (d[1], d[2], d[3], d[5], d[6])  # noqa: E731
            want = sorted(source, key=key)
            missing = [d for d in want if not any(key(d)[:3] == key(b)[:3] and d[4] == b[4] and
                                                  abs(d[5] - b[5]) <= 0.051 and abs(d[6] - b[6]) <= 0.051
                                                  for b in back)]
            extra = [b for b in back if not any(key(d)[:3] == key(b)[:3] for d in source)]
            assert not extra, (f, "read back but not written", extra[:3])
            assert len(missing) == said.get(f, 0), (f, "lost", missing[:3], "the write said", said.get(f, 0))
            print("two chains", f, len(back), "dihedral restraints back of", len(source))


def cyana_sequence(folder, upl):
    """A CYANA sequence file of the residues a CYANA restraint file names,
    numbered as the file numbers them (its gaps filled with GLY), written
    beside it; the name of the file."""
    names = {}
    for line in open(os.path.join(DATA, folder, upl)):
        w = line.split()
        if len(w) >= 7 and w[0].isdigit() and w[3].isdigit():
            names[int(w[0])], names[int(w[3])] = w[1][:3], w[4][:3]
    return "".join("%s %d\n" % (names.get(n, "GLY"), n) for n in range(min(names), max(names) + 1)), min(names)


def writes_said(out):
    """{file: restraints the write said it left out}."""
    said = {}
    chunks = re.split(r"calling readwrite\(\) with '(?:upl|lol) \S+ (\S+)'", out)
    for name, text in zip(chunks[1::2], chunks[2::2]):
        key = name[:-4] if name.endswith(".lol") else name
        said[key] = max(said.get(key, 0), left_out(text))
    return said


def two_chains(text):
    """An XPLOR text of 1BRV on its model cut in two chains both numbered
    from 1 (tests/data/1brv_two_chains.pdb): residues 171-180 are chain A
    1-10, 181-189 chain B 1-9."""
    def renumbered(m):
        n = int(m.group(1))
        return "segid %s and resid %d" % (("A", n - 170) if n <= 180 else ("B", n - 180))
    return re.sub(r"resid\s+(\d+)", renumbered, text)


check(*ENTRIES[0])
check(*ENTRIES[1])
# Two chains both numbered from 1: every form writes and reads back the
# restraints of chain B on chain B, or says how many it left out.
TWO_NOE = two_chains(open(os.path.join(DATA, "1brv_matched", "1brv_noe.tbl")).read())
check("1brv_matched", [], "1brv_two_chains.pdb", "read pdb 1brv_two_chains.pdb\n",
      "read constraints xplor two_noe.tbl\n", [("two_noe.tbl", TWO_NOE)])
# The dihedral restraints of 1BRV on the same two chains, those within one
# chain (an omega across the cut joins two).
TWO_DIH = "".join(st for st in re.split(r"(?=^\s*assign)", two_chains(
    open(os.path.join(DATA, "1brv_matched", "1brv_dih.tbl")).read()), flags=re.M | re.I)
    if len(set(re.findall(r"segid (\w)", st))) <= 1)
check_dihedrals([("two_noe.tbl", TWO_NOE), ("two_dih.tbl", TWO_DIH)])
# The CYANA homodimer comes without coordinates: its restraints are read on
# a sequence of the residues they name.
SEQUENCE, FIRST = cyana_sequence("cyana_ea22_51520", "noesyc_dimer.upl")
check("cyana_ea22_51520", ["noesyc_dimer.upl"], None,
      "read sequence ea22.seq\n%d\n" % FIRST, "read upl cyana noesyc_dimer.upl\n", [("ea22.seq", SEQUENCE)])
