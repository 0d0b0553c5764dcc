"""`write coordinates pdb` of every real ensemble of the test data, read back.

For each file: `read pdb FILE` and `write coordinates pdb all out1.pdb` in one
session, `read pdb out1.pdb` and `write coordinates pdb all out2.pdb` in a
second. Checked:
- gemmi parses out1.pdb; it holds the models of the original, and in every
  model each residue (chain, number, name) holds the atoms of the original
  with their elements and coordinates to the printed precision;
- the SEQRES lines of out1.pdb give the residue names of each chain;
- reading out1.pdb back gives the same atom records again (out2.pdb), so the
  models, names, coordinates and chains survive the round trip;
- no atom was left out (no writer warning).
Then a single model of pdb1brv.ent with its SSBOND records: the block and its
empty line are read back and written again the same.

Usage: test_pdb_write.py QUILLON_BINARY LIB_DIR DATA_DIR [FILE ...]
(with FILE arguments only those files are checked; any directory works)."""
import glob
import os
import re
import sys
from collections import defaultdict

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

REFUSED = {"bad_coordinates.pdb"}   # refused on purpose by the reader tests


def run(binary, lib, work, script):
    out = run_quillon(binary, lib, work, script, timeout=900)
    return out.returncode, out.stdout, out.stderr


def kept_by_reader(atom):
    """Atoms the reader keeps: the first alternate location; no DISMAN
    pseudo-atoms (Q...) or lone pairs."""
    name = atom.name
    return atom.altloc in ("\0", " ", "A") and not name.startswith("Q") and not name.upper().startswith("LP")


def residue_contents(model, from_original):
    """Per residue (chain, number, name): the sorted (element, x, y, z) of its atoms."""
    table = defaultdict(list)
    for chain in model:
        cid = chain.name.strip() or "A"
        for res in chain:
            for atom in res:
                if from_original and not kept_by_reader(atom):
                    continue
                p = atom.pos
                table[(cid, res.seqid.num, res.name)].append(
                    (atom.element.name, "%.3f" % p.x, "%.3f" % p.y, "%.3f" % p.z))
    return {k: sorted(v) for k, v in table.items()}


def chain_sequences(model):
    seqs = defaultdict(list)
    for chain in model:
        for res in chain:
            seqs[chain.name.strip() or "A"].append(res.name)
    return dict(seqs)


def seqres_of(text):
    seqs = defaultdict(list)
    for line in text.splitlines():
        if line.startswith("SEQRES"):
            seqs[line[11]].extend(line[19:].split())
    return dict(seqs)


def atom_records(text):
    return [l for l in text.splitlines() if l.startswith(("ATOM", "HETATM", "TER", "MODEL", "ENDMDL"))]


def same_atoms_read_back(first, second):
    """The atom records of two writes compared as (model, record) sets: the
    label check of the reader renames XPLOR N-terminal HT1 of the first
    residue to 1H, and 1H there to H, so that one atom may come back as H
    (and so take another place in its residue)."""
    def keyed(text):
        model, rows = 0, set()
        for line in atom_records(text):
            if line.startswith("MODEL"):
                model += 1
            if line.startswith(("ATOM", "HETATM")):
                name = line[12:16]
                if name == "1H  ":
                    name = " H  "
                line = line[:6] + "     " + line[11:12] + name + line[16:]
            rows.add((model, line))
        return rows
    return keyed(first) == keyed(second)


def check_round_trip(binary, lib, path):
    problems = []
    name = os.path.basename(path)
    with scratch(os.path.dirname(path), name) as work:
        status, _, err = run(binary, lib, work, "read pdb %s\nwrite coordinates pdb all out1.pdb\nquit\n" % name)
        if status != 0 or "something went wrong" in err:
            problems.append("first session: status %d, %s" % (status, err.strip()[:200]))
        out1 = os.path.join(work, "out1.pdb")
        if not os.path.exists(out1):
            return problems + ["out1.pdb not written"]
        text1 = open(out1).read()
        original = gemmi.read_structure(path)
        written = gemmi.read_structure(out1)
        if len(written) != len(original):
            problems.append("models %d, original %d" % (len(written), len(original)))
        for k in range(min(len(written), len(original))):
            want = residue_contents(original[k], True)
            got = residue_contents(written[k], False)
            if got != want:
                bad = [key for key in set(want) | set(got) if want.get(key) != got.get(key)]
                problems.append("model %d: %d residues differ, e.g. %s" % (k + 1, len(bad), sorted(bad)[:3]))
        if seqres_of(text1) != chain_sequences(original[0]):
            problems.append("SEQRES differs from the residues of model 1")

        status, _, err = run(binary, lib, work, "read pdb out1.pdb\nwrite coordinates pdb all out2.pdb\nquit\n")
        text2 = open(os.path.join(work, "out2.pdb")).read() if os.path.exists(os.path.join(work, "out2.pdb")) else ""
        if status != 0 or "something went wrong" in err:
            problems.append("second session: status %d, %s" % (status, err.strip()[:200]))
        if atom_records(text2) != atom_records(text1) and not same_atoms_read_back(text1, text2):
            problems.append("reading out1.pdb back and writing it again changes the atom records")
    return problems


def check_ssbond(binary, lib, path):
    problems = []
    name = os.path.basename(path)
    with scratch(os.path.dirname(path), name) as work:
        run(binary, lib, work, "read pdb %s\nwrite coordinates pdb out1.pdb 1\nquit\n" % name)
        run(binary, lib, work, "read pdb out1.pdb\nwrite coordinates pdb out2.pdb\nquit\n")
        text1 = open(os.path.join(work, "out1.pdb")).read()
        text2 = open(os.path.join(work, "out2.pdb")).read()
        block = re.findall(r"\n\n((?:SSBOND.*\n)+)", text1)
        pairs = [(int(l[15:21]), int(l[29:35])) for l in block[0].splitlines()] if block else []
        want = sorted((c.partner1.res_id.seqid.num, c.partner2.res_id.seqid.num)
                      for c in gemmi.read_structure(path).connections if c.type == gemmi.ConnectionType.Disulf)
        if sorted(pairs) != want:
            problems.append("SSBOND pairs %s, original %s" % (pairs, want))
        if "CYS" not in (block[0] if block else ""):
            problems.append("SSBOND lines without residue names")
        written = gemmi.read_structure(os.path.join(work, "out1.pdb"))
        if len(written) != 1 or len([c for c in written.connections if c.type == gemmi.ConnectionType.Disulf]) != 2:
            problems.append("gemmi: %d models, connections %d" % (len(written), len(written.connections)))
        if re.findall(r"\n\n((?:SSBOND.*\n)+)", text2) != block:
            problems.append("the SSBOND block read back is written differently")
        if atom_records(text2) != atom_records(text1):
            problems.append("the single model read back is written differently")
    return problems


def main():
    binary, lib, data = sys.argv[1:4]
    files = sys.argv[4:] or sorted(glob.glob(os.path.join(data, "*.pdb")) + glob.glob(os.path.join(data, "*.ent")))
    failures = 0
    for path in files:
        if os.path.basename(path) in REFUSED:
            continue
        problems = check_round_trip(binary, lib, path)
        if os.path.basename(path) == "pdb1brv.ent":
            problems += check_ssbond(binary, lib, path)
        print("%-4s %s%s" % ("FAIL" if problems else "ok", os.path.basename(path),
                             "".join("\n     " + p for p in problems)))
        failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
