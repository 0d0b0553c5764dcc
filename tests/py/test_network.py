"""`evaluate network 5.0 1 all` on model 1 of 6qf8 (ubiquitin, 76
residues), checked against networkx on the same graph (residues linked when
two of their heavy atoms lie within 5.0 A, unreachable pairs counted as
length 0): the summary and the closeness top 10; the eigenvector top 10
against a numpy replay of the power iteration (start from ones, stop when
the Rayleigh estimate changes by at most 1e-5 relative, the last vector
scaled to a largest component of 1).

Usage: test_network.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import SKIPPED, models_of, run_batch as run, scratch  # noqa: E402


def graph_of(lines, nx):
    residues, atoms = [], []
    for line in lines:
        key = (line[21], int(line[22:26]))
        if not residues or residues[-1][0] != key:
            residues.append((key, "%3s %s%4d" % (line[17:20], line[21], key[1])))
        element = line[76:78].strip() or line[12:16].strip()[0]
        if element != "H":
            atoms.append((len(residues) - 1, [float(line[30:38]), float(line[38:46]), float(line[46:54])]))
    g = nx.Graph()
    g.add_nodes_from(range(len(residues)))
    xyz = np.array([p for _, p in atoms])
    owner = np.array([r for r, _ in atoms])
    for a in range(len(atoms)):
        near = np.nonzero(((xyz[a + 1:] - xyz[a]) ** 2).sum(axis=1) <= 25.0)[0] + a + 1
        g.add_edges_from((owner[a], owner[b]) for b in near if owner[b] != owner[a])
    return g, [label for _, label in residues]


def power_iteration(adjacency):
    v, previous = np.ones(len(adjacency)), 0.0
    for _ in range(100):
        w = adjacency @ v
        estimate = v @ w / (v @ v)
        if previous and abs(estimate / previous - 1) <= 1e-5:
            break
        previous = estimate
        v = w / w.max()
    return v


def ranking(values):
    """Node indices by decreasing value, ties in node order."""
    return sorted(range(len(values)), key=lambda i: -values[i])


def main():
    try:
        import networkx as nx
    except ImportError:
        print("python3-networkx not installed: skipped")
        sys.exit(SKIPPED)
    binary, lib, data = sys.argv[1:4]
    with open(os.path.join(data, "6qf8_upload.pdb")) as f:
        g, labels = graph_of(models_of(f.read())[0], nx)
    with scratch(data, "6qf8_upload.pdb") as work:
        out = run(binary, lib, work, "read pdb 6qf8_upload.pdb\nevaluate network 5.0 1 all\nquit\n")
    n = g.number_of_nodes()
    paths = dict(nx.all_pairs_shortest_path_length(g))
    sums = [sum(paths[i].values()) for i in range(n)]
    closeness = [(n - 1) / s if s > 0 else 0.0 for s in sums]
    degree = 2 * g.number_of_edges() / n
    length = sum(sums) / (n * (n - 1))
    summary = {"Number of residues": n, "Average  Connectivity": degree,
               "Clustering coefficient": nx.average_clustering(g), "Characteristic path length": length,
               "SmallWorld    p = <k>/Cr": degree / (degree / n),
               "SmallWorld q = lnN/ln<k>": length / (math.log(n) / math.log(degree))}
    for name, value in summary.items():
        printed = float(re.search(re.escape(name) + r" :\s+(\S+)", out).group(1))
        assert abs(printed - value) <= 0.0051, (name, printed, value)
    assert "network evalutation (all heavy atoms, model  1, 5.0 angstroms)" in out, out[-800:]

    centrality = power_iteration(nx.to_numpy_array(g, nodelist=range(n)))
    rows = re.findall(r"^ +(\S+) +(\d+) \[(.{9})\] +(\S+) +(\d+) \[(.{9})\]$", out, re.M)
    assert len(rows) == 10, out[-2000:]
    for row, c, e in zip(rows, ranking(closeness)[:10], ranking(centrality)[:10]):
        assert (int(row[1]), row[2]) == (c + 1, labels[c]), (row, c, labels[c])
        assert abs(float(row[0]) - closeness[c]) <= 0.00006, (row, closeness[c])
        assert (int(row[4]), row[5]) == (e + 1, labels[e]), (row, e, labels[e])
        assert abs(float(row[3]) - centrality[e]) <= 0.00006, (row, centrality[e])
    print("network: ok")


if __name__ == "__main__":
    main()
