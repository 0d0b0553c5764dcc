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

Usage: test_align_models.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import gemmi
import numpy as np

MASS = {"N": 14.0067, "C": 12.0107}


def run(binary, lib, work, script):
    env = dict(os.environ, OrvelPATH=lib)
    done = subprocess.run([binary, "-s"], input=script, cwd=work, env=env, capture_output=True, text=True,
                          errors="replace", timeout=600)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-2000:]
    return done.stdout


def atoms_of(model, names, residues):
    return {(r.seqid.num, a.name): np.array(a.pos.tolist()) for ch in model for r in ch for a in r
            if a.name in names and r.seqid.num in residues}


def centred(model, residues):
    backbone = atoms_of(model, ("N", "CA", "C"), residues)
    weights = np.array([MASS[k[1][0]] for k in backbone])
    xyz = np.array(list(backbone.values()))
    centre = (weights[:, None] * xyz).sum(axis=0) / weights.sum()
    return {k: v - centre for k, v in atoms_of(model, ("N", "CA", "C", "O"), residues).items()}


def rotation_only_rmsd(reference, moved):
    keys = sorted(reference)
    q = np.array([reference[k] for k in keys])
    p = np.array([moved[k] for k in keys])
    u, _, vt = np.linalg.svd(p.T @ q)
    d = np.sign(np.linalg.det(u @ vt))
    r = u @ np.diag([1.0, 1.0, d]) @ vt
    return len(keys), float(np.sqrt(((p @ r - q) ** 2).sum(axis=1).mean()))


def residue_numbers(path):
    return [[r.seqid.num for ch in m for r in ch] for m in gemmi.read_structure(path)]


def main():
    binary, lib, data = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        shutil.copy(os.path.join(data, "6qf8_upload.pdb"), work)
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

        shutil.copy(os.path.join(data, "6qf8_model1.pdb"), work)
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
    finally:
        shutil.rmtree(work)


main()
