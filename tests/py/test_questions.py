"""Every question of the command table answered in every way, at a terminal
(the program on a pseudo-terminal, as a user runs it) and in a script
(`quillon -s`): the one answer rule holds alike in both.

For each question (QUESTIONS: the lines that lead to it, the text it asks,
an answer it takes, what it takes on an empty line, the evidence of the
command done):
- a command line ("version") is no answer: the command ends, failed, with
  nothing done, and the line runs next as a command;
- a short form: the beginning of an offer that only it has is taken as the
  offer (questions of words), and the short form of a command ("vers") is
  no answer, as the command line is (questions of names and numbers);
- an empty line takes the default of a question that has one, and ends the
  command of one that has none, refused, with nothing done;
- Ctrl-C and Ctrl-D (terminal) and the end of the script end the command,
  failed, with nothing done (a script that ends there ends with status 1).
A write that cannot open the file it names (a folder that does not exist)
asks for another name at a terminal only; a script's command fails there.
The pause of a listing longer than the screen (terminal only) takes `q` as
well, which ends the listing; a file the command writes beside the listing
(`whole`) is written before it pauses, so that every answer leaves it as a
script, which never pauses, writes it.

Usage: test_questions.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import concurrent.futures
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from batch_support import built_with_sanitizers, run_quillon  # noqa: E402

MODELS = ["read pdb 6qf8_2models.pdb"]
RESTRAINTS = ["read pdb pdb1brv.ent", "read constraints xplor 1brv_noe.tbl"]
FILES = ["6qf8_2models.pdb", "6qf8_model1.pdb", "1gya_2models.pdb", "pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl", "1brv.seq", "1brv.prot",
         "6oc9_rdc_sani.tbl"]
# The alignment of a few residues of 6QF8 with themselves, in four columns.
ALIGNMENT = "  M    1       M    1\n  Q    2       Q    2\n  I    3       I    3\n"

# The marker command: what it prints shows that it ran.
MARKER, MARKED = "version", "Max. Number of models"
# What a session at the terminal writes when it ends, whatever it ran.
HISTORY = ".history_Quillon"
COMMAND_SHORT = "vers"
UNANSWERED = "the question is left unanswered: the command ends"


class Question:
    """setup, command and `before` lead to the question whose text holds
    `asks`; `short` is an answer of it that names an offer by its beginning
    (None for a question of names or numbers); `empty` whether an empty line
    takes a default; `after` the answers that finish the command after a
    taken answer; `done` the evidence that it did: a file it writes
    (`writes`) or a text it prints (`says`). `pause`: the question is the
    pause of a listing, which a script never reaches; `terminal`: a question
    asked only at a terminal (a script's command fails without it); `whole`:
    the file the command wrote before it."""

    def __init__(self, setup, command, asks, short=None, empty=False, before=(), after=(), writes=None, says=None,
                 pause=False, terminal=False, whole=None):
        self.setup, self.command, self.asks = list(setup), command, asks
        self.short, self.empty, self.before, self.after = short, empty, list(before), list(after)
        self.writes, self.says = writes, says
        self.pause, self.terminal, self.whole = pause, terminal, whole

    def __str__(self):
        return " / ".join([self.command] + self.before) + " ? " + self.asks

    def done(self, work, out):
        """Whether the command did its work; None where nothing shows it."""
        if self.writes:
            return os.path.exists(os.path.join(work, self.writes))
        if self.says:
            return self.says in out[out.find(self.asks):]
        return None


W = "write"
QUESTIONS = [
    # write: the file, the kind, then each kind's questions
    Question(MODELS, W, "Output file name ?:_", before=[], after=["sequence", "one"], writes="s.txt"),
    Question(MODELS, W, "Coords, constraints, aco or sequence file?", "seq", before=["s.txt"], after=["one"],
             writes="s.txt"),
    Question(MODELS, W, "One, Three letter or full name (one/thr/full)?", "thr", before=["s.txt", "sequence"],
             after=["disman"], writes="s.txt"),
    Question(MODELS, W, "Format (congen/disman) [disman: the names one a line]?", "dism", empty=True,
             before=["s.txt", "sequence", "three"], writes="s.txt"),
    Question(MODELS, W, "backbone, heavy, full set? (back/heavy/all/select)", "back",
             before=["c.pdb", "coordinates"], after=["all", "pdb"], writes="c.pdb"),
    Question(MODELS, W, "What model ?_", "al", before=["c.pdb", "coordinates", "all"], after=["pdb"], writes="c.pdb"),
    Question(MODELS, "write coordinates", "Format  (pdb/congen/RasMol)", "pd", before=["c.pdb"], writes="c.pdb"),
    Question(RESTRAINTS, "write constraints", "Output format [congen|", "xpl", before=["u.tbl"], after=["", ""],
             writes="u.tbl"),
    Question(RESTRAINTS, "write upl xplor u.tbl", "percentage range for upper bound", empty=True, after=[""],
             writes="u.tbl"),
    Question(RESTRAINTS, "write upl xplor u.tbl", "range for lower bound", empty=True, before=[""], writes="u.tbl"),
    Question(RESTRAINTS + ["read aco xplor 1brv_dih.tbl"], "write aco", "Output format (congen | discover",
             "cn", before=["a.tbl"], writes="a.tbl"),
    Question(RESTRAINTS + ["read rdc xplor 6oc9_rdc_sani.tbl"], W, "Output format [xplor|cns|cyana|pales", "pa",
             before=["r.txt", "rdc"], writes="r.txt"),
    Question(["read pdb pdb1brv.ent", "read shifts 1brv.prot"], W, "WRITER_shifts: Output format [", "ne",
             before=["sh.txt", "shifts"], writes="sh.txt"),
    Question(MODELS, "write exclude rmsd", "Rmsd Cutoff ?_", empty=True),
    # the file named cannot be opened: another name, at a terminal
    Question(MODELS, "write nef nodir/n.nef", "Name for input file :_", terminal=True, writes="n.nef"),
    Question(MODELS, "write star nodir/n.nef", "Name for input file :_", terminal=True, writes="n.nef"),
    Question(MODELS, "write allmo nodir/n.nef", "Name for input file :_", terminal=True, writes="n.nef"),
    Question(MODELS, "write sequence nodir/n.nef one", "Name for input file :_", terminal=True, writes="n.nef"),
    Question(MODELS, "write phi", "Output file name ?:_", writes="s.txt"),
    # read
    Question([], "read", "Coords, constraints, aco or sequence file?", "coo",
             after=["pdb", "6qf8_2models.pdb", "all"], says="SUMMARY"),
    Question([], "read coordinates", "File type (pdb|disman|", "pd", after=["6qf8_2models.pdb", "all"],
             says="SUMMARY"),
    Question([], "read coordinates pdb 6qf8_2models.pdb", "what model do you want [(1 to 2) or all]", "al",
             says="SUMMARY"),
    Question(["read pdb pdb1brv.ent"], "read constraints", "RDR_cnstr: Format(", "xpl", after=["1brv_noe.tbl"],
             says="NOE-distance constraints"),
    Question(["read pdb pdb1brv.ent"], "read aco", "RDR_aco: Format(", "xpl", after=["1brv_dih.tbl"],
             says="ACO (dihedral) constraints read"),
    Question(["read pdb pdb1brv.ent"], "read constraints xplor", "Input file  name ?", says="NOE-distance constraints"),
    Question([], "read sequence 1brv.seq", "Starting residue number [def:1]", empty=True,
             says="residues have been read"),
    # models and analyses
    Question(MODELS, "order", "Order parameter cutoff ?:_", says="S(phi)"),
    Question(MODELS, "delete", "Which model/s (no. [or range, two numbers])", says="Deleting"),
    Question(MODELS, "reset", "RESET_resnum: Which model?_", says="Resetting residue numbers"),
    Question([], "debug", "DEBUG: level ?_:", says="level now"),
    Question(MODELS, "chain", "New ID for chain ?_", says=None),
    Question(MODELS, "dihedral", "PHI_PSI_CHI_eval: What model do you want", "al", after=["d.txt"], writes="d.txt"),
    Question(MODELS, "dihedral all", "Name for output file ?:_", writes="d.txt"),
    Question(MODELS, "rmsd", "RMSD : Coordinates or dihedrals", "dih", after=["all", "1", "1", "0 0"],
             says="rmsd for"),
    Question(MODELS, "rmsd dihedrals", "for backbone or all dihedrals (up to ch1)", "ba", after=["1", "1", "0 0"],
             says="rmsd for"),
    Question(MODELS, "rmsd backbone", "Select reference structure (1-2) or average", "ave", after=["1", "0 0"],
             says="rmsd for"),
    Question(MODELS, "rmsd backbone", "How many intervals (MAXIMUM of five)", before=["1"], after=["0 0"],
             says="rmsd for"),
    Question(MODELS, "rmsd backbone", "ranges for interval [1]", empty=True, before=["1", "1"], says="rmsd for"),
    Question(MODELS, "rmsd coords backbone", "Enter ranges [3-20,25,30-67]", after=["1", "r.txt"], writes="r.txt"),
    Question(MODELS, "rmsd coords backbone 1-5 1", "File name for RMSDs (def. `rmsd.quillon')", empty=True,
             writes="rmsd.quillon"),
    Question(MODELS, "average", "Backbone, heavy or all ?_", "hea", says="Calc. average coordinates"),
    Question(RESTRAINTS, "analysis", "Do you want a CONS.OUT file [default no]", "y", empty=True),
    Question(MODELS, "hbond 2", "distance cutoff (donor - acceptor) [def. 3.50 Angs.]", empty=True, after=[""],
             says="HydrogenBondData"),
    Question(MODELS, "hbond 2", "angle cutoff", empty=True, before=[""], says="HydrogenBondData"),
    Question(MODELS, "close", "MAIN_cntcts: Which model do you want [1-2, all, average]", "al",
             after=["", "all"], says="Close contact"),
    Question(MODELS, "close 1", "MAIN_cntcts: distance cutoff", empty=True, after=["all"], says="Contacts for"),
    Question(MODELS, "close 1", "CLOSE_cntcts: atom type (hydr, heavy, all)", "hea", before=[""],
             says="Contacts for"),
    Question(MODELS, "contacts", "from coordinates or constraints (coor/cons/expected)", "coo",
             after=["1", "", "all", "*"], says="Making contact map"),
    Question(MODELS, "contacts coordinates", "MAIN_cntct: What model do you want (1-2) or average", "ave",
             after=["", "all", "*"], says="Making contact map"),
    Question(MODELS, "contacts coordinates", "MAIN_cntct: distance cutoff", empty=True, before=["1"],
             after=["all", "*"], says="Making contact map"),
    Question(MODELS, "contacts coordinates", "MAIN_cntct: atom type (hydr, heavy, all)", "hy", before=["1", ""],
             after=["*"], says="Making contact map"),
    Question(MODELS, "contacts coordinates", "To finish just type an asterisk", empty=True, before=["1", "", "all"],
             after=["*"], writes="6qf8_2models.pdb.ps"),
    Question(RESTRAINTS, "contacts constraints", "To finish just type an asterisk", empty=True, after=["*"],
             writes="1brv_noe.tbl.ps"),
    Question(MODELS, "noes matrix 1 5", "To finish just type an asterisk", empty=True, after=["*"],
             writes="6qf8_2models.pdb.ps"),
    Question(MODELS, "ramachandran", "Name for PostScript output file", after=["1 1", "", "resname", "all"],
             writes="rama.ps"),
    Question(MODELS, "ramachandran", "From model: space to model", before=["rama.ps"],
             after=["", "resname", "all"], writes="rama.ps"),
    Question(MODELS, "ramachandran", "Title for PostScript drawing", empty=True, before=["rama.ps", "1 1"],
             after=["resname", "all"], writes="rama.ps"),
    Question(MODELS, "ramachandran", "Select symbol for plots [resname, resnum or model]", "mo",
             before=["rama.ps", "1 1", ""], after=["all"], writes="rama.ps"),
    Question(MODELS, "ramachandran", "Select residues (ALA, PRO, ... or all)", before=["rama.ps", "1 1", "", "model"],
             writes="rama.ps"),
    Question(MODELS, "relax", "RELAX_calc: What model do you want (1-2), average or all", "al", after=["x.txt"],
             writes="x.txt"),
    Question(MODELS, "relax 1", "RELAX_calc: File name for output", writes="x.txt"),
    Question(["read pdb pdb1brv.ent"], "hyper", "WHAT_mdl: What model do you want", after=["", "", "coo", "none",
                                                                                         "n", "n", "h.hyp"],
             writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "allowed range in distances (def. 0.5 A)", empty=True,
             after=["", "coo", "none", "n", "n", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "allowed range in jcoup (def. 1.0 Hz)", empty=True, before=[""],
             after=["coo", "none", "n", "n", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "Constraints or coordinates input file", "coo", before=["", ""],
             after=["none", "n", "n", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "How many jotas (none, 6 or 13)", "no",
             before=["", "", "coordinates"], after=["n", "n", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "Do you like relative constraints [y/n]", "n",
             before=["", "", "coordinates", "none"], after=["n", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "prior knowledge extracted from dihedral angles [y/n]", "n",
             before=["", "", "coordinates", "none", "n"], after=["h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "Amount to add/subtract to each angle", empty=True,
             before=["", "", "coordinates", "none", "n", "y"], after=["h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "Uncertainty in relative distances [0.5A]", empty=True,
             before=["", "", "coordinates", "none", "y", "n"], after=["", "h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "Uncertainty in relative J's [2.0unities]", empty=True,
             before=["", "", "coordinates", "none", "y", "n", ""], after=["h.hyp"], writes="h.hyp"),
    Question(["read pdb pdb1brv.ent"], "hyper 1", "HYPER_builder: Output file name", before=["", "", "coordinates",
                                                                                             "none", "n", "n"],
             writes="h.hyp"),
    Question(MODELS, "set offset", "enter value for CyanaOffset (def. 200)", empty=True, says="applying CyanaOffset"),
    Question(MODELS, "set energy", "Cutoff for energy ?_", empty=True),
    Question(MODELS, "write exclude energy", "Energy Cutoff ?_", empty=True),
    Question(MODELS, "delete bad energy", "DELETE_MDL: Energy cutoff", says="Using ENERGY_CUTOFF"),
    Question(MODELS, "delete bad rmsd", "DELETE_MDL: Rmsd  cutoff", says="Using RMSD_MODEL_CUTOFF"),
    Question(MODELS, "evaluate dihedral", "MAIN: Atom ID's", says="ANY_DIH"),
    Question(MODELS, "info", "WHAT_mdl: What model do you want", says="Center of Masses"),
    Question(MODELS, "choose", "SELECT_mdl: What model do you want", says="is being worked out"),
    Question(MODELS, "kabsch", "WHAT_mdl: What model do you want", says="KABSCH_sander:    1 MET"),
    Question(MODELS, "evaluate distance", "MAIN: Atom ID's", says="ANY_DIST"),
    Question(MODELS, "evaluate distance lo", "MAIN: Distance cut-off", says="Num. of dist."),
    Question(MODELS, "see rmsd table", "Ranges [A1-76]", empty=True, says="Printing RMSD table"),
    Question(MODELS, "get", "How many constraints dou you want [10000]", empty=True, after=["", ""],
             says="The value of seed"),
    Question(MODELS, "get", "What is the longest constraint do you want [99.99]", empty=True, before=[""],
             after=[""], says="The value of seed"),
    Question(MODELS, "get", "What seed do you want for random generator [-32]", empty=True, before=["", ""],
             says="The value of seed"),
    Question(RESTRAINTS, "cambia", "Name of the file with alignments", after=["cns", "base"], writes="base.tbl"),
    Question(RESTRAINTS, "cambia", "Format for output file [congen | cns | xplor | dyana]", "cn", empty=True,
             before=["x.aln"], after=["base"], writes="base.tbl"),
    Question(RESTRAINTS, "cambia", "Base Name for the output file", before=["x.aln", "cns"], writes="base.tbl"),
    Question(["read pdb pdb1brv.ent"], "congen", "PREP_CGEN: Base file name", after=["A", "no", "n", "ext", "sum", "",
                                                                                   "1brv_noe.tbl"],
             writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "PREP_CGEN: Chain identication", before=["j"],
             after=["no", "n", "ext", "sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "Do you have DIHEDRAL constraints file (yes/no)", "n",
             before=["j", "A"], after=["n", "ext", "sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "Are there disulfides your molecule (y/n)", "n",
             before=["j", "A", "no"], after=["ext", "sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "How many disulfides", before=["j", "A", "no", "y"],
             after=["1 2", "ext", "sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "From residue# to residue#", before=["j", "A", "no", "y", "1"],
             after=["ext", "sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "SA protocol from DISMAN (or prev. CONGEN) or EXTENDED", "ext",
             before=["j", "A", "no", "n"], after=["sum", "", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "SUM or AVERAGE for the constraints (sum/ave)", "su",
             before=["j", "A", "no", "n", "ext"], after=["", "1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "Which force field (amber/charmm) should I use [amber]", "char",
             empty=True, before=["j", "A", "no", "n", "ext", "sum"], after=["1brv_noe.tbl"], writes="j.seq"),
    Question(["read pdb pdb1brv.ent"], "congen", "Name for the file with CONSTRAINTS CONGEN formatted",
             before=["j", "A", "no", "n", "ext", "sum", ""], writes="j.seq"),
    # the pause of a listing longer than the screen (50 rows): one page more
    Question([], "help evaluate", "Type <return> or 'q' or 'e' <return> to quit", empty=True,
             says="Example:  evaluate angle", pause=True),
    # listings beside a file: the pause comes once the file is whole
    Question(["read pdb 6qf8_model1.pdb"], "relax", "Hit return or 'q'+return", empty=True, before=["x.txt"],
             says="GLY  A  76", pause=True, whole="x.txt"),
    Question(["read pdb 1gya_2models.pdb"], "kabsch 1", "Type <return> or  'q' or 'e' <return> to quit", empty=True,
             says="average EHbond", pause=True, whole="1gya_2models.pdb_Kabsch_Sander"),
    Question(["read pdb 6qf8_model1.pdb"], "dihedral", "Hit return when ready", empty=True, before=["d.txt"],
             says="GLY  A  76", pause=True, whole="d.txt"),
    Question(MODELS, "homa", "Name of template PDB coords", after=["exit"], says="Name of alignment file"),
    Question(MODELS, "homa 6qf8_2models.pdb", "Name of alignment file", after=["exit"], says="HOMA: Number of"),
]

# The answer each question takes on the way to its done evidence, where the
# row's `after` starts with a placeholder answer of its own.
TAKEN = {
    "Output file name ?:_": "s.txt",
    "Name for input file :_": "n.nef",
    "Which model/s (no. [or range, two numbers])": "2",
    "RESET_resnum: Which model?_": "1",
    "DEBUG: level ?_:": "0",
    "New ID for chain ?_": "B",
    "Name for output file ?:_": "d.txt",
    "Enter ranges [3-20,25,30-67]": "1-5",
    "How many intervals (MAXIMUM of five)": "1",
    "WHAT_mdl: What model do you want": "1",
    "SELECT_mdl: What model do you want": "1",
    "MAIN: Atom ID's": "1 1 n 1 ca 1 c 2 n 2 ca",
    "MAIN: Distance cut-off": "3.0",
    "Name of the file with alignments": "x.aln",
    "Name of alignment file": "x.aln",
    "Base Name for the output file": "base",
    "What is the longest constraint": "10",
    "What seed do you want": "7",
    "How many constraints dou you want": "100",
    "PREP_CGEN: Base file name": "j",
    "PREP_CGEN: Chain identication": "A",
    "How many disulfides": "1",
    "From residue# to residue#": "1 2",
    "Name for the file with CONSTRAINTS CONGEN formatted": "1brv_noe.tbl",
    "Name for PostScript output file": "rama.ps",
    "From model: space to model": "1 1",
    "Select residues (ALA, PRO, ... or all)": "all",
    "RELAX_calc: File name for output": "x.txt",
    "HYPER_builder: Output file name": "h.hyp",
    "Input file  name ?": "1brv_noe.tbl",
    "Name of template PDB coords": "6qf8_2models.pdb",
    "Order parameter cutoff": "0.9",
    "DELETE_MDL: Energy cutoff": "100",
    "DELETE_MDL: Rmsd  cutoff": "5",
}


def taken_answer(q):
    """An answer the question takes: its short form, else one of TAKEN."""
    if q.short:
        return q.short
    for key, answer in TAKEN.items():
        if key in q.asks:
            return answer
    return "" if q.empty else None


def script_run(binary, lib, work, lines):
    done = run_quillon(binary, lib, work, "".join(line + "\n" for line in lines), timeout=120)
    return done.returncode, done.stdout


class Terminal:
    """The program on a pseudo-terminal."""

    def __init__(self, binary, lib, work):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # Wide enough that the editor never scrolls a question's line.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 300, 0, 0))
            os.chdir(work)
            os.environ.update(OrvelPATH=lib, TERM="dumb")
            os.environ.pop("INPUTRC", None)
            os.execv(binary, [binary])
        self.screen = b""
        self.seen = 0

    def wait_for(self, text, timeout=10):
        wanted = text.encode()
        end = time.time() + timeout
        while time.time() < end:
            at = self.screen.find(wanted, self.seen)
            if at >= 0:
                self.seen = at + len(wanted)
                return True
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                self.screen += chunk
        return False

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def command(self, line):
        self.wait_for("Quillon> ")
        self.type(line + "\n")

    def finish(self):
        self.command("quit")
        self.wait_for("END* of program detected", 20)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return status

    def text(self):
        return self.screen.decode(errors="replace")


def terminal_run(binary, lib, work, q, answer):
    """The question asked at a terminal and answered by `answer` (a line, or
    the keys "^C" or "^D"), then the marker command; the screen."""
    t = Terminal(binary, lib, work)
    try:
        for line in q.setup:
            t.command(line)
        t.command(q.command)
        for line in q.before:
            time.sleep(0.05)
            t.type(line + "\n")
        if not t.wait_for(q.asks):
            return t.text()  # the question never came: the checks say so
        time.sleep(0.05)  # the editor takes the keys once it reads them
        t.type({"^C": "\x03", "^D": "\x04"}.get(answer, answer + "\n"))
        if answer in ("^C", "^D", "q") or (answer == "" and not q.empty) or answer in (MARKER, COMMAND_SHORT):
            pass
        else:
            for line in q.after:
                time.sleep(0.1)
                t.type(line + "\n")
        time.sleep(0.1)
        if answer not in (MARKER, COMMAND_SHORT):
            t.command(MARKER)
        t.wait_for(MARKED)
        t.finish()
    finally:
        try:
            os.kill(t.pid, signal.SIGKILL)
            os.waitpid(t.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
    return t.text()


def new_work(data):
    """A folder holding the input files."""
    work = tempfile.mkdtemp(prefix="quillon-q-")
    for name in FILES:
        shutil.copy(os.path.join(data, name), work)
    with open(os.path.join(work, "x.aln"), "w") as f:
        f.write(ALIGNMENT)
    return work


SETUP_FILES = {}
WHOLE_FILES = {}


def files_of_setup(binary, lib, data, setup):
    """The files a folder holds after the setup lines alone: the inputs and
    whatever the setup wrote."""
    key = tuple(setup)
    if key not in SETUP_FILES:
        work = new_work(data)
        try:
            script_run(binary, lib, work, setup)
            SETUP_FILES[key] = set(os.listdir(work))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return SETUP_FILES[key]


def whole_file(binary, lib, data, q):
    """The file `q.whole` as a script of the row's lines writes it."""
    if str(q) not in WHOLE_FILES:
        work = new_work(data)
        try:
            script_run(binary, lib, work, q.setup + [q.command] + q.before)
            with open(os.path.join(work, q.whole), "rb") as f:
                WHOLE_FILES[str(q)] = f.read()
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return WHOLE_FILES[str(q)]


def check(binary, lib, data, q, mode, kind):
    """One answer of one question in one mode; a list of faults."""
    work = new_work(data)
    try:
        taken = taken_answer(q)
        answer = {"command": MARKER, "short": q.short or COMMAND_SHORT, "empty": "", "ctrl-c": "^C",
                  "eof": "^D", "taken": taken, "q": "q"}[kind]
        takes = kind == "taken" or kind == "short" and q.short or kind == "empty" and q.empty
        faults = []
        if answer is None:
            return ["%s: no answer known that it takes" % q]
        if mode == "script":
            lines = q.setup + [q.command] + q.before
            if kind != "eof":
                lines += [answer] + (q.after if takes else []) + ([] if kind == "command" else [MARKER])
            status, out = script_run(binary, lib, work, lines)
            if kind == "eof" and UNANSWERED not in out:
                faults.append("no answer not said")
            if status != (0 if takes else 1):
                faults.append("status %d" % status)
        else:
            out = terminal_run(binary, lib, work, q, answer)
            if kind in ("ctrl-c", "eof") and UNANSWERED not in out:
                faults.append("no answer not said")
        done = q.done(work, out)
        if takes and done is False:
            faults.append("not done")
        if not takes and done:
            faults.append("done though not answered")
        if q.whole:
            path = os.path.join(work, q.whole)
            if not os.path.exists(path) or open(path, "rb").read() != whole_file(binary, lib, data, q):
                faults.append("%s not as a script writes it" % q.whole)
        if not takes:
            written = set(os.listdir(work)) - files_of_setup(binary, lib, data, q.setup) - {HISTORY, q.whole}
            if written:
                faults.append("wrote %s though not answered" % ", ".join(sorted(written)))
        if kind == "command" and "`%s' is a command: it runs next" % MARKER not in out:
            faults.append("the command line did not run next")
        if kind != "eof" or mode == "terminal":
            if MARKED not in out[out.find(q.asks):]:
                faults.append("the next command did not run")
        return ["%s [%s, %s]: %s\n%s" % (q, mode, kind, f, out[out.find(q.asks) - 200:][:1500]) for f in faults]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    binary, lib, data = (os.path.abspath(a) for a in sys.argv[1:4])
    only = sys.argv[4] if len(sys.argv) > 4 else None
    jobs = []
    for q in QUESTIONS:
        if only and only not in str(q):
            continue
        for mode in ("terminal",) if q.pause or q.terminal else ("script", "terminal"):
            for kind in ("command", "short", "empty", "ctrl-c", "eof") + (("q",) if q.pause else ()):
                if mode == "script" and kind == "ctrl-c":
                    continue  # a script has no keys to press
                jobs.append((q, mode, kind))
        if not q.pause:
            jobs.append((q, "terminal" if q.terminal else "script", "taken"))
    workers = 2 if built_with_sanitizers() else 8
    for setup in {tuple(q.setup) for q, _, _ in jobs}:
        files_of_setup(binary, lib, data, list(setup))
    for q in {q for q, _, _ in jobs if q.whole}:
        whole_file(binary, lib, data, q)
    faults = []
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for found in pool.map(lambda job: check(binary, lib, data, *job), jobs):
            faults += found
    for fault in faults:
        print(fault)
        print("-" * 60)
    print("%d questions, %d runs, %d faults" % (len({str(j[0]) for j in jobs}), len(jobs), len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
