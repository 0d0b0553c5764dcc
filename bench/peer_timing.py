"""What the ensemble peers of the benches share: their arguments
(FILE.pdb [MODELS=30 [RUNS=7]]), the CPU median they print, the models of
the PDB file and the Kabsch rotation.

With QUILLON_PEER_REPEAT=K in the environment a peer does its work K times
and prints nothing, so that a whole process can be timed as a user runs it
(as_user.py: K times less 0 times)."""
import os
import sys
import time

import numpy as np


def ensemble_arguments():
    """The PDB file, the model count and the run count of the command line."""
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    return path, count, runs


def print_cpu_median(work, runs):
    """Runs work() the given number of times; prints the median CPU seconds.
    Under QUILLON_PEER_REPEAT it runs work() that many times, silently."""
    repeat = os.environ.get("QUILLON_PEER_REPEAT")
    if repeat is not None:
        for _ in range(int(repeat)):
            work()
        return
    seconds = []
    for _ in range(runs):
        t0 = time.process_time()
        work()
        seconds.append(time.process_time() - t0)
    seconds.sort()
    print(f"{seconds[len(seconds) // 2]:.6f}")


def read_models(path, keep):
    """Per model of the PDB file: the coordinates of every atom and a mask of
    the atoms whose ATOM/HETATM line keep(line) takes."""
    models, xyz, mask = [], [], []
    with open(path) as f:
        for line in f:
            if line.startswith(("ATOM", "HETATM")):
                xyz.append((float(line[30:38]), float(line[38:46]), float(line[46:54])))
                mask.append(keep(line))
            elif line.startswith("ENDMDL") and xyz:
                models.append((np.array(xyz), np.array(mask)))
                xyz, mask = [], []
    if xyz:
        models.append((np.array(xyz), np.array(mask)))
    return models


def repeated(models, count):
    """The models repeated up to the count, as the benches repeat them."""
    return [models[k % len(models)] for k in range(count)]


def kabsch_rotation(mobile, target):
    """The rotation taking the centred mobile points onto the centred target
    points (Kabsch, by SVD, no reflection)."""
    u, _, vt = np.linalg.svd(mobile.T @ target)
    d = np.sign(np.linalg.det(vt.T @ u.T))
    return vt.T @ np.diag([1.0, 1.0, d]) @ u.T
