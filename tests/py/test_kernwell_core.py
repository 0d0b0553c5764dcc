"""The interatomic variance matrix, the core by minimum kurtosis and the
domains by Ward clustering, checked through tests/tools/kernwell_dump
against numpy and scipy.

1. Backbone mode on pdb1brv.ent (48 models) and 6qf8 (20 models): the atoms
   kept are the N, CA and C atoms and every pair variance is numpy's (ddof
   1) of the per-model distances. On 1brv_unequal.pdb the atoms some model
   lacks are left out, with their count.
2. The first pass equals a replay of its steps in numpy and scipy: the
   single-precision grid of thresholds, scipy's kurtosis of the counts, the
   first split of the smallest sum of squares, the pair rule and the residue
   text: epsilon, order parameters, critical_OP, minimal_OP and the core
   residues (pdb1brv: epsilon 0.06, A:175..A:185).
3. The merge costs of the core rows are the squared heights of scipy's Ward
   linkage; four real ensembles give one domain in backbone and heavy-atom
   mode, and two domains come out of a synthetic ensemble whose residues 39
   on turn about residue 38.

Usage: test_kernwell_core.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import fractions
import os
import re
import sys
import warnings

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.stats import kurtosis

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import scratch  # noqa: E402
from kernwell_support import BACKBONE, coordinates, dump, model_lines, tagged, two_domain_ensemble  # noqa: E402

F = np.float32
FLT_MIN = np.finfo(np.float32).tiny


class Analysis:
    """What kernwell_dump printed for one mode."""

    def __init__(self, out):
        self.out = out
        self.keys = [tuple(w[1:]) for w in tagged(out, "a")]
        info = {int(w[0]): (int(w[1]), int(w[2])) for w in tagged(out, "ai")}
        self.index = [info[i][0] for i in range(len(self.keys))]
        self.residue = [info[i][1] for i in range(len(self.keys))]
        n = len(self.keys)
        self.variances = np.zeros((n, n), dtype=F)
        for i, j, v in tagged(out, "v"):
            self.variances[int(i), int(j)] = self.variances[int(j), int(i)] = F(float(v))
        self.order = [int(w[1]) for w in tagged(out, "op")]
        self.epsilon = F(float(tagged(out, "epsilon")[0][0]))
        self.critical = float(tagged(out, "critical")[0][0])
        self.minimal = float(tagged(out, "minimal")[0][0])
        self.core_rows = [int(w[0]) for w in tagged(out, "c")]
        core = [l for l in out.splitlines() if l.startswith("core ")]
        self.core_text = core[0][5:]
        self.costs = [float(w[0]) for w in tagged(out, "w")]
        self.domains = int(tagged(out, "domains")[0][0])

    def domain_texts(self):
        return re.findall(r"^ {16}domain \d+ \(Size: *\d+\) Core: (.*)$", self.out, re.M)


def numpy_variances(path, keys):
    """Variance (ddof 1) of the distance of every pair of the keyed atoms,
    keys (chain, element, name, residue number), from the file's
    single-precision coordinates."""
    xyz = []
    for lines in model_lines(path):
        where = {(l[21], l[12:16].strip(), int(l[22:26])): p for l, p in zip(lines, coordinates(lines))}
        xyz.append([where[(k[0], k[2], int(k[3]))] for k in keys])
    xyz = np.array(xyz)
    d = np.sqrt(((xyz[:, :, None, :] - xyz[:, None, :, :]) ** 2).sum(axis=3))
    return d.var(axis=0, ddof=1)


def check_variances(lib, data):
    for name, models, atoms in (("pdb1brv.ent", 48, 57), ("6qf8_upload.pdb", 20, 228)):
        path = os.path.join(data, name)
        a = Analysis(dump(lib, path, "b")[0])
        assert len(a.keys) == atoms, (name, len(a.keys))
        assert all(k[2] in BACKBONE for k in a.keys)
        expected = numpy_variances(path, a.keys)
        error = np.abs(a.variances - expected)
        assert (error <= 1e-6 + 1e-6 * expected).all(), (name, error.max())
        assert (np.diag(a.variances) == 0).all()

    path = os.path.join(data, "1brv_unequal.pdb")
    models = model_lines(path)
    keys = [{(l[21], l[12:16].strip(), int(l[22:26])) for l in m if l[12:16].strip() in BACKBONE} for m in models]
    kept = set.intersection(*keys)
    out, _ = dump(lib, path, "b")
    left = len(keys[0]) - len(kept)
    assert "  --Kernwell(): %d atoms of the first model are missing from another model and left out\n" % left in out
    assert len(tagged(out, "a")) == len(kept)


def grid(max_sd):
    thresholds = []
    if not max_sd > F(0.01):
        return thresholds
    t = F(0.01)
    while True:
        thresholds.append(t)
        t = F(t + F(0.01))
        if not t < max_sd:
            return thresholds


def split(counts):
    """critical count, upper rows and minimal count of the two classes."""
    n = len(counts)
    order = sorted(range(n), key=lambda r: counts[r])
    c = [counts[r] for r in order]

    def ss(part):
        return sum((fractions.Fraction(x) - fractions.Fraction(sum(part), len(part))) ** 2 for x in part)

    best, k = None, 1
    for split_at in range(1, n):
        value = ss(c[:split_at]) + ss(c[split_at:])
        if best is None or value < best:
            best, k = value, split_at
    minimal = None
    for m in range(3, k + 1):
        part = [fractions.Fraction(x) for x in c[:m]]
        mean = sum(part) / m
        if mean < sum((x - mean) ** 2 for x in part) / m:
            minimal = c[m - 1]
            break
    return c[k], sorted(order[k:]), minimal


def listed(a, rows):
    """The (atom index, residue index, chain, residue number) of the rows the
    pair rule lists, sorted by atom index."""
    out, current, pending = [], None, False
    for n, r in enumerate(rows):
        bb = a.keys[r][2] in BACKBONE
        if n == 0 or a.residue[r] != current:
            current, pending = a.residue[r], bb
        elif bb:
            if pending:
                out.append(r)
            pending = not pending
    return sorted((a.index[r], a.residue[r], a.keys[r][0], int(a.keys[r][3])) for r in out)


def residue_text(entries):
    text, state, previous, previous_item = "", 0, 0, ""
    for _, index, chain, number in entries:
        if index == previous:
            continue
        item = "%s:%d" % (chain, number)
        following = index == previous + 1
        if state == 0:
            text, state = text + item, 1
        elif state == 1:
            text, state = (text + "..", 2) if following else (text + "," + item, 1)
        elif not following:
            text, state = text + previous_item + "," + item, 1
        previous, previous_item = index, item
    return text + (previous_item if state == 2 else "")


def replay_first_pass(a):
    v = a.variances
    n = len(v)
    k95 = int(float(F(n)) * 0.95)
    max_sd = max(F(FLT_MIN), np.sqrt(np.sort(v, axis=1)[:, k95]).max())
    best, epsilon = np.inf, F(0.01)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for t in grid(max_sd):
            counts = (v < F(t * t)).sum(axis=1)
            k = kurtosis(counts, fisher=True, bias=True) if counts.min() != counts.max() else np.nan
            if k < best:
                best, epsilon = k, t
    counts = [int(c) for c in (v < F(epsilon * epsilon)).sum(axis=1)]
    critical, core, minimal = split(counts)
    return epsilon, counts, critical, core, minimal, residue_text(listed(a, core))


def check_first_pass(lib, data):
    for name, text in (("pdb1brv.ent", "A:175..A:185"), ("6qf8_upload.pdb", None)):
        a = Analysis(dump(lib, os.path.join(data, name), "b")[0])
        epsilon, counts, critical, core, minimal, core_text = replay_first_pass(a)
        assert a.epsilon == epsilon, (name, a.epsilon, epsilon)
        assert a.order == counts, name
        assert a.critical == critical and a.core_rows == core, (name, a.critical, critical)
        assert a.minimal == (minimal if minimal is not None else 0), (name, a.minimal, minimal)
        assert a.core_text == core_text, (name, a.core_text, core_text)
        if text:
            assert a.epsilon == grid(F(1.0))[5] and a.core_text == text, (name, a.epsilon, a.core_text)
        print("%s backbone: epsilon %g, %d core atoms, critical %g, minimal %g, core %s" %
              (name, a.epsilon, len(a.core_rows), a.critical, a.minimal, a.core_text))


def check_merge_costs(a, name):
    core = a.core_rows
    vectors = np.power(a.variances[np.ix_(core, core)], F(1.0 / 3.0)).astype(np.float64)
    with warnings.catch_warnings():
        # The rows over the core columns form a symmetric matrix with a zero
        # diagonal, which scipy suspects to be a distance matrix: they are
        # observation vectors.
        warnings.simplefilter("ignore")
        heights = linkage(vectors, "ward")[:, 2] ** 2
    costs = np.array(a.costs)
    assert len(costs) == len(heights), (name, len(costs), len(heights))
    assert (np.abs(costs - heights) <= 1e-4 * heights + 1e-6).all(), (name, np.abs(costs - heights).max())


def residues_of(text):
    numbers = set()
    for item in text.split(","):
        ends = [int(x.split(":")[1]) for x in item.split("..")]
        numbers.update(range(ends[0], ends[-1] + 1))
    return numbers


def check_domains(lib, data):
    files = [os.path.join(data, n) for n in ("pdb1brv.ent", "6qeu_upload.pdb", "6qf8_upload.pdb")]
    shared = os.environ.get("QUILLON_SHARED_DATA", "")
    if shared and os.path.exists(os.path.join(shared, "pdb_archive", "1l2y.pdb")):
        files.append(os.path.join(shared, "pdb_archive", "1l2y.pdb"))
    for path in files:
        for mode in "bh":
            a = Analysis(dump(lib, path, mode)[0])
            check_merge_costs(a, path)
            assert a.domains == 1, (path, mode, a.domains)
            print("%s %s: %d domain, p(single_domain) %s" % (os.path.basename(path), mode, a.domains,
                                                              tagged(a.out, "p")[0][0]))

    with scratch(data) as work:
        synthetic = os.path.join(work, "two_domains.pdb")
        two_domain_ensemble(model_lines(os.path.join(data, "6qf8_upload.pdb"))[0], synthetic)
        a = Analysis(dump(lib, synthetic, "h")[0])
        assert a.domains == 2, a.out[-3000:]
        parts = [residues_of(t) for t in a.domain_texts()]
        assert len(parts) == 2
        assert sorted([max(p) <= 38 for p in parts]) == [False, True], a.domain_texts()
        assert all(max(p) <= 38 or min(p) >= 39 for p in parts), a.domain_texts()


def main():
    _, lib, data = sys.argv[1:4]
    if not os.environ.get("QUILLON_KERNWELL_DUMP"):
        sys.exit(77)
    check_variances(lib, data)
    check_first_pass(lib, data)
    check_domains(lib, data)


main()
