"""A homodimer deposited in NMR-STAR keeps its second chain.

ea22_dimer_cut.str is cut from BMRB 51520 (Ea22, a homodimer) as deposited:
the assembly frame with its two entity assemblies of entity 1 ("ea22,
chain 1" and "chain 2"), the entity frame with residues 26-31 and 66-70,
and the shift frame with the rows of residues 30 and 68, all of entity
assembly 1. ea22_dimer_cut.upl holds six lines of the dimer's CYANA upper
limits, three of them naming the second protomer at the offset (+100: 168,
127, 128). Read together and written as NEF, the file holds two chains of
the entity's residues (A and B, both numbered as the entity), the offset
restraints between chain A and chain B, and the shifts on both chains.
Before, the sequence was chain A alone, the three offset restraints were
left out of the NEF file and the shifts held by chain A only.

The expected values come from the deposited file itself, read here with
gemmi, and from the upl lines.

Usage: test_star_homodimer.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import frame_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

OFFSET = 100


def upl_pairs(path):
    """{((chain, number), (chain, number))} of a CYANA upl file of a dimer:
    a number past the offset is of chain B."""
    def residue(number):
        number = int(number)
        return ("B", number - OFFSET) if number > OFFSET else ("A", number)
    pairs = set()
    for line in open(path):
        f = line.split()
        if len(f) >= 7 and not line.startswith("#"):
            pairs.add((residue(f[0]), residue(f[3])))
    return pairs


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(os.path.join(data, "star"), "ea22_dimer_cut.str") as work:
        upl = os.path.join(data, "cyana", "ea22_dimer_cut.upl")
        entry = os.path.join(work, "ea22_dimer_cut.str")
        out = run_batch(binary, lib, work, "read star ea22_dimer_cut.str all\nset offset %d\nread upl cyana %s\n"
                                           "noes summary\nwrite nef dimer.nef\nquit\n" % (OFFSET, upl))
        written = os.path.join(work, "dimer.nef")
        entity = frame_rows(entry, "_Entity_poly_seq.", ["Num", "Mon_ID"])
        deposited = frame_rows(entry, "_Atom_chem_shift.", ["Entity_assembly_ID", "Comp_index_ID", "Atom_ID", "Val"])
        sequence = frame_rows(written, "_nef_sequence.", ["chain_code", "sequence_code", "residue_name"])
        restraints = frame_rows(written, "_nef_distance_restraint.",
                                ["chain_code_1", "sequence_code_1", "chain_code_2", "sequence_code_2"])
        shifts = frame_rows(written, "_nef_chemical_shift.", ["chain_code", "sequence_code", "value"])

    # Both entity assemblies: chains A and B, each the entity's residues.
    assert "22 residues in the entity assemblies (chains A B)" in out, out[-3000:]
    want = [(chain, n, name) for chain in "AB" for n, name in entity]
    assert [tuple(r) for r in sequence] == want, sequence

    # The offset restraints land on chain B, counted as inter-chain.
    pairs = upl_pairs(upl)
    got = {((a, int(n)), (b, int(m))) for a, n, b, m in restraints}
    assert got == pairs, got ^ pairs
    inter = sum(1 for a, b in pairs if a[0] != b[0])
    assert inter == 3 and re.search(r"INTER-CHAIN RESTRAINTS\s*:\s*%d\n" % inter, out), out[-3000:]
    assert "distance restraints left out" not in out, out[-2000:]

    # The shifts of entity assembly 1 reach chain B too, and the program says so.
    assert {r[0] for r in deposited} == {"1"}
    values = {(n, round(float(v), 3)) for _, n, _, v in deposited}
    assert re.search(r"\s%d Chemical shifts faked for chain B, of the sequence of chain A" % len(deposited), out), \
        out[-3000:]
    for chain in "AB":
        held = {(n, round(float(v), 3)) for c, n, v in shifts if c == chain}
        assert held == values, (chain, held ^ values)
    print("homodimer: %d residues, %d restraints (%d inter-chain), %d shifts on each chain"
          % (len(sequence), len(restraints), inter, len(values)))


if __name__ == "__main__":
    main()
