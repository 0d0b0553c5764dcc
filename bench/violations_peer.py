"""The peer of nef_violations_bench: numpy measures distance restraints over
atom pairs resolved beforehand, in every model: the r^-6 average of the pair
distances of each restraint (r^-6 by multiplication, one sum per restraint
per model, model by model), its violation of the bounds, and per model the tallies the
report gives (violations, bins of 0.1-0.2, 0.2-0.5 and above 0.5 A, those
at or above the cut-off, the largest, the sum and the sum of squares). Reads
the files the bench wrote (xyz.f32, pairs.i32, bounds.f32) from FOLDER, the
working folder by default. Prints the CPU median of the runs in seconds and
the number of violations at or above the cut-off.

Usage: violations_peer.py MODELS ATOMS CUTOFF RUNS [FOLDER]"""
import os
import sys

import numpy as np
from peer_timing import print_cpu_median


def main():
    models, atoms, cutoff, runs = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    folder = sys.argv[5] if len(sys.argv) > 5 else "."
    read = lambda name, dtype: np.fromfile(os.path.join(folder, name), dtype=dtype)  # noqa: E731
    xyz = read("xyz.f32", np.float32).reshape(models, atoms, 3).astype(np.float64)
    pairs = read("pairs.i32", np.int32).reshape(-1, 3)
    bounds = read("bounds.f32", np.float32).reshape(-1, 2).astype(np.float64)
    row, first, second = pairs[:, 0], pairs[:, 1].astype(np.intp), pairs[:, 2].astype(np.intp)
    rows = np.unique(row)
    starts = np.searchsorted(row, rows)
    counts = np.diff(np.append(starts, len(row)))
    lower, upper = bounds[rows, 0], bounds[rows, 1]
    above = []

    def measure():
        # Model by model: the arrays of one model stay small enough to be
        # made without fresh pages, which cost more than the arithmetic here.
        tallies = []
        above[:] = [0]
        for m in range(models):
            diff = xyz[m].take(first, axis=0) - xyz[m].take(second, axis=0)
            squared = np.einsum("pi,pi->p", diff, diff)
            average = (np.add.reduceat(1.0 / (squared * squared * squared), starts) / counts) ** (-1.0 / 6.0)
            v = np.maximum(np.maximum(average - upper, lower - average), 0.0)
            tallies.append((np.count_nonzero(v), np.count_nonzero((v >= 0.1) & (v <= 0.2)),
                            np.count_nonzero((v > 0.2) & (v <= 0.5)), np.count_nonzero(v > 0.5), v.max(), v.sum(),
                            v.dot(v)))
            above[0] += np.count_nonzero(v >= cutoff)
        return tallies

    print_cpu_median(measure, runs)
    if above:
        print(above[0])


if __name__ == "__main__":
    main()
