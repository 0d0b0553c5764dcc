"""A selection left by one command and measured by the next: on a homodimer
(each model of 6qf8_2models.pdb as chain A and its copy turned about an
axis beside it as chain B, so that the chains touch), `represent A*`
selects chain A's heavy atoms, and the commands after it that measure
the selection say so and measure it alone:

1. `close 1` (3.5 A, heavy) says that only the atoms selected by
   `represent A*' are measured, and how many (numpy's count of chain A's
   heavy atoms), and lists the pairs of chain A's heavy atoms within 3.5 A
   that a cKDTree finds, less the bonded pairs of the covalent table; none
   of chain B and none between the chains. After `select reset` the same
   command says nothing of a selection and lists the pairs of both chains,
   those between the chains among them (each one a pair numpy finds).
2. `evaluate gyration` says the same, and gives for each model numpy's
   mass-weighted radius of gyration of chain A's heavy atoms beside the
   predicted radii of the 76 residues measured (2.2 N^0.38 = 11.406), not
   of the 152 residues of both chains (14.843). The radius and the pairs
   do not depend on where represent moved the models.

Usage: test_selection_left.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import MASS, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
from scipy.spatial import cKDTree  # noqa: E402
from test_contacts import bonded  # noqa: E402

SOURCE = "6qf8_2models.pdb"
DIMER = "dimer.pdb"
CUTOFF = 3.5
RESIDUES = 76
NUMBER = r"\s*(-?[\d.]+)"


def make_dimer(source, target):
    """Every model of `source` as chain A and its copy as chain B, turned by
    180 degrees about the z axis through a point beside chain A of model 1,
    placed where the chains of model 1 come within 3 A of each other."""
    structure = gemmi.read_structure(source)
    structure.setup_entities()
    first = np.array([a.pos.tolist() for r in structure[0]["A"] for a in r if a.element.name != "H"])
    centre = first.mean(axis=0)
    for shift in np.arange(40.0, 0.0, -0.25):
        axis = centre + np.array([shift, 0.0, 0.0])
        turned = first.copy()
        turned[:, :2] = 2 * axis[:2] - turned[:, :2]
        if cKDTree(first).query(turned)[0].min() < 3.0:
            break
    for model in structure:
        copy = model["A"].clone()
        copy.name = "B"
        for residue in copy:
            for atom in residue:
                p = atom.pos
                atom.pos = gemmi.Position(2 * axis[0] - p.x, 2 * axis[1] - p.y, p.z)
        model.add_chain(copy)
    structure.setup_entities()
    structure.write_pdb(target)


def atoms_by_model(path):
    """[(serial, name4, resnum, resname, element, xyz, chain)] of each model."""
    models, current = [], []
    for line in open(path):
        if line.startswith("ENDMDL"):
            models.append(current)
            current = []
        elif line.startswith(("ATOM", "HETATM")):
            current.append((int(line[6:11]), line[12:16], int(line[22:26]), line[17:20].strip(), line[76:78].strip(),
                            np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])]), line[21]))
    return models or [current]


def listed(path):
    """{(atom, atom): distance} of a contact file, each atom as (chain,
    residue number, name)."""
    pairs = {}
    for line in open(path):
        f = line.split()
        if len(f) == 11 and f[0].isdigit():
            pairs[((f[2], int(f[3]), f[4]), (f[7], int(f[8]), f[9]))] = float(f[10])
    return pairs


def identity(atom):
    return (atom[6], atom[2], atom[1].strip())


def expected_pairs(atoms):
    """{(serial1, serial2): distance} of the heavy atoms within the cut-off
    less the bonded pairs of the table (which bonds atoms of one chain only)."""
    heavy = [a for a in atoms if a[4] != "H"]
    xyz = np.array([a[5] for a in heavy])
    pairs = {}
    for i, j in cKDTree(xyz).query_pairs(CUTOFF + 1e-3):
        a, b = heavy[i], heavy[j]
        d = float(np.linalg.norm(xyz[i] - xyz[j]))
        if d <= CUTOFF and not (a[6] == b[6] and bonded(a[1:4], b[1:4])):
            pairs[(identity(a), identity(b))] = d
    return pairs


def check_pairs(got, expected):
    assert set(got) == set(expected), (sorted(set(got) - set(expected))[:5], sorted(set(expected) - set(got))[:5])
    for pair, d in expected.items():
        assert abs(got[pair] - d) <= 0.006, (pair, got[pair], d)


def radius(atoms):
    xyz = np.array([a[5] for a in atoms])
    m = np.array([MASS[a[4]] for a in atoms])
    d = xyz - (m[:, None] * xyz).sum(axis=0) / m.sum()
    return float(np.sqrt((m * (d ** 2).sum(axis=1)).sum() / m.sum()))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, SOURCE) as work:
        dimer = os.path.join(work, DIMER)
        make_dimer(os.path.join(work, SOURCE), dimer)
        models = atoms_by_model(dimer)
        assert len(models) == 2 and {a[6] for a in models[0]} == {"A", "B"}, [len(m) for m in models]
        chain_a = [[a for a in m if a[6] == "A" and a[4] != "H"] for m in models]
        contacts = os.path.join(work, DIMER + "_Close_cntcts_model1")
        said = "only the atoms selected by `represent A*' are measured, %d of %d in model 1" % (
            len(chain_a[0]), len(models[0]))

        out = run_batch(binary, lib, work, "read pdb %s\nrepresent A*\nclose 1\n%.1f\nheavy\nevaluate gyration\n"
                        "quit\n" % (DIMER, CUTOFF))
        assert "  > CLOSE_cntcts: " + said in out, out[-3000:]
        assert "  > Rgyration: " + said in out, out[-3000:]
        selected = listed(contacts)
        check_pairs(selected, expected_pairs(chain_a[0]))
        blocks = out.split("  Rgyration: ---Model")[1:]
        assert len(blocks) == 2, out[-3000:]
        for block, atoms in zip(blocks, chain_a):
            computed = float(re.search(r"Computed:" + NUMBER, block).group(1))
            assert abs(computed - radius(atoms)) < 0.0015, (computed, radius(atoms))
            predicted = [float(v) for v in re.search(r"Predicted\(2.2N\^0.38\):" + NUMBER + r"\s+\(0.359\*N\^3/5"
                                                     r"\+7.257\):" + NUMBER, block).groups()]
            want = [2.2 * RESIDUES ** 0.38, 0.359 * RESIDUES ** 0.6 + 7.257]
            assert np.allclose(predicted, want, atol=0.0015), (predicted, want)

        out = run_batch(binary, lib, work, "read pdb %s\nrepresent A*\nselect reset\nclose 1\n%.1f\nheavy\nquit\n"
                        % (DIMER, CUTOFF))
        assert "only the atoms selected" not in out, out[-3000:]
        every = listed(contacts)
        check_pairs(every, expected_pairs(models[0]))
        between = [p for p in every if p[0][0] != p[1][0]]
        assert between and not [p for p in selected if "B" in (p[0][0], p[1][0])], len(between)
    return 0


if __name__ == "__main__":
    sys.exit(main())
