"""The per-domain superposition, the write-back, the bias and the log ratios
of the chi-square, through tests/tools/kernwell_dump on the synthetic
ensemble of two domains (residues 39 on of model 1 of 6qf8 turned about
residue 38), checked against numpy replays.

1. The task to the mean writes the two domain files (20 models, "END ")
   and the B-factor file (one model, "END"); each domain's RMSD and the
   joint RMSD are those of the replay (median model, models fitted onto it,
   their mean, the models fitted onto the mean); the task onto model 3
   prints no median line. Written back, every atom carries its domain
   number and every model the same B factors.
2. Without model 2 in the ensemble, model 2 stays as read and every other
   model keeps its own atoms (its distances as read); with the fragment of
   1brv_unequal.pdb as model 1 every model keeps all its atoms, and those
   model 1 lacks keep their own domain number and B factor.
3. The bias of model 2 per domain and its B factors (4 pi d^2), and the log
   ratios of model 2 per domain and atom, are those of the replays; the
   p value of NormSample2pValue follows scipy's normal tail.

Usage: test_kernwell_tasks.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import sys

import gemmi
import numpy as np
from scipy.stats import norm

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import scratch  # noqa: E402
from kernwell_support import coordinates, dump, fitted, fitted_ssd, heavy_by_key, median_model, model_lines  # noqa: E402
from kernwell_support import replay_to_mean, run_dump  # noqa: E402
from kernwell_support import tagged, two_domain_ensemble, write_models  # noqa: E402


def domains_of(out):
    """{domain: [atom index from 0]} from the "d D I KEY" lines."""
    found = {}
    for w in tagged(out, "d"):
        found.setdefault(int(w[0]), []).append(int(w[1]) - 1)
    return found


def printed_rmsds(out):
    return [float(v) for v in re.findall(r"atoms in domain \d+, \[RMSD \(core\): (\S+)\]", out)]


def check_task_to_mean(lib, work, models):
    out, _ = dump(lib, os.path.join(work, "two_domains.pdb"), "task h A")
    domains = domains_of(out)
    assert sorted(domains) == [1, 2], sorted(domains)
    replayed = [replay_to_mean(models, domains[d]) for d in (1, 2)]
    printed = printed_rmsds(out)
    assert np.allclose(printed, replayed, atol=0.001), (printed, replayed)
    atoms = [len(domains[d]) for d in (1, 2)]
    joint = math.sqrt(sum(a * r * r for a, r in zip(atoms, replayed)) / sum(atoms))
    assert abs(float(tagged(out, "joint")[0][0]) - joint) <= 0.001, (tagged(out, "joint"), joint)
    assert out.count("Median model for current domain is model #") == 2

    for d in (1, 2):
        path = os.path.join(work, "two_domains_domain_%d.pdb" % d)
        structure = gemmi.read_structure(path)
        assert len(structure) == 20 and all(m.count_atom_sites() == 1231 for m in structure), path
        assert open(path).read().endswith("ENDMDL \nEND \n"), path
    b = os.path.join(work, "two_domains_b.pdb")
    assert len(gemmi.read_structure(b)) == 1 and open(b).read().endswith("ENDMDL \nEND\n")

    written = [heavy_by_key(m) for m in model_lines(os.path.join(work, "written.pdb"))]
    assert len(written) == 20
    domain = {(w[2], w[4], int(w[5])): int(w[0]) for w in tagged(out, "d")}
    assert all(key in written[0] for key in domain)
    for model in written:
        assert model.keys() == written[0].keys()
        for key, line in model.items():
            assert float(line[54:60]) == domain.get(key, 0), (key, line)
            assert line[60:66] == written[0][key][60:66], (key, line)

    out, _ = dump(lib, os.path.join(work, "two_domains.pdb"), "task h R 3")
    assert "Median model" not in out and len(printed_rmsds(out)) == 2, out[-2000:]


def distances(xyz):
    return np.sqrt(((xyz[:, None, :] - xyz[None, :, :]) ** 2).sum(axis=2))


def check_write_back(lib, work, data, lines):
    out, _ = dump(lib, os.path.join(work, "two_domains.pdb"), "task h A skip 2")
    written = [heavy_by_key(m) for m in model_lines(os.path.join(work, "written.pdb"))]
    assert len(written) == 20
    for number, (before, after) in enumerate(zip(lines, written), 1):
        before = heavy_by_key(before)
        assert before.keys() == after.keys()
        keys = sorted(before)
        old, new = coordinates([before[k] for k in keys]), coordinates([after[k] for k in keys])
        if number == 2:
            assert np.abs(new - old).max() <= 0.0011
        assert np.abs(distances(new) - distances(old)).max() <= 0.01, number

    unequal = model_lines(os.path.join(data, "1brv_unequal.pdb"))
    order = [unequal[4], unequal[0], unequal[1], unequal[3]]
    path = os.path.join(work, "fragment_first.pdb")
    write_models(path, order)
    out, _ = dump(lib, path, "task b A")
    written = model_lines(os.path.join(work, "written.pdb"))
    assert [len(m) for m in written] == [len(m) for m in order], [len(m) for m in written]
    written = [heavy_by_key(m) for m in written]
    for model in written[1:]:
        for key, line in model.items():
            if key in written[0]:
                assert line[54:66] == written[0][key][54:66], (line, written[0][key])
            else:
                assert line[54:66] == "  0.00 61.00", line


def check_bias(lib, work, models):
    out, _ = dump(lib, os.path.join(work, "two_domains.pdb"), "task h B 2")
    domains = domains_of(out)
    printed = printed_rmsds(out)
    r = 1
    for d, value in zip((1, 2), printed):
        core = domains[d]
        median = median_model(models, core, excluded=r)
        others = [fitted(models[median], m, core) for i, m in enumerate(models) if i not in (median, r)]
        mean = np.mean(others, axis=0)
        assert abs(value - math.sqrt(fitted_ssd(mean, models[r], core) / len(core))) <= 0.001, (d, value)
    # The B factors of model 2 are those of the last domain.
    deviation = fitted(mean, models[r], core) - mean
    expected = 4 * math.pi * (deviation ** 2).sum(axis=1)
    b = np.array([float(l[60:66]) for l in model_lines(os.path.join(work, "two_domains_b.pdb"))[0]])
    # Each to the decimals its six columns hold: two up to 999.99, one past it.
    allowed = np.where(expected < 999.995, 0.011, 0.051)
    assert (expected >= 100).any()  # the ensemble holds such values
    assert (np.abs(b - expected) <= allowed).all(), np.abs(b - expected).max()


def check_log_ratios(lib, work, models):
    out, _ = dump(lib, os.path.join(work, "two_domains.pdb"), "task h X 2")
    domains = domains_of(out)
    index = {tuple(w[1:]): int(w[0]) - 1 for w in tagged(out, "k")}
    r = 1
    for d in (1, 2):
        core = domains[d]
        median = median_model(models, core, excluded=r)
        others = [fitted(models[median], m, core) for i, m in enumerate(models) if i not in (median, r)]
        mean = np.mean(others, axis=0)
        own = 4 * math.pi * ((fitted(mean, models[r], core) - mean) ** 2).sum(axis=1)
        spread = 4 * math.pi * np.mean([((fitted(mean, m, core) - mean) ** 2).sum(axis=1) for m in others], axis=0)
        ratios = [w for w in tagged(out, "x") if int(w[0]) == d]
        assert len(ratios) == 1231, len(ratios)
        for w in ratios:
            i = index[tuple(w[1:5])]
            expected = math.log(own[i] / spread[i])
            # 1e-4, and what single-precision coordinates (about 5e-6 A after
            # the fits) do to the logarithm of a small deviation d: 2 e / d.
            allowed = 1e-4 + 2 * 5e-6 * (1 / math.sqrt(own[i] / (4 * math.pi)) + 1 / math.sqrt(spread[i] / (4 * math.pi)))
            assert abs(float(w[5]) - expected) <= allowed, (d, w, expected, allowed)


def check_p_values(lib):
    zs = ["-4.5", "-2", "-0.3", "0", "0.7", "1", "2", "3.2", "5"]
    out, _ = run_dump(lib, "pvalue", *zs)
    values = tagged(out, "pv")
    assert len(values) == len(zs)
    for z, p in values:
        assert abs(float(p) - norm.sf(float(z))) <= 1e-6, (z, p, norm.sf(float(z)))


def main():
    _, lib, data = sys.argv[1:4]
    if not os.environ.get("QUILLON_KERNWELL_DUMP"):
        sys.exit(77)
    check_p_values(lib)
    with scratch(data) as work:
        path = os.path.join(work, "two_domains.pdb")
        two_domain_ensemble(model_lines(os.path.join(data, "6qf8_upload.pdb"))[0], path)
        lines = model_lines(path)
        models = [coordinates(m) for m in lines]
        check_task_to_mean(lib, work, models)
        check_write_back(lib, work, data, lines)
        check_bias(lib, work, models)
        check_log_ratios(lib, work, models)


main()
