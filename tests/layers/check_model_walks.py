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


def parenthesised_where(root, relative, opening, takes):
    """The lines of a source (comments and literals left out) where `opening`,
    a pattern that ends at an opening parenthesis, starts a text in
    parentheses that `takes(match, text)` takes."""
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        text = strip_text(f.read())
    found = []
    for m in opening.finditer(text):
        if takes(m, text[m.end():closing(text, m.end()) - 1]):
            found.append(text.count("\n", 0, m.start()) + 1)
    return found


def direct_walks(root, relative):
    return parenthesised_where(root, relative, LOOP,
                               lambda m, header: MODEL_COUNT.search(bounds_of(m.group(1), header)))


def places_found(root, skipped, find):
    """"FILE:LINE" of every place `find(root, relative)` finds in the sources
    of the program's libraries, those of `skipped` left out."""
    return ["%s:%d" % (relative, line) for relative in library_sources(root, skipped) for line in find(root, relative)]


def report(places, fault, summary):
    """Each place with the fault; the count; 1 when there is any."""
    for place in places:
        print("%s: %s" % (place, fault))
    print("%d %s" % (len(places), summary))
    return 1 if places else 0


def main():
    return report(places_found(sys.argv[1], WALKS, direct_walks),
                  "walks the model numbers itself: go over ModelsMeasured() or EveryModelSlot() (model/models_held.h)",
                  "loops over the model numbers outside model/models_held.cpp")


if __name__ == "__main__":
    sys.exit(main())
