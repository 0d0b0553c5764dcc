"""What a coordinate read gives the session beside its models goes with
them. After a cyclic peptide (two glycines whose last C lies 1.33 A from
the first N), its models taken away by `initial all` or by `delete 1`, the
example ensemble (pdb1brv.ent, residues 171-189, a linear chain) is no
cyclic peptide: `noes summary` of its XPLOR restraints counts the ranges of
residue separation as the file gives them, counted here from the file
itself (before, a 172-188 pair was 3 apart the way round the ring and
counted medium range instead of long). And a PDB file's header goes with
its models: a model read from mmCIF after `initial all` is written without
the header lines of the PDB file read before it.

Usage: test_model_flags.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402
from test_restraint_violations import parse_xplor  # noqa: E402


def atom_line(serial, name, x, y, z, residue):
    return "ATOM  %5d %-4s GLY A%4d    %8.3f%8.3f%8.3f  1.00  0.00\n" % (serial, name, residue, x, y, z)


# Two glycines closed head to tail: the last C 1.33 A from the first N.
CYCLIC = "".join(atom_line(*a) for a in [
    (1, " N", 0, 0, 0, 1), (2, " CA", 0, 1.45, 0, 1), (3, " C", 1.2, 2.2, 0, 1),
    (4, " N", 2.4, 1.6, 0, 2), (5, " CA", 2.9, 0.3, 0, 2), (6, " C", 1.33, 0, 0, 2)]) + "END\n"


def ranges_of_file(path):
    """The restraints of the XPLOR file by the residue separation of their
    first pair: medium 2-4 apart, long 5 or more."""
    with open(path) as f:
        restraints = parse_xplor(f.read())
    apart = [abs(r["alts"][0][0][0] - r["alts"][0][1][0]) for r in restraints]
    return sum(1 for d in apart if 1 < d < 5), sum(1 for d in apart if d >= 5)


def summary_ranges(out):
    medium = int(re.search(r"MEDIUM RANGE  RESTRAINTS  1<\(I-J\)<5  : +(\d+)", out).group(1))
    long_ = int(re.search(r"LONG  RANGE   RESTRAINTS   \(I-J\)>=5  : +(\d+)", out).group(1))
    return medium, long_


def check_cyclic_goes_with_its_models(binary, lib, work):
    with open(os.path.join(work, "cyclic.pdb"), "w") as f:
        f.write(CYCLIC)
    expected = ranges_of_file(os.path.join(work, "1brv_noe.tbl"))
    for removal in ("initial all", "delete 1"):
        out = run_batch(binary, lib, work, "read pdb cyclic.pdb\n%s\nread pdb pdb1brv.ent\n"
                        "read constraints xplor 1brv_noe.tbl\nnoes summary\nquit\n" % removal)
        assert out.count("** Cyclic peptide") == 1, out[-3000:]
        assert summary_ranges(out) == expected, (removal, summary_ranges(out), expected)
    print("a cyclic peptide, then initial all or delete 1: medium and long range %s as the file gives them" % (expected,))


def check_header_goes_with_its_models(binary, lib, work):
    run_batch(binary, lib, work, "read pdb pdb1brv.ent\ninitial all\nread mmCIF 1l2y_two_residues.cif\n"
              "write coordinates pdb out.pdb\nquit\n")
    with open(os.path.join(work, "out.pdb")) as f:
        written = f.read()
    assert "1BRV" not in written and "REMARK   1 REFERENCE" not in written, written[:2000]
    assert re.search(r"^ATOM .* ASN A   1 ", written, re.M), written[:2000]
    print("a PDB file's header is not written with the mmCIF models read after initial all")


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl", "1l2y_two_residues.cif") as work:
        check_cyclic_goes_with_its_models(binary, lib, work)
        check_header_goes_with_its_models(binary, lib, work)


if __name__ == "__main__":
    main()
