#!/usr/bin/python3
"""Spectra and peaks read from NEF files and written again, checked with
gemmi against the files read: the CASD entry 2L9R's three NOESY spectra
(their peak table and their NEF frames, written, printed by see nef pe and
read again), the commented example of the NEF specification (a peak with
several assignment rows, a 15-dimensional spectrum), the 4-dimensional
spectra of a CS-Rosetta file, and the spectra of two files held in one
run."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

binary, lib, data = sys.argv[1:4]
NEF = os.path.join(data, "nef")
LOOPS = ("_nef_spectrum_dimension.", "_nef_spectrum_dimension_transfer.", "_nef_peak.")


def spectrum_frames(path_or_text, text=False):
    """{frame name: (header {tag: value}, {loop: (tags, rows)})} of the
    spectrum frames of a NEF file (or text)."""
    document = gemmi.cif.read_string(path_or_text) if text else gemmi.cif.read(path_or_text)
    frames = {}
    for item in document.sole_block():
        frame = item.frame
        if frame is None or frame.find_value("_nef_nmr_spectrum.sf_category") != "nef_nmr_spectrum":
            continue
        header = {i.pair[0]: gemmi.cif.as_string(i.pair[1]) for i in frame if i.pair is not None}
        loops = {}
        for prefix in LOOPS:
            table = frame.find_mmcif_category(prefix)
            loops[prefix] = (list(table.tags), [[gemmi.cif.as_string(v) for v in row] for row in table])
        frames[frame.name] = (header, loops)
    return frames


def same_value(a, b):
    if a == b:
        return True
    try:
        return abs(float(a) - float(b)) <= 1e-6 * max(1.0, abs(float(a)))
    except ValueError:
        return False


def same_rows(got, want, where):
    assert len(got) == len(want), (where, len(got), len(want))
    for i, (g, w) in enumerate(zip(got, want)):
        assert len(g) == len(w) and all(same_value(x, y) for x, y in zip(g, w)), (where, i, g, w)


def check_same_spectra(got, want, where):
    assert sorted(got) == sorted(want), (where, sorted(got), sorted(want))
    for name, (header, loops) in want.items():
        got_header, got_loops = got[name]
        assert sorted(got_header) == sorted(header), (where, name)
        for tag, value in header.items():
            assert same_value(got_header[tag], value), (where, name, tag, got_header[tag], value)
        for prefix, (tags, rows) in loops.items():
            got_tags, got_rows = got_loops[prefix]
            if not tags:  # a loop the frame lacks is written empty
                assert got_rows == [], (where, name, prefix)
                continue
            assert got_tags == tags, (where, name, prefix, got_tags, tags)
            same_rows(got_rows, rows, (where, name, prefix))


def peak_table(path):
    """The dimension lines and the peak lines of a peak table."""
    dims, peaks = [], []
    for line in open(path):
        if re.match(r"#\d", line):
            dims.append(line[1:].split())
        elif not line.startswith("#"):
            peaks.append([float(v) for v in line.split()])
    return dims, peaks


def number(value):
    """A number of the file; a null reads 0, as the program takes it."""
    return float(value) if value not in ("", "?", ".") else 0.0


def check_peak_table(path, frame, peaks_expected):
    header, loops = frame
    dims, peaks = peak_table(path)
    dim_tags, dim_rows = loops["_nef_spectrum_dimension."]
    assert len(dims) == len(dim_rows) == int(header["_nef_nmr_spectrum.num_dimensions"])
    for line, row in zip(dims, dim_rows):
        values = dict(zip(dim_tags, row))
        assert line[0] == values["_nef_spectrum_dimension.dimension_id"]
        assert line[1] == values["_nef_spectrum_dimension.axis_code"]
        assert abs(float(line[2]) - number(values["_nef_spectrum_dimension.spectrometer_frequency"])) < 0.006
        assert abs(float(line[3]) - number(values["_nef_spectrum_dimension.spectral_width"])) < 1e-5
    tags, rows = loops["_nef_peak."]
    first_rows = {}
    for row in rows:
        first_rows.setdefault(dict(zip(tags, row))["_nef_peak.peak_id"], dict(zip(tags, row)))
    assert len(peaks) == len(first_rows) == peaks_expected, (path, len(peaks), len(first_rows))
    n = len(dims)
    for line, row in zip(peaks, first_rows.values()):
        assert line[0] == int(row["_nef_peak.index"])
        for d in range(n):
            # Five decimals of a single-precision number.
            position = number(row["_nef_peak.position_%d" % (d + 1)])
            assert abs(line[1 + d] - position) <= 5e-6 + 1.2e-7 * abs(position), (line, row)
        height = number(row["_nef_peak.height"])
        assert abs(line[1 + n] - height) <= 1e-6 * abs(height), (line, row)


def main():
    with scratch(NEF, "2l9r_docr.nef", "CCPN_assignment_project.nef", "Commented_Example_v1_1.nef",
                 "CSROSETTA_test1.nef") as work:
        original = spectrum_frames(os.path.join(work, "2l9r_docr.nef"))
        out = run_batch(binary, lib, work,
                        "read nef 2l9r_docr.nef peaks\nwrite peaklist 2 p2.txt\nwrite nef a.nef\nsee nef pe\nquit\n")
        for count in (168, 3098, 950):
            assert "%9d peaks read from" % count in out, count
        assert " idx          name          #dim  #peaks  from# -  to#" in out
        check_peak_table(os.path.join(work, "p2.txt"), original["nef_nmr_spectrum_cnoe_final"], 3098)

        # The written file and the printed text hold the frames read.
        check_same_spectra(spectrum_frames(os.path.join(work, "a.nef")), original, "a.nef")
        shown = out[out.index("data_Quillon_converted_file"):]
        shown = shown[:shown.rindex("save_") + len("save_")] + "\n"
        check_same_spectra(spectrum_frames(shown, text=True), original, "see nef pe")

        # Read again, the written file gives the same spectra and peaks.
        run_batch(binary, lib, work, "read nef a.nef peaks\nwrite nef b.nef\nwrite peaklist * all.txt\nquit\n")
        check_same_spectra(spectrum_frames(os.path.join(work, "b.nef")), original, "b.nef")
        assert len(peak_table(os.path.join(work, "all.txt"))[1]) == 168 + 3098 + 950

        # A peak assigned by several rows is one peak whose rows all return.
        example = spectrum_frames(os.path.join(work, "Commented_Example_v1_1.nef"))
        out = run_batch(binary, lib, work,
                        "read nef Commented_Example_v1_1.nef peaks\nwrite nef c.nef\n"
                        "write peaklist 1 c1.txt\nwrite peaklist dummy c15.txt\nquit\n")
        check_same_spectra(spectrum_frames(os.path.join(work, "c.nef")), example, "c.nef")
        check_peak_table(os.path.join(work, "c1.txt"), example["nef_nmr_spectrum_cnoesy1"], 5)
        check_peak_table(os.path.join(work, "c15.txt"), example["nef_nmr_spectrum_dummy15d"], 1)

        # Four-dimensional spectra with three transfers each.
        rosetta = spectrum_frames(os.path.join(work, "CSROSETTA_test1.nef"))
        run_batch(binary, lib, work, "read nef CSROSETTA_test1.nef peaks\nwrite nef r.nef\nquit\n")
        check_same_spectra(spectrum_frames(os.path.join(work, "r.nef")), rosetta, "r.nef")

        # Two files in one run: spectra 1 to 8, the last one cbcaconh's.
        assignment = spectrum_frames(os.path.join(work, "CCPN_assignment_project.nef"))
        out = run_batch(binary, lib, work,
                        "read nef 2l9r_docr.nef peaks\nread nef CCPN_assignment_project.nef peaks\n"
                        "write peaklist 8 p8.txt\nquit\n")
        assert re.search(r"\n  8   cbcaconh\s+3\s+179\s+4929 -  5107", out), out[-3000:]
        check_peak_table(os.path.join(work, "p8.txt"), assignment["nef_nmr_spectrum_cbcaconh"], 179)
    print("ok")


if __name__ == "__main__":
    main()
