"""`evaluate gyration` on every model of 6qf8, checked against numpy (and
MDAnalysis's radius of gyration where it is installed): the
mass-weighted centre and radius of gyration (masses by element), the
eigenvalues of the unweighted gyration tensor about that centre and the
principal moments of the mass-weighted inertia tensor times 0.025060695.
The same on three models of 1l2y whose LYS 8 is written as HETATM MLY, a
modified lysine: its CA and CD weigh as the carbons their element column
says, not as calcium and cadmium.

Usage: test_gyration.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import MASS, atoms_of, models_of, run_batch as run, scratch  # noqa: E402

F = np.float32(0.025060695)
NUMBER = r"\s*(-?[\d.]+(?:e[-+]\d+)?)"


def expected(atoms):
    xyz = np.array([p for _, p in atoms.values()])
    m = np.array([MASS[e] for e, _ in atoms.values()])
    cm = (m[:, None] * xyz).sum(axis=0) / m.sum()
    d = xyz - cm
    rg = np.sqrt((m * (d ** 2).sum(axis=1)).sum() / m.sum())
    gyration = np.linalg.eigvalsh(d.T @ d / len(d))
    inertia = np.eye(3) * (m * (d ** 2).sum(axis=1)).sum() - (m[:, None] * d).T @ d
    return cm, rg, gyration, np.linalg.eigvalsh(F * inertia)


def gyration_blocks(binary, lib, work, pdb, models):
    """The output of evaluate gyration per model, each checked against
    numpy."""
    out = run(binary, lib, work, "read pdb %s\nselect * * *\nevaluate gyration\nquit\n" % pdb)
    blocks = out.split("  Rgyration: ---Model")[1:]
    assert len(blocks) == len(models), (pdb, len(blocks))
    for block, atoms in zip(blocks, models):
        cm, rg, gyration, moments = expected(atoms)
        centre = re.search(r"x_cm\((\S+)\), y_cm\((\S+)\), z_cm\((\S+)\)", block).groups()
        assert np.allclose([float(c) for c in centre], cm, atol=0.0015), (pdb, centre, cm)
        computed = float(re.search(r"Computed:" + NUMBER, block).group(1))
        assert abs(computed - rg) < 0.0015, (pdb, computed, rg)
        g = [float(v) for v in re.search(r"Gxx:" + NUMBER + r"\s+Gyy:" + NUMBER + r"\s+Gzz:" + NUMBER,
                                         block).groups()]
        assert np.allclose(g, gyration, atol=0.051), (pdb, g, gyration)
        i = [float(v) for v in re.search(r"Ixx:" + NUMBER + r"\s+Iyy:" + NUMBER + r"\s+Izz:" + NUMBER,
                                         block).groups()]
        assert np.allclose(i, moments, rtol=0.0006), (pdb, i, moments)
    return blocks


def check_modified_residue(binary, lib, data):
    with scratch(data, "1l2y_3models.pdb") as work:
        with open(os.path.join(work, "1l2y_3models.pdb")) as f:
            lines = f.read().splitlines(True)
        modified = ["HETATM" + l[6:17] + "MLY" + l[20:] if l.startswith("ATOM") and l[17:20] == "LYS" else l
                    for l in lines]
        assert sum(l.startswith("HETATM") and l[12:16] in (" CA ", " CD ") for l in modified) == 6
        with open(os.path.join(work, "mly.pdb"), "w") as f:
            f.writelines(modified)
        models = [atoms_of(m) for m in models_of("".join(modified))]
        gyration_blocks(binary, lib, work, "mly.pdb", models)


def main():
    binary, lib, data = sys.argv[1:4]
    check_modified_residue(binary, lib, data)
    with open(os.path.join(data, "6qf8_upload.pdb")) as f:
        models = [atoms_of(m) for m in models_of(f.read())]
    with scratch(data, "6qf8_upload.pdb") as work:
        blocks = gyration_blocks(binary, lib, work, "6qf8_upload.pdb", models)
    assert len(blocks) == 20
    for block in blocks:
        assert "Predicted(2.2N^0.38): 11.406" in block, block[:400]
    check_mdanalysis(os.path.join(data, "6qf8_upload.pdb"), blocks)


def check_mdanalysis(pdb, blocks):
    """MDAnalysis's radius_of_gyration() of every atom, model by model, to 0.01 A."""
    try:
        import MDAnalysis
    except ImportError:
        return
    universe = MDAnalysis.Universe(pdb)
    for frame, block in zip(universe.trajectory, blocks):
        computed = float(re.search(r"Computed:" + NUMBER, block).group(1))
        assert abs(computed - universe.atoms.radius_of_gyration()) < 0.01, (frame.frame, computed)


if __name__ == "__main__":
    main()
