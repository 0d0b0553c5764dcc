#!/usr/bin/python3
"""Shift rows whose sequence code names no residue of the sequence keep it
through NEF and NMR-STAR, checked against the files' own rows read by
gemmi.

CcpNmr's assignment project (CCPN_assignment_project.nef) gives 66 rows of
code N-1 and residue name "." (residue N-1's carbons seen from N's spin
system, "A 28-1 . CA"): read nef and write nef write all 542 rows as the
file gives them (before, the 66 were left out as "A 28 . (GLY held)"), and
so do write star, read star of that file and write nef; read nef of the file
twice writes them once; the forms that name residues by number alone leave
such rows out, counted (were written as residue -1111). 1NK2's NEF file names some rows "C 108?": they stay
108? beside LYS 108's own rows (before, put on LYS 108: one atom, two
values).

Usage: test_shift_residue_codes.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch, shared_data  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
PROJECT = "CCPN_assignment_project.nef"


def nef_rows(path):
    """{(chain, sequence code, residue, atom): sorted values} of the shift
    rows of a NEF file."""
    rows = collections.defaultdict(list)
    for block in gemmi.cif.read(path):
        for item in block:
            if item.frame is None:
                continue
            table = item.frame.find("_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name",
                                                              "atom_name", "value"])
            for r in table:
                key = tuple(gemmi.cif.as_string(r[k]) or "." for k in range(4))
                rows[key].append(float(r[4]))
    return {k: sorted(v) for k, v in rows.items()}


def same_rows(got, want, where, skip=lambda key: False):
    """The same residues, atoms and values (to the 3 decimals written)."""
    want = {k: v for k, v in want.items() if not skip(k)}
    got = {k: v for k, v in got.items() if not skip(k)}
    assert sorted(got) == sorted(want), (where, sorted(set(got) ^ set(want))[:8])
    for key, values in want.items():
        assert len(got[key]) == len(values), (where, key, got[key], values)
        assert all(abs(a - b) < 6e-4 for a, b in zip(got[key], values)), (where, key, got[key], values)


def offset_code(key):
    code = key[1]
    return "-" in code.lstrip("@-") and key[2] == "."


def check_assignment_project():
    source = os.path.join(data, "nef", PROJECT)
    deposited = nef_rows(source)
    offsets = [k for k in deposited if offset_code(k)]
    assert len([k for k in offsets if k[0] == "A"]) == 66, sorted(offsets)[:5]
    with scratch(os.path.join(data, "nef"), PROJECT) as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        out = run_batch(binary, lib, work, "read nef %s all\nwrite nef once.nef\nwrite star once.str\n"
                                           "quit\n" % PROJECT)
        assert "names their residues otherwise" not in out, out[-3000:]
        assert "held aside" not in out, out[-3000:]
        same_rows(nef_rows(path("once.nef")), deposited, "read nef, write nef")

        run_batch(binary, lib, work, "read nef %s all\nread nef %s all\nwrite nef twice.nef\nquit\n"
                  % (PROJECT, PROJECT))
        same_rows(nef_rows(path("twice.nef")), deposited, "read nef twice")

        # NMR-STAR keeps the codes in its author columns; atom names of
        # unassigned resonances (C@542) are no atoms and are not read back.
        star = gemmi.cif.read(path("once.str"))
        codes = {(gemmi.cif.as_string(r[0]), gemmi.cif.as_string(r[1]))
                 for b in star for item in b if item.frame is not None
                 for r in item.frame.find("_Atom_chem_shift.", ["Auth_asym_ID", "Auth_seq_ID"])}
        assert {(k[0], k[1]) for k in offsets} <= codes, sorted({(k[0], k[1]) for k in offsets} - codes)[:5]
        run_batch(binary, lib, work, "read star once.str all\nwrite nef back.nef\nquit\n")
        same_rows(nef_rows(path("back.nef")), deposited, "write star, read star",
                  skip=lambda key: "@" in key[3] or key[3] == ".")

        # The forms that name a residue by its number alone leave out, and
        # count, the rows of residues off the sequence (were written -1111).
        off = sum(len(v) for k, v in deposited.items() if not (k[0] == "A" and k[1].isdigit()))
        forms = ("lis c.lis", "xeasy c.prot", "tbl c.tbl", "bmrb2 c.bm2")
        out = run_batch(binary, lib, work, "read nef %s all\n%squit\n"
                        % (PROJECT, "".join("write shifts %s\n" % f for f in forms)))
        said = re.findall(r"(\d+) shifts left out: the form names a residue by its number, and theirs has none", out)
        assert said == [str(off)] * len(forms), (said, off)
        for f in forms:
            with open(path(f.split()[1])) as written:
                assert "-1111" not in written.read(), f


def check_uncertain_residues():
    shared = shared_data()
    source = os.path.join(shared, "1nk2_dna_complex", "1nk2.nef")
    deposited = nef_rows(source)
    uncertain = {k: v for k, v in deposited.items() if k[1] == "108?"}
    assert len(uncertain) == 12, len(uncertain)
    with scratch(os.path.join(shared, "1nk2_dna_complex"), "1nk2.nef") as work:
        run_batch(binary, lib, work, "read nef 1nk2.nef all\nwrite nef once.nef\nquit\n")
        written = nef_rows(os.path.join(work, "once.nef"))
        lysine = lambda rows: {k: v for k, v in rows.items() if k[1] in ("108", "108?")}  # noqa: E731
        same_rows(lysine(written), lysine(deposited), "1NK2 108 and 108?")


check_assignment_project()
check_uncertain_residues()
print("ok")
