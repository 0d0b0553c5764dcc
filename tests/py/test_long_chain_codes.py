"""A chain code of several characters falls on one chain, the same in every
reader of a session, and two such codes never on one chain; each read says
the chains it held them as.

The validator's shape: a model whose chains are named `aaa` and `aab` (two
copies of 1L2Y's 3 models, the second moved 40 A along x; mmCIF by gemmi,
which writes them as auth_asym_id) and restraints and shifts naming those
chains, made here from the model's H and HA atoms closer than 4.5 A: a NEF
list (sequence, shifts, distances), its NMR-STAR twin (Auth_asym_ID_1/_2),
an XPLOR table (segid, which XPLOR reads in capitals) and a FASTA file. Each read of the
table, in a session of its own:
- the sequence held after the first read has the chains gemmi gives the
  model, or the NEF rows or FASTA records (>1L2Y:aaa) give the sequence:
  two of 20 residues;
- every read says its codes: aaa as a, aab as A (the first character of
  aab is aaa's);
- no restraint or shift names a residue the sequence lacks, `see noes sum`
  gives each restraint numpy's distance of its two atoms in every model, and
  `write nef` writes every restraint and shift read.
Before, aaa and aab were both chain a of the NEF read and the mmCIF read
took the label chains A and B: every shift fell "on residues the sequence
held lacks" and every restraint was left out at the write.

Usage: test_long_chain_codes.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import itertools
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import fail, failures, gemmi_or_skip, noe_distances, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

CODES = ("aaa", "aab")
SAID = "chain codes of several characters held as chains of one: aaa as a, aab as A"


def make_model(work):
    """The model of two chains, written as m.cif; the gemmi structure."""
    st = gemmi.read_structure(os.path.join(work, "1l2y_3models.pdb"))
    st.remove_ligands_and_waters()
    for model in st:
        copy = model["A"].clone()
        copy.name = CODES[1]
        for r in copy:
            for a in r:
                a.pos = gemmi.Position(a.pos.x + 40.0, a.pos.y, a.pos.z)
        model["A"].name = CODES[0]
        model.add_chain(copy)
    st.setup_entities()
    st.make_mmcif_document().write_file(os.path.join(work, "m.cif"))
    return st


def restrained_pairs(st):
    """[(chain, number, name, atom) pairs] of H and HA atoms of one chain
    closer than 4.5 A in model 1, and [(chain, number, name, atom)] of the
    atoms given a shift."""
    pairs, shifted = [], []
    for ch in st[0]:
        atoms = [(ch.name, r.seqid.num, r.name, a.name, a.pos) for r in ch for a in r if a.name in ("H", "HA")]
        shifted += [a[:4] for a in atoms]
        pairs += [(a[:4], b[:4]) for a, b in itertools.combinations(atoms, 2)
                  if a[1] != b[1] and a[4].dist(b[4]) < 4.5]
    return pairs, shifted


def write_nef(work, st, pairs, shifted):
    seq = [(ch.name, r.seqid.num, r.name) for ch in st[0] for r in ch]
    lines = ["data_long_codes", "save_nef_nmr_meta_data", "   _nef_nmr_meta_data.sf_category nef_nmr_meta_data",
             "   _nef_nmr_meta_data.sf_framecode nef_nmr_meta_data", "   _nef_nmr_meta_data.format_name "
             "nmr_exchange_format", "   _nef_nmr_meta_data.format_version 1.1", "save_",
             "save_nef_molecular_system", "   _nef_molecular_system.sf_category nef_molecular_system",
             "   _nef_molecular_system.sf_framecode nef_molecular_system", "   loop_"]
    lines += ["      _nef_sequence." + t for t in ("index", "chain_code", "sequence_code", "residue_name", "linking")]
    for i, (c, n, name) in enumerate(seq):
        first, last = i == 0 or seq[i - 1][0] != c, i == len(seq) - 1 or seq[i + 1][0] != c
        lines.append("      %d %s %d %s %s" % (i + 1, c, n, name, "start" if first else "end" if last else "middle"))
    lines += ["   stop_", "save_", "save_nef_chemical_shift_list_default",
              "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list",
              "   _nef_chemical_shift_list.sf_framecode nef_chemical_shift_list_default", "   loop_"]
    lines += ["      _nef_chemical_shift." + t for t in ("chain_code", "sequence_code", "residue_name", "atom_name",
                                                         "value", "value_uncertainty")]
    lines += ["      %s %d %s %s %.2f ." % (c, n, name, a, 8.0 if a == "H" else 4.3) for c, n, name, a in shifted]
    lines += ["   stop_", "save_", "save_nef_distance_restraint_list_noes",
              "   _nef_distance_restraint_list.sf_category nef_distance_restraint_list",
              "   _nef_distance_restraint_list.sf_framecode nef_distance_restraint_list_noes",
              "   _nef_distance_restraint_list.potential_type square-well-parabolic", "   loop_"]
    lines += ["      _nef_distance_restraint." + t for t in (
        "index", "restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1", "chain_code_2",
        "sequence_code_2", "residue_name_2", "atom_name_2", "weight", "lower_limit", "upper_limit")]
    lines += ["      %d %d %s %d %s %s %s %d %s %s 1.0 1.8 5.0" % ((k, k) + a + b) for k, (a, b) in enumerate(pairs, 1)]
    lines += ["   stop_", "save_", ""]
    open(os.path.join(work, "l.nef"), "w").write("\n".join(lines))


def write_star(work, pairs):
    lines = ["data_long_codes", "save_noes", "   _Gen_dist_constraint_list.Sf_category general_distance_constraints",
             "   _Gen_dist_constraint_list.Sf_framecode noes", "   loop_"]
    lines += ["      _Gen_dist_constraint." + t for t in (
        "ID", "Member_ID", "Auth_asym_ID_1", "Auth_seq_ID_1", "Auth_comp_ID_1", "Auth_atom_ID_1", "Auth_asym_ID_2",
        "Auth_seq_ID_2", "Auth_comp_ID_2", "Auth_atom_ID_2", "Distance_lower_bound_val", "Distance_upper_bound_val")]
    lines += ["      %d 1 %s %d %s %s %s %d %s %s 1.8 5.0" % ((k,) + a + b) for k, (a, b) in enumerate(pairs, 1)]
    lines += ["   stop_", "save_", ""]
    open(os.path.join(work, "l.str"), "w").write("\n".join(lines))


def write_xplor(work, pairs):
    def side(a):
        return '(segid "%s" and resid %d and name %s)' % (a[0], a[1], "HN" if a[3] == "H" else a[3])
    with open(os.path.join(work, "l.tbl"), "w") as f:
        for a, b in pairs:
            f.write("assign %s %s 3.4 1.6 1.6\n" % (side(a), side(b)))


def write_fasta(work, st):
    with open(os.path.join(work, "l.fasta"), "w") as f:
        for ch in st[0]:
            f.write(">1L2Y:%s|chain\n%s\n" % (ch.name, gemmi.one_letter_code([r.name for r in ch])))


def numpy_distances(st, pairs):
    positions = [{(ch.name, r.seqid.num, a.name): np.array(a.pos.tolist()) for ch in m for r in ch for a in r}
                 for m in st]
    return [[float(np.linalg.norm(p[a[:2] + (a[3],)] - p[b[:2] + (b[3],)])) for p in positions] for a, b in pairs]


def sequence_chains(path):
    """[(chain, residues)] of a written sequence file (!SEQRES lines)."""
    return [(m.group(1), int(m.group(2))) for m in re.finditer(r"!SEQRES +(\S+) +(\d+)", open(path).read())]


# Each session: its reads in order, each of which says the codes.
READS = {
    "mmCIF, then NEF": ["read mmcif m.cif all", "read nef l.nef all"],
    "NEF, then mmCIF": ["read nef l.nef all", "read mmcif m.cif all"],
    "mmCIF, then NMR-STAR": ["read mmcif m.cif all", "read star l.str all"],
    "mmCIF, then XPLOR": ["read mmcif m.cif all", "read noes xplor l.tbl"],
    "FASTA, then mmCIF and NEF restraints": ["read sequence l.fasta\n1", "read mmcif m.cif all",
                                             "read nef l.nef noe"],
}


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "1l2y_3models.pdb") as work:
        st = make_model(work)
        pairs, shifted = restrained_pairs(st)
        write_nef(work, st, pairs, shifted)
        write_star(work, pairs)
        write_xplor(work, pairs)
        write_fasta(work, st)
        numpy = numpy_distances(st, pairs)
        for what, reads in READS.items():
            script = "%s\nwrite sequence s.txt\n%s\nsee noes sum\nwrite nef out.nef\nquit\n" % (
                reads[0], "\n".join(reads[1:]))
            out = run_batch(binary, lib, work, script)
            chains = sequence_chains(os.path.join(work, "s.txt"))
            if chains != [("a", 20), ("A", 20)]:
                fail("%s: the first read holds the chains %s" % (what, chains))
            if out.count(SAID) != len(reads):
                fail("%s: %d reads say '%s'" % (what, out.count(SAID), SAID))
            if "lack" in out:
                fail("%s: %s" % (what, next(line for line in out.splitlines() if "lack" in line)))
            got = noe_distances(out)
            wrong = [k for k in range(1, len(pairs) + 1)
                     if len(got.get(k, [])) != 3 or any(abs(g - w) > 0.006 for g, w in zip(got[k], numpy[k - 1]))]
            if wrong:
                k = wrong[0]
                fail("%s: %d restraints measured apart from numpy, the first %d (%s - %s) %s, numpy %s" % (
                    what, len(wrong), k, pairs[k - 1][0], pairs[k - 1][1], got.get(k), numpy[k - 1]))
            if "%d distance restraints written" % len(pairs) not in out or "left out" in out:
                fail("%s: write nef: %s" % (what, [line for line in out.splitlines() if "WRITER" in line]))
            if "read nef l.nef all" in reads and "%d chemical shifts written" % len(shifted) not in out:
                fail("%s: write nef: %s" % (what, [line for line in out.splitlines() if "WRITER" in line]))
    print("%d restraints and %d shifts on chains aaa and aab, %d sessions; %d failures" % (
        len(pairs), len(shifted), len(READS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
