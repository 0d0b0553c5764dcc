#!/usr/bin/python3
"""ECEPP names of the side-chain amide protons (ASN HDE/HDZ, GLN HEE/HEZ)
are renamed alike by read constraints ecepp and read aco ecepp, which reads
the distance bounds of an ECEPP file beside its angles.

The same ECEPP file is read both ways on 1BRV's sequence and written as NEF:
both NEF files (read with gemmi) hold the same distance rows, each amide
proton named as the IUPAC atom its ECEPP name stands for (HD21 or its pair
name HD2x, ...), none under an ECEPP name; on 1BRV's model both reads find
the atoms of ASN 179 (the groups not found are those of the residues the
model lacks).

Usage: test_ecepp_amide_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi_or_skip()

IUPAC = {"HDE": "HD21", "HDZ": "HD22", "HEE": "HE21", "HEZ": "HE22"}
PAIR_NAME = {"HD21": "HD2x", "HD22": "HD2y", "HE21": "HE2x", "HE22": "HE2y"}
COLUMNS = ["sequence_code_%d" % s for s in (1, 2)] + ["atom_name_%d" % s for s in (1, 2)]


def amide_names(path):
    """{residue number: the names its amide protons have} of an ECEPP file's
    distance lines (residues numbered from the first + 1)."""
    names = {}
    for line in open(path):
        w = line.split()
        if len(w) >= 8 and not line.startswith(("!", "DIHEDRAL")):
            for res, atom in ((w[1], w[2]), (w[4], w[5])):
                if atom in IUPAC:
                    names.setdefault(int(res) - 1, set()).add(IUPAC[atom])
    return names


def main():
    failures = []
    wanted = amide_names(os.path.join(data, "ecepp", "amides.ecp"))
    written = {}
    with scratch(data, "1brv.seq", "pdb1brv.ent") as work:
        shutil.copy(os.path.join(data, "ecepp", "amides.ecp"), work)
        for word in ("constraints", "aco"):
            run_batch(binary, lib, work, "read sequence 1brv.seq\n\nread %s ecepp amides.ecp\nwrite nef %s.nef\nquit\n"
                      % (word, word))
            written[word] = category_rows(os.path.join(work, word + ".nef"), "_nef_distance_restraint", COLUMNS)
            out = run_batch(binary, lib, work, "read pdb pdb1brv.ent\nread %s ecepp amides.ecp\nquit\n" % word)
            unresolved = re.search(r"(\d+) restraint atom groups not found in model 1", out)
            # Residues 159-166 are not in the model (171-189): 4 restraints.
            if not unresolved or unresolved.group(1) != "8":
                failures.append("read %s ecepp on 1BRV: %s groups not found, wanted 8 (ASN 179 found)" %
                                (word, unresolved.group(1) if unresolved else "no count of"))
    for word, rows in written.items():
        got = {}
        for seq1, seq2, name1, name2 in rows:
            for seq, name in ((seq1, name1), (seq2, name2)):
                if name in IUPAC or re.match(r"H[DE]2", name):
                    got.setdefault(int(seq), set()).add(name)
        expected = {res: {PAIR_NAME.get(n, n) for n in names} | names for res, names in wanted.items()}
        if len(rows) != 6 or set(got) != set(wanted) or any(not got[r] <= expected[r] for r in got):
            failures.append("read %s ecepp: the amide protons are written %s, wanted %s" % (word, got, wanted))
    if written["constraints"] != written["aco"]:
        failures.append("read aco ecepp and read constraints ecepp write different distance rows: %s against %s" %
                        (written["aco"], written["constraints"]))
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("both ECEPP readers rename the amide protons alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
