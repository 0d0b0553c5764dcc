"""Every writer of a sequence names each residue as the models hold it now,
and as the restraints of the same file name it.

1BRV (19 residues from 171, chain A) with its XPLOR distance restraints
(which name no chain: they take the models'), read from the PDB file and
from an mmCIF file gemmi writes of its first two models, and a homodimer
gemmi makes of its first model (chain A again as chain B, apart), go
through each command of COMMANDS that renames the chains or renumbers the
residues; then NEF, NMR-STAR and the sequence forms are written. gemmi reads
the NEF and NMR-STAR files: the sequence rows give model 1's residues, in
order, with the chain and number the command gave them, and every residue a
restraint row names is a residue of the sequence (NMR-STAR: its number and
name in the entity, its chain the one held). The SEQRES-like form names the
chains held, the ASDP form gives the numbers held. `chain B` is refused on
the homodimer (one identifier would make its chains one): the chains stay.

Usage: test_written_sequences.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

COMMANDS = ["", "chain B", "renumber coordinates 1", "reset 1 50"]
WRITES = ("write nef seq.nef\nwrite star seq.str\nwrite sequence three.txt three\n"
          "write sequence asdp.txt asdp\n")
SIDES = (1, 2)


def make_sources(work):
    """{source: (read commands, [(chain, number, name)] of model 1's residues
    as read, the models are one molecule)}."""
    structure = gemmi.read_structure(os.path.join(work, "pdb1brv.ent"))
    while len(structure) > 2:
        del structure[2]
    structure.setup_entities()
    structure.make_mmcif_document().write_file(os.path.join(work, "1brv.cif"))
    del structure[1]
    copy = gemmi.Chain("B")
    for residue in structure[0]["A"]:
        moved = residue.clone()
        for atom in moved:
            atom.pos = gemmi.Position(atom.pos.x + 30, atom.pos.y, atom.pos.z)
        copy.add_residue(moved)
    structure[0].add_chain(copy)
    structure.setup_entities()
    structure.write_pdb(os.path.join(work, "dimer.pdb"))
    restraints = "read constraints xplor 1brv_noe.tbl\n"
    return {
        "pdb": ("read pdb pdb1brv.ent\n" + restraints, True),
        "mmcif": ("read mmcif 1brv.cif\n" + restraints, True),
        "dimer": ("read pdb dimer.pdb\n", False),
    }


def residues_read(work, source):
    path = {"pdb": "pdb1brv.ent", "mmcif": "1brv.cif", "dimer": "dimer.pdb"}[source]
    model = gemmi.read_structure(os.path.join(work, path))[0]
    return [(ch.name, r.seqid.num, r.name) for ch in model for r in ch]


def refused(command, monomer):
    """`chain B` on the dimer, whose chains number their residues alike: one
    identifier would make them one chain, and the command is refused."""
    return command == "chain B" and not monomer


def held_after(residues, command, monomer):
    """Model 1's residues after the command: what the sequence must say."""
    if refused(command, monomer):
        return residues
    if command == "chain B":
        return [("B", n, name) for _, n, name in residues]
    if command.startswith("renumber"):
        offset = 1 - residues[0][1]
        return [(c, n + offset, name) for c, n, name in residues]
    if command == "reset 1 50":  # one molecule numbered on; each chain of a dimer from 50 again
        out, chain, number = [], None, 49
        for c, _, name in residues:
            if not monomer and c != chain:
                number = 49
            chain, number = c, number + 1
            out.append((c, number, name))
        return out
    return residues


def check_nef(path, held, case):
    sequence = [(c, int(n), name) for c, n, name in
                category_rows(path, "_nef_sequence", ["chain_code", "sequence_code", "residue_name"])]
    assert sequence == held, (case, [(s, h) for s, h in zip(sequence, held) if s != h][:3], len(sequence))
    named = set()
    for side in SIDES:
        columns = ["chain_code_%d" % side, "sequence_code_%d" % side, "residue_name_%d" % side]
        named |= {(c, int(n), name) for c, n, name in category_rows(path, "_nef_distance_restraint", columns)}
    assert named <= set(held), (case, sorted(named - set(held))[:3])
    return len(named)


def check_star(path, held, case):
    entity = [(int(n), name) for n, name in category_rows(path, "_Entity_poly_seq", ["Num", "Mon_ID"])]
    assert entity == [(n, name) for _, n, name in held], (case, entity[:3], held[:3])
    for side in SIDES:
        columns = ["Auth_asym_ID_%d" % side, "Auth_seq_ID_%d" % side, "Auth_comp_ID_%d" % side]
        named = {(c, int(n), name) for c, n, name in category_rows(path, "_Gen_dist_constraint", columns)}
        assert named <= set(held), (case, side, sorted(named - set(held))[:3])


def check_forms(work, read, held, case):
    """One SEQRES record per chain read, under the chain's name now."""
    with open(os.path.join(work, "three.txt")) as f:
        chains = [line.split()[1] for line in f if line.startswith("!SEQRES")]
    firsts = [k for k in range(len(read)) if k == 0 or read[k][0] != read[k - 1][0]]
    assert chains == [held[k][0] for k in firsts], (case, chains)
    with open(os.path.join(work, "asdp.txt")) as f:
        words = f.read().split()
    written = [(int(words[k]), words[k + 2]) for k in range(0, len(words), 3)]
    assert written == [(n, name) for _, n, name in held], (case, written[:3], held[:3])


def main():
    binary, lib, data = sys.argv[1:4]
    failed, cases, restraints = [], 0, 0
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl") as work:
        sources = make_sources(work)
        for source, (read, monomer) in sources.items():
            for command in COMMANDS:
                for name in ("seq.nef", "seq.str", "three.txt", "asdp.txt"):
                    if os.path.exists(os.path.join(work, name)):
                        os.remove(os.path.join(work, name))
                run_batch(binary, lib, work, read + command + "\n" + WRITES + "quit\n",
                          status=1 if refused(command, monomer) else 0)
                read_residues = residues_read(work, source)
                held = held_after(read_residues, command, monomer)
                checks = (("nef", lambda case: check_nef(os.path.join(work, "seq.nef"), held, case)),
                          ("star", lambda case: check_star(os.path.join(work, "seq.str"), held, case)),
                          ("sequence forms", lambda case: check_forms(work, read_residues, held, case)))
                for form, check in checks:
                    cases += 1
                    try:
                        restraints += check((source, command, form)) or 0
                    except (AssertionError, RuntimeError, ValueError) as e:
                        failed.append((source, command, form, str(e)[:300]))
    for f in failed:
        print("FAILED %s / %r / %s: %s" % f)
    assert restraints > 0, "no restraint row written"
    print("%d of %d sequences written as held and as their restraints name them" % (cases - len(failed), cases))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
