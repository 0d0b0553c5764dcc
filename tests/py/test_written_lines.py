"""`write allmo` holds what the models hold, whatever moved them before.

1. A PDB ensemble (1l2y_3models.pdb): after each command that moves
   coordinates (fitt, reset coords, restore coords, average heavy, align 1 2,
   expand core, fitt zqv 3 1 heavy), every model of `write allmo` holds the
   coordinates `write coordinates pdb` writes for it (compared as sets of
   positions, since that writer orders and names atoms its own way). After
   `fitt zqv 3 1 heavy` the heavy-atom RMSD of models 3 and 1 of the file,
   with no further fit (numpy), is the figure the fit printed.
2. An mmCIF ensemble (1l2y_two_residues.cif): `write allmo` writes a whole
   ATOM record for every atom gemmi reads, at gemmi's coordinates, and says
   what it wrote; after `fitt 1 heavy` it holds the fitted coordinates
   `write coordinates pdb` writes.
3. `fitt 3` onto the empty average slot of a two-model file is refused:
   status 1, no RMSD printed.

Usage: test_written_lines.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, models_of, run_batch as run, scratch  # noqa: E402

gemmi = gemmi_or_skip()
TOLERANCE = 0.0015  # three decimals written by both writers

MOVES = ["fitt 1 heavy", "reset coords", "fitt 1", "restore coords", "fitt 1", "average heavy", "align 1 2",
         "expand core", "fitt zqv 3 1 heavy"]


def positions(lines):
    return np.array(sorted((float(l[30:38]), float(l[38:46]), float(l[46:54])) for l in lines))


def read(work, name):
    with open(os.path.join(work, name)) as f:
        return f.read()


def check_same_models(work, allmo, coordinates, after):
    written, expected = models_of(read(work, allmo)), models_of(read(work, coordinates))
    assert len(written) == len(expected) >= 2, (after, len(written), len(expected))
    for m, (w, e) in enumerate(zip(written, expected), 1):
        assert len(w) == len(e), (after, m, len(w), len(e))
        gap = np.abs(positions(w) - positions(e)).max()
        assert gap <= TOLERANCE, (after, m, gap)


def heavy_positions(lines):
    """{(residue, atom name): position} of the heavy atoms of a model's lines."""
    return {(l[22:26], l[12:16].strip()): np.array([float(l[30:38]), float(l[38:46]), float(l[46:54])])
            for l in lines if not l[12:16].strip().lstrip("0123456789").startswith("H")}


def check_pdb_ensemble(binary, lib, data):
    with scratch(data, "1l2y_3models.pdb") as work:
        script = "read pdb 1l2y_3models.pdb\n"
        for k, move in enumerate(MOVES):
            script += "%s\nwrite allmo all%d.pdb\nwrite coordinates pdb all coords%d.pdb\n" % (move, k, k)
        out = run(binary, lib, work, script + "quit\n")
        for k, move in enumerate(MOVES):
            check_same_models(work, "all%d.pdb" % k, "coords%d.pdb" % k, move)
        assert "  > WRITER: 3 models written to all0.pdb\n" in out, out[-3000:]
        printed = float(re.findall(r"rotate for +3 over +1 +-- RMSD heavy +(\S+)\n", out)[-1])
        models = models_of(read(work, "all%d.pdb" % (len(MOVES) - 1)))
        first, third = heavy_positions(models[0]), heavy_positions(models[2])
        keys = [k for k in third if k in first]
        rmsd = float(np.sqrt(np.mean([((third[k] - first[k]) ** 2).sum() for k in keys])))
        assert len(keys) > 100 and abs(rmsd - printed) <= 0.002, (len(keys), rmsd, printed)


def check_mmcif_ensemble(binary, lib, data):
    with scratch(data, "1l2y_two_residues.cif") as work:
        out = run(binary, lib, work, "read mmcif 1l2y_two_residues.cif\nwrite allmo read.pdb\nfitt 1 heavy\n"
                  "write allmo fitted.pdb\nwrite coordinates pdb all coords.pdb\nquit\n")
        assert "  > WRITER: 2 models written to read.pdb\n" in out, out[-3000:]
        structure = gemmi.read_structure(os.path.join(work, "1l2y_two_residues.cif"))
        written = models_of(read(work, "read.pdb"))
        assert len(written) == len(structure), (len(written), len(structure))
        for model, lines in zip(structure, written):
            expected = sorted((a.pos.x, a.pos.y, a.pos.z) for ch in model for r in ch for a in r)
            assert all(l.startswith("ATOM  ") and len(l.rstrip()) >= 54 for l in lines), lines[:3]
            assert np.abs(positions(lines) - np.array(expected)).max() <= TOLERANCE
            names = sorted(l[12:16].strip() for l in lines)
            assert names == sorted(a.name for ch in model for r in ch for a in r), names
        check_same_models(work, "fitted.pdb", "coords.pdb", "fitt 1 heavy after read mmcif")


def check_empty_reference(binary, lib, data):
    with scratch(data, "1l2y_3models.pdb") as work:
        # Two models of the three: the slot after them (the average's) is empty.
        with open(os.path.join(work, "1l2y_3models.pdb")) as f:
            text = f.read()
        with open(os.path.join(work, "two.pdb"), "w") as f:
            f.write(text[:text.index("MODEL        3")] + "END\n")
        done = subprocess.run([binary, "-s"], input="read pdb two.pdb\nfitt 3\nquit\n", cwd=work,
                              env=dict(os.environ, OrvelPATH=lib), capture_output=True, text=True, timeout=120)
        assert done.returncode == 1, (done.returncode, done.stdout[-2000:])
        assert "RMSD" not in done.stdout.split("fitt 3")[-1], done.stdout[-2000:]
        assert "  > `3' names no model: models 1 to 2 are held, and 3 the average once average builds it\n" in done.stdout, done.stdout[-2000:]


def main():
    binary, lib, data = sys.argv[1:4]
    check_pdb_ensemble(binary, lib, data)
    check_mmcif_ensemble(binary, lib, data)
    check_empty_reference(binary, lib, data)
    print("ok")


if __name__ == "__main__":
    main()
