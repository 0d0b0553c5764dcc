"""Atom-site rows read as the file numbers their models, checked against
gemmi: the rows of 1L2Y's models 1 and 2 alternating (1l2y_alternating_models.cif)
give gemmi's two models of 304 atoms, each atom in its model, not 608
one-atom models; models 1-3 numbered only in the older `_atom_site.ndb_model`
(1l2y_ndb_model.cif) give the three models gemmi reads when that column bears
the archive's name of today, `pdbx_PDB_model_num`; the same rows under a
column of no known name give one model whose residue numbers come again, and
the read says so. An NMR-STAR conformer frame whose models alternate is
grouped as well: 1l2y_3models_coords.str with its rows interleaved gives the
models of the frame as written.

Usage: test_mmcif_model_numbers.py QUILLON_BINARY LIB_DIR DATA_DIR
Environment: QUILLON_COORDS_DUMP (the model dump tool)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import SKIPPED, coords_dump, fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()


def dump(tool, lib, path, star=False):
    """Atoms by model slot: (chain, number, residue, row's atom name, x, y, z)."""
    return {k: [a[:3] + (a[4],) + tuple(round(x, 3) for x in a[5:]) for a in atoms]
            for k, atoms in coords_dump(tool, lib, path, star).items()}


def gemmi_models(path):
    return [[(ch.name, res.seqid.num, res.name, at.name, round(at.pos.x, 3), round(at.pos.y, 3), round(at.pos.z, 3))
             for ch in model for res in ch for at in res] for model in gemmi.read_structure(path)]


def summary(models, residues, atoms):
    return "%7d models, each has  1 chains, %4d residues, %7d atoms, %7d total atom records " % (
        models, residues, atoms, models * atoms)


def check_models(name, mine, theirs):
    """The model slots 1..n of a dump against gemmi's models."""
    if len(mine) - 1 != len(theirs):
        fail("%s: %d models, gemmi %d" % (name, len(mine) - 1, len(theirs)))
        return
    for k, model in enumerate(theirs, start=1):
        if mine[k] != model:
            diff = next((a, b) for a, b in zip(mine[k] + [None] * len(model), model) if a != b)
            fail("%s model %d: %d atoms (gemmi %d), first difference %s against %s" % (
                name, k, len(mine[k]), len(model), diff[0], diff[1]))


def main():
    binary, lib, data = sys.argv[1], sys.argv[2], sys.argv[3]
    tool = os.environ.get("QUILLON_COORDS_DUMP", "")
    if not tool:
        print("no dump tool (QUILLON_COORDS_DUMP): skipped")
        return SKIPPED
    with scratch(data, "1l2y_alternating_models.cif", "1l2y_ndb_model.cif") as work:
        check(binary, lib, data, tool, work)
    print("%d failures" % len(failures))
    return 1 if failures else 0


def check(binary, lib, data, tool, work):
    alternating = os.path.join(work, "1l2y_alternating_models.cif")
    out = run_batch(binary, lib, work, "read mmcif 1l2y_alternating_models.cif\nquit\n")
    if summary(2, 20, 304) not in out or "grouped by model number" not in out:
        fail("1l2y_alternating_models.cif: no summary of 2 models of 20 residues and no note of the grouping")
    check_models("1l2y_alternating_models.cif", dump(tool, lib, alternating), gemmi_models(alternating))

    ndb = os.path.join(work, "1l2y_ndb_model.cif")
    text = open(ndb).read()
    renamed = os.path.join(work, "renamed.cif")
    with open(renamed, "w") as f:
        f.write(text.replace("_atom_site.ndb_model", "_atom_site.pdbx_PDB_model_num"))
    out = run_batch(binary, lib, work, "read mmcif 1l2y_ndb_model.cif\nquit\n")
    if summary(3, 20, 304) not in out or "residue numbers twice" in out:
        fail("1l2y_ndb_model.cif: no summary of 3 models of 20 residues, or residue numbers said twice")
    check_models("1l2y_ndb_model.cif", dump(tool, lib, ndb), gemmi_models(renamed))

    with open(os.path.join(work, "unnumbered.cif"), "w") as f:
        f.write(text.replace("_atom_site.ndb_model", "_atom_site.ordinal_model"))
    out = run_batch(binary, lib, work, "read mmcif unnumbered.cif\nquit\n")
    said = "1 of the 1 models read hold residue numbers twice, apart (model 1: 40 residues come again after others, " \
           "the first A ASN 1)"
    if summary(1, 60, 912) not in out or said not in out:
        fail("unnumbered.cif: one model of 60 residues expected, its repeated numbers said")

    frame = open(os.path.join(data, "star", "1l2y_3models_coords.str")).read().splitlines()
    rows = [l for l in frame if l.strip()[:1].isdigit()]
    by_model = [[r for r in rows if r.split()[0] == str(m)] for m in (1, 2, 3)]
    interleaved = [r for group in zip(*by_model) for r in group]
    start = frame.index(rows[0])
    with open(os.path.join(work, "interleaved.str"), "w") as f:
        f.write("\n".join(frame[:start] + interleaved + frame[start + len(rows):]) + "\n")
    mine = dump(tool, lib, os.path.join(work, "interleaved.str"), star=True)
    written = dump(tool, lib, os.path.join(data, "star", "1l2y_3models_coords.str"), star=True)
    if len(mine) != 4 or any(mine[k] != written[k] for k in (1, 2, 3)):
        fail("interleaved.str: %d models, not those of the frame in model order" % (len(mine) - 1))


if __name__ == "__main__":
    sys.exit(main())
