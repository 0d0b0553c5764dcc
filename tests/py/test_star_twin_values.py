"""What the NEF and the NMR-STAR twin of one entry give comes back from
every form written: dihedral limits without a target stay without one, RDC
lists keep their restraint ids and the alignment tensor they give, and the
NMR-STAR file written from a NEF file holds its shifts and RDCs.

2L9R's files as deposited: the CcpNmr NEF (two dihedral lists of lower and
upper limits alone, two RDC lists with tensor magnitude, rhombicity and
tensor residue, shifts and spectra) and the wwPDB's NMR-STAR file made from
it. Every value is compared with the file it came from as gemmi reads it.

- read star, write nef / star: each dihedral keeps "." as its target and
  uncertainty (before: the middle and half-width of its limits); each RDC
  its list's ids (before: the second list's 1..36 became 37..72) and each
  list its tensor (before: none written).
- read nef, write star: the RDC frames with their tensors and the shift
  frame (before: no RDC, no shift), the spectra counted as left out; read
  back in a fresh run and written as NEF, the RDCs are the NEF's.
- write rdc cyana: an orientation line for each medium with the tensor its
  list gave (before: the header alone), read back with read rdc cyana.

Usage: test_star_twin_values.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

NEF_FILE = os.path.join("nef", "2l9r_docr.nef")
STAR_FILE = os.path.join("star", "2l9r.str")

# The loops compared, in each form: category and the items of id and values.
TORSIONS = {
    "nef": ("_nef_dihedral_restraint.",
            ["restraint_id", "target_value", "target_value_uncertainty", "lower_limit", "upper_limit"]),
    "star": ("_Torsion_angle_constraint.",
             ["ID", "Angle_target_val", "Angle_target_val_err", "Angle_lower_bound_val", "Angle_upper_bound_val"]),
}
RDCS = {
    "nef": ("_nef_rdc_restraint.", ["restraint_id", "target_value", "target_value_uncertainty"]),
    "star": ("_RDC_constraint.", ["ID", "Target_value", "Target_value_uncertainty"]),
}
TENSORS = {
    "nef": ["_nef_rdc_restraint_list.tensor_magnitude", "_nef_rdc_restraint_list.tensor_rhombicity",
            "_nef_rdc_restraint_list.tensor_sequence_code"],
    "star": ["_RDC_constraint_list.Tensor_magnitude", "_RDC_constraint_list.Tensor_rhombicity",
             "_RDC_constraint_list.Tensor_auth_seq_ID"],
}


def form_of(path):
    return "nef" if path.endswith(".nef") else "star"


def frames(path):
    """The save frames of a STAR file (frame references, $entity_1 as
    deposited, quoted first for gemmi)."""
    text = re.sub(r"(?<=\s)(\$\S+)", r"'\1'", open(path).read())
    return [item.frame for item in gemmi.cif.read_string(text).sole_block() if item.frame is not None]


def number(value):
    return None if gemmi.cif.is_null(value) else round(float(value), 3)


def lists(path, loops):
    """[[(id, values...)] of each frame holding the loop], in file order."""
    category, tags = loops[form_of(path)]
    found = []
    for frame in frames(path):
        table = frame.find(category, tags)
        if len(table):
            found.append([(int(row[0]),) + tuple(number(v) for v in list(row)[1:]) for row in table])
    return found


def tensors(path):
    """[(magnitude, rhombicity, tensor residue)] of each RDC list, a
    case-blind look-up (the wwPDB writes Tensor_Auth_seq_ID)."""
    wanted = [t.lower() for t in TENSORS[form_of(path)]]
    found = []
    for frame in frames(path):
        items = {item.pair[0].lower(): item.pair[1] for item in frame if item.pair is not None}
        if any(k.startswith(("_nef_rdc_restraint_list.", "_rdc_constraint_list.")) for k in items):
            found.append(tuple(number(items[w]) if w in items else None for w in wanted))
    return found


def cyana_orientations(path):
    """[(medium, magnitude, rhombicity, residue)] of the orientation lines
    under a CYANA RDC table's first header line."""
    rows = []
    for line in open(path):
        words = line.split()
        if line.startswith("#") or len(words) not in (3, 4):
            continue
        rows.append((int(words[0]), float(words[1]), float(words[2]), int(words[3]) if len(words) == 4 else None))
    return rows


def same(got, want, what):
    assert got == want, (what, len(got), len(want), [(g, w) for g, w in zip(got, want) if g != w][:3])


def star_read_back(work):
    """read star of the deposited NMR-STAR file, written in every form."""
    run_batch(binary, lib, work, "read star 2l9r.str\nwrite nef a.nef\nwrite star a.str\nwrite rdc cyana a.rdc\nquit\n")
    source = os.path.join(work, "2l9r.str")
    torsions, rdcs, tensor = lists(source, TORSIONS), lists(source, RDCS), tensors(source)
    assert len(torsions) == 2 and all(t[1] is None and t[2] is None for rows in torsions for t in rows), torsions[0][:2]
    assert len(rdcs) == 2 and rdcs[1][0][0] == 1 and all(t[0] is not None for t in tensor), (rdcs[1][:1], tensor)
    for written in ("a.nef", "a.str"):
        path = os.path.join(work, written)
        same(lists(path, TORSIONS), torsions, written + " dihedrals")
        same(lists(path, RDCS), rdcs, written + " RDCs")
        same(tensors(path), tensor, written + " tensors")
    same(cyana_orientations(os.path.join(work, "a.rdc")),
         [(m + 1, t[0], t[1], int(t[2])) for m, t in enumerate(tensor)], "CYANA orientations")
    print("read star:", sum(map(len, torsions)), "dihedrals,", sum(map(len, rdcs)), "RDCs of",
          len(tensor), "tensors as the NMR-STAR file gives them")


def nef_to_star(work):
    """read nef of the deposited NEF file, written as NMR-STAR and read back."""
    said = run_batch(binary, lib, work, "read nef 2l9r_docr.nef\nwrite star b.str\nwrite rdc cyana b.rdc\nquit\n")
    source = os.path.join(work, "2l9r_docr.nef")
    rdcs, tensor = lists(source, RDCS), tensors(source)
    assert len(rdcs) == 2 and len(tensor) == 2, (len(rdcs), tensor)
    written = os.path.join(work, "b.str")
    same(lists(written, RDCS), rdcs, "b.str RDCs")
    same(tensors(written), tensor, "b.str tensors")
    shifts = [number(row[0]) for f in frames(source) for row in f.find("_nef_chemical_shift.", ["value"])]
    held = [number(row[0]) for f in frames(written) for row in f.find("_Atom_chem_shift.", ["Val"])]
    # A methyl's one NEF row is a row per proton there.
    same(sorted(set(held)), sorted(set(shifts)), "b.str shifts")
    spectra = sum(1 for f in frames(source) if len(f.find("_nef_peak.", ["index"])))
    assert "*WARN* %d spectra" % spectra in said and "left out: the NMR-STAR file holds no spectra" in said, said[-800:]
    run_batch(binary, lib, work, "read star b.str\nwrite nef c.nef\nquit\n")
    same(lists(os.path.join(work, "c.nef"), RDCS), rdcs, "c.nef RDCs")
    same(tensors(os.path.join(work, "c.nef")), tensor, "c.nef tensors")
    run_batch(binary, lib, work, "read nef 2l9r_docr.nef seq\nread rdc cyana b.rdc\nwrite rdc nef d.nef\nquit\n")
    same([t[:2] for t in tensors(os.path.join(work, "d.nef"))], [t[:2] for t in tensor], "CYANA tensors read back")
    print("write star:", sum(map(len, rdcs)), "RDCs,", len(tensor), "tensors and", len(held), "shifts of the NEF file")


with scratch(data, NEF_FILE, STAR_FILE) as folder:
    star_read_back(folder)
    nef_to_star(folder)
