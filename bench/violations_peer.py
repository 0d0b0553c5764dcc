"""The peer of nef_violations_bench: numpy measures distance restraints over
atom pairs resolved beforehand, in every model: the r^-6 average of the pair
distances of each restraint, its violation of the bounds, and per model the
tallies the report gives (violations, bins of 0.1-0.2, 0.2-0.5 and above
0.5 A, those at or above the cut-off, the largest, the sum and the sum of
squares). Reads the files the bench wrote into the working folder (xyz.f32,
pairs.i32, bounds.f32). Prints the CPU median of the runs in seconds and the
number of violations at or above the cut-off.

Usage: violations_peer.py MODELS ATOMS CUTOFF RUNS"""
import sys

import numpy as np
from peer_timing import print_cpu_median


def main():
    models, atoms, cutoff, runs = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    xyz = np.fromfile("xyz.f32", dtype=np.float32).reshape(models, atoms, 3).astype(np.float64)
    pairs = np.fromfile("pairs.i32", dtype=np.int32).reshape(-1, 3)
    bounds = np.fromfile("bounds.f32", dtype=np.float32).reshape(-1, 2).astype(np.float64)
    row, first, second = pairs[:, 0], pairs[:, 1], pairs[:, 2]
    rows = np.unique(row)
    starts = np.searchsorted(row, rows)
    counts = np.diff(np.append(starts, len(row)))
    lower, upper = bounds[rows, 0], bounds[rows, 1]
    above = []

    def measure():
        d = np.linalg.norm(xyz[:, first] - xyz[:, second], axis=2)
        average = (np.add.reduceat(d ** -6.0, starts, axis=1) / counts) ** (-1.0 / 6.0)
        v = np.maximum(np.maximum(average - upper, lower - average), 0.0)
        violated = v > 0
        tallies = (violated.sum(axis=1), ((v >= 0.1) & (v <= 0.2)).sum(axis=1),
                   ((v > 0.2) & (v <= 0.5)).sum(axis=1), (v > 0.5).sum(axis=1), v.max(axis=1),
                   v.sum(axis=1), (v * v).sum(axis=1))
        above[:] = [int((v >= cutoff).sum())]
        return tallies

    print_cpu_median(measure, runs)
    print(above[0])


if __name__ == "__main__":
    main()
