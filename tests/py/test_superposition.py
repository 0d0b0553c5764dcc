"""Superposition of a real NMR ensemble (fitt) checked against numpy and
gemmi.

1. `fitt 1 backbone` on the 20 models of 6qf8: each printed RMSD equals a
   numpy fit (each model's mass-weighted centre of N, CA and C moved to the
   origin, the rotation alone fitted by SVD) to 0.001 A, and none lies below
   gemmi's optimal superposition RMSD by more than 0.001 A.
2. The same models mirrored (every x negated), read after the originals:
   the best orthogonal fit of each mirrored model would mirror it back, and
   it is turned by the best proper rotation instead (numpy's SVD fit with
   the sign of the smallest singular value's axis turned), without a line;
   its RMSD is that fit's.
3. `write allmo` after each fit (and after a second fit of the fitted
   models): every atom of every fitted model, mirrored ones included, lies
   where the numpy fit puts it (centred on its model's backbone, then
   turned by the rotation of that model's backbone onto model 1's), to
   0.002 A (the fit in single precision and the three decimals written).

Usage: test_superposition.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import CENTRE_ATOMS, models_of, rms, rotation, run_batch as run, scratch, weighted_centre  # noqa: E402,E501
from batch_support import fitted_rmsd as fit_rmsd  # noqa: E402

TOLERANCE = 0.001
BACKBONE = CENTRE_ATOMS


def backbone(model):
    """{(chain, residue, name): position} of the N, CA and C atoms."""
    return {(ch.name, r.seqid.num, a.name): np.array(a.pos.tolist()) for ch in model for r in ch for a in r
            if a.name in BACKBONE}


def centred(atoms):
    keys = sorted(atoms)
    centre = weighted_centre(atoms, keys)
    return {k: atoms[k] - centre for k in keys}


def shared_keys(reference, moved):
    return [k for k in moved if k in reference]


def fitted_rmsd(reference, moved):
    return fit_rmsd(reference, moved, shared_keys(reference, moved))


def plain_rmsd(reference, moved):
    return rms(reference, moved, shared_keys(reference, moved))


WRITTEN_TOLERANCE = 0.002


def written_models(path):
    """[[(atom name, position)] per model] of a PDB file."""
    with open(path) as f:
        return [[(line[12:16].strip(), np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])]))
                 for line in lines] for lines in models_of(f.read())]


def check_written(written, read, fitted):
    """Each written model against its model as read: centred on its
    backbone and, where `fitted` says so, turned by the fit of that backbone
    onto the first model's."""
    assert len(written) == len(read), (len(written), len(read))
    reference = centred(backbone(read[0]))
    for m, (out, model) in enumerate(zip(written, read), 1):
        atoms = [a for ch in model for r in ch for a in r]
        assert [name for name, _ in out] == [a.name for a in atoms], m
        own = backbone(model)
        centre = weighted_centre(own, sorted(own))
        xyz = np.array([a.pos.tolist() for a in atoms]) - centre
        if fitted(m):
            moved = centred(own)
            xyz = xyz @ rotation(reference, moved, shared_keys(reference, moved))
        deviation = np.abs(np.array([p for _, p in out]) - xyz).max()
        assert deviation <= WRITTEN_TOLERANCE, (m, deviation)


def mirror_fit(reference, moved, keys):
    """The best orthogonal transform of the moved atoms onto the reference,
    a mirror or not (no sign correction)."""
    u, _, vt = np.linalg.svd(np.array([moved[k] for k in keys]).T @ np.array([reference[k] for k in keys]))
    return u @ vt


def printed_rmsds(out):
    return [(int(m), float(v)) for m, v in
            re.findall(r" \.\.\. calling optimal rotate for +(\d+) over +1  -- RMSD backbone +(\S+)\n", out)]


def main():
    binary, lib, data = sys.argv[1:4]
    structure = gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))
    models = [centred(backbone(m)) for m in structure]
    assert len(models) == 20
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nfitt 1 backbone\nwrite allmo fitted.pdb\n"
                  "fitt 1 backbone\nwrite allmo again.pdb\nquit\n")
        assert "Fitting `backbone' atoms to model 1" in out, out[-2000:]
        rmsds, again = printed_rmsds(out)[:20], printed_rmsds(out)[20:]
        assert [m for m, _ in rmsds] == list(range(1, 21)), rmsds
        assert [m for m, _ in again] == list(range(1, 21)), again
        assert all(abs(a[1] - b[1]) <= TOLERANCE for a, b in zip(rmsds, again)), (rmsds, again)
        assert rmsds[0][1] == 0.0
        for m, value in rmsds:
            expected = fitted_rmsd(models[0], models[m - 1])
            assert abs(value - expected) <= TOLERANCE, (m, value, expected)
            keys = [k for k in models[m - 1] if k in models[0]]
            best = gemmi.superpose_positions([gemmi.Position(*models[0][k]) for k in keys],
                                             [gemmi.Position(*models[m - 1][k]) for k in keys]).rmsd
            assert value >= best - TOLERANCE, (m, value, best)
        # A second fit, with the residue ranges the first set up, leaves the
        # models where the first put them.
        for name in ("fitted.pdb", "again.pdb"):
            check_written(written_models(os.path.join(work, name)), list(structure), lambda m: True)

        mirror = gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))
        for model in mirror:
            for chain in model:
                for residue in chain:
                    for atom in residue:
                        atom.pos = gemmi.Position(-atom.pos.x, atom.pos.y, atom.pos.z)
        mirror.write_pdb(os.path.join(work, "mirror.pdb"))
        out = run(binary, lib, work,
                  "read pdb 6qf8_upload.pdb\nread pdb mirror.pdb\nfitt 1 backbone\nwrite allmo fitted.pdb\nquit\n")
        assert "avoiding" not in out, out[-3000:]
        printed = dict(printed_rmsds(out))
        assert sorted(printed) == list(range(1, 41)), sorted(printed)
        for m in range(21, 41):
            reflected = centred({k: v * np.array([-1.0, 1.0, 1.0]) for k, v in models[m - 21].items()})
            keys = shared_keys(models[0], reflected)
            assert np.linalg.det(mirror_fit(models[0], reflected, keys)) < 0, m  # a mirror would fit better
            expected = fitted_rmsd(models[0], reflected)
            assert abs(printed[m] - expected) <= TOLERANCE, (m, printed[m], expected)
        check_written(written_models(os.path.join(work, "fitted.pdb")), list(structure) + list(mirror),
                      lambda m: True)


main()
