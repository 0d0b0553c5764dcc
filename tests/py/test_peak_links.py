#!/usr/bin/python3
"""Links between peaks and restraints survive a NEF file read and written,
checked with gemmi:

1. The NEF specification's commented example (two distance lists, a
   dihedral list, two spectra and four links) and the CS-Rosetta file (844
   links) are read whole and written: the written links are the links of the
   original whose peak and restraint the original holds (one CS-Rosetta link
   names restraint 0, which its list lacks: it is left out and counted), and
   each names a peak and a restraint that the written file holds.
2. Read with the restraints alone, the links lose their peaks: none is
   written, and the write says so.
3. A cut of the NMR-STAR entry 1NK2, whose restraint IDs run from 1 to 3565
   with gaps, written as NEF keeps every ID, so that links made for the
   entry still find their restraints.

Usage: test_peak_links.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

LINK = "_nef_peak_restraint_link."
LINK_ITEMS = ["nmr_spectrum_id", "peak_id", "restraint_list_id", "restraint_id"]


def frames(path):
    return {item.frame.name: item.frame for item in gemmi.cif.read(path).sole_block() if item.frame is not None}


def links(path):
    """(spectrum, peak id, restraint list, restraint id) of every link."""
    out = []
    for frame in frames(path).values():
        for row in frame.find(LINK, LINK_ITEMS):
            out.append((row[0], int(row[1]), row[2], int(row[3])))
    return out


def ids(path, loop, id_item):
    """{frame name: set of the ids its loop's rows give}."""
    out = {}
    for name, frame in frames(path).items():
        table = frame.find(loop, [id_item])
        if len(table):
            out[name] = {int(row[0]) for row in table}
    return out


def restraint_ids(path):
    held = {}
    for kind in ("distance", "dihedral", "rdc"):
        held.update(ids(path, "_nef_%s_restraint." % kind, "restraint_id"))
    return held


def joined(link, peaks, restraints):
    spectrum, peak, restraint_list, restraint = link
    return peak in peaks.get(spectrum, ()) and restraint in restraints.get(restraint_list, ())


def written_links(binary, lib, folder, name, reads):
    """The links of the file written after `read nef NAME WHAT` for each
    WHAT of `reads`, and the program's output."""
    with scratch(folder, name) as work:
        script = "".join("read nef %s %s\n" % (name, what) for what in reads)
        out = run_batch(binary, lib, work, script + "write nef out.nef\nquit\n")
        return links(os.path.join(work, "out.nef")), restraint_ids(os.path.join(work, "out.nef")), \
            ids(os.path.join(work, "out.nef"), "_nef_peak.", "peak_id"), out


def main():
    binary, lib, data = sys.argv[1:4]
    nef = os.path.join(data, "nef")

    # 1. Read whole and written: every link that joins what the file holds.
    for name, held, left_out in (("Commented_Example_v1_1.nef", 4, 0), ("CSROSETTA_test1.nef", 843, 1)):
        original = os.path.join(nef, name)
        source = links(original)
        peaks_held, restraints_held = ids(original, "_nef_peak.", "peak_id"), restraint_ids(original)
        kept = [link for link in source if joined(link, peaks_held, restraints_held)]
        assert len(kept) == held and len(source) == held + left_out, (name, len(kept))
        written, restraints, peaks, out = written_links(binary, lib, nef, name, ["all"])
        assert written == kept, (name, written[:5], kept[:5])
        assert all(joined(link, peaks, restraints) for link in written), name
        assert "%d peak-restraint links written" % held in out, out[-2000:]
        said = re.search(r"(\d+) peak-restraint links left out", out)
        assert (int(said.group(1)) if said else 0) == left_out, (name, said and said.group(0))

    # 2. Without the spectra no link has its peak.
    written, _, _, out = written_links(binary, lib, nef, "Commented_Example_v1_1.nef", ["seq", "noe"])
    assert written == [] and "4 peak-restraint links left out" in out, out[-2000:]

    # 3. NMR-STAR restraint IDs as the NEF restraint ids.
    star = os.path.join(data, "star")
    deposited = ids(os.path.join(star, "1nk2_excerpt.str"), "_Gen_dist_constraint.", "ID")
    with scratch(star, "1nk2_excerpt.str") as work:
        run_batch(binary, lib, work, "read star 1nk2_excerpt.str all\nwrite nef out.nef\nquit\n")
        written = ids(os.path.join(work, "out.nef"), "_nef_distance_restraint.", "restraint_id")
    assert list(written.values()) == list(deposited.values()), (
        sorted(list(written.values())[0])[-5:], sorted(list(deposited.values())[0])[-5:])
    print("links kept; NMR-STAR ids kept: %d restraints up to %d" % (
        len(list(written.values())[0]), max(list(written.values())[0])))


if __name__ == "__main__":
    main()
