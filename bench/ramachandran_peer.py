"""The peer of the Ramachandran statistics (`evaluate ramachandran`): MDTraj
computes phi and psi of every model of an ensemble and numpy puts residues
2 to n - 1 into 10-degree bins of the four maps (general, glycine, proline,
pre-proline) and counts per model the favored, allowed and outlying ones.
The maps are read from the program's source, so both count by the same
grid. The models of the PDB file are repeated up to the model count.
Prints the CPU median of the runs in seconds.

Usage: ramachandran_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
import os
import re

import mdtraj
import numpy as np
from peer_timing import ensemble_arguments, print_cpu_median

MAPS = ("kGeneral", "kGlycine", "kProline", "kPreProline")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "structure", "ramachandran_regions.cpp")
FAVORED, ALLOWED, OUTLIER, OTHER = 0, 1, 2, 3


def region_grids():
    """The four maps as one array of region codes: map x psi row x phi column."""
    text = open(SOURCE).read()
    grids = []
    for name in MAPS:
        block = re.search(r"const Grid %s\{\{(.*?)\}\};" % name, text, re.S).group(1)
        rows = re.findall(r'"(.{36})"', block)
        code = {"F": FAVORED, "f": FAVORED, "a": ALLOWED, "A": ALLOWED, " ": OUTLIER}
        grids.append([[code.get(c, OTHER) for c in row] for row in rows])
    return np.array(grids, dtype=np.intp)


def map_of_residues(topology):
    """The map of each residue 2..n-1 by its name and the next one's."""
    names = [r.name for r in topology.residues]
    maps = []
    for k in range(1, len(names) - 1):
        if names[k] == "GLY":
            maps.append(1)
        elif names[k] == "PRO":
            maps.append(2)
        else:
            maps.append(3 if names[k + 1] == "PRO" else 0)
    return np.array(maps, dtype=np.intp)


def bins(radians):
    """Bins 0..35 from -180 degrees; 180 falls into the first."""
    degrees = np.degrees(radians)
    degrees = np.where(degrees >= 180.0, degrees - 360.0, degrees)
    return np.clip(((degrees + 180.0) / 10.0).astype(np.intp), 0, 35)


def region_counts(trajectory, grids, maps):
    _, phi = mdtraj.compute_phi(trajectory)  # residues 2..n
    _, psi = mdtraj.compute_psi(trajectory)  # residues 1..n-1
    codes = grids[maps, 35 - bins(psi[:, 1:]), bins(phi[:, :-1])]
    return np.stack([(codes == c).sum(axis=1) for c in (FAVORED, ALLOWED, OUTLIER)], axis=1)


def main():
    path, count, runs = ensemble_arguments()
    read = mdtraj.load_pdb(path)
    trajectory = read[[k % read.n_frames for k in range(count)]]
    grids, maps = region_grids(), map_of_residues(trajectory.topology)
    print_cpu_median(lambda: region_counts(trajectory, grids, maps), runs)


if __name__ == "__main__":
    main()
