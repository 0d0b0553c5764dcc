"""Every coordinate writer writes every atom held in its residue, each
residue named by chain, number and insertion code.

A table: each model file (PDB and mmCIF forms, read by `read pdb` and
`read mmcif`, and two as NMR-STAR conformer frames, read by `read star`) through each coordinate writer (`write coordinates pdb all`,
`split`, `write allmo`, `write coordinates pdb average` after `average`),
the file written read back by gemmi and compared with gemmi's reading of
the source, residue for residue (chain, number, insertion code, name, in
order) and atom for atom (element and coordinates to the printed
precision; the writers name atoms in their own convention). The average
(of fitted models) is compared by its residues and their atoms' elements.

The models (tests/data/residues_written, and 1L2Y with 9, 9A, 9B, 9C):
residues of one number told apart by insertion codes, in one chain and in
two chains numbered alike; two chains of two residues numbered alike; a
residue outside the library whose chain end holds HXT.

Then the renumbering: after `reset all 1` each residue has a number of its
own and no insertion code, in `write allmo` as in `write coordinates pdb`;
`restore residues` gives back the numbers and codes as read.

Usage: test_residues_written.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

MODELS = [("1l2y_insertion_codes", ""), ("insertion_two_chains", "residues_written"),
          ("two_chains_two_residues", "residues_written"), ("ias_hxt", "residues_written")]
READERS = [("pdb", ".pdb"), ("mmcif", ".cif")]
# The models also given as NMR-STAR conformer-family frames, read by read star.
STAR_TOO = ("two_chains_two_residues", "ias_hxt")


def residues_of(model):
    """[(chain, number, icode, name, [(atom name, x, y, z)])] in file order."""
    out = []
    for chain in model:
        for res in chain:
            atoms = [(a.element.name, "%.3f" % a.pos.x, "%.3f" % a.pos.y, "%.3f" % a.pos.z) for a in res]
            out.append((chain.name, res.seqid.num, res.seqid.icode, res.name, atoms))
    return out


def names_only(residues):
    return [(c, n, i, r, sorted(a[0] for a in atoms)) for c, n, i, r, atoms in residues]


def compare(label, source, written):
    mine, theirs = residues_of(written), residues_of(source)
    if [r[:4] for r in mine] != [r[:4] for r in theirs]:
        fail("%s: residues %s, source %s" % (label, [r[:4] for r in mine][:12], [r[:4] for r in theirs][:12]))
        return
    for a, b in zip(mine, theirs):
        if sorted(a[4]) != sorted(b[4]):
            fail("%s: residue %s %d%s atoms %s, source %s" % (label, a[0], a[1], a[2], sorted(a[4])[:4],
                                                             sorted(b[4])[:4]))
            return


def writes(word, path):
    """(label, script, [written files in model order]) of each writer."""
    read = "read %s %s all\n" % (word, os.path.basename(path))
    return [
        ("write coordinates pdb", read + "write coordinates pdb all w.pdb\nquit\n", ["w.pdb"]),
        ("split", read + "split part\nquit\n", "part_*.pdb"),
        ("write allmo", read + "write allmo a.pdb\nquit\n", ["a.pdb"]),
    ]


def models_written(work, files):
    if isinstance(files, str):
        names = sorted(glob.glob(os.path.join(work, files)), key=lambda p: int(p.rsplit("_", 1)[1][:-4]))
        return [gemmi.read_structure(n)[0] for n in names]
    st = gemmi.read_structure(os.path.join(work, files[0]))
    return [st[k] for k in range(len(st))]


def check_writers(binary, lib, data):
    for stem, folder in MODELS:
        for word, suffix in READERS + ([("star", ".str")] if stem in STAR_TOO else []):
            name = stem + suffix
            with scratch(os.path.join(data, folder), name) as work:
                # gemmi reads the NMR-STAR frame's twin, the PDB file.
                twin = stem + (".pdb" if suffix == ".str" else suffix)
                source = gemmi.read_structure(os.path.join(data, folder, twin))
                for label, script, files in writes(word, os.path.join(work, name)):
                    out = run_batch(binary, lib, work, script)
                    if "went wrong" in out:
                        fail("%s %s: an atom left out" % (name, label))
                    written = models_written(work, files)
                    if len(written) != len(source):
                        fail("%s %s: %d models, source %d" % (name, label, len(written), len(source)))
                    for k, model in enumerate(written[:len(source)]):
                        compare("%s %s model %d" % (name, label, k + 1), source[k], model)
                check_average(binary, lib, work, word, name, source)


def check_average(binary, lib, work, word, name, source):
    run_batch(binary, lib, work, "read %s %s all\naverage all\nwrite coordinates pdb average av.pdb\nquit\n" %
              (word, name))
    average = names_only(residues_of(gemmi.read_structure(os.path.join(work, "av.pdb"))[0]))
    expected = names_only(residues_of(source[0]))
    if average != expected:
        fail("%s average: residues %s, source %s" % (name, [r[:4] for r in average][:12],
                                                     [r[:4] for r in expected][:12]))


def check_renumbering(binary, lib, data):
    name = "1l2y_insertion_codes.pdb"
    with scratch(data, name) as work:
        run_batch(binary, lib, work, "read pdb %s all\nreset all 1\nwrite allmo a.pdb\n"
                  "write coordinates pdb all w.pdb\nrestore residues\nwrite allmo r.pdb\nquit\n" % name)
        for written in ("a.pdb", "w.pdb"):
            seqids = [(r.seqid.num, r.seqid.icode) for r in gemmi.read_structure(os.path.join(work, written))[0][0]]
            if seqids != [(n, " ") for n in range(1, 21)]:
                fail("reset all 1, %s: residues %s" % (written, seqids[7:13]))
        source = gemmi.read_structure(os.path.join(work, name))
        compare("restore residues, write allmo", source[0], gemmi.read_structure(os.path.join(work, "r.pdb"))[0])


def main():
    binary, lib, data = sys.argv[1], sys.argv[2], sys.argv[3]
    check_writers(binary, lib, data)
    check_renumbering(binary, lib, data)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
