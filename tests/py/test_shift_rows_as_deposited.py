"""Shift files laid out as deposited ones are, read by every shift reader
that takes them: each shift the program holds afterwards (the NEF file it
writes, read by gemmi) is a row of the file as gemmi reads it, on the chain,
residue number and residue name the file gives it.

Chains and numbers: 1nk2_letter_chains_upload.str (tests/data/star), a
protein-DNA upload that names its molecules A and B by Entity_assembly_ID,
the protein's residues 1-12 by Seq_ID and 101-112 by Auth_seq_ID (its
entity's _Entity_comp_index gives the author's numbers). Read alone it
gives its sequence and shifts numbered alike, by author; read after a
sequence numbered as its Seq_ID, by Seq_ID; variants of it name the chains
by Entity_assembly_ID numbers and one author chain for both molecules, or
author chains the other way round, against sequences named each way, so
that each case fails when the chains or numbers are taken by one naming
whatever the sequence held. Before, every row went to chain A, and the
protein's shifts stayed on A 101-112 beside a sequence held as A 1-12.

Residue names: a NEF entry (2L9R) whose sequence names residue 13 HIE and
whose shift rows name residue 11 MxT and 12 GLN, and 6QEU's upload with
tautomer names (HSD, ASH, CYX, LYN, GLH) and a name outside the library (VxL), as
NMR-STAR and as a plain list of columns: the
tautomers' shifts are kept under the sequence's name, the others left out
and named. Before, MxT rows were written beside the sequence's MET and HIS
rows beside its HIE.

Offsets: the same entries' lists numbered 3 higher than their models (the
NEF one read by read nef, the upload by read shifts and read star): no
shift is placed, the read says the offset at which the names agree and the
renumber command that applies it, which places every row. Before, 686 of
the NEF list's 748 rows were left out, 32 placed on residues they do not
fit, and the rest could not be brought back. An XEASY list, which names no
residue, numbered 100 higher than its model: the command the read gives
places it (before, it named `renu shift -100 *`, which numbers the list
from -100).

No sequence: the 6QEU upload, a NEF list without its molecular system
and an XEASY list, read with no sequence held, keep every shift and say
that the file gives shifts but no sequence, with the commands that read
one; see sequence with none says so and fails; read star FILE seq of the
upload says that it holds no sequence, and of a file whose sequence the
models held keep out, that it was passed over. Before, the reads said
nothing, see sequence printed an empty line (status 0), and the second
read star said "the file holds no frame of the kinds asked for".

NEF to NMR-STAR and back: a NEF list written by write star and read back
by read star or read shifts gives every row it gave (2L9R's list with a VAL
whose methyls of one shift are named HG1% and HG2%, or HG% in one row; a
protein-DNA excerpt of 1NK2), as the wwPDB's NMR-STAR twin of 2L9R's list
gives the rows of its NEF list. Before, the VAL came back as HG% and HG1%
(HG% covers HG1%) either way, H5x as H5', a PHE's CD1 and CD2 of two shifts
as two rows named CD%, and stereospecific pairs of one shift (GLU HB2, HB3)
as one group.

Long remarks: bmr15000_v3.1.str (BMRB 15000) with a Details remark of 250
characters in its six ARG NE rows, and 1NK2's distance restraints with the
same remark in a Details column of every row. Before, read star refused those rows ("a
value of more than 199 characters, row refused"): none of the six reached a
written file.

Usage: test_shift_rows_as_deposited.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
binary, lib, data = sys.argv[1:4]


def loop_rows(path, category, tags):
    """The rows of every loop of `category` of a STAR file, each the values
    of `tags` in order (None for a tag the loop lacks). NMR-STAR's frame
    references ($entity_1), which CIF reserves, are read as quoted."""
    with open(path) as f:
        text = re.sub(r"(?m)(^|\s)(\$\S+)", r"\1'\2'", f.read())
    rows = []
    for block in gemmi.cif.read_string(text):
        for item in [block] + [i.frame for i in block if i.frame is not None]:
            for r in item.find(category, [tags[0]] + ["?" + t for t in tags[1:]]):
                rows.append([r[k] if r.has(k) else None for k in range(len(tags))])
    return rows


def by_residue(rows):
    """{(chain, number): (residue name, {values})} of (chain, number, name,
    value) rows."""
    found = collections.defaultdict(lambda: [None, set()])
    for chain, number, name, value in rows:
        entry = found[(chain, int(number))]
        entry[0] = name
        entry[1].add(round(float(value), 3))
    return {k: (v[0], v[1]) for k, v in found.items()}


def written_shifts(path):
    """The shifts of a NEF file the program wrote, by residue."""
    return by_residue(loop_rows(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name",
                                                               "value"]))


def star_shifts(path, chain=lambda row: "A", number="Auth_seq_ID"):
    """The shifts of an NMR-STAR file's rows that give a value, by residue:
    the chain `chain` gives a row (a dict of its values), the number of the
    column `number`."""
    tags = ["Val", "Entity_assembly_ID", "Auth_asym_ID", "Seq_ID", "Comp_index_ID", "Auth_seq_ID", "Comp_ID"]
    rows = []
    for r in loop_rows(path, "_Atom_chem_shift.", tags):
        row = dict(zip(tags, r))
        if row["Val"] in (".", "?"):
            continue
        rows.append((chain(row), row[number], row["Comp_ID"], row["Val"]))
    return by_residue(rows)


def run(work, script, status=0):
    return run_batch(binary, lib, work, script, timeout=300, status=status)


def check_long_remarks():
    with scratch(data, "star/bmr15000_v3.1.str", "star/1nk2_bounds_cut.str") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        remark = "'%s'" % ("Guanidino NE shift read from a 15N HSQC spectrum folded in the nitrogen dimension; " * 4)[:250]
        lines, remarked = [], 0
        for line in open(path("bmr15000_v3.1.str")):
            words = line.split()
            if len(words) == 26 and words[7:9] == ["ARG", "NE"]:
                words[23] = remark
                line, remarked = "   ".join(words) + "\n", remarked + 1
            lines.append(line)
        assert remarked == 6
        with open(path("remarks.str"), "w") as f:
            f.writelines(lines)
        listed = star_shifts(path("remarks.str"))
        for reader in ("read star remarks.str", "read shifts remarks.str"):
            out = run(work, "%s\nwrite shifts nef out.nef\nquit\n" % reader)
            assert "row refused" not in out, (reader, out[-2000:])
            assert written_shifts(path("out.nef")) == listed, reader
        # The same remark in a Details column of every distance restraint row.
        lines, inside = [], False
        for line in open(path("1nk2_bounds_cut.str")):
            words = line.split()
            if words == ["_Gen_dist_constraint.Gen_dist_constraint_list_ID"]:
                lines += [line, line.replace("Gen_dist_constraint_list_ID", "Details")]
                inside = True
                continue
            inside = inside and words != ["stop_"]
            if inside and words:
                line = line.rstrip("\n") + " " + remark + "\n"
            lines.append(line)
        with open(path("remarks.str"), "w") as f:
            f.writelines(lines)
        given = {(r[0], r[1]) for r in loop_rows(path("remarks.str"), "_Gen_dist_constraint.",
                                                 ["Gen_dist_constraint_list_ID", "ID"])}
        out = run(work, "read star remarks.str\nwrite nef out.nef\nquit\n")
        assert "row refused" not in out, out[-2000:]
        assert "%d distance restraints written" % len(given) in out, (len(given), out[-2000:])


def changed_rows(source, target, change):
    """`source` with the words of each row of its shift loop changed by
    `change` (which returns them), the loop named by the tag `first_tag`."""
    lines, inside = [], False
    for line in open(source):
        words = line.split()
        if "_nef_chemical_shift.chain_code" in line or "_Atom_chem_shift.ID" in line:
            inside = True
        elif inside and words and words[0] == "stop_":
            inside = False
        elif inside and len(words) > 5 and not words[0].startswith("_"):
            line = "   " + " ".join(change(words)) + "\n"
        lines.append(line)
    with open(target, "w") as f:
        f.writelines(lines)


def nef_file_rows(path):
    """The sequence {(chain, code): name} and the shift rows (chain, code,
    name) of a NEF file."""
    sequence = {(c, n): name for c, n, name in loop_rows(path, "_nef_sequence.",
                                                         ["chain_code", "sequence_code", "residue_name"])}
    return sequence, loop_rows(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name"])


def model_residues(path):
    model = gemmi.read_structure(path)[0]
    return {(chain.name, res.seqid.num): res.name for chain in model for res in chain}


def check_residue_names():
    """Names of a residue's tautomers are that residue, under the name the
    sequence held gives it; any other name is left out and named."""
    upload = "6qeu_shifts.str"
    with scratch(data, "star/" + upload, "nef/2l9r_docr.nef", "2l9r_model1.cif", "6qeu_2models.pdb") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        # The NEF entry: its sequence names residue 13 HIE, its shift rows
        # residue 11 MxT and 12 GLN.
        text = open(path("2l9r_docr.nef")).read()
        text = re.sub(r"(?m)^(\s+13\s+A\s+13\s+)HIS ", r"\1HIE ", text, count=1)
        with open(path("sequence_hie.nef"), "w") as f:
            f.write(text)
        renames = {("11", "MET"): "MxT", ("12", "SER"): "GLN"}
        changed_rows(path("sequence_hie.nef"), path("names.nef"),
                     lambda w: w[:2] + [renames.get((w[1], w[2]), w[2])] + w[3:])
        listed = by_residue(loop_rows(path("names.nef"), "_nef_chemical_shift.",
                                      ["chain_code", "sequence_code", "residue_name", "value"]))
        out = run(work, "read nef names.nef\nwrite nef out.nef\nquit\n")
        left = sum(1 for r in loop_rows(path("names.nef"), "_nef_chemical_shift.", ["sequence_code"])
                   if r[0] in ("11", "12"))
        assert "%7d shifts left out: the sequence held names their residues otherwise (A 11 MXT (MET held), " \
               "A 12 GLN (SER held))" % left in out, out[-3000:]
        assert "take the name the sequence held gives it (A 13 HIS as HIE)" in out, out[-3000:]
        sequence, shifts = nef_file_rows(path("out.nef"))
        assert shifts and all(sequence[(c, n)] == name for c, n, name in shifts)
        expected = {k: ("HIE" if k == ("A", 13) else name, values) for k, (name, values) in listed.items()
                    if k[1] not in (11, 12)}
        assert written_shifts(path("out.nef")) == expected
        # The same rows against a model that holds HIS 13.
        out = run(work, "read mmcif 2l9r_model1.cif\nread nef names.nef shifts\nwrite shifts nef out.nef\nquit\n")
        assert "another name of their residue" not in out, out[-3000:]
        assert written_shifts(path("out.nef")) == {k: v for k, v in listed.items() if k[1] not in (11, 12)}

        # The upload: tautomer names for HIS 12, ASP 41, CYS 8, LYS 19 and
        # GLU 65, a name outside the library for VAL 9.
        names = {("12", "HIS"): "HSD", ("41", "ASP"): "ASH", ("8", "CYS"): "CYX", ("19", "LYS"): "LYN",
                 ("65", "GLU"): "GLH", ("9", "VAL"): "VxL"}
        changed_rows(path(upload), path("names.str"), lambda w: w[:2] + [names.get((w[1], w[2]), w[2])] + w[3:])
        residues = model_residues(path("6qeu_2models.pdb"))
        listed = star_shifts(path(upload), number="Comp_index_ID")
        expected = {k: v for k, v in listed.items() if k[1] != 9}
        assert all(residues[k] == name for k, (name, _) in expected.items())
        left = sum(1 for r in loop_rows(path("names.str"), "_Atom_chem_shift.", ["Comp_index_ID", "Val"])
                   if r[0] == "9" and r[1] not in (".", "?"))
        # The same rows as a plain list of seven columns.
        columns = ["ID", "Comp_ID", "Comp_index_ID", "Atom_ID", "Val", "Val_err", "Ambiguity_code"]
        with open(path("names.lst"), "w") as f:
            f.writelines(" ".join(r) + "\n" for r in loop_rows(path("names.str"), "_Atom_chem_shift.", columns)
                         if r[4] not in (".", "?"))
        for read in ("read shifts names.str", "read star names.str", "read shifts names.lst"):
            out = run(work, "read pdb 6qeu_2models.pdb\n%s\nwrite shifts nef out.nef\nquit\n" % read)
            assert "%7d shifts left out: the sequence held names their residues otherwise (A 9 VXL (VAL held))" \
                % left in out, (read, out[-3000:])
            assert "(A 8 CYX as CYS, A 12 HSD as HIS, A 19 LYN as LYS, A 41 ASH as ASP, A 65 GLH as GLU)" in out, \
                (read, out[-3000:])
            assert written_shifts(path("out.nef")) == expected, read


OFFSET_SAID = re.compile(r"\s(\d+) shifts(?: of chain A)? held aside, none placed: the list numbers them unlike the "
                         r"sequence held, whose residues their names agree with at an offset of -3 \((\d+) shifts; "
                         r"(\d+) at their own numbers\); (renumber shifts -?\d+ [A*]) places them")


def check_offsets():
    """Lists numbered 3 higher than their models: no shift placed, the
    offset said with the renumber command that places every row."""
    upload = "6qeu_shifts.str"
    with scratch(data, "star/" + upload, "nef/2l9r_docr.nef", "2l9r_model1.cif", "6qeu_2models.pdb") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        changed_rows(path("2l9r_docr.nef"), path("higher.nef"), lambda w: w[:1] + [str(int(w[1]) + 3)] + w[2:])
        changed_rows(path(upload), path("higher.str"), lambda w: w[:1] + [str(int(w[1]) + 3)] + w[2:])
        nef = by_residue(loop_rows(path("2l9r_docr.nef"), "_nef_chemical_shift.",
                                   ["chain_code", "sequence_code", "residue_name", "value"]))
        cases = [("read mmcif 2l9r_model1.cif\n", "read nef higher.nef shifts", "2l9r_model1.cif", nef),
                 ("read pdb 6qeu_2models.pdb\n", "read shifts higher.str", "6qeu_2models.pdb",
                  star_shifts(path(upload), number="Comp_index_ID")),
                 ("read pdb 6qeu_2models.pdb\n", "read star higher.str", "6qeu_2models.pdb",
                  star_shifts(path(upload), number="Comp_index_ID"))]
        for model, read, model_file, listed in cases:
            residues = model_residues(path(model_file))
            rows = [(n, name) for n, name, value in
                    ((int(r[0]), r[1], r[2]) for r in (loop_rows(path(read.split()[2]), "_nef_chemical_shift.",
                                                                 ["sequence_code", "residue_name", "value"])
                                                       if read.endswith("shifts") else
                                                       loop_rows(path(read.split()[2]), "_Atom_chem_shift.",
                                                                 ["Comp_index_ID", "Comp_ID", "Val"])))
                    if value not in (".", "?")]
            agree = sum(residues.get(("A", n - 3)) == name for n, name in rows)
            here = sum(residues.get(("A", n)) == name for n, name in rows)
            out = run(work, "%s%s\nwrite shifts nef none.nef\nquit\n" % (model, read), status=1)
            said = OFFSET_SAID.search(out)
            assert said, (read, out[-3000:])
            assert [int(g) for g in said.groups()[:3]] == [len(rows), agree, here], (read, said.groups(), len(rows))
            assert "NO chemical shifts read: nothing written" in out, (read, out[-2000:])
            out = run(work, "%s%s\n%s\nwrite shifts nef out.nef\nquit\n" % (model, read, said.group(4)))
            assert "%7d shifts held aside at their read taken back" % len(rows) in out, (read, out[-2000:])
            assert written_shifts(path("out.nef")) == listed, read

    # An XEASY list names no residue: numbered 100 higher than its model, it
    # is kept off the sequence, and the command the read gives places it.
    with scratch(data, "1brv.prot", "pdb1brv.ent") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        residues = model_residues(path("pdb1brv.ent"))
        listed, lines = [], []
        for line in open(path("1brv.prot")):
            words = line.split()
            if len(words) >= 5 and words[0].isdigit():
                if float(words[1]) < 999:
                    listed.append(("A", int(words[4]), residues[("A", int(words[4]))], words[1]))
                line = " ".join(words[:4] + [str(int(words[4]) + 100)] + words[5:]) + "\n"
            lines.append(line)
        with open(path("higher.prot"), "w") as f:
            f.writelines(lines)
        read = "read pdb pdb1brv.ent\nread shifts xeasy higher.prot\n"
        out = run(work, read + "quit\n")
        said = re.search(r"\*\* Offset of -100 in sequence numbering between shifts and coords\n"
                         r"  \*\* Try fixing it with command: (renu shift \d+ \*)", out)
        assert said, out[-2000:]
        run(work, "%s%s\nwrite shifts nef out.nef\nquit\n" % (read, said.group(1)))
        assert written_shifts(path("out.nef")) == by_residue(listed)


def nef_shift_rows(path):
    """The shift rows of a NEF file, each (chain, code, residue, atom name,
    value), counted."""
    rows = loop_rows(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name", "atom_name",
                                                     "value"])
    return collections.Counter((c, n, r, a, round(float(v), 3)) for c, n, r, a, v in rows)


def check_nef_round_trip():
    """NEF lists written as NMR-STAR and read back give every row they gave,
    under its NEF name: the two methyls of a VAL of one shift named HG1% and
    HG2%, or HG% in one row, a nucleotide's H5x and H7%, a residue named
    MxT, outside the library, as the sequence names it; and the wwPDB's
    NMR-STAR twin of 2L9R's NEF list gives the NEF list's rows."""
    with scratch(data, "nef/2l9r_docr.nef", "nef/1nk2_excerpt.nef", "star/2l9r.str") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        text = open(path("2l9r_docr.nef")).read()
        pair = text.replace("  16  VAL  HGx%  1.034 ", "  16  VAL  HG1%  0.930 ", 1) \
                   .replace("  16  VAL  HGy%  1.014 ", "  16  VAL  HG2%  0.930 ", 1)
        one = re.sub(r"(?m)^\s+A  16  VAL  HGy%  1\.014 .*\n", "",
                     text.replace("  16  VAL  HGx%  1.034 ", "  16  VAL  HG%   0.930 ", 1))
        assert pair != text and one != text
        for name, body in (("methyl_pair.nef", pair), ("methyl_group.nef", one)):
            with open(path(name), "w") as f:
                f.write(body)
        # MET 11 named MxT, a name outside the library, in the sequence and
        # the shift rows alike (NMR-STAR rows came back MXT beside it).
        with open(path("sequence_mxt.nef"), "w") as f:
            f.write(re.sub(r"(?m)^(\s+11\s+A\s+11\s+)MET ", r"\1MxT ", text, count=1))
        changed_rows(path("sequence_mxt.nef"), path("outside_library.nef"),
                     lambda w: w[:2] + ["MxT" if w[1] == "11" else w[2]] + w[3:])
        for name in ("methyl_pair.nef", "methyl_group.nef", "1nk2_excerpt.nef", "outside_library.nef"):
            given = nef_shift_rows(path(name))
            run(work, "read nef %s\nwrite star twin.str\nquit\n" % name)
            for read in ("read star twin.str", "read nef %s seq\nread shifts twin.str" % name):
                out = run(work, "%s\nwrite nef back.nef\nquit\n" % read)
                back = nef_shift_rows(path("back.nef"))
                assert back == given, (name, read, sorted(given - back)[:5], sorted(back - given)[:5])
                assert "VAL shifts have been updated" not in out, (name, read)
        given = nef_shift_rows(path("2l9r_docr.nef"))
        for read in ("read star 2l9r.str shi", "read shifts 2l9r.str"):
            run(work, "%s\nwrite shifts nef back.nef\nquit\n" % read)
            assert nef_shift_rows(path("back.nef")) == given, read


UPLOAD = "1nk2_letter_chains_upload.str"


def check_without_sequence():
    """A file of shifts read with no sequence held says so and names the
    ways to read one, each shift kept; see sequence with none says so and
    fails; read star FILE seq of a file without a sequence, or of one whose
    sequence the models held keep out, says which."""
    said = "the file gives %d chemical shifts but no sequence, and none is held: read one to place them on its " \
           "residues (read sequence FILE, read pdb FILE, read mmcif FILE, read nef FILE seq or read star FILE seq)"
    with scratch(data, "star/6qeu_shifts.str", "1brv.prot", "nef/2l9r_docr.nef", "6qeu_2models.pdb",
                 "star/" + UPLOAD) as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        text = open(path("2l9r_docr.nef")).read()
        with open(path("no_sequence.nef"), "w") as f:
            f.write(re.sub(r"save_nef_molecular_system.*?\nsave_\n", "", text, flags=re.S))
        upload = star_shifts(path("6qeu_shifts.str"), number="Comp_index_ID")
        upload_rows = sum(r[0] not in (".", "?") for r in loop_rows(path("6qeu_shifts.str"), "_Atom_chem_shift.",
                                                                    ["Val"]))
        nef_rows = loop_rows(path("no_sequence.nef"), "_nef_chemical_shift.",
                             ["chain_code", "sequence_code", "residue_name", "value"])
        xeasy_rows = sum(len(w) >= 5 and w[0].isdigit() and float(w[1]) < 999
                         for w in (line.split() for line in open(path("1brv.prot"))))
        cases = [("read star 6qeu_shifts.str", upload, upload_rows),
                 ("read shifts 6qeu_shifts.str", upload, upload_rows),
                 ("read nef no_sequence.nef shifts", by_residue(nef_rows), len(nef_rows)),
                 ("read shifts xeasy 1brv.prot", None, xeasy_rows)]
        for read, listed, count in cases:
            out = run(work, "%s\nwrite shifts nef out.nef\nquit\n" % read)
            assert said % count in out, (read, count, out[-2000:])
            assert listed is None or written_shifts(path("out.nef")) == listed, read
        out = run(work, "see sequence\nversion\nquit\n", status=1)
        assert "** no sequence held: read one first (read sequence FILE," in out, out[-2000:]
        out = run(work, "read star 6qeu_shifts.str seq\nquit\n", status=1)
        assert "nothing read: the file holds no frame of the kinds asked for (sequence)" in out, out[-2000:]
        assert "the file holds loop _Atom_chem_shift: 538 rows" in out, out[-2000:]
        out = run(work, "read pdb 6qeu_2models.pdb\nread star %s seq\nquit\n" % UPLOAD, status=1)
        assert "the file's sequence is not read: the models held keep their residues" in out, out[-2000:]
        assert "nothing read: the frames of the kinds asked for were passed over" in out, out[-2000:]
        out = run(work, "read pdb 6qeu_2models.pdb\nread shifts 6qeu_shifts.str\nquit\n")
        assert "but no sequence" not in out




def variant(source, target, row_change, sequence=True):
    """`source` with each shift row (its words) changed by `row_change`;
    without its entity frames unless `sequence`."""
    out, skipping = [], False
    for line in open(source):
        words = line.split()
        skipping = skipping or (not sequence and line.startswith("save_entity"))
        if skipping:
            skipping = line.strip() != "save_"
            continue
        if len(words) == 19 and words[0].isdigit():
            line = "      " + " ".join(row_change(words)) + "\n"
        out.append(line)
    with open(target, "w") as f:
        f.writelines(out)


def nef_sequence(path, residues):
    """A NEF file that gives only a sequence: (chain, number, name) rows."""
    rows = "\n".join("   %d %s %d %s" % (k + 1, c, n, name) for k, (c, n, name) in enumerate(residues))
    with open(path, "w") as f:
        f.write("data_sequence\nsave_nef_molecular_system\n"
                "   _nef_molecular_system.sf_category nef_molecular_system\n"
                "   _nef_molecular_system.sf_framecode nef_molecular_system\n   loop_\n"
                "      _nef_sequence.index\n      _nef_sequence.chain_code\n      _nef_sequence.sequence_code\n"
                "      _nef_sequence.residue_name\n%s\n   stop_\nsave_\n" % rows)


COMPLEX = "rna_protein_upload.str"


def protein_rows(path):
    """The rows of the complex's protein (entity assembly A) that give a
    shift."""
    return [r for r in loop_rows(path, "_Atom_chem_shift.", ["Entity_assembly_ID", "Val"])
            if r[0] == "A" and r[1] not in (".", "?")]


def check_chains_numbered_alike():
    """A protein-RNA complex whose chains are both numbered from 1: read by
    each shift reader after its model, every row is on the chain its file
    names, a plain list's rows, which name no chain, on the chain holding a
    residue of their number and name; each form that names no chain leaves
    out, and says, the RNA's rows its reader would place on the protein,
    the plain list none, as it names their residues. Before, the list's 25
    RNA rows were left out as A 1 G (GLU held), a Sparky list's as GLY 1,
    ALA 2 and CYS 3 (U4 refused, "no residue of that code"), and write
    shifts xeasy and tbl wrote them beside the protein's rows of the same
    numbers."""
    with scratch(os.path.join(data, "star"), COMPLEX) as work:
        shutil.copy(os.path.join(data, "rna_protein", "rna_protein.pdb"), work)
        path = lambda name: os.path.join(work, name)  # noqa: E731
        listed = star_shifts(path(COMPLEX), lambda r: r["Entity_assembly_ID"], "Seq_ID")
        rna = sum(1 for r in loop_rows(path(COMPLEX), "_Atom_chem_shift.", ["Entity_assembly_ID"]) if r[0] == "B")
        columns = ["ID", "Comp_ID", "Seq_ID", "Atom_ID", "Val", "Val_err", "Ambiguity_code"]
        rows = loop_rows(path(COMPLEX), "_Atom_chem_shift.", columns + ["Atom_type"])
        with open(path("complex.lst"), "w") as f:
            f.writelines(" ".join(r[:7]) + "\n" for r in rows)
        # As Sparky lists them: a group of a one-letter code and a number.
        with open(path("complex.sparky"), "w") as f:
            f.write("     Group   Atom  Nuc    Shift   SDev  Assignments\n\n")
            f.writelines("%10s %6s %4s %8s %6s 1\n" % (gemmi.find_tabulated_residue(r[1]).one_letter_code + r[2],
                                                      r[3], {"H": "1H", "C": "13C", "N": "15N"}[r[7]], r[4], r[5])
                         for r in rows)
        model = "read pdb rna_protein.pdb\n"
        for read in ("read star %s" % COMPLEX, "read shifts %s" % COMPLEX, "read shifts complex.lst",
                     "read shifts complex.sparky"):
            out = run(work, "%s%s\nwrite shifts nef out.nef\nquit\n" % (model, read))
            assert "names their residues otherwise" not in out, (read, out[-2000:])
            assert written_shifts(path("out.nef")) == listed, read
        # The forms that name no chain, each read back after the model.
        protein = {k: v for k, v in listed.items() if k[0] == "A"}
        forms = [("xeasy", "an XEASY list", "read shifts xeasy", protein),
                 ("tbl", "the table", None, None),
                 ("bmrb2", "NMR-STAR 2.1", "read shifts", protein),
                 ("lis", None, "read shifts", listed)]
        for form, named, back, expected in forms:
            out = run(work, "%sread star %s\nwrite shifts %s w.%s\nquit\n" % (model, COMPLEX, form, form))
            said = "%d shifts left out: %s names no chain" % (rna, named)
            assert (said in out) == (named is not None), (form, out[-2000:])
            if back:
                run(work, "%s%s w.%s\nwrite shifts nef out.nef\nquit\n" % (model, back, form))
                assert written_shifts(path("out.nef")) == expected, form
        # The protein's rows numbered 3 higher, the RNA's as the model: the
        # protein's are held aside, and renumber shifts numbers the first of
        # chain A as it names it (before, the read named renumber shifts -2 A,
        # the first shift of any chain taken for chain A's, and renumber
        # shifts 1 A placed none).
        higher = {"A": 3, "B": 0}
        changed_rows(path(COMPLEX), path("higher.str"),
                     lambda w: w[:3] + [str(int(n) + higher[w[1]]) for n in w[3:5]] + w[5:13] +
                     [str(int(w[13]) + higher[w[1]])] + w[14:])
        protein = len(protein_rows(path("higher.str")))
        # A plain list of them names no chain: the RNA's rows, which fit
        # chain B at their own numbers, stay placed (before, all 63 rows were
        # held aside, "renumber shifts 1 *" moved the RNA's by -3 too, and
        # none of the 25 was written).
        with open(path("higher.lst"), "w") as f:
            f.writelines(" ".join(r) + "\n" for r in loop_rows(path("higher.str"), "_Atom_chem_shift.", columns))
        for read in ("read star higher.str shifts", "read shifts higher.str", "read shifts higher.lst"):
            out = run(work, "%s%s\nwrite shifts nef out.nef\nquit\n" % (model, read))
            assert "%7d shifts of chain A held aside, none placed" % protein in out, (read, out[-2000:])
            # The file written without them says so (before, nothing).
            assert "%d shifts held aside at their read (numbered unlike the sequence held, or on residues it " \
                   "names otherwise) not written" % protein in out, (read, out[-2000:])
            assert "at an offset of -3 (%d shifts; 0 at their own numbers); renumber shifts 1 A places them" \
                % protein in out, (read, out[-2000:])
            run(work, "%s%s\nrenumber shifts 1 A\nwrite shifts nef out.nef\nquit\n" % (model, read))
            assert written_shifts(path("out.nef")) == listed, read


def check_chains_and_numbers():
    """Each case: the file, what is read before it (a NEF sequence of the
    entity's residues, chains and numbers named as given), the reads, and
    the columns the rows keep their chain and number from."""
    other = {"A": "B", "B": "A"}

    def letters_as_numbers(w):  # entity assemblies 1 and 2, one author chain for both
        w[1], w[12] = {"A": "1", "B": "2"}[w[1]], "A"
        return w

    def authors_swapped(w):  # the author's chains B (protein) and A (DNA)
        w[12] = other[w[1]]
        return w

    def one_assembly(w):  # every row entity assembly 1, the author's chains A and B
        w[1], w[12] = "1", w[1]
        return w

    with scratch(os.path.join(data, "star"), UPLOAD) as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        variant(path(UPLOAD), path("numbers.str"), letters_as_numbers)
        variant(path(UPLOAD), path("swapped.str"), authors_swapped)
        variant(path(UPLOAD), path("shifts_only.str"), lambda w: w, sequence=False)
        variant(path(UPLOAD), path("one_assembly.str"), one_assembly, sequence=False)
        residues = loop_rows(path(UPLOAD), "_Entity_poly_seq.", ["Entity_ID", "Comp_index_ID", "Num", "Mon_ID"])
        authors = {(e, i): int(a) for i, a, e in loop_rows(path(UPLOAD), "_Entity_comp_index.",
                                                           ["ID", "Auth_seq_ID", "Entity_ID"])}
        by_sequence = [("AB"[int(e) - 1], int(n), m) for e, i, n, m in residues]
        by_author = [("AB"[int(e) - 1], authors[(e, i)], m) for e, i, n, m in residues]
        assert by_sequence != by_author
        nef_sequence(path("by_sequence.nef"), by_sequence)
        nef_sequence(path("by_author.nef"), by_author)
        nef_sequence(path("swapped.nef"), [(other[c], n, m) for c, n, m in by_author])
        assembly = lambda r: {"1": "A", "2": "B"}.get(r["Entity_assembly_ID"], r["Entity_assembly_ID"])  # noqa: E731
        author = lambda r: r["Auth_asym_ID"]  # noqa: E731
        cases = [
            (UPLOAD, "", ["read star %s all", "read star %s seq\nread shifts %s"], assembly, "Auth_seq_ID"),
            (UPLOAD, "read nef by_sequence.nef\n", ["read star %s shifts", "read shifts %s"], assembly, "Seq_ID"),
            ("numbers.str", "read nef by_author.nef\n", ["read star %s shifts", "read shifts %s"], assembly,
             "Auth_seq_ID"),
            ("swapped.str", "read nef swapped.nef\n", ["read star %s shifts", "read shifts %s"], author,
             "Auth_seq_ID"),
            ("shifts_only.str", "", ["read star %s all", "read shifts %s"], assembly, "Auth_seq_ID"),
            ("one_assembly.str", "", ["read star %s all", "read shifts %s"], author, "Auth_seq_ID"),
        ]
        for name, before, reads, chain, number in cases:
            listed = star_shifts(path(name), chain, number)
            assert len({c for c, _ in listed}) == 2, name
            for read in reads:
                out = run(work, "%s%s\nwrite shifts nef out.nef\nquit\n" % (before, read.replace("%s", name)))
                assert written_shifts(path("out.nef")) == listed, (name, before, read, out[-3000:])


check_chains_and_numbers()
check_chains_numbered_alike()
check_residue_names()
check_offsets()
check_long_remarks()
check_without_sequence()
check_nef_round_trip()
print("ok")
