"""The backbone geometry table of `relax` checked against numpy on gemmi's
coordinates.

1. `relax 1` on 1BRV (19 residues, atoms in the usual order): one line per
   residue of model 1; d(N-CA), the N-CA-C angle and d(CA, next CA) equal
   numpy's at the printed precision; the last residue shows "---".
2. `relax 1` on 6QF8 (H between N and CA, the side chain before C, the
   first residue's N after C): all 76 residues, the same checks.

Usage: test_relax.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402


def expected(path):
    """[(resname, d(N-CA), N-CA-C in degrees, d(CA, next CA) or None)] of model 1."""
    residues = list(gemmi.read_structure(path)[0][0])
    rows = []
    for k, r in enumerate(residues):
        n, ca, c = (np.array(r[name][0].pos.tolist()) for name in ("N", "CA", "C"))
        u, v = n - ca, c - ca
        angle = math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))
        following = None
        if k + 1 < len(residues):
            following = float(np.linalg.norm(np.array(residues[k + 1]["CA"][0].pos.tolist()) - ca))
        rows.append((r.name, float(np.linalg.norm(n - ca)), angle, following))
    return rows


def table(path):
    rows = []
    for line in open(path):
        f = line.split()
        if len(f) >= 6 and f[0].isalpha() and f[0].isupper() and f[0] != "RESIDUE":
            rows.append((f[0], float(f[-3]), float(f[-2]), None if f[-1] == "---" else float(f[-1])))
    return rows


def check(binary, lib, data, name, residues):
    with scratch(data, name) as work:
        run_batch(binary, lib, work, "read pdb %s\nrelax 1\nrelax.out\nquit\n" % name)
        got = table(os.path.join(work, "relax.out"))
    want = expected(os.path.join(data, name))
    assert len(got) == len(want) == residues, (name, len(got), len(want))
    for g, w in zip(got, want):
        assert g[0] == w[0], (g, w)
        assert abs(g[1] - w[1]) <= 0.0006 and abs(g[2] - w[2]) <= 0.006, (name, g, w)
        if w[3] is None:
            assert g[3] is None, (name, g)
        else:
            assert g[3] is not None and abs(g[3] - w[3]) <= 0.0006, (name, g, w)
    assert got[-1][3] is None


def main():
    binary, lib, data = sys.argv[1:4]
    check(binary, lib, data, "pdb1brv.ent", 19)
    check(binary, lib, data, "6qf8_upload.pdb", 76)
    return 0


if __name__ == "__main__":
    sys.exit(main())
