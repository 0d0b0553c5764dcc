"""`read pdb` of every PDB file of the test data, checked against gemmi: the
number of models, the atoms read over all models and the chain count; and
`read coordinates pdb` of model 1, whose residue listing gives the sequence.

Usage: test_pdb_read.py QUILLON_BINARY LIB_DIR DATA_DIR [FILE ...]
(with FILE arguments only those files are checked; any directory works)."""
import glob
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_on_copies  # noqa: E402

REFUSED = {"bad_coordinates.pdb"}   # refused on purpose by the reader tests


def expected(path):
    st = gemmi.read_structure(path)
    atoms = sum(1 for model in st for chain in model for res in chain for _ in res)
    chains = []
    for chain in st[0]:
        cid = chain.name.strip() or "A"
        if cid not in chains:
            chains.append(cid)
    sequence = [res.name for chain in st[0] for res in chain]
    return len(st), atoms, len(chains), sequence


def run_beside(binary, lib, path, script):
    """The status and output of the script run beside a copy of `path`."""
    return run_on_copies(binary, lib, [path], script)[:2]


def first_model_number(path):
    """The number of the first MODEL record: the reader picks models by it."""
    with open(path) as f:
        for line in f:
            if line.startswith("MODEL"):
                return int(line.split()[1])
    return 1


def listed_sequence(out):
    """The residue names that the model information lists, in order: its
    lines made only of residue names of at most three characters (not the
    one-letter line, which a short chain would make look like a name, not the
    composition with its counts)."""
    names = []
    for line in out.splitlines():
        if line.startswith("  > INFO_res:"):
            words = line[len("  > INFO_res:"):].split()
            if words and all(re.fullmatch(r"[A-Z][A-Z0-9]{1,2}", w) for w in words):
                names += words
    return names


def main():
    binary, lib, data = sys.argv[1:4]
    files = sys.argv[4:] or sorted(glob.glob(os.path.join(data, "*.pdb")) + glob.glob(os.path.join(data, "*.ent")))
    failures = 0
    for path in files:
        if os.path.basename(path) in REFUSED:
            continue
        models, atoms, chains, sequence = expected(path)
        name = os.path.basename(path)
        status, out = run_beside(binary, lib, path, "read pdb %s\nquit\n" % name)
        m = re.search(r"Reading \*all\* models \((\d+)\)", out)
        got_models = int(m.group(1)) if m else 1
        m = re.search(r"--> +(\d+) ATOM records read from file\n", out)
        got_atoms = int(m.group(1)) if m else -1
        m = re.search(r"\*\* (?:monomer|x-mer), (\d+) \[\d+\] chains \*\*", out)
        got_chains = int(m.group(1)) if m else -1
        answer = "%d\n" % first_model_number(path) if models > 1 else ""
        status1, out1 = run_beside(binary, lib, path, "read coordinates pdb %s\n%squit\n" % (name, answer))
        got_sequence = listed_sequence(out1)
        ok = status == 0 and status1 == 0 and (got_models, got_atoms, got_chains) == (models, atoms, chains) \
            and got_sequence == sequence
        print("%-4s %s: models %d/%d atoms %d/%d chains %d/%d residues %d/%d" % (
              "ok" if ok else "FAIL", name, got_models, models, got_atoms, atoms, got_chains, chains,
              len(got_sequence), len(sequence)))
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
