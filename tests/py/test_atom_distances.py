"""Atom-pair distances of the evaluate command on real ensembles, checked
against numpy on gemmi's coordinates.

1. `evaluate lib` on pdb1brv.ent (48 models) and 6qeu_upload.pdb (whose
   residues list their atoms by name, N after CA and C): the block of the
   standard peptide geometry, six bond and seven angle lines; the N-CA,
   C-N (next residue), CA-C and CA-CB lines equal the numpy means over the
   same atom pairs of every model (0.001 A, the lines' three decimals).
2. `evaluate residue 175 dis` (a threonine): one line per model for each of
   its seven pairs, on the terminal and in Selected_Measurements001 (the first
   item of the run took Selected_Measurements), each equal to numpy.
3. `evaluate distance lower 4.5`: the number of hydrogen pairs within 4.5 A
   over the models equals numpy's count.
4. Names as the files and the listings write them, on 2l9r_model1.cif
   (whose models hold the methyl protons as 1HD2 ...): `evaluate distance 1
   19 HD21 16 HG11` (IUPAC) is the one pair gemmi measures, `... hd2* 16
   hg1*` (as a violation listing prints the groups) the nine pairs of the two
   methyls, their mean, lowest and highest; the echo of each line carries
   one prompt.

Usage: test_atom_distances.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402


def positions(structure):
    """{(model, residue number, atom name): position} and residue numbers in order."""
    atoms = {}
    for m, model in enumerate(structure, 1):
        for residue in model[0]:
            for atom in residue:
                atoms[(m, residue.seqid.num, atom.name)] = np.array(atom.pos.tolist())
    return atoms, [r.seqid.num for r in structure[0][0]]


def mean_bond(structure, atoms, numbers, a, b, step):
    values = [np.linalg.norm(atoms[(m, n, a)] - atoms[(m, n + step, b)])
              for m in range(1, len(structure) + 1) for n in numbers
              if (m, n, a) in atoms and (m, n + step, b) in atoms]
    return np.mean(values)


def check_library(binary, lib, data, pdb):
    structure = gemmi.read_structure(os.path.join(data, pdb))
    atoms, numbers = positions(structure)
    with scratch(data, pdb) as work:
        run(binary, lib, work, "read pdb %s\nevaluate lib\nquit\n" % pdb)
        text = open(os.path.join(work, "Selected_Measurements")).read()
    lines = text.splitlines()
    assert lines[:2] == [" library ' Standard peptide geometry ' ", "{ "] and lines[-1] == "} ", lines
    values = dict(re.findall(r"^ +(\S+) +(\S+)$", text, re.M))
    assert len(values) == 13, values
    for label, a, b, step in (("ln*ca", "N", "CA", 0), ("ln*c", "C", "N", 1), ("lca*c", "CA", "C", 0),
                              ("lca*cb", "CA", "CB", 0)):
        expected = mean_bond(structure, atoms, numbers, a, b, step)
        assert abs(float(values[label]) - expected) <= 0.0006, (pdb, label, values[label], expected)


def check_residue_and_count(binary, lib, data):
    structure = gemmi.read_structure(os.path.join(data, "pdb1brv.ent"))
    atoms, _ = positions(structure)
    models = len(structure)
    with scratch(data, "pdb1brv.ent") as work:
        out = run(binary, lib, work, "read pdb pdb1brv.ent\nevaluate lib\nevaluate residue 175 dis\n"
                  "evaluate distance lower 4.5\nquit\n")
        written = open(os.path.join(work, "Selected_Measurements001")).read()
    pair = r"   MDL +(\d+)  \[A +(\d+) \w+ +(\S+) *\]  \[A +(\d+) \w+ +(\S+) *\] distance: *(\S+)"
    listed = re.findall(pair, out)
    assert listed == re.findall(pair, written)
    assert len(listed) == 7 * models, len(listed)
    kinds = set()
    for m, r1, a1, r2, a2, d in listed:
        expected = np.linalg.norm(atoms[(int(m), int(r1), a1)] - atoms[(int(m), int(r2), a2)])
        assert abs(float(d) - expected) <= 0.0006, (m, r1, a1, r2, a2, d, expected)
        kinds.add((a1, int(r2) - int(r1), a2))
    assert kinds == {("C", 1, "N"), ("N", 0, "CA"), ("N", 0, "H"), ("CA", 0, "C"), ("CA", 0, "CB"),
                     ("CA", 0, "HA"), ("CB", 0, "HB")}, kinds
    count = 0
    for m in range(1, models + 1):
        h = np.array([p for (k, _, name), p in atoms.items() if k == m and name.startswith("H")])
        d = np.linalg.norm(h[:, None] - h[None, :], axis=2)
        count += int(((d <= 4.5) & np.triu(np.ones_like(d, dtype=bool), 1)).sum())
    counted = re.search(r"Num\. of dist\. <= 4\.5 for ALL hydr\. is +(\d+) ", out)
    assert counted and int(counted.group(1)) == count, (counted and counted.group(0), count)
    return count


def check_file_names(binary, lib, data):
    with scratch(data, "2l9r_model1.cif") as work:
        out = run(binary, lib, work, "read mmcif 2l9r_model1.cif\nevaluate distance 1 19 HD21 16 HG11\n"
                  "evaluate distance 1 19 hd2* 16 hg1*\nquit\n")
        residues = {r.seqid.num: r for r in gemmi.read_structure(os.path.join(work, "2l9r_model1.cif"))[0]["A"]}
    assert "Quillon> Quillon>" not in out and "evaluating `evaluate distance 1 19 HD21 16 HG11'" in out, out[-2000:]
    summaries = re.findall(r"Number of distances is +(\d+) \(SUMM: +\S+ AVGE: +(\S+)\), \[Lwst: +(\S+), Hghst: +(\S+),", out)
    assert len(summaries) == 2, summaries
    leu, val = residues[19], residues[16]
    one = leu["HD21"][0].pos.dist(val["HG11"][0].pos)
    assert int(summaries[0][0]) == 1 and abs(float(summaries[0][1]) - one) <= 0.001, (summaries[0], one)
    pairs = [leu[a][0].pos.dist(val[b][0].pos) for a in ("HD21", "HD22", "HD23") for b in ("HG11", "HG12", "HG13")]
    count, mean, lowest, highest = summaries[1]
    assert int(count) == 9, summaries[1]
    for value, expected in ((mean, np.mean(pairs)), (lowest, min(pairs)), (highest, max(pairs))):
        assert abs(float(value.rstrip(",")) - expected) <= 0.001, (summaries[1], pairs)


def main():
    binary, lib, data = sys.argv[1:4]
    check_file_names(binary, lib, data)
    for pdb in ("pdb1brv.ent", "6qeu_upload.pdb"):
        check_library(binary, lib, data, pdb)
    print("library blocks agree; %d hydrogen pairs within 4.5 A" % check_residue_and_count(binary, lib, data))


if __name__ == "__main__":
    main()
