"""What the checks of the well-defined-core analysis share: the program
tests/tools/kernwell_dump (path in QUILLON_KERNWELL_DUMP), PDB models as
lines and coordinates, rigid motions, and an ensemble of two domains made
from a real model."""
import math
import os
import subprocess

import numpy as np

from batch_support import run_quillon

BACKBONE = ("N", "CA", "C")


def run_dump(lib, *words, timeout=600):
    """Standard output and error of kernwell_dump with these words, run in
    the folder of the first one when it names a file; it must succeed."""
    env = dict(os.environ, OrvelPATH=lib)
    folder = os.path.dirname(words[0]) or None
    done = subprocess.run([os.environ["QUILLON_KERNWELL_DUMP"], *words], env=env, capture_output=True, text=True,
                          timeout=timeout, cwd=folder)
    assert done.returncode == 0, (done.returncode, done.stderr[-2000:])
    return done.stdout, done.stderr


def dump(lib, path, what, timeout=600):
    """kernwell_dump on a file; `what` is the rest of its words."""
    return run_dump(lib, path, *what.split(), timeout=timeout)


def tagged(out, tag):
    """The words after the tag of each line that begins with it."""
    return [l.split()[1:] for l in out.splitlines() if l.startswith(tag + " ")]


def model_lines(path):
    """The ATOM/HETATM lines of each model of a PDB file, in order."""
    models, current = [], None
    with open(path) as f:
        for line in f:
            if line.startswith("MODEL"):
                current = []
                models.append(current)
            elif line.startswith(("ATOM", "HETATM")):
                if current is None:
                    current = []
                    models.append(current)
                current.append(line.rstrip("\n"))
    return models


def coordinates(lines):
    """Positions as the program stores them: single precision."""
    return np.array([[float(l[30:38]), float(l[38:46]), float(l[46:54])] for l in lines],
                    dtype=np.float32).astype(np.float64)


def with_coordinates(lines, xyz):
    return [l[:30] + "%8.3f%8.3f%8.3f" % tuple(p) + l[54:] for l, p in zip(lines, xyz)]


def write_models(path, models):
    with open(path, "w") as f:
        for number, lines in enumerate(models, 1):
            f.write("MODEL     %4d\n" % number)
            f.write("".join(l + "\n" for l in lines))
            f.write("ENDMDL\n")
        f.write("END\n")


def turn(axis, degrees):
    """The rotation matrix about an axis through the origin (p @ matrix.T)."""
    a = np.asarray(axis, float) / np.linalg.norm(axis)
    t = math.radians(degrees)
    k = np.array([[0, -a[2], a[1]], [a[2], 0, -a[0]], [-a[1], a[0], 0]])
    return np.eye(3) + math.sin(t) * k + (1 - math.cos(t)) * k @ k


def residue_number(line):
    return int(line[22:26])


def two_domains_in(data, work):
    """The two-domain ensemble built from model 1 of 6qf8_upload.pdb, written
    to two_domains.pdb in `work`."""
    two_domain_ensemble(model_lines(os.path.join(data, "6qf8_upload.pdb"))[0], os.path.join(work, "two_domains.pdb"))


def two_domain_ensemble(model, out, seed=38):
    """Twenty copies of a model whose residues 39 on are turned about the CA
    of residue 38 by about 25 degrees about a random axis, each atom with
    0.05 A of noise; written to `out`."""
    rng = np.random.default_rng(seed)
    xyz = coordinates(model)
    hinge = next(p for l, p in zip(model, xyz) if residue_number(l) == 38 and l[12:16].strip() == "CA")
    moving = np.array([residue_number(l) >= 39 for l in model])
    models = []
    for _ in range(20):
        turned = xyz.copy()
        r = turn(rng.normal(size=3), 25.0 + rng.uniform(-5.0, 5.0))
        turned[moving] = (xyz[moving] - hinge) @ r.T + hinge
        turned += rng.normal(scale=0.05, size=turned.shape)
        models.append(with_coordinates(model, turned))
    write_models(out, models)


def fitted(reference, moved, core):
    """All atoms of `moved` after the best proper fit of its `core` atoms
    onto those of `reference` (each centred on its own core atoms, the
    result in the reference's frame)."""
    cr, cm = reference[core].mean(axis=0), moved[core].mean(axis=0)
    u, _, vt = np.linalg.svd((moved[core] - cm).T @ (reference[core] - cr))
    d = np.sign(np.linalg.det(u @ vt))
    return (moved - cm) @ (u @ np.diag([1.0, 1.0, d]) @ vt) + cr


def fitted_ssd(reference, moved, core):
    return float(((fitted(reference, moved, core)[core] - reference[core]) ** 2).sum())


def median_model(models, core, excluded=None):
    """The model with the smallest sum of fitted RMSDs to the others (but the
    excluded one), the first on ties."""
    a = len(core)
    best, median = np.inf, None
    for i in range(len(models)):
        if i == excluded:
            continue
        score = sum(math.sqrt(fitted_ssd(models[i], models[j], core) / a)
                    for j in range(len(models)) if j not in (i, excluded))
        if score < best:
            best, median = score, i
    return median


def heavy_by_key(lines):
    """{(chain, name, residue number): line} of the heavy atoms: the writer
    orders the atoms of a residue its own way and names hydrogens by the
    current nomenclature."""
    return {(l[21], l[12:16].strip(), int(l[22:26])): l for l in lines
            if l[76:78].strip() != "H" and not l[12:16].strip().lstrip("0123456789").startswith("H")}


def replay_to_mean(models, core):
    median = median_model(models, core)
    moved = [m if i == median else fitted(models[median], m, core) for i, m in enumerate(models)]
    mean = np.mean(moved, axis=0)
    return sum(math.sqrt(fitted_ssd(mean, m, core) / len(core)) for m in moved) / len(models)


def outputs_of(binary, lib, work, script, status=0):
    """Standard output and error of `quillon -s` running the script in
    `work`, which must end with this status."""
    done = run_quillon(binary, lib, work, script, timeout=900)
    assert done.returncode == status, (done.returncode, done.stdout[-3000:], done.stderr[-2000:])
    return done.stdout, done.stderr
