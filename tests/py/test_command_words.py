"""Every form of every command of the table, with one word more than the
form takes (foo): the word is refused, named in the refusal, the command
fails (status 1) and writes no file, unless the form takes a file or a
prefix there, as its help says (see violation foo writes foo).

The words a command offers (CHOICES) are taken by one table of
abbreviations for every command: each word typed whole and at its
shortest form does what the whole word does (the same output and status);
one letter short of it, its shortest form with letters after it (`goat'
for good), and a word of none of them, are refused, naming the word, and
the command fails; a command that needs a word and is given none fails
and says why (BARE).

Usage: test_command_words.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import concurrent.futures
import os
import re
import subprocess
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


# The words commands offer: (the line, {} where the word goes; the word
# whole; its shortest form, in letters).
CHOICES = [
    ("delete {}", "good", 2), ("delete {}", "bad", 2),
    ("delete bad {}", "ramachandran", 2), ("delete bad {}", "chiral", 2), ("delete bad {}", "det", 2),
    ("delete bad {}", "energy", 2), ("delete bad {}", "rmsd", 2),
    ("restore noes {}", "names", 2), ("restore noes {}", "number", 2), ("restore noes {}", "print", 2),
    ("restore {}", "coordinates", 3), ("restore {}", "model", 3), ("restore {}", "occupancies", 3),
    ("restore {}", "temperature", 3), ("restore {}", "bfactors", 2), ("restore {}", "names", 2),
    ("restore {}", "residues", 2), ("restore {}", "constraints", 4), ("restore {}", "aco", 3),
    ("see {}", "vars", 3), ("see {}", "all", 1), ("see {}", "dh", 2), ("see {}", "residues", 2),
    ("see {}", "aminos", 2), ("see {}", "core", 2), ("see {}", "expanded", 2), ("see {}", "well", 2),
    ("see noes {}", "iat", 2), ("see noes {}", "shifts", 3), ("see noes {}", "format", 3),
    ("see noes {}", "ambiguous", 3), ("see noes {}", "removed", 3), ("see noes {}", "average", 2),
    ("see noes {}", "center", 3), ("see noes residue {} 171", "residue", 4),
    ("see rdc {}", "axis", 2), ("see rdc {}", "violations", 2), ("see rdc {}", "values", 2),
    ("see aco {}", "records", 3), ("see pdb {}", "keywords", 3),
    ("see good {}", "ramachandran", 2), ("see good {}", "models", 2), ("see bad {}", "energy", 2),
    ("see bad {}", "det", 2), ("see bad {}", "omega", 2), ("see rmsd {}", "dihedrals", 2),
    ("set {} 3", "gapwidth", 3), ("set {} on", "nefstyle", 4), ("set {} on", "supramolecular", 5),
    ("set {} 1", "target", 3), ("set {} 1", "onto", 4), ("set {} on", "disulfide", 3), ("set {} on", "dimer", 2),
    ("set {} 1", "nmedia", 3), ("set {} 1.0", "occupancies", 3), ("set {} 0", "temperature", 3),
    ("set {} on", "ssinfo", 3), ("set {} no", "header", 4), ("set {} 0.5", "cutupl", 4),
    ("set {} 0.5", "cut_upl", 5), ("set {} 10", "cutaco", 4), ("set {} 10", "cut_aco", 5), ("set {}", "properties", 2),
    ("set {} 1.8", "vdw", 2), ("set {} 100", "energy", 2), ("set {} 5", "rmsd", 2), ("set {} ABCD", "segid", 3),
    ("set {} on", "sequence", 3), ("set {} 0", "debug", 3), ("set {} 200", "offset", 4), ("set {} on", "title", 3),
    ("set {} off", "full", 3), ("set grid {}", "true", 2), ("set grid {}", "false", 2), ("set grid {}", "yes", 2),
    ("set grid {}", "off", 2), ("set header {}", "model", 3), ("set occu {}", "default", 3),
    ("fitt 1 {}", "backbone", 2), ("fitt 1 {}", "heavy", 3), ("fitt 1 {}", "trace", 3), ("fitt 1 {}", "backCB", 5),
    ("fitt 1 {}", "selected", 3), ("fitt {} 1 2", "zqv", 3), ("fitt {} backbone", "average", 2),
    ("class {}", "rmsd", 2), ("class {}", "energy", 2),
    ("represent {} heavy", "well", 2), ("represent {} heavy", "selected", 3), ("represent all {}", "heavy", 3),
    ("represent all {}", "backbone", 2),
    ("rmsd {}", "best", 3), ("rmsd {}", "selected", 3), ("rmsd {} backbone", "dihedrals", 2),
    ("rmsd best {}", "heavy", 3), ("average {}", "backbone", 2), ("average {}", "heavy", 3),
    ("select {}", "alat", 4), ("select {} 1", "domain", 3), ("select {}", "core", 2), ("select {}", "expanded", 2),
    ("select {}", "well", 2), ("select {}", "deleted", 2), ("select {}", "added", 2), ("select {}", "reset", 4),
    ("select {} 10", "bfactors", 2), ("select * * {}", "backbone", 2),
    ("clear noes {}", "duplicated", 2), ("clear noes {}", "meaningless", 3),
    ("noes {}", "analysis", 3), ("noes {}", "summary", 4), ("noes {}", "checklib", 6), ("noes {}", "assign", 3),
    ("noes {}", "iat", 2), ("noes {} intra", "keep", 3), ("noes {} dup", "modify", 4), ("noes matched {}", "intra", 3),
    ("noes checklib {}", "cyana", 3), ("noes checklib {}", "xplor", 3),
    ("to {}", "iupac", 3), ("to {}", "xplor", 3), ("to {}", "cyanadimer", 6), ("to {}", "cyana", 3), ("noes to {}", "cyana", 3),
    ("rdc {} 1", "renumber", 3), ("aco {}", "restore", 4), ("aco {} cyana", "to", 2), ("shifts {}", "restore", 4),
    ("swap {}", "aromatics", 2), ("reset {}", "expected", 4), ("reset {}", "coordinates", 3),
    ("evaluate {}", "kabsch", 3), ("evaluate {}", "gyration", 3), ("evaluate {}", "packing", 3),
    ("evaluate {}", "procheck", 4), ("evaluate {}", "network", 3),
    ("contacts {}", "coordinates", 3), ("contacts {}", "constraints", 4),
    ("random {}", "mode", 4), ("fix stereo {}", "beta", 3), ("fix stereo {}", "epsilon", 3),
    ("fix {} ecepp", "label", 3), ("fix label {}", "ecepp", 3), ("info {}", "average", 2),
    ("core {}", "-heavy", 2), ("core {}", "-bb", 2), ("core {}", "-calpha", 3), ("core {}", "-selected", 3),
]

# Places where a word that names no offered word is taken as something
# else (a selector of restraints, an atom name): only the offered words'
# forms are checked there.
OPEN = {"see noes {}", "represent all {}", "select * * {}"}

# Commands that need a word and are given none: each fails, saying why.
BARE = ["noes", "constraints", "distances", "to", "aco", "rdc", "shifts", "swap", "random", "expect", "set cutupl",
        "set cutaco", "set gap", "set vdw"]

# Wrong words the issue found taken: each is refused, naming it.
WRONG = ["delete goat", "restore noes nazq", "see alzq", "core -bzq", "set exp foo", "set exp 3-2",
         "set exp A:4..A:30", "set dimer onzq", "select cozq", "fitt 1 bazq", "rmsd bezq"]


def ran(binary, lib, data, line):
    """(status, output, files made) of the setup and the line."""
    with scratch(data, *FILES) as work:
        before = set(os.listdir(work))
        env = dict(os.environ, OrvelPATH=lib)
        done = subprocess.run([binary, "-s"], input=SETUP + line + "\n", cwd=work, env=env, capture_output=True,
                              text=True, errors="replace", timeout=600)
        return done.returncode, done.stdout + done.stderr, set(os.listdir(work)) - before


def without(text, words):
    """The lines of the text that hold none of the words."""
    return [line for line in text.splitlines() if not set(re.findall(r"[\w.-]+", line)) & words]


def names_another(template, whole, word):
    """Whether the word is a form of another word offered at that place."""
    return any(t == template and w != whole and len(word) >= s and w.startswith(word) for t, w, s in CHOICES)


def choice_forms(template, whole, shortest):
    """(form, taken) of one offered word: the refused forms where no other
    word is taken in its place."""
    forms = [(whole, True), (whole[:shortest], True)]
    if template not in OPEN:
        forms.append((whole[:shortest] + "zq", False))
        if shortest > 1 and not names_another(template, whole, whole[:shortest - 1]):
            forms.append((whole[:shortest - 1], False))
    return [(template.format(word), word, taken) for word, taken in forms]


def check_choice(binary, lib, data, row):
    template, whole, shortest = row
    expected = ran(binary, lib, data, template.format(whole))
    faults = []
    for line, word, taken in choice_forms(template, whole, shortest):
        status, out, made = ran(binary, lib, data, line)
        if taken:
            words = {word, whole}
            if status != expected[0] or without(out, words) != without(expected[1], words):
                faults.append("%s: not taken as %s (status %d, whole %d)\n%s" % (line, whole, status, expected[0],
                                                                                out[-800:]))
        elif status != 1 or word not in out:
            faults.append("%s: not refused naming %s (status %d)\n%s" % (line, word, status, out[-800:]))
    return faults


def check_refused(binary, lib, data, line):
    """A line that must fail, with a line saying why."""
    status, out, made = ran(binary, lib, data, line)
    said = out.split(SETUP_END, 1)[-1] if SETUP_END in out else out
    if status != 1:
        return ["%s: status %d\n%s" % (line, status, out[-800:])]
    word = line.split()[-1]
    if len(line.split()) > 1 and word not in said and "no word given" not in said and "no value" not in said:
        return ["%s: the refusal names nothing\n%s" % (line, out[-800:])]
    return []


SETUP_END = "Chemical shifts read"


def main():
    binary, lib, data = (os.path.abspath(a) for a in sys.argv[1:4])
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        faults = [f for found in pool.map(lambda form: check(binary, lib, data, form), FORMS) for f in found]
        faults += [f for found in pool.map(lambda row: check_choice(binary, lib, data, row), CHOICES) for f in found]
        faults += [f for found in pool.map(lambda line: check_refused(binary, lib, data, line), BARE + WRONG)
                   for f in found]
    for fault in faults:
        print(fault)
    print("%d forms, %d refuse the word past them, %d offered words, %d faults" %
          (len(FORMS), len(FORMS) - len(TAKES_A_NAME), len(CHOICES), len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
