#!/usr/bin/python3
"""A NEF file read and written again, checked with gemmi: the CcpNmr file of
the CASD entry 2L9R is read and written (a.nef); a fresh run of the program
reads a.nef and writes b.nef. Every sequence, shift, distance, dihedral and
RDC loop of a.nef has the tags and rows of the original (numbers compared as
numbers), every frame keeps its name, and b.nef is a.nef again apart from its
creation date and uuid."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
ORIGINAL = os.path.join(data, "nef", "2l9r_docr.nef")
LOOPS = {
    "nef_molecular_system": "_nef_sequence",
    "nef_chemical_shift_list": "_nef_chemical_shift",
    "nef_distance_restraint_list": "_nef_distance_restraint",
    "nef_dihedral_restraint_list": "_nef_dihedral_restraint",
    "nef_rdc_restraint_list": "_nef_rdc_restraint",
}


def run(work, script):
    run_batch(binary, lib, work, script, timeout=300)


def loops(path):
    """{frame code: (tags, rows)} of the frames whose loops the round trip keeps."""
    out = {}
    for item in gemmi.cif.read(path).sole_block():
        frame = item.frame
        if frame is None:
            continue
        for category, loop in LOOPS.items():
            if frame.find_value("_%s.sf_category" % category) != category:
                continue
            code = frame.find_value("_%s.sf_framecode" % category)
            assert code == item.frame.name, (path, code, item.frame.name)
            table = frame.find_mmcif_category(loop + ".")
            out[code] = (list(table.tags), [list(row) for row in table])
    return out


def same_value(a, b):
    if a == b:
        return True
    try:
        return abs(float(a) - float(b)) < 1e-6
    except ValueError:
        return False


def without_stamps(path):
    lines = open(path).read().splitlines()
    return [line for line in lines if "creation_date" not in line and ".uuid" not in line]


def main():
    with scratch(os.path.dirname(ORIGINAL), os.path.basename(ORIGINAL)) as work:
        run(work, "read nef 2l9r_docr.nef\nwrite nef a.nef\nquit\n")
        run(work, "read nef a.nef\nwrite nef b.nef\nquit\n")
        a_path, b_path = os.path.join(work, "a.nef"), os.path.join(work, "b.nef")
        original, written, again = loops(ORIGINAL), loops(a_path), loops(b_path)
        assert sorted(written) == sorted(original), (sorted(written), sorted(original))
        assert sorted(again) == sorted(original)
        for code, (tags, rows) in original.items():
            got_tags, got_rows = written[code]
            assert got_tags == tags, (code, got_tags, tags)
            assert len(got_rows) == len(rows), (code, len(got_rows), len(rows))
            for got, want in zip(got_rows, rows):
                assert all(same_value(g, w) for g, w in zip(got, want)), (code, got, want)
        a_lines, b_lines = without_stamps(a_path), without_stamps(b_path)
        assert len(a_lines) + 2 == len(open(a_path).read().splitlines())
        assert a_lines == b_lines, next((x, y) for x, y in zip(a_lines, b_lines) if x != y)


if __name__ == "__main__":
    main()
