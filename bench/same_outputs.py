"""Runs the analyses whose speed the benchmarks follow with two builds of the
program on every ensemble and restraint file of the shared data, and says
where their outputs differ: the screen and every file a session writes,
byte for byte. A change that only makes a command faster leaves them equal.

Each session runs in a fresh folder holding copies of its files:
- every ensemble: `fitt 1 backbone` with the fitted coordinates and the
  stored atom lines written, `fitt table` and `fitt 1 heavy` with the lines
  written again, `order 0.9`, `evaluate ramachandran`, the backbone table of
  model 1;
- every restraint file, read with the ensemble of its entry (or, without
  one, with an ensemble of another protein, so that the restraints that
  cannot be measured are reported): `see violation noe` by the three
  averaging methods;
- every NEF and NMR-STAR file, read alone: the screen of the read, then the
  file written back as NEF and NMR-STAR and its restraints and shifts as the
  other programs' files that the read feeds.

Usage: same_outputs.py QUILLON_BEFORE QUILLON_AFTER [LIB_DIR]
Ends with status 1 when an output differs."""
import filecmp
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
SHARED = os.environ.get("QUILLON_SHARED_DATA") or next(
    (p for p in (os.path.join(ROOT, "..", "shared", "data"), os.path.join(ROOT, "..", "..", "shared", "data"))
     if os.path.isdir(p)), "")

ENSEMBLES = [("1brv_matched/pdb1brv.ent", "pdb"), ("6qeu_avbd11/6qeu_upload.pdb", "pdb"), ("6qeu_avbd11/6qeu.cif", "cif"),
             ("2l9r_casd/2l9r.cif", "cif"), ("6qf8_ubiquitin/6qf8_upload.pdb", "pdb"), ("6qf8_ubiquitin/6qf8.cif", "cif"),
             ("pdb_archive/1l2y.pdb", "pdb"), ("pdb_archive/1l2y.cif", "cif"), ("pdb_archive/1gya.pdb", "pdb"),
             ("6px8_xeasy/6px8_upload.pdb", "pdb"), ("6px8_xeasy/6px8.cif", "cif"), ("cyana_2hm9_rdc/2hm9.pdb", "pdb")]

# An ensemble and the restraint files measured in it, each with its read
# command ({} stands for the file name).
RESTRAINTS = [
    ("1brv_matched/pdb1brv.ent", [("1brv_matched/1brv_noe.tbl", "read constraints xplor {}")]),
    ("1brv_matched/pdb1brv.ent", [("1brv_matched/1brv.upl", "read upl cyana {}"),
                                  ("1brv_matched/1brv.lol", "read lol cyana {}")]),
    ("6qeu_avbd11/6qeu_upload.pdb", [("6qeu_avbd11/6qeu.mr", "read constraints xplor {}")]),
    ("2l9r_casd/2l9r.cif", [("2l9r_casd/2l9r_docr.nef", "read nef {}")]),
    ("2l9r_casd/2l9r.cif", [("2l9r_casd/2l9r.str", "read star {} noe")]),
    ("cyana_2hm9_rdc/2hm9.pdb", [("cyana_2hm9_rdc/2hm9.upl", "read upl cyana {}"),
                                 ("cyana_2hm9_rdc/2hm9.lol", "read lol cyana {}")]),
    ("pdb_archive/1l2y.pdb", [("xplor_6oc9_rdc/noe_set1.tbl", "read constraints xplor {}")]),
    ("6px8_xeasy/6px8_upload.pdb", [("cyana_ea22_51520/noesyc_dimer.upl", "read upl cyana {}"),
                                    ("cyana_ea22_51520/hbonds_dimer.upl", "read upl cyana {}")]),
    ("6qf8_ubiquitin/6qf8_upload.pdb", [("nef_examples/CCPN_XPLOR_test1.nef", "read nef {}")]),
    ("6qf8_ubiquitin/6qf8_upload.pdb", [("nef_examples/CSROSETTA_test1.nef", "read nef {}")]),
]


# What a file read alone is written back as; the XPLOR writer asks for the
# ranges added to the bounds.
WRITE_BACK = ["write nef back.nef", "write star back.str", "write upl cyana back.upl", "write lol cyana back.lol",
              "write upl xplor back.tbl", "0", "0", "write aco cyana back.aco", "write rdc cyana back.rdc",
              "write shifts nef shifts.nef", "write shifts xeasy shifts.prot"]


def star_files():
    """Every NEF and NMR-STAR file of the shared data, with its read command."""
    for pattern, read in (("*.nef", "read nef {}"), ("*.str", "read star {}")):
        for path in sorted(glob.glob(os.path.join(SHARED, "**", pattern), recursive=True)):
            yield os.path.relpath(path, SHARED), read


def read_command(path, form):
    return ("read cif " if form == "cif" else "read pdb ") + os.path.basename(path)


def sessions():
    """(name, files to copy, script) of every session."""
    for path, form in ENSEMBLES:
        script = [read_command(path, form), "fitt 1 backbone", "write coordinates pdb all fitted.pdb",
                  "write allmo fitted_lines.pdb", "fitt table", "fitt 1 heavy", "write allmo refitted_lines.pdb",
                  "order 0.9", "evaluate ramachandran", "phi 1", "phi_model1.out", "quit"]
        yield "ensemble " + path, [path], script
    forms = dict(ENSEMBLES)
    for path, restraints in RESTRAINTS:
        script = [read_command(path, forms[path])] + [read.format(os.path.basename(f)) for f, read in restraints]
        script += ["see violation noe %s" % method for method in ("ave", "cen", "sum")] + ["quit"]
        files = [f for f, _ in restraints]
        yield "restraints %s on %s" % (", ".join(files), path), [path] + files, script
    for path, read in star_files():
        yield "read and written back " + path, [path], [read.format(os.path.basename(path))] + WRITE_BACK + ["quit"]


def run(program, lib, files, script):
    """The folder of one run: its files, the screen in `screen.out`."""
    work = tempfile.mkdtemp(prefix="quillon-same-")
    for f in files:
        shutil.copy(os.path.join(SHARED, f), work)
    env = dict(os.environ, OrvelPATH=lib, PATH="/nonexistent")
    with open(os.path.join(work, "screen.out"), "w") as screen:
        subprocess.run([program, "-s"], input="\n".join(script) + "\n", cwd=work, env=env, stdout=screen,
                       stderr=subprocess.STDOUT, text=True, timeout=900)
    return work


# The lines of a written NEF file that hold the second it was written: its
# creation date and the uuid made from it.
STAMPED = re.compile(rb"^(\s*_nef_nmr_meta_data\.(?:creation_date|uuid)\s).*$", re.M)


def same_file(a, b):
    if filecmp.cmp(a, b, shallow=False):
        return True
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return STAMPED.sub(rb"\1", fa.read()) == STAMPED.sub(rb"\1", fb.read())


def differences(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    return [n for n in names if not (os.path.exists(os.path.join(before, n)) and os.path.exists(os.path.join(after, n))
                                     and same_file(os.path.join(before, n), os.path.join(after, n)))]


def main():
    before, after = (os.path.abspath(p) for p in sys.argv[1:3])
    lib = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(ROOT, "lib"))
    if not os.path.isdir(SHARED):
        sys.exit("the shared data folder is absent")
    failed = 0
    for name, files, script in sessions():
        a, b = run(before, lib, files, script), run(after, lib, files, script)
        try:
            differing = differences(a, b)
            print("%-70s %s" % (name, "same" if not differing else "DIFFERS: " + ", ".join(differing)), flush=True)
            failed += bool(differing)
        finally:
            shutil.rmtree(a)
            shutil.rmtree(b)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
