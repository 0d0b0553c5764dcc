"""`missing all` on real ensembles, checked with gemmi against the files:
an ensemble lists only atoms that its residues really lack, and a copy of a
real model without its hydrogen lines lists exactly its hydrogens.

Usage: test_missing_atoms.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

# Ensembles whose residues are complete, and the one residue of 1GYA whose
# asparagine carries the glycan in place of HD22.
ENSEMBLES = ["1l2y_3models.pdb", "2hm9.pdb", "6qeu_2models.pdb", "6qf8_2models.pdb", "pdb1brv.ent",
             "1gya_2models.pdb"]
# A model lacks these protons in its usual charge or tautomer states without
# anything being wrong; the listing leaves them out.
MAY_BE_ABSENT = {("ASP", "HD2"), ("GLU", "HE1"), ("GLU", "HE2"), ("LYS", "HZ3"), ("ARG", "HH11"),
                 ("ARG", "HH12"), ("THR", "HG1"), ("HIS", "HE2"), ("HIS", "HD1"), ("CYS", "HG")}
LINE = re.compile(r"  \*Missing Atom\*  ->  Model +(\d+) Chain (.) Res (\S+) +(\d+)\[ *(\d+)\] Atom +(\S+)\n")


def pdb_names(data):
    """IUPAC name of each (residue, PDB format-2 proton name)."""
    table = {}
    with open(os.path.join(data, "nomenclature_h.tsv")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            res, iupac, v2 = line.split()
            table[(res, v2)] = iupac
    return table


def run_missing(binary, lib, path):
    with scratch(os.path.dirname(path), os.path.basename(path)) as work:
        out = run_quillon(binary, lib, work, "read pdb %s\nmissing all\nquit\n" % os.path.basename(path))
        return out.returncode, [m.groups() for m in LINE.finditer(out.stdout)]


def atoms_by_residue(model):
    return {(ch.name, res.seqid.num): {a.name for a in res} for ch in model for res in ch}


def main():
    binary, lib, data = sys.argv[1:4]
    to_iupac = pdb_names(data)
    failures = 0

    for name in ENSEMBLES:
        path = os.path.join(data, name)
        st = gemmi.read_structure(path)
        status, listed = run_missing(binary, lib, path)
        wrong = []
        for model_no, chain, res, num, _order, atom in listed:
            model = st[int(model_no) - 1] if len(st) > 1 else st[0]
            iupac = to_iupac.get((res, atom), atom)
            if iupac in atoms_by_residue(model).get((chain, int(num)), set()):
                wrong.append((model_no, res, num, atom))
        expected = 2 if name.startswith("1gya") else 0     # ASN 65 of both models
        ok = status == 0 and not wrong and len(listed) == expected
        print("%-4s %s: %d listed (%d expected), present but listed: %s" % (
            "ok" if ok else "FAIL", name, len(listed), expected, wrong))
        failures += not ok

    # The first model of 1L2Y without its hydrogens.
    st = gemmi.read_structure(os.path.join(data, "1l2y_3models.pdb"))
    residues = [res for ch in st[0] for res in ch]
    last = residues[-1].seqid.num                       # the C-terminal residue holds OXT
    expected = set()
    v2_of = {(res, iupac): v2 for (res, v2), iupac in to_iupac.items()}
    for res in residues:
        for atom in res:
            if atom.element.name != "H" or res.seqid.num == last:
                continue
            if (res.name, atom.name) in MAY_BE_ABSENT or atom.name in ("H1", "H2", "H3"):
                continue
            expected.add((res.name, res.seqid.num, v2_of.get((res.name, atom.name), atom.name)))
    status, listed = run_missing(binary, lib, os.path.join(data, "1l2y_noH.pdb"))
    got = {(res, int(num), atom) for _m, _c, res, num, _o, atom in listed}
    ok = status == 0 and got == expected and len(listed) == len(expected)
    print("%-4s 1l2y_noH.pdb: %d listed, %d expected; not listed %s; listed wrongly %s" % (
        "ok" if ok else "FAIL", len(listed), len(expected), sorted(expected - got), sorted(got - expected)))
    failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
