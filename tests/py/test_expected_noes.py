"""Expected NOEs of real ensembles, checked against an independent
computation: the observable atoms of lib/Observable.nmr expanded to the
protons of each residue (gemmi), every pair of observable atoms measured in
each model (r^-6 sum or average over its proton pairs), averaged over the
models in numpy, and kept from 1.7 A to below the cut-off.

1. `evaluate expect 4.0` on pdb1brv.ent (48 models) and on 6qeu_upload.pdb:
   the atom pairs and distances written by `write expect cyana` equal numpy's
   (0.01 A, the file's two decimals), each pair once, its first atom in the
   residue that comes first.
2. `evaluate expect 25` uses 4.0 and says so; `evaluate expect 5 ave` uses 5.0
   and the r^-6 average; every expected NOE has bounds 0 to d and the
   annotation " **expected ".

The amide proton of the first residue is not observable: the program looks it
up as the N-terminal H1, which the reader names H (an NH3+ proton, not seen
in a NOESY spectrum).

Usage: test_expected_noes.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402

TOLERANCE = 0.0051 + 1e-4   # the file's two decimals, and single-precision coordinates
EDGE = 1e-3                 # pairs this close to a bound may fall either side


def library(lib):
    lines = []
    for line in open(os.path.join(lib, "Observable.nmr")):
        words = line.split()
        if words and not words[0].startswith("#"):
            lines.append((words[0], words[1:]))
    return lines


def protons(residue, name, first):
    """The atoms an observable name stands for: Q pseudo-atoms every proton
    named by its letters and one digit, HN the amide H."""
    names = [a.name for a in residue]
    if name == "HN":
        return [] if first else [n for n in names if n == "H"]
    if name.startswith("Q"):
        stem = "H" + name[1:]
        return [n for n in names if n.startswith(stem) and len(n) == len(stem) + 1 and n[-1].isdigit()]
    return [n for n in names if n == name]


def observable_atoms(structure, lib):
    """(residue number, residue name, observable name, atom indices) in
    residue order and library order, and the models' coordinates."""
    chain = structure[0][0]
    index = {}
    for residue in chain:
        for atom in residue:
            index[(residue.seqid.num, atom.name)] = len(index)
    observables = []
    for k, residue in enumerate(chain):
        for kind, names in library(lib):
            if kind in residue.name:
                for name in names:
                    atoms = [index[(residue.seqid.num, n)] for n in protons(residue, name, k == 0)]
                    if atoms:
                        observables.append((residue.seqid.num, residue.name, name, atoms))
    coords = np.array([[a.pos.tolist() for r in model[0] for a in r] for model in structure])
    return observables, coords


def expected_noes(structure, lib, cutoff, method):
    observables, coords = observable_atoms(structure, lib)
    protons_used = sorted({i for o in observables for i in o[3]})
    xyz = coords[:, protons_used]
    place = {a: k for k, a in enumerate(protons_used)}
    closest = np.full((len(protons_used), len(protons_used)), np.inf)
    for model in xyz:
        closest = np.minimum(closest, np.linalg.norm(model[:, None] - model[None, :], axis=2))
    found = {}
    for i, a in enumerate(observables):
        pa = [place[x] for x in a[3]]
        for b in observables[i + 1:]:
            if a[0] == b[0] and a[1] == b[1] and a[2] == b[2]:
                continue
            pb = [place[x] for x in b[3]]
            if closest[np.ix_(pa, pb)].min() > 2 * cutoff:   # no model can bring them within the cut-off
                continue
            d = np.linalg.norm(coords[:, a[3]][:, :, None] - coords[:, b[3]][:, None, :], axis=3)
            s = (d ** -6.0).sum(axis=(1, 2))
            if method == "ave":
                s = s / (len(a[3]) * len(b[3]))
            value = float(np.mean(s ** (-1 / 6)))
            if 1.7 - EDGE <= value < cutoff + EDGE:
                found[(a[0], a[2], b[0], b[2])] = value
    return found


def written_noes(upl):
    lines = [line.split() for line in open(upl) if not line.startswith("#")]
    return {(int(w[0]), w[2], int(w[3]), w[5]): float(w[6]) for w in lines}


def compare(program, reference, cutoff, where):
    sure = {k for k, v in reference.items() if 1.7 + EDGE <= v < cutoff - EDGE}
    missing = sure - set(program)
    extra = set(program) - set(reference)
    assert not missing and not extra, (where, sorted(missing)[:5], sorted(extra)[:5])
    for key, value in program.items():
        assert abs(value - reference[key]) <= TOLERANCE, (where, key, value, reference[key])


def check(binary, lib, data, pdb, words, cutoff, method):
    structure = gemmi.read_structure(os.path.join(data, pdb))
    reference = expected_noes(structure, lib, cutoff, method)
    with scratch(data, pdb) as work:
        out = run(binary, lib, work, "read pdb %s\nevaluate expect %s\nwrite expect cyana exp.upl\n"
                  "see expect\nquit\n" % (pdb, words))
        created = re.search(r"ExpectedNoes\(\): created a set of +(\d+) expected NOEs with CutOff (\S+)\n", out)
        assert created and float(created.group(2)) == cutoff, (pdb, words, created and created.group(0))
        program = written_noes(os.path.join(work, "exp.upl"))
        assert int(created.group(1)) == len(program), (created.group(1), len(program))
        compare(program, reference, cutoff, (pdb, words))
        listed = re.findall(r"\d+-> .* +(\S+) +(\S+) \t #(.{31}) \[", out)
        assert len(listed) == len(program), (len(listed), len(program))
        for lower, upper, note in listed:
            assert float(lower) == 0 and note == " **expected " + " " * 19, (lower, upper, note)
        return len(program)


def main():
    binary, lib, data = sys.argv[1:4]
    n = check(binary, lib, data, "pdb1brv.ent", "4.0", 4.0, "sum")
    print("pdb1brv.ent: %d expected NOEs at 4.0" % n)
    print("6qeu_upload.pdb: %d" % check(binary, lib, data, "6qeu_upload.pdb", "4.0", 4.0, "sum"))
    assert check(binary, lib, data, "pdb1brv.ent", "25", 4.0, "sum") == n
    print("pdb1brv.ent, ave 5.0: %d" % check(binary, lib, data, "pdb1brv.ent", "5 ave", 5.0, "ave"))


if __name__ == "__main__":
    main()
