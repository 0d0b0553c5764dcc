"""A model read from mmCIF is numbered by one numbering, whole: the author's
(auth_asym_id, auth_seq_id and pdbx_PDB_ins_code) where the file gives
author numbers, else the labels' (label_asym_id and label_seq_id, which
know no insertion code); the read says which.

1L2Y's 3 models with residues 10-12 numbered 9A, 9B, 9C
(1l2y_insertion_codes.pdb) in four forms: the PDB file; gemmi's mmCIF,
which leaves out auth_atom_id where the names agree (label_seq_id 10-12
beside the author's 9A-9C); the same with auth_atom_id and auth_comp_id;
and the same without the author's columns (auth_seq_id, auth_asym_id,
pdbx_PDB_ins_code). For each:
- the read's line names the numbering taken;
- `write coordinates pdb all`, read back by gemmi, holds gemmi's residues
  of the source by (chain, number, insertion code, name) in that numbering
  (the author's, or label_asym_id and label_seq_id without codes), with
  their atoms at the source's coordinates;
- `fitt 1 backbone RANGE` gives numpy's RMSD of each model over the N, CA
  and C of the residues the range names in that numbering.
Before, the mmCIF form without auth_atom_id was held as ASP 9, GLY 10A,
GLY 11B, PRO 12C (label numbers with the author's codes), and fitt 1
backbone A:9..A:12 gave 0.000/0.046/0.071 A where numpy gives
0.000/0.103/0.324.

Usage: test_mmcif_numberings.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402
from test_insertion_analyses import FIT_LINE, code, fitted_rmsds  # noqa: E402

gemmi = gemmi_or_skip()

SOURCE = "1l2y_insertion_codes.pdb"
AUTHOR_LINE = "residues numbered as their author numbers them: auth_asym_id, auth_seq_id, pdbx_PDB_ins_code"
LABEL_LINE = "residues numbered by their labels, without insertion codes (the file gives no author numbers): " \
             "label_asym_id, label_seq_id"


def structure_with_labels(work):
    """The source, its label_seq_id given by its sequence, its one chain's
    label A."""
    st = gemmi.read_structure(os.path.join(work, SOURCE))
    st.setup_entities()
    for entity in st.entities:
        entity.full_sequence = [r.name for r in st[0].get_subchain(entity.subchains[0])]
        entity.subchains = ["A"]
    for model in st:
        for res in model["A"]:
            res.subchain = "A"
    st.assign_label_seq_id()
    return st


def write_form(st, work, name, change):
    """gemmi's mmCIF of `st` with its atom-site columns changed by `change`
    ({item: values} in file order)."""
    doc = st.make_mmcif_document()
    block = doc.sole_block()
    columns = block.get_mmcif_category("_atom_site.", raw=True)
    change(columns)
    block.set_mmcif_category("_atom_site.", columns, raw=True)
    doc.write_file(os.path.join(work, name))


def with_author_names(columns):
    columns["auth_comp_id"] = list(columns["label_comp_id"])
    columns["auth_atom_id"] = list(columns["label_atom_id"])


def without_author_numbers(columns):
    for item in ("auth_seq_id", "auth_asym_id", "pdbx_PDB_ins_code"):
        del columns[item]


def make_forms(work):
    """The source with its labels; its mmCIF forms written beside it."""
    st = structure_with_labels(work)
    write_form(st, work, "without_auth_atom_id.cif", lambda columns: None)
    write_form(st, work, "with_auth_atom_id.cif", with_author_names)
    write_form(st, work, "labels_only.cif", without_author_numbers)
    return st


def expected_residues(st, by_author):
    """[[(chain, residue text, name, {atom: position})] per model] of the
    source in the numbering a form takes."""
    models = []
    for model in st:
        residues = []
        for ch in model:
            for r in ch:
                key = (ch.name, code(r)) if by_author else (r.subchain, str(r.label_seq))
                residues.append(key + (r.name, {a.name: np.array(a.pos.tolist()) for a in r}))
        models.append(residues)
    return models


def written_residues(path):
    st = gemmi.read_structure(path)
    return [[(ch.name, code(r), r.name, {a.name: np.array(a.pos.tolist()) for a in r})
             for ch in m for r in ch] for m in st]


def same_models(written, expected):
    """None, or the first difference between two lists of models."""
    if len(written) != len(expected):
        return "%d models, expected %d" % (len(written), len(expected))
    for m, (mine, theirs) in enumerate(zip(written, expected)):
        keys, wanted = [r[:3] for r in mine], [r[:3] for r in theirs]
        if keys != wanted:
            k = next((k for k, (a, b) in enumerate(zip(keys, wanted)) if a != b), min(len(keys), len(wanted)))
            return "model %d: residue %d is %s, expected %s" % (m + 1, k + 1, keys[k:k + 1], wanted[k:k + 1])
        for a, b in zip(mine, theirs):
            for name, xyz in b[3].items():
                if name in a[3] and np.abs(a[3][name] - xyz).max() > 0.0015:
                    return "model %d: %s %s at %s, expected %s" % (m + 1, a[:3], name, a[3][name], xyz)
    return None


# Each form: its file, whether it is numbered by the author, and the ranges
# fitted with the residues each names in that numbering.
AUTHOR_RANGES = [("A:9..A:12", ["9", "9A", "9B", "9C", "10", "11", "12"]), ("9A-9C", ["9A", "9B", "9C"])]
FORMS = [
    (SOURCE, True, AUTHOR_RANGES),
    ("without_auth_atom_id.cif", True, AUTHOR_RANGES),
    ("with_auth_atom_id.cif", True, AUTHOR_RANGES),
    ("labels_only.cif", False, [("A:9..A:12", ["9", "10", "11", "12"])]),
]


def check_form(binary, lib, work, st, name, by_author, ranges):
    word = "pdb" if name.endswith(".pdb") else "mmcif"
    script = "read %s %s all\nwrite coordinates pdb all out.pdb\n" % (word, name)
    script += "".join("fitt 1 backbone %s\n" % text for text, _ in ranges)
    out = run_batch(binary, lib, work, script + "quit\n")
    if word == "mmcif" and (AUTHOR_LINE if by_author else LABEL_LINE) not in out:
        fail("%s: the read does not say its numbering:\n%s" % (name, out[out.find("mmCIF ----"):][:600]))
    expected = expected_residues(st, by_author)
    differs = same_models(written_residues(os.path.join(work, "out.pdb")), expected)
    if differs:
        fail("%s: written %s" % (name, differs))
    fits = FIT_LINE.findall(out)
    for k, (text, residues) in enumerate(ranges):
        want = fitted_rmsds(expected, {("A", r) for r in residues})
        got = [float(v) for _, v in fits[k * len(st):(k + 1) * len(st)]]
        if len(got) != len(want) or any(abs(a - b) > 0.001 for a, b in zip(got, want)):
            fail("%s fitt 1 backbone %s: %s, numpy %s" % (name, text, got, ["%.3f" % w for w in want]))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, SOURCE) as work:
        st = make_forms(work)
        for name, by_author, ranges in FORMS:
            check_form(binary, lib, work, st, name, by_author, ranges)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
