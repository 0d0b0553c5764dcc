"""Two models aligned by sequence and superimposed (align), checked against
numpy with the models read by gemmi.

1. `align 1 2` on two models of 6qf8 (the same 76 residues): the alignment
   holds residues 2-76 of both, no model is renumbered, and the first Rmsd
   line counts the 300 N, CA, C and O atoms of residues 1-75 with the RMSD
   of a rotation-only fit of those atoms after each model's mass-weighted
   N, CA, C centre (same residues) is moved to the origin, to 0.001 A.
2. Model 1 of 6qf8 and a copy of it without its first five residues: the
   copy aligns from residue 6, and every residue number written after the
   command is the one read.
3. Two models of 6qf8 whose residue 3 holds three more CA atoms, each moved
   on along x: a name that occurs more than once in a residue pairs by order
   of occurrence, so the first Rmsd line is the numpy one over the 303 atom
   pairs (each model centred on its N, CA, C atoms, the copies included),
   and two copies of one model give 0.
4. Models 1 and 2 of 6qf8, the second without its first five residues, read
   after two models of another protein (6qeu, 82 residues): the ranges
   printed and fitted are those of the models aligned, so the first Rmsd
   line is the numpy one over residues 6-70, and a model aligned with its own
   shortened copy gives 0 on every line.
5. The ranges the alignment fits over are its own: a `fitt` after `align 1 2`
   fits every residue as one before it or in a fresh session does (the
   numpy fit of the backbone of 6qf8's two models; before: 0.713 A over the
   alignment's last ranges, 2.080 A wanted), ranges given by `select` before
   it stay in force, and on 1brv (residues 171-189, which the alignment
   numbers from 1) `average`, `fitt` and `write coordinates pdb average`
   after it work (before: refused naming res. [1..16]).

Usage: test_align_models.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import (CENTRE_ATOMS, atoms_of as atoms_of_lines, fitted_rmsd, models_of,  # noqa: E402
                           paired_fit_rmsd, run_batch as run, scratch, weighted_centre)


def atoms_of(model, names, residues):
    return {(r.seqid.num, a.name): np.array(a.pos.tolist()) for ch in model for r in ch for a in r
            if a.name in names and r.seqid.num in residues}


def centred(model, residues):
    backbone = atoms_of(model, CENTRE_ATOMS, residues)
    centre = weighted_centre(backbone, list(backbone))
    return {k: v - centre for k, v in atoms_of(model, ("N", "CA", "C", "O"), residues).items()}


def rotation_only_rmsd(reference, moved):
    keys = sorted(reference)
    return len(keys), fitted_rmsd(reference, moved, keys)


def with_copies_of_ca3(lines):
    """PDB lines of one model with three more CA atoms in residue 3, the k-th
    copy moved k/2 A along x."""
    out = []
    for line in lines:
        out.append(line)
        if line.startswith("ATOM") and line[22:26] == "   3" and line[12:16] == " CA ":
            for k in (1, 2, 3):
                out.append(line[:30] + "%8.3f" % (float(line[30:38]) + 0.5 * k) + line[38:])
    return out


def centred_by_occurrence(lines):
    """N, CA, C, O of residues 1-75 keyed by residue, name and order of
    occurrence, less the mass-weighted centre of the N, CA and C atoms."""
    atoms, seen = {}, {}
    for line in lines:
        if not line.startswith("ATOM") or not 1 <= int(line[22:26]) <= 75:
            continue
        name = line[12:16].strip()
        if name not in ("N", "CA", "C", "O"):
            continue
        key = (int(line[22:26]), name)
        seen[key] = seen.get(key, 0) + 1
        atoms[key + (seen[key],)] = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
    centre = weighted_centre(atoms, [k for k in atoms if k[1] != "O"], name=lambda k: k[1])
    return {k: v - centre for k, v in atoms.items()}


def without_first_residues(path, out, count=5):
    """The model of `path` (its first model) without its first residues."""
    structure = gemmi.read_structure(path)
    while len(structure) > 1:
        del structure[1]
    for chain in structure[0]:
        for i in range(len(chain) - 1, -1, -1):
            if chain[i].seqid.num <= count:
                del chain[i]
    structure.write_pdb(out)


def one_model(path, index, out):
    structure = gemmi.read_structure(path)
    keep = structure[index].clone()
    while len(structure) > 0:
        del structure[0]
    structure.add_model(keep)
    structure.write_pdb(out)


def residue_numbers(path):
    return [[r.seqid.num for ch in m for r in ch] for m in gemmi.read_structure(path)]


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "6qf8_upload.pdb", "6qf8_model1.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nalign 1 2\nquit\n")
        seq = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG"
        assert "\n     After Alignment:\n   Orig ->   %s\n Target ->   %s\n" % (seq[1:], seq[1:]) in out, out[-3000:]
        assert "Resetting residue numbers to 1 from model 1 to model 20" in out
        assert out.count("Resetting residue numbers") == 1, "a model was renumbered"
        first = re.search(r" +A:1\.\.A:75  Rmsd: +(\S+) \( *(\d+) atoms\)\n", out)
        assert first, out[-3000:]
        models = gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))
        residues = set(range(1, 76))
        count, expected = rotation_only_rmsd(centred(models[0], residues), centred(models[1], residues))
        assert int(first.group(2)) == count == 300, (first.group(2), count)
        assert abs(float(first.group(1)) - expected) <= 0.001, (first.group(1), expected)

        short = gemmi.read_structure(os.path.join(data, "6qf8_model1.pdb"))
        for chain in short[0]:
            for i in range(len(chain) - 1, -1, -1):
                if chain[i].seqid.num <= 5:
                    del chain[i]
        short.write_pdb(os.path.join(work, "short.pdb"))
        before = residue_numbers(os.path.join(work, "6qf8_model1.pdb")) + residue_numbers(os.path.join(work, "short.pdb"))
        out = run(binary, lib, work, "read pdb 6qf8_model1.pdb\nread pdb short.pdb\nalign 1 2\n"
                                     "write coordinates pdb all both.pdb\nquit\n")
        assert "\n     After Alignment:\n   Orig ->   %s\n Target ->   %s\n" % (seq[6:], seq[6:]) in out, out[-3000:]
        assert "Resetting residue numbers to 6 from model 2 to model 2" in out, out[-3000:]
        assert re.search(r" +A:6\.\.A:70  Rmsd: +\S+ \( *260 atoms\)\n", out), out[-3000:]
        after = residue_numbers(os.path.join(work, "both.pdb"))
        assert after == before, (after, before)

        models, model = [], None
        for line in open(os.path.join(data, "6qf8_upload.pdb")):
            if line.startswith("MODEL"):
                model = []
            elif line.startswith("ENDMDL") and model is not None:
                models.append(with_copies_of_ca3(model))
                model = None
                if len(models) == 2:
                    break
            elif model is not None and line.startswith("ATOM"):
                model.append(line.rstrip("\n"))
        for i, lines in enumerate(models):
            with open(os.path.join(work, "copies%d.pdb" % (i + 1)), "w") as f:
                f.write("\n".join(lines) + "\nEND\n")
        count, expected = rotation_only_rmsd(centred_by_occurrence(models[0]), centred_by_occurrence(models[1]))
        assert count == 303, count
        for second, rmsd in (("copies2.pdb", expected), ("copies1.pdb", 0.0)):
            out = run(binary, lib, work, "read pdb copies1.pdb\nread pdb %s\nalign 1 2\nquit\n" % second)
            first = re.search(r" +A:1\.\.A:75  Rmsd: +(\S+) \( *(\d+) atoms\)\n", out)
            assert first, out[-3000:]
            assert int(first.group(2)) == count and abs(float(first.group(1)) - rmsd) <= 0.001, (first.groups(), rmsd)


def models_after_another_protein(binary, lib, data):
    with scratch(data, "6qf8_upload.pdb", "6qf8_model1.pdb", "6qeu_2models.pdb") as work:
        one_model(os.path.join(work, "6qf8_upload.pdb"), 1, os.path.join(work, "second.pdb"))
        without_first_residues(os.path.join(work, "second.pdb"), os.path.join(work, "second_short.pdb"))
        without_first_residues(os.path.join(work, "6qf8_model1.pdb"), os.path.join(work, "first_short.pdb"))
        models = gemmi.read_structure(os.path.join(work, "6qf8_upload.pdb"))
        residues = set(range(6, 71))
        count, expected = rotation_only_rmsd(centred(models[0], residues), centred(models[1], residues))
        assert count == 260, count
        for short, rmsd in (("second_short.pdb", expected), ("first_short.pdb", 0.0)):
            out = run(binary, lib, work, "read pdb 6qeu_2models.pdb\nread pdb 6qf8_model1.pdb\nread pdb %s\n"
                                         "align 3 4\nquit\n" % short)
            assert " SeleAligned back ( 6-70 ): A:6..A:70\n" in out, out[-3000:]
            lines = re.findall(r"\n +(\S*)  Rmsd: +(\S+) \( *(\d+) atoms\)", out)
            assert len(lines) == 7 and lines[0][0] == "A:6..A:70", lines
            assert int(lines[0][2]) == count and abs(float(lines[0][1]) - rmsd) <= 0.001, (lines[0], rmsd)
            if rmsd == 0.0:
                assert all(line[:2] == ("A:6..A:70", "0.0000") for line in lines), lines


def fits_of(out):
    """The backbone RMSD of model 2 of each `fitt` pass, in order."""
    return [float(v) for v in re.findall(r"calling optimal rotate for  2 over  1  -- RMSD backbone +(\S+)", out)]


def ranges_after_alignment(binary, lib, data):
    with scratch(data, "6qf8_2models.pdb", "pdb1brv.ent") as work:
        with open(os.path.join(work, "6qf8_2models.pdb")) as f:
            models = [atoms_of_lines(m) for m in models_of(f.read())]
        backbone = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
        every = paired_fit_rmsd(models[0], models[1], backbone)
        read = "read pdb 6qf8_2models.pdb\n"
        orders = {
            "fitt, align, fitt": ("fitt\nalign 1 2\nfitt\n", [every, every]),
            "align, fitt": ("align 1 2\nfitt\n", [every]),
        }
        for label, (steps, expected) in orders.items():
            found = fits_of(run(binary, lib, work, read + steps + "quit\n"))
            assert len(found) == len(expected), (label, found)
            for value, wanted in zip(found, expected):
                assert abs(value - wanted) <= 0.0015, (label, value, wanted)
        selected = {k: v for k, v in models[1].items() if 20 <= k[1] <= 40}
        within = paired_fit_rmsd(models[0], selected, backbone)
        found = fits_of(run(binary, lib, work, read + "select * 20-40\nalign 1 2\nfitt\nquit\n"))
        assert len(found) == 1 and abs(found[0] - within) <= 0.0015, (found, within)

        out = run(binary, lib, work, "read pdb pdb1brv.ent\nalign 1 2\naverage backbone\nfitt\n"
                                     "write coordinates pdb average av.pdb\nquit\n")
        assert "res. [" not in out, out[-3000:]
        with open(os.path.join(work, "av.pdb")) as f:
            numbers = {int(line[22:26]) for line in f if line.startswith("ATOM")}
        assert numbers == set(range(171, 190)), sorted(numbers)


main()
models_after_another_protein(*sys.argv[1:4])
ranges_after_alignment(*sys.argv[1:4])
