"""The counts a NEF or NMR-STAR read prints are those of the file, as gemmi
reads it: each restraint frame's line gives its restraints (distinct
restraint ids, however many rows each has), and the summary of a read gives
the restraints that read read, with the whole list after it, named as such,
when restraints were held before.

1. 2l9r_docr.nef (NEF): distance and dihedral frames.
2. 2l9r.str (NMR-STAR 3, the same entry): distance and torsion frames.
3. The NEF file read twice: the second read counts its own restraints and
   gives the list it leaves.

Usage: test_star_frame_counts.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]


def run(paths, script):
    with scratch(data, *paths) as work:
        return run_batch(binary, lib, work, script, timeout=300)


def restraints_of_frames(path, loop, id_tag):
    """{frame name: (restraints, rows)} of the frames that hold the loop."""
    block = gemmi.cif.read(os.path.join(data, path)).sole_block()
    counts = {}
    for item in block:
        frame = item.frame
        if frame is None:
            continue
        name = frame.name
        table = frame.find(loop + ".", [id_tag])
        ids = [gemmi.cif.as_string(row[0]) for row in table]
        if not ids:
            continue
        counts[name] = (len(set(ids)), len(ids))
    return counts


def printed(out, pattern):
    """{frame name: count} of the frame lines printed."""
    return {m.group(2): int(m.group(1)) for m in re.finditer(pattern, out)}


def check_frames(path, loop, id_tag, out, pattern):
    """Each frame that holds the loop: the count printed for it is its
    restraints. Gives {frame name: (restraints, rows)}."""
    expected = restraints_of_frames(path, loop, id_tag)
    said = printed(out, pattern)
    assert expected, (path, loop)
    for frame, (restraints, rows) in expected.items():
        matches = [n for name, n in said.items() if frame.endswith(name)]
        assert matches == [restraints], (path, frame, restraints, rows, said)
    return expected


def several_rows(frames):
    """Whether a frame has restraints of several rows: one whose rows are not its count."""
    return any(restraints != rows for restraints, rows in frames.values())


nef = "nef/2l9r_docr.nef"
out = run([nef], "read nef 2l9r_docr.nef\nquit\n")
distances = check_frames(nef, "_nef_distance_restraint", "restraint_id", out, r"(\d+) restr\. read from \S+ (\S+)")
assert several_rows(distances)
check_frames(nef, "_nef_dihedral_restraint", "restraint_id", out, r"(\d+) ACO read from \S+ (\S+)")
noes = sum(r for r, _ in distances.values())
assert f"    > NEF parser: {noes:5d} NOE read" in out, out[-3000:]
assert "held in all" not in out

star = "star/2l9r.str"
out = run([star, "2l9r_model1.cif"], "read mmCIF 2l9r_model1.cif\nread star 2l9r.str\nquit\n")
distances = check_frames(star, "_Gen_dist_constraint", "ID", out, r"(\d+) distance restr\. read from '[^']*' (\S+)")
assert several_rows(distances)
check_frames(star, "_Torsion_angle_constraint", "ID", out, r"(\d+) ACO read from '[^']*' (\S+)")

# The restraints alone name the residues of a sequence read before them.
out = run([nef], "read sequence nef 2l9r_docr.nef\nread nef 2l9r_docr.nef noe\nread nef 2l9r_docr.nef noe\nquit\n")
said = re.findall(r"    > NEF parser: +(\d+) NOE read", out)
assert said == [str(noes), str(noes)], said
assert f"    > NEF parser: {2 * noes:5d} NOE held in all \n" in out, out[-3000:]
