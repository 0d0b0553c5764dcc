"""The models of the well-defined-core analysis checked against gemmi and
numpy, through tests/tools/kernwell_dump (path in QUILLON_KERNWELL_DUMP).

1. Every model of 6qf8 is rendered as 86-column lines; its PDB text, read
   back by gemmi, holds the model's 1,231 atoms at their coordinates
   (0.001 A); the mean structure of the 20 models is numpy's mean.
2. The fit of model J onto model I over the N, CA and C atoms of every pair
   of 6qf8 models: the sum of squared deviations over 228 pairs is 228 times
   the square of gemmi's optimal RMSD (1e-5 relative).
3. Fits where the polar factor fails: a copy mirrored in z gives the proper
   rotation of batch_support.rotation; a flat model and a turned copy fit
   back; a model on a line is only centred, with "Problem - rotation not
   valid". fitt fits the plane back as well.
4. A copy without residues 1-5, turned and moved, fits back over the 213
   pairs the two share, with one line per core atom it lacks.
5. The B factors of the last model from the spread of all 20 models about
   their mean are 4 pi times numpy's mean squared deviation (0.01 A^2).

Usage: test_kernwell_models.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import rotation, run_batch, scratch  # noqa: E402
from kernwell_support import BACKBONE, coordinates, dump, model_lines, turn, with_coordinates  # noqa: E402
from kernwell_support import write_models  # noqa: E402


def is_backbone(line):
    return line[12:16].strip() in BACKBONE


def fits(out):
    return {(int(i), int(j)): (float(s), int(n)) for tag, i, j, s, n in
            (l.split() for l in out.splitlines() if l.startswith("fit "))}


def models_after(out):
    """Coordinates of each model of the text that follows the fit lines."""
    text = "\n".join(l for l in out.splitlines() if not l.startswith("fit "))
    models, current = [], None
    for line in text.splitlines():
        if line.startswith("MODEL"):
            current = []
            models.append(current)
        elif line.startswith("ATOM"):
            current.append([float(line[30:38]), float(line[38:46]), float(line[46:54])])
    return [np.array(m) for m in models]


def optimal_ssd(reference, moved):
    """Sum of squared deviations after the best proper fit (Kabsch)."""
    keys = range(len(reference))
    p, q = reference - reference.mean(axis=0), moved - moved.mean(axis=0)
    r = rotation(dict(enumerate(p)), dict(enumerate(q)), keys)
    return float(((q @ r - p) ** 2).sum())


def check_models_and_mean(lib, path, models):
    out, _ = dump(lib, path, "lines")
    lines = [l for l in out.splitlines() if l.startswith("L ")]
    assert len(lines) == 20 * 1231, len(lines)
    assert all(len(l.split(" ", 2)[2]) == 86 for l in lines)

    out, _ = dump(lib, path, "text")
    written = gemmi.read_pdb_string(out)
    assert len(written) == 20
    for model, lines in zip(written, models):
        atoms = [a for ch in model for r in ch for a in r]
        assert len(atoms) == 1231
        got = np.array([a.pos.tolist() for a in atoms])
        assert np.abs(got - coordinates(lines)).max() <= 0.001 + 1e-6

    out, _ = dump(lib, path, "mean")
    mean = np.array([[float(v) for v in l.split()[-3:]] for l in out.splitlines() if l.startswith("m ")])
    expected = np.mean([coordinates(lines) for lines in models], axis=0)
    assert mean.shape == expected.shape
    assert np.abs(mean - expected).max() <= 0.001, np.abs(mean - expected).max()


def check_pair_fits(lib, path, models):
    out, _ = dump(lib, path, "fit")
    found = fits(out)
    assert len(found) == 190
    backbone = [coordinates([l for l in lines if is_backbone(l)]) for lines in models]
    for (i, j), (ssd, pairs) in found.items():
        assert pairs == 228
        ref, mov = backbone[i - 1], backbone[j - 1]
        best = gemmi.superpose_positions([gemmi.Position(*p) for p in ref], [gemmi.Position(*p) for p in mov])
        expected = best.rmsd ** 2
        assert abs(ssd / 228 - expected) <= 1e-5 * expected, (i, j, ssd / 228, expected)


def fit_two(lib, work, name, first, second):
    path = os.path.join(work, name)
    write_models(path, [first, second])
    out, err = dump(lib, path, "fit")
    return fits(out)[(1, 2)], models_after(out), err


def check_hard_fits(binary, lib, work, first):
    xyz = coordinates(first)
    core = [i for i, l in enumerate(first) if is_backbone(l)]

    # A rigid motion fits back.
    moved = xyz @ turn((1, 2, 3), 71).T + (12.5, -40.0, 7.25)
    (ssd, _), _, _ = fit_two(lib, work, "moved.pdb", first, with_coordinates(first, moved))
    assert ssd < 1e-4, ssd

    # A mirror image: the best proper rotation, as the SVD fit with the sign
    # correction gives it.
    mirror = with_coordinates(first, xyz * (1.0, 1.0, -1.0))
    (ssd, _), _, _ = fit_two(lib, work, "mirror.pdb", first, mirror)
    expected = optimal_ssd(xyz[core], coordinates(mirror)[core])
    assert abs(ssd - expected) <= 1e-5 * expected, (ssd, expected)

    # Every atom in one plane, and a turned and moved copy.
    flat = with_coordinates(first, xyz * (1.0, 1.0, 0.0))
    flat_moved = with_coordinates(first, coordinates(flat) @ turn((2, -1, 1), 48).T + (3.0, 5.0, -8.0))
    (ssd, _), _, _ = fit_two(lib, work, "flat.pdb", flat, flat_moved)
    assert ssd < 1e-4, ssd

    # Every atom on a line: no rotation, the copy only centred.
    line = with_coordinates(first, xyz * (1.0, 0.0, 0.0))
    line_xyz = coordinates(line)
    line_moved = line_xyz[:, [1, 0, 2]] + (2.0, -3.0, 4.0)
    (_, _), after, err = fit_two(lib, work, "line.pdb", line, with_coordinates(first, line_moved))
    assert "Problem - rotation not valid" in err, err
    centred = coordinates(with_coordinates(first, line_moved))
    centred -= centred[core].mean(axis=0)
    assert np.abs(after[1] - centred).max() <= 0.0011, np.abs(after[1] - centred).max()

    # The fit of the models command fits the plane back too (and turns a
    # mirror image by the best rotation: test_superposition.py).
    out = run_batch(binary, lib, work, "read pdb flat.pdb\nfitt 1 backbone\nquit\n")
    assert " ... calling optimal rotate for  2 over  1  -- RMSD backbone     0.000\n" in out, out[-2000:]

    # A copy without residues 1 to 5 pairs the atoms it holds, and no other.
    kept = [l for l in first if int(l[22:26]) > 5]
    short = with_coordinates(kept, coordinates(kept) @ turn((0, 1, 1), -33).T + (-6.0, 1.5, 22.0))
    (ssd, pairs), _, err = fit_two(lib, work, "short.pdb", first, short)
    assert pairs == 213, pairs
    assert ssd < 1e-4, ssd
    assert err.count("something wrong in IDing") == 15, err


def check_bfactors(lib, path, models):
    out, _ = dump(lib, path, "bfactor")
    values = np.array([float(l.split()[-1]) for l in out.splitlines() if l.startswith("b ")])
    xyz = np.array([coordinates(lines) for lines in models])
    mean = xyz.mean(axis=0)
    expected = 4 * math.pi * ((xyz - mean) ** 2).sum(axis=2).mean(axis=0)
    assert values.shape == expected.shape
    assert np.abs(values - expected).max() <= 0.01, np.abs(values - expected).max()


def main():
    binary, lib, data = sys.argv[1:4]
    if not os.environ.get("QUILLON_KERNWELL_DUMP"):
        sys.exit(77)
    path = os.path.join(data, "6qf8_upload.pdb")
    models = model_lines(path)
    assert len(models) == 20 and all(len(m) == 1231 for m in models)
    check_models_and_mean(lib, path, models)
    check_pair_fits(lib, path, models)
    with scratch(data) as work:
        check_hard_fits(binary, lib, work, models[0])
    check_bfactors(lib, path, models)


main()
