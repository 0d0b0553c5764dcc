"""`see ion FILE` with `debug -1` on the 10 models of 6qeu, checked against a
numpy recomputation from the PDB lines: the charged groups (centroids of the
carboxylate, guanidinium, imidazole atoms and lysine NZ; CA-to-centroid
vectors), every accepted pair with its class and six measures, and the
summaries of the residue pairs found in more than 5 models. The same on the
3 models of 1L2Y renumbered 9, 9A, 9B, 9C: each residue's group is its own
(ASP 9's CA is ASP 9's, not PRO 9C's under the same number). `see ion` on
the 48 models of 1brv is refused.

Usage: test_ion_pairs.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import models_of, run_batch as run, scratch  # noqa: E402

CENTROID = {"ASP": ("CG", "OD1", "OD2"), "GLU": ("CD", "OE1", "OE2"), "ARG": ("NE", "CZ", "NH1", "NH2"),
            "HIS": ("CG", "ND1", "CD2", "CE1", "NE2"), "LYS": ("NZ",)}
POLAR = {"ASP": ("OD1", "OD2"), "GLU": ("OE1", "OE2"), "ARG": ("NH1", "NH2"), "HIS": ("ND1", "NE2"),
         "LYS": ("NZ", None)}
ABSENT = np.array([999.0] * 3)


def groups_of(lines, model):
    """The charged groups of one model's ATOM lines, in order."""
    groups, last, group = [], None, None
    for line in lines:
        res, chain, name = line[17:20], line[21], line[12:16].strip()
        num = "%d%s" % (int(line[22:26]), line[26].strip())
        if (num, chain) != last:
            last, group = (num, chain), None
            if res in CENTROID:
                group = dict(model=model, res=res, chain=chain, num=num, centroid=np.zeros(3), ca=np.zeros(3),
                             polar=[ABSENT, ABSENT])
                groups.append(group)
        if group is None:
            continue
        xyz = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
        if name in CENTROID[res]:
            group["centroid"] = group["centroid"] + xyz / len(CENTROID[res])
        if name == "CA":
            group["ca"] = xyz
        for k, polar in enumerate(POLAR[res]):
            if name == polar:
                group["polar"][k] = xyz
    return groups


def kind(rcc, on):
    bonded = any(d < 4.0 for d in on)
    if rcc <= 4.0:
        return "Salt bridge" if bonded else "C-C bridge"
    return "N-O bridge" if bonded else "LR ion-pair"


def pair_of(i, k):
    base = i if i["res"] in ("ARG", "LYS", "HIS") else k
    acid = k if base is i else i
    dist = lambda a, b: float(np.linalg.norm(a - b))  # noqa: E731
    u, v = base["centroid"] - base["ca"], acid["centroid"] - acid["ca"]
    theta = 180 - np.degrees(np.arccos(np.clip(u @ v / np.linalg.norm(u) / np.linalg.norm(v), -1, 1)))
    n1, n2 = base["polar"]
    o1, o2 = acid["polar"]
    lys = base["res"] == "LYS"
    values = [theta, dist(base["centroid"], acid["centroid"]), dist(n1, o1), 999.0 if lys else dist(n2, o1),
              dist(n1, o2), 999.0 if lys else dist(n2, o2)]
    if values[1] > 10 or values[2] > 12.5 or values[4] > 12.5:
        return None
    return dict(key=(i["res"], i["chain"], i["num"], k["res"], k["chain"], k["num"]), model=i["model"],
                values=values, kind=kind(values[1], values[2:]))


def expected(text):
    groups, pairs = [], []
    for model, lines in enumerate(models_of(text), 1):
        of_model = groups_of(lines, model)
        groups += of_model
        for a, i in enumerate(of_model):
            for k in of_model[a + 1:]:
                if (i["res"] == "ASP" or i["res"] == "GLU") != (k["res"] == "ASP" or k["res"] == "GLU"):
                    pair = pair_of(i, k)
                    if pair:
                        pairs.append(pair)
    return groups, pairs


PAIR = re.compile(r"Model:\s+(\d+)  (\w+) (\w) +(-?\d+[A-Z]?) -- (\w+) (\w) +(-?\d+[A-Z]?)   (.{12})   \[(.*)\]")
SUMMARY = re.compile(r"^ +\d+   \[(\w+) (\w) *(-?\d+[A-Z]?)\] \[(\w+) (\w) *(-?\d+[A-Z]?)\] (.{12}) (.{40})"
                     r"(..)s (..)n (..)c (..)i \[(.*)\]$", re.M)


def check_ensemble(binary, lib, data, name):
    with open(os.path.join(data, name)) as f:
        groups, pairs = expected(f.read())
    with scratch(data, name) as work:
        run(binary, lib, work, "read pdb %s all\ndebug -1\nsee ion ion.txt\nquit\n" % name)
        with open(os.path.join(work, "ion.txt")) as f:
            out = f.read()
    assert "Number of charged groups: %d " % len(groups) in out, (len(groups), out[:200])
    assert "Number of possible ion pairs: %d" % len(pairs) in out, len(pairs)
    printed = PAIR.findall(out)
    assert len(printed) == len(pairs) > 0, (len(printed), len(pairs))
    for p, want in zip(printed, pairs):
        got = (p[1], p[2], p[3], p[4], p[5], p[6])
        assert (int(p[0]), got, p[7].strip()) == (want["model"], want["key"], want["kind"]), (p, want)
        assert np.allclose([float(v) for v in p[8].split()], want["values"], atol=0.01), (p, want)
    check_summaries(out, pairs)


def check_summaries(out, pairs):
    by_key = {}
    for p in pairs:
        by_key.setdefault(p["key"], []).append(p)
    wanted = [(k, ps) for k, ps in by_key.items() if len(ps) > 5]
    printed = SUMMARY.findall(out)
    assert len(printed) == len(wanted), (len(printed), len(wanted))
    assert wanted or len({p["model"] for p in pairs}) <= 5, "no pair of more than 5 models listed"
    for s, (key, ps) in zip(printed, wanted):
        assert tuple(s[:6]) == key, (s, key)
        means = np.mean([p["values"] for p in ps], axis=0)
        assert s[6].strip() == kind(means[1], means[2:]), (s, means)
        letters = {"Salt bridge": "s", "N-O bridge": "n", "C-C bridge": "c", "LR ion-pair": "i"}
        presence = [" "] * 40
        for p in ps:
            presence[p["model"]] = letters[p["kind"]]
        assert s[7] == "".join(presence), (s[7], presence)
        counts = [sum(letters[p["kind"]] == c for p in ps) for c in "snci"]
        assert [int(c) for c in s[8:12]] == counts, (s, counts)
        assert np.allclose([float(v) for v in s[12].split()], means, atol=0.01), (s, means)


def check_refused(binary, lib, data):
    """48 models are more than the analysis takes: the two messages on the
    error stream, no pair, and a failed command (exit status 1)."""
    import subprocess
    with scratch(data, "pdb1brv.ent") as work:
        done = subprocess.run([binary, "-s"], input="read pdb pdb1brv.ent\nsee ion\nquit\n", cwd=work,
                              env=dict(os.environ, OrvelPATH=lib), capture_output=True, text=True, errors="replace",
                              timeout=600)
    assert "Too many models** to analyze. Greater than SBMODELS (41)" in done.stderr, done.stderr[-500:]
    assert "adjust SBMODELS" in done.stderr
    assert "ion pairs" not in done.stdout and "charged groups" not in done.stdout
    assert done.returncode != 0, done.returncode


def main():
    binary, lib, data = sys.argv[1:4]
    check_ensemble(binary, lib, data, "6qeu_upload.pdb")
    check_ensemble(binary, lib, data, "1l2y_insertion_codes.pdb")
    check_refused(binary, lib, data)
    print("ion pairs: ok")


if __name__ == "__main__":
    main()
