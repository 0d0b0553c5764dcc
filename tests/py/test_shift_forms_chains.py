#!/usr/bin/python3
"""Every shift form writes the chain each shift is held on: read back over
the same sequence, every row is on its chain again, checked against the
list's own rows read by gemmi (author chain, author number, value).

Cases, each a sequence and a list read:
- a heme protein's upload whose rows all name author chain A, with entity
  assemblies and entities 1 (protein), 2 (HEM) and 3 (CYN)
  (star/heme_protein_one_author_chain.str): its own sequence, the list read
  by read star and by read shifts (which takes the Entity_ID column too).
  Before, write shifts avs wrote Entity_ID 1/2/3, and read shifts of it put
  the HEM and CYN rows on chains B and C;
- a peptide's list on chain B (star/peptide_list_of_chain_b.str) over a
  model of chains A and B numbered alike (two_chains_peptide.pdb), and over
  a model of chain B alone (made with gemmi). Before, write shifts avs
  wrote its rows Entity_ID 1 (chain A), and over chain B alone every form
  that names no chain read back on chain A.

Forms: write shifts nef, avs, bmrb (the columns read), bmrb2, lis and
xeasy, write star and write nef, each read back by the readers that take it
(read nef, read shifts nef, read shifts, read star, read shifts xeasy). A
form that names no chain (NMR-STAR 2.1, the plain list, XEASY) leaves out,
and says so, the rows a read would put on another chain; every row it
writes comes back on its chain.

Usage: test_shift_forms_chains.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
HEME = "heme_protein_one_author_chain.str"
PEPTIDE = "peptide_list_of_chain_b.str"

# Each form written, and the reads that take it back.
FORMS = [
    ("write shifts nef f.nef", ["read nef f.nef shifts", "read shifts nef f.nef"], True),
    ("write shifts avs f.avs", ["read shifts f.avs", "read star f.avs shifts"], True),
    ("write shifts bmrb f.bm", ["read shifts f.bm", "read star f.bm shifts"], True),
    ("write shifts bmrb2 f.bm2", ["read shifts f.bm2"], False),
    ("write shifts lis f.lis", ["read shifts f.lis"], False),
    ("write shifts xeasy f.prot", ["read shifts xeasy f.prot"], False),
    ("write star f.star", ["read star f.star shifts"], True),
    ("write nef f.all", ["read nef f.all shifts"], True),
]


def shift_rows(path, category, columns):
    """{(chain, number, value)} of the shift rows of a STAR file, the three
    columns named."""
    return {(c, int(n), round(float(v), 3)) for c, n, v in category_rows(path, category, columns)}


def list_rows(path):
    """The shift rows of an NMR-STAR file, by their author chain and number."""
    return shift_rows(path, "_Atom_chem_shift", ["Auth_asym_ID", "Auth_seq_ID", "Val"])


def nef_rows(path):
    return shift_rows(path, "_nef_chemical_shift", ["chain_code", "sequence_code", "value"])


def check_case(work, name, sequence, read, expected):
    path = lambda f: os.path.join(work, f)  # noqa: E731
    writes = "".join(form + "\n" for form, _, _ in FORMS)
    out = run_batch(binary, lib, work, "%s\n%s\nwrite nef held.nef\n%squit\n" % (sequence, read, writes))
    assert nef_rows(path("held.nef")) == expected, (name, nef_rows(path("held.nef")) ^ expected)
    for form, reads, names_chain in FORMS:
        written = re.search(r"(\d+) chemical shifts written to %s\n" % re.escape(form.split()[-1]), out)
        assert written, (name, form, out[-3000:])
        if written.group(1) == "0":
            # Every row left out, and said: nothing to read back.
            assert not names_chain and "left out" in out, (name, form, out[-3000:])
            continue
        for back in reads:
            text = run_batch(binary, lib, work, "%s\n%s\nwrite nef back.nef\nquit\n" % (sequence, back))
            got = nef_rows(path("back.nef"))
            os.remove(path("back.nef"))
            where = (name, form, back)
            # No row on another chain or residue than it is held on.
            assert got <= expected, (where, sorted(got - expected)[:6], text[-1500:])
            if names_chain:
                assert got == expected, (where, sorted(expected - got)[:6])
    return out


def peptide_cases(work):
    expected = list_rows(os.path.join(work, PEPTIDE))
    assert {c for c, _, _ in expected} == {"B"} and len(expected) > 40
    out = check_case(work, "chains A and B", "read pdb two_chains_peptide.pdb",
                     "read star %s shifts" % PEPTIDE, expected)
    # Chain A holds residues 1-24 numbered alike: XEASY, which names no
    # residue, would put every row there, and says it leaves them out.
    assert re.search(r"\d+ shifts left out: an XEASY list names no chain, and an earlier chain holds their "
                     r"residue numbers too", out), out[-3000:]
    model = gemmi.read_structure(os.path.join(work, "two_chains_peptide.pdb"))
    model[0].remove_chain("A")
    model.write_pdb(os.path.join(work, "chain_b.pdb"))
    out = check_case(work, "chain B alone", "read pdb chain_b.pdb", "read star %s shifts" % PEPTIDE, expected)
    assert "left out" not in out, out[-3000:]


def heme_cases(work):
    expected = list_rows(os.path.join(work, HEME))
    assert {c for c, _, _ in expected} == {"A"} and {n for _, n, _ in expected} >= {105, 106}
    check_case(work, "heme, read star", "read star %s seq" % HEME, "read star %s shifts" % HEME, expected)
    check_case(work, "heme, read shifts", "read star %s seq" % HEME, "read shifts %s" % HEME, expected)


with scratch(os.path.join(data, "star"), HEME, PEPTIDE) as work:
    heme_cases(work)
with scratch(data, os.path.join("star", PEPTIDE), "two_chains_peptide.pdb") as work:
    peptide_cases(work)
print("ok")
