"""A shift list whose rows give an unknown ambiguity code ("?") and no
uncertainty keeps both unknown and absent in every shift form: no form
writes a code or an uncertainty the list did not give, and a form without a
place for them says so.

6qf8_shifts_unknown.str: residues 1-8 of the deposited shift upload of 6QF8
(a 20-model entry), its uncertainty column taken out and the code of every
row of VAL 5 and LEU 8 made "?" (22 rows). Read with read shifts (and with
read star) after 6qf8_model1.pdb, it is written in each form of the table
below; each file read back in a fresh run and written with the fixed
NMR-STAR columns (`write shifts avs`, which has both columns) gives every
row again, read by gemmi, with no uncertainty and with "?" or "." as the
code of the 22 rows. Before, the NMR-STAR forms and the plain list wrote
those rows with code 1 (read back: assigned stereospecifically) and the
NMR-STAR and NEF forms an uncertainty of 0.00 for every row. The NEF forms
write the methyls and methyl carbons of VAL and LEU under the x/y names of
a pair not told apart, never HG1%/CD1, and "." as every uncertainty. The
XEASY list and the table, which have no place for them, say how many
uncertainties and codes they could not write.

Usage: test_shift_unknowns.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

LIST = "6qf8_shifts_unknown.str"
MODEL = "read pdb 6qf8_model1.pdb\n"
UNKNOWN = ("?", ".")

# (the write command, the read command of the file written; None: a form
# no reader takes back). The list is read with `read shifts`, and with
# `read star` for write star.
FORMS = [
    ("write shifts bmrb", "read shifts"),
    ("write shifts bmrb2", "read shifts"),
    ("write shifts avs", "read shifts"),
    ("write star", "read star"),
    ("write shifts lis", "read shifts asdp"),
    ("write shifts nef", "read nef"),
    ("write nef", "read nef"),
    ("write shifts xeasy", "read shifts xeasy"),
    ("write shifts tbl", None),
]


def given(path):
    """{(residue, atom): ambiguity} of the rows of the list that give a
    shift, read by gemmi (the upload's loop has no data block: one is
    put before it)."""
    table = gemmi.cif.read_string("data_upload\n" + open(path).read()).sole_block() \
        .find_mmcif_category("_Atom_chem_shift.")
    rows = {}
    for row in table:
        r = dict(zip(table.tags, list(row)))
        if not gemmi.cif.is_null(r["_Atom_chem_shift.Val"]):
            rows[(int(r["_Atom_chem_shift.Comp_index_ID"]), r["_Atom_chem_shift.Atom_ID"])] = \
                r["_Atom_chem_shift.Ambiguity_code"]
    return rows


def fixed_columns(path):
    """[(residue, residue name, atom, uncertainty, ambiguity)] of a file of
    `write shifts avs`, the raw texts of the last two."""
    text = re.sub(r"(?<=\s)(\$\S+)", r"'\1'", open(path).read())
    out = []
    for item in gemmi.cif.read_string(text).sole_block():
        table = item.frame.find_mmcif_category("_Atom_chem_shift.") if item.frame is not None else []
        for row in table:
            r = dict(zip(table.tags, list(row)))
            out.append((int(r["_Atom_chem_shift.Seq_ID"]), r["_Atom_chem_shift.Comp_ID"],
                        r["_Atom_chem_shift.Atom_ID"], r["_Atom_chem_shift.Val_err"],
                        r["_Atom_chem_shift.Ambiguity_code"]))
    return out


def check_read_back(work, form, written, read, unknown_rows, total):
    """The file read back keeps every row, none with an uncertainty (XEASY:
    0.000), the rows of VAL 5 and LEU 8 with an unknown code (from NEF,
    where a pair not told apart reads as 2 and an atom of its own as 1, the
    methyls and their carbons with 2: never 1)."""
    run_batch(binary, lib, work, MODEL + "%s %s\nwrite shifts avs back.str\nquit\n" % (read, written))
    rows = fixed_columns(os.path.join(work, "back.str"))
    # A NEF methyl row stands for its three protons.
    assert len(rows) == total or ("nef" in form and len(rows) > total), (form, len(rows), total)
    with_error = [r for r in rows if r[3] not in UNKNOWN]
    if "xeasy" in form:  # the list has no mark for none: 0.000
        assert all(float(r[3]) == 0 for r in with_error), (form, with_error[:3])
    else:
        assert not with_error, (form, len(with_error), with_error[:3])
    if "nef" in form:
        methyls = [r[4] for r in rows if r[0] in (5, 8) and re.match(r"^(HG|CG|HD|CD)[12]", r[2])]
        assert len(methyls) == 16 and set(methyls) == {"2"}, (form, methyls)
        return
    codes = [r[4] for r in rows if r[0] in (5, 8)]
    assert len(codes) == unknown_rows and all(c in UNKNOWN for c in codes), (form, codes)
    if "xeasy" not in form:  # the list has no codes: every one reads back unknown
        assert [r for r in rows if r[0] not in (5, 8) and r[4] in UNKNOWN] == [], form


def check_nef(path):
    """The NEF rows of VAL 5 and LEU 8: methyls and their carbons under x/y
    names, every uncertainty "."."""
    block = gemmi.cif.read(path).sole_block()
    names, errors = [], []
    for item in block:
        if item.frame is None:
            continue
        table = item.frame.find("_nef_chemical_shift.", ["sequence_code", "atom_name", "value_uncertainty"])
        for row in table:
            errors.append(row[2])
            if int(row[0]) in (5, 8):
                names.append(row[1])
    assert errors and set(errors) == {"."}, (path, set(errors))
    pairs = [n for n in names if re.match(r"^(HG|CG|HD|CD)[0-9xy]", n)]
    assert sorted(pairs) == ["CDx", "CDy", "CGx", "CGy", "HDx%", "HDy%", "HGx%", "HGy%"], (path, names)


def said(out, pattern):
    found = re.findall(pattern, out)
    return int(found[0]) if found else 0


def main():
    want = given(os.path.join(data, "star", LIST))
    unknown = sum(1 for code in want.values() if code == "?")
    assert len(want) == 74 and unknown == 22, (len(want), unknown)
    with scratch(data, "6qf8_model1.pdb", os.path.join("star", LIST)) as work:
        for form, read in FORMS:
            name = "out_" + form.split()[-1] + ("_file" if form == "write nef" else "")
            reader = "read star" if form == "write star" else "read shifts"
            out = run_batch(binary, lib, work, MODEL + "%s %s\n%s %s\nquit\n" % (reader, LIST, form, name))
            if "nef" in form:
                check_nef(os.path.join(work, name))
            if "xeasy" in form:
                assert said(out, r"(\d+) shifts without an uncertainty written with 0\.000") == len(want), out
                assert said(out, r"(\d+) ambiguity codes not written: an XEASY") == len(want) - unknown, out
            if "tbl" in form:
                assert said(out, r"(\d+) ambiguity codes not written: the table") == len(want) - unknown, out
                assert said(out, r"(\d+) uncertainties not written") == 0, out
            if read:
                check_read_back(work, form, name, read, unknown, len(want))
            print(form, "keeps the unknown codes and the absent uncertainties")


if __name__ == "__main__":
    main()
