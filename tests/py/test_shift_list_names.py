#!/usr/bin/python3
"""A shift list is named after the file it came from, and a NEF file of
shifts holds the molecular system they are on.

Names: the shift frame of write nef is named after the shift file read,
whatever was read after it or before it: a sequence (before, the frame was
named nef_chemical_shift_list_1brv.seq-like after the later file), a read
refused, a model read first (before, ..._6qeu_upload.pdb); a NEF frame
that names no list (nef_chemical_shift_list alone) takes its file's name
too, and so does BMRB 4020's NMR-STAR 2.1 file read by read star after a
model (before, ..._1brv_two_chains.pdb).

Molecular system: 6QEU's shift upload read with no sequence held, written
by write nef and by write shifts nef, holds the 82 residues its rows name
(numbers and names as gemmi reads the upload, one chain, start to end), and
read nef of that file gives every shift on them; with a model held, write
shifts nef holds the model's sequence as write nef does (before, no
molecular system in either). An XEASY list, which names no residue, gives
none, and the write says why.

Usage: test_shift_list_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
UPLOAD = "6qeu_shifts.str"
MODEL = "6qeu_upload.pdb"
REFUSED = "read upl cyana %s" % MODEL


def frames(path):
    """The save frame names of a STAR file."""
    return [item.frame.name for block in gemmi.cif.read(path) for item in block if item.frame is not None]


def sequence_rows(path):
    """(chain, sequence code, residue, linking) of a NEF molecular system."""
    return category_rows(path, "_nef_sequence", ["chain_code", "sequence_code", "residue_name", "linking"])


def shift_rows(path):
    return set(category_rows(path, "_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name",
                                                           "atom_name", "value"]))


def check_names(work):
    path = lambda name: os.path.join(work, name)  # noqa: E731
    with open(path("CCPN_assignment_project.nef")) as f:
        text = f.read()
    with open(path("unnamed.nef"), "w") as f:
        f.write(text.replace("nef_chemical_shift_list_default", "nef_chemical_shift_list"))
    cases = [
        ("read pdb %s\nread star %s shifts" % (MODEL, UPLOAD), 0, "6qeu_shifts.str"),
        ("read star %s shifts\n%s" % (UPLOAD, REFUSED), 1, "6qeu_shifts.str"),
        ("read shifts xeasy 1brv.prot\nread sequence 1brv.seq\n", 0, "1brv.prot"),
        ("read nef unnamed.nef all\n%s" % REFUSED, 1, "unnamed.nef"),
    ]
    shared = os.environ.get("QUILLON_SHARED_DATA", "")
    if shared and os.path.isdir(shared):
        shutil.copy(os.path.join(shared, "1brv_matched", "bmr4020_v2.1.str"), work)
        cases.append(("read pdb 1brv_two_chains.pdb\nread star bmr4020_v2.1.str shifts", 0, "bmr4020_v2.1.str"))
    for reads, status, name in cases:
        run_batch(binary, lib, work, "%s\nwrite nef n.nef\nquit\n" % reads, status=status)
        shifts = [f for f in frames(path("n.nef")) if f.startswith("nef_chemical_shift_list")]
        assert shifts == ["nef_chemical_shift_list_" + name], (reads, shifts)


def check_molecular_systems(work):
    path = lambda name: os.path.join(work, name)  # noqa: E731
    table = gemmi.cif.read(path(UPLOAD)).sole_block().find_mmcif_category("_Atom_chem_shift.")
    residues = sorted({(int(r[1]), r[2]) for r in table if r[6] not in (".", "?")})
    assert len(residues) == 82, len(residues)
    out = run_batch(binary, lib, work, "read star %s shifts\nwrite nef m.nef\nwrite shifts nef s.nef\nquit\n"
                    % UPLOAD)
    assert "  > WRITER: 82 residues written to m.nef\n" in out, out[-2000:]
    for name in ("m.nef", "s.nef"):
        rows = sequence_rows(path(name))
        assert [(int(r[1]), r[2]) for r in rows] == residues, (name, rows[:5])
        assert {r[0] for r in rows} == {"A"} and rows[0][3] == "start" and rows[-1][3] == "end", (name, rows[:2])
        assert {r[3] for r in rows[1:-1]} == {"middle"}, name
        out = run_batch(binary, lib, work, "read nef %s all\nwrite nef back.nef\nquit\n" % name)
        assert "lacks" not in out and "otherwise" not in out, (name, out[-2000:])
        assert shift_rows(path("back.nef")) == shift_rows(path(name)), name

    run_batch(binary, lib, work, "read pdb %s\nread star %s shifts\nwrite nef m.nef\nwrite shifts nef s.nef\nquit\n"
              % (MODEL, UPLOAD))
    held = [(ch.name, str(r.seqid.num), r.name) for ch in gemmi.read_structure(path(MODEL))[0] for r in ch]
    for name in ("m.nef", "s.nef"):
        assert [r[:3] for r in sequence_rows(path(name))] == held, (name, sequence_rows(path(name))[:3], held[:3])

    out = run_batch(binary, lib, work, "read shifts xeasy 1brv.prot\nwrite nef x.nef\nquit\n")
    assert re.search(r"no molecular system written, which a NEF file holds: no sequence is held and the shifts "
                     r"name residue A \d+ by its number alone", out), out[-2000:]
    assert not sequence_rows(path("x.nef")) and len(shift_rows(path("x.nef"))) > 100


with scratch(data, MODEL, "1brv.prot", "1brv.seq", "1brv_two_chains.pdb", os.path.join("star", UPLOAD),
             os.path.join("nef", "CCPN_assignment_project.nef")) as work:
    check_names(work)
    check_molecular_systems(work)
print("ok")
