"""`read pdb` of every PDB file of the test data, checked against gemmi: the
number of models, the atoms read over all models and the chain count.

Usage: test_pdb_read.py QUILLON_BINARY LIB_DIR DATA_DIR [FILE ...]
(with FILE arguments only those files are checked; any directory works)."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import gemmi

REFUSED = {"bad_coordinates.pdb"}   # refused on purpose by the reader tests


def expected(path):
    st = gemmi.read_structure(path)
    atoms = sum(1 for model in st for chain in model for res in chain for _ in res)
    chains = []
    for chain in st[0]:
        cid = chain.name.strip() or "A"
        if cid not in chains:
            chains.append(cid)
    return len(st), atoms, len(chains)


def run_quillon(binary, lib, path):
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        shutil.copy(path, work)
        env = dict(os.environ, OrvelPATH=lib)
        name = os.path.basename(path)
        out = subprocess.run([binary, "-s"], input="read pdb %s\nquit\n" % name, cwd=work, env=env,
                             capture_output=True, text=True, errors="replace", timeout=600)
        return out.returncode, out.stdout
    finally:
        shutil.rmtree(work)


def main():
    binary, lib, data = sys.argv[1:4]
    files = sys.argv[4:] or sorted(glob.glob(os.path.join(data, "*.pdb")) + glob.glob(os.path.join(data, "*.ent")))
    failures = 0
    for path in files:
        if os.path.basename(path) in REFUSED:
            continue
        models, atoms, chains = expected(path)
        status, out = run_quillon(binary, lib, path)
        m = re.search(r"Reading \*all\* models \((\d+)\)", out)
        got_models = int(m.group(1)) if m else 1
        m = re.search(r"--> +(\d+) ATOM records read from file\n", out)
        got_atoms = int(m.group(1)) if m else -1
        m = re.search(r"\*\* (?:monomer|x-mer), (\d+) \[\d+\] chains \*\*", out)
        got_chains = int(m.group(1)) if m else -1
        ok = status == 0 and (got_models, got_atoms, got_chains) == (models, atoms, chains)
        print("%-4s %s: models %d/%d atoms %d/%d chains %d/%d" % ("ok" if ok else "FAIL", os.path.basename(path),
              got_models, models, got_atoms, atoms, got_chains, chains))
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
