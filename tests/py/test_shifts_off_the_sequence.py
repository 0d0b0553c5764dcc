#!/usr/bin/python3
"""Shift rows on a residue the sequence held names otherwise are counted,
named and left out, and rows on residues it lacks are counted at the read
and at the write, by every shift reader: the list reader (NMR-STAR 3 and
XEASY lists), read star and read nef, against a model read from PDB or
mmCIF, a sequence read alone, or the NEF file's own sequence.

The fixtures are deposited files changed as a user's are: 6QEU's shift
upload with the rows of residues 4 and 12 named as a mutant's (ASP 4 ASN,
HIS 12 TYR), its model cut to begin at residue 4 (a model of a construct
shorter than the list); 1BRV's XEASY list against its model cut to begin at
residue 175; 2L9R's NEF entry with the shift rows of residue 38 named GLY
(its sequence, and model, hold ALA). The counts expected are made here
from the files as gemmi reads them; the NEF files written are read by
gemmi: no shift row names a residue otherwise than the sequence written,
and the rows on residues it lacks are the ones counted."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
binary, lib, data = sys.argv[1:4]

MUTATIONS = {(4, "ASP"): "ASN", (12, "HIS"): "TYR"}


def run(work, script):
    return run_batch(binary, lib, work, script, timeout=300)


def upload_rows(path):
    """(residue number, residue name, atom) of the rows of a shift upload
    that give a value, as gemmi reads its loop."""
    block = gemmi.cif.read(path).sole_block()
    loop = block.find("_Atom_chem_shift.", ["Comp_index_ID", "Comp_ID", "Atom_ID", "Val"])
    return [(int(r[0]), r[1], r[2]) for r in loop if r[3] not in (".", "?")]


def xeasy_rows(path):
    """(residue number, None, atom) of the rows of an XEASY list that give a
    shift (999.000 marks an atom not assigned)."""
    rows = []
    for line in open(path):
        words = line.split("#")[0].split()
        if len(words) >= 5 and float(words[1]) < 999:
            rows.append((int(words[4]), None, words[3]))
    return rows


def residues_of(path):
    """{number: name} of the first model of a coordinate file."""
    model = gemmi.read_structure(path)[0]
    return {res.seqid.num: res.name for chain in model for res in chain}


def ranges(numbers):
    """'1-3 7' of the numbers, as the program names residues."""
    numbers, text = sorted(set(numbers)), []
    k = 0
    while k < len(numbers):
        last = k
        while last + 1 < len(numbers) and numbers[last + 1] == numbers[last] + 1:
            last += 1
        text.append(str(numbers[k]) if last == k else "%d-%d" % (numbers[k], numbers[last]))
        k = last + 1
    return " ".join(text)


def expected(rows, residues):
    """The rows on residues named otherwise, and those outside, of a list."""
    other = [r for r in rows if r[0] in residues and r[1] and r[1] != residues[r[0]]]
    outside = [r for r in rows if r[0] not in residues]
    return other, outside


def nef_rows(path):
    """The sequence {(chain, code): name} and the shift rows (chain, code,
    name) of a NEF file."""
    sequence, shifts = {}, []
    for block in gemmi.cif.read(path):
        for item in block:
            if item.frame is None:
                continue
            for r in item.frame.find("_nef_sequence.", ["chain_code", "sequence_code", "residue_name"]):
                sequence[(r[0], r[1])] = r[2]
            for r in item.frame.find("_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name"]):
                shifts.append((r[0], r[1], r[2]))
    return sequence, shifts


def check(out, written, rows, residues, where):
    other, outside = expected(rows, residues)
    said = re.search(r"\s(\d+) shifts left out: the sequence held names their residues otherwise \((.*)\)\n", out)
    if other:
        assert said and int(said.group(1)) == len(other), (where, len(other), out[-3000:])
        for number, name, _ in other:
            assert "A %d %s (%s held)" % (number, name, residues[number]) in said.group(2), (where, said.group(2))
    else:
        assert not said, (where, said.group(0))
    lacks = "shifts on residues the sequence held lacks (A %s)" % ranges(r[0] for r in outside)
    if outside:
        assert "%7d %s: kept" % (len(outside), lacks) in out, (where, len(outside), lacks, out[-3000:])
        assert "  > WRITER: ** %d %s written" % (len(outside), lacks) in out, (where, out[-2000:])
    else:
        assert "the sequence held lacks" not in out, where
    sequence, shifts = nef_rows(written)
    renamed = [s for s in shifts if sequence.get(s[:2], s[2]) != s[2]]
    assert not renamed, (where, renamed[:5])
    assert sum(s[:2] not in sequence for s in shifts) == len(outside), where


def cut_model(source, target, first):
    """The coordinate lines of `source` of residues numbered from `first` on."""
    with open(source) as f, open(target, "w") as out:
        for line in f:
            if line.startswith(("ATOM", "HETATM", "ANISOU", "TER")) and len(line) > 26 and int(line[22:26]) < first:
                continue
            out.write(line)


def mutant_upload(source, target):
    with open(source) as f, open(target, "w") as out:
        for line in f:
            words = line.split()
            key = (int(words[1]), words[2]) if len(words) > 8 and words[1].isdigit() else None
            out.write(line.replace(" %s " % key[1], " %s " % MUTATIONS[key], 1) if key in MUTATIONS else line)


def check_lists():
    with scratch(data, "star/6qeu_shifts.str", "6qeu_2models.pdb", "1brv.prot", "pdb1brv.ent") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        mutant_upload(path("6qeu_shifts.str"), path("mutant.str"))
        cut_model(path("6qeu_2models.pdb"), path("from4.pdb"), 4)
        rows, residues = upload_rows(path("mutant.str")), residues_of(path("from4.pdb"))
        assert len(expected(rows, residues)[0]) > 0 and len(expected(rows, residues)[1]) > 0
        with open(path("from4.seq"), "w") as f:
            f.writelines("%s %d\n" % (name, number) for number, name in sorted(residues.items()))
        for holder in ("read pdb from4.pdb\n", "read sequence from4.seq\n\n"):
            for reader in ("read shifts mutant.str", "read star mutant.str"):
                out = run(work, "%s%s\nwrite nef out.nef\nquit\n" % (holder, reader))
                check(out, path("out.nef"), rows, residues, (holder, reader))
        cut_model(path("pdb1brv.ent"), path("from175.pdb"), 175)
        out = run(work, "read pdb from175.pdb\nread shifts xeasy 1brv.prot\nwrite nef out.nef\nquit\n")
        check(out, path("out.nef"), xeasy_rows(path("1brv.prot")), residues_of(path("from175.pdb")), "xeasy")


def check_nef():
    with scratch(data, "nef/2l9r_docr.nef", "2l9r_model1.cif") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        lines = open(path("2l9r_docr.nef")).read().split("\n")
        start = next(k for k, line in enumerate(lines) if "_nef_chemical_shift.chain_code" in line)
        for k in range(start, len(lines)):
            words = lines[k].split()
            if len(words) > 3 and words[:3] == ["A", "38", "ALA"]:
                lines[k] = lines[k].replace(" ALA ", " GLY ", 1)
        with open(path("mutant.nef"), "w") as f:
            f.write("\n".join(lines))
        sequence, shifts = nef_rows(path("mutant.nef"))
        rows = [(int(code), name, None) for chain, code, name in shifts]
        residues = residues_of(path("2l9r_model1.cif"))
        assert {int(code): name for (chain, code), name in sequence.items()} == residues
        for holder, reader in (("", "read nef mutant.nef"),
                               ("read mmcif 2l9r_model1.cif\n", "read nef mutant.nef shifts")):
            out = run(work, "%s%s\nwrite nef out.nef\nquit\n" % (holder, reader))
            check(out, path("out.nef"), rows, residues, reader)


check_lists()
check_nef()
print("ok")
