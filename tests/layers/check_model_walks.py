#!/usr/bin/env python3
"""Fails when code walks the model numbers itself.

A model that `initial N` emptied holds no atoms and takes part in no figure
and no file: the commands go over the models through model/models_held.h,
ModelsMeasured() for what they measure or write (which names the models it
leaves out) and EveryModelSlot() for what every slot gets alike. A loop
bounded by total_models or AverageModel itself, written
anywhere else, would measure an emptied model again, so this check reads
the sources of the program's libraries (comments and literals left out) and
names every `for` or `while` whose start, condition or range names either.
It reads a loop's own header: a count copied first into a variable, or
returned by a helper, is not seen, which is why the walks are the way and
not a copy of the count.

    check_model_walks.py SOURCE_ROOT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_type_names import library_sources, strip_text  # noqa: E402

# The one place the walks are written.
WALKS = {os.path.join("model", "models_held.cpp")}

MODEL_COUNT = re.compile(r"\b(total_models|AverageModel)\b")
LOOP = re.compile(r"\b(for|while)\s*\(")


def closing(text, start):
    """The index just past the parenthesis that closes the one before
    `start`."""
    depth = 1
    i = start
    while i < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
    return i


def bounds_of(kind, header):
    """The parts of a loop header that bound it: the start and condition of
    a `for` (a walk down starts at the count), its range in a range-for, the
    whole of a `while`."""
    if kind == "while":
        return header
    parts = header.split(";")
    if len(parts) >= 3:
        return parts[0] + ";" + parts[1]
    return header.split(":", 1)[1] if ":" in header else header


def direct_walks(root, relative):
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        text = strip_text(f.read())
    found = []
    for m in LOOP.finditer(text):
        end = closing(text, m.end())
        header = text[m.end():end - 1]
        if MODEL_COUNT.search(bounds_of(m.group(1), header)):
            found.append(text.count("\n", 0, m.start()) + 1)
    return found


def main():
    root = sys.argv[1]
    walks = []
    for relative in library_sources(root, WALKS):
        walks += ["%s:%d" % (relative, line) for line in direct_walks(root, relative)]
    for walk in walks:
        print("%s: walks the model numbers itself: go over ModelsMeasured() or EveryModelSlot() "
              "(model/models_held.h)" % walk)
    print("%d loops over the model numbers outside model/models_held.cpp" % len(walks))
    return 1 if walks else 0


if __name__ == "__main__":
    sys.exit(main())
