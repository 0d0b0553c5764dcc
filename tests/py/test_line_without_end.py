"""A file whose last line has no end and runs on for 300 MB (a file without
line ends, as a broken transfer or a binary file gives) is read under a
600 MB limit of the address space: every reader ends its read at that line
and names the file, the line and the longest line it takes; the command
fails and the session goes on, so the commands after it run as on their
own: the PDB file read between them holds the atoms gemmi counts, and the
upper limits read last are those of the file, a restraint a line. Before,
a reader held the whole line in memory and the allocation that failed ended
the program (std::bad_alloc, status 134), the rest of the script lost.
Then a file of 300 MB of short lines, read as NMR-STAR (held whole) under a
limit of 256 MB: the command that runs out of memory ends with its reason
and the model read after it is read whole.

Usage: test_line_without_end.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import resource
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import SKIPPED, built_with_sanitizers, gemmi_or_skip, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

LONG_LINE = 300 * 2 ** 20
ADDRESS_SPACE = 600 * 2 ** 20
SMALL_ADDRESS_SPACE = 256 * 2 ** 20
LONGEST_LINE = 2 ** 20
NAME = "broken.txt"
LEAD = "# two lines of a file\n# then a line without end\n"

# The reads of the file without line ends, each by another reader.
READS = ["read pdb {f}", "read mmCIF {f}", "read sequence {f}", "read upl cyana {f}", "read constraints xplor {f}",
         "read aco cyana {f}", "read upl amber {f}", "read shifts {f}", "read star {f}", "read nef {f}"]


def limit_address_space(size):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, size))


def run_limited(work, lib, script, size):
    """The exit status and output of the script run with `size` bytes of
    address space."""
    done = subprocess.run([binary, "-s"], input=script, cwd=work, env=dict(os.environ, OrvelPATH=lib),
                          capture_output=True, text=True, errors="replace", timeout=600,
                          preexec_fn=limit_address_space(size))
    return done.returncode, done.stdout + done.stderr[-2000:]


def atoms_read(out, path):
    """Whether the output tells the PDB file read whole: the atoms of all its
    models, as gemmi counts them."""
    structure = gemmi.read_structure(path)
    atoms = sum(1 for model in structure for chain in model for residue in chain for _ in residue)
    return re.search(r"--> +{} ATOM records read from file".format(atoms), out) is not None, atoms


def write_many_lines(path):
    with open(path, "wb") as out:
        piece = b"# a comment line of a file larger than the memory left\n" * 2 ** 14
        while out.tell() < LONG_LINE:
            out.write(piece)


def write_broken(path):
    with open(path, "wb") as out:
        out.write(LEAD.encode())
        piece = b"x" * 2 ** 20
        for _ in range(LONG_LINE // len(piece)):
            out.write(piece)


def main():
    if built_with_sanitizers():
        print("built with the sanitizers, which reserve more address space than the limit: skipped")
        sys.exit(SKIPPED)
    lib_data = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "lib_data")
    with scratch(data, "pdb1brv.ent") as work:
        shutil.copy(os.path.join(lib_data, "1brv.upl"), work)
        write_broken(os.path.join(work, NAME))
        reads = [r.format(f=NAME) for r in READS]
        script = "\n".join(reads[:3] + ["read pdb pdb1brv.ent"] + reads[3:] + ["read upl cyana 1brv.upl", "quit\n"])
        status, out = run_limited(work, lib, script, ADDRESS_SPACE)
        assert status == 1, (status, out[-5000:])
        said = "line 3 of `{}' is longer than {} characters".format(NAME, LONGEST_LINE)
        assert out.count(said) >= len(READS), (out.count(said), out[-5000:])
        assert "{} commands failed, the first at line 1 of the script".format(len(READS)) in out, out[-3000:]
        whole, atoms = atoms_read(out, os.path.join(work, "pdb1brv.ent"))
        assert whole, out[-5000:]
        with open(os.path.join(work, "1brv.upl")) as f:
            limits = sum(1 for line in f if line.strip() and not line.lstrip().startswith("#"))
        assert re.search(r"CNSTR_rdr: +{} NOE read".format(limits), out), (limits, out[-3000:])
        print(len(READS), "reads ended at line 3;", atoms, "atoms and", limits, "upper limits read after them")

        # A file of short lines larger than the memory left: the command that
        # runs out of memory ends with its reason, the next one runs.
        write_many_lines(os.path.join(work, NAME))
        status, out = run_limited(work, lib, "read star {}\nread pdb pdb1brv.ent\nquit\n".format(NAME),
                                  SMALL_ADDRESS_SPACE)
        assert status == 1, (status, out[-5000:])
        assert "*Error* `read star {}' ran out of memory: the command ends there".format(NAME) in out, out[-3000:]
        assert atoms_read(out, os.path.join(work, "pdb1brv.ent"))[0], out[-3000:]
        print("read star out of memory ended alone; the model read after it")


main()
