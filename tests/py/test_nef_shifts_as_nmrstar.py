#!/usr/bin/python3
"""The shifts of NEF lists written as NMR-STAR. 2L9R's NEF list gives the
rows of the entry's deposited NMR-STAR list, atom names, ambiguity codes
and entity assemblies alike. A list of two chains numbered alike, written as
NMR-STAR: gemmi reads each row with the entity assembly of its chain and the
IUPAC name and ambiguity code a deposited list gives (a methyl group is a row
per proton, LEU HDx% is HD11-HD13 with code 2, SER HBy is HB3 with code 2),
and the file read back and written as NEF gives every shift again on its
chain, under its NEF name. NMR-STAR 2.1 names no chain: the rows of chain B,
which chain A's numbers would take, are left out and counted."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]

# (chain, residue number, residue, NEF name, value)
NEF_ROWS = [
    ("A", 1, "ASN", "HD21", 7.50), ("A", 1, "ASN", "HD22", 6.80),
    ("A", 2, "LEU", "HDx%", 0.91), ("A", 2, "LEU", "HDy%", 0.85),
    ("A", 3, "SER", "HBx", 3.90), ("A", 3, "SER", "HBy", 3.80),
    ("A", 4, "ALA", "HB%", 1.40), ("A", 4, "ALA", "N", 120.1), ("A", 4, "ALA", "H", 8.10),
    ("B", 1, "ASN", "HD2x", 7.51), ("B", 1, "ASN", "HD2y", 6.81),
    ("B", 2, "LEU", "HD1%", 0.92), ("B", 2, "LEU", "HD2%", 0.86),
    ("B", 3, "SER", "HB%", 3.91),
    ("B", 4, "ALA", "HB%", 1.41), ("B", 4, "ALA", "N", 121.1),
]

# (entity assembly, residue number, residue, atom, value, ambiguity code)
# as a deposited NMR-STAR list names the atoms of each NEF row.
STAR_ROWS = [
    ("1", 1, "ASN", "HD21", 7.50, "1"), ("1", 1, "ASN", "HD22", 6.80, "1"),
    ("1", 2, "LEU", "HD11", 0.91, "2"), ("1", 2, "LEU", "HD12", 0.91, "2"), ("1", 2, "LEU", "HD13", 0.91, "2"),
    ("1", 2, "LEU", "HD21", 0.85, "2"), ("1", 2, "LEU", "HD22", 0.85, "2"), ("1", 2, "LEU", "HD23", 0.85, "2"),
    ("1", 3, "SER", "HB2", 3.90, "2"), ("1", 3, "SER", "HB3", 3.80, "2"),
    ("1", 4, "ALA", "HB1", 1.40, "1"), ("1", 4, "ALA", "HB2", 1.40, "1"), ("1", 4, "ALA", "HB3", 1.40, "1"),
    ("1", 4, "ALA", "N", 120.1, "1"), ("1", 4, "ALA", "H", 8.10, "1"),
    ("2", 1, "ASN", "HD21", 7.51, "2"), ("2", 1, "ASN", "HD22", 6.81, "2"),
    ("2", 2, "LEU", "HD11", 0.92, "1"), ("2", 2, "LEU", "HD12", 0.92, "1"), ("2", 2, "LEU", "HD13", 0.92, "1"),
    ("2", 2, "LEU", "HD21", 0.86, "1"), ("2", 2, "LEU", "HD22", 0.86, "1"), ("2", 2, "LEU", "HD23", 0.86, "1"),
    ("2", 3, "SER", "HB2", 3.91, "1"), ("2", 3, "SER", "HB3", 3.91, "1"),
    ("2", 4, "ALA", "HB1", 1.41, "1"), ("2", 4, "ALA", "HB2", 1.41, "1"), ("2", 4, "ALA", "HB3", 1.41, "1"),
    ("2", 4, "ALA", "N", 121.1, "1"),
]


def nef_file():
    sequence = "".join(f"      {i + 1} {chain} {number} {residue} .\n" for i, (chain, number, residue) in
                       enumerate((c, n, r) for c in "AB" for n, r in enumerate(["ASN", "LEU", "SER", "ALA"], 1)))
    shifts = "".join(f"      {c} {n} {r} {a} {v}\n" for c, n, r, a, v in NEF_ROWS)
    return ("data_two_chains\n\nsave_nef_molecular_system\n"
            "   _nef_molecular_system.sf_category nef_molecular_system\n"
            "   _nef_molecular_system.sf_framecode nef_molecular_system\n\n"
            "   loop_\n      _nef_sequence.index\n      _nef_sequence.chain_code\n"
            "      _nef_sequence.sequence_code\n      _nef_sequence.residue_name\n      _nef_sequence.linking\n\n"
            + sequence + "   stop_\nsave_\n\n"
            "save_nef_chemical_shift_list_default\n"
            "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
            "   _nef_chemical_shift_list.sf_framecode nef_chemical_shift_list_default\n\n"
            "   # assigned by hand\n"
            "   loop_\n      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.sequence_code\n"
            "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.atom_name\n"
            "      _nef_chemical_shift.value\n\n" + shifts + "   stop_\nsave_\n")


def rows_of(path, category, fields):
    """The values of the named fields of every row of the category's loop,
    in whichever save frame holds it."""
    for item in gemmi.cif.read(path).sole_block():
        if item.frame is None:
            continue
        table = item.frame.find(category, fields)
        if len(table):
            return [tuple(gemmi.cif.as_string(row[k]) for k in range(len(fields))) for row in table]
    return []


def star_rows(path):
    rows = rows_of(path, "_Atom_chem_shift.",
                   ["Entity_assembly_ID", "Comp_index_ID", "Comp_ID", "Atom_ID", "Val", "Ambiguity_code"])
    return sorted((a, int(n), r, atom, round(float(v), 3), code) for a, n, r, atom, v, code in rows)


def nef_rows(path):
    rows = rows_of(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name", "atom_name", "value"])
    return sorted((c, int(n), r, a, round(float(v), 3)) for c, n, r, a, v in rows)


with scratch(data, "nef/2l9r_docr.nef") as work:
    run_batch(binary, lib, work, "read nef 2l9r_docr.nef\nwrite shifts bmrb 2l9r.str\nquit\n")
    deposited = star_rows(os.path.join(data, "star", "2l9r.str"))
    assert len(deposited) == 806
    got = star_rows(os.path.join(work, "2l9r.str"))
    assert got == deposited, "\n".join(map(str, sorted(set(got) ^ set(deposited))[:20]))

    with open(os.path.join(work, "two.nef"), "w") as f:
        f.write(nef_file())
    out = run_batch(binary, lib, work, "read nef two.nef\nwrite shifts bmrb two.str\nwrite shifts bmrb2 two21.str\n"
                    "write shifts xeasy two.prot\nquit\n")
    want = sorted((a, n, r, atom, round(v, 3), code) for a, n, r, atom, v, code in STAR_ROWS)
    got = star_rows(os.path.join(work, "two.str"))
    assert got == want, "\n".join(map(str, sorted(set(got) ^ set(want))))

    # NMR-STAR 2.1: chain A whole, chain B counted.
    rows21 = rows_of(os.path.join(work, "two21.str"), "_", ["Residue_seq_code", "Atom_name", "Chem_shift_value"])
    assert len(rows21) == sum(1 for row in STAR_ROWS if row[0] == "1"), rows21
    assert "  > WRITER: *WARN* 7 shifts left out: NMR-STAR 2.1 names no chain, and an earlier chain holds their " \
           "residue numbers too\n" in out, out

    with open(os.path.join(work, "two.prot")) as f:
        prot = {line.split()[3] for line in f}
    assert prot == {"HD21", "HD22", "HD11", "HD12", "HD13", "HD23", "HB1", "HB2", "HB3", "N", "HN"}, prot

    run_batch(binary, lib, work, "read star two.str all\nwrite nef back.nef\nquit\n")
    back = nef_rows(os.path.join(work, "back.nef"))
    want_back = sorted((c, n, r, a, round(v, 3)) for c, n, r, a, v in NEF_ROWS)
    assert back == want_back, "\n".join(map(str, sorted(set(back) ^ set(want_back))))
print("ok")
