#!/usr/bin/python3
"""Every reader given every file of another form, of tests/data and of the
shared real files (AMBER restraints, RDCs and topology; CYANA limits,
angles, RDC tables, coupling lists and sequences; XEASY shift and peak
lists; XPLOR tables; DISCOVER, ECEPP and ROSETTA restraints; DISMAN,
CONGEN and INSIGHT coordinates; NEF, NMR-STAR, mmCIF and PDB files; files
of several joined): each either refuses the file in one line naming its form, the
command failed and everything held as it was (write nef before and after,
the moment of writing aside), or reads it as that form's rows (read shifts
of an NMR-STAR file reads its shift loop, read sequence of a NEF file its
molecular system, or names the form of a file that holds none). A reader
given a file of its own form is no case here.

The form of each file is taken from its name and first bytes, not from the
program. The refusals of one file run in one script, a write nef after
each; each read of another form runs alone."""
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_quillon  # noqa: E402

binary, lib, data = sys.argv[1:4]

# How the program names each form when it refuses it.
NAMES = {
    "pdb": "a PDB file",
    "mmcif": "an mmCIF file",
    "nef": "a NEF file",
    "star": "an NMR-STAR file",
    "xplor": "an XPLOR/CNS restraint file",
    "upl": "a CYANA distance-limit file (upl, lol)",
    "aco": "a CYANA dihedral-angle file (aco)",
    "rdc": "a CYANA or PALES RDC table",
    "dip": "a CYANA list of couplings by one atom a line (dip)",
    "seq": "a CYANA sequence file (seq)",
    "prot": "an XEASY shift list (prot)",
    "peaks": "an XEASY peak list",
    "amber": "an AMBER restraint file (&rst namelists)",
    "amber_rdc": "an AMBER RDC file (&align namelist)",
    "prmtop": "an AMBER topology (prmtop)",
    "dsc": "a DISCOVER restraint file (BIOSYM)",
    "arc": "an INSIGHT/DISCOVER coordinate archive (BIOSYM)",
    "dis": "a DISMAN coordinate file",
    "crd": "a CONGEN/CHARMM coordinate file (card)",
    "rosetta": "a ROSETTA constraint file",
    "ecp": "an ECEPP restraint file",
    "joined": "joined, none of a kind this reader takes",
}

# Each reader and the forms it reads as its own; the forms it reads beside
# them, as that form's rows, after "+".
READERS = [
    ("read pdb", {"pdb"}),
    ("read coordinates pdb", {"pdb"}),
    ("read coordinates disman", {"dis"}),
    ("read coordinates congen", {"crd"}),
    ("read coordinates insight", {"arc"}),
    ("read mmcif", {"mmcif"}),
    ("parse cif", {"mmcif"}),
    ("read star", {"star"}),
    ("parse star", {"star"}),
    ("read nef", {"nef"}),
    ("parse nef", {"nef"}),
    ("read sequence", {"seq", "+nef"}),
    ("read shifts", {"prot", "+star"}),
    ("read shifts xeasy", {"prot", "+star"}),
    ("read shifts asdp", {"+star"}),
    ("read shifts nef", {"nef"}),
    ("read jcoup dyana", set()),
    ("read jcoup xplor", set()),
]
# The format words a read offers for each kind of data (the others say so).
NOT_OFFERED = {("aco", "disman"), ("aco", "impact"), ("aco", "pales"), ("constraints", "star"), ("upl", "star"),
               ("lol", "star"), ("rdc", "star"), ("lol", "gromacs"), ("rdc", "disman"), ("rdc", "dyana")}
for word in ("constraints", "upl", "lol", "aco", "rdc"):
    for form in ("xplor", "cyana", "dyana", "disman", "pales", "congen", "discover", "impact", "ecepp", "amber",
                 "gromacs", "rosetta", "nef", "star"):
        if (word, form) in NOT_OFFERED:
            continue
        own = {"xplor": {"xplor", "joined_xplor"}, "nef": {"nef"}, "star": {"star"},
               "amber": {"amber_rdc"} if word == "rdc" else {"amber"}, "discover": {"dsc"}, "ecepp": {"ecp"},
               "rosetta": {"rosetta"}}.get(form, set())
        if form in ("cyana", "dyana", "disman", "pales"):
            own = {"rdc"} if word == "rdc" else {"aco", "joined_cyana"} if word == "aco" else {"upl", "joined_cyana"}
        READERS.append(("read %s %s" % (word, form), own))

SUFFIXES = {".pdb": "pdb", ".ent": "pdb", ".cif": "mmcif", ".nef": "nef", ".str": "star", ".tbl": "xplor",
            ".upl": "upl", ".lol": "upl", ".aco": "aco", ".rdc": "rdc", ".dip": "dip", ".seq": "seq",
            ".prot": "prot", ".peaks": "peaks", ".prmtop": "prmtop", ".mr": "joined_xplor",
            ".cyana": "joined_cyana", ".dsc": "dsc", ".arc": "arc", ".dis": "dis", ".crd": "crd",
            ".rosetta": "rosetta", ".ecp": "ecp"}


def form_of(path):
    """The form of a file by its suffix (an AMBER file by its namelist)."""
    suffix = os.path.splitext(path)[1]
    if suffix == ".amber":
        with open(path) as f:
            return "amber_rdc" if "&align" in f.read(4096) else "amber"
    return SUFFIXES.get(suffix)


def files():
    """The files of the forms above, of tests/data and the shared data."""
    roots = [data]
    shared = os.environ.get("QUILLON_SHARED_DATA", "")
    if shared and os.path.isdir(shared):
        roots.append(shared)
    else:
        print("note: ../shared/data absent, tests/data alone")
    found = []
    for root in roots:
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [d for d in subfolders if d not in ("golden", "help", "write", "residues_written")]
            found += [os.path.join(folder, n) for n in sorted(names) if form_of(os.path.join(folder, n))]
    return sorted(found)


def refusal_name(form):
    return NAMES["joined"] if form.startswith("joined") else NAMES[form]


BASE = "read sequence 1brv.seq\n1\nread constraints xplor 1brv_noe.tbl\nread shifts 1brv.prot\nwrite nef s0.nef\n"
BASE_FILES = ("1brv.seq", "1brv_noe.tbl", "1brv.prot")
PROMPT = "Quillon> "


def without_moment(text):
    return re.sub(r"(creation_date|uuid)\s+\S+", r"\1", text)


def run(work, script):
    """The output and exit status of `quillon -s` running the script."""
    done = run_quillon(binary, lib, work, script)
    return done.stdout + done.stderr, done.returncode


def scratch_with(path):
    work = tempfile.mkdtemp(prefix="quillon-forms-")
    for name in BASE_FILES:
        shutil.copy(os.path.join(data, name), work)
    shutil.copy(path, os.path.join(work, "file" + os.path.splitext(path)[1]))
    return work


def refusals(path, form, readers):
    """Problems of the readers that must refuse the file, run in one script."""
    work = scratch_with(path)
    name = "file" + os.path.splitext(path)[1]
    try:
        script = BASE + "".join("%s %s\nwrite nef s%d.nef\n" % (r, name, i + 1) for i, r in enumerate(readers))
        out, status = run(work, script + "quit\n")
        problems = [] if status == 1 else ["status %d" % status]
        failed = re.search(r"(\d+) commands? failed, the first at line (\d+)", out)
        if not failed or int(failed.group(1)) != len(readers) or int(failed.group(2)) != 6:
            problems.append("%d refusals, failures said: %s" % (len(readers), failed and failed.group(0)))
        # What each read said: from the write before it to the write after it.
        ends = [m.end() for m in re.finditer(r"distance restraints written to s\d+\.nef\n", out)]
        before = without_moment(open(os.path.join(work, "s0.nef")).read())
        for i, reader in enumerate(readers):
            said = out[ends[i]:ends[i + 1]] if i + 1 < len(ends) else out[ends[-1] if ends else 0:]
            said = said[:said.find("> WRITER:")] if "> WRITER:" in said else said
            wanted = refusal_name(form)
            lines = [l for l in said.split("\n") if "not read: " in l or "nothing read: " in l]
            if not any(wanted in l for l in lines):
                problems.append("%s: no refusal naming %r: %r" % (reader, wanted, said[-400:]))
            elif said.strip().count("\n") > 6:
                problems.append("%s: %d lines: %r" % (reader, said.strip().count("\n"), said[-400:]))
            after = os.path.join(work, "s%d.nef" % (i + 1))
            if not os.path.exists(after) or without_moment(open(after).read()) != before:
                problems.append("%s: what was held changed" % reader)
        return problems
    finally:
        shutil.rmtree(work)


def read_as_rows(path, form, reader):
    """Problems of a reader that reads the file as its form's rows (or, of a
    file that holds none, refuses it naming its form)."""
    work = scratch_with(path)
    name = "file" + os.path.splitext(path)[1]
    try:
        out, status = run(work, BASE + "%s %s\nquit\n" % (reader, name))
        if status == 1 and re.search("not read: %s: read it with" % re.escape(NAMES[form]), out):
            return []
        if "not read: " in out or status != 0:
            return ["%s: not read as its rows: %r" % (reader, out[-600:])]
        return []
    finally:
        shutil.rmtree(work)


def cases():
    for path in files():
        form = form_of(path)
        refusing, reading = [], []
        for reader, own in READERS:
            if form in own or form.replace("joined_", "") in own:
                continue
            (reading if "+" + form in own else refusing).append(reader)
        yield path, form, refusing, reading


def main():
    problems, count = [], 0
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        jobs = []
        for path, form, refusing, reading in cases():
            count += len(refusing) + len(reading)
            jobs.append((path, pool.submit(refusals, path, form, refusing)))
            jobs += [(path, pool.submit(read_as_rows, path, form, r)) for r in reading]
        for path, job in jobs:
            problems += ["%s: %s" % (os.path.relpath(path, os.path.dirname(data)), p) for p in job.result()]
    for p in problems[:40]:
        print("FAIL", p)
    print("%d reads of files of another form, %d problems" % (count, len(problems)))
    return 1 if problems else 0


sys.exit(main())
