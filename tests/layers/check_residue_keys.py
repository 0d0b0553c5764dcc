#!/usr/bin/env python3
"""Fails when code tells residues apart by their number alone.

A residue's name is its number, chain and insertion code (24, 24A and 24B
are three residues): model/residues.h holds the key, ResidueKey, that every
lookup, walk and match compares, ResidueKeyOf() of an atom, a residue or a
restraint's atom group, and SameResidue() for consecutive atoms. This check
reads the sources of the program's libraries (comments and literals left
out) and names every comparison, == or !=, of one record's residue number
with another's (`a.resNum == b.resNum`) whose statement does not compare
the insertion codes too, nor goes through the key. A comparison of a number
with a number moved by a step (`b.resNum == a.resNum + 1`) is no match of
residues and is not read.

A file may be exempted below with the reason why number alone is right
there.

    check_residue_keys.py SOURCE_ROOT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_type_names import library_sources, strip_text  # noqa: E402

# file: why its comparisons by number are not of residues named in full
# (none: every comparison of residues goes through the whole key).
EXEMPT = {}

RECORD = r"(?:\w+(?:\[[^\]\n]*\])?(?:\.|->))+"
COMPARISON = re.compile(r"(%s)resNum\s*(==|!=)\s*(%s)resNum\b(?!\s*[-+])" % (RECORD, RECORD))
WHOLE_KEY = re.compile(r"\b(insertion|ResidueKeyOf|SameResidue)\b")


def statement_of(text, at):
    """The statement around position `at`: from the previous ; { or } to
    the next ; or {."""
    start = max(text.rfind(c, 0, at) for c in ";{}") + 1
    ends = [e for e in (text.find(";", at), text.find("{", at)) if e >= 0]
    return text[start:min(ends) if ends else len(text)]


def number_only_comparisons(root, relative):
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        text = strip_text(f.read())
    found = []
    for m in COMPARISON.finditer(text):
        if not WHOLE_KEY.search(statement_of(text, m.start())):
            found.append((text.count("\n", 0, m.start()) + 1, m.group(0)))
    return found


def main():
    root = sys.argv[1]
    places = []
    for relative in library_sources(root, EXEMPT):
        places += ["%s:%d: %s" % (relative, line, what) for line, what in number_only_comparisons(root, relative)]
    for place in places:
        print("%s: residues compared by number alone: compare ResidueKeyOf() of both (model/residues.h), "
              "or the insertion codes too" % place)
    print("%d comparisons of residues by number alone" % len(places))
    return 1 if places else 0


if __name__ == "__main__":
    sys.exit(main())
