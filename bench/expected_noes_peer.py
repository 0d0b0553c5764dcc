"""The peer of expected_noes_bench: the same expected NOEs (Observable.nmr
protons of each residue, per model r^-6 sum over the proton pairs, mean over
the models, 1.7 A to below the cut-off) with numpy and a scipy cKDTree per
model, searched at the radius that cannot lose a pair: the cut-off times
(na * nb)^(1/6) for two observable atoms of na and nb protons.

Usage: expected_noes_peer.py FILE.pdb MODELS CUTOFF LIB_DIR RUNS
Prints the pair count and the median seconds, timed from the coordinate
arrays (models already in memory) to the finished list."""
import os
import sys
import time

import gemmi
import numpy as np
from scipy.spatial import cKDTree


def observables(structure, lib):
    kinds = []
    for line in open(os.path.join(lib, "Observable.nmr")):
        w = line.split()
        if w and not w[0].startswith("#"):
            kinds.append((w[0], w[1:]))
    chain = structure[0][0]
    index = {}
    for residue in chain:
        for atom in residue:
            index[(residue.seqid.num, atom.name)] = len(index)
    found = []
    for k, residue in enumerate(chain):
        names = [a.name for a in residue]
        for kind, obs in kinds:
            if kind not in residue.name:
                continue
            for name in obs:
                if name == "HN":
                    atoms = [] if k == 0 else [n for n in names if n == "H"]
                elif name.startswith("Q"):
                    stem = "H" + name[1:]
                    atoms = [n for n in names if n.startswith(stem) and len(n) == len(stem) + 1 and n[-1].isdigit()]
                else:
                    atoms = [n for n in names if n == name]
                if atoms:
                    found.append((residue.seqid.num, name, [index[(residue.seqid.num, n)] for n in atoms]))
    return found


def expected(coords, obs, cutoff):
    # Each proton stands in one observable atom (true of Observable.nmr).
    protons = np.concatenate([o[2] for o in obs])
    owner = np.concatenate([[k] * len(o[2]) for k, o in enumerate(obs)])
    size = np.array([len(o[2]) for o in obs], dtype=float)
    widest = cutoff * size.max() ** (1 / 3)
    codes = []
    for model in coords:
        xyz = model[protons]
        ij = cKDTree(xyz).query_pairs(widest, output_type="ndarray")
        a, b = owner[ij[:, 0]], owner[ij[:, 1]]
        d = np.linalg.norm(xyz[ij[:, 0]] - xyz[ij[:, 1]], axis=1)
        near = (a != b) & (d <= cutoff * (size[a] * size[b]) ** (1 / 6))
        lo, hi = np.minimum(a[near], b[near]), np.maximum(a[near], b[near])
        codes.append(lo * len(obs) + hi)
    codes = np.unique(np.concatenate(codes))
    first, second = codes // len(obs), codes % len(obs)
    same = np.array([obs[x][0] == obs[y][0] and obs[x][1] == obs[y][1] for x, y in zip(first, second)], dtype=bool)
    first, second = first[~same], second[~same]
    p, q, which = [], [], []
    for k, (x, y) in enumerate(zip(first, second)):
        for u in obs[x][2]:
            for v in obs[y][2]:
                p.append(u)
                q.append(v)
                which.append(k)
    p, q, which = np.array(p), np.array(q), np.array(which)
    d2 = ((coords[:, p] - coords[:, q]) ** 2).sum(axis=2)
    s = np.zeros((coords.shape[0], len(first)))
    for m in range(coords.shape[0]):
        s[m] = np.bincount(which, weights=d2[m] ** -3.0, minlength=len(first))
    value = (s ** (-1 / 6)).mean(axis=0)
    keep = (value >= 1.7) & (value < cutoff)
    return list(zip(first[keep], second[keep]))


def main():
    pdb, models, cutoff, lib, runs = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], int(sys.argv[5])
    structure = gemmi.read_structure(pdb)
    obs = observables(structure, lib)
    read = np.array([[a.pos.tolist() for r in m[0] for a in r] for m in structure])
    coords = np.concatenate([read] * (models // len(read) + 1))[:models]
    seconds, found = [], []
    for _ in range(runs):
        t0 = time.perf_counter()
        found = expected(coords, obs, cutoff)
        seconds.append(time.perf_counter() - t0)
    print(len(found), sorted(seconds)[len(seconds) // 2])


if __name__ == "__main__":
    main()
