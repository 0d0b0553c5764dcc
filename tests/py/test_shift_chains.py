"""Shift lists on models of several chains: every chain of the sequence the
list names gets the list's shifts, the others none, with a line that names
them; a list that names its chains keeps them.

tetramer.pdb (chain_copies.tetramer): chains A, B and C the whole of model 1
of 1BRV (VAL 171 ... GLU 189), chain D its residues 171-180 only. The 1BRV
shifts are read as the XEASY list (no chain) and as an NMR-STAR 3.1 loop of
entity assembly 1, by `read shifts` and by `read star`; the NEF file written
after each read holds, for each of chains A, B and C, the residues and
values of the file (two atoms of one residue with one value are one NEF
row), and none for D. Before, `read shifts` gave the copies to one more
chain only and `read star` gave chain A alone. A loop naming chains A and B
(entity assemblies 1 and 2, one entity) keeps each shift on its chain and
copies none. 1nk2.str (shared data, three chains of other sequences, no
coordinates, one frame per chain) gives each chain the shifts of its frame,
with no line about other chains.

Usage: test_shift_chains.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
import chain_copies  # noqa: E402


def shifts_of(path, category, tags):
    """{chain: {(residue number, value)}} of the loops of `category` in the
    save frames of a STAR file; `tags` name the chain, number and value."""
    found = collections.defaultdict(set)
    for block in gemmi.cif.read(path):
        for item in block:
            if item.frame is None:
                continue
            for row in item.frame.find(category, tags):
                if row[1].lstrip("-").isdigit():  # 1nk2 gives some residues as "108?"
                    found[row[0]].add((int(row[1]), round(float(row[2]), 3)))
    return found


def nef_shifts(path):
    return shifts_of(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "value"])


def check_tetramer(binary, lib, data):
    with scratch(data, "pdb1brv.ent", "1brv.prot") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        chain_copies.tetramer(path("pdb1brv.ent"), path("tetramer.pdb"))
        residues = {r.seqid.num: r.name for r in gemmi.read_structure(path("tetramer.pdb"))[0]["A"]}
        listed = chain_copies.prot_shifts(path("1brv.prot"))
        chain_copies.write_star31(listed, residues, path("shifts31.str"))
        expected = {(n, round(v, 3)) for (n, _), v in listed.items()}
        star = {(n, round(v, 3)) for (n, a), v in listed.items() if not a.startswith("Q")}
        reads = [("read shifts xeasy 1brv.prot", expected, 144),
                 ("read shifts shifts31.str", star, 131),
                 ("read star shifts31.str shi", star, 131)]
        for k, (read, wanted, count) in enumerate(reads):
            out = run_batch(binary, lib, work, "read pdb tetramer.pdb\n%s\nwrite shifts nef s%d.nef\nquit\n" % (read, k))
            assert re.search(r"\s%d Chemical shifts faked for chains B C, of the sequence of chain A" % (2 * count),
                             out), (read, out[-2000:])
            assert "no shifts for chain D: the list names chain A, whose sequence they do not share" in out, read
            written = nef_shifts(path("s%d.nef" % k))
            assert sorted(written) == ["A", "B", "C"], (read, sorted(written))
            for chain in "ABC":
                assert written[chain] == wanted, (read, chain, wanted ^ written[chain])

        # Entity assemblies 1 and 2 of one entity: chains A and B.
        with open(path("shifts31.str")) as f:
            text = f.read()
        two = re.sub(r"^(      \d+) 1 1 (\d+ 18\d) ", r"\1 2 1 \2 ", text, flags=re.M)
        assert two != text
        with open(path("two.str"), "w") as f:
            f.write(two)
        out = run_batch(binary, lib, work, "read pdb tetramer.pdb\nread shifts two.str\nwrite shifts nef two.nef\n"
                                           "quit\n")
        assert "faked" not in out, out[-2000:]
        assert "no shifts for chains C D: the list names chains A B" in out, out[-2000:]
        written = nef_shifts(path("two.nef"))
        assert sorted(written) == ["A", "B"], sorted(written)
        assert written["A"] == {s for s in star if s[0] < 180} and written["B"] == {s for s in star if s[0] >= 180}


def check_peptide_of_author_chain(binary, lib, data):
    """two_chains_peptide.pdb: chain A (24 residues of ubiquitin) and chain
    B, a 13-residue peptide; the peptide's list names chain B by author and
    entity assembly 1 (chain A). Both namings find residues 1-13; only chain
    B has their names, so both readers put every shift on chain B, each on
    a residue of its name in the model as gemmi reads it. Before, read star
    put them on chain A (A:5, a VAL, got the peptide's GLN shifts)."""
    with scratch(data, "two_chains_peptide.pdb", "star/peptide_list_of_chain_b.str") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        names = {(c.name, r.seqid.num): r.name for c in gemmi.read_structure(path("two_chains_peptide.pdb"))[0]
                 for r in c}
        listed = shifts_of(path("peptide_list_of_chain_b.str"), "_Atom_chem_shift.",
                           ["Auth_asym_ID", "Seq_ID", "Val"])
        assert sorted(listed) == ["B"]
        for k, read in enumerate(("read star peptide_list_of_chain_b.str", "read shifts peptide_list_of_chain_b.str")):
            out = run_batch(binary, lib, work, "read pdb two_chains_peptide.pdb\n%s\nwrite shifts nef p%d.nef\n"
                                               "quit\n" % (read, k))
            written = nef_shifts(path("p%d.nef" % k))
            assert sorted(written) == ["B"], (read, sorted(written))
            assert written["B"] == listed["B"], (read, written["B"] ^ listed["B"])
            rows = []
            for block in gemmi.cif.read(path("p%d.nef" % k)):
                for item in block:
                    if item.frame is not None:
                        rows += [tuple(r) for r in item.frame.find("_nef_chemical_shift.",
                                                                   ["chain_code", "sequence_code", "residue_name"])]
            assert rows and all(names[(c, int(n))] == name for c, n, name in rows), read
            assert "faked" not in out, out[-2000:]
            if read.startswith("read star"):
                assert ("the rows name chain B by author (Auth_asym_ID) and chain A by entity assembly: the author's "
                        "chains taken, as the sequence held has the residues (numbers and names) of") in out, out


def check_tetramer_beyond_model(binary, lib, data):
    """A homotetramer whose model leaves out the last residues of the list
    (chains A-D: residues 171-186 of 1BRV's model 1; the list 171-189, as
    an NMR-STAR 3.1 loop of entity assembly 1): both readers keep every
    shift on chain A and give each other chain the shifts of the residues
    it holds, the rest counted and named. Before, read shifts gave B-D the
    shifts of 171-186 and read star those of 171-189 as well."""
    with scratch(data, "pdb1brv.ent", "1brv.prot") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        source = gemmi.read_structure(path("pdb1brv.ent"))
        model = gemmi.Model("1")
        for k, name in enumerate("ABCD"):
            model.add_chain(chain_copies._chain_of(source[0][0], 171, 186, name, False,
                                                   gemmi.Position(25.0 * k, 0.0, 0.0)))
        out_structure = gemmi.Structure()
        out_structure.add_model(model)
        out_structure.setup_entities()
        out_structure.write_pdb(path("cut.pdb"))
        residues = {r.seqid.num: r.name for r in gemmi.read_structure(path("pdb1brv.ent"))[0][0]}
        listed = chain_copies.prot_shifts(path("1brv.prot"))
        chain_copies.write_star31(listed, residues, path("s31.str"))
        star = {(n, round(v, 3)) for (n, a), v in listed.items() if not a.startswith("Q")}
        beyond = sum(1 for (n, a) in listed if not a.startswith("Q") and n > 186)
        results = []
        for k, read in enumerate(("read shifts s31.str", "read star s31.str shi")):
            out = run_batch(binary, lib, work, "read pdb cut.pdb\n%s\nwrite shifts nef t%d.nef\nquit\n" % (read, k))
            assert ("%7d shifts of chain A not copied to chains B C D: their residues (187-189) are not in the "
                    "sequence held" % beyond) in out, (read, out[-2000:])
            written = nef_shifts(path("t%d.nef" % k))
            assert sorted(written) == ["A", "B", "C", "D"], (read, sorted(written))
            assert written["A"] == star, (read, written["A"] ^ star)
            for chain in "BCD":
                assert written[chain] == {s for s in star if s[0] <= 186}, (read, chain)
            results.append(written)
        assert results[0] == results[1]


def check_three_chains(binary, lib):
    shared = os.environ.get("QUILLON_SHARED_DATA", "")
    entry = os.path.join(shared, "1nk2_dna_complex", "1nk2.str")
    if not os.path.isfile(entry):
        return False
    with scratch(os.path.dirname(entry), "1nk2.str") as work:
        out = run_batch(binary, lib, work, "read star 1nk2.str all\nwrite shifts nef s.nef\nquit\n")
        written = nef_shifts(os.path.join(work, "s.nef"))
        listed = shifts_of(os.path.join(work, "1nk2.str"), "_Atom_chem_shift.", ["Auth_asym_ID", "Auth_seq_ID", "Val"])
    assert "faked" not in out and "no shifts for" not in out, out[-2000:]
    assert sorted(written) == ["A", "B", "C"], sorted(written)
    for chain in "ABC":
        numbers = {n for n, _ in listed[chain]}
        held = {s for s in written[chain] if s[0] in numbers}
        assert held == listed[chain], (chain, held ^ listed[chain])
    return True


def main():
    binary, lib, data = sys.argv[1:4]
    check_tetramer(binary, lib, data)
    check_peptide_of_author_chain(binary, lib, data)
    check_tetramer_beyond_model(binary, lib, data)
    if not check_three_chains(binary, lib):
        print("1nk2.str not checked: ../shared/data absent")


if __name__ == "__main__":
    main()
