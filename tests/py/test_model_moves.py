"""The rigid moves of the model commands checked against numpy on the
coordinates as read.

1. translate 1 0 0 (a component is 0) puts every model of pdb1brv.ent at its
   own mass-weighted centre (the program's masses by element) within 0.001 A;
   detranslate then writes the file written before translate.
2. translate X Y Z (no component 0) moves every model so that (X, Y, Z)
   becomes the origin.
3. rotate fil with only "RotateZ 90" maps every (x, y, z) as read to
   (-y, x, z); with MoveX/Y/Z lines as well, the model is moved after the
   rotation.
4. rotate matrix FILE 2 gives model 2 the matrix times its coordinates as
   read and leaves the others; rotate TM FILE with a TM-align matrix block
   (its title and column lines among the rows) gives model 1 R x + t.

Usage: test_model_moves.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402

TOLERANCE = 0.001
MASS = {"H": 1.0079, "C": 12.0107, "N": 14.0067, "O": 15.9994, "S": 32.065}


class Model:
    """The atoms of one model in file order: elements, residues (chain and
    number) and an N x 3 array of coordinates."""

    def __init__(self):
        self.elements, self.residues, self.points = [], [], []

    def done(self):
        self.xyz = np.array(self.points)
        return self


def models_of(path):
    models, model = [], Model()
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL") and model.points:
                models.append(model.done())
                model = Model()
            elif line.startswith(("ATOM", "HETATM")):
                model.elements.append(line[76:78].strip())
                model.residues.append((line[21], int(line[22:26])))
                model.points.append([float(line[30:38]), float(line[38:46]), float(line[46:54])])
    if model.points:
        models.append(model.done())
    return models


def centre_of(model):
    masses = np.array([MASS[e] for e in model.elements])
    return (masses[:, None] * model.xyz).sum(axis=0) / masses.sum()


def by_residue(model, xyz):
    groups = {}
    for residue, point in zip(model.residues, xyz):
        groups.setdefault(residue, []).append(point)
    return {residue: np.array(points) for residue, points in groups.items()}


def close(written, read, expected):
    """Whether every written atom lies on its own expected atom (the read
    atom moved) within the tolerance. The writer may order and name the atoms
    of a residue otherwise than the file read, so atoms pair within their
    residue by position."""
    mine, theirs = by_residue(written, written.xyz), by_residue(read, expected)
    if mine.keys() != theirs.keys():
        return False
    for residue, points in mine.items():
        if points.shape != theirs[residue].shape:
            return False
        distances = np.linalg.norm(points[:, None, :] - theirs[residue][None, :, :], axis=2)
        nearest = distances.argmin(axis=1)
        if len(set(nearest)) != len(nearest) or distances.min(axis=1).max() > 2 * TOLERANCE:
            return False
    return True


def check_translations(binary, lib, data):
    with scratch(data, "pdb1brv.ent") as work:
        run(binary, lib, work, "read pdb pdb1brv.ent\nwrite coordinates pdb all before.pdb\ntranslate 1 0 0\n"
                               "write coordinates pdb all centred.pdb\ndetranslate\n"
                               "write coordinates pdb all after.pdb\ntranslate 5 -3 2\n"
                               "write coordinates pdb all moved.pdb\nquit\n")
        read = models_of(os.path.join(data, "pdb1brv.ent"))
        centred = models_of(os.path.join(work, "centred.pdb"))
        assert len(centred) == len(read) == 48, len(centred)
        for k, (model, original) in enumerate(zip(centred, read)):
            assert np.abs(centre_of(model)).max() <= TOLERANCE, (k + 1, centre_of(model))
            # Each model moved as a whole by its own centre.
            assert close(model, original, original.xyz - centre_of(original)), k + 1
        with open(os.path.join(work, "before.pdb")) as a, open(os.path.join(work, "after.pdb")) as b:
            assert a.read() == b.read()
        for moved, original in zip(models_of(os.path.join(work, "moved.pdb")), read):
            assert close(moved, original, original.xyz - np.array([5.0, -3.0, 2.0]))


def rotate_file(binary, lib, data, name, text, command):
    with scratch(data, "6qf8_upload.pdb") as work:
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\n%s\nwrite coordinates pdb all out.pdb\nquit\n"
                  % command)
        return out, models_of(os.path.join(work, "out.pdb"))


def check_rotations(binary, lib, data):
    read = models_of(os.path.join(data, "6qf8_upload.pdb"))
    quarter = np.array([[0.0, -1.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0]])

    out, models = rotate_file(binary, lib, data, "rot.txt", "RotateZ 90\n", "rotate fil rot.txt")
    assert "    Rotating models by:    0.0    0.0   90.0 \n" in out, out[-2000:]
    assert len(models) == 20
    for model, original in zip(models, read):
        assert close(model, original, original.xyz @ quarter.T)

    out, models = rotate_file(binary, lib, data, "rot.txt", "RotateZ 45\nRotateZ 90\nMoveX 2\nMoveZ -1.5\n",
                              "rotate fil rot.txt")
    assert "    Rotating models by:    0.0    0.0   90.0 \n" in out, out[-2000:]
    for model, original in zip(models, read):
        assert close(model, original, original.xyz @ quarter.T + np.array([2.0, 0.0, -1.5]))

    angle = np.radians(30.0)
    matrix = np.array([[1.0, 0.0, 0.0], [0.0, np.cos(angle), -np.sin(angle)], [0.0, np.sin(angle), np.cos(angle)]])
    text = "".join("%.9f %.9f %.9f\n" % tuple(row) for row in matrix)
    out, models = rotate_file(binary, lib, data, "m.txt", text, "rotate matrix m.txt 2")
    assert "Quillon> Applying rotation matrix \n" in out, out[-2000:]
    for k, (model, original) in enumerate(zip(models, read)):
        assert close(model, original, original.xyz @ matrix.T if k == 1 else original.xyz), k + 1

    shift = np.array([-6.1573581947, 14.8484087929, 11.5163584961])
    tm = np.array([[0.5327011617, -0.1296398258, 0.8363599706], [-0.2898558735, 0.8853283148, 0.3636097547],
                   [-0.7954060497, -0.4466301213, 0.4096107049]])
    text = ("------ The rotation matrix to rotate Chain_1 to Chain_2 ------\n"
            "m               t[m]        U[m][0]        U[m][1]        U[m][2]\n" +
            "".join("%d %15.10f %14.10f %14.10f %14.10f\n" % ((r, shift[r]) + tuple(tm[r])) for r in range(3)) +
            "\nCode for rotating Structure A from (x,y,z) to (X,Y,Z):\n")
    out, models = rotate_file(binary, lib, data, "tm.txt", text, "rotate TM tm.txt")
    assert "Quillon> Applying Dali rotation-translation matrix \n" in out, out[-2000:]
    assert "         0.532701   -0.129640    0.836360  -6.157358 \n" in out, out[-2000:]
    for k, (model, original) in enumerate(zip(models, read)):
        assert close(model, original, original.xyz @ tm.T + shift if k == 0 else original.xyz), k + 1


def main():
    binary, lib, data = sys.argv[1:4]
    check_translations(binary, lib, data)
    check_rotations(binary, lib, data)


if __name__ == "__main__":
    main()
