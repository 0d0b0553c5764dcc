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


def check_dihedrals(model, texts, per_chain):
    """The dihedral restraints of a model of several chains written in every
    form with a reader and read back in a fresh run: the same residues of the
    same chains, angles, atoms and bounds (as listed, to 0.1 degree), but for
    those the write said it left out. `per_chain`: {chain: restraints}."""
    with scratch(local, *([] if model in dict(texts) else [model])) as work:
        for name, text in texts:
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        read_model = "read pdb %s\n" % model
        sources = "".join("read %s xplor %s\n" % ("aco" if "dih" in name else "constraints", name)
                          for name, _ in texts if name.endswith(".tbl"))
        writes = "".join(w.format(f=f) + "\n" for f, w, _ in DIHEDRAL_FORMS)
        out = run_batch(binary, lib, work, read_model + sources + "see aco rec\n" + writes + "quit\n")
        source = dihedrals(out)
        assert collections.Counter(d[1] for d in source) == per_chain, source
        said = dihedral_writes_said(out)
        for f, _, read in DIHEDRAL_FORMS:
            # A form that left every restraint out reads none back: the listing finds nothing and fails.
            nothing = said.get(f, 0) == len(source)
            back = dihedrals(run_batch(binary, lib, work, read_model + read.format(f=f) + "\nsee aco rec\nquit\n",
                                       status=1 if nothing else 0))
            compare_dihedrals(model + " " + f, source, back, said.get(f, 0))


def compare_dihedrals(name, source, back, said):
    """Every angle of `source` back on its chain and residue with its atoms
    and bounds (to 0.1 degree), but for the `said` the write left out; none
    back that was not written."""
    key = lambda d: (d[1], d[2], d[3])  # noqa: E731
    missing = [d for d in source if not any(key(d) == key(b) and d[4] == b[4] and abs(d[5] - b[5]) <= 0.051 and
                                            abs(d[6] - b[6]) <= 0.051 for b in back)]
    extra = [b for b in back if not any(key(d) == key(b) for d in source)]
    assert not extra, (name, "read back but not written", extra[:3])
    assert len(missing) == said, (name, "lost", missing[:3], "the write said", said)
    print(name, len(back), "dihedral restraints back of", len(source))


def dihedral_writes_said(out):
    """{file: dihedral restraints the write said it left out}: each write
    says so before the line naming its file."""
    said, last = {}, 0
    for m in re.finditer(r" written to (\S+)\n", out):
        chunk, last = out[last:m.start()], m.end()
        said[m.group(1)] = sum(int(n) for n in re.findall(r"\*WARN\* +(\d+) dihedral restraints", chunk))
    return said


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


def four_chains():
    """The PDB text of the two-chain model (tests/data/1brv_two_chains.pdb)
    with its chains copied 40 A on, A as C and B as D (gemmi): four chains,
    two by two numbered alike and named alike."""
    st = gemmi.read_structure(os.path.join(local, "1brv_two_chains.pdb"))
    model = st[0]
    for source, name in (("A", "C"), ("B", "D")):
        chain = model[source].clone()
        chain.name = name
        for residue in chain:
            for atom in residue:
                atom.pos = gemmi.Position(atom.pos.x + 40.0, atom.pos.y, atom.pos.z)
        model.add_chain(chain)
    return st.make_minimal_pdb()


def on_four_chains(text, margins=None):
    """The XPLOR statements of the two-chain text again on chains C and D.
    `margins` {chain: step}: the margin below the target of the statements
    of each chain (that of its first atom) is cut by the chain's step, so
    that no two chains hold restraints of the same lower bounds. Comment
    lines are left out."""
    text = "".join(line for line in text.splitlines(True) if not line.lstrip().startswith("!"))
    statements = [st for st in re.split(r"(?=^\s*assi)", text, flags=re.M | re.I) if st.strip()]
    out = []
    for chains in ("AB", "CD"):
        for st in statements:
            st = re.sub(r"segid (\w)", lambda m: "segid " + chains["AB".index(m.group(1))], st)
            if margins:
                cut = margins[re.search(r"segid (\w)", st).group(1)]
                st = re.sub(r"([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*$",
                            lambda m: "%s %.3f %s" % (m.group(1), float(m.group(2)) - cut, m.group(3)), st.rstrip())
            out.append(st.rstrip() + "\n")
    return "".join(out)


# Residues of a model: (chain, number) of each atom in file order.
def residues_of_atoms(pdb_text):
    return [(line[21], int(line[22:26])) for line in pdb_text.splitlines() if line.startswith(("ATOM", "HETATM"))]


def residue_of_number(atoms, number, every_chain):
    """The residue a form without a chain field names by a number: the one
    chain that holds it; where several do, the first (as a reader places it)
    or, `every_chain`, all of them ("*", as CHARMM selects them)."""
    chains = sorted({c for c, n in atoms if n == number}, key=[c for c, _ in atoms].index)
    return (chains[0] if len(chains) == 1 or not every_chain else "*", number)


SELECTION = re.compile(r"\((?:segid\s+(\S+)\s+and\s+)?resid\s+(-?\d+)\s+and\s+name\s+(\S+)\s*\)")


def written_distances(work, name, atoms):
    """[residues joined] of the restraints of a CHARMM or AMMP file: CHARMM
    selects by segment and residue (a residue number alone in every
    segment), AMMP by atom serial (residue number x 100 plus the place in
    the residue from 0: the first atom so numbered)."""
    text = open(os.path.join(work, name)).read()
    if "ASSI" in text:
        out = []
        for block in text.split("ASSI RMIN")[1:]:
            ends = re.findall(r"SELE (?:SEGID (\S+) \.AND\. )?RESID\s+(-?\d+) \.AND\. TYPE", block)
            sides = [(seg, int(n)) if seg else residue_of_number(atoms, int(n), True) for seg, n in ends]
            out.append(frozenset(sides))
        return out
    serials, place, last = {}, 0, None
    for residue in atoms:
        place = place + 1 if residue == last else 0
        last = residue
        serials.setdefault(residue[1] * 100 + place, residue)
    out = []
    for line in text.splitlines():
        w = line.split()
        if w and w[0] == "noel":
            out.append(frozenset((serials[int(w[1])], serials[int(w[2])])))
    return out


def written_dihedrals(work, name, atoms, every_chain):
    """[(chains, atom names, lower, upper)] of a CHARMM or IMPACT dihedral
    file; a selection without a segment is placed by its number, in every
    chain that holds it for CHARMM (`every_chain`)."""
    out = []
    for statement in open(os.path.join(work, name)).read().split("assign")[1:]:
        sel = SELECTION.findall(statement)
        chains = tuple(sorted({seg or residue_of_number(atoms, int(n), every_chain)[0] for seg, n, _ in sel}))
        lower, upper = (float(x) for x in re.findall(r"(-?\d+\.\d+)", statement.split(")")[-1])[:2])
        out.append((chains, tuple(n for _, _, n in sel), round(lower, 1), round(upper, 1)))
    return out


def compare_written(name, source, written, said):
    """The records a form without a reader wrote against the source, as
    multisets: none written that the source lacks, and the source's records
    missing from the file exactly those the write said it left out."""
    want, got = collections.Counter(source), collections.Counter(written)
    assert not got - want, (name, "written but not held", list((got - want).elements())[:3])
    missing = sum((want - got).values())
    assert missing == said, (name, "lost", list((want - got).elements())[:3], "the write said", said)
    print(name, sum(got.values()), "written of", sum(want.values()))


def check_forms_without_readers(work, out, atoms, with_model):
    """CHARMM distances and dihedrals, IMPACT dihedrals and, on a model,
    AMMP distances written in the run `out`, whose listing is src.lst: each
    record on its chain, or counted out at the write."""
    named = [frozenset((c, n) for pair in pairs for c, n, _ in pair) for pairs, _, _, one in
             named_restraints(work, "src.lst") if one]
    angles = [((d[1],), tuple(d[4]), round(d[5], 1), round(d[6], 1)) for d in dihedrals(out)]
    said, dihedral_said = writes_said(out), dihedral_writes_said(out)
    for f in ("c.inp",) + (("m.ammp",) if with_model else ()):
        compare_written(f, named, written_distances(work, f, atoms), said.get(f, 0))
    for f, every_chain in (("ac.inp", True), ("ai.inp", False)):
        compare_written(f, angles, written_dihedrals(work, f, atoms, every_chain), dihedral_said.get(f, 0))


WRITES_WITHOUT_READERS = "write upl charmm c.inp\nwrite aco charmm ac.inp\nwrite aco impact ai.inp\n"


def check_four_chains(texts):
    """The restraints of four chains, two by two numbered alike (the model
    and the XPLOR files in `texts`), through the forms without a reader on
    the model, and through XPLOR/CNS from a NEF file read without models and
    back on the model: every restraint on its own chain, or counted out."""
    with scratch(local) as work:
        for name, text in texts:
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        atoms = residues_of_atoms(dict(texts)["four.pdb"])
        model = "read pdb four.pdb\n"
        listing = "noes iat\nsee noes * file {0}.lst\nsee noes iat {0}.iat\nsee aco rec\n"
        out = run_batch(binary, lib, work, model + "read constraints xplor four_noe.tbl\nread aco xplor four_dih.tbl\n" +
                        listing.format("src") + WRITES_WITHOUT_READERS + "write upl ammp m.ammp\nwrite nef n.nef\nquit\n")
        check_forms_without_readers(work, out, atoms, True)
        by_atoms = model_atoms(os.path.join(work, "four.pdb"))
        source, source_angles = restraints(work, by_atoms, "src.iat", "src.lst"), dihedrals(out)
        # The NEF file alone: no models, its sequence of four chains.
        alone = run_batch(binary, lib, work, "read nef n.nef\nsee noes * file src.lst\nsee aco rec\n" +
                          "write upl xplor x.tbl\n\n\nwrite aco xplor a.tbl\n" + WRITES_WITHOUT_READERS + "quit\n")
        check_forms_without_readers(work, alone, atoms, False)
        back = run_batch(binary, lib, work, model + "read constraints xplor x.tbl\nread aco xplor a.tbl\n" +
                         listing.format("b") + "quit\n")
        compare("four chains, no models: x.tbl", source, restraints(work, by_atoms, "b.iat", "b.lst"), "lu", 0.011,
                True, 0)
        compare_dihedrals("four chains, no models: a.tbl", source_angles, dihedrals(back), 0)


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
check_dihedrals("1brv_two_chains.pdb", [("two_noe.tbl", TWO_NOE), ("two_dih.tbl", TWO_DIH)], {"A": 14, "B": 14})
# The CYANA homodimer comes without coordinates: its restraints are read on
# a sequence of the residues they name.
SEQUENCE, FIRST = cyana_sequence("cyana_ea22_51520", "noesyc_dimer.upl")
check("cyana_ea22_51520", ["noesyc_dimer.upl"], None,
      "read sequence ea22.seq\n%d\n" % FIRST, "read upl cyana noesyc_dimer.upl\n", [("ea22.seq", SEQUENCE)])
# Four chains, two by two numbered and named alike, each with lower bounds of
# its own: every form with a reader gives each restraint back to its chain,
# the CYANA family's lower limits too; the forms without a reader name the
# chain or count the restraint out; XPLOR/CNS written without models names
# every chain.
FOUR_PDB = four_chains()
FOUR_NOE = on_four_chains(TWO_NOE, {"A": 0.0, "B": 0.2, "C": 0.4, "D": 0.6})
FOUR_DIH = on_four_chains(TWO_DIH)
check("1brv_matched", [], "four.pdb", "read pdb four.pdb\n", "read constraints xplor four_noe.tbl\n",
      [("four.pdb", FOUR_PDB), ("four_noe.tbl", FOUR_NOE)])
check_dihedrals("four.pdb", [("four.pdb", FOUR_PDB), ("four_noe.tbl", FOUR_NOE), ("four_dih.tbl", FOUR_DIH)],
                {c: 14 for c in "ABCD"})
check_four_chains([("four.pdb", FOUR_PDB), ("four_noe.tbl", FOUR_NOE), ("four_dih.tbl", FOUR_DIH)])
