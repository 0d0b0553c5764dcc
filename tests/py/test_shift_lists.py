#!/usr/bin/python3
"""Chemical-shift lists of real entries and uploads (the shared data folder)
read in batch mode: each list gives its form and its count of shifts and of
rows without a value. The 6PX8 upload read as an XEASY list and as NMR-STAR
gives the same NEF shift rows, and read star of every NMR-STAR 3 list
gives the rows read shifts gives. For 6QEU the ambiguity report equals a count
of the methylene pairs with two shifts made here from the file, and the NEF
file written is read by gemmi with those pairs as HBx/HBy; for 6QF8 no NEF
row carries a CYANA methyl or pseudo-atom name. A distance list read before
the shifts keeps its frame."""
import collections
import os
import re
import shutil
import sys

try:
    import gemmi
except ImportError:
    print("python3-gemmi not installed: skipped")
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch, shared_data  # noqa: E402

binary, lib, data = sys.argv[1:4]
shared = shared_data()

# (form word, file, form message, shifts, rows without a value)
LISTS = [
    ("", "6qeu_avbd11/6qeu_shifts.str", "NMR-STAR v3.1", 538, 0),
    ("", "6qf8_ubiquitin/6qf8_shifts.str", "NMR-STAR v3.1", 632, 376),
    ("", "6px8_xeasy/6px8_shifts.str", "NMR-STAR v3.1", 338, 274),
    ("", "cyana_ea22_51520/bmr51520.str", "NMR-STAR v3.1", 794, 0),
    ("", "amber_7421/shifts.str", "NMR-STAR v3.1", 2300, 0),
    ("", "nmrstar/bmr15381_v3.0.str", "NMR-STAR v3.1", 912, 0),
    ("", "nmrstar/bmr15000_v3.1.str", "NMR-STAR v3.1", 340, 0),
    ("", "2l9r_casd/2l9r.str", "NMR-STAR v3.2", 806, 0),
    ("", "1brv_matched/bmr4020_v2.1.str", "NMR-STAR v2.1", 256, 0),
    ("", "nmrstar/bmr15381_v2.1.str", "NMR-STAR v2.1", 794, 0),
    ("xeasy", "1brv_matched/1brv.prot", "XEASY list", 144, 159),
    ("xeasy", "6px8_xeasy/6px8.prot", "XEASY list", 338, 274),
    ("", "xplor_6oc9_rdc/shifts_utf16le.str", "NMR-STAR v3.1", 121, 0),
]

METHYLENES = {
    "HA": {"GLY"},
    "HB": {"ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "HIS", "LEU", "LYS", "MET", "PHE", "PRO", "SER", "TRP", "TYR"},
    "HG": {"ARG", "GLN", "GLU", "LYS", "MET", "PRO"},
    "HD": {"ARG", "LYS", "PRO"},
    "HE": {"LYS"},
}


def run(work, script):
    return run_batch(binary, lib, work, script, timeout=300)


def shared_path(name):
    return os.path.join(shared, name)


def check_counts(work):
    for form, name, message, count, unassigned in LISTS:
        words = " ".join(w for w in ("read shifts", form, shared_path(name)) if w)
        out = run(work, words + "\nquit\n")
        assert "Chemical shifts (%s) being read" % message in out, (name, out[-1500:])
        assert re.search(r"\s%d Chemical shifts read" % count, out), (name, out[-1500:])
        if unassigned:
            assert re.search(r"\s%d rows without a shift value" % unassigned, out), (name, out[-1500:])
        assert "no residue number" not in out, name


def star_rows(path):
    """(residue number, residue name, atom name, value) of the atom-shift loop
    of an upload (some have no data_ line; none quotes a value)."""
    tags, rows = [], []
    for line in open(path):
        words = line.split("#")[0].split()
        if words and words[0].startswith("_Atom_chem_shift."):
            tags.append(words[0].split(".")[1])
        elif tags and len(words) == len(tags):
            values = dict(zip(tags, words))
            if values["Val"] not in (".", "?"):
                rows.append((int(values["Comp_index_ID"]), values["Comp_ID"], values["Atom_ID"],
                             float(values["Val"])))
        elif tags and words and words[0] == "stop_":
            break
    return rows


def nef_shift_rows(path):
    rows = []
    for item in gemmi.cif.read(path).sole_block():
        if item.frame is None or item.frame.find_value("_nef_chemical_shift_list.sf_category") is None:
            continue
        table = item.frame.find("_nef_chemical_shift.",
                                ["chain_code", "sequence_code", "residue_name", "atom_name", "value"])
        for row in table:
            assert all(row[i] not in (".", "?", "") for i in range(5)), list(row)
            rows.append((row[0], int(row[1]), row[2], row[3], float(row[4])))
    return rows


def methylene_pairs(rows):
    """Pairs of methylene protons with two different shifts, by group."""
    by_residue = collections.defaultdict(dict)
    for number, residue, atom, value in rows:
        by_residue[(number, residue)][atom] = value
    pairs = collections.Counter()
    for (_, residue), atoms in by_residue.items():
        for group, residues in METHYLENES.items():
            if residue in residues and group + "2" in atoms and group + "3" in atoms:
                pairs[group] += atoms[group + "2"] != atoms[group + "3"]
        if residue == "ILE" and "HG12" in atoms and "HG13" in atoms:
            pairs["HG1"] += atoms["HG12"] != atoms["HG13"]
    return pairs


def check_6qeu(work):
    path = shared_path("6qeu_avbd11/6qeu_shifts.str")
    out = run(work, "read pdb %s\nread shifts %s\nwrite nef out.nef\nquit\n"
              % (shared_path("6qeu_avbd11/6qeu_upload.pdb"), path))
    assert "no residue number" not in out and "Offset of" not in out
    pairs = methylene_pairs(star_rows(path))
    assert pairs["HB"] == 50, pairs
    report = {name: n for n, name in re.findall(r"\n\s+(\d+) (H[A-Z]+\d+)/\S* .*?shifts were updated", out)}
    want = {group + "2" if group != "HG1" else "HG12": str(n) for group, n in pairs.items() if n}
    assert report == want, (report, want)
    names = collections.Counter(row[3] for row in nef_shift_rows(os.path.join(work, "out.nef")))
    assert names["HBx"] == 50 and names["HBy"] == 50, names


def check_6qf8(work):
    path = shared_path("6qf8_ubiquitin/6qf8_shifts.str")
    run(work, "read pdb %s\nread shifts %s\nwrite nef f8.nef\nquit\n"
        % (shared_path("6qf8_ubiquitin/6qf8_upload.pdb"), path))
    rows = nef_shift_rows(os.path.join(work, "f8.nef"))
    assert len(rows) > 600
    assert not [r for r in rows if r[3][0] in "MQ" or "*" in r[3]]
    methyls = [r for r in star_rows(path) if r[2].startswith("M")]
    assert len(methyls) == 48
    # The two methyls of a LEU or VAL with one shift are one row.
    values = collections.defaultdict(list)
    for number, residue, atom, value in methyls:
        if residue in ("LEU", "VAL"):
            values[number].append(value)
    merged = sum(1 for v in values.values() if len(v) == 2 and v[0] == v[1])
    groups = {"ALA": {"HB%"}, "ILE": {"HG2%", "HD1%"}, "MET": {"HE%"}, "THR": {"HG2%"},
              "LEU": {"HD1%", "HD2%", "HDx%", "HDy%", "HD%"}, "VAL": {"HG1%", "HG2%", "HGx%", "HGy%", "HG%"}}
    assert len([r for r in rows if r[3] in groups.get(r[2], ())]) == 48 - merged


def check_6px8(work):
    pdb = shared_path("6px8_xeasy/6px8_upload.pdb")
    run(work, "read pdb %s\nread shifts xeasy %s\nwrite nef prot.nef\nquit\n"
        % (pdb, shared_path("6px8_xeasy/6px8.prot")))
    run(work, "read pdb %s\nread shifts %s\nwrite nef str.nef\nquit\n"
        % (pdb, shared_path("6px8_xeasy/6px8_shifts.str")))
    prot, star = nef_shift_rows(os.path.join(work, "prot.nef")), nef_shift_rows(os.path.join(work, "str.nef"))
    assert len(prot) > 300 and prot == star


def check_star_reader(work):
    """read star takes each NMR-STAR 3 list as read shifts does: the same NEF
    shift rows, whatever the encoding (6OC9's upload is UTF-16), and no row
    for an atom the list gives no value (6QF8, 6PX8 name every atom)."""
    for form, name, message, count, unassigned in LISTS:
        if not message.startswith("NMR-STAR v3"):
            continue
        run(work, "read shifts %s\nwrite nef shifts.nef\nquit\n" % shared_path(name))
        out = run(work, "read star %s shi\nwrite nef star.nef\nquit\n" % shared_path(name))
        assert re.search(r"NMR-STAR parser: +%d Chemical shifts read" % count, out), (name, out[-1500:])
        shifts, star = nef_shift_rows(os.path.join(work, "shifts.nef")), nef_shift_rows(os.path.join(work, "star.nef"))
        assert star == shifts, (name, len(star), len(shifts))


def check_distance_frame(work):
    shutil.copy(os.path.join(data, "6qeu.mr"), work)
    out = run(work, "read pdb %s\nread constraints xplor 6qeu.mr\nread shifts %s\nwrite nef m.nef\nquit\n"
              % (shared_path("6qeu_avbd11/6qeu_upload.pdb"), shared_path("6qeu_avbd11/6qeu_shifts.str")))
    after = out[out.index("Chemical shifts read"):]
    assert "No chemical shift data" not in after
    frame = gemmi.cif.read(os.path.join(work, "m.nef")).sole_block().find_frame(
        "nef_distance_restraint_list_6qeu.mr")
    assert frame is not None
    assert frame.find_value("_nef_distance_restraint_list.restraint_origin") == "noe"


def main():
    with scratch(data) as work:
        check_counts(work)
        check_6qeu(work)
        check_6qf8(work)
        check_6px8(work)
        check_star_reader(work)
        check_distance_frame(work)


if __name__ == "__main__":
    main()
