"""A restraint taken out of use by the user stays out when the residues the
models lacked come back; one left out for lacking them comes back with them.

On 1brv and its XPLOR distance restraints (residues 171-189):
`renumber coordinates 10` leaves every restraint out (the models hold
residues 10-28 only), and `renumber coordinates 171` or `renumber noes 10`
brings them back. `noes delete CLASS` and `noes keep CLASS` given before or
while they are out leave the same restraints in use afterwards: those the
restraint file gives outside (delete) or inside (keep) the class, counted
here from the file's residue numbers. Each return takes the note that a
side's residue was not matched off the restraints the user took out, and
each renumbering away says it once. `reset noes` and `restore noes` bring
back only what the user took out: while the models lack the residues
(`renumber coordinates 300`) no restraint is in use after them, in either
order with `noes delete intra`, and all 261 once the residues come back.

Usage: test_restraints_out_of_use.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

READ = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
AWAY, BACK = "renumber coordinates 10\n", "renumber coordinates 171\n"
NOT_MATCHED = "_NOT_ matched in sequence or coords"


def residue_pairs(path):
    """The residue numbers of the two sides of every restraint of the file
    (a line that starts with '!' is a comment)."""
    with open(path) as f:
        text = "".join(line for line in f if not line.lstrip().startswith("!"))
    statements = re.findall(r"assi\w*\s*\(resid\s+(\d+)[^)]*\)\s*\(resid\s+(\d+)", text, flags=re.I)
    return [(int(a), int(b)) for a, b in statements]


# The classes by the separation of the residues of a restraint's sides.
CLASSES = {
    "intra": lambda d: d == 0,
    "sequential": lambda d: d == 1,
    "long": lambda d: d >= 5,
}


def in_use(out):
    """The restraints in use that the last `noes summary` counts."""
    found = re.findall(r"TOTAL NUMBER OF NOE RESTRAINTS\s*:\s*(\d+)", out)
    assert found, out[-2000:]
    return int(found[-1])


def removed_lines(out):
    """The lines of the `see noes remo` listing that the user took out."""
    return [line for line in out.splitlines() if "removed by user" in line]


def check_orders(binary, lib, work, pairs):
    total = len(pairs)
    for word, member in CLASSES.items():
        members = sum(member(abs(a - b)) for a, b in pairs)
        assert 0 < members < total, (word, members)
        for command, expected in (("delete", total - members), ("keep", members)):
            given = "noes %s %s\n" % (command, word)
            orders = {
                "before": given + AWAY + BACK,
                "while away": AWAY + given + BACK,
                "followed": AWAY + given + "renumber noes 10\n",
            }
            for label, steps in orders.items():
                out = run_batch(binary, lib, work, READ + steps + "noes summary\n")
                assert in_use(out) == expected, (command, word, label, in_use(out), expected)


def check_notes(binary, lib, work, pairs):
    intra = sum(a == b for a, b in pairs)
    delete = "noes delete intra\n"
    listed = "see noes remo\n"
    away = run_batch(binary, lib, work, READ + delete + (AWAY + BACK) * 2 + AWAY + listed)
    lines = removed_lines(away)
    assert len(lines) == intra, (len(lines), intra)
    for line in lines:
        assert line.count(NOT_MATCHED) == 1, line
    back = run_batch(binary, lib, work, READ + delete + (AWAY + BACK) * 2 + listed)
    lines = removed_lines(back)
    assert len(lines) == intra, (len(lines), intra)
    for line in lines:
        assert NOT_MATCHED not in line and line.rstrip().endswith("Intra       -- removed by user"), line


def check_resets(binary, lib, work, total):
    far = "renumber coordinates 300\n"
    for reset in ("reset noes\n", "restore noes\n"):
        for label, steps in (("deleted while away", far + "noes delete intra\n"),
                             ("deleted before", "noes delete intra\n" + far), ("away alone", far)):
            out = run_batch(binary, lib, work, READ + steps + reset + "noes summary\n" + BACK + "noes summary\n")
            counts = re.findall(r"TOTAL NUMBER OF NOE RESTRAINTS\s*:\s*(\d+)", out)
            assert [int(c) for c in counts[-2:]] == [0, total], (reset, label, counts)


def main():
    binary, lib, data = sys.argv[1:4]
    pairs = residue_pairs(os.path.join(data, "1brv_noe.tbl"))
    assert len(pairs) == 261, len(pairs)
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl") as work:
        plain = run_batch(binary, lib, work, READ + AWAY + BACK + "noes summary\n")
        assert in_use(plain) == len(pairs), in_use(plain)
        check_orders(binary, lib, work, pairs)
        check_notes(binary, lib, work, pairs)
        check_resets(binary, lib, work, len(pairs))
    print("ok")


if __name__ == "__main__":
    main()
