"""Close contacts, contact maps and residue distance matrices checked against
scipy's neighbour search and numpy.

1. `close 1` on 6QF8 with 3.0 and heavy: the contact file lists exactly the
   heavy-atom pairs of model 1 within 3.0 A that a cKDTree finds, less the
   bonded pairs of the covalent table (either order), each to 0.01 A.
2. `close 1` on 6QEU (atoms listed by name: C before CA, CD1 before CG, a
   proline's CD before its N) with 1.75 and all: no pair of the table is
   listed, and no heavy-atom pair at all (each one within 1.75 A is a bond).
   The bonds the program detects beyond the table are left out as well: the
   disulfides of 6QEU that `check` lists (six SG-SG pairs of 2.1-2.3 A;
   `close 1` with 2.5 and heavy) and the peptide bond that closes a cyclic peptide (model 1 of
   1BRV with its residues turned round from 180, so that its last C is
   bonded to its first N; the read says it is cyclic; `close 1` with 1.5
   and heavy): each list is the neighbour search's less those bonds.
3. `contacts coordinates` on 6QF8 (model 1, 4.0, heavy, a title holding
   "(", "*"): the page begins "%! Header file", ends "%%EOF", escapes the
   title, holds one symbol per record drawn (counted from the contact file:
   consecutive repeats of residue pair and class drawn once), and
   Ghostscript renders it.
4. `select * * ca`, `noes diff 1 2` on 6QF8: 'x' where numpy's CA-CA
   difference reaches 0.5 A, '+' where it reaches 0.25 A, blanks elsewhere
   above the diagonal and every cell below it.

5. Bonds beyond the covalent table: `close 1` on 1GYA, whose nine sugars
   are HETATM residues joined to ASN 65 and to each other by LINK records
   (and CONECT records naming every bond), with 2.0 and all, lists the
   pairs of gemmi's atoms within 2.0 A that numpy finds less the table's
   bonds and the bonds of the residues outside it: atoms no farther apart
   than the sum of their covalent radii and 0.4 A, and the file's
   connections; 2HM9's trimethoprim (a HETATM residue of no chain, no
   connection given) likewise. The same model written by gemmi as mmCIF
   and as PDB, each naming one connection more between two protein atoms
   2.7-3.0 A apart (held in _struct_conn and in a LINK record), with 3.0
   and heavy, lists the search's pairs less that one too.

Usage: test_contacts.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import shutil
import subprocess
import sys

import gemmi
import numpy as np
from scipy.spatial import cKDTree

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402

UBIQUITIN = "6qf8_upload.pdb"
BY_NAME = "6qeu_upload.pdb"
BACKBONE = {"N", "CA", "C", "O", "H", "HN", "HA"}

# The covalent table: first atom, second atoms, second residue less first,
# the residues it holds in (None: all). Patterns are three characters of the
# four-character name ('.' a blank, a leading 'n' any of blank, 1, 2, 3);
# " OXT" is compared whole. Against bonds found from the distances of 6QF8
# (the sums of covalent radii and 0.4 A), the table leaves out also the
# non-bonded pairs CD1-CE2 and CD2-CE1 of aromatic rings.
H_N = [".H.", ".HN", ".H1", ".H2", ".H3", "1H.", "2H.", "3H."]
TABLE = [
    ([".N."], [".CD"], 0, ("PRO", "HYP")),
    ([".N."], H_N + [".CA"], 0), (H_N, [".N."], 0), ([".CA"], [".C.", ".CB", "nHA"], 0),
    ([".C."], [".O.", " OXT"], 0), ([".C."], [".N."], 1), ([".N."], [".C."], -1),
    ([".CB"], [".CG", ".OG", ".SG", "nHB"], 0), ([".CG"], [".CD", ".ND", ".OD", ".SD", "nHG"], 0),
    ([".CD"], [".CE", ".NE", ".OE", ".SE", "nHD"], 0), ([".CE"], [".CZ", ".NE", ".NZ", ".OZ", ".SZ", "nHE"], 0),
    ([".CZ"], [".CH", ".NH", ".OH", ".SH", "nHZ"], 0), ([".CH"], ["nHH"], 0), ([".ND"], [".CE", "nHD"], 0),
    ([".NE"], [".CE", ".CZ", "nHE"], 0), ([".NZ"], [".CZ", "nHZ"], 0), ([".NH"], ["nHH"], 0),
    ([".OG"], [".HG", "1HG"], 0), ([".OD"], ["2HD"], 0), ([".OE"], ["2HE"], 0), ([".OH"], [".HH"], 0),
    ([".SG"], [".HG"], 0), ([".SD"], [".CE"], 0),
]


def matches(pattern, name):
    if len(pattern) == 4:
        return pattern == name
    lead = name[0] in " 123" if pattern[0] == "n" else name[0] == pattern[0].replace(".", " ")
    return lead and name[1:3] == pattern[1:3].replace(".", " ")


def bonded(a, b):
    """a, b: (name4, resnum, resname); a bonded pair of the table in either
    order."""
    def ordered(x, y):
        return any(y[1] == x[1] + step and any(matches(p, x[0]) for p in first) and any(matches(p, y[0]) for p in second)
                   and (not residues or x[2] in residues)
                   for first, second, step, *residues in TABLE for residues in [residues[0] if residues else None])
    return ordered(a, b) or ordered(b, a)


def first_model_atoms(path):
    """[(serial, name4, resnum, resname, element, xyz)] of the first model, as the file lists them."""
    atoms = []
    for line in open(path):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            atoms.append((int(line[6:11]), line[12:16], int(line[22:26]), line[17:20].strip(), line[76:78].strip(),
                          np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])))
    return atoms


def listed(path):
    """{(serial1, serial2): distance} of a contact file."""
    pairs = {}
    for line in open(path):
        fields = line.split()
        if len(fields) >= 11 and fields[0].isdigit():
            pairs[(int(fields[0]), int(fields[5]))] = float(fields[-1])
    return pairs


def check_heavy_contacts(binary, lib, data):
    with scratch(data, UBIQUITIN) as work:
        run_batch(binary, lib, work, "read pdb %s\nclose 1\n3.0\nheavy\nquit\n" % UBIQUITIN)
        got = listed(os.path.join(work, UBIQUITIN + "_Close_cntcts_model1"))
    atoms = [a for a in first_model_atoms(os.path.join(data, UBIQUITIN)) if a[4] != "H"]
    xyz = np.array([a[5] for a in atoms])
    expected = {}
    for i, j in cKDTree(xyz).query_pairs(3.0 + 1e-3):
        a, b = atoms[i], atoms[j]
        d = float(np.linalg.norm(xyz[i] - xyz[j]))
        if d <= 3.0 and not bonded(a[1:4], b[1:4]):
            expected[(a[0], b[0])] = d
    assert len(expected) > 500, len(expected)
    assert set(got) == set(expected), (sorted(set(got) - set(expected))[:5], sorted(set(expected) - set(got))[:5])
    for pair, d in expected.items():
        assert abs(got[pair] - d) <= 0.006, (pair, got[pair], d)


def check_no_bond_listed(binary, lib, data):
    with scratch(data, BY_NAME) as work:
        run_batch(binary, lib, work, "read pdb %s\nclose 1\n1.75\nall\nquit\n" % BY_NAME)
        got = listed(os.path.join(work, BY_NAME + "_Close_cntcts_model1"))
    atoms = {a[0]: a for a in first_model_atoms(os.path.join(data, BY_NAME))}
    heavy = [(atoms[s1][:4], atoms[s2][:4]) for s1, s2 in got if atoms[s1][4] != "H" and atoms[s2][4] != "H"]
    assert got and not heavy, heavy


def near_pairs(atoms, cutoff, left_out):
    """{(serial1, serial2): distance} of the atoms within the cut-off, less
    the bonded pairs of the table and those `left_out` takes."""
    xyz = np.array([a[5] for a in atoms])
    pairs = {}
    for i, j in cKDTree(xyz).query_pairs(cutoff + 1e-3):
        a, b = atoms[i], atoms[j]
        d = float(np.linalg.norm(xyz[i] - xyz[j]))
        if d <= cutoff and not bonded(a[1:4], b[1:4]) and not left_out(a, b, d):
            pairs[(a[0], b[0])] = d
    return pairs


def turned_round(source, target, first):
    """Model 1 of a PDB file with its residues from `first` on put before
    the others, residues renumbered from 1 and atoms from 1."""
    residues = {}
    for line in open(source):
        if line.startswith("ENDMDL"):
            break
        if line.startswith("ATOM"):
            residues.setdefault(int(line[22:26]), []).append(line)
    order = sorted(residues, key=lambda r: (r < first, r))
    serial = 0
    with open(target, "w") as f:
        for number, residue in enumerate(order, 1):
            for line in residues[residue]:
                serial += 1
                f.write("%s%5d%s%4d%s" % (line[:6], serial, line[11:22], number, line[26:]))
        f.write("END\n")


def check_detected_bonds_left_out(binary, lib, data):
    sulfur = lambda a: a[1] == " SG " and a[3] == "CYS"  # noqa: E731
    with scratch(data, BY_NAME) as work:
        out = run_batch(binary, lib, work, "read pdb %s\ncheck\nclose 1\n2.5\nheavy\nquit\n" % BY_NAME)
        got = listed(os.path.join(work, BY_NAME + "_Close_cntcts_model1"))
    atoms = [a for a in first_model_atoms(os.path.join(data, BY_NAME)) if a[4] != "H"]
    bridges = {(a[0], b[0]) for a in atoms for b in atoms if a[0] < b[0] and sulfur(a) and sulfur(b)
               and np.linalg.norm(a[5] - b[5]) <= 3.0}
    assert len(bridges) == 6 and len(re.findall(r"Model +1 +CYS .*SG +- +CYS .*SG +distance", out)) == 6, out[-3000:]
    # The file's terminal O' and O'' are read as O and OXT, bonded to C.
    terminal = lambda a, b: {a[1], b[1]} in ({" C  ", " O' "}, {" C  ", " O''"}) and a[2] == b[2]  # noqa: E731
    expected = near_pairs(atoms, 2.5, lambda a, b, d: (sulfur(a) and sulfur(b) and d <= 3.0) or terminal(a, b))
    assert set(got) == set(expected), (sorted(set(got) - set(expected)), sorted(set(expected) - set(got)))

    with scratch(data, "pdb1brv.ent") as work:
        turned_round(os.path.join(work, "pdb1brv.ent"), os.path.join(work, "cyclic.pdb"), 180)
        out = run_batch(binary, lib, work, "read pdb cyclic.pdb\nclose 1\n1.5\nheavy\nquit\n")
        got = listed(os.path.join(work, "cyclic.pdb_Close_cntcts_model1"))
        atoms = [a for a in first_model_atoms(os.path.join(work, "cyclic.pdb")) if a[4] != "H"]
    assert "** Cyclic peptide" in out, out[-3000:]
    ends = (min(a[0] for a in atoms if a[1] == " N  "), max(a[0] for a in atoms if a[1] == " C  "))
    closing = lambda a, b, d: {a[0], b[0]} == set(ends)  # noqa: E731
    atom = {a[0]: a for a in atoms}
    assert np.linalg.norm(atom[ends[0]][5] - atom[ends[1]][5]) < 1.4
    assert set(got) == set(near_pairs(atoms, 1.5, closing)), sorted(got)


# Covalent radii (A; Cordero et al., Dalton Trans. 2008, 2832).
RADII = {"H": 0.31, "C": 0.76, "N": 0.71, "O": 0.66, "S": 1.05, "P": 1.07, "FE": 1.32}
# The residues whose every bond the covalent table gives.
TABLE_RESIDUES = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE",
                  "PRO", "SER", "THR", "TRP", "TYR", "VAL"}


def gemmi_model_atoms(path):
    """[(place, name4, resnum, resname, element, xyz, chain)] of gemmi's first
    model, `place` the atom's place in it from 1 (the number a contact file
    gives the atom)."""
    st = gemmi.read_structure(path)
    atoms = []
    for chain in st[0]:
        for residue in chain:
            for atom in residue:
                atoms.append((len(atoms) + 1, atom.padded_name().ljust(4), residue.seqid.num, residue.name,
                              atom.element.name.upper(), np.array(atom.pos.tolist()), chain.name))
    return st, atoms


def file_connections(st, path, atoms):
    """{frozenset(place1, place2)} of the bonds the file names: gemmi's
    connections (LINK, _struct_conn) and the CONECT records of a PDB file."""
    place = {(a[6], a[2], a[1].strip()): a[0] for a in atoms}
    bonds = set()
    for c in st.connections:
        ends = [place.get((p.chain_name, p.res_id.seqid.num, p.atom_name)) for p in (c.partner1, c.partner2)]
        if None not in ends:
            bonds.add(frozenset(ends))
    by_serial, serial = {}, 0
    for line in open(path):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            serial += 1
            by_serial[line[6:11].strip()] = serial
        if line.startswith("CONECT"):
            first = by_serial.get(line[6:11].strip())
            for column in range(11, 31, 5):
                other = by_serial.get(line[column:column + 5].strip())
                if first and other:
                    bonds.add(frozenset((first, other)))
    return bonds


def listed_places(path, atoms):
    """{(place1, place2): distance} of a contact file, each atom checked to be
    the residue gemmi holds at its place."""
    pairs = {}
    for line in open(path):
        f = re.match(r" *(\d+) (\S+) +\S* +(-?\d+) +\S+ +(\d+) (\S+) +\S* +(-?\d+) +\S+ +([\d.]+)$", line)
        if f:
            first, second = int(f.group(1)), int(f.group(4))
            for p, name, number in ((first, f.group(2), f.group(3)), (second, f.group(5), f.group(6))):
                assert (atoms[p - 1][3], atoms[p - 1][2]) == (name, int(number)), (line, atoms[p - 1][:4])
            pairs[(first, second)] = float(f.group(7))
    return pairs


def covalent_neighbours(atoms, cutoff, heavy, bonds, table):
    """{(place1, place2): distance} of the neighbour search within the cut-off
    less the bonded pairs: with `table`, the table's between its residues
    and the cysteine SG pairs within 3.0 A; atoms no farther apart than the
    sum of their radii and 0.4 A (and not closer than 0.4 A) where one is of
    a residue outside the table, or every pair without `table`; and the
    file's connections."""
    taken = [a for a in atoms if not heavy or a[4] != "H"]
    xyz = np.array([a[5] for a in taken])
    pairs = {}
    for i, j in cKDTree(xyz).query_pairs(cutoff + 1e-3):
        a, b = taken[i], taken[j]
        d = float(np.linalg.norm(xyz[i] - xyz[j]))
        if d > cutoff or frozenset((a[0], b[0])) in bonds:
            continue
        if table and a[3] in TABLE_RESIDUES and b[3] in TABLE_RESIDUES:
            bonded_pair = a[6] == b[6] and bonded(a[1:4], b[1:4])
            bonded_pair = bonded_pair or (a[1] == b[1] == " SG " and d <= 3.0)
        else:
            bonded_pair = 0.4 <= d <= RADII[a[4]] + RADII[b[4]] + 0.4
        if not bonded_pair:
            pairs[(a[0], b[0])] = d
    return pairs


def close_listing(binary, lib, work, name, cutoff, kind):
    run_batch(binary, lib, work, "read %s %s\nclose 1\n%s\n%s\nquit\n"
              % ("mmcif" if name.endswith(".cif") else "pdb", name, cutoff, kind))
    return os.path.join(work, name + "_Close_cntcts_model1")


def check_ligand_bonds_left_out(binary, lib, data):
    for name in ("1gya_2models.pdb", "2hm9.pdb"):
        with scratch(data, name) as work:
            st, atoms = gemmi_model_atoms(os.path.join(work, name))
            got = listed_places(close_listing(binary, lib, work, name, 2.0, "all"), atoms)
            bonds = file_connections(st, os.path.join(work, name), atoms)
        # Within 2.0 A the table's bonds are those of the radii (the
        # table's pairs of hydrogens are named as the program names them).
        expected = covalent_neighbours(atoms, 2.0, False, bonds, False)
        ligand = [p for p in expected if TABLE_RESIDUES.isdisjoint({atoms[p[0] - 1][3], atoms[p[1] - 1][3]})]
        assert ligand, name  # the ligands' own geminal protons are contacts
        assert set(got) == set(expected), (name, sorted(set(got) - set(expected))[:5],
                                           sorted(set(expected) - set(got))[:5])
        for pair, d in expected.items():
            assert abs(got[pair] - d) <= 0.006, (name, pair, got[pair], d)
    # A connection the file names between two protein atoms, read from
    # _struct_conn and from a LINK record alike.
    with scratch(data, "1gya_2models.pdb") as work:
        st, atoms = gemmi_model_atoms(os.path.join(work, "1gya_2models.pdb"))
        heavy = covalent_neighbours(atoms, 3.0, True,
                                    file_connections(st, os.path.join(work, "1gya_2models.pdb"), atoms), True)
        first, second = next(p for p, d in sorted(heavy.items())
                             if d >= 2.7 and {atoms[p[0] - 1][3], atoms[p[1] - 1][3]} <= TABLE_RESIDUES)
        link = gemmi.Connection()
        link.name, link.type = "link1", gemmi.ConnectionType.Covale
        for partner, place in ((link.partner1, first), (link.partner2, second)):
            a = atoms[place - 1]
            partner.chain_name, partner.res_id.name, partner.atom_name = a[6], a[3], a[1].strip()
            partner.res_id.seqid.num, partner.res_id.seqid.icode = a[2], " "
        st.connections.append(link)
        st.setup_entities()
        st.make_mmcif_document().write_file(os.path.join(work, "linked.cif"))
        st.write_pdb(os.path.join(work, "linked.pdb"))
        for name in ("linked.cif", "linked.pdb"):
            got = listed_places(close_listing(binary, lib, work, name, 3.0, "heavy"), atoms)
            assert set(got) == set(heavy) - {(first, second)}, (name, sorted(set(got) ^ set(heavy)))


def expected_symbols(path):
    """The symbols the map draws from a contact file: one per record, a
    record of the same residue pair and class as the one before it skipped
    (6QF8 numbers its residues from 1, so a residue's number is its place)."""
    symbols, before = 0, None
    for line in open(path):
        f = line.split()
        if len(f) < 11 or not f[0].isdigit():
            continue
        key = (int(f[3]), int(f[8]), (f[4] in BACKBONE) + (f[9] in BACKBONE))
        if key != before:
            symbols += 1
        before = key
    return symbols


def check_map(binary, lib, data):
    with scratch(data, UBIQUITIN) as work:
        run_batch(binary, lib, work,
                  "read pdb %s\ncontacts coordinates\n1\n4.0\nheavy\nCA (4.0) \\ heavy\n*\nquit\n" % UBIQUITIN)
        page = open(os.path.join(work, UBIQUITIN + ".ps")).read()
        want = expected_symbols(os.path.join(work, UBIQUITIN + "_Close_cntcts_model1"))
        assert page.startswith("%! Header file \n") and page.endswith("%%EOF\n"), page[:40]
        assert "86.00 724.00 moveto (CA \\(4.0\\) \\\\ heavy) show \n" in page
        body = page[page.index("setlinewidth \n"):]
        drawn = body.count(" stroke \n") + body.count(" setgray fill stroke\n")
        assert drawn == want, (drawn, want)
        assert body.count(" sq \n") + body.count(" eq \n") + body.count(" di \n") + body.count(" arc \n") // 2 == want
        if shutil.which("gs"):
            done = subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage",
                                   os.path.join(work, UBIQUITIN + ".ps")],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
            assert done.returncode == 0 and "Error" not in done.stdout + done.stderr, done.stdout + done.stderr


def check_difference_map(binary, lib, data):
    with scratch(data, UBIQUITIN) as work:
        out = run_batch(binary, lib, work, "read pdb %s\nselect * * ca\nnoes diff 1 2\nquit\n" % UBIQUITIN)
    rows = re.findall(r"^  (.)(.{76})$", out, re.M)
    rows = [cells for code, cells in rows if code != "\\"]
    assert len(rows) == 76, len(rows)
    models = gemmi.read_structure(os.path.join(data, UBIQUITIN))
    ca = [np.array([r["CA"][0].pos.tolist() for r in models[k][0]]) for k in (0, 1)]
    dist = [np.linalg.norm(c[:, None, :] - c[None, :, :], axis=2) for c in ca]
    delta = np.abs(dist[0] - dist[1])
    for r in range(76):
        for c in range(76):
            cell = rows[r][c]
            if r == c:
                assert cell == "\\"
            elif c < r:
                assert cell == " ", (r, c, cell)
            elif abs(delta[r, c] - 0.5) > 1e-3 and abs(delta[r, c] - 0.25) > 1e-3:
                want = "x" if delta[r, c] >= 0.5 else "+" if delta[r, c] >= 0.25 else " "
                assert cell == want, (r, c, cell, delta[r, c])


def main():
    binary, lib, data = sys.argv[1:4]
    check_heavy_contacts(binary, lib, data)
    check_no_bond_listed(binary, lib, data)
    check_detected_bonds_left_out(binary, lib, data)
    check_ligand_bonds_left_out(binary, lib, data)
    check_map(binary, lib, data)
    check_difference_map(binary, lib, data)
    if not shutil.which("gs"):
        print("skipped: gs absent (the pages were not rendered)")
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
