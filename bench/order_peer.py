"""The peer of order_bench: MDTraj computes the angles `order` evaluates
(phi, psi, omega, chi1 to chi5) of every model of an ensemble and numpy their
order parameters, S = |mean of the unit vectors|, per residue and angle. The models of the PDB file are repeated up to
the model count, as order_bench repeats them. Timed from the trajectory in
memory to the order parameters; prints the CPU median of the runs in seconds.

Usage: order_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
import mdtraj
import numpy as np
from peer_timing import ensemble_arguments, print_cpu_median


ANGLES = [getattr(mdtraj, "compute_" + name) for name in
          ("phi", "psi", "omega", "chi1", "chi2", "chi3", "chi4", "chi5") if hasattr(mdtraj, "compute_" + name)]


def order_parameters(trajectory):
    order = []
    for compute in ANGLES:
        _, angles = compute(trajectory)
        order.append(np.hypot(np.cos(angles).mean(axis=0), np.sin(angles).mean(axis=0)))
    return order


def main():
    path, count, runs = ensemble_arguments()
    read = mdtraj.load_pdb(path)
    trajectory = read[[k % read.n_frames for k in range(count)]]
    print_cpu_median(lambda: order_parameters(trajectory), runs)


if __name__ == "__main__":
    main()
