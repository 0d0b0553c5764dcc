#!/usr/bin/python3
"""A residue's name is its name in every form written, whatever file gave
it: a PDB file writes a nucleotide's name right-justified in columns 18-20
("  G", " DG"), an mmCIF or NMR-STAR file as the name alone, and every form
written from either names the residue G or DG.

On an RNA beside a protein (both chains numbered from 1) and on two DNA
models (a duplex with a modified nucleotide and a ligand, and four
nucleotides in two chains), each read from its PDB file, its mmCIF file and
(the RNA) an NMR-STAR file of its atom sites, the program reads XPLOR
distance and dihedral restraints and a NEF shift list on the nucleotides,
then writes them in every form:

1. No written file carries a name's padding (a quoted '  G', or a name glued
   to blanks, "1:  G_1B"), and the NEF and NMR-STAR residue columns, as
   gemmi reads them, hold gemmi's names of the model's residues.
2. Each file with a reader, read back in a fresh session on the same model,
   gives the same restraints on the same atoms (the atoms the program lists
   for model 1, named by gemmi's reading of the model), the same angles
   and the same shifts, but for those the write said it left out (forms
   without chains leave out the residues of a second chain numbered like
   the first); every residue the listings name carries gemmi's name.
   `see noes iat` lists the atoms of model 1 as they are, also after a NEF
   or NMR-STAR read, which resolves none itself.
3. The sequence written in each form and read back without a model gives
   the model's residues by name (the one-letter forms by their base: a
   one-letter code does not tell DNA from RNA).
4. A NEF file and an NMR-STAR file whose rows pad the names ('  G', ' DG',
   as files written by earlier builds do) read back as G and DG, and are
   written again without the padding.

Usage: test_residue_names_as_named.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

NUCLEOTIDES = {"A", "C", "G", "U", "DA", "DC", "DG", "DT", "5CM"}
# The base proton of a nucleotide: H8 of a purine, H6 of a pyrimidine.
BASE_PROTONS = ("H8", "H6")

# label: (model file, read command); the NMR-STAR models are written here
# from the mmCIF file's, as the archive gives atom sites.
FIXTURES = {
    "RNA-protein PDB": ("rna_protein/rna_protein.pdb", "read pdb {}"),
    "RNA-protein mmCIF": ("rna_protein/rna_protein.cif", "read mmcif {}"),
    "RNA-protein NMR-STAR": ("rna_protein/rna_protein.cif", "read star {} coo"),
    "DNA duplex PDB": ("dna_duplex/dna_duplex.pdb", "read pdb {}"),
    "DNA duplex mmCIF": ("dna_duplex/dna_duplex.cif", "read mmcif {}"),
    "DNA two chains PDB": ("dna_two_chains.pdb", "read pdb {}"),
    "DNA two chains mmCIF": ("dna_two_chains.cif", "read mmcif {}"),
}

# Distance forms: (file, write commands, read command). CONGEN is left out:
# it writes the names held, which its reader takes as CONGEN names.
DISTANCE_FORMS = [
    ("o.upl", ["write upl cyana {f}"], "read upl cyana {f}"),
    ("o.dia", ["write upl diana {f}"], "read upl diana {f}"),
    ("o.dya", ["write upl dyana {f}"], "read upl dyana {f}"),
    ("o.dis", ["write upl disman {f}"], "read upl disman {f}"),
    ("o.tbl", ["write upl xplor {f}", "", ""], "read constraints xplor {f}"),
    ("o.cns", ["write upl cns {f}", "", ""], "read constraints cns {f}"),
    ("o.dsc", ["write upl discover {f}"], "read constraints discover {f}"),
    ("o.imp", ["write upl impact {f}"], "read constraints impact {f}"),
    ("o.ece", ["write upl ecepp {f}"], "read constraints ecepp {f}"),
    ("o.ros", ["write upl rosetta3 {f}"], "read constraints rosetta {f}"),
    ("o.gro", ["write upl gromacs {f}"], "read constraints gromacs {f}"),
    ("o.nef", ["write upl nef {f}"], "read nef {f} noe"),
    ("o.str", ["write star {f}"], "read star {f} noe"),
]
# Forms written and looked at, without a reader of their own here.
WRITTEN_ONLY = ["write upl charmm o.chm", "write upl amber o.amb", "write upl ammp o.amp",
                "write upl rosetta2 o.ros2"]

DIHEDRAL_FORMS = [
    ("a.tbl", "write aco xplor {f}", "read aco xplor {f}"),
    ("a.aco", "write aco cyana {f}", "read aco cyana {f}"),
    ("a.dsc", "write aco discover {f}", "read aco discover {f}"),
    ("a.ros", "write aco rosetta {f}", "read constraints rosetta {f}"),
    ("a.nef", "write aco nef {f}", "read nef {f} aco"),
    ("a.str", "write aco star {f}", "read star {f} aco"),
]

# Shift forms: (file, write command, read command, whether it names chains).
SHIFT_FORMS = [
    ("s.nef", "write shifts nef {f}", "read nef {f} shifts", True),
    ("s.bmrb", "write shifts bmrb {f}", "read shifts {f}", True),
    ("s.bmrb2", "write shifts bmrb2 {f}", "read shifts {f}", False),
    ("s.avs", "write shifts avs {f}", "read shifts {f}", False),
    ("s.prot", "write shifts xeasy {f}", "read shifts xeasy {f}", False),
    ("s.lis", "write shifts lis {f}", "read shifts asdp {f}", False),
]

# Sequence forms: (file, write command, read commands, one-letter form,
# whether it names residues outside the library).
SEQUENCE_FORMS = [
    ("q.cya", "write sequence {f} cyana", "read sequence {f}\n1", False, False),
    ("q.three", "write sequence {f} three", "read sequence {f}\n1", False, False),
    ("q.fasta", "write sequence {f} fasta", "read sequence {f}\n1", True, False),
    ("q.pir", "write sequence {f} pir", "read sequence {f}\n1", True, False),
    ("q.nef", "write sequence {f} nef", "read sequence nef {f}", False, True),
    ("q.star", "write sequence {f} star", "read star {f} seq", False, True),
]

# A residue name written padded: quoted with blanks inside ('  G', " DG"),
# or glued to blanks in a form that joins the name to its neighbours
# (DISCOVER's "1:  G_1B").
# A quote opens a value only after a blank: in H1'   H1' the primes close names.
PADDED = re.compile(r"""(?<!\S)(['"]) +[A-Z0-9]{1,3}\1|: +[A-Z0-9]{1,3}_\d""")

# The residues of the library: the first word of each line of Aminos.Lib.
LIBRARY_RESIDUES = {line.split()[0] for line in open(os.path.join(lib, "Aminos.Lib"))
                    if line.strip() and not line.startswith("#")}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text)


# ----------------------------------------------------------- the model ---

class Model:
    """Model 1 as gemmi reads it: the atoms in file order (the program's
    atom numbers) and the residue names by (chain, number)."""

    def __init__(self, path):
        st = gemmi.read_structure(path)
        st.setup_entities()
        self.atoms, self.names, self.residues = [], {}, []
        for chain in st[0]:
            for res in chain:
                self.names[(chain.name, res.seqid.num)] = res.name
                self.residues.append((chain.name, res.seqid.num, res.name, [a.name for a in res]))
                for atom in res:
                    self.atoms.append((chain.name, res.seqid.num, res.name, atom.name))

    def nucleotides(self):
        return [r for r in self.residues if r[2] in NUCLEOTIDES]

    def numbered_alike(self):
        numbers = collections.Counter(n for _, n, _, _ in self.residues)
        return any(count > 1 for count in numbers.values())


def star_atom_sites(path):
    """An NMR-STAR text of the models of an mmCIF file, as the archive gives
    them: a conformer-family frame of atom sites with the author's names."""
    st = gemmi.read_structure(path)
    rows, serial = [], 0
    for model in st:
        for chain in model:
            for res in chain:
                for atom in res:
                    serial += 1
                    rows.append("      %s %d %s %d %s %s %s %.3f %.3f %.3f 1" % (
                        model.name, serial, chain.name, res.seqid.num, res.name, atom.name, atom.element.name,
                        atom.pos.x, atom.pos.y, atom.pos.z))
    tags = ["Model_ID", "ID", "Auth_asym_ID", "Auth_seq_ID", "Auth_comp_ID", "Auth_atom_ID", "Type_symbol",
            "Cartn_x", "Cartn_y", "Cartn_z", "Conformer_family_coord_set_ID"]
    return ("data_made\n\nsave_conformer_family_coord_set_1\n"
            "   _Conformer_family_coord_set.Sf_category  conformer_family_coord_set\n"
            "   _Conformer_family_coord_set.Sf_framecode conformer_family_coord_set_1\n"
            "   _Conformer_family_coord_set.ID           1\n\n   loop_\n" +
            "".join("      _Atom_site.%s\n" % t for t in tags) + "\n" + "\n".join(rows) + "\n   stop_\nsave_\n")


# ------------------------------------------------------------ the inputs ---

def selection(model, residue, atom):
    chain, number, _, _ = residue
    return "(segid %s and resid %d and name %s)" % (chain, number, atom)


def base_proton(residue):
    return next(a for a in BASE_PROTONS if a in residue[3])


def xplor_distances(model):
    """Each nucleotide's H1' to its base proton and to the next one's, and
    the first nucleotide's H1' to the first residue of another kind."""
    nts = model.nucleotides()
    lines = []
    for k, res in enumerate(nts):
        lines.append((res, "H1'", res, base_proton(res)))
        if k + 1 < len(nts) and nts[k + 1][0] == res[0]:
            lines.append((res, "H1'", nts[k + 1], base_proton(nts[k + 1])))
    other = [r for r in model.residues if r[2] not in NUCLEOTIDES and "CA" in r[3]]
    if other:
        lines.append((nts[0], "H1'", other[0], "CA"))
    return "".join("assign %s %s 4.0 2.2 1.0\n" % (selection(model, a, x), selection(model, b, y))
                   for a, x, b, y in lines)


def xplor_dihedrals(model):
    """Delta and chi of each nucleotide of the four standard bases."""
    out = []
    for res in model.nucleotides():
        if res[2] == "5CM":
            continue
        purine = "N9" in res[3]
        chi = ("O4'", "C1'", "N9", "C4") if purine else ("O4'", "C1'", "N1", "C2")
        for atoms, target in ((("C5'", "C4'", "C3'", "O3'"), 140.0), (chi, -160.0)):
            out.append("assign " + " ".join(selection(model, res, a) for a in atoms) + " 1.0 %.1f 20.0 2\n" % target)
    return "".join(out)


def nef_shifts(model, padded=False):
    """A NEF shift list of the nucleotides' H1' and base protons, each value
    its own; `padded` writes the names right-justified in three columns and
    quoted, as earlier builds wrote a PDB file's names."""
    rows, value = [], 5.0
    for chain, number, name, atoms in model.nucleotides():
        for atom in ("H1'",) + BASE_PROTONS:
            if atom in atoms:
                value += 0.013
                shown = "'%3s'" % name if padded else name
                rows.append("      %s %d %s %s %.3f . H 1\n" % (chain, number, shown, atom, value))
    return ("data_shifts\n\nsave_nef_chemical_shift_list_made\n"
            "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
            "   _nef_chemical_shift_list.sf_framecode nef_chemical_shift_list_made\n\n   loop_\n" +
            "".join("      _nef_chemical_shift.%s\n" % t for t in
                    ("chain_code", "sequence_code", "residue_name", "atom_name", "value", "value_uncertainty",
                     "element", "isotope_number")) + "\n" + "".join(rows) + "   stop_\nsave_\n")


# ------------------------------------------------------------ listings ---

IAT = re.compile(r"^(?:Quillon>)?\s*\d+\s+atom1\(\d+\):(.*)\n\s+atom2\(\d+\):(.*)$", re.M)
GROUP = re.compile(r"\(\s*(\S+) (\S)(-?\d+) (\S+)\)")
ACO_LINE = re.compile(r"-> \[(\S+)\s+(\S)\s+(-?\d+)\] (\S+)\s+\{([^}]*)\}\s+(-?[\d.]+)\s+(-?[\d.]+)")


def listed_restraints(out, model, where):
    """[(atoms of side 1, atoms of side 2)] of `see noes iat`, each atom named
    by gemmi; every group's residue name checked against gemmi's."""
    found = []
    for one, two in IAT.findall(out):
        sides = []
        for text in (one, two):
            for name, chain, number, _ in GROUP.findall(text):
                want = model.names.get((chain, int(number)))
                check(name == want, "%s: restraint group names %s %s%s, the model %s" % (where, name, chain, number,
                                                                                      want))
            indices = re.findall(r"\d+", text[text.rfind("["):])
            sides.append(frozenset(model.atoms[int(i) - 1] for i in indices))
        found.append(frozenset(sides))
    return found


def listed_dihedrals(out, model, where):
    found = []
    for m in ACO_LINE.finditer(out):
        name, chain, number = m.group(1), m.group(2), int(m.group(3))
        check(name == model.names.get((chain, number)),
              "%s: angle on %s %s%d, the model %s" % (where, name, chain, number, model.names.get((chain, number))))
        found.append((chain, number, m.group(4), tuple(m.group(5).split()), m.group(6), m.group(7)))
    return found


def nef_shift_rows(path, model, where):
    """{(chain, number, atom): value} of a NEF shift file written by the
    program; every residue name checked against gemmi's."""
    rows = {}
    for chain, number, name, atom, value in category_rows(
            path, "_nef_chemical_shift", ["chain_code", "sequence_code", "residue_name", "atom_name", "value"]):
        check(name == model.names.get((chain, int(number))),
              "%s: shift row names %r %s%s, the model %s" % (where, name, chain, number,
                                                           model.names.get((chain, int(number)))))
        rows[(chain, int(number), atom)] = round(float(value), 2)
    return rows


def left_out(out, kind):
    """{file: how many the write said it left out}, each write's words said
    before the line naming its file."""
    said, last = {}, 0
    for m in re.finditer(r"written to (\S+)", out):
        chunk, last = out[last:m.start()], m.end()
        said[m.group(1)] = said.get(m.group(1), 0) + sum(
            int(n) for n in re.findall(r"\*WARN\* +(\d+) %s" % kind, chunk))
    return said


def files_unpadded(work, names, where):
    for name in names:
        path = os.path.join(work, name)
        if not os.path.exists(path):
            continue
        text = open(path, errors="replace").read()
        m = PADDED.search(text)
        check(m is None, "%s: %s writes a padded name: %r" % (where, name, m and m.group(0)))


STAR_RESIDUE_COLUMNS = {
    "_nef_distance_restraint": ["residue_name_1", "residue_name_2"],
    "_nef_dihedral_restraint": ["residue_name_%d" % k for k in range(1, 5)],
    "_nef_chemical_shift": ["residue_name"],
    "_nef_sequence": ["residue_name"],
    "_Gen_dist_constraint": ["Auth_comp_ID_1", "Auth_comp_ID_2"],
    "_Torsion_angle_constraint": ["Auth_comp_ID_%d" % k for k in range(1, 5)],
    "_Atom_chem_shift": ["Comp_ID"],
    "_Entity_poly_seq": ["Mon_ID"],
}


def star_names_bare(work, names, model, where):
    """The residue columns of the NEF and NMR-STAR files, as gemmi reads
    them: each a name of the model's residues, without blanks."""
    known = set(model.names.values())
    for name in names:
        path = os.path.join(work, name)
        if not name.endswith((".nef", ".str", ".star", ".bmrb")) or not os.path.exists(path):
            continue
        for category, columns in STAR_RESIDUE_COLUMNS.items():
            for column in columns:
                try:
                    values = category_rows(path, category, [column])
                except (RuntimeError, ValueError):
                    continue
                strange = sorted({v for (v,) in values} - known)
                check(not strange, "%s: %s %s.%s holds %r" % (where, name, category, column, strange))


# -------------------------------------------------------------- checks ---

def run_fixture(label, source, read):
    model = Model(os.path.join(data, source))
    alike = model.numbered_alike()
    with scratch(os.path.join(data, os.path.dirname(source)), os.path.basename(source)) as work:
        model_file = os.path.basename(source)
        if "NMR-STAR" in label:
            model_file = "models.str"
            with open(os.path.join(work, model_file), "w") as f:
                f.write(star_atom_sites(os.path.join(data, source)))
        read_model = read.format(model_file) + "\n"
        for name, text in (("noe.tbl", xplor_distances(model)), ("dih.tbl", xplor_dihedrals(model)),
                           ("shifts.nef", nef_shifts(model)), ("padded.nef", nef_shifts(model, padded=True))):
            with open(os.path.join(work, name), "w") as f:
                f.write(text)

        writes = "".join("\n".join(c.format(f=f) for c in cmds) + "\n" for f, cmds, _ in DISTANCE_FORMS)
        writes += "".join(c + "\n" for c in WRITTEN_ONLY)
        writes += "".join(w.format(f=f) + "\n" for f, w, _ in DIHEDRAL_FORMS)
        writes += "".join(w.format(f=f) + "\n" for f, w, _, _ in SHIFT_FORMS)
        writes += "".join(w.format(f=f) + "\n" for f, w, _, _, _ in SEQUENCE_FORMS)
        out = run_batch(binary, lib, work, read_model + "read constraints xplor noe.tbl\nread aco xplor dih.tbl\n"
                        "read nef shifts.nef shifts\nsee noes iat\nsee aco rec\n" + writes + "write nef all.nef\n"
                        "write star all.str\nquit\n")
        source_noes = listed_restraints(out, model, label + " source")
        source_acos = listed_dihedrals(out, model, label + " source")
        check(len(source_noes) == xplor_distances(model).count("assign") and source_noes,
              "%s: %d distance restraints held" % (label, len(source_noes)))
        source_shifts = nef_shift_rows(os.path.join(work, "s.nef"), model, label + " s.nef")
        check(len(source_shifts) == nef_shifts(model).count(" H 1"), "%s: %d shifts held" % (label,
                                                                                         len(source_shifts)))
        written = sorted(set(os.listdir(work)) - {model_file, "noe.tbl", "dih.tbl", "shifts.nef", "padded.nef"})
        files_unpadded(work, written, label)
        star_names_bare(work, written, model, label)

        said = left_out(out, "restraints left out")
        for f, _, read_back in DISTANCE_FORMS:
            nothing = said.get(f, 0) == len(source_noes)  # then the listing finds none and fails
            back = run_batch(binary, lib, work, read_model + read_back.format(f=f) + "\nsee noes iat\nquit\n",
                             status=1 if nothing else 0)
            got = listed_restraints(back, model, "%s %s" % (label, f))
            extra = collections.Counter(got) - collections.Counter(source_noes)
            check(not extra, "%s %s: restraints read back on other atoms: %s" % (label, f, list(extra)[:2]))
            check(len(got) == len(source_noes) - said.get(f, 0),
                  "%s %s: %d restraints back of %d, %d said left out" % (label, f, len(got), len(source_noes),
                                                                         said.get(f, 0)))

        said = left_out(out, "dihedral restraints")
        for f, _, read_back in DIHEDRAL_FORMS:
            nothing = said.get(f, 0) == len(source_acos)
            back = run_batch(binary, lib, work, read_model + read_back.format(f=f) + "\nsee aco rec\nquit\n",
                             status=1 if nothing else 0)
            got = listed_dihedrals(back, model, "%s %s" % (label, f))
            key = lambda d: d[:4]  # noqa: E731
            extra = [d for d in got if key(d) not in {key(s) for s in source_acos}]
            check(not extra, "%s %s: angles read back not written: %s" % (label, f, extra[:2]))
            check(len(got) == len(source_acos) - said.get(f, 0),
                  "%s %s: %d angles back of %d" % (label, f, len(got), len(source_acos)))

        for f, _, read_back, chains in SHIFT_FORMS:
            if alike and not chains:
                continue  # residue 1 of either chain: the form cannot say which
            run_batch(binary, lib, work, read_model + read_back.format(f=f) + "\nwrite shifts nef back.nef\nquit\n")
            got = nef_shift_rows(os.path.join(work, "back.nef"), model, "%s %s" % (label, f))
            check(got == source_shifts, "%s %s: shifts back %s, written %s" % (
                label, f, sorted(set(got.items()) ^ set(source_shifts.items()))[:3], len(source_shifts)))

        # A sequence file of names or codes names the residues of the library
        # (a ligand, a modified nucleotide outside it is said and passed
        # over); NEF and NMR-STAR name every residue.
        for f, _, read_back, one_letter, every in SEQUENCE_FORMS:
            run_batch(binary, lib, work, read_back.format(f=f) + "\nwrite sequence back.nef nef\nquit\n")
            rows = category_rows(os.path.join(work, "back.nef"), "_nef_sequence",
                                 ["chain_code", "sequence_code", "residue_name"])
            if every:  # by chain and number: the molecular system's order is its own
                got = sorted((c, int(n), name) for c, n, name in rows)
                want = sorted((c, n, name) for c, n, name, _ in model.residues)
            else:
                got = [base(name) if one_letter else name for _, _, name in rows]
                want = [base(name) if one_letter else name for _, _, name, _ in model.residues
                        if name in LIBRARY_RESIDUES]
            check(got == want, "%s %s: sequence back %s, the model %s" % (label, f, got, want))

        # Rows padded as earlier builds wrote them read back as names.
        run_batch(binary, lib, work, read_model + "read nef padded.nef shifts\nwrite shifts nef back.nef\n"
                  "write shifts star back.str\nquit\n")
        check(nef_shift_rows(os.path.join(work, "back.nef"), model, label + " padded NEF") == source_shifts,
              label + ": the padded NEF list read back gives other shifts")
        files_unpadded(work, ["back.nef", "back.str"], label + " padded NEF")
        for name, row in (("all.nef", r"\d+\s+\d+\s+\."), ("all.str", r"\d+\s+\d+\s+\.\s+\.")):
            text = open(os.path.join(work, name)).read()
            padded = re.sub(r"(?m)^(\s+%s\s+\S+\s+\d+\s+)(\S+)" % row, lambda m: m.group(1) + "'%3s'" % m.group(2),
                            text)
            with open(os.path.join(work, "padded_" + name), "w") as f:
                f.write(padded)
            reader = "read nef padded_all.nef" if name.endswith(".nef") else "read star padded_all.str"
            writer = "write nef again.nef" if name.endswith(".nef") else "write star again.str"
            back = run_batch(binary, lib, work, read_model + reader + "\nsee noes iat\n" + writer + "\nquit\n")
            check(listed_restraints(back, model, "%s padded %s" % (label, name)) == source_noes,
                  "%s: padded %s restraints read back on other atoms" % (label, name))
            again = "again" + name[3:]
            files_unpadded(work, [again], "%s padded %s written again" % (label, name))
            star_names_bare(work, [again], model, "%s padded %s written again" % (label, name))
        print(label, len(source_noes), "restraints,", len(source_acos), "angles,", len(source_shifts), "shifts")


def base(name):
    """The base of a nucleotide's name (DG: G), the name of any other."""
    return name[1:] if len(name) == 2 and name[0] == "D" else name


for label, (source, read) in FIXTURES.items():
    run_fixture(label, source, read)

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("all residue names as named")
