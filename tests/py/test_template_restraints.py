"""Random distance restraints drawn from a template, checked against gemmi.

With `debug 1` (so that RandomDistances outlives the run) and model 1 of
pdb1brv.ent read, `get` answered 50, "" (99.99 A) and -32 writes the header
and 50 CONGEN lines: no hydrogen, no pair within one residue or repeated,
every distance from 1.9 to 99.99 A and every bound gemmi's distance -+ 10 %
to 0.01 A. A second `get` with the same answers writes RandomDistances001
with the same lines. Without `debug`, the run removes RandomDistances at
its end.

Usage: test_template_restraints.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch, write_first_model  # noqa: E402

HEADER = ("\n  NMR constraint file\n\n*\nTYPE NOE\nWEIGHT 1.0\n!\n"
          "!    ATOM SPEC 1        ATOM SPEC 2      LOW BOUND    UPP BOUND     cns #  atom #s\n!\n")
CONS = re.compile(r"^CONS ATOM (\S) +(\d+) (\S+) +: ATOM (\S) +(\d+) (\S+) +LOWE +(\S+) +UPPE +(\S+)", re.M)
ANSWERS = "get\n50\n\n-32\n"


def write_model1(data, work):
    """Model 1 of pdb1brv.ent in a file of its own."""
    write_first_model(os.path.join(data, "pdb1brv.ent"), os.path.join(work, "m1.pdb"))
    structure = gemmi.read_structure(os.path.join(work, "m1.pdb"))
    return {(r.seqid.num, a.name): a.pos for r in structure[0][0] for a in r}


def check_restraints(text, atoms):
    assert text.startswith(HEADER), text[:300]
    rows = CONS.findall(text)
    assert len(rows) == 50, text
    pairs = set()
    for _, r1, a1, _, r2, a2, lower, upper in rows:
        r1, r2 = int(r1), int(r2)
        assert r1 != r2 and not a1.startswith("H") and not a2.startswith("H"), (r1, a1, r2, a2)
        key = frozenset([(r1, a1), (r2, a2)])
        assert key not in pairs, key
        pairs.add(key)
        d = atoms[(r1, a1)].dist(atoms[(r2, a2)])
        assert 1.9 <= d <= 99.99, d
        assert abs(float(lower) - 0.9 * d) <= 0.0051 and abs(float(upper) - 1.1 * d) <= 0.0051, (lower, upper, d)
    return rows


def main(binary, lib, data):
    with scratch(data) as work:
        atoms = write_model1(data, work)
        run(binary, lib, work, "debug 1\nread pdb m1.pdb\n" + ANSWERS + ANSWERS + "quit\n")
        first = check_restraints(open(os.path.join(work, "RandomDistances")).read(), atoms)
        assert CONS.findall(open(os.path.join(work, "RandomDistances001")).read()) == first
    with scratch(data) as work:
        write_model1(data, work)
        run(binary, lib, work, "read pdb m1.pdb\n" + ANSWERS + "quit\n")
        assert not os.path.exists(os.path.join(work, "RandomDistances"))


if __name__ == "__main__":
    main(*sys.argv[1:4])
