"""Words of a command line are taken for what they name or refused: a model
number names a model held (the average slot once an average is built) and an
option word is one of the command's words. A refused line fails (status 1),
says what it refused, and leaves what was held as it was. On the example
ensemble (pdb1brv.ent, 48 models, its 261 restraints); each case runs after
`select 3 171-175 ca` and writes the selection and the model count after it.

Usage: test_words_named.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch, scratch  # noqa: E402

SETUP = "read pdb pdb1brv.ent\nread noes xplor 1brv_noe.tbl\nselect 3 171-175 ca\n"
AFTER = "which\nwrite coordinates pdb select sel.pdb\nquit\n"
LISTS = "the lists: rama, models, residues, energy, rmsd, det, chi1 or omega"
HELD = "  > WHAT_mdl: ** 48 models are in memory"

# (line, what it must say); every one is refused.
REFUSED = [
    ("initial abc", "  > INIT: `abc' is no whole model number from 1 to 49: nothing done"),
    ("initial A*", "  > INIT: `A*' is no whole model number from 1 to 49: nothing done"),
    ("select 1e308 171-180", "  > SelectModule: `1e308' is no whole model number from 1 to 48"),
    ("select 2.5 171-180", "  > SelectModule: `2.5' is no whole model number from 1 to 48"),
    ("select 2-60 171-180", "  > SelectModule: `60' is no whole model number from 1 to 48"),
    ("see good", "   SHOW: no list is named of see good; " + LISTS),
    ("see bad 3", "   SHOW: `3' is no list of see bad; " + LISTS),
    ("see foo", "  > see: `foo' is not understood; the words it takes: a model number, model N,"),
    ("see -5", "  > `-5' names no model: models 1 to 48 are held, and 49 the average once"),
    ("see 49", "  > `49' names no model: models 1 to 48 are held, and 49 the average once"),
    ("choose 49", "  > `49' names no model: models 1 to 48 are held, and 49 the average once"),
    ("choose 2.5", "  > `2.5' names no model: models 1 to 48 are held, and 49 the average once"),
    ("delete 49", "  > DELETE_MDL: *** when trying to delete from 49 to 49  ***"),
    # model words: no number is read from the digits a word begins with, and
    # a word beginning with a is not all
    ("reset 1e308", "  > RESET_resnum: `1e308' is no whole model number from 1 to 48"),
    ("reset 2.5", "  > RESET_resnum: `2.5' is no whole model number from 1 to 48"),
    ("restore residues 2-60", "  > RESET_resnum: `60' is no whole model number from 1 to 48"),
    ("missing abc", "  > `abc' names no model: models 1 to 48 are held"),
    ("missing author", "  > `author' names no model: models 1 to 48 are held"),
    ("missing A*", "  > `A*' names no model: models 1 to 48 are held"),
    # ranges and residues that name nothing held
    ("select * 999-1000", "  > SelectResidue: `999-1000' holds no residue of the models chosen: the selection stays"),
    ("evaluate distance 1 171-175 CA 180 CA", "  > EVALUATE: `171-175' names no residue: a number (A12 or A:12"),
    ("evaluate residue foo", "  > EVALUATE: `foo' names no residue of model 1"),
    ("evaluate residue 999", "  > EVALUATE: `999' names no residue of model 1"),
    # option words the command does not take
    ("class X", "  > class: `X' is not understood; the words it takes: energy (also when absent) or rmsd"),
    ("expand X", "  > expand: `X' is not understood; the words it takes: flags (-bb, -hea ...), core or dao, then a "
                 "threshold, n or l"),
    ("expand core X", "  > expand: `X' is not understood; the words it takes: a threshold, n (<u2> itself) or l"),
    ("expand -bb core X", "  > expand: `X' is not understood; the words it takes: a threshold, n (<u2> itself) or l"),
    ("set bf X 2", "  > set bf: `X' is not understood; the words it takes: da, we (or ex) and co, two of them"),
    ("write phi phi.txt X", "  > write: `X' is not understood; the words it takes: the file name alone"),
    # a question asked in batch mode takes no command line as its answer
    ("write", "  > the answer `which' is refused, the command ends"),
]


def selected_atoms(work):
    with open(os.path.join(work, "sel.pdb")) as f:
        return [line[12:27] for line in f if line.startswith("ATOM")]


def check_refusals(binary, lib, work):
    run_batch(binary, lib, work, SETUP + AFTER)
    before = selected_atoms(work)
    assert len(before) == 5 and all(" CA " in atom for atom in before), before
    for line, says in REFUSED:
        out = run_batch(binary, lib, work, SETUP + line + "\n" + AFTER, status=1)
        assert "1 command failed, the first at line 4 of the script" in out, (line, out[-2500:])
        assert says in out, (line, says, out[-2500:])
        assert HELD in out, (line, out[-1500:])
        assert selected_atoms(work) == before, line
        assert "Initializing" not in out and "created a set of" not in out, line


def check_taken(binary, lib, work):
    """The words these commands do take: see bad models lists the models,
    choose takes a model held and the average slot once an average is held,
    noes compl takes a cut-off, and a file name the report is written to."""
    out = run_batch(binary, lib, work, SETUP + "see bad models\nchoose 48\naverage backbone\nchoose 49\n"
                    "noes compl 5 \nnoes compl report.txt\n" + AFTER)
    assert "the 48 is being worked out" in out and "the 49 is being worked out" in out
    assert "created a set of" in out and "with CutOff 5.0" in out and "with CutOff 4.0" in out
    assert "  > NOE_compl: the report is written to report.txt as well" in out
    with open(os.path.join(work, "report.txt")) as f:
        assert "NOE completeness:" in f.read()


def check_nothing_measured(binary, lib, work):
    """An atom word that names no atom selects nothing: it is refused and the
    selection stays; a gyration without a selection measures nothing and
    fails; the range question of see rmsd table offers every residue held,
    which an empty answer takes (before: an example the answer was refused
    for)."""
    out = run_batch(binary, lib, work, SETUP + "select * * XYZ\nquit\n", status=1)
    assert "  > SelectAtom: `XYZ' names no atom of those residues: the selection stays" in out, out[-2000:]
    out = run_batch(binary, lib, work, SETUP + "select reset\nevaluate gyration\nquit\n", status=1)
    assert "  > MENU: *No* selction, make a selection first" in out, out[-2000:]
    out = run_batch(binary, lib, work, SETUP + "see rmsd table\n\nquit\n")
    assert "  > Ranges [A171-189] :_? " in out and "(up diagonal--backbone" in out, out[-2000:]


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl") as work:
        check_refusals(binary, lib, work)
        check_taken(binary, lib, work)
        check_nothing_measured(binary, lib, work)


if __name__ == "__main__":
    main()
