"""`chain` gives every chain of the models one identifier, unless two of the
chains number their residues alike: as one chain they could no longer be
told apart, and every fit would pair the atoms of one with their namesakes
in the other.

Two ensembles made of 1BRV (chain_copies): a homodimer whose chains A and B
both hold 171-189, and a complex whose chains are numbered apart (A 956-965,
B 684-692). `chain B` is refused on the homodimer (status 1, the chains and
their numbers named) and taken on the complex. Then, on each, every figure
is checked against numpy over the atoms paired by chain, residue number and
name as the models hold them after the command:
- `fitt 1 heavy`: each model's RMSD to model 1 after the least-squares fit;
- `see rmsd table`: every backbone (above the diagonal) and heavy-atom
  (below) RMSD of each pair of models;
- `average backbone`: N, CA, C and O of the average written (the models
  centred on N, CA and C and fitted onto model 1 over them, the mean
  centred again).
Before, `chain B` on the homodimer was taken in silence, and fitt gave 15.3 A
for model 2 where numpy gives 1.76 A.

Usage: test_chain_identifier.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import (MASS, atoms_of, gemmi_or_skip, models_of, paired_fit_rmsd, rmsd_table_of,  # noqa: E402
                           rotation, run_batch, scratch)

gemmi_or_skip()
import chain_copies  # noqa: E402

BACKBONE = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
HEAVY = lambda name, element: element != "H"  # noqa: E731
AVERAGED = ("N", "CA", "C", "O")

# ensemble: (how chain_copies makes it, the residues of the table, whether `chain B` is refused)
CASES = {
    "homodimer": (chain_copies.homodimer, "171-189", True),
    "numbered apart": (chain_copies.complex_numbered_apart, "600-1000", False),
}


def held(models, refused):
    """The models as `chain B` leaves them: every chain named B, or as read."""
    if refused:
        return models
    return [{("B",) + k[1:]: v for k, v in m.items()} for m in models]


def centred(atoms):
    """{key: position} moved so that the mass-weighted centre of N, CA and C
    lies at the origin."""
    keys = [k for k in atoms if k[2] in ("N", "CA", "C")]
    weights = np.array([MASS[k[2][0]] for k in keys])
    centre = (weights[:, None] * np.array([atoms[k] for k in keys])).sum(axis=0) / weights.sum()
    return {k: v - centre for k, v in atoms.items()}


def expected_average(models):
    """N, CA, C and O averaged over the models fitted onto model 1 over N, CA
    and C, the mean centred."""
    positions = [centred({k: v[1] for k, v in m.items()}) for m in models]
    reference = positions[0]
    keys = [k for k in reference if k[2] in ("N", "CA", "C")]
    fitted = [reference] + [{k: v @ rotation(reference, m, keys) for k, v in m.items()} for m in positions[1:]]
    return centred({k: np.mean([m[k] for m in fitted], axis=0) for k in reference if k[2] in AVERAGED})


def check_fits(out, models, case):
    fits = {int(m): float(v) for m, v in re.findall(r"calling optimal rotate for +(\d+) over +1 +-- RMSD heavy +(\S+)", out)}
    assert sorted(fits) == list(range(1, len(models) + 1)), (case, fits)
    for m, value in fits.items():
        expected = paired_fit_rmsd(models[0], models[m - 1], HEAVY)
        assert abs(value - expected) <= 0.0015, (case, m, value, expected)


def check_table(out, models, case):
    n = len(models)
    rows = rmsd_table_of(out, n)
    assert sorted(rows) == list(range(1, n + 1)), (case, sorted(rows))
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            if i == j:
                continue
            a, b = min(i, j), max(i, j)
            expected = paired_fit_rmsd(models[a - 1], models[b - 1], BACKBONE if i < j else HEAVY)
            assert abs(float(rows[i][j - 1]) - expected) <= 0.006, (case, i, j, rows[i][j - 1], expected)


def check_average(work, models, case):
    with open(os.path.join(work, "avg.pdb")) as f:
        written = {k: v[1] for k, v in atoms_of(line for line in f if line.startswith("ATOM")).items()
                   if k[2] in AVERAGED}
    expected = expected_average(models)
    assert set(written) == set(expected), (case, sorted(set(written) ^ set(expected))[:4])
    worst = max(float(np.abs(written[k] - expected[k]).max()) for k in expected)
    assert worst <= 0.002, (case, worst)


def main():
    binary, lib, data = sys.argv[1:4]
    for case, (make, residues, refused) in CASES.items():
        with scratch(data, "pdb1brv.ent") as work:
            make(os.path.join(work, "pdb1brv.ent"), os.path.join(work, "two.pdb"))
            with open(os.path.join(work, "two.pdb")) as f:
                models = held([atoms_of(m) for m in models_of(f.read())], refused)
            status = 1 if refused else 0
            out = run_batch(binary, lib, work, "read pdb two.pdb\nchain B\nfitt 1 heavy\nsee rmsd table %s\nquit\n"
                            % residues, status=status)
            said = re.search(r"CHANGE_ID: \*\* chains A and B of model 1 both hold residues numbered 171 to 189 "
                             r"\(19 numbers\): as one chain `B' they could not be told apart; nothing changed", out)
            assert bool(said) == refused, (case, out[-2000:])
            check_fits(out, models, case)
            check_table(out, models, case)
            run_batch(binary, lib, work, "read pdb two.pdb\nchain B\nwrite coordinates pdb average avg.pdb\nquit\n",
                      status=status)
            check_average(work, models, case)
            print("%s: chain B %s; fitt, the RMSD table and the average of %d models as numpy gives them"
                  % (case, "refused" if refused else "taken", len(models)))


if __name__ == "__main__":
    main()
