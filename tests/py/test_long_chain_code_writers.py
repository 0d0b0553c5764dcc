"""A file read and written back keeps its chain codes of several characters
in every form that can hold them: NEF chain_code, NMR-STAR Auth_asym_ID
(with an entity assembly and entity of its own per chain), the XPLOR segid
(up to 4 characters); the PDB's one column keeps the chain the code is held
as.

The fixture is test_long_chain_codes.py's: two copies of 1L2Y's 3 models
as chains aaa and aab in gemmi's mmCIF, and a NEF list, an NMR-STAR list and
an XPLOR table of restraints between their H and HA atoms naming those
chains. Each reader of a long-code file, in a session of its own, is
followed by every writer; gemmi reads what each wrote (and the PDB file),
and the program reads each NEF file written (and each NMR-STAR file
whose rows name the chains) back in a fresh session and writes NEF again: the chain codes and rows are the source's
every time. Before, write nef after the mmCIF read wrote chain_code a and A,
write star Entity_assembly_ID "." for the shifts of the lowercase chain and
entity 1 for both chains, and the XPLOR segids were a and A.

Usage: test_long_chain_code_writers.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, fail, failures, gemmi_or_skip, run_batch, scratch  # noqa: E402
import test_long_chain_codes as fixture  # noqa: E402

gemmi = gemmi_or_skip()


def source_rows(pairs):
    """The distance rows of the source: chain, number, atom of each side."""
    return sorted((a[0], str(a[1]), a[3], b[0], str(b[1]), b[3]) for a, b in pairs)


def sequence_of(st):
    return sorted((ch.name, str(r.seqid.num), r.name) for ch in st[0] for r in ch)


def check_nef(what, path, st, pairs, shifted):
    seq = sorted(category_rows(path, "_nef_sequence", ["chain_code", "sequence_code", "residue_name"]))
    if seq != sequence_of(st):
        fail("%s: %s sequence codes %s" % (what, path, sorted(set(r[0] for r in seq))))
    rows = category_rows(path, "_nef_distance_restraint", ["chain_code_1", "sequence_code_1", "atom_name_1",
                                                           "chain_code_2", "sequence_code_2", "atom_name_2"])
    if pairs and sorted(rows) != source_rows(pairs):
        fail("%s: %s distance rows' chains %s" % (what, path, sorted(set(r[0] for r in rows))))
    got = sorted(category_rows(path, "_nef_chemical_shift", ["chain_code", "sequence_code", "atom_name"]))
    if shifted and got != sorted((c, str(n), a) for c, n, _, a in shifted):
        fail("%s: %s shift rows' chains %s" % (what, path, sorted(set(r[0] for r in got))))


def check_star(what, path, st, pairs, shifted):
    # One entity per chain, the entity assembly of a shift its chain's.
    entities = {}
    for entity, number in category_rows(path, "_Entity_poly_seq", ["Entity_ID", "Num"]):
        entities.setdefault(entity, []).append(number)
    if sorted(len(v) for v in entities.values()) != [20, 20]:
        fail("%s: %s entities %s" % (what, path, {k: len(v) for k, v in entities.items()}))
    rows = category_rows(path, "_Gen_dist_constraint", ["Auth_asym_ID_1", "Auth_seq_ID_1", "Auth_atom_ID_1",
                                                        "Auth_asym_ID_2", "Auth_seq_ID_2", "Auth_atom_ID_2"])
    if pairs and sorted(rows) != source_rows(pairs):
        fail("%s: %s distance rows' chains %s" % (what, path, sorted(set(r[0] for r in rows))))
    if shifted:
        got = category_rows(path, "_Atom_chem_shift", ["Entity_assembly_ID", "Auth_asym_ID", "Auth_seq_ID", "Atom_ID"])
        assemblies = {}
        for assembly, chain, _, _ in got:
            assemblies.setdefault(chain, set()).add(assembly)
        if sorted((c, n, a) for _, c, n, a in got) != sorted((c, str(n), a) for c, n, _, a in shifted) or any(
                len(v) != 1 or not next(iter(v)).isdigit() for v in assemblies.values()) or len(
                set.union(*assemblies.values())) != 2:
            fail("%s: %s shift chains by entity assembly %s" % (what, path, assemblies))


def check_xplor(what, path):
    segids = sorted(set(re.findall(r"segid +\"?(\w+)", open(path).read())))
    if segids != list(fixture.CODES):
        fail("%s: %s segids %s" % (what, path, segids))


def check_pdb(what, path):
    chains = [ch.name for ch in gemmi.read_structure(path)[0]]
    if chains != ["a", "A"]:
        fail("%s: %s chains %s" % (what, path, chains))


# Each reader of a long-code file; the reads that give restraints and shifts.
READS = {
    "mmCIF": (["read mmcif m.cif all"], False, False),
    "mmCIF, XPLOR": (["read mmcif m.cif all", "read noes xplor l.tbl"], True, False),
    "mmCIF, NMR-STAR": (["read mmcif m.cif all", "read star l.str all"], True, False),
    "NEF": (["read nef l.nef all"], True, True),
    "mmCIF, NEF": (["read mmcif m.cif all", "read nef l.nef all"], True, True),
}


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "1l2y_3models.pdb") as work:
        st = fixture.make_model(work)
        pairs, shifted = fixture.restrained_pairs(st)
        fixture.write_nef(work, st, pairs, shifted)
        fixture.write_star(work, pairs)
        fixture.write_xplor(work, pairs)

        def path(name):
            return os.path.join(work, name)

        for what, (reads, restraints, shifts) in READS.items():
            writes = ["write nef o.nef", "write star o.str"]
            if restraints:
                writes.append("write upl xplor o.tbl\n0\n0")
            if reads[0].startswith("read mmcif"):
                writes.append("write coordinates pdb o.pdb")
            run_batch(binary, lib, work, "\n".join(reads + writes + ["quit", ""]))
            p, s = (pairs if restraints else []), (shifted if shifts else [])
            check_nef(what, path("o.nef"), st, p, s)
            check_star(what, path("o.str"), st, p, s)
            if restraints:
                check_xplor(what, path("o.tbl"))
            if reads[0].startswith("read mmcif"):
                check_pdb(what, path("o.pdb"))
            # Our readers take the written files back, in a fresh session
            # (an NMR-STAR sequence names no chain code: its rows do).
            for written in ("o.nef", "o.str") if restraints else ("o.nef",):
                read = "read nef" if written.endswith("nef") else "read star"
                run_batch(binary, lib, work, "%s %s all\nwrite nef back.nef\nquit\n" % (read, written))
                check_nef("%s, %s read back" % (what, written), path("back.nef"), st, p, s)
    print("%d sessions of reads, each written as NEF, NMR-STAR, XPLOR and PDB and read back; %d failures" % (
        len(READS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
