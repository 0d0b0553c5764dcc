#!/usr/bin/python3
"""A FASTA sequence of a real protein: the one-letter codes of the first
model of 6qf8_upload.pdb (ubiquitin, 76 residues), found here with gemmi,
written as a FASTA file and read with `read sequence` answered with an empty
line. The residues must be numbered from 1 and carry the residue names of
the PDB file, as `see sequence` lists them.

Usage: test_sequence_fasta.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_quillon, scratch  # noqa: E402

gemmi = gemmi_or_skip()


def main():
    binary, lib, data = sys.argv[1:4]
    structure = gemmi.read_structure(os.path.join(data, "6qf8_upload.pdb"))
    names = [r.name for r in structure[0][0]]
    letters = "".join(gemmi.find_tabulated_residue(n).one_letter_code.upper() for n in names)
    assert len(names) == 76 and len(letters) == 76, (len(names), letters)

    with scratch(data) as work:
        with open(os.path.join(work, "ubq.fasta"), "w") as f:
            f.write(">6QF8 ubiquitin\n%s\n%s\n" % (letters[:60], letters[60:]))
        run = run_quillon(binary, lib, work, "read sequence ubq.fasta\n\nsee sequence\nquit\n", timeout=300)
    out = run.stdout
    failures = []
    if "  >READ_sequence: Starting at residue number 1\n" not in out:
        failures.append("not numbered from 1")
    if "\n  > SEQ_rdr: 76 residues have been read. Returning to menu \n" not in out:
        failures.append("not 76 residues read")
    listing = out.split("Returning to menu \n", 1)[-1]
    listing = listing.split("Quillon> ", 1)[-1].split("Quillon>", 1)[0]
    if listing.split() != names:
        failures.append("see sequence lists %s, the PDB file holds %s" % (listing.split(), names))
    for f in failures:
        print("FAIL", f)
    print("%d residues, %d failures" % (len(names), len(failures)))
    return 1 if failures else 0


sys.exit(main())
