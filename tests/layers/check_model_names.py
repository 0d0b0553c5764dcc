#!/usr/bin/env python3
"""Fails when code names a model by the number it was read under.

Every message and file names a model by its place among the models held,
the number every command takes and `see all` lists (ModelName() of
model/models_held.h); the number a model was read under (its
`modelNumber`) is shown only beside the place, as such, through
NumberReadAs() or ReadAsNote(). A model named by its number as read where
the two differ (after class, delete or move, or for a file that numbers
its models from 5) is a model no command finds under that number, so this
check reads the sources of the program's libraries (comments and literals
left out) and names every call that prints or formats text (printf,
fprintf, snprintf, Formatted, AppendFormatted, to_string) whose arguments
read `modelNumber`.

A read that a changed file makes it refuse names the file's models by the
file's own numbers: nothing of the file is held, so they have no place.

    check_model_names.py SOURCE_ROOT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_model_walks import parenthesised_where, places_found, report  # noqa: E402

# The helpers, and the read that names the models of a file it refuses.
ALLOWED = {os.path.join("model", "models_held.cpp"), os.path.join("coords", "pdb_reader.cpp")}

PRINTING = re.compile(r"\b(printf|fprintf|snprintf|Formatted|AppendFormatted|to_string)\s*\(")
READ_NUMBER = re.compile(r"\bmodelNumber\b")


def models_named_as_read(root, relative):
    return parenthesised_where(root, relative, PRINTING, lambda m, arguments: READ_NUMBER.search(arguments))


def main():
    return report(places_found(sys.argv[1], ALLOWED, models_named_as_read),
                  "names a model by the number it was read under: name it by its place, ModelName() "
                  "(model/models_held.h), the number read beside it by NumberReadAs()",
                  "models named by the number they were read under")


if __name__ == "__main__":
    sys.exit(main())
