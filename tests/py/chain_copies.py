"""Models of several chains numbered alike, made with gemmi from the 48
models of 1BRV (residues 171-189 of one chain):

- four_chain_ensemble(): each model holds chains A (171-180 as 1-10) and B
  (181-189 as 1-9), the two chains of 1brv_two_chains.pdb, and their copies
  C and D taken from other models of the entry and moved aside, so that
  every chain of a model differs from the others in how it varies over the
  ensemble;
- complex_numbered_apart(): models of two chains numbered apart, the later
  one lower, as deposited complexes are: A (171-180 as 956-965) and B
  (181-189 as 684-692);
- homodimer(): models of two chains numbered alike, A and B both 171-189,
  chain A of model k of the entry and chain B of model k + 10 moved aside;
- tetramer(): one model of four chains, A, B and C each the whole of model 1
  and D its residues 171-180 only (a chain of another sequence), moved apart;
- the shifts of 1brv.prot as an NMR-STAR 3.1 atom-shift loop that names one
  entity assembly, as depositions of homo-oligomers do."""
import gemmi

HALVES = {"A": (171, 180), "B": (181, 189)}
# Where the chains of copies lie, and which model each is taken from.
COPIES = {"C": ("A", 12, gemmi.Position(30.0, 0.0, 0.0)), "D": ("B", 24, gemmi.Position(0.0, 30.0, 0.0))}


def _chain_of(source_chain, first, last, name, renumber, shift=None):
    chain = gemmi.Chain(name)
    for residue in source_chain:
        number = residue.seqid.num
        if not first <= number <= last:
            continue
        copy = residue.clone()
        if renumber:
            copy.seqid = gemmi.SeqId(number - first + 1, " ")
        if shift is not None:
            for atom in copy:
                atom.pos = atom.pos + shift
        chain.add_residue(copy)
    return chain


def four_chain_ensemble(entry, target, models=6):
    """Writes `models` models of chains A, B, C, D to `target`."""
    source = gemmi.read_structure(entry)
    out = gemmi.Structure()
    for k in range(models):
        model = gemmi.Model(str(k + 1))
        for name, (first, last) in HALVES.items():
            model.add_chain(_chain_of(source[k][0], first, last, name, True))
        for name, (half, offset, shift) in COPIES.items():
            first, last = HALVES[half]
            model.add_chain(_chain_of(source[k + offset][0], first, last, name, True, shift))
        out.add_model(model)
    out.setup_entities()
    out.write_pdb(target)


def complex_numbered_apart(entry, target, models=5):
    """Writes `models` models of chains A (956-965) and B (684-692) to `target`."""
    source = gemmi.read_structure(entry)
    out = gemmi.Structure()
    for k in range(models):
        model = gemmi.Model(str(k + 1))
        for name, (first, last), start in (("A", HALVES["A"], 956), ("B", HALVES["B"], 684)):
            chain = _chain_of(source[k][0], first, last, name, True)
            for residue in chain:
                residue.seqid = gemmi.SeqId(residue.seqid.num - 1 + start, " ")
            model.add_chain(chain)
        out.add_model(model)
    out.setup_entities()
    out.write_pdb(target)


def homodimer(entry, target, models=6):
    """Writes `models` models of chains A and B (both 171-189) to `target`."""
    source = gemmi.read_structure(entry)
    out = gemmi.Structure()
    for k in range(models):
        model = gemmi.Model(str(k + 1))
        model.add_chain(_chain_of(source[k][0], 171, 189, "A", False))
        model.add_chain(_chain_of(source[k + 10][0], 171, 189, "B", False, gemmi.Position(30.0, 0.0, 0.0)))
        out.add_model(model)
    out.setup_entities()
    out.write_pdb(target)


def tetramer(entry, target):
    """Writes one model of chains A, B, C (171-189) and D (171-180)."""
    source = gemmi.read_structure(entry)
    model = gemmi.Model("1")
    for k, (name, last) in enumerate((("A", 189), ("B", 189), ("C", 189), ("D", 180))):
        model.add_chain(_chain_of(source[0][0], 171, last, name, False, gemmi.Position(25.0 * k, 0.0, 0.0)))
    out = gemmi.Structure()
    out.add_model(model)
    out.setup_entities()
    out.write_pdb(target)


def prot_shifts(path):
    """{(residue number, atom name): value} of the assigned shifts (not 999)
    of an XEASY list."""
    shifts = {}
    for line in open(path):
        words = line.split()
        if len(words) < 5 or words[0].startswith("#") or float(words[1]) >= 999.0:
            continue
        shifts[(int(words[4]), words[3])] = float(words[1])
    return shifts


def write_star31(shifts, names, target):
    """The shifts as the atom-shift loop of an NMR-STAR 3.1 file: entity
    assembly 1, entity 1; `names` gives the residue name of each number."""
    tags = ["ID", "Entity_assembly_ID", "Entity_ID", "Comp_index_ID", "Seq_ID", "Comp_ID", "Atom_ID", "Atom_type",
            "Val", "Val_err", "Ambiguity_code", "Assigned_chem_shift_list_ID"]
    lines = ["data_chain_copies", "", "save_assigned_chemical_shifts_1",
             "   _Assigned_chem_shift_list.Sf_category   assigned_chemical_shifts", "", "   loop_"]
    lines += ["      _Atom_chem_shift.%s" % t for t in tags]
    lines.append("")
    k = 0
    for (number, atom), value in sorted(shifts.items()):
        if atom.startswith("Q"):  # pseudo-atoms of the XEASY names: no atom of the file
            continue
        k += 1
        atom = "H" if atom == "HN" else atom
        lines.append("      %d 1 1 %d %d %s %s %s %.3f 0.01 1 1" % (k, number - 170, number, names[number], atom,
                                                                  atom[0], value))
    lines += ["   stop_", "save_", ""]
    with open(target, "w") as f:
        f.write("\n".join(lines))
