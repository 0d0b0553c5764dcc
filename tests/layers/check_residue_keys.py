#!/usr/bin/env python3
"""Fails when code tells residues apart by their number alone.

A residue's name is its number, chain and insertion code (24, 24A and 24B
are three residues): model/residues.h holds the key, ResidueKey, that every
lookup, walk and match compares (ResidueKeyOf() of an atom, a residue or a
restraint's atom group, SameResidue() for consecutive atoms), and the
key's own functions step along a chain (ResidueBeside,
FollowsInResiduesHeld: 9A follows 9, not 9 - 1 + 1) and order residues
(operator<). The key is the way; this check, which reads the sources of
the program's libraries (comments and literals left out), is a second
line. It names

- a comparison, == or !=, of one residue number with another whose
  statement does not compare the insertion codes too, nor goes through the
  key: a record's number (`a.resNum == b.resNum`), a local copy of one
  (`const int n = a.resNum;` ... `n == b.resNum`) or a call that returns the
  bare number (a function whose return is a record's number);
- a comparison of two records' residue numbers made by hand beside their
  insertion codes (`a.resNum == b.resNum && a.insertion == b.insertion`):
  every record that names a residue holds it whole as a ResidueKey, whose
  own functions compare it (==, sameNumberAs for the chain aside);
- a step of one on a residue number (`a.resNum - 1`, `n + 1` of a copy,
  `++n`), which takes 9 for the residue before 9A and 10 for the one after
  9 where 9A follows;
- a record (a struct or class) that names a residue by a number field and
  an insertion code field of its own (`int resNum; char insertion;`): it
  holds the residue whole, deriving from ResidueKey or with a ResidueKey
  member, so that no code can take one part without the other.

A file may be exempted below with the reason why number alone is right
there, and one function of a file with the reason why (a rule on numbers
as such, not a walk of residues).

    check_residue_keys.py SOURCE_ROOT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_type_names import library_sources, strip_text  # noqa: E402

# file: why its comparisons by number are not of residues named in full.
EXEMPT = {}
# (file, record): why it keeps a number and an insertion code as fields.
SPLIT_EXEMPT = {
    ("model/records.h", "DihedralRecord"): "its own residue is the key it derives from; resNumRead and "
                                           "insertionRead are the numbering the file gave, which the writers "
                                           "give back",
    ("model/resolve.cpp", "DescriptionKey"): "the resolver cache's key of plain bytes, compared and hashed whole",
}
# The key's own functions compare and step its parts: (file, the class
# whose body is left out).
KEY_OWNER = ("model/residue_key.h", "ResidueKey")

RECORD = r"(?:\b\w+(?:\[[^\[\]\n]*\])?(?:\.|->))+"
# A record's residue number field, as the records name it.
FIELD = r"(?:%s(?:resNum\w*|firstResNum|lastResNum)\b(?:\[[^\[\]\n]*\])?|\b(?:FirstResidue|LastResidue)\b)" % RECORD
# Two records' residue numbers compared as parts, whatever the statement
# holds beside them.
PARTS = re.compile(r"%sresNum\b\s*(?:==|!=)\s*%sresNum\b" % (RECORD, RECORD))
WHOLE_KEY = re.compile(r"\b(insertion\w*|Insertion\w*|ResidueKeyOf|SameResidue)\b")
# A local copy: `int n = a.resNum;` or `const int n = f(x);` of a call that
# returns the bare number, one of a comma-separated declaration too.
COPY = r"\b(?:const\s+)?(?:int|auto)\s+(?:[^;{}()]*,\s*)?(\w+)\s*=\s*(%s)\s*[,;]"
ASSIGNED = r"(?<![.\w>\]])(\w+)\s*=\s*(%s)\s*;"
RETURNS_NUMBER = re.compile(r"\breturn\s+%s\s*;" % FIELD)
FUNCTION_HEAD = re.compile(r"\bint\s+(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?\{")


def statement_of(text, at):
    """The statement around position `at`: from the previous ; { or } to
    the next ; or {."""
    start = max(text.rfind(c, 0, at) for c in ";{}") + 1
    ends = [e for e in (text.find(";", at), text.find("{", at)) if e >= 0]
    return text[start:min(ends) if ends else len(text)]


def block_end(text, at):
    """The index of the brace that closes the block holding `at`."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            if depth == 0:
                return i
            depth -= 1
    return len(text)


def body_of(text, opening):
    """The text of the block that opens at `opening` (a brace)."""
    return text[opening:block_end(text, opening + 1) + 1]


def number_calls(texts):
    """The functions returning int whose every return gives a record's
    residue number: a call of one is a bare number."""
    names = set()
    for text in texts:
        for m in FUNCTION_HEAD.finditer(text):
            body = body_of(text, m.end() - 1)
            returns = re.findall(r"\breturn\b[^;]*;", body)
            if any(RETURNS_NUMBER.match(r) for r in returns) and all(
                    RETURNS_NUMBER.match(r) or re.match(r"return\s+-?\d+\s*;", r) for r in returns):
                names.add(m.group(1))
    return names


def number_pattern(calls, copies=()):
    """An expression that is a bare residue number: a record's field, a
    call that returns one, a local copy of either."""
    parts = [FIELD]
    if calls:
        parts.append(r"\b(?:%s)\s*\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)" % "|".join(sorted(calls)))
    if copies:
        parts.append(r"(?<![.\w>])(?:%s)\b(?!\s*[.(\[])" % "|".join(sorted(copies)))
    return "(?:%s)" % "|".join(parts)


def block_start(text, at):
    """The index of the brace that opens the block holding `at`."""
    depth = 0
    for i in range(at - 1, -1, -1):
        if text[i] == "}":
            depth += 1
        elif text[i] == "{":
            if depth == 0:
                return i
            depth -= 1
    return 0


def local_copies(text, calls):
    """(name, start, end) of every local copy of a residue number: from its
    declaration to the end of its block, or, for a variable given the number
    by an assignment (`previous = a.resNum;` in a loop), over the block
    around the one of the assignment."""
    found = []
    number = number_pattern(calls)
    declared = set()
    for m in re.finditer(COPY % number, text):
        found.append((m.group(1), m.start(1), block_end(text, m.end())))
        declared.add(m.start(1))
    for m in re.finditer(ASSIGNED % number, text):
        if m.start(1) in declared:
            continue
        outer = block_start(text, block_start(text, m.start()))
        found.append((m.group(1), outer, block_end(text, outer + 1)))
    return found


def findings_in(text, number, start, end):
    """(position, what) of the comparisons of two numbers without the key,
    and the steps of one, of `number` in text[start:end]."""
    found = []
    comparison = re.compile(r"(%s)\s*(==|!=)\s*(%s)(?!\s*[-+*/])" % (number, number))
    for m in comparison.finditer(text, start, end):
        if not WHOLE_KEY.search(statement_of(text, m.start())):
            found.append((m.start(), m.group(0), "compared by number alone"))
        elif PARTS.match(m.group(0)):
            found.append((m.start(), m.group(0), "compared by their parts, not as keys"))
    step = re.compile(r"(%s)\s*[-+]\s*1\b(?![.\w])|(?<![\w.)\]])1\s*\+\s*(%s)|(?:\+\+|--)\s*(%s)|(%s)\s*(?:\+\+|--|[-+]=\s*1\b)"
                      % (number, number, number, number))
    for m in step.finditer(text, start, end):
        found.append((m.start(), m.group(0), "stepped by one"))
    return found


RECORD_HEAD = re.compile(r"\b(?:struct|class)\s+(\w+)[^;{}()]*\{")
NUMBER_FIELD = re.compile(r"\bint\s+(?:[^;{}()]*,\s*)?(resNum\w*|res\d)\b")
CODE_FIELD = re.compile(r"\bchar\s+(?:[^;{}()]*,\s*)?(insertion\w*)\b")


def members_of(body):
    """A record's body with the bodies of its functions and nested records
    and every parenthesised list (parameters) taken out: its members."""
    previous = None
    while previous != body:
        previous = body
        body = re.sub(r"\{[^{}]*\}", ";", body)
        body = re.sub(r"\([^()]*\)", "()", body)
    return body


def split_records(text, name_of_file=""):
    """(position, record, how) of each record of text that names a residue
    by a number field and an insertion code field of its own."""
    found = []
    for m in RECORD_HEAD.finditer(text):
        if (name_of_file, m.group(1)) in SPLIT_EXEMPT or (name_of_file, m.group(1)) == KEY_OWNER:
            continue
        members = members_of(text[m.end():block_end(text, m.end())])
        number, code = NUMBER_FIELD.search(members), CODE_FIELD.search(members)
        if number and code:
            found.append((m.start(), "%s { %s, %s }" % (m.group(1), number.group(1), code.group(1)),
                          "named by separate fields, not held as a ResidueKey"))
    return found


def owner_body(text):
    """(start, end) of the key's own class body in its file's text."""
    m = re.search(r"\bstruct\s+%s\s*\{" % KEY_OWNER[1], text)
    return (m.end() - 1, block_end(text, m.end())) if m else (0, 0)


def findings(text, calls, left_out=(0, 0)):
    places = findings_in(text, number_pattern(calls), 0, len(text))
    for name, start, end in local_copies(text, calls):
        places += findings_in(text, number_pattern(calls, [name]), start, end)
    return sorted(p for p in set(places) if not left_out[0] <= p[0] < left_out[1])


def main():
    root = sys.argv[1]
    texts = {}
    for relative in library_sources(root, EXEMPT):
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            texts[relative] = strip_text(f.read())
    calls = number_calls(texts.values())
    places = []
    for relative, text in texts.items():
        left_out = owner_body(text) if relative == KEY_OWNER[0] else (0, 0)
        for at, what, how in findings(text, calls, left_out) + split_records(text, relative):
            places.append("%s:%d: %s: residues %s" % (relative, text.count("\n", 0, at) + 1, " ".join(what.split()), how))
    for place in places:
        print("%s: compare or step through the residue's key (model/residues.h: ResidueKeyOf, SameResidue, "
              "ResidueBeside, FollowsInResiduesHeld, operator<)" % place)
    print("%d comparisons or steps of residues by number alone" % len(places))
    return 1 if places else 0


if __name__ == "__main__":
    sys.exit(main())
