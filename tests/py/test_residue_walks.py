"""The commands that walk, step, key or match residues, on models and lists
whose residues carry insertion codes, checked against numpy and gemmi over
residues keyed by chain, number and insertion code, or against the rows of
the source file.

Models (made here by gemmi from tests/data where they are not there):
1L2Y's 3 models with residues 10-12 numbered 9A, 9B, 9C, as PDB
(1l2y_insertion_codes.pdb), as gemmi's mmCIF without auth_atom_id (.cif)
and as gemmi's mmCIF with every author item; the amidated peptide with
residues 8 and 9 numbered 7A and 7B; 2HM9 with PHE 30 numbered 29A; 6QF8's
2 models with VAL 70 and LEU 71 numbered 69A and 69B, or with LEU 71 and
on moved to a chain B numbered from 69.

1. Expected NOEs: `evaluate expect 4.0 sum|ave` lists the pairs of
   observable atoms of lib/Observable.nmr that numpy finds closer than the
   cut-off (averaged over the models), each residue its own (9A is not 9:
   no pair is a "Duplicate"), with numpy's distance; each pair's class is
   that of its residues' places in the chain, which these models number
   without gaps (9 and 9A sequential, 8 and 9A medium range; 7 and 10 of
   the amidated peptide, 7A and 7B between them, medium range); `see
   expect resi 9A` lists the pairs of 9A alone.
   After `reset all 1` (residues 1-20) the classes follow the new numbers,
   and so they do when the models read numbered 1-20 and measured are
   taken away and read again numbered 9, 9A, 9B, 9C.
2. Dihedral restraints: phi and psi of every residue, named by sequence
   codes in a NEF list (and through NMR-STAR, written by write star and
   read back), take the names PHI and PSI (the residue before 9A is 9, the
   one after 9C is 10), and `see aco` gives each gemmi's dihedral of its
   four atoms in every model.
3. `fix phe` on 2HM9 with TYR 29's ring names exchanged and PHE 30
   numbered 29A: every ring ends with |chi2 via CD1| <= |chi2 via CD2| and
   TYR 29's atoms are back where the source has them. `fix stereo all` on
   6QF8 with every prochiral name exchanged and LEU 69's CD2 methyl group
   taken out, VAL 70 and LEU 71 numbered 69A, 69B (or, VAL 70 left out,
   LEU 71 and on moved to a chain B numbered from 69), read as PDB and as
   gemmi's mmCIF with and without auth_atom_id: every complete pair's
   names agree with its geometry again, every methyl proton lies on the
   carbon its name gives, and LEU 69's incomplete group is said in each
   model.
4. Listing words name one residue, with its code: on CcpNmr's commented
   NEF example, `see noes resi 24`, `24B` and `15 24B` list the
   restraints whose rows name those residues (24C, which none names,
   lists none), `see shifts 24B` and `24` the file's shift rows of that
   residue, and `see noes resi 24x` is refused.
5. Shifts of 24, 24B, 24C and 24D (CcpNmr's example, its NMR-STAR twin
   and an NMR-STAR 2.1 list made of its rows) read by read shifts nef,
   read star and read shifts (NMR-STAR 3 and 2.1): `see shifts 24` and
   `24B` list their own residue's rows; write shifts nef, bmrb, avs and
   bmrb2 write the source's rows under their codes (gemmi reads them), and
   read back give them again; write shifts xeasy says it writes the
   residues with codes by number alone.

Usage: test_residue_walks.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, fail, failures, gemmi_or_skip, loop_rows, run_batch, scratch  # noqa: E402
from test_expected_noes import library, protons  # noqa: E402
from test_stereo_names import check_pairs, chi2, exchange_names  # noqa: E402

gemmi = gemmi_or_skip()

L2Y = "1l2y_insertion_codes.pdb"
EDGE = 1e-3      # pairs this close to the cut-off may fall either side
TOLERANCE = 0.0051 + 1e-4


def code(res):
    """A residue's number and insertion code as the program writes them: 9, 9A."""
    return "%d%s" % (res.seqid.num, res.seqid.icode.strip())


def renumber(structure, codes):
    """Renumbers the residues of `codes` ({number: (new number, code)})."""
    for model in structure:
        for chain in model:
            for res in chain:
                if res.seqid.num in codes and res.seqid.icode == " ":
                    res.seqid = gemmi.SeqId(*codes[res.seqid.num])


def write_mmcif(st, target, authors):
    """Writes the structure as gemmi's mmCIF; with `authors`, with the
    author's residue and atom names (auth_comp_id, auth_atom_id) that gemmi
    leaves out where they equal the label names."""
    st.setup_entities()
    doc = st.make_mmcif_document()
    if authors:
        block = doc.sole_block()
        sites = block.get_mmcif_category("_atom_site.")
        sites["auth_comp_id"], sites["auth_atom_id"] = sites["label_comp_id"], sites["label_atom_id"]
        block.set_mmcif_category("_atom_site.", sites)
    doc.write_file(target)


def renumbered(source, target, codes):
    """Writes `source` (PDB) as `target` with the residues of `codes`
    ({number: (new number, code)}) renumbered; mmCIF with every author item
    for a .cif target."""
    st = gemmi.read_structure(source)
    renumber(st, codes)
    if target.endswith(".cif"):
        write_mmcif(st, target, True)
    else:
        st.write_pdb(target)


# ---------------------------------------------------------- expected NOEs ---

def observables(structure, lib):
    """[((chain, residue, name), place in chain, atom names)] of model 1."""
    found = []
    for chain in structure[0]:
        for place, res in enumerate(chain):
            for kind, names in library(lib):
                if kind in res.name:
                    for name in names:
                        atoms = protons(res, name, place == 0)
                        if atoms:
                            found.append(((chain.name, code(res), name), place, atoms))
    return found


def reference_noes(structure, lib, cutoff, method):
    """{frozenset of the two observable atoms: (distance, class)} of numpy."""
    obs = observables(structure, lib)
    xyz = {}
    for m, model in enumerate(structure):
        for chain in model:
            for res in chain:
                for a in res:
                    xyz[(m, chain.name, code(res), a.name)] = np.array(a.pos.tolist())
    out = {}
    for i, (a, pa, na) in enumerate(obs):
        for b, pb, nb in obs[i + 1:]:
            if a == b:
                continue
            values = []
            for m in range(len(structure)):
                p = np.array([xyz[(m,) + a[:2] + (n,)] for n in na])
                q = np.array([xyz[(m,) + b[:2] + (n,)] for n in nb])
                d = np.linalg.norm(p[:, None] - q[None, :], axis=2)
                s = (d ** -6.0).sum() / (d.size if method == "ave" else 1)
                values.append(s ** (-1 / 6))
            value = float(np.mean(values))
            if 1.7 - EDGE <= value < cutoff + EDGE:
                out[frozenset((a, b))] = (value, separation_class(a, pa, b, pb))
    return out


def separation_class(a, pa, b, pb):
    """The class of two residues by their places along the chain."""
    if a[:2] == b[:2]:
        return "intra"
    if a[0] != b[0]:
        return "inter chain"
    d = abs(pa - pb)
    return "sequential" if d == 1 else "medium range" if d <= 4 else "long range"


# A listed pair: residue name, chain, residue and atom of each side; then
# in the full listing the bounds and the class.
PAIR = r"\d+-> *(\w+) +(\w) +(-?\w+) +(\S+) +- +(\w+) +(\w) +(-?\w+) +(\S+) "
LISTED = re.compile(PAIR + r"+(\S+) +(\S+) \t #.*?\[(?:[ \d]+)\] \[([a-z ]+?) *\]")


def listed_noes(out):
    """{frozenset of the two atoms: (distance, class)} of the expected-NOE listing."""
    found = {}
    for m in LISTED.finditer(out):
        g = m.groups()
        key = frozenset(((g[1], g[2], g[3]), (g[5], g[6], g[7])))
        kind = g[10].replace(" hbond", "")
        found[key] = (float(g[9]), "intra" if kind.startswith("intra") else kind)
    return found


def compare_noes(where, listed, reference, cutoff):
    sure = {k for k, (v, _) in reference.items() if 1.7 + EDGE <= v < cutoff - EDGE}
    missing, extra = sure - set(listed), set(listed) - set(reference)
    if missing or extra:
        fail("%s: %d pairs listed, numpy %d; missing %s, not numpy's %s" % (
            where, len(listed), len(reference), sorted(map(sorted, missing))[:3], sorted(map(sorted, extra))[:3]))
    wrong = [(sorted(k), v, reference[k]) for k, v in listed.items()
             if k in reference and (abs(v[0] - reference[k][0]) > TOLERANCE or v[1] != reference[k][1])]
    if wrong:
        fail("%s: %d pairs differ from numpy (distance, class), %s" % (where, len(wrong), wrong[:3]))


def check_expected(binary, lib, work, name, word):
    """Both methods; numpy's pairs of the r^-6 average."""
    structure = gemmi.read_structure(os.path.join(work, name))
    for method in ("sum", "ave"):
        reference = reference_noes(structure, lib, 4.0, method)
        out = run_batch(binary, lib, work, "read %s %s all\nevaluate expect 4.0 %s\nsee expect\nquit\n" % (
            word, name, method))
        where = "%s evaluate expect 4.0 %s" % (name, method)
        if " Duplicate," in out:
            fail("%s: pairs taken for duplicates: %s" % (where, re.findall(r" Duplicate,.*", out)[:2]))
        compare_noes(where, listed_noes(out), reference, 4.0)
    return reference


def check_expected_words(binary, lib, work, reference):
    """see expect resi 9A; the pairs and classes once the models are
    numbered 1-20 by `reset all 1` (numpy's over gemmi's residues numbered
    so)."""
    out = run_batch(binary, lib, work, "read pdb %s all\nevaluate expect 4.0 ave\nsee expect resi 9A\n"
                                       "reset all 1\nevaluate expect 4.0 ave\nsee expect\nquit\n" % L2Y)
    at = out.find("Resetting residue numbers")
    words = {frozenset(((g[1], g[2], g[3]), (g[5], g[6], g[7]))) for g in re.findall(PAIR, out[:at])}
    nine_a = {k for k in reference if any(atom[1] == "9A" for atom in k)}
    if set(words) != nine_a:
        fail("see expect resi 9A: %d pairs listed, numpy's pairs of 9A %d, %s" % (
            len(words), len(nine_a), sorted(map(sorted, set(words) ^ nine_a))[:2]))
    st = numbered_by_place(os.path.join(work, L2Y))
    compare_noes("reset all 1, evaluate expect", listed_noes(out[at:]),
                 reference_noes(st, lib, 4.0, "ave"), 4.0)


def numbered_by_place(path):
    """The structure with its residues numbered 1, 2, ... along each chain."""
    st = gemmi.read_structure(path)
    for model in st:
        for chain in model:
            for place, res in enumerate(chain, start=1):
                res.seqid = gemmi.SeqId(place, " ")
    return st


def check_numbering_forgotten(binary, lib, work, reference):
    """The same models numbered 1-20, measured, taken away and read again
    numbered 9, 9A, 9B, 9C: the classes follow the new numbering (the
    model index keeps whether every residue lies at its own number, which
    the first numbering makes true and the second false)."""
    numbered_by_place(os.path.join(work, L2Y)).write_pdb(os.path.join(work, "by_place.pdb"))
    out = run_batch(binary, lib, work, "read pdb by_place.pdb all\nevaluate expect 4.0 ave\ndelete 1 3\n"
                                       "read pdb %s all\nevaluate expect 4.0 ave\nsee expect\nquit\n" % L2Y)
    compare_noes("by_place.pdb, then %s: evaluate expect" % L2Y, listed_noes(out), reference, 4.0)


# ---------------------------------------------------- dihedral restraints ---

NEF_COLUMNS = (["index", "restraint_id", "restraint_combination_id"] +
               ["%s_%d" % (c, k) for k in range(1, 5) for c in ("chain_code", "sequence_code", "residue_name",
                                                                 "atom_name")] +
               ["weight", "target_value", "target_value_uncertainty", "lower_linear_limit", "lower_limit",
                "upper_limit", "upper_linear_limit", "name"])


def backbone_angles(structure):
    """[(name, ((chain, residue, atom) x 4))]: phi of every residue after
    the first of its chain, psi of every residue before the last."""
    angles = []
    for chain in structure[0]:
        res = [(chain.name, code(r), r.name) for r in chain]
        for a, b in zip(res, res[1:]):
            angles.append(("PHI", (a + ("C",), b + ("N",), b + ("CA",), b + ("C",))))
        for a, b in zip(res, res[1:]):
            angles.append(("PSI", (a + ("N",), a + ("CA",), a + ("C",), b + ("N",))))
    return angles


def dihedral_nef(angles):
    """A NEF file of the sequence and the angles, named by sequence codes."""
    seen, sequence = [], []
    for _, atoms in angles:
        for c, r, n, _ in atoms:
            if (c, r, n) not in seen:
                seen.append((c, r, n))
    for k, (c, r, n) in enumerate(seen, start=1):
        sequence.append("   %d %s %s %s . . .\n" % (k, c, r, n))
    rows = []
    for k, (name, atoms) in enumerate(angles, start=1):
        where = " ".join("%s %s %s %s" % a for a in atoms)
        rows.append("   %d %d . %s 1.0 -60.0 20.0 . -80.0 -40.0 . %s\n" % (k, k, where, name))
    return ("data_walks\nsave_nef_nmr_meta_data\n   _nef_nmr_meta_data.sf_category nef_nmr_meta_data\n"
            "   _nef_nmr_meta_data.sf_framecode nef_nmr_meta_data\n   _nef_nmr_meta_data.format_name "
            "nmr_exchange_format\n   _nef_nmr_meta_data.format_version 1.1\nsave_\n"
            "save_nef_molecular_system\n   _nef_molecular_system.sf_category nef_molecular_system\n"
            "   _nef_molecular_system.sf_framecode nef_molecular_system\n   loop_\n" +
            "".join("      _nef_sequence.%s\n" % c for c in ("index", "chain_code", "sequence_code", "residue_name",
                                                          "linking", "residue_variant", "cis_peptide")) +
            "".join(sequence) + "   stop_\nsave_\nsave_nef_dihedral_restraint_list_walks\n"
            "   _nef_dihedral_restraint_list.sf_category nef_dihedral_restraint_list\n"
            "   _nef_dihedral_restraint_list.sf_framecode nef_dihedral_restraint_list_walks\n"
            "   _nef_dihedral_restraint_list.potential_type square-well-parabolic\n   loop_\n" +
            "".join("      _nef_dihedral_restraint.%s\n" % c for c in NEF_COLUMNS) + "".join(rows) +
            "   stop_\nsave_\n")


ACO_LINE = re.compile(r"^ *(\d+) \[\w* +\w* *(-?\w+)\] (\S+) +\[[^]]*\] -- IATs\[[ \d]+\]((?: +-?\d+\.\d)+)$", re.M)


def check_dihedrals(binary, lib, work, name, word):
    structure = gemmi.read_structure(os.path.join(work, name))
    angles = backbone_angles(structure)
    with open(os.path.join(work, "angles.nef"), "w") as f:
        f.write(dihedral_nef(angles))
    positions = [{(ch.name, code(r), a.name): a.pos for ch in model for r in ch for a in r} for model in structure]
    expected = [(atoms[1][1], kind, [np.degrees(gemmi.calculate_dihedral(*[m[a[:2] + (a[3],)] for a in atoms]))
                                     for m in positions]) for kind, atoms in angles]
    nef = run_batch(binary, lib, work, "read %s %s all\nread nef angles.nef\nsee aco\nwrite star angles.str\nquit\n"
                    % (word, name))
    star = run_batch(binary, lib, work, "read %s %s all\nread star angles.str\nsee aco\nquit\n" % (word, name))
    for source, out in (("NEF", nef), ("NMR-STAR", star)):
        listed = [(m.group(2), m.group(3), [float(v) for v in m.group(4).split()]) for m in ACO_LINE.finditer(out)]
        where = "%s, dihedrals read from %s" % (name, source)
        if len(listed) != len(expected):
            fail("%s: %d listed by see aco, %d in the file" % (where, len(listed), len(expected)))
            continue
        wrong = [(got[:2], [round(v, 1) for v in got[2]], (want[:2], [round(v, 1) for v in want[2]]))
                 for got, want in zip(listed, expected)
                 if got[:2] != want[:2] or any(abs((a - b + 180) % 360 - 180) > 0.06 for a, b in zip(got[2], want[2]))]
        if wrong:
            fail("%s: %d angles not gemmi's (residue, name, values), %s" % (where, len(wrong), wrong[:2]))


# ------------------------------------------------- ring flips and stereo ---

RING_HALVES = {"CD1": "CD2", "CE1": "CE2", "HD1": "HD2", "HE1": "HE2"}
RING_HALVES.update({b: a for a, b in list(RING_HALVES.items())})


def rings_exchanged(text, chain, number, code=" "):
    """The PDB text with the ring names of one residue exchanged (CD1 and
    CD2, CE1 and CE2, HD1 and HD2, HE1 and HE2), its coordinates left."""
    lines = []
    for line in text.splitlines(True):
        if line.startswith(("ATOM", "HETATM")) and line[21] == chain and int(line[22:26]) == number and \
                line[26] == code and line[12:16].strip() in RING_HALVES:
            field = line[12:16]
            line = line[:12] + field.replace(field.strip(), RING_HALVES[field.strip()]) + line[16:]
        lines.append(line)
    return "".join(lines)


def check_ring_flips(binary, lib, data, work):
    renumbered(os.path.join(data, "2hm9.pdb"), os.path.join(work, "source.pdb"), {30: (29, "A")})
    source = open(os.path.join(work, "source.pdb")).read()
    with open(os.path.join(work, "rings.pdb"), "w") as f:
        f.write(rings_exchanged(source, "A", 29))
    run_batch(binary, lib, work, "read pdb rings.pdb\nfix phe\nwrite coordinates pdb all fixed.pdb\nquit\n")
    fixed = gemmi.read_structure(os.path.join(work, "fixed.pdb"))
    bad = [(ch.name, code(r)) for ch in fixed[0] for r in ch
           if r.name in ("PHE", "TYR") and abs(chi2(r, "CD1")) > abs(chi2(r, "CD2")) + 1e-3]
    if bad:
        fail("fix phe (2HM9, PHE 29A): rings with |chi2 via CD1| > |chi2 via CD2|: %s" % bad[:4])
    original = gemmi.read_structure(os.path.join(work, "source.pdb"))[0]["A"]
    tyr = [r for r in fixed[0]["A"] if code(r) == "29"][0]
    moved = [n for n in ("CD1", "CD2", "CE1", "CE2") if tyr[n][0].pos.dist(original["29"][0][n][0].pos) > 0.002]
    if moved:
        fail("fix phe (2HM9, PHE 29A): TYR 29's %s not back where the source has them" % moved)


def methyls_off_their_carbon(structure):
    """Methyl protons of LEU and VAL (HD21 or 2HD2 on CD2, HG11 or 1HG1 on
    CG1) further than 1.2 A from the carbon their name gives."""
    off = []
    for m, model in enumerate(structure, start=1):
        for ch in model:
            for r in ch:
                branch = {"LEU": "HD", "VAL": "HG"}.get(r.name)
                for a in r if branch else []:
                    core = a.name.lstrip("0123456789")
                    if core.startswith(branch) and len(core) >= 3:
                        carbon = r.find_atom("C" + core[1:3], "*")
                        if carbon and a.pos.dist(carbon.pos) > 1.2:
                            off.append((m, ch.name, code(r), a.name))
    return off


def without_methyl(structure, chain, number):
    """Takes the CD2 methyl group (CD2, HD21-HD23) out of LEU `number` of
    `chain` in every model: its CD pair is incomplete."""
    for model in structure:
        res = [r for r in model[chain] if r.seqid.num == number and r.seqid.icode == " "][0]
        for name in ("HD23", "HD22", "HD21", "CD2"):
            res.remove_atom(name, "*")


def chain_from(structure, first, step):
    """Ends chain A before its residue `first - 1` and moves the residues
    numbered `first` and on to a chain B, numbered `step` lower: B's first
    residues are numbered like A's last ones."""
    for model in structure:
        model.add_chain(gemmi.Chain("B"))  # before taking A: it moves the chains
        a, b = model["A"], model["B"]
        for res in a:
            if res.seqid.num >= first:
                b.add_residue(res)
        for i in reversed(range(len(a))):
            if a[i].seqid.num >= first - 1:
                del a[i]
        for res in b:
            res.seqid = gemmi.SeqId(res.seqid.num - step, " ")


# 6QF8 with LEU 69's CD pair incomplete followed by a LEU named 69 too:
# under another insertion code, or on another chain. The gathering of each
# prochiral group closes at the incomplete residue's end and must not take
# the next LEU's atoms into it. Each read as PDB and as gemmi's mmCIF of the
# same structure, with and without auth_atom_id.
STEREO_FIXTURES = [
    ("LEU 69 without CD2, then VAL 69A, LEU 69B",
     lambda st: renumber(st, {70: (69, "A"), 71: (69, "B")})),
    ("A LEU 69 without CD2, then B LEU 69 (LEU 71)", lambda st: chain_from(st, 71, 2)),
]
STEREO_FORMS = [("pdb", "names.pdb", None), ("mmcif", "names.cif", False), ("mmcif", "authors.cif", True)]


def check_stereo(binary, lib, data, work):
    for (case, layout), (word, name, authors) in ((f, m) for f in STEREO_FIXTURES for m in STEREO_FORMS):
        st = gemmi.read_structure(os.path.join(data, "6qf8_2models.pdb"))
        without_methyl(st, "A", 69)
        layout(st)
        st.write_pdb(os.path.join(work, "source.pdb"))
        with open(os.path.join(work, "names.pdb"), "w") as f:
            f.write(exchange_names(open(os.path.join(work, "source.pdb")).read(), True, True))
        if authors is not None:
            write_mmcif(gemmi.read_structure(os.path.join(work, "names.pdb")), os.path.join(work, name), authors)
        case = "%s, %s" % (case, name)
        out = run_batch(binary, lib, work,
                        "read %s %s\nfix stereo all\nwrite coordinates pdb all fixed.pdb\nquit\n" % (word, name))
        fixed = gemmi.read_structure(os.path.join(work, "fixed.pdb"))
        measured, wrong = check_pairs(fixed)
        off = methyls_off_their_carbon(fixed)
        # The incomplete group is said and passed over in every model.
        missing = re.findall(r"Atoms missing from residue +(\d+) \(LEU\)", out)
        if not measured or wrong or off or missing != ["69"] * len(st):
            fail("fix stereo all (6QF8, %s): %d pairs, against their geometry %s, methyl protons off their "
                 "carbon %s, incomplete LEU %s" % (case, measured, wrong[:3], off[:3], missing))


# ----------------------------------------------------------- listing words ---

def nef_rows(path, category, columns):
    return [tuple(row[c] for c in columns) for row in loop_rows(path, category)]


def check_listing_words(binary, lib, data):
    name = "CCPN_Commented_Example.nef"
    with scratch(os.path.join(data, "nef"), name) as work:
        path = os.path.join(work, name)
        restraints = nef_rows(path, "_nef_distance_restraint", ["restraint_id", "sequence_code_1",
                                                                 "sequence_code_2"])
        shifts = nef_rows(path, "_nef_chemical_shift", ["sequence_code", "atom_name"])
        words = [("24",), ("24B",), ("15", "24B")]
        script = "read nef %s\n" % name + "".join("see noes resi %s\n" % " ".join(w) for w in words)
        script += "see shifts 24B\nsee shifts 24\nquit\n"
        out = run_batch(binary, lib, work, script)
        parts = re.split(r"\n Looking for ", out)[1:]
        for w, text in zip(words, parts):
            listed = {int(n) for n in re.findall(r"^ +(\d+)-> ", text, re.M)}
            if len(w) == 1:
                rows = {int(r) for r, a, b in restraints if w[0] in (a, b)}
            else:
                rows = {int(r) for r, a, b in restraints if {a, b} == set(w)}
            if listed != rows or not rows:
                fail("see noes resi %s: restraints %s listed, the file's rows name %s" % (" ".join(w), sorted(listed),
                                                                                          sorted(rows)))
        listed = re.findall(r"^ +-?\d+ +-?\d+ +-?\d+ +\w +(\S+) +\w+ +(\S+) ", out, re.M)
        for word in ("24B", "24"):
            got = sorted(a for r, a in listed if r == word)
            want = sorted(a for r, a in shifts if r == word)
            if got != want or not want:
                fail("see shifts %s: atoms %s, the file's rows %s" % (word, got, want))
        if len(listed) != sum(1 for r, _ in shifts if r in ("24B", "24")):
            fail("see shifts 24B, 24: %d rows listed" % len(listed))
        # No row names 24C: the listing finds none, and fails; 24x names no residue.
        none = run_batch(binary, lib, work, "read nef %s\nsee noes resi 24C\nsee noes resi 24x\nquit\n" % name,
                         status=1)
        if " 0 restraint(s) listed" not in none or "`24x' is not understood" not in none:
            fail("see noes resi 24C, 24x: %s" % re.findall(r".*(?:listed|understood).*", none))


# ------------------------------------------------------------ shift forms ---

CODED = ("23", "24", "24B", "24C", "24D", "25")   # chain A of CcpNmr's example
STAR_NAME = "ccpn_example_chains_a_e.str"


ATOMS = ("H", "HA", "N", "C", "CA", "CB", "CG")  # named alike in every form


def shift_map(rows):
    """{(sequence code, atom): (residue name, value)} of the rows (code,
    residue, atom, value) of residues 23-25 of chain A under plain names;
    an atom met twice is a fault of the form read."""
    found = {}
    for code, res, atom, value in rows:
        if code in CODED and atom in ATOMS:
            if (code, atom) in found:
                fail("shift of %s %s given twice" % (code, atom))
            found[(code, atom)] = (res, round(float(value), 3))
    return found


def nef_shifts(path):
    return shift_map((c, r, a, v) for ch, c, r, a, v in category_rows(
        path, "_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name", "atom_name", "value"])
        if ch == "A")


def star3_shifts(path):
    return shift_map(category_rows(path, "_Atom_chem_shift", ["Auth_seq_ID", "Comp_ID", "Atom_ID", "Val"]))


def star21_shifts(path):
    block = gemmi.cif.read(path).sole_block()
    holders = [block] + [item.frame for item in block if item.frame is not None]
    tags = ["_Residue_author_seq_code", "_Residue_label", "_Atom_name", "_Chem_shift_value"]
    return shift_map(tuple(gemmi.cif.as_string(v) for v in row) for h in holders for row in h.find("", tags))


def star21_of(rows):
    """An NMR-STAR 2.1 shift list of the NEF rows (the author's codes in
    _Residue_author_seq_code, the residues counted from 1 in
    _Residue_seq_code), as deposited 2.1 entries lay them out."""
    order = {code: k + 1 for k, code in enumerate(CODED)}
    lines = ["%d %s %d %s %s %s %s 0 1" % (k + 1, code, order[code], res, atom, atom[0], value)
             for k, ((code, atom), (res, value)) in enumerate(sorted(rows.items()))]
    tags = ["_Atom_shift_assign_ID", "_Residue_author_seq_code", "_Residue_seq_code", "_Residue_label",
            "_Atom_name", "_Atom_type", "_Chem_shift_value", "_Chem_shift_value_error",
            "_Chem_shift_ambiguity_code"]
    return ("data_coded\n\nsave_shifts\n   _Saveframe_category assigned_chemical_shifts\n\n   loop_\n" +
            "".join("      %s\n" % t for t in tags) + "\n" + "".join("      %s\n" % l for l in lines) +
            "   stop_\nsave_\n")


def listed_shifts(out):
    """[(residue as listed, atom)] of the lines `see shifts` lists."""
    return re.findall(r"^ +-?\d+ +-?\d+ +-?\d+ +\w +(\S+) +\w+ +(\S+) ", out, re.M)


def check_shift_forms(binary, lib, data):
    """Shifts of 24, 24B, 24C, 24D read in every form that carries the code
    are held on their own residues: `see shifts 24` lists 24's rows alone and
    `see shifts 24B` 24B's, and each form writing the code (NEF, NMR-STAR 3
    as read and fixed, NMR-STAR 2.1) writes the source's rows, read back
    alike; the forms naming residues by number alone say so."""
    nef = "CCPN_Commented_Example.nef"
    with scratch(os.path.join(data, "nef"), nef) as work:
        shutil.copy(os.path.join(data, "star", STAR_NAME), work)
        source = nef_shifts(os.path.join(work, nef))
        if not {("24B", "H"), ("24C", "CA"), ("24", "N")} <= set(source):
            fail("the source's shift rows of 24, 24B, 24C: %s" % sorted(source))
        with open(os.path.join(work, "coded21.str"), "w") as f:
            f.write(star21_of(source))
        reads = (("read shifts nef %s" % nef, "NEF"), ("read star %s" % STAR_NAME, "read star"),
                 ("read shifts %s" % STAR_NAME, "NMR-STAR 3 list"), ("read shifts coded21.str", "NMR-STAR 2.1 list"))
        writes = (("nef", ".nef", nef_shifts, "read shifts nef"), ("bmrb", ".str", star3_shifts, "read shifts"),
                  ("avs", ".str", star3_shifts, "read shifts"), ("bmrb2", ".str", star21_shifts, "read shifts"))
        for k, (read, form) in enumerate(reads):
            script = read + "\nsee shifts 24\nsee shifts 24B\n"
            script += "".join("write shifts %s w%d_%s%s\n" % (w, k, w, ext) for w, ext, _, _ in writes)
            script += "write shifts xeasy w%d.prot\nquit\n" % k
            out = run_batch(binary, lib, work, script)
            listed = listed_shifts(out)
            for word in ("24", "24B"):
                got = sorted(a for r, a in listed if r == word)
                want = sorted(a for c, a in source if c == word)
                if not set(want) <= set(got) or any(r not in ("24", "24B") for r, _ in listed):
                    fail("%s, see shifts %s: %s, the source's rows %s" % (form, word, listed, want))
            if "residues named with an insertion code (the first A 24B) are written by their number alone: " \
                    "the XEASY form" not in out:
                fail("%s, write shifts xeasy: the residues written without their code not said" % form)
            for w, ext, rows_of, read_back in writes:
                written = os.path.join(work, "w%d_%s%s" % (k, w, ext))
                if rows_of(written) != source:
                    fail("%s -> write shifts %s: %s, the source's %s" % (form, w, sorted(rows_of(written).items()),
                                                                         sorted(source.items())))
                run_batch(binary, lib, work, "%s %s\nwrite shifts nef back.nef\nquit\n" % (read_back, written))
                if nef_shifts(os.path.join(work, "back.nef")) != source:
                    fail("%s -> write shifts %s -> read back: %s" % (form, w,
                                                                     sorted(nef_shifts(os.path.join(work, "back.nef")))))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, L2Y, "1l2y_insertion_codes.cif") as work:
        renumbered(os.path.join(work, L2Y), os.path.join(work, "authors.cif"), {})
        renumbered(os.path.join(data, "amidated", "amidated.pdb"), os.path.join(work, "amidated.pdb"),
                   {8: (7, "A"), 9: (7, "B")})
        for name, word in ((L2Y, "pdb"), ("1l2y_insertion_codes.cif", "mmcif"), ("authors.cif", "mmcif"),
                           ("amidated.pdb", "pdb")):
            reference = check_expected(binary, lib, work, name, word)
            if name == L2Y:
                check_expected_words(binary, lib, work, reference)
                check_numbering_forgotten(binary, lib, work, reference)
            check_dihedrals(binary, lib, work, name, word)
    with scratch(data) as work:
        check_ring_flips(binary, lib, data, work)
    with scratch(data) as work:
        check_stereo(binary, lib, data, work)
    check_listing_words(binary, lib, data)
    check_shift_forms(binary, lib, data)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
