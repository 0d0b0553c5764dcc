#!/usr/bin/python3
"""Shift lists and sequences of the shared real entries written in every
form that has a reader and read back in a fresh run: each file read back
holds the shifts (residue, residue name and value, to the precision the
form prints) and the residues (names and numbers) of the deposited file,
read here by a STAR tokenizer of our own (gemmi refuses BMRB 51520's loop
of an odd value count) and by splitting the columns of the XEASY list.

Shift sources: 2L9R's NEF and NMR-STAR 3 files, 1BRV's XEASY list and
NMR-STAR 2.1 entry, and BMRB 51520 (a homodimer); forms: NEF, XEASY, the
plain list, NMR-STAR 3 (fixed columns, the columns read, the frame of
`star`) and NMR-STAR 2.1. Sequence sources: 2L9R's NEF file, 1BRV's CYANA
sequence (residues 158-189) and BMRB 51520's entity, once for each of its
two entity assemblies; forms: DYANA, FASTA,
PIR, SEQRES-like, NEF and NMR-STAR (the full-name and ASDP forms have no
reader)."""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch, shared_data  # noqa: E402

binary, lib = sys.argv[1:3]
data = shared_data()

# The residue number by which the DYANA form follows a chain with the next.
CYANA_OFFSET = 200

# The forms of a shift list written and the read command of each.
SHIFT_FORMS = {
    "nef": "read shifts nef",
    "xeasy": "read shifts xeasy",
    "lis": "read shifts asdp",
    "avs": "read shifts",
    "bmrb": "read shifts",
    "bmrb2": "read shifts",
    "star": "read shifts",
}

# The forms of a sequence written and whether the form carries the residue
# numbers (the others are read from the first number, given at the prompt).
SEQUENCE_FORMS = {"dyana": True, "fasta": False, "pir": False, "three": False, "nef": True, "star": True}
# How a form is read back; the others by the sequence reader, from the first
# residue number given at its prompt.
SEQUENCE_READS = {"nef": "read sequence nef out.nef\n", "star": "read star out.star seq\n"}


def star_tokens(text):
    """The values and keywords of a STAR text, quotes and comments handled."""
    token = re.compile(r"""(?:^|(?<=\s))(?:'(.*?)'(?=\s|$)|"(.*?)"(?=\s|$)|;(.*?)^;|(#[^\n]*)|(\S+))""",
                       re.S | re.M)
    for m in token.finditer(text):
        if m.group(4) is not None:
            continue
        quoted = next((g for g in m.groups()[:3] if g is not None), None)
        yield (quoted, True) if quoted is not None else (m.group(5), False)


def star_loops(path):
    """Every loop of a STAR file: its tags and its rows as dictionaries."""
    tokens = list(star_tokens(open(path, encoding="utf-8", errors="replace").read()))
    loops, i = [], 0
    while i < len(tokens):
        word, quoted = tokens[i]
        if quoted or word.lower() != "loop_":
            i += 1
            continue
        i += 1
        tags = []
        while i < len(tokens) and not tokens[i][1] and tokens[i][0].startswith("_"):
            tags.append(tokens[i][0])
            i += 1
        values = []
        while i < len(tokens):
            w, q = tokens[i]
            if not q and (w.lower() in ("stop_", "loop_") or w.startswith(("save_", "data_", "_"))):
                break
            values.append(w)
            i += 1
        if i < len(tokens) and tokens[i][0].lower() == "stop_":
            i += 1
        rows = [dict(zip(tags, values[k:k + len(tags)])) for k in range(0, len(values) - len(tags) + 1, len(tags))]
        loops.append((tags, rows))
    return loops


def loop_with(path, tag):
    return next(rows for tags, rows in star_loops(path) if tag in tags)


def is_value(text):
    return text not in (".", "?") and re.fullmatch(r"-?\d+(\.\d*)?([eE][-+]?\d+)?", text or "") is not None


def deposited_shifts(path):
    """(residue name, value) of every shift of the deposited list."""
    if path.endswith(".prot"):
        shifts = []
        for line in open(path):
            f = line.split()
            if len(f) == 5 and abs(float(f[1]) - 999.0) > 1e-3:
                shifts.append(("", float(f[1])))
        return shifts
    if path.endswith(".nef"):
        rows = loop_with(path, "_nef_chemical_shift.value")
        return [(r["_nef_chemical_shift.residue_name"], float(r["_nef_chemical_shift.value"])) for r in rows
                if is_value(r["_nef_chemical_shift.value"])]
    for value_tag, name_tag in (("_Atom_chem_shift.Val", "_Atom_chem_shift.Comp_ID"),
                                ("_Chem_shift_value", "_Residue_label")):
        for tags, rows in star_loops(path):
            if value_tag in tags and name_tag in tags:
                return [(r[name_tag], float(r[value_tag])) for r in rows if is_value(r[value_tag])]
    raise AssertionError("no shift loop in " + path)


def plain_list(path):
    """(residue name, value) of each row of the plain list the program writes
    (" %5d %5d %-3s %-5s %s  %8.4f ..."; the name and the atom type may be
    blank, as after an XEASY list, which names neither)."""
    rows = []
    for line in open(path):
        if len(line) < 23:
            continue
        value = next(float(t) for t in line[23:].split() if re.fullmatch(r"-?\d+\.\d+", t))
        rows.append((line[13:16].strip(), value))
    return rows


def same_values(got, want, where, names, grouped):
    """The same multiset of shifts, residue names compared where the source
    names its residues (an XEASY list does not). A NEF list holds the
    protons of a group that share one shift (the three of a methyl) as one
    row: there the shifts are compared as a set."""
    key = (lambda s: (s[0], round(s[1], 2))) if names else (lambda s: round(s[1], 2))
    g, w = collections.Counter(map(key, got)), collections.Counter(map(key, want))
    if grouped:
        g, w = collections.Counter(set(g)), collections.Counter(set(w))
    assert g == w, (where, len(got), len(want), list((g - w).items())[:5], list((w - g).items())[:5])


def check_shifts(source, read):
    want = deposited_shifts(os.path.join(data, source))
    folder, name = os.path.split(source)
    with scratch(os.path.join(data, folder), name) as work:
        script = f"{read} {name}\n" + "".join(f"write shifts {form} out.{form}\n" for form in SHIFT_FORMS) + "quit\n"
        out = run_batch(binary, lib, work, script)
        for form, back in SHIFT_FORMS.items():
            assert f"written to out.{form}" in out, (source, form, out[-2000:])
            run_batch(binary, lib, work, f"{back} out.{form}\nwrite shifts lis back.{form}\nquit\n")
            got = plain_list(os.path.join(work, f"back.{form}"))
            # XEASY lists name no residues.
            same_values(got, want, (source, form), not source.endswith(".prot") and form != "xeasy",
                        form == "nef" or read.endswith("nef"))
    print(f"{source}: {len(want)} shifts read back from {len(SHIFT_FORMS)} forms")


def dyana_sequence(path):
    """(name, number) of each residue of a CYANA sequence file."""
    rows = []
    for line in open(path):
        f = line.split()
        if len(f) >= 2 and not line.startswith("#"):
            rows.append((f[0].rstrip("+-"), int(f[1])))
    return rows


def deposited_sequence(path):
    if path.endswith(".seq"):
        return dyana_sequence(path)
    if path.endswith(".nef"):
        rows = loop_with(path, "_nef_sequence.residue_name")
        return [(r["_nef_sequence.residue_name"], int(r["_nef_sequence.sequence_code"])) for r in rows]
    rows = loop_with(path, "_Entity_poly_seq.Mon_ID")
    entity = [(r["_Entity_poly_seq.Mon_ID"], int(r["_Entity_poly_seq.Num"])) for r in rows]
    # One chain of the entity per entity assembly (BMRB 51520: a homodimer);
    # the DYANA form read back numbers each chain after the first at the
    # CYANA offset.
    copies = len(loop_with(path, "_Entity_assembly.Entity_ID"))
    return [(name, number + k * CYANA_OFFSET) for k in range(copies) for name, number in entity]


def check_sequence(source, read, first, chains=1):
    want = deposited_sequence(os.path.join(data, source))
    folder, name = os.path.split(source)
    with scratch(os.path.join(data, folder), name) as work:
        script = read.format(name=name) + "".join(f"write sequence out.{form} {form}\n" for form in SEQUENCE_FORMS)
        out = run_batch(binary, lib, work, script + "quit\n")
        for form, numbered in SEQUENCE_FORMS.items():
            assert f"written to out.{form}" in out, (source, form, out[-2000:])
            back = SEQUENCE_READS.get(form, f"read sequence out.{form}\n{first}\n")
            run_batch(binary, lib, work, back + "write sequence back.seq dyana\nquit\n")
            got = dyana_sequence(os.path.join(work, "back.seq"))
            assert [n for n, _ in got] == [n for n, _ in want], (source, form, got[:5], want[:5])
            # A form without numbers reads several chains back as one.
            if numbered or (first == want[0][1] and chains == 1):
                assert got == want, (source, form, got[:5], want[:5])
    print(f"{source}: {len(want)} residues read back from {len(SEQUENCE_FORMS)} forms")


check_shifts("2l9r_casd/2l9r_docr.nef", "read shifts nef")
check_shifts("2l9r_casd/2l9r.str", "read shifts")
check_shifts("1brv_matched/1brv.prot", "read shifts xeasy")
check_shifts("1brv_matched/bmr4020_v2.1.str", "read shifts")
check_shifts("cyana_ea22_51520/bmr51520.str", "read shifts")

check_sequence("2l9r_casd/2l9r_docr.nef", "read sequence nef {name}\n", 1)
check_sequence("1brv_matched/1brv.seq", "read sequence {name}\n158\n", 158)
check_sequence("cyana_ea22_51520/bmr51520.str", "read star {name} seq\n", 1, chains=2)
