#!/usr/bin/env python3
"""Fails when two modules of one folder include each other.

A module is a header and its source of one name (model/resolve.h and
model/resolve.cpp). Module A includes module B when either file of A
includes B's header. Two modules that include each other have no order: a
newcomer cannot read one without the other, and a rule both ask lives in
neither. A rule two modules share belongs to a module below both: the naming
rules of restraint atoms are model/naming_rules, which model/libnames and
model/resolve both include and neither includes the other. The folders'
order among themselves is held by the layer tests of the build; this check
reads the includes of each folder's own files.

The pairs of KNOWN predate the check: each is a debt, not a licence. A pair
parted is said, to be taken off the list.

    check_module_pairs.py SOURCE_ROOT
"""
import os
import re
import sys

FOLDERS = ["core", "model", "restraints", "structure", "coords", "analysis", "star", "Kernwell", "interpreter"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

KNOWN = {
    ("core", "fileio", "prompts"),
    ("core", "number_words", "prompts"),
    ("core", "session", "session_start_values"),
    ("model", "atom_index", "state"),
    ("model", "atom_site_rows", "records"),
    ("model", "global_values", "state"),
    ("model", "models_held", "state"),
    ("model", "residues", "selections"),
    ("model", "start_values", "state"),
    ("restraints", "nef_blocks", "restraint_builder"),
    ("restraints", "nef_blocks", "shift_index"),
    ("restraints", "nef_blocks", "star_names"),
    ("star", "mmcif_reader", "nmrstar_reader"),
    ("star", "nef_rows", "row_fields"),
    ("star", "shift_writer", "star_writer"),
    ("interpreter", "cmd_expect", "cmd_noes"),
    ("interpreter", "cmd_nef_star", "cmd_read_write"),
    ("interpreter", "cmd_noes", "command_table"),
    ("interpreter", "cmd_see", "command_table"),
    ("interpreter", "cmd_select", "cmd_set"),
}


def modules_of(root, folder):
    """Each module's name and the modules of the same folder it includes."""
    includes = {}
    directory = os.path.join(root, folder)
    for name in sorted(os.listdir(directory)):
        stem, suffix = os.path.splitext(name)
        if suffix not in (".h", ".cpp"):
            continue
        with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        found = includes.setdefault(stem, set())
        for path in INCLUDE.findall(text):
            head, tail = os.path.split(path)
            other, kind = os.path.splitext(tail)
            if head == folder and kind == ".h" and other != stem:
                found.add(other)
    return includes


def mutual_pairs(root):
    pairs = set()
    for folder in FOLDERS:
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        includes = modules_of(root, folder)
        for a, others in includes.items():
            for b in others:
                if a < b and a in includes.get(b, ()):
                    pairs.add((folder, a, b))
    return pairs


def main():
    pairs = mutual_pairs(sys.argv[1])
    for folder, a, b in sorted(KNOWN - pairs):
        print("note: %s/%s and %s/%s no longer include each other: take the pair off KNOWN" % (folder, a, folder, b))
    new = sorted(pairs - KNOWN)
    for folder, a, b in new:
        print("%s/%s and %s/%s include each other: move what they share into a module of %s/ below both"
              % (folder, a, folder, b, folder))
    if new:
        print("%d pair(s) of modules that include each other" % len(new))
        return 1
    print("no two modules of a folder include each other beyond the %d known pairs" % len(KNOWN & pairs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
