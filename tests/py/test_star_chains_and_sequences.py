"""NMR-STAR entries whose chains and sequence are given twice read once.

- ea22_list_per_chain.str: a homodimer (two entity assemblies of one entity)
  whose chains each have their own shift list, in frames of their own. Each
  chain keeps the shifts of its own list: no list's shifts are copied to the
  chain the other list names. Before, each chain got the other's shifts as
  well (every atom two values) and the copies were said to be "faked".
- assembly_and_entity_sequences.str: the sequence given both by the
  assembly frame's _Chem_comp_assembly rows and by the entity frame's
  _Entity_comp_index and _Entity_poly_seq rows is held once. Before, it was
  held twice over in one chain (1..10, then 1..10 again).
- 1nk2_one_author_chain.str: the author names one chain (A) for the three
  entity assemblies (two DNA strands and the protein), in the assembly and
  in the shift rows. The shifts go to the chain the sequence held has, and
  the program says which naming it took. Before, they were spread over
  chains A, B and C, of which the sequence has only A.

The expected values come from the entry files themselves, read with gemmi.

Usage: test_star_chains_and_sequences.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import frame_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()


def nef_shifts(path):
    """{(chain, residue number, value)} of the shifts of a NEF file."""
    return {(c, int(n), round(float(v), 3))
            for c, n, v in frame_rows(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "value"])}


def list_per_chain(binary, lib, data):
    with scratch(os.path.join(data, "star"), "ea22_list_per_chain.str") as work:
        entry = os.path.join(work, "ea22_list_per_chain.str")
        out = run_batch(binary, lib, work, "read star ea22_list_per_chain.str all\nwrite nef out.nef\nquit\n")
        deposited = frame_rows(entry, "_Atom_chem_shift.", ["Entity_assembly_ID", "Comp_index_ID", "Val"])
        written = nef_shifts(os.path.join(work, "out.nef"))
    assert {r[0] for r in deposited} == {"1", "2"}
    want = {("AB"[int(e) - 1], int(n), round(float(v), 3)) for e, n, v in deposited}
    assert written == want, sorted(written ^ want)[:10]
    assert "faked" not in out, out[-3000:]
    assert re.search(r"NMR-STAR parser:\s+%d Chemical shifts read \n" % len(deposited), out), out[-3000:]
    assert "held in all" not in out.split("NMR-STAR parser:")[-1], out[-3000:]
    return len(deposited)


def assembly_and_entity(binary, lib, data):
    with scratch(os.path.join(data, "star"), "assembly_and_entity_sequences.str") as work:
        entry = os.path.join(work, "assembly_and_entity_sequences.str")
        out = run_batch(binary, lib, work, "read star assembly_and_entity_sequences.str all\nwrite nef seq.nef\n"
                                           "quit\n")
        assembly = frame_rows(entry, "_Chem_comp_assembly.", ["Auth_asym_ID", "Auth_seq_ID", "Comp_ID"])
        entity = frame_rows(entry, "_Entity_poly_seq.", ["Num", "Mon_ID"])
        sequence = frame_rows(os.path.join(work, "seq.nef"), "_nef_sequence.",
                              ["chain_code", "sequence_code", "residue_name"])
    # Both loops give the same residues; the sequence holds them once.
    assert [r[1:] for r in assembly] == entity
    assert sequence == assembly, sequence
    assert "%d residues of the entity are those of the assembly read" % len(entity) in out, out[-3000:]
    return len(sequence)


def one_author_chain(binary, lib, data):
    with scratch(os.path.join(data, "star"), "1nk2_one_author_chain.str") as work:
        entry = os.path.join(work, "1nk2_one_author_chain.str")
        out = run_batch(binary, lib, work, "read star 1nk2_one_author_chain.str all\nwrite nef one.nef\nquit\n")
        rows = frame_rows(entry, "_Atom_chem_shift.", ["Entity_assembly_ID", "Auth_asym_ID", "Auth_seq_ID", "Val"])
        residues = frame_rows(entry, "_Chem_comp_assembly.", ["Auth_asym_ID", "Auth_seq_ID"])
        written = nef_shifts(os.path.join(work, "one.nef"))
    assert {r[0] for r in rows} == {"1", "2", "3"} and {r[1] for r in rows} == {"A"}
    assert {r[0] for r in residues} == {"A"}
    want = {(a, int(n), round(float(v), 3)) for _, a, n, v in rows}
    assert written == want, sorted(written ^ want)[:10]
    assert ("the rows name chain A by author (Auth_asym_ID) and chains A B C by entity assembly: the author's "
            "chains taken, as the sequence held has the residues (numbers and names) of %d rows so "
            "(%d by entity assembly)"
            % (len(rows), sum(1 for r in rows if r[0] == "1"))) in out, out[-3000:]
    return len(rows)


def main():
    binary, lib, data = sys.argv[1:4]
    shifts = list_per_chain(binary, lib, data)
    residues = assembly_and_entity(binary, lib, data)
    author = one_author_chain(binary, lib, data)
    print("a list per chain: %d shifts, none copied; both sequence loops: %d residues held once; "
          "one author chain: %d shifts on chain A" % (shifts, residues, author))


if __name__ == "__main__":
    main()
