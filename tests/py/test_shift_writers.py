#!/usr/bin/python3
"""Chemical shifts written in each form and read back, checked against the
deposited list of 6QEU read by gemmi: the plain list, the table, the
NMR-STAR 3 files (fixed columns and the columns read) and the NMR-STAR 2.1
file; gemmi reads the NMR-STAR files (and the text of see star seq,shi)
with an 82-residue entity and 538 shift rows, and each of them and the
plain list, read back in a fresh run, give the deposited shifts again with
the ambiguity codes the first read gave. An XEASY .prot list written and
read back gives the 338 shifts of 6PX8's list where the shared data is
present. BMRB 15381's list, read with read star, is written with every
value and error to the last decimal deposited."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
ONE = {"LEU": "L", "PRO": "P", "GLY": "G", "CYS": "C", "TYR": "Y", "HIS": "H", "ILE": "I", "ARG": "R", "SER": "S",
       "LYS": "K", "VAL": "V", "PHE": "F", "ALA": "A", "THR": "T", "TRP": "W", "GLN": "Q", "ASP": "D", "GLU": "E",
       "ASN": "N", "MET": "M"}


def deposited(path):
    """(residue, name, atom, value, error, ambiguity) of each row of the file."""
    table = gemmi.cif.read(path).sole_block().find_mmcif_category("_Atom_chem_shift.")
    rows = []
    for row in table:
        r = dict(zip(table.tags, (gemmi.cif.as_string(v) for v in row)))
        rows.append((int(r["_Atom_chem_shift.Comp_index_ID"]), r["_Atom_chem_shift.Comp_ID"],
                     r["_Atom_chem_shift.Atom_ID"], float(r["_Atom_chem_shift.Val"]),
                     float(r["_Atom_chem_shift.Val_err"]), r["_Atom_chem_shift.Ambiguity_code"]))
    return rows


def plain_list(path):
    """The rows of a plain list: (residue, name, atom, value, error, ambiguity)."""
    rows = []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        error = 0.0 if f[6] == "?" else float(f[6])
        rows.append((int(f[1]), f[2], f[3], float(f[5]), error, f[7]))
    return rows


def same_shifts(got, want, where, ambiguity=True):
    """The same shifts; the ambiguity codes too unless told otherwise (the
    program completes those of a list read: equal methylene shifts get 2)."""
    assert len(got) == len(want), (where, len(got), len(want))
    for g, w in zip(got, want):
        assert g[:3] == w[:3] and abs(g[3] - w[3]) < 5e-4 and abs(g[4] - w[4]) < 5e-3, (where, g, w)
        assert g[5] == w[5] or not ambiguity, (where, g, w)


def star_file(path, residue_tag, shift_tag):
    """The rows of the first loop holding a residue tag (the entity frame's)
    and of the loop holding a shift tag in an NMR-STAR file (gemmi refuses a
    loop whose values are no multiple of its tags)."""
    frames = [item.frame for item in gemmi.cif.read(path).sole_block() if item.frame is not None]

    def rows(tag):
        found = [len(f.find_loop(tag)) for f in frames if len(f.find_loop(tag))]
        assert found, (path, tag)
        return found[0]

    return rows(residue_tag), rows(shift_tag)


def star_shifts(path):
    """{(residue, atom): (value, error)} of the shift loops in the frames of
    an NMR-STAR file, read by gemmi (frame references, $entity_1 as
    deposited, quoted first)."""
    text = re.sub(r"(?<=\s)(\$\S+)", r"'\1'", open(path).read())
    shifts = {}
    for item in gemmi.cif.read_string(text).sole_block():
        if item.frame is None:
            continue
        table = item.frame.find_mmcif_category("_Atom_chem_shift.")
        for row in table:
            r = dict(zip(table.tags, (gemmi.cif.as_string(v) for v in row)))
            key = (int(r["_Atom_chem_shift.Seq_ID"]), r["_Atom_chem_shift.Atom_ID"])
            shifts[key] = (float(r["_Atom_chem_shift.Val"]), float(r["_Atom_chem_shift.Val_err"]))
    return shifts


def check_precision():
    """BMRB 15381 read with read star and written with write shifts bmrb:
    each of its 912 shifts with the value and error deposited, to the last
    decimal (561 errors of three decimals were rounded to two)."""
    with scratch(os.path.join(data, "star"), "bmr15381_v3.0.str") as work:
        run_batch(binary, lib, work, "read star bmr15381_v3.0.str\nwrite shifts bmrb b.str\nquit\n")
        want = star_shifts(os.path.join(work, "bmr15381_v3.0.str"))
        got = star_shifts(os.path.join(work, "b.str"))
        assert len(want) == 912 and got == want, [(k, want[k], got.get(k)) for k in want if got.get(k) != want[k]][:3]


def main():
    with scratch(data, "6qeu_upload.pdb", "star/6qeu_shifts.str") as work:
        want = deposited(os.path.join(work, "6qeu_shifts.str"))
        assert len(want) == 538
        out = run_batch(binary, lib, work,
                  "read pdb 6qeu_upload.pdb\nread shifts 6qeu_shifts.str\nwrite shifts lis l.txt\n"
                  "write shifts tbl t.txt\nwrite shifts avs a.str\nwrite shifts bmrb b.str\n"
                  "write shifts bmrb2 b2.str\nsee star seq,shi\nquit\n")
        held = plain_list(os.path.join(work, "l.txt"))
        same_shifts(held, want, "lis", ambiguity=False)
        table = open(os.path.join(work, "t.txt")).read().splitlines()
        assert table[0] == "NUM,RES,ATOMNAME,SHIFT" and len(table) == 539
        for line, w in zip(table[1:], want):
            assert line == "%d,%s,%s,%.4f" % (w[0], ONE[w[1]], w[2], w[3]), (line, w)

        assert star_file(os.path.join(work, "a.str"), "_Entity_poly_seq.Num", "_Atom_chem_shift.ID") == (82, 538)
        assert star_file(os.path.join(work, "b.str"), "_Entity_poly_seq.Num", "_Atom_chem_shift.ID") == (82, 538)
        assert star_file(os.path.join(work, "b2.str"), "_Residue_seq_code", "_Atom_shift_assign_ID") == (82, 538)

        # see star seq,shi: the entity and shift frames of the NMR-STAR text.
        shown = out[out.index("data_Quillon_converted_file"):]
        with open(os.path.join(work, "shown.str"), "w") as f:
            f.write(shown[:shown.rindex("save_") + len("save_")] + "\n")
        assert star_file(os.path.join(work, "shown.str"), "_Entity_poly_seq.Num", "_Atom_chem_shift.ID") == (82, 538)

        for name, read in (("a.str", "a.str"), ("b.str", "b.str"), ("b2.str", "b2.str"), ("l.txt", "asdp l.txt")):
            out = "back_" + name + ".txt"
            run_batch(binary, lib, work, "read pdb 6qeu_upload.pdb\nread shifts %s\nwrite shifts lis %s\nquit\n"
                      % (read, out))
            same_shifts(plain_list(os.path.join(work, out)), held, name)

    shared = os.environ.get("QUILLON_SHARED_DATA", "")
    folder = os.path.join(shared, "6px8_xeasy")
    if shared and os.path.isdir(folder):
        with scratch(folder, "6px8_upload.pdb", "6px8.prot") as work:
            run_batch(binary, lib, work, "read pdb 6px8_upload.pdb\nread shifts xeasy 6px8.prot\n"
                      "write shifts xeasy out.prot\nquit\n")
            run_batch(binary, lib, work, "read pdb 6px8_upload.pdb\nread shifts xeasy out.prot\n"
                      "write shifts lis again.txt\nquit\n")
            # The assigned atoms of the list (999.000: not assigned).
            want = []
            for line in open(os.path.join(work, "6px8.prot")):
                f = line.split()
                if len(f) == 5 and float(f[1]) < 999.0:
                    want.append((int(f[4]), f[3], float(f[1]), float(f[2])))
            got = [(r[0], r[2], r[3], r[4]) for r in plain_list(os.path.join(work, "again.txt"))]
            assert len(want) == len(got) == 338, (len(want), len(got))
            for g, w in zip(got, want):
                assert g[0] == w[0] and abs(g[2] - w[2]) < 5e-4 and abs(g[3] - w[3]) < 5e-4, (g, w)
    check_precision()
    print("ok")


if __name__ == "__main__":
    main()
