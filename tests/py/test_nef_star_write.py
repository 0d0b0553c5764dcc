"""NEF and NMR-STAR files written after real reads, read back with gemmi and
checked against the restraint files parsed here independently.

1. pdb1brv.ent with 1brv_noe.tbl, 1brv_dih.tbl and two small SANI RDC
   files (nef/rdc1.tbl, nef/rdc2.tbl): `write nef` and
   `write star` end with status 0; both files are STAR that gemmi reads;
   the NEF file holds every mandatory item of NEF 1.1; every save-frame name
   equals its frame code; each distance, dihedral and RDC row names the
   residues, atoms and bounds (values) of its XPLOR restraint; the NMR-STAR
   file holds the same distance and dihedral rows under its tags.
2. 6qeu_upload.pdb with 6qeu.mr: each ARIA restraint with OR alternatives is
   one restraint_id whose rows are its alternatives (an alternative that
   repeats an earlier one of the same restraint once), marked OR in the
   NMR-STAR file.

Usage: test_nef_star_write.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys
import tempfile

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon  # noqa: E402

binary, lib, data = sys.argv[1:4]

NEF_META = ["sf_category", "sf_framecode", "format_name", "format_version", "program_name",
            "program_version", "creation_date", "uuid"]
NEF_DISTANCE = ["index", "restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2", "weight",
                "target_value", "lower_limit", "upper_limit"]
NEF_DIHEDRAL = ["index", "restraint_id"] + [f"{w}_{n}" for n in range(1, 5) for w in
                                            ("chain_code", "sequence_code", "residue_name", "atom_name")] + \
               ["weight", "target_value", "target_value_uncertainty", "lower_limit", "upper_limit"]
STAR_DISTANCE = ["ID", "Member_logic_code"] + [f"Auth_{w}_ID_{n}" for n in (1, 2) for w in
                                               ("asym", "seq", "comp", "atom")] + \
                ["Target_val", "Distance_lower_bound_val", "Distance_upper_bound_val", "Weight"]
STAR_TORSION = ["ID"] + [f"Auth_{w}_ID_{n}" for n in range(1, 5) for w in ("asym", "seq", "comp", "atom")] + \
               ["Angle_lower_bound_val", "Angle_upper_bound_val", "Angle_target_val"]


def run(files, script):
    work = tempfile.mkdtemp(prefix="quillon-py-")
    for f in files:
        shutil.copy(os.path.join(data, f), work)
    return work, run_quillon(binary, lib, work, script, timeout=300)


def frames(block):
    return {item.frame.name: item.frame for item in block if item.frame is not None}


def table(frame, prefix, tags):
    t = frame.find(prefix, tags)
    return [[gemmi.cif.as_string(row[i]) for i in range(len(tags))] for row in t]


def value(frame, tag):
    return gemmi.cif.as_string(frame.find_value(tag))


def residue_names(pdb):
    model = gemmi.read_structure(pdb)[0]
    return {res.seqid.num: res.name for chain in model for res in chain}


# ------------------------------------------------------------------ XPLOR ---

SELECTION = r"\(\s*(?:segid\s+\"[^\"]*\"\s+and\s+)?resid\s+(\d+)\s+and\s+name\s+(\S+?)\s*\)"


def xplor_distances(text):
    """(alternatives [(res1, name1, res2, name2)], d, dminus, dplus) of every
    assign with plain resid/name selections, with its OR alternatives."""
    out = []
    pair = re.compile(r"\s*" + SELECTION + r"\s*" + SELECTION, re.I)
    for line in text.splitlines():
        m = re.match(r"\s*assi\w*" + pair.pattern + r"\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)", line, re.I)
        if m:
            r1, n1, r2, n2, d, dm, dp = m.groups()
            out.append(([(int(r1), n1.upper(), int(r2), n2.upper())], float(d), float(dm), float(dp)))
            continue
        m = re.match(r"\s*or" + pair.pattern, line, re.I)
        if m and out:
            r1, n1, r2, n2 = m.groups()
            out[-1][0].append((int(r1), n1.upper(), int(r2), n2.upper()))
    return out


def xplor_dihedrals(text):
    """(atoms [(res, name)] x4, angle, range) of every dihedral assign."""
    out = []
    sel = re.compile(r"\(\s*resid\s+(\d+)\s+and\s+name\s+(\S+?)\s*\)", re.I)
    for m in re.finditer(r"assign\s+((?:\([^)]*\)\s*){4})\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)", text, re.I):
        atoms = [(int(r), n.upper()) for r, n in sel.findall(m.group(1))]
        out.append((atoms, float(m.group(3)), float(m.group(4))))
    return out


def xplor_rdcs(text):
    """(res1, name1, res2, name2, value, error) of every SANI assign: the two
    selections after the four of the tensor."""
    sel = re.compile(r"\(\s*resid\s+(\d+)\s+and\s+name\s+(\S+?)\s*\)", re.I)
    out = []
    for m in re.finditer(r"assign\s+((?:\([^)]*\)\s*){6})\s*([-\d.]+)\s+([-\d.]+)", text, re.I):
        atoms = sel.findall(m.group(1))[4:]
        out.append((int(atoms[0][0]), atoms[0][1].upper(), int(atoms[1][0]), atoms[1][1].upper(),
                    float(m.group(2)), float(m.group(3))))
    return out


def nef_name_of(xplor, nef):
    """True when the NEF name stands for the XPLOR atom: HN is H, wildcards
    are %, a geminal proton or methyl of a pair not assigned is x or y, a
    methyl proton may be its group's %."""
    name = "H" if xplor == "HN" else xplor.replace("*", "%").replace("#", "%")
    forms = {name}
    if name[-1] in "123":
        forms |= {name[:-1] + "x", name[:-1] + "y", name[:-1] + "%"}
    for form in list(forms):
        if form.endswith("%") and len(form) >= 4 and form[-2] in "12":
            forms |= {form[:-2] + "x%", form[:-2] + "y%"}
    return nef in forms


def covers(rows, alternatives, lower):
    """The rows of one restraint are its alternatives: each row is one of
    them, each alternative has its row, and no two rows name the same atoms
    (alternatives that name one NEF atom twice give one row)."""
    def stands_for(row, alt):
        return ((int(row[3]), int(row[7])) == (alt[0], alt[2]) and nef_name_of(alt[1], row[5])
                and nef_name_of(alt[3], row[9]))
    def lower_of(row):  # NEF leaves a lower limit of 0 (none) out
        return float(row[12]) if row[12] not in ("", ".", "?") else 0.0
    atoms = [(row[3], row[5], row[7], row[9]) for row in rows]
    return (len(set(atoms)) == len(atoms) and all(abs(lower_of(r) - lower) < 0.0015 for r in rows)
            and all(any(stands_for(r, a) for a in alternatives) for r in rows)
            and all(any(stands_for(r, a) for r in rows) for a in alternatives))


def same_angle(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0) < 0.002


def check_frame_names(block, key):
    for name, frame in frames(block).items():
        codes = [item.pair for item in frame if item.pair is not None and item.pair[0].lower().endswith(key)]
        assert codes and codes[0][1] == name, (name, codes)


# ------------------------------------------------------------------- 1brv ---

def check_1brv():
    work, result = run(["pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl", "nef/rdc1.tbl", "nef/rdc2.tbl"],
                       "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                       "read constraints xplor 1brv_dih.tbl\nread constraints xplor rdc1.tbl\n"
                       "read constraints xplor rdc2.tbl\nwrite nef out.nef\nwrite star out.str\nquit\n")
    try:
        assert result.returncode == 0, (result.returncode, result.stderr[-2000:])
        nef = gemmi.cif.read(os.path.join(work, "out.nef")).sole_block()
        star = gemmi.cif.read(os.path.join(work, "out.str")).sole_block()
        names = residue_names(os.path.join(data, "pdb1brv.ent"))
        check_frame_names(nef, ".sf_framecode")
        check_frame_names(star, ".sf_framecode")

        nf = frames(nef)
        meta = nf["nef_nmr_meta_data"]
        for tag in NEF_META:
            assert value(meta, "_nef_nmr_meta_data." + tag) not in ("", None), tag
        assert value(meta, "_nef_nmr_meta_data.format_version") == "1.1"
        assert value(meta, "_nef_nmr_meta_data.program_version") == "5.23.08 6000 models"
        sequence = table(nf["nef_molecular_system"], "_nef_sequence.",
                         ["index", "chain_code", "sequence_code", "residue_name"])
        assert [(int(s), r) for _, _, s, r in sequence] == sorted(names.items()), sequence

        distance = nf["nef_distance_restraint_list_1brv_noe.tbl"]
        assert value(distance, "_nef_distance_restraint_list.potential_type") == "undefined"
        assert value(distance, "_nef_distance_restraint_list.restraint_origin") == "noe"
        rows = table(distance, "_nef_distance_restraint.", NEF_DISTANCE)
        expected = xplor_distances(open(os.path.join(data, "1brv_noe.tbl")).read())
        assert len(rows) == len(expected) == 261, (len(rows), len(expected))
        assert len({row[1] for row in rows}) == 261
        for row, (alts, d, dm, dp) in zip(rows, expected):
            (r1, n1, r2, n2), = alts
            assert [row[2], row[6]] == ["A", "A"], row
            assert (int(row[3]), row[4], int(row[7]), row[8]) == (r1, names[r1], r2, names[r2]), (row, alts)
            assert nef_name_of(n1, row[5]) and nef_name_of(n2, row[9]), (row, alts)
            assert abs(float(row[11]) - d) < 0.0015, (row, d)
            assert abs(float(row[12]) - (d - dm)) < 0.0015 and abs(float(row[13]) - (d + dp)) < 0.0015, row

        dihedral = nf["nef_dihedral_restraint_list_1brv_dih.tbl"]
        angles = table(dihedral, "_nef_dihedral_restraint.", NEF_DIHEDRAL)
        expected_angles = xplor_dihedrals(open(os.path.join(data, "1brv_dih.tbl")).read())
        assert len(angles) == len(expected_angles) == 29, (len(angles), len(expected_angles))
        for row, (atoms, angle, spread) in zip(angles, expected_angles):
            got = [(int(row[3 + 4 * k]), row[5 + 4 * k]) for k in range(4)]
            assert got == atoms, (row, atoms)
            assert all(row[4 + 4 * k] == names[atoms[k][0]] for k in range(4)), row
            target, uncertainty, lower, upper = (float(v) for v in row[19:23])
            assert same_angle(target, angle) and abs(uncertainty - spread) < 0.002, row
            assert same_angle(lower, angle - spread) and same_angle(upper, angle + spread), row

        for name in ("rdc1.tbl", "rdc2.tbl"):
            rdc = table(nf["nef_rdc_restraint_list_%s_%d" % (name, 1 if name == "rdc1.tbl" else 2)],
                        "_nef_rdc_restraint.", ["sequence_code_1", "atom_name_1", "sequence_code_2", "atom_name_2",
                                                "target_value", "target_value_uncertainty"])
            expected_rdc = xplor_rdcs(open(os.path.join(data, "nef", name)).read())
            assert len(rdc) == len(expected_rdc) == 2, rdc
            for row, (r1, n1, r2, n2, v, e) in zip(rdc, expected_rdc):
                assert (int(row[0]), int(row[2])) == (r1, r2), (row, r1, r2)
                assert nef_name_of(n1, row[1]) and nef_name_of(n2, row[3]), row
                assert abs(float(row[4]) - v) < 0.0015 and abs(float(row[5]) - e) < 0.0015, row

        sf = frames(star)
        entry = sf["entry_information"]
        entity = value(entry, "_Entry.ID")
        assert entity in sf, (entity, list(sf))
        seq = table(sf[entity], "_Entity_poly_seq.", ["Entity_ID", "Num", "Comp_index_ID", "Mon_ID"])
        assert [(int(n), m) for _, n, _, m in seq] == sorted(names.items()), seq
        star_rows = table(sf["general_distance_constraints_1brv_noe.tbl"], "_Gen_dist_constraint.",
                          STAR_DISTANCE)
        assert len(star_rows) == len(rows)
        for s, n in zip(star_rows, rows):
            assert s[0] == n[1] and s[1] == "" and s[2:10] == n[2:10], (s, n)   # "." is null
            assert s[10:14] == [n[11], n[12], n[13], n[10]], (s, n)
        torsions = table(sf["torsion_angle_constraints_1brv_dih.tbl"], "_Torsion_angle_constraint.",
                         STAR_TORSION)
        assert len(torsions) == len(angles)
        for s, n in zip(torsions, angles):
            assert s[0] == n[1] and s[1:17] == n[2:18], (s, n)
            assert [s[17], s[18], s[19]] == [n[21], n[22], n[19]], (s, n)
    finally:
        shutil.rmtree(work)


# ------------------------------------------------------------------- 6qeu ---

def check_6qeu():
    work, result = run(["6qeu_upload.pdb", "6qeu.mr"],
                       "read pdb 6qeu_upload.pdb\nread constraints xplor 6qeu.mr\nwrite nef q.nef\n"
                       "write star q.str\nquit\n")
    try:
        assert result.returncode == 0, (result.returncode, result.stderr[-2000:])
        nef = gemmi.cif.read(os.path.join(work, "q.nef")).sole_block()
        star = gemmi.cif.read(os.path.join(work, "q.str")).sole_block()
        rows = table(frames(nef)["nef_distance_restraint_list_6qeu.mr"], "_nef_distance_restraint.",
                     NEF_DISTANCE)
        star_rows = table(frames(star)["general_distance_constraints_6qeu.mr"], "_Gen_dist_constraint.",
                          STAR_DISTANCE)
        assert len(star_rows) == len(rows)
        by_id = {}
        for row, s in zip(rows, star_rows):
            by_id.setdefault(row[1], []).append(row)
            assert s[0] == row[1], (s, row)
        for s, row in zip(star_rows, rows):
            assert (s[1] == "OR") == (len(by_id[row[1]]) > 1), (s, row)

        text = open(os.path.join(data, "6qeu.mr")).read()
        ambiguous = xplor_distances(text[text.index("# Restraints file 4: ambig.tbl"):])
        ambiguous = [a for a in ambiguous if len(a[0]) > 1]
        assert len(ambiguous) > 100, len(ambiguous)
        index = {}
        for rid, group in by_id.items():
            index.setdefault((int(group[0][3]), int(group[0][7]), group[0][13]), []).append(rid)
        seen, used = set(), set()
        for alts, d, dm, dp in ambiguous:
            key = (alts[0][0], alts[0][2], "%.3f" % (d + dp))
            matches = [rid for rid in index.get(key, []) if rid not in used and covers(by_id[rid], alts, d - dm)]
            signature = (tuple(alts), d, dm, dp)
            assert matches or signature in seen, (alts, key)
            used.update(matches[:1])
            seen.add(signature)
    finally:
        shutil.rmtree(work)


check_1brv()
check_6qeu()
