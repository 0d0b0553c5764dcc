"""`noes to PROGRAM` on the distance restraints of a real XPLOR file: every
restraint atom carries the name of the GenCons.Lib column of that program
(found here by reading the library independently: the first ATOM or NMR
record of the residue, or of ANY, whose XPLOR name or XPLOR alias is the
name as read), a column without a name for the atom ("xx") leaves the name
as read, and `noes to restore` gives back the names as read. The names are
seen through the listing `see noes * file`, which prints the current names.
`see noes format` shows each atom's DIANA, CYANA, XPLOR, IUPAC and ECEPP
names of that record.

Usage: test_noes_names.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon, scratch  # noqa: E402

PDB, RESTRAINTS = "pdb1brv.ent", "1brv_noe.tbl"

# program word -> position of its name in a GenCons.Lib record split on blanks
# (ATOM n RES DYANA CONGEN XPLOR DISMAN PDB ECEPP IUPAC ROSETTA); DYANA words
# "a=b" give a to DYANA and CYANA and b to DIANA.
COLUMNS = {"cyana": (3, 0), "dyana": (3, 0), "diana": (3, 1), "congen": (4, 0), "xplor": (5, 0),
           "cns": (5, 0), "disman": (6, 0), "pdb": (7, 0), "ecepp": (8, 0), "iupac": (9, 0), "ros": (10, 0)}


def read_library(lib):
    records = []
    with open(os.path.join(lib, "GenCons.Lib")) as f:
        for line in f:
            w = line.split()
            if len(w) >= 11 and w[0] in ("ATOM", "NMR"):
                records.append(w)
    return records


def word_part(word, part):
    pieces = word.split("=")
    return pieces[part] if part < len(pieces) else pieces[0]


def library_record(records, residue, name):
    """The record an XPLOR name of a residue finds: residue records and ANY
    records in file order, the first whose XPLOR name or alias matches."""
    name = name.upper()
    if name == "H":
        name = "HN"
    for w in records:
        if w[2] != residue and w[2] != "ANY":
            continue
        if name in [p.upper() for p in w[5].split("=")]:
            return w
    return None


def expected_name(records, residue, read, program):
    rec = library_record(records, residue, read)
    if rec is None:
        return read
    index, part = COLUMNS[program]
    name = word_part(rec[index], part)
    return read if name.lower().startswith("xx") else name


# A restraint line of `see noes * file`: running number, number, then each
# atom as residue name, [chain,] residue number and current name.
LISTED_PAIR = re.compile(r"^\s*\d+\s+-?\d+-> (\S+)\s+(?:\S\s+)?-?\d+ (\S+)\s+- (\S+)\s+(?:\S\s+)?-?\d+ (\S+)")


def listed_rows(text):
    """(residue name, atom name) of both atoms of every restraint line."""
    rows = []
    for line in text.splitlines():
        m = LISTED_PAIR.match(line)
        if m:
            rows.append(((m.group(1), m.group(2)), (m.group(3), m.group(4))))
    return rows


# One atom of `see noes format`: residue name, [chain,] number[order], the
# name as read and, in braces, its DIANA, CYANA, XPLOR, IUPAC and ECEPP names.
NAMED_ATOM = re.compile(r"(\S+)\s+(?:\S\s+)?-?\d+\[\s*-?\d+\] ([^{\s]+)\s*\{([^}]*)\}")


def check_name_listing(records, listing, count):
    """see noes format: every atom shows the names of its library record, the
    library's no-name mark ("xx") where a convention has none."""
    failures, atoms = 0, 0
    for line in listing.splitlines():
        for residue, read, names in NAMED_ATOM.findall(line):
            atoms += 1
            rec = library_record(records, residue, read)
            want = [word_part(rec[3], 1), word_part(rec[3], 0), word_part(rec[5], 0), rec[9], rec[8]] if rec else []
            if names.split() != want:
                print("see noes format: %s %s shows {%s}, library gives %s" % (residue, read, names, want))
                failures += 1
    if atoms != 2 * count:
        print("see noes format: %d atoms listed for %d restraints" % (atoms, count))
        failures += 1
    return failures


def main():
    binary, lib, data = sys.argv[1:4]
    records = read_library(lib)
    script = ["read pdb " + PDB, "read constraints xplor " + RESTRAINTS, "see noes format", "noes assign xplor",
              "see noes * file read.upl"]
    for program in COLUMNS:
        script += ["noes to restore", "noes to " + program, "see noes * file %s.upl" % program]
    script += ["noes to restore", "see noes * file restored.upl", "quit"]
    with scratch(data, PDB, RESTRAINTS) as work:
        run = run_quillon(binary, lib, work, "\n".join(script) + "\n")
        if run.returncode != 0:
            print("exit status", run.returncode)
            return 1
        listing = run.stdout
        texts = {}
        for name in ["read", "restored"] + list(COLUMNS):
            with open(os.path.join(work, name + ".upl")) as f:
                texts[name] = f.read()
        with open(os.path.join(data, RESTRAINTS)) as f:
            as_read = {m.upper() for m in re.findall(r"name\s+([^\s()]+)", f.read(), re.I)}

    failures = 0
    read_rows = listed_rows(texts["read"])
    if len(read_rows) < 100:
        print("only %d restraints written" % len(read_rows))
        failures += 1
    for (_, a), (_, b) in read_rows:
        for name in (a, b):
            if name.upper() not in as_read:
                print("name %s is not a name of the file" % name)
                failures += 1
    if texts["restored"] != texts["read"]:
        print("noes to restore did not give back the names as read")
        failures += 1
    for program in COLUMNS:
        rows = listed_rows(texts[program])
        if len(rows) != len(read_rows):
            print("%s: %d restraints written, %d as read" % (program, len(rows), len(read_rows)))
            failures += 1
            continue
        for read_row, row in zip(read_rows, rows):
            for (residue, read), (_, name) in zip(read_row, row):
                want = expected_name(records, residue, read, program)
                if name != want:
                    print("%s: %s %s written as %s, library gives %s" % (program, residue, read, name, want))
                    failures += 1
    failures += check_name_listing(records, listing, len(read_rows))
    print("%d restraints, %d programs, %d failures" % (len(read_rows), len(COLUMNS), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
