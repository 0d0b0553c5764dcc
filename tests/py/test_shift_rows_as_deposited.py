"""Shift files laid out as deposited ones are, read by every shift reader
that takes them: each shift the program holds afterwards (the NEF file it
writes, read by gemmi) is a row of the file as gemmi reads it, on the chain,
residue number and residue name the file gives it.

Long remarks: bmr15000_v3.1.str (BMRB 15000) with a Details remark of 250
characters in its six ARG NE rows. Before, read star refused those rows ("a
value of more than 199 characters, row refused"): none of the six reached a
written file.

Usage: test_shift_rows_as_deposited.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
binary, lib, data = sys.argv[1:4]


def loop_rows(path, category, tags):
    """The rows of every loop of `category` of a STAR file, each the values
    of `tags` in order (None for a tag the loop lacks). NMR-STAR's frame
    references ($entity_1), which CIF reserves, are read as quoted."""
    with open(path) as f:
        text = re.sub(r"(?m)(^|\s)(\$\S+)", r"\1'\2'", f.read())
    rows = []
    for block in gemmi.cif.read_string(text):
        for item in [block] + [i.frame for i in block if i.frame is not None]:
            for r in item.find(category, [tags[0]] + ["?" + t for t in tags[1:]]):
                rows.append([r[k] if r.has(k) else None for k in range(len(tags))])
    return rows


def by_residue(rows):
    """{(chain, number): (residue name, {values})} of (chain, number, name,
    value) rows."""
    found = collections.defaultdict(lambda: [None, set()])
    for chain, number, name, value in rows:
        entry = found[(chain, int(number))]
        entry[0] = name
        entry[1].add(round(float(value), 3))
    return {k: (v[0], v[1]) for k, v in found.items()}


def written_shifts(path):
    """The shifts of a NEF file the program wrote, by residue."""
    return by_residue(loop_rows(path, "_nef_chemical_shift.", ["chain_code", "sequence_code", "residue_name",
                                                               "value"]))


def star_shifts(path, chain=lambda row: "A", number="Auth_seq_ID"):
    """The shifts of an NMR-STAR file's rows that give a value, by residue:
    the chain `chain` gives a row (a dict of its values), the number of the
    column `number`."""
    tags = ["Val", "Entity_assembly_ID", "Auth_asym_ID", "Seq_ID", "Comp_index_ID", "Auth_seq_ID", "Comp_ID"]
    rows = []
    for r in loop_rows(path, "_Atom_chem_shift.", tags):
        row = dict(zip(tags, r))
        if row["Val"] in (".", "?"):
            continue
        rows.append((chain(row), row[number], row["Comp_ID"], row["Val"]))
    return by_residue(rows)


def run(work, script, status=0):
    return run_batch(binary, lib, work, script, timeout=300, status=status)


def check_long_remarks():
    with scratch(data, "star/bmr15000_v3.1.str") as work:
        path = lambda name: os.path.join(work, name)  # noqa: E731
        remark = "'%s'" % ("Guanidino NE shift read from a 15N HSQC spectrum folded in the nitrogen dimension; " * 4)[:250]
        lines, remarked = [], 0
        for line in open(path("bmr15000_v3.1.str")):
            words = line.split()
            if len(words) == 26 and words[7:9] == ["ARG", "NE"]:
                words[23] = remark
                line, remarked = "   ".join(words) + "\n", remarked + 1
            lines.append(line)
        assert remarked == 6
        with open(path("remarks.str"), "w") as f:
            f.writelines(lines)
        listed = star_shifts(path("remarks.str"))
        for reader in ("read star remarks.str", "read shifts remarks.str"):
            out = run(work, "%s\nwrite shifts nef out.nef\nquit\n" % reader)
            assert "row refused" not in out, (reader, out[-2000:])
            assert written_shifts(path("out.nef")) == listed, reader


check_long_remarks()
print("ok")
