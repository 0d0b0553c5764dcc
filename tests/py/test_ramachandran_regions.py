"""The Ramachandran region statistics of `evaluate ramachandr` (four maps:
general, glycine, proline, pre-proline) and `evaluate procheck` (one map,
GLY and PRO left out), checked against a computation from gemmi's phi and
psi: residues 2 to N - 1 of each model, each angle pair put into its
10-degree bin (180 taken as -180) and counted in the class of its map.

1. 6QF8 (20 models): every per-model line and the summary.
2. Model 1 of 6QF8 alone: no per-model line, the summary over that model.
3. 6QEU (10 models), whose residues list their atoms by name.
4. `evaluate ramachandr x 99`: the no-such-model line, status 1.

The maps are read from the program's source, where they are kept as data.

Usage: test_ramachandran_regions.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import math
import os
import re
import subprocess
import sys

import gemmi

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import scratch  # noqa: E402

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "structure", "ramachandran_regions.cpp")
MAP_NAMES = ["kGeneral", "kGlycine", "kProline", "kPreProline", "kProcheck"]


def read_maps():
    text = open(SOURCE).read()
    maps = {}
    for name in MAP_NAMES:
        body = re.search(r"const Grid %s\{\{\n(.*?)\}\};" % name, text, re.S).group(1)
        rows = re.findall(r'^    "(.{36})",$', body, re.M)
        assert len(rows) == 36, (name, len(rows))
        maps[name] = rows
    return maps


def bin_of(degrees):
    if degrees >= 180.0:
        degrees -= 360.0
    return min(35, max(0, int((degrees + 180.0) / 10.0)))


def model_residues(model):
    """(name, phi, psi) of every residue of the model in order, angles in
    degrees or None."""
    out = []
    for chain in model:
        residues = list(chain)
        for k, res in enumerate(residues):
            prev = residues[k - 1] if k > 0 else None
            nxt = residues[k + 1] if k + 1 < len(residues) else None
            phi, psi = gemmi.calculate_phi_psi(prev, res, nxt)
            deg = lambda a: None if math.isnan(a) else math.degrees(a)
            out.append((res.name, deg(phi), deg(psi)))
    return out


def counts(model, maps, one_map):
    residues = model_residues(model)
    c = dict(counted=0, favored=0, allowed=0, outliers=0, core=0, additional=0, generous=0)
    for r in range(1, len(residues) - 1):
        name, phi, psi = residues[r]
        if one_map and name in ("GLY", "PRO"):
            continue
        if phi is None or psi is None:
            continue
        c["counted"] += 1
        column, row = bin_of(phi) + 1, 36 - bin_of(psi)
        if one_map:
            grid = "kProcheck"
        elif name == "PRO":
            grid = "kProline"
        elif name == "GLY":
            grid = "kGlycine"
        elif residues[r + 1][0] == "PRO":
            grid = "kPreProline"
        else:
            grid = "kGeneral"
        code = maps[grid][row - 1][column - 1]
        if one_map:
            key = "core" if code in "ABL" else "additional" if code in "abel" else \
                "generous" if code in "wxyz" else None
        else:
            key = "favored" if code in "Ff" else "allowed" if code in "aA" else "outliers" if code == " " else None
        if key:
            c[key] += 1
    return c


def figures(c, one_map):
    n = c["counted"]
    if one_map:
        return [100.0 * c["core"] / n, 100.0 * c["additional"] / n, 100.0 * c["generous"] / n]
    return [100.0 * c["favored"] / n, 100.0 * (c["favored"] + c["allowed"]) / n, 100.0 * c["outliers"] / n,
            c["outliers"]]


def printed(out, one_map):
    """The per-model lines {model: figures} and the summary figures."""
    if one_map:
        line = r" +ProCheck +for (model +\d+|\S+ models) +Favorable: +(\S+)% +Allowed: +(\S+)% +Generous: +(\S+)% "
    else:
        line = r" Richardson +for (model +\d+|\S+ models) +Favored : +(\S+)% +Allowed: +(\S+)% +Outliers: +(\S+)% " \
               r"\[ *(\d+)\]"
    per_model, summary = {}, None
    for found in re.finditer(line, out):
        values = [float(x) for x in found.groups()[1:]]
        if found.group(1).startswith("model"):
            per_model[int(found.group(1).split()[1])] = values
        else:
            summary = values
    return per_model, summary


def close(a, b):
    return all(abs(x - y) <= 0.006 for x, y in zip(a, b)) and len(a) == len(b)


def check(binary, lib, data, pdb, maps, models_expected):
    st = gemmi.read_structure(os.path.join(data, pdb))
    assert len(st) == models_expected
    with scratch(data, pdb) as work:
        done = subprocess.run([binary, "-s"], input="read pdb %s\nevaluate ramachandr\nevaluate procheck\n"
                              "evaluate ramachandr\nquit\n" % pdb, cwd=work, env=dict(os.environ, OrvelPATH=lib),
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stdout[-2000:]
    out = done.stdout
    blocks = {"rama": [], "proc": []}
    for text in out.split("Quillon> "):
        if "Richardson  for" in text:
            blocks["rama"].append(text)
        if "ProCheck  for" in text:
            blocks["proc"].append(text)
    assert len(blocks["rama"]) == 2 and len(blocks["proc"]) == 1, (len(blocks["rama"]), len(blocks["proc"]))
    assert blocks["rama"][0] == blocks["rama"][1]  # the scheme is back after evaluate procheck
    for key, one_map in (("rama", False), ("proc", True)):
        per_model, summary = printed(blocks[key][0], one_map)
        total = dict(counted=0, favored=0, allowed=0, outliers=0, core=0, additional=0, generous=0)
        for m, model in enumerate(st, start=1):
            c = counts(model, maps, one_map)
            for k in total:
                total[k] += c[k]
            if len(st) > 1:
                assert close(per_model[m], figures(c, one_map)), (pdb, key, m, per_model[m], figures(c, one_map))
        if len(st) == 1:
            assert not per_model, per_model
        assert close(summary, figures(total, one_map)), (pdb, key, summary, figures(total, one_map))
        print("%s %s: %d models, %d residues counted, summary %s" % (pdb, key, len(st), total["counted"], summary))


def main():
    binary, lib, data = sys.argv[1:4]
    maps = read_maps()
    check(binary, lib, data, "6qf8_upload.pdb", maps, 20)
    check(binary, lib, data, "6qf8_model1.pdb", maps, 1)
    check(binary, lib, data, "6qeu_upload.pdb", maps, 10)
    with scratch(data, "6qf8_upload.pdb") as work:
        done = subprocess.run([binary, "-s"], input="read pdb 6qf8_upload.pdb\nevaluate ramachandr x 99\nquit\n",
                              cwd=work, env=dict(os.environ, OrvelPATH=lib), capture_output=True, text=True)
    assert done.returncode == 1, done.returncode
    assert "Quillon>  EVAL_RAMA  ** no such model \n" in done.stdout
    assert "Richardson  for" not in done.stdout
    print("evaluate ramachandr x 99: no such model, status 1")


if __name__ == "__main__":
    main()
