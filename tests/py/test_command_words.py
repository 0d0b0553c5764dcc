"""Every form of every command of the table, with one word more than the
form takes (foo): the word is refused, named in the refusal, the command
fails (status 1) and writes no file, unless the form takes a file or a
prefix there, as its help says (see violation foo writes foo).

Usage: test_command_words.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import concurrent.futures
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import run_batch, scratch  # noqa: E402

SETUP = ("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n"
         "read shifts 1brv.prot\n")
FILES = ("pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl", "1brv.prot")

FORMS = [
    "quit", "version", "center", "debug 1", "align 1 2", "copy 1 2", "translate", "translate 1 2 3", "detranslate",
    "chain A", "energy", "class", "class rmsd", "average backbone", "which", "what", "missing", "missing all",
    "fitt", "fitt 1", "fitt 1 heavy", "fitt 1 heavy 171-180", "fitt zqv 1 2 heavy", "fitt table", "delete 2",
    "delete 2 3", "delete bad", "delete good", "rmsd coords backbone 171-180 1 r.txt", "rmsd selected",
    "rmsd best", "rmsd best heavy", "history", "info 1", "choose 1", "check", "initial 2", "move 1 3", "author",
    "random mode", "random mode 7", "rotate angle 1 2 3", "rotate x 90", "congen", "analysis", "kabsch 1",
    "kabsch all", "order 0.9", "ramachandran", "hbond all", "hbond all 3.4", "hbond all 3.4 120", "close 1",
    "contacts constraints", "relax 1", "hyper 1", "dihedral 1", "dihedral all", "scale rdc", "phi 1", "reset noes",
    "reset expected", "reset coords", "reset 1", "reset 1 5", "restore", "restore noes", "restore noes names",
    "restore aco", "restore rdc", "restore shifts", "restore coords", "restore model", "restore names",
    "restore occu", "restore temp", "clear", "clear noes", "clear noes dup", "noes", "noes analysis",
    "noes summary", "noes restore", "noes restore names", "noes to cyana", "noes checklib", "noes assign",
    "noes shifts", "noes iat", "noes renumber 1", "noes clear", "noes clear dup", "noes keep intra",
    "noes delete intra", "noes compl", "noes compl 4.0", "noes matched", "noes matrix 1 5", "noes diff 1 2", "see",
    "see model 1", "see all", "see good rama", "see bad rama", "see coordinates", "see chain", "see ranges",
    "see sequence", "see residues", "see library atom", "see library noes", "see library distances",
    "see pdb keywords", "see phi", "see dihedral", "see rmsd dih", "see std dih", "see rmsd", "see rmsd 1",
    "see rmsd table 171-180", "see noes all", "see noes resi 171", "see noes resi 171 172", "see noes remo",
    "see noes ia", "see noes nef", "see noes sum", "see noes ambi", "see noes shi", "see noes for", "see aco",
    "see aco nef", "see aco rec", "see rdc", "see shifts", "see shifts 171", "see violation", "see violation noe",
    "see violation noe sum", "see contacts", "see donor", "see nef seq", "see star seq",
    "see core", "see random 3", "see vars", "set cutupl 0.5", "set cutaco 10", "set debug 0", "set verbose",
    "set verbose off", "set header no", "set sequence on", "set ssinfo on", "set segid ABCD", "set occu 1.0",
    "set temp 0", "set dimer on", "set offset 200", "set energy 100", "set rmsd 5", "set nefstyle", "set supra",
    "set target 1", "set nmedia 1", "set grid on", "set title on", "set full on", "set properties", "set dao",
    "set core", "set gap 3", "set vdw 1.8", "evaluate expect", "evaluate network", "evaluate packing",
    "evaluate kabsch", "evaluate gyration",
    "evaluate angle 1 171 n 171 ca 171 c", "evaluate dihedral 1 171 n 171 ca 171 c 172 n",
    "evaluate distance 1 171 n 172 n", "evaluate distance lower 3.0", "evaluate residue 171", "evaluate calibrate",
    "evaluate library", "evaluate phi", "evaluate phi 1", "expect", "expect analysis", "expect violation",
    "expect checklib", "expect iat", "to iupac", "to cyanadi", "fix stereo", "fix stereo beta", "fix label",
    "fix tyr", "renumber noes 1", "renumber coordinates 1", "swap aro", "cambia", "represent",
    "represent all heavy", "get", "get ranges core", "split", "split ens",
    "parse nef", "select * 171-180 backbone", "select reset", "select alat", "select core", "select dom 1",
    "select daop", "select Bf 10", "core", "core -hea", "expand", "verboseyn", "menu", "help", "help write",
    "aco to cyana", "aco renumber 1", "aco restore", "aco iat", "rdc to xplor", "rdc restore",
    "shifts renumber 171", "shifts restore", "write allmo w.pdb", "write history", "write rmsd",
    "write rmsd 1 r.txt", "write rmsd table 171-180 t.txt", "write phi p.txt", "write noes all n.txt",
    "write nef n.nef", "write star s.str", "write sequence s.txt three", "write shifts lis sh.txt",
    "write upl xplor u.tbl", "write coordinates pdb all c.pdb", "write aco xplor a.tbl", "write DaR",
    "write axis ax", "write exclude rmsd",
]

# The forms whose next word names a file or a prefix (see expect, see ion,
# evaluate dar, evaluate procheck, rotamer and homa take any word there too:
# a selector, a file, a selection, a model or a template, and are left out
# above).
TAKES_A_NAME = {"rmsd best heavy", "noes compl", "see noes ia", "see noes sum", "see noes ambi", "see violation",
                "see violation noe", "see violation noe sum", "split", "write rmsd", "verboseyn"}
WORD = "foo"


def check(binary, lib, data, form):
    """The faults of one form with the word after it."""
    with scratch(data, *FILES) as work:
        before = set(os.listdir(work))
        taken = form in TAKES_A_NAME
        out = run_batch(binary, lib, work, SETUP + form + " " + WORD + "\n", status=0 if taken else 1)
        made = set(os.listdir(work)) - before
        if taken:
            return [] if any(WORD in name for name in made) or form == "verboseyn" else ["%s: no %s written" % (form, WORD)]
        faults = []
        if WORD not in out:
            faults.append("%s: the refusal does not name %s\n%s" % (form, WORD, out[-600:]))
        if made:
            faults.append("%s: wrote %s" % (form, sorted(made)))
        return faults


def main():
    binary, lib, data = (os.path.abspath(a) for a in sys.argv[1:4])
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        faults = [f for found in pool.map(lambda form: check(binary, lib, data, form), FORMS) for f in found]
    for fault in faults:
        print(fault)
    print("%d forms, %d refuse the word past them, %d faults" % (len(FORMS), len(FORMS) - len(TAKES_A_NAME),
                                                                  len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
