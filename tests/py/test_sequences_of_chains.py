#!/usr/bin/python3
"""A sequence read without models holds the chains its file gives, and every
reader of the sequence held sees them.

SOURCES reads a sequence from each kind of file that gives one: FASTA and
PIR files of several records (made here from the two chains of
two_chains_peptide.pdb, as gemmi reads them: records named A and C, one
named by no chain, PIR entries named 2ABCA and 2ABCC), CYANA's 1brv.seq,
the sequence part of a shift upload, a bare _Entity_comp_index loop, as
deposited in UTF-16 (6OC9) and as its UTF-8 twin, and with an entity a
chain (the protein-RNA upload), and a NEF molecular system (1NK2, three
chains). The residues expected, chain, number and name, come from gemmi or
from the file's own rows parsed here, never from the program.

Then each reader of the sequence held must give those chains: see sequence
(a chain at a time), write sequence in the SEQRES-like form (read back, it
gives the sequence again) and the FASTA and PIR forms (a record for each
chain), write nef (its molecular system), write star (an entity a chain);
the shifts of the uploads fall on the residues of the sequence. Each
read follows that of an NMR-STAR entity (BMRB 15000), which it replaces
whole; and the
XPLOR restraint writer names the chains (segid) of a sequence of several,
none of one.

Usage: test_sequences_of_chains.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()

THREE = {}  # one-letter code -> residue name, as the peptide's residues give them


def peptide_chains(data):
    """[(chain, [names])] of two_chains_peptide.pdb, as gemmi reads it."""
    structure = gemmi.read_structure(os.path.join(data, "two_chains_peptide.pdb"))
    chains = [(c.name, [r.name for r in c]) for c in structure[0]]
    for _, names in chains:
        for n in names:
            THREE[gemmi.find_tabulated_residue(n).one_letter_code.upper()] = n
    return chains


def letters(names):
    return "".join(gemmi.find_tabulated_residue(n).one_letter_code.upper() for n in names)


def numbered(chain, names, first=1):
    return [(chain, first + i, n) for i, n in enumerate(names)]


def make_sources(work, data):
    """{source: (read command lines, [(chain, number, name)] expected)}."""
    (a, first), (_, second) = peptide_chains(data)
    with open(os.path.join(work, "records.fasta"), "w") as f:
        f.write(">%s\n%s\n" % (a, letters(first)))
        f.write(">sp|P00000|PEPTIDE_TEST a record naming no chain\n%s\n" % letters(second[:5]))
        f.write(">101M:C|PDBID|CHAIN|SEQUENCE\n%s\n%s\n" % (letters(second)[:7], letters(second)[7:]))
    with open(os.path.join(work, "records.pir"), "w") as f:
        for chain, names in (("A", first), ("C", second)):
            f.write(">P1;2ABC%s\nsequence:2ABC:1:%s\n%s*\n" % (chain, chain, letters(names)))

    # CYANA: a name and a number a line.
    with open(os.path.join(data, "1brv.seq")) as f:
        cyana = [(w[0], int(w[1])) for w in (line.split() for line in f) if len(w) == 2]

    # The uploads' sequence parts: the bare loop's rows, as the deposited
    # UTF-16 text decodes.
    with open(os.path.join(data, "star", "shifts_utf16le.str"), "rb") as f:
        upload = f.read().decode("utf-16")
    with open(os.path.join(work, "shifts_utf8.str"), "w") as f:
        f.write(upload)
    with open(os.path.join(data, "star", "rna_protein_upload_loops.str")) as f:
        two_entities = f.read()

    nef = os.path.join(data, "nef", "1nk2_excerpt.nef")
    return {
        "fasta": ("read sequence records.fasta\n\n",
                  numbered("A", first) + numbered("B", second[:5]) + numbered("C", second)),
        "pir": ("read sequence records.pir\n\n", numbered("A", first) + numbered("C", second)),
        "cyana": ("read sequence 1brv.seq\n158\n", [("A", n, name) for name, n in cyana]),
        "upload utf-16": ("read star shifts_utf16le.str\n",
                          comp_index_rows(upload)),
        "upload utf-8": ("read star shifts_utf8.str seq\nread star shifts_utf8.str shifts\n", comp_index_rows(upload)),
        "upload of two entities": ("read star rna_protein_upload_loops.str\n", comp_index_rows(two_entities)),
        "nef": ("read nef 1nk2_excerpt.nef seq\n",
                [(c, int(n), name) for c, n, name in
                 category_rows(nef, "_nef_sequence", ["chain_code", "sequence_code", "residue_name"])]),
    }


def comp_index_rows(text):
    """[(chain, number, name)] of the bare _Entity_comp_index loop of an
    upload: entity 1 chain A, 2 chain B (entity 1 where the loop names
    none), numbered by ID."""
    lines = [line.split("#")[0].strip() for line in text.splitlines()]
    first = next(i for i, line in enumerate(lines) if line.startswith("_Entity_comp_index."))
    tags = []
    while lines[first + len(tags)].startswith("_Entity_comp_index."):
        tags.append(lines[first + len(tags)].split(".", 1)[1])
    rows = []
    for line in lines[first + len(tags):]:
        if line == "stop_":
            break
        if line:
            row = dict(zip(tags, line.split()))
            rows.append(("ABCDEFGH"[int(row.get("Entity_ID", "1")) - 1], int(row["ID"]), row["Comp_ID"]))
    return rows


def by_chain(residues):
    chains = collections.OrderedDict()
    for chain, number, name in residues:
        chains.setdefault(chain, []).append(name)
    return chains


def listed(out):
    """[(chain, [names])] of see sequence's listing (chain "" for one): the
    output between two prompts that holds only names and chain lines."""
    for block in out.split("Quillon> "):
        lines = [line for line in block.splitlines() if line.strip()]
        if not lines or not all(re.match(r"^( chain \S+: \d+ residues|(\s+\S{1,4})+\s*)$", l) for l in lines):
            continue
        chains = []
        for line in lines:
            head = re.match(r" chain (\S+): \d+ residues$", line)
            if head or not chains:
                chains.append((head.group(1) if head else "", []))
            if not head:
                chains[-1][1].extend(line.split())
        return chains
    return None


def records(path):
    """The residue counts of the records of a FASTA or PIR file."""
    counts = []
    with open(path) as f:
        for line in f:
            if line.startswith(">"):
                counts.append(0)
            elif counts and not line.startswith("SEQUENCE"):
                counts[-1] += sum(c.isalpha() for c in line)
    return counts


def check(binary, lib, work, source, read, expected, failures):
    def fail(what):
        failures.append("%s: %s" % (source, what))

    chains = by_chain(expected)
    want = [(c if len(chains) > 1 else "", names) for c, names in chains.items()]
    writes = ("write sequence seqres.txt xplor\nwrite sequence f.fasta fasta\nwrite sequence p.pir pir\n"
              "write nef out.nef\nwrite star out.str\n")
    for name in ("seqres.txt", "f.fasta", "p.pir", "out.nef", "out.str"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    # An entity read before from NMR-STAR (BMRB 15000) is replaced whole.
    out = run_batch(binary, lib, work, "read star bmr15000_v3.1.str seq\n" + read + "see sequence\n" + writes + "quit\n")
    if listed(out) != want:
        fail("see sequence lists %s, not %s" % (listed(out), want))

    # The SEQRES-like form names each chain; read back, it is the sequence.
    with open(os.path.join(work, "seqres.txt")) as f:
        heads = re.findall(r"^!SEQRES  (\S) +(\d+)$", f.read(), re.M)
    if heads != [(c, str(len(names))) for c, names in chains.items()]:
        fail("the SEQRES-like form heads its chains %s" % heads)
    for name in ("f.fasta", "p.pir"):
        counts = records(os.path.join(work, name))
        if counts != [len(names) for names in chains.values()]:
            fail("%s holds records of %s residues" % (name, counts))

    nef = [(c, int(n), r) for c, n, r in
           category_rows(os.path.join(work, "out.nef"), "_nef_sequence", ["chain_code", "sequence_code", "residue_name"])]
    if nef != expected:
        fail("write nef gives the sequence rows %s" % nef[:6])
    entities = collections.OrderedDict()
    for e, name in category_rows(os.path.join(work, "out.str"), "_Entity_poly_seq", ["Entity_ID", "Mon_ID"]):
        entities.setdefault(e, []).append(name)
    if list(entities.values()) != list(chains.values()):
        fail("write star gives the entities %s" % {e: len(n) for e, n in entities.items()})

    if source.startswith("upload"):
        held = set(expected)
        shifts = category_rows(os.path.join(work, "out.nef"), "_nef_chemical_shift",
                               ["chain_code", "sequence_code", "residue_name"])
        off = [s for s in shifts if (s[0], int(s[1]), s[2]) not in held]
        if not shifts or off:
            fail("%d shifts written, %d off the sequence: %s" % (len(shifts), len(off), off[:3]))
        if "but no sequence" in out:
            fail("the read says the file gives no sequence")


def main():
    binary, lib, data = sys.argv[1:4]
    failures = []
    with scratch(data, "two_chains_peptide.pdb", "1brv.seq") as work:
        for name in ("shifts_utf16le.str", "rna_protein_upload_loops.str", "bmr15000_v3.1.str"):
            shutil.copy(os.path.join(data, "star", name), work)
        shutil.copy(os.path.join(data, "nef", "1nk2_excerpt.nef"), work)
        sources = make_sources(work, data)
        for source, (read, expected) in sources.items():
            check(binary, lib, work, source, read, expected, failures)
            # The program's own SEQRES-like file gives the chains back.
            if len(by_chain(expected)) > 1 and source in ("fasta", "nef"):
                shutil.copy(os.path.join(work, "seqres.txt"), os.path.join(work, "own.txt"))
                first = expected[0][1]
                again = [(c, first + i, n) for c, names in by_chain(expected).items() for i, n in enumerate(names)]
                check(binary, lib, work, source + " written and read back",
                      "read sequence own.txt\n%d\n" % first, again, failures)

        # The XPLOR writer names the chains of a sequence of several.
        with open(os.path.join(work, "two.tbl"), "w") as f:
            f.write("assign (segid A and resid 2 and name HA) (segid C and resid 1 and name HA) 4.0 2.2 1.0\n"
                    "assign (segid A and resid 1 and name HA) (segid A and resid 3 and name HA) 4.0 2.2 1.0\n")
        for source, segids in (("fasta", True), ("cyana", False)):
            read = sources[source][0]
            run_batch(binary, lib, work, read + "read constraints xplor two.tbl\nwrite constraints xplor w.tbl\n0\n0\n"
                      "quit\n")
            with open(os.path.join(work, "w.tbl")) as f:
                text = f.read()
            if ("segid" in text) != segids:
                failures.append("%s: the XPLOR restraints %s segid" % (source, "lack" if segids else "name"))
    for f in failures:
        print("FAIL", f)
    print("%d sources, %d failures" % (len(sources), len(failures)))
    return 1 if failures else 0


sys.exit(main())
