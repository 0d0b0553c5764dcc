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

    check_model_walks.py SOURCE_ROOT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_type_names import LIBRARY_FOLDERS, SOURCE_SUFFIXES, strip_text  # noqa: E402

# The one place the walks are written.
WALKS = {os.path.join("model", "models_held.cpp")}

# The loops written before the walks were, by file, as they are taken over
# one file after another: a file may hold no more of them than its count
# here, and the list goes when it is empty.
NOT_YET_TAKEN_OVER = {
    "Kernwell/driver.cpp": 1,
    "coords/alignment.cpp": 1,
    "coords/amber_numbering.cpp": 1,
    "coords/averages.cpp": 5,
    "coords/buried_list.cpp": 2,
    "coords/labels.cpp": 1,
    "coords/model_builder.cpp": 1,
    "coords/pdb_writer.cpp": 1,
    "coords/rmsd_driver.cpp": 4,
    "coords/stereo_names.cpp": 2,
    "interpreter/cmd_align.cpp": 1,
    "interpreter/cmd_analysis.cpp": 3,
    "interpreter/cmd_evaluate.cpp": 1,
    "interpreter/cmd_fit.cpp": 2,
    "interpreter/cmd_fix.cpp": 1,
    "interpreter/cmd_missing.cpp": 1,
    "interpreter/cmd_models.cpp": 5,
    "interpreter/cmd_names.cpp": 2,
    "interpreter/cmd_rdc_tensor.cpp": 1,
    "interpreter/cmd_restore.cpp": 2,
    "interpreter/cmd_see.cpp": 5,
    "interpreter/cmd_select.cpp": 2,
    "interpreter/cmd_set.cpp": 2,
    "interpreter/model_choice.cpp": 1,
    "interpreter/write_driver.cpp": 3,
    "model/nomenclature.cpp": 2,
    "model/residues.cpp": 1,
    "model/selection_presets.cpp": 1,
    "model/selections.cpp": 2,
    "model/state.cpp": 1,
    "star/mmcif_reader.cpp": 1,
    "structure/atom_distances.cpp": 1,
    "structure/buried_rotamers.cpp": 4,
    "structure/disulfides.cpp": 1,
    "structure/hydrogen_bonds.cpp": 1,
    "structure/ion_pairs.cpp": 1,
    "structure/model_properties.cpp": 1,
    "structure/residue_rmsd.cpp": 5,
    "structure/rmsd_table.cpp": 5,
    "structure/superposition.cpp": 2,
}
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
    for folder in LIBRARY_FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            relative = os.path.join(folder, name)
            if not name.endswith(SOURCE_SUFFIXES) or relative in WALKS:
                continue
            lines = direct_walks(root, relative)
            if len(lines) > NOT_YET_TAKEN_OVER.get(relative, 0):
                walks += ["%s:%d" % (relative, line) for line in lines]
    for walk in walks:
        print("%s: walks the model numbers itself: go over ModelsMeasured() or EveryModelSlot() "
              "(model/models_held.h)" % walk)
    print("%d loops over the model numbers outside model/models_held.cpp, %d left to take over" %
          (len(walks), sum(NOT_YET_TAKEN_OVER.values())))
    return 1 if walks else 0


if __name__ == "__main__":
    sys.exit(main())
