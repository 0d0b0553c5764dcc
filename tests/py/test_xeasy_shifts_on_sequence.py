#!/usr/bin/python3
"""An XEASY shift list names no residue: its residues take their names from
the residues held, a sequence read without coordinates as much as a model.
The NEF shift rows written after `read sequence` are the rows written after
reading the entry's model, and gemmi reads them with the residue names of
the sequence file at every number.

1BRV: the deposited XEASY list and CYANA sequence (158-189) against the
entry's PDB file: glycine 178's HA1/HA2 (the XEASY names of HA2/HA3) are
its pair of alpha protons, THR HB and LEU HG keep their names. 2L9R: the
NEF entry's list written to XEASY and read back after a sequence written
here from the NEF's sequence loop, against the entry's first model: every
pair the entry names x/y comes back x/y."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
binary, lib, data = sys.argv[1:4]


def run(work, script):
    return run_batch(binary, lib, work, script, timeout=300)


def nef_shifts(path):
    """{(sequence code, atom name): (residue name, value)} of the shift loops."""
    rows = {}
    for block in gemmi.cif.read(path):
        for item in block:
            if item.frame is None:
                continue
            loop = item.frame.find("_nef_chemical_shift.", ["sequence_code", "residue_name", "atom_name", "value"])
            for r in loop:
                rows[(int(r[0]), r[2])] = (r[1], float(r[3]))
    return rows


def nef_sequence(path):
    """{sequence code: residue name} of the NEF sequence loop."""
    residues = {}
    for block in gemmi.cif.read(path):
        for item in block:
            if item.frame is not None:
                for r in item.frame.find("_nef_sequence.", ["sequence_code", "residue_name"]):
                    residues[int(r[0])] = r[1]
    return residues


def cyana_sequence(path):
    """{number: name} of a CYANA sequence file (name and number a line)."""
    residues = {}
    for line in open(path):
        words = line.split("#")[0].split()
        if len(words) == 2 and words[1].lstrip("-").isdigit():
            residues[int(words[1])] = words[0]
    return residues


def written_rows(work, reads, shifts, out):
    run(work, f"{reads}read shifts xeasy {shifts}\nwrite shifts nef {out}\nquit\n")
    return nef_shifts(os.path.join(work, out))


def check_names(rows, sequence, where):
    for (number, atom), (name, _) in rows.items():
        assert name == sequence[number], (where, number, atom, name, sequence.get(number))


def check_1brv():
    with scratch(data, "1brv.prot", "1brv.seq", "pdb1brv.ent") as work:
        on_sequence = written_rows(work, "read sequence 1brv.seq\n158\n", "1brv.prot", "on_sequence.nef")
        on_model = written_rows(work, "read pdb pdb1brv.ent\n", "1brv.prot", "on_model.nef")
        sequence = cyana_sequence(os.path.join(work, "1brv.seq"))
    assert on_sequence == on_model, sorted(set(on_sequence.items()) ^ set(on_model.items()))[:10]
    check_names(on_sequence, sequence, "1brv")
    # 1brv.prot: 109 3.560 HA1 178 and 110 4.100 HA2 178.
    glycine = {atom: value for (number, atom), (_, value) in on_sequence.items() if number == 178}
    assert "HA1" not in glycine and sorted(v for a, v in glycine.items() if a.startswith("HA")) == [3.56, 4.1], glycine
    for (number, atom), (name, _) in on_sequence.items():
        assert not (name == "THR" and atom == "HB%") and not (name == "LEU" and atom == "HG%"), (number, name, atom)


def check_2l9r():
    with scratch(data, "nef/2l9r_docr.nef", "2l9r_model1.cif") as work:
        entry = os.path.join(work, "2l9r_docr.nef")
        run(work, "read nef 2l9r_docr.nef\nwrite shifts xeasy out.prot\nquit\n")
        sequence = nef_sequence(entry)
        with open(os.path.join(work, "entry.seq"), "w") as f:
            f.writelines(f"{name} {number}\n" for number, name in sorted(sequence.items()))
        on_sequence = written_rows(work, "read sequence entry.seq\n\n", "out.prot", "on_sequence.nef")
        on_model = written_rows(work, "read mmcif 2l9r_model1.cif\n", "out.prot", "on_model.nef")
        deposited = nef_shifts(entry)
    assert on_sequence == on_model, sorted(set(on_sequence.items()) ^ set(on_model.items()))[:10]
    check_names(on_sequence, sequence, "2l9r")
    pairs = {key: value for key, value in deposited.items() if key[1][-1] in "xy"}
    assert pairs and all(on_sequence.get(key) == value for key, value in pairs.items()), \
        [(key, value, on_sequence.get(key)) for key, value in pairs.items() if on_sequence.get(key) != value][:10]


check_1brv()
check_2l9r()
print("ok")
