#!/usr/bin/python3
"""Checks the library data files.  GenCons.Lib: the file format as the
library reader takes it, the IUPAC column against the label normalisation of
model atoms, every atom and convention against the public nomenclature
table, the dihedral atoms, and every atom name of real coordinate and
restraint files against the lookups that use the library.  Distances.Lib and
Observable.nmr: their names are names of the library.  Aminos.Lib,
PDBKeywords, BMRBKeywords: format, and the record names of real files.

usage: check_library.py LIBDIR TABLE DATADIR [DATADIR ...]

TABLE is the nomenclature table (tab separated, one atom per row).  Each
DATADIR is searched for the real files named in check_data; missing files
and sources whose sequence is absent are skipped and named, as are the
files of a DATADIR that no check reads.  Exit status 0 when every check
passes, 1 when one fails, 77 (skipped) when no DATADIR exists."""

import csv
import os
import re
import sys

NONAME = "xx"
NUCLEOTIDES = {"RA", "RC", "RG", "RT", "RU", "DA", "DC", "DG", "DT", "DU",
               "A", "C", "G", "T", "U"}
failures = []
SKIPPED = 77  # the exit status CTest reads as "skipped"


def fail(msg):
    failures.append(msg)


# ------------------------------------------------------------------ library

class AtomRec:
    def __init__(self, words, lineno):
        self.lineno = lineno
        self.kw = words[0].upper()
        self.res = words[2]
        dy = words[3]
        if "=" in dy[:11]:
            before, after = dy.split("=", 1)
            self.dyana = self.cyana = before
            self.diana = self.dyana_alias = self.cyana_alias = after
        else:
            self.dyana = self.cyana = self.diana = dy
            self.dyana_alias = self.cyana_alias = dy
        self.congen = words[4]
        xp = words[5]
        if "=" in xp:
            self.xplor, self.xplor_alias = xp.split("=", 1)
        else:
            self.xplor = self.xplor_alias = xp
        self.disman, self.pdb, self.ecepp, self.iupac, self.rosetta = words[6:11]
        # a DISMAN methylene proton: its DISMAN name, then the IUPAC name
        # the DISMAN readers turn it into
        self.disman, _, self.disman_alias = self.disman.partition("=")
        self.disman_alias = self.disman_alias or self.disman
        self.true_iupac = self.iupac

    def columns(self):
        return {"DYANA": self.dyana, "DIANA": self.diana, "CONGEN": self.congen,
                "XPLOR": self.xplor, "DISMAN": self.disman, "PDB": self.pdb,
                "ECEPP": self.ecepp, "IUPAC": self.iupac,
                "ROSETTA": self.rosetta}


def read_library(path):
    atoms, dihs = [], []
    for lineno, line in enumerate(open(path, encoding="latin-1"), 1):
        if line.startswith("#") or len(line) < 2:
            continue
        words = line.split()
        if not words:
            fail("%s:%d: blank line of blanks" % (path, lineno))
            continue
        first = words[0].upper()
        if first.startswith("DIH"):
            if len(words) != 9:
                fail("%s:%d: DIH record with %d words" % (path, lineno, len(words)))
                continue
            if len(words[4]) > 6:
                fail("%s:%d: angle name longer than 6" % (path, lineno))
            for a in words[5:9]:
                if len(a) > 5:
                    fail("%s:%d: dihedral atom '%s' too long" % (path, lineno, a))
            dihs.append((words[2], words[4], words[5:9], lineno))
        elif first.startswith("ATOM") or first.startswith("NMR"):
            if len(words) != 11:
                fail("%s:%d: atom record with %d words" % (path, lineno, len(words)))
                continue
            for w in words[3:11]:
                for part in w.split("="):
                    if not 0 < len(part) <= 4:
                        fail("%s:%d: name '%s' empty or longer than 4" %
                             (path, lineno, part))
            atoms.append(AtomRec(words, lineno))
        else:
            fail("%s:%d: meaningless record '%s'" % (path, lineno, words[0]))
    # an NMR record directly followed by the ATOM record of the same atom
    # carries that atom's true IUPAC name
    for a, b in zip(atoms, atoms[1:]):
        if a.kw == "NMR" and b.kw == "ATOM" and a.res == b.res:
            ca, cb = a.columns(), b.columns()
            if all(ca[k] == cb[k] for k in ca if k != "IUPAC") and \
                    a.dyana_alias == b.dyana_alias and a.xplor_alias == b.xplor_alias and \
                    a.disman_alias == b.disman_alias:
                b.true_iupac = a.iupac
    for a in atoms:
        if a.disman_alias != a.disman and a.disman_alias != a.true_iupac:
            fail("%s:%d: DISMAN name %s=%s: the name after '=' is not the IUPAC name %s" %
                 (path, a.lineno, a.disman, a.disman_alias, a.true_iupac))
    if not dihs or dihs[-1][1] != "UNKN":
        fail("%s: the last DIH record is not UNKN" % path)
    return atoms, dihs


# ---------------------------------------------------- label normalisation

def known_residue(res, libres):
    r = res
    if r.startswith("HI"):
        r = "HIS"
    elif r.startswith("ASH"):
        r = "ASP"
    elif r.startswith("HYP"):
        r = "PRO"
    elif r.startswith("CFS") or r.startswith("CYF"):
        r = "CYS"
    return r[:3].upper() in libres


def pdb_field(text):
    n = (text + "     ")[:5]
    if n[0] not in " 0123456789Z" and n[2] != "'" and n[3] != "'":
        n = " " + n[:4]
    return n


def cif_field(name):
    return (" " + name.replace('"', "") + "     ")[:5]


def check_label_mode0(n, res, order):
    if n[0] == " " and n[1].isdigit() and n[2] == "H":
        n = n[1:5] + " "
    if n.startswith(" HN"):
        n = " H   "
    if order == 1 and (n[:4] == " H1 " or n.startswith("1H ")):
        n = " H   "
    if res in ("ASN", "GLN"):
        n = {" HEE ": " HE21", " HEZ ": " HE22",
             " HDE ": " HD21", " HDZ ": " HD22"}.get(n, n)
    if res.startswith("HI"):
        n = {" HD4 ": " HD2 ", " CG5 ": " CG  ", " CD4 ": " CD2 ",
             " NE3 ": " NE2 ", " CE2 ": " CE1 "}.get(n, n)
    if res == "ILE":
        n = {" HG1 ": " HG11", " HG2 ": " HG12", " HG3 ": " HG21",
             " HG4 ": " HG22", " HG5 ": " HG23", " HD1 ": " HD11"}.get(n, n)
    if res == "LEU":
        n = {" HD1 ": " HD11", " HD2 ": " HD12", " HD3 ": " HD13",
             " HD4 ": " HD21", " HD5 ": " HD22", " HD6 ": " HD23"}.get(n, n)
    if res == "VAL":
        n = {" HG1 ": " HG11", " HG2 ": " HG12", " HG3 ": " HG13",
             " HG4 ": " HG21", " HG5 ": " HG22", " HG6 ": " HG23"}.get(n, n)
    if n[0] == " " and n[1] == "H" and n[3] != "'":
        if n[3] == " ":
            if n[2].isdigit():
                n = n[2] + n[1] + " " + n[3:]
            else:
                n = n[4] + n[1:4] + " "
        elif n[4] == " " and n[3].isdigit():
            n = n[3] + n[1:3] + " " + n[4]
        else:
            n = n[4] + n[1:4] + " "
    return n


def clean_pdb(n, res):
    if res in ("PHE", "TYR", "ASP", "GLU") or res.startswith("HI"):
        if n[:3] in ("1HE", "2HE", "1HD", "2HD"):
            n = " " + n[1:3] + n[0] + n[4]
    if res == "ILE":
        if n.startswith(" CD"):
            n = n[:3] + "1" + n[4]
        if n[1:3] == "HD":
            n = n[:3] + "1" + n[4]
    if res == "SER" and n[1:3] == "HG":
        n = " HG " + n[4]
    if res == "THR":
        n = {"1HG ": " HG1", "2HG ": " HG2"}.get(n[:4], n[:4]) + n[4]
    if res == "TRP" and n[1] == "H" and n[2] in "DEHZ":
        n = " " + n[1:3] + n[0] + n[4]
    term = {" OT1": " O  ", " OT2": " OXT", " HT1": "1H  ", "1HT ": "1H  ",
            " HT2": "2H  ", "2HT ": "2H  ", " HT3": "3H  ", "3HT ": "3H  "}
    return term.get(n[:4], n[:4]) + n[4]


def normalise(name, res, order, libres):
    if res in NUCLEOTIDES or not known_residue(res, libres):
        return name
    return clean_pdb(check_label_mode0(name, res, order), res)


def prepare_atom(word):
    if word[:1].isdigit():
        return (word + "     ")[:5]
    return (" " + word + "     ")[:5]


# ------------------------------------------------------------- lookups

def model_residue(res):
    if res.startswith("HI"):
        return "HIS"
    if res.startswith("ASH"):
        return "ASP"
    if res.startswith("HYP"):
        return "PRO"
    return res


def assign_model_atom(atoms, res, name):
    """The ATOM record the name columns of a model atom come from."""
    r3 = model_residue(res)[:3].upper()
    for a in atoms:
        if a.kw != "ATOM":
            continue
        if (a.res[:3].upper() == r3 or a.res.upper().startswith("ANY")) and \
                prepare_atom(a.iupac) == name:
            return a
    return None


FIELDS = {
    "XPLOR": lambda a: (a.xplor, a.xplor_alias),
    "CYANA": lambda a: (a.diana, a.cyana, a.cyana_alias),
    "DYANA": lambda a: (a.dyana, a.dyana_alias),
    "IUPAC": lambda a: (a.iupac,),
}


def restraint_lookup(atoms, res, name, code):
    """First record whose residue matches and whose names of the format
    include the restraint's atom name (whole names, case ignored)."""
    if res in ("DA", "DC", "DG", "DT", "DU", "RA", "RC", "RG", "RT", "RU"):
        res = res[1:]
    if code == "XPLOR" and name.upper() == "H":
        name = "HN"
    for a in atoms:
        if a.res.upper() != res.upper() and a.res.upper() != "ANY":
            continue
        if any(f.upper() == name.upper() for f in FIELDS[code](a)):
            return a
    return None


def is_dyana_name(atoms, name):
    return any(name.upper() in (a.dyana.upper(), a.diana.upper()) for a in atoms)


def dih_names(dihs, res, angle):
    for r, ang, at, _ in dihs:
        if (r[:3].upper() == res[:3].upper() or r.upper() == "ANY") and \
                ang.upper() == angle.upper():
            return ang
    return "UNKN"


def names_to_dih(dihs, res, four):
    for r, ang, at, _ in dihs:
        if (r[:3].upper() == res[:3].upper() or r.upper() == "ANY") and \
                [x.upper() for x in at] == [x.upper() for x in four]:
            return ang
    return "UNKN"


# ------------------------------------------------ checks against the table

def clean(cell):
    return cell.rstrip("?") if cell else ""


# Library cells that deliberately differ from the table (see the comments in
# GenCons.Lib): (residue or '*', IUPAC name or '*', column) -> library value
# or a function of the table row.
def expected(row, res, col):
    iu, kind = row["IUPAC"], row["kind"]
    nuc = res in NUCLEOTIDES
    if col == "DYANA":
        return clean(row["CYANA"] if nuc else row["DYANA"])
    if col == "DIANA":
        if res == "GLY" and iu in ("HA2", "HA3"):
            return iu                      # alias of the CYANA 2 spelling
        return clean(row["DIANA"])
    if col == "CONGEN":
        return clean(row["CHARMM"])
    if col == "XPLOR":
        if nuc and iu == "HO2'":
            return "HO2'"
        return clean(row["XPLOR"])
    if col == "DISMAN":
        if res.startswith("HI") and iu == "CG":
            return "CG5"
        if res == "THR" and iu in ("HG21", "HG22", "HG23"):
            return {"HG21": "HG2", "HG22": "HG3", "HG23": "HG4"}[iu]
        return clean(row["DISMAN"])
    if col == "PDB":
        return clean(row["PDB_v2"])
    if col == "ECEPP":
        if nuc:
            return ""
        if kind == "heavy":
            return iu
        return {("ASN", "HD21"): "HDE", ("ASN", "HD22"): "HDZ",
                ("GLN", "HE21"): "HEE", ("GLN", "HE22"): "HEZ"}.get((res, iu), "")
    if col == "ROSETTA":
        return clean(row["ROSETTA"])
    raise KeyError(col)


def check_table(atoms, table):
    rows = list(csv.DictReader(open(table), delimiter="\t"))
    libres = {a.res[:3].upper() for a in atoms}
    by_res = {}
    for a in atoms:
        if a.kw == "ATOM":
            by_res.setdefault(a.res, {})[a.true_iupac] = a
    checked = 0
    for row in rows:
        res, iu = row["residue"], row["IUPAC"]
        if res == "CYSS" or row["kind"] == "pseudo" or res == "ANY":
            continue
        if iu in ("HO3'", "HO5'"):
            res = "ANY"
        recs = by_res.get(res, {})
        a = recs.get(iu)
        if a is None:
            fail("table atom %s %s has no ATOM record" % (res, iu))
            continue
        for col in ("DYANA", "DIANA", "CONGEN", "XPLOR", "DISMAN", "PDB",
                    "ECEPP", "ROSETTA"):
            want = expected(row, row["residue"], col) or NONAME
            have = a.columns()[col]
            if have != want:
                fail("%s %s %s: library '%s', table '%s'" % (res, iu, col, have, want))
        if res != "ANY":
            model = normalise(cif_field(iu), res, 2, libres)
            if prepare_atom(a.iupac) != model:
                fail("%s %s: IUPAC column '%s' is not the model name [%s]" %
                     (res, iu, a.iupac, model))
        checked += 1
    # pseudo-atoms: every table pseudo-atom is an NMR record under its
    # DIANA/CYANA name with the table's XPLOR selection
    for row in rows:
        res = row["residue"]
        if row["kind"] != "pseudo" or res in ("CYSS", "ANY"):
            continue
        name = clean(row["CYANA"]) or clean(row["DYANA"])
        xp = clean(row["XPLOR"])
        recs = [a for a in atoms if a.res == res and a.kw == "NMR" and
                a.dyana == (name or NONAME)]
        if not recs:
            fail("pseudo-atom %s %s (%s) missing" % (res, row["IUPAC"], name))
            continue
        if xp and not any(xp in (a.xplor, a.xplor_alias) for a in recs) and \
                not (res in NUCLEOTIDES and row["IUPAC"] == "Q5'"):
            fail("pseudo-atom %s %s: XPLOR selection %s missing" % (res, name, xp))
        checked += 1
    return checked


# ------------------------------------------------------ real-file checks

def pdb_models(path):
    """Atoms of the first model: (residue name, residue order, name field)."""
    out, order, last = [], 0, None
    for line in open(path, errors="replace"):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            key = line[21:27]
            if key != last:
                order += 1
                last = key
            out.append((line[17:20].strip(), order, pdb_field(line[12:17])))
    return out


def star_loops(path):
    """Loops of a STAR file as (tags, rows); values are blank separated."""
    loops, tags, rows, state = [], [], [], None
    for line in open(path, errors="replace"):
        s = line.strip()
        if s == "loop_":
            tags, rows, state = [], [], "tags"
            continue
        if state == "tags":
            if not s or s.startswith("#"):
                continue
            if s.startswith("_"):
                tags.append(s.split()[0])
                continue
            state = "rows"
        if state == "rows":
            if s == "stop_" or s.startswith("save_") or s.startswith("loop_") \
                    or (s.startswith("#") and rows):
                loops.append((tags, rows))
                state = None
                continue
            if s and not s.startswith("#"):
                vals = re.findall(r"'[^']*'|\"[^\"]*\"|\S+", s)
                rows.append(vals)
    if state == "rows":
        loops.append((tags, rows))
    return loops


def cif_models(path):
    out, order, last = [], 0, None
    for tags, rows in star_loops(path):
        if not tags or not tags[0].lower().startswith("_atom_site."):
            continue
        t = [x.lower() for x in tags]
        flat = [v for r in rows for v in r]
        n = len(t)
        recs = [flat[i:i + n] for i in range(0, len(flat) - n + 1, n)]
        ci, ai, mi = (t.index("_atom_site.label_comp_id"),
                      t.index("_atom_site.label_atom_id"),
                      t.index("_atom_site.pdbx_pdb_model_num"))
        si = t.index("_atom_site.label_seq_id")
        asym = t.index("_atom_site.label_asym_id")
        first = recs[0][mi]
        for r in recs:
            if r[mi] != first:
                break
            key = (r[asym], r[si])
            if key != last:
                order += 1
                last = key
            out.append((r[ci], order, cif_field(r[ai])))
    return out


def check_models(atoms, models):
    libres = {a.res[:3].upper() for a in atoms}
    missed = {}
    n = 0
    for res, order, field in models:
        if not known_residue(res, libres):
            continue
        name = normalise(field, res, order, libres)
        n += 1
        if assign_model_atom(atoms, res, name) is None:
            missed.setdefault((res, name), 0)
            missed[(res, name)] += 1
    return n, missed


def xplor_pairs(path, seq):
    txt = open(path, errors="replace").read()
    txt = re.sub(r"!.*", "", txt)
    out = []
    for m in re.finditer(r"resi[a-z]*\s+(-?\d+)\s+and\s+name\s+([A-Za-z0-9#*%'+]+)",
                         txt, re.I):
        r = int(m.group(1))
        if r in seq:
            out.append((seq[r], m.group(2)))
    return out


def neighbour_marks(nums, names):
    """Marks atoms of the residues before and after as the dihedral readers
    do: C- N CA C, N CA C N+, CA C N+ CA+."""
    names = list(names)
    if nums[0] == nums[1] - 1:
        names[0] += "-"
    if nums[3] == nums[2] + 1:
        names[3] += "+"
    if nums[0] == nums[1] and nums[2] != nums[0]:
        if nums[2] == nums[0] + 1:
            names[2] += "+"
        if nums[3] == nums[0] + 1:
            names[3] += "+"
    return names


def xplor_dihedrals(path, seq):
    txt = re.sub(r"!.*", "", open(path, errors="replace").read())
    out = []
    for stmt in re.split(r"(?i)\bassi[a-z]*\b", txt)[1:]:
        sel = re.findall(r"resi[a-z]*\s+(-?\d+)\s+and\s+name\s+(\S+?)\s*\)",
                         stmt, re.I)
        if len(sel) < 4:
            continue
        nums = [int(r) for r, _ in sel[:4]]
        if nums[1] in seq:
            out.append((seq[nums[1]], neighbour_marks(nums, [a for _, a in sel[:4]])))
    return out


def cyana_pairs(path):
    out = []
    for line in open(path, errors="replace"):
        w = line.split()
        if not w or w[0].startswith("#") or len(w) < 7:
            continue
        out.append((w[1][:3], w[2]))
        out.append((w[4][:3], w[5]))
    has_ha1 = any(r == "GLY" and a == "HA1" for r, a in out)
    if has_ha1:   # the upper-limit reader's glycine renaming
        ren = {"HA2": "HA3", "HA1": "HA2"}
        out = [(r, ren.get(a, a) if r == "GLY" else a) for r, a in out]
    return out


def nef_name(name):
    v = name
    x1 = any(k in v for k in ("HDx%", "HGx%", "HE2x", "HD2x", "H2x", "H5x"))
    y2 = any(k in v for k in ("HDy%", "HGy%", "HE2y", "HD2y", "H2y", "H5y"))
    v = v.replace("%", "*")
    v = v.replace("x", "1" if x1 else "2").replace("y", "2" if y2 else "3")
    return v[:5]


STAR_RENAME = {"HN": "H", "HA1": "HA3", "HB1": "HB3"}


def star_name(res, name):
    """The NMR-STAR distance-row name conversion to IUPAC wildcards."""
    n = name
    if n in STAR_RENAME:
        n = STAR_RENAME[n]
    if n == "HG1" and res not in ("THR", "ILE", "VAL"):
        n = "HG3"
    if n == "HD1" and res not in ("HIS", "PHE", "TRP", "TYR", "LEU"):
        n = "HD3"
    if n == "HE1" and res not in ("HIS", "PHE", "MET", "TRP", "TYR", "GLN"):
        n = "HE3"
    if n[:1] in ("M", "Q"):
        n = ("H" + n[1:].lstrip("Q") + "*")[:5]
    return n.replace("#", "*").replace("%", "*")


def report(label, total, missed, skipped=0):
    for (res, name), k in sorted(missed.items()):
        fail("%s: %s [%s] not found (%d times)" % (label, res, name, k))
    extra = ", %d old digit-first methylene names left to the geometry" % skipped \
        if skipped else ""
    print("  %-45s %6d names, %3d unmatched%s" % (label, total, len(missed), extra))


def pdb_sequence(path):
    seq = {}
    for line in open(path, errors="replace"):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            seq[int(line[22:26])] = line[17:20].strip()
    return seq


PDB_FILES = ("1brv_matched/pdb1brv.ent", "pdb1brv_model1.pdb",
             "6px8_xeasy/6px8_upload.pdb", "6px8_model1.pdb",
             "6qeu_avbd11/6qeu_upload.pdb", "6qf8_ubiquitin/6qf8_upload.pdb",
             "pdb_archive/1l2y.pdb", "pdb_archive/1gya.pdb",
             "cyana_2hm9_rdc/2hm9.pdb")
CIF_FILES = ("2l9r_casd/2l9r.cif", "6qeu_avbd11/6qeu.cif",
             "6qf8_ubiquitin/6qf8.cif", "pdb_archive/1l2y.cif", "6px8_xeasy/6px8.cif")
CYANA_LIMITS = ("1brv_matched/1brv.upl", "1brv_matched/1brv.lol", "1brv.upl",
                "cyana_2hm9_rdc/2hm9.upl", "cyana_2hm9_rdc/2hm9.lol",
                "cyana_ea22_51520/noesyc_dimer.upl",
                "cyana_ea22_51520/noesyn_dimer.upl",
                "cyana_ea22_51520/hbonds_dimer.upl", "cyana_ea22_51520/hbonds_dimer.lol")
CYANA_ANGLES = ("1brv_matched/1brv.aco", "1brv.aco", "cyana_2hm9_rdc/2hm9.aco",
                "cyana_ea22_51520/talos.aco")
NEF_FILES = ("nef_examples/XPLOR_test1.nef", "nef_examples/CCPN_XPLOR_test1.nef",
             "2l9r_casd/2l9r_docr.nef", "nef_examples/Commented_Example_v1_1.nef",
             "nef_examples/CCPN_Commented_Example.nef", "nef_examples/CCPN_Sec5Part3.nef",
             "nef_examples/CSROSETTA_test1.nef")


def misses(items, found):
    """Counts the items (residue, name) for which found() is false."""
    out = {}
    for item in items:
        if not found(*item):
            out[item] = out.get(item, 0) + 1
    return out


def check_names(label, pairs, atoms, code):
    report(label, len(pairs),
           misses(pairs, lambda res, atom: restraint_lookup(atoms, res, atom, code)))


def check_quads(label, quads, dihs):
    items = [(res, " ".join(four)) for res, four in quads]
    report(label + " (dihedrals)", len(items),
           misses(items, lambda res, four: names_to_dih(dihs, res, four.split()) != "UNKN"))


def check_coordinates(atoms, label, models):
    n, missed = check_models(atoms, models)
    # digit-first methylene names of old files (1HB 2HB of MOLMOL) count the
    # pair in another numbering; the stereospecific renaming sets them by
    # geometry, not the library
    old = {k: v for k, v in missed.items()
           if k[1][0] == "1" and k[1][1:3] in ("HA", "HB", "HG", "HD", "HE")}
    for k in old:
        del missed[k]
    report(label, n, missed, sum(old.values()))


def entity_sequence(path):
    """Residue names by number from the entity loop of a UTF-16 shift file."""
    lines = open(path, encoding="utf-16-le").read().replace("\r", "").splitlines()
    seq = {}
    for i, line in enumerate(lines):
        if line.strip().startswith("_Entity_comp_index.Comp_ID"):
            for row in lines[i + 1:]:
                w = row.split()
                if len(w) < 2 or not w[0].isdigit():
                    break
                seq[int(w[0])] = w[1]
    return seq


def nef_restraints(path):
    """Distance atoms (residue, NEF-converted name) and dihedral atom
    quadruples (residue of atom 2, marked names) of a NEF file."""
    pairs, quads = [], []
    for tags, rows in star_loops(path):
        if not tags:
            continue
        t = [x.split(".")[1] for x in tags]
        rows = [r for r in rows if len(r) >= len(t)]
        if tags[0].startswith("_nef_distance_restraint."):
            for r in rows:
                for k in "12":
                    pairs.append((r[t.index("residue_name_" + k)],
                                  nef_name(r[t.index("atom_name_" + k)].replace("'", ""))))
        if tags[0].startswith("_nef_dihedral_restraint."):
            for r in rows:
                codes = [r[t.index("sequence_code_" + k)] for k in "1234"]
                names = [r[t.index("atom_name_" + k)] for k in "1234"]
                if not all(re.fullmatch(r"-?\d+", c) for c in codes):
                    continue
                if any(re.fullmatch(r"[A-Z]+\d*[xy]%?", a) for a in names):
                    continue   # NEF x/y names: stereo not assigned, no angle
                quads.append((r[t.index("residue_name_2")],
                              neighbour_marks([int(c) for c in codes], names)))
    return pairs, quads


def star_restraints(path):
    pairs = []
    for tags, rows in star_loops(path):
        if tags and tags[0].startswith("_Gen_dist_constraint."):
            t = [x.split(".")[1] for x in tags]
            for r in rows:
                if len(r) < len(t):
                    continue
                for k in "12":
                    res = r[t.index("Comp_ID_" + k)]
                    pairs.append((res, star_name(res, r[t.index("Atom_ID_" + k)])))
    return pairs


def cyana_angles(path):
    out = []
    for line in open(path):
        w = line.split()
        if len(w) >= 5 and not w[0].startswith("#"):
            out.append((w[1][:3], w[2]))
    return out


def check_data(atoms, dihs, root):
    """Checks every source of the lists found in root; returns the names of
    the sources it skipped, each with the reason."""
    skipped = []

    def f(*p):
        path = os.path.join(root, *p)
        if os.path.exists(path):
            read.add(os.path.normpath(path))
            return path
        skipped.append((os.path.join(*p), "absent"))
        return None

    read = set()
    for name in filter(f, PDB_FILES):
        check_coordinates(atoms, name, pdb_models(f(name)))
    for name in filter(f, CIF_FILES):
        check_coordinates(atoms, name, cif_models(f(name)))

    # XPLOR files name residues by number only: each is checked with the
    # sequence of its coordinate or shift file.
    def with_sequence(seq, seq_source, names, check):
        for name in names:
            if not seq:
                skipped.append((name, "no sequence from " + seq_source))
            elif f(name):
                check(name, seq)

    brv = next((n for n in PDB_FILES[:2] if os.path.exists(os.path.join(root, n))), None)
    seq1brv = pdb_sequence(os.path.join(root, brv)) if brv else None
    for pair in (("1brv_matched/1brv_noe.tbl", "1brv_matched/1brv_dih.tbl"),
                 ("1brv_noe.tbl", "1brv_dih.tbl")):
        with_sequence(seq1brv, "pdb1brv", pair[:1],
                      lambda n, seq: check_names(n, xplor_pairs(f(n), seq), atoms, "XPLOR"))
        with_sequence(seq1brv, "pdb1brv", pair[1:],
                      lambda n, seq: check_quads(n, xplor_dihedrals(f(n), seq), dihs))
    upload = "6qeu_avbd11/6qeu_upload.pdb"
    with_sequence(pdb_sequence(f(upload)) if f(upload) else None, upload,
                  ("6qeu_avbd11/6qeu.mr",),
                  lambda n, seq: check_names(n, xplor_pairs(f(n), seq), atoms, "XPLOR"))
    shifts = "xplor_6oc9_rdc/shifts_utf16le.str"
    seq6oc9 = entity_sequence(f(shifts)) if f(shifts) else None
    with_sequence(seq6oc9, shifts, ("xplor_6oc9_rdc/noe_set1.tbl", "xplor_6oc9_rdc/rdc_sani.tbl"),
                  lambda n, seq: check_names(n, xplor_pairs(f(n), seq), atoms, "XPLOR"))
    with_sequence(seq6oc9, shifts, ("xplor_6oc9_rdc/dihedral.tbl",),
                  lambda n, seq: check_quads(n, xplor_dihedrals(f(n), seq), dihs))

    for name in filter(f, CYANA_LIMITS):
        pairs = cyana_pairs(f(name))
        report(name, len(pairs), misses(pairs, lambda res, atom: is_dyana_name(atoms, atom)
                                        and restraint_lookup(atoms, res, atom, "CYANA")))
    for name in filter(f, CYANA_ANGLES):
        angles = cyana_angles(f(name))
        report(name, len(angles),
               misses(angles, lambda res, angle: dih_names(dihs, res, angle) != "UNKN"))

    for name in filter(f, NEF_FILES):
        pairs, quads = nef_restraints(f(name))
        check_names(name, pairs, atoms, "XPLOR")
        check_quads(name, quads, dihs)
    if f("2l9r_casd/2l9r.str"):
        check_names("2l9r_casd/2l9r.str", star_restraints(f("2l9r_casd/2l9r.str")),
                    atoms, "IUPAC")
    return skipped, read


# ------------------------------------------------------- dihedral atoms

BACKBONE = {"N", "CA", "C", "O", "P", "O3'", "O5'", "C3'"}


def check_dihedral_atoms(atoms, dihs):
    names = {}
    for a in atoms:
        if a.kw == "ATOM":
            names.setdefault(a.res, set()).update(
                {a.true_iupac, a.xplor, a.xplor_alias, a.congen})
    for res, angle, four, lineno in dihs:
        if angle == "UNKN":
            continue
        for at in four:
            bare = at.rstrip("+-")
            if res == "ANY":
                ok = bare in BACKBONE
            else:
                ok = bare in names.get(res, set())
            if not ok:
                fail("GenCons.Lib:%d: %s %s atom %s is no atom of the residue" %
                     (lineno, res, angle, at))


# ------------------------------------------------ the other library files

def data_lines(path):
    for lineno, line in enumerate(open(path), 1):
        if line.startswith("#") or len(line) < 2:
            continue
        yield lineno, line.rstrip("\n")


def residue_for(text, atoms):
    """A library residue whose name contains the text (first one)."""
    for a in atoms:
        if text.upper() in a.res.upper() and a.res != "ANY":
            return a.res
    return None


def dyana_names(atoms, res):
    return {a.dyana for a in atoms if a.res in (res, "ANY")} | \
        {a.dyana_alias for a in atoms if a.res in (res, "ANY")}


def pattern_matches(pattern, name):
    stem = pattern.split("*")[0]
    if "*" in pattern:
        return name.startswith(stem)
    return name == pattern


def check_distances(libdir, atoms):
    path = os.path.join(libdir, "Distances.Lib")
    n = 0
    for lineno, line in data_lines(path):
        n += 1
        w = line.split()
        where = "Distances.Lib:%d" % lineno
        if len(w) != 8:
            fail("%s: %d fields" % (where, len(w)))
            continue
        a1, a2, res, lo, hi, kind, above, below = w
        if kind[0].upper() not in "IS":
            fail("%s: type word %s" % (where, kind))
        if not float(lo) < float(hi):
            fail("%s: range %s %s" % (where, lo, hi))
        if len(a1) > 5 or len(a2) > 5 or len(res) > 3 or len(above) > 19 \
                or len(below) > 19:
            fail("%s: a field is too long" % where)
        residues = [a.res for a in atoms if a.kw == "ATOM" and a.res != "ANY" and
                    (res == "***" or res in a.res)]
        if not residues:
            fail("%s: no residue contains %s" % (where, res))
            continue
        for pat in (a1, a2):
            if not any(pattern_matches(pat, nm) for r in set(residues)
                       for nm in dyana_names(atoms, r)):
                fail("%s: %s matches no DYANA name of %s" % (where, pat, res))
    if n > 249:
        fail("Distances.Lib: %d records, at most 249 are read" % n)
    print("  %-45s %6d records" % ("Distances.Lib", n))


def check_observable(libdir, atoms):
    path = os.path.join(libdir, "Observable.nmr")
    n = 0
    for lineno, line in data_lines(path):
        w = line.split()
        res = residue_for(w[0], atoms)
        if res is None:
            fail("Observable.nmr:%d: no library residue contains %s" % (lineno, w[0]))
            continue
        if len(w) - 1 > 14:
            fail("Observable.nmr:%d: more than 14 names" % lineno)
        for name in w[1:]:
            n += 1
            if restraint_lookup(atoms, res, name, "CYANA") is None:
                fail("Observable.nmr:%d: %s is not a name of %s" % (lineno, name, res))
    print("  %-45s %6d names" % ("Observable.nmr", n))


def check_aminos(libdir, atoms):
    path = os.path.join(libdir, "Aminos.Lib")
    rows = []
    for lineno, line in data_lines(path):
        w = line.split()
        three, one = w[0][:3], w[1]
        full = line[11:41]
        if len(w[0]) > 3 or len(one) != 1 or not full.strip() or line[3] != " ":
            fail("Aminos.Lib:%d: not 'three one' with the name from column 12" % lineno)
        rows.append((three, one, full))
    if len(rows) > 149:
        fail("Aminos.Lib: %d rows, at most 149" % len(rows))
    threes = [r[0] for r in rows]
    if len(set(threes)) != len(threes):
        fail("Aminos.Lib: a three-letter name twice")
    libres = {a.res for a in atoms}
    for three, one, full in rows:
        if three not in libres and three not in ("ASX", "GLX", "UNK", "SEP",
                                                   "TPO", "PTR", "HYP"):
            fail("Aminos.Lib: %s has no atoms in GenCons.Lib" % three)
    # one-letter sequences: the first row of each upper-case code is an amino acid
    for code in "ACDEFGHIKLMNPQRSTVWY":
        first = next((r for r in rows if r[1] == code), None)
        if first is None or len(first[0]) != 3:
            fail("Aminos.Lib: code %s does not lead to an amino acid" % code)
    # single-letter residue names come before any row whose code they equal
    for i, (three, one, full) in enumerate(rows):
        if len(three) == 1:
            earlier = [r for r in rows[:i] if r[1].upper() == three]
            if earlier:
                fail("Aminos.Lib: residue %s is read as code of %s" % (three, earlier[0][0]))
    print("  %-45s %6d residues" % ("Aminos.Lib", len(rows)))


def check_keywords(libdir, pdb_files):
    keys = [line.split()[0] for _, line in
            data_lines(os.path.join(libdir, "PDBKeywords"))]
    for k in keys:
        if not 3 <= len(k) <= 6:
            fail("PDBKeywords: '%s' is not 3 to 6 characters" % k)
    n = 0
    for path in pdb_files:
        for line in open(path, errors="replace"):
            if len(line) < 3 or not line[0].isalpha():
                continue
            rec = line[:6]
            n += 1
            if not any(rec.startswith(k) for k in keys):
                fail("PDBKeywords: record %s of %s not covered" % (rec, path))
    print("  %-45s %6d records" % ("PDBKeywords", n))
    bkeys = [line.split()[0] for _, line in
             data_lines(os.path.join(libdir, "BMRBKeywords"))]
    for tag in ("_atom_site.label_atom_id", "_Atom_site.PDB_atom_name",
                "_nef_sequence.chain_code", "_nef_distance_restraint.atom_name_1",
                "_nef_dihedral_restraint.atom_name_1", "_nef_rdc_restraint.atom_name_1",
                "_nef_chemical_shift.value", "_nef_peak.position_1",
                "_nef_spectrum_dimension.dimension_id",
                "_nef_spectrum_dimension_transfer.dimension_1",
                "_Atom_chem_shift.Val", "_Gen_dist_constraint.Atom_ID_1",
                "_Torsion_angle_constraint.Atom_ID_1", "_RDC_constraint.RDC_val",
                "_RDC.Val", "_Entity_poly_seq.Mon_ID", "_Residue_seq_code",
                "_Chem_shift_value", "_Atom_name"):
        if not any(tag.startswith(k) for k in bkeys):
            fail("BMRBKeywords: tag %s not accepted" % tag)
    for k in bkeys:
        if len(k) < 4:
            fail("BMRBKeywords: '%s' would accept nearly any tag" % k)


def report_skipped(root, skipped, read):
    """Names every source of the lists that was not checked in root, and
    every data file of root that no check reads."""
    for name, why in sorted(set(skipped)):
        print("  skipped %-37s %s in %s" % (name, why, root))
    unread = sorted(os.path.relpath(os.path.join(d, n), root)
                    for d, _, names in os.walk(root) for n in names
                    if os.path.normpath(os.path.join(d, n)) not in read
                    and not n.endswith((".py", ".md", ".tsv")))
    for name in unread:
        print("  not read by any check: %s" % name)


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    lib = os.path.join(sys.argv[1], "GenCons.Lib")
    atoms, dihs = read_library(lib)
    print("GenCons.Lib: %d atom records, %d dihedral records" % (len(atoms), len(dihs)))
    n = check_table(atoms, sys.argv[2])
    print("  %-45s %6d atoms and pseudo-atoms" % ("nomenclature table", n))
    check_dihedral_atoms(atoms, dihs)
    check_distances(sys.argv[1], atoms)
    check_observable(sys.argv[1], atoms)
    check_aminos(sys.argv[1], atoms)
    pdb_files = []
    roots = [root for root in sys.argv[3:] if os.path.isdir(root)]
    for root in sys.argv[3:]:
        if root not in roots:
            print("skipped: ../shared/data absent")
    for root in roots:
        skipped, read = check_data(atoms, dihs, root)
        for name in PDB_FILES:
            p = os.path.join(root, name)
            if os.path.exists(p):
                pdb_files.append(p)
                read.add(os.path.normpath(p))
        report_skipped(root, skipped, read)
    check_keywords(sys.argv[1], pdb_files)
    for msg in failures:
        print("FAIL", msg)
    print("%d failures" % len(failures))
    if failures:
        return 1
    # Nothing to check the names against: skipped, not passed.
    return 0 if roots else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
