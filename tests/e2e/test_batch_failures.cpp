// Scripts that go wrong: every later line still runs, the failures are
// counted and named at the end, and the exit status says so. Inputs that are
// not what they claim are refused with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "interpreter/command_table.h"
#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kPdb = "1l2y_3models.pdb";

// Runs the script with the files of tests/data, the three-model file unless
// others are named.
RunResult runWithFiles(const std::string& script, const std::vector<std::string>& files = {kPdb}) {
    return run(script, files);
}

const char* const kEnd = "\nQuillon>  *END* of program detected, BYE! ...\n";

}  // namespace

TEST(BatchFailures, EveryLineRunsAndTheEndCountsTheFailures) {
    RunResult r = runWithFiles("read pdb nothere.pdb\n"  // 1: no such file
                               "read coordinates pdb 1l2y_3models.pdb\n"
                               "9\n"      // 3: no model 9
                               "bogus\n"  // 4: no command
                               "# a comment line\n"
                               "read pdb 1l2y_3models.pdb\n"
                               "write coordinates pdb all out.pdb\n"
                               "quit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(" ** -> efopen(): can't open file nothere.pdb: No such file or directory\n"),
              std::string::npos);
    EXPECT_EQ(r.err.find("efopen(): Name for input file"), std::string::npos);  // not asked again
    EXPECT_TRUE(has(r, "  > the answer `9' is refused, the command ends\n"));
    EXPECT_TRUE(has(r, "\nQuillon> 3 commands failed, the first at line 1 of the script\n" + std::string(kEnd)));
    EXPECT_EQ(CountOf(r.file("out.pdb"), "\nMODEL "), 3);  // the lines after the failures ran

    // The first failing line counts the answer lines before it.
    r = runWithFiles("read coordinates pdb 1l2y_3models.pdb\n2\nread pdb nothere.pdb\n");
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 3 of the script\n"));
}

TEST(BatchFailures, ScriptsWithoutFailuresAndCommentLinesEndWithZero) {
    for (const char* script : {"read pdb 1l2y_3models.pdb\nquit\n", "# comment\nread pdb 1l2y_3models.pdb\n#\n"}) {
        RunResult r = runWithFiles(script);
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_FALSE(has(r, "failed, the first at line")) << script;
    }
}

TEST(BatchFailures, AnOutputThatCannotBeOpenedEndsItsCommandOnly) {
    RunResult r = runWithFiles("see noes ia nodir/F\nread pdb 1l2y_3models.pdb\nwrite allmo nodir/G\nquit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "no distance restraint read: nothing written"));  // nothing to list: nothing opened
    EXPECT_NE(r.err.find("can't open file nodir/G"), std::string::npos);
    EXPECT_EQ(r.err.find("can't open file read pdb"), std::string::npos);  // the next line is no file name
    EXPECT_TRUE(has(r, "*** SUMMARY ***"));
    EXPECT_TRUE(has(r, "\nQuillon> 2 commands failed, the first at line 1 of the script\n"));
}

TEST(BatchFailures, ArgumentsOtherThanTheModesGetTheUsage) {
    RunOptions options;
    options.args = {"script.txt"};
    RunResult r = RunQuillon("quit\n", options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("quillon: `script.txt' is no option\nusage: quillon [-s | -S]\n"), std::string::npos);
    EXPECT_NE(r.err.find("OrvelPATH"), std::string::npos);
    EXPECT_EQ(r.out, "");
    for (const char* help : {"-h", "--help"}) {
        options.args = {help};
        r = RunQuillon("", options);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out.compare(0, 25, "usage: quillon [-s | -S]\n"), 0) << help;
    }
    options.args = {"-S"};
    EXPECT_EQ(RunQuillon("quit\n", options).status, 0);
}

TEST(BatchFailures, FilesThatAreNotWhatTheyClaimAreRefusedAndMemoryStays) {
    RunResult r = runWithFiles("read pdb 1l2y_3models.pdb\n"
                               "read pdb /dev/null\n"
                               "read pdb /\n"
                               "read coordinates pdb /dev/null\n"
                               "read constraints xplor /\n"
                               "read constraints xplor 1l2y_3models.pdb\n"
                               "write coordinates pdb all out.pdb\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(CountOf(r.out, "not read: it holds no ATOM or HETATM record; the models in memory stay as they were\n"),
              2);
    EXPECT_NE(r.err.find("can't open file /: it is a directory\n"), std::string::npos);
    EXPECT_TRUE(has(r, "  > locate_file(): *Error* `/' is a directory: nothing read\n"));
    EXPECT_TRUE(has(r, "  > READING_all: ** `1l2y_3models.pdb' not read: a PDB file: read it with read pdb "
                       "1l2y_3models.pdb\n"));
    EXPECT_FALSE(has(r, "No model (or atoms), jumping back"));
    EXPECT_EQ(CountOf(r.file("out.pdb"), "\nMODEL "), 3);
    EXPECT_TRUE(has(r, "\nQuillon> 5 commands failed, the first at line 2 of the script\n"));
}

// Text where a number is asked, and a value left out, set nothing and fail
// the command.
TEST(BatchFailures, SettingsThatAreNoNumbersChangeNothing) {
    RunResult r = runWithFiles("set cutupl abc\nset cutupl\nset gap 3\nset vdw 2.5x\n", {});
    EXPECT_TRUE(has(r, "  > set cutupl: `abc' is no cut-off in A from -100 to 100: nothing done\n"));
    EXPECT_TRUE(
        has(r, "  > set cutupl: no word given: nothing done; the words it takes: a cut-off in A from -100 to 100\n"));
    EXPECT_TRUE(has(r, "  > set vdw: `2.5x' is no distance in A from 0 to 10: nothing done\n"));
    EXPECT_TRUE(has(r, "\nQuillon> 3 commands failed, the first at line 1 of the script\n"));

    // The cut-off of the violation listing stays the one set before.
    r = runWithFiles("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nset cutupl 0.5\n"
                     "set cutupl foo\nset cutupl 0.6x\nset target foo\nset debug 5-1\nsee violation noe\n",
                     {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_TRUE(has(r, "  Writing Residual Violations greater than 0.50 to screen \n")) << r.out;
    EXPECT_TRUE(has(r, "  > set target: `foo' is no whole model number from 1 to 6000: nothing done\n"));
    EXPECT_TRUE(has(r, "  > set debug: `5-1' is no whole debug level from -10 to 99: nothing done\n"));
    EXPECT_FALSE(has(r, "DEBUG: level now"));
    EXPECT_TRUE(has(r, "\nQuillon> 4 commands failed, the first at line 4 of the script\n"));
}

TEST(BatchFailures, AnotherSequenceIsAppendedWithOneWarning) {
    RunResult r = runWithFiles("read pdb pdb1brv.ent\nread pdb 1l2y_3models.pdb\nread pdb pdb1brv.ent\n"
                               "write coordinates pdb all out.pdb\n",
                               {kPdb, "pdb1brv.ent"});
    EXPECT_TRUE(has(r, "  > ReadCoordsPdb(): ** Warning: the sequence of `1l2y_3models.pdb' differs from the one in "
                       "memory at residue 1 (held: VAL 171, read: ASN 1); its models are appended\n"));
    EXPECT_EQ(CountOf(r.out, "differs from the one in memory"), 1);
    EXPECT_EQ(CountOf(r.file("out.pdb"), "\nMODEL "), 48 + 3 + 48);
}

// Each form, then a marker command on the next line: the marker runs (a
// refused answer that is a command runs as one, a listing reads no line),
// and the form ends with the status and the line it should.
TEST(BatchFailures, ScriptsAreNeverMisread) {
    const std::string models = "read pdb 6qf8_2models.pdb\n";
    const std::string restraints = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
    const char* const marker = "see vars\n";
    struct Case {
        std::string setup;
        const char* form;
        bool fails;
        const char* says;
    } cases[] = {
        // questions that get the script's next command as their answer
        {restraints, "write constraints xplor out.tbl", true, "  > `see vars' is no percentage from 0 to 1000\n"},
        {"", "read sequence 1brv.seq", true, "  >READ_sequence: ** `see vars' is no residue number (-999 to 9999)"},
        {models, "order", true, "  > ORDER_param: `see vars' is no order-parameter cut-off from 0 to 2\n"},
        {models, "average", true, "  > `see vars' is a command, not an answer\n"},
        {restraints, "analysis", true, "  > `see vars' is a command, not an answer\n"},
        {models, "rmsd backbone\n1", true, "Numb. of interv. too high,choose again 1-5\n"},
        {models, "delete", true, "  > DELETE_MDL: `see' is no whole model number from 1 to 2\n"},
        {models, "reset", true, "  > RESET_resnum: `see' is no whole model number from 1 to 2\n"},
        {models, "dihedral", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "hbond 2", true, "  > `see vars' is no distance cut-off in A from 0 to 10\n"},
        {models, "hbond 2\n3.5", true, "  > `see vars' is no angle cut-off in degrees from 0 to 180\n"},
        {models, "hbond all foo", true,
         "  > HYDRGN_bnd: `foo' is no distance cut-off in A from 0 to 10: nothing done\n"},
        {models, "noes matrix 1 5\nA title", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "ramachandran\nrama.ps\n0 0", true,
         "  > RAMA: Title for PostScript drawing : ?_   > `see vars' is a command, not an answer\n"
         "  > the answer `see vars' is refused"},
        // questions that take any text (a file or chain name) take no command line
        {models, "dihedral all", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "phi 1", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "write", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "write coordinates", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "chain", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "rmsd coords backbone 1-5 1", true, "  > the answer `see vars' is refused, the command ends\n"},
        {models, "rmsd coords backbone", true, "  > the answer `see vars' is refused, the command ends\n"},
        // words of no kind or type
        {models, "write y.txt", true,
         "  > WRITER: ** `y.txt' is none of coordinates, constraints, noes, upl, lol, "
         "expect, aco, rdc, shifts, sequence or Residue: nothing written\n"},
        {models, "close 1\n2.0", true, "  > `see vars' is a command, not an answer\n"},
        {restraints, "noes foo", true, "Quillon> [noes foo] is not understood\n"},
        {models, "to foo", true, "Quillon> [to foo] is not understood\n"},
        {models, "set foo 3", true, "Quillon> *WARN* set command with no effect: `foo' names no setting\n"},
        {"", "help foo", true, "No available help on requested topic!\n"},
        {"", "help se", true, "Ambiguous help topic requested!\n Candidates: SEE SELECT SET\n"},
        {models, "represent foo", true, "  > represent: `foo' is not understood; the words it takes: all, well,"},
        {models, "restore foo", true, "  > restore: `foo' is not understood; the words it takes: noes,"},
        {models, "clear foo", true, "  > clear: `foo' is not understood; the words it takes: noes,"},
        {models, "expect foo", true, "  > expect: `foo' is not understood; the words it takes: keep,"},
        {models, "coordinates foo", true, "  > coordinates: `foo' is not understood; the words it takes: to\n"},
        {models, "parse foo", true, "  > parse: `foo' is not understood; the words it takes: nef,"},
        {models, "rdc foo", true, "  > rdc: `foo' is not understood; the words it takes: to,"},
        {models, "shifts foo", true, "  > shifts: `foo' is not understood; the words it takes: renumber"},
        {models, "aco foo", true, "  > aco: `foo' is not understood; the words it takes: to,"},
        {models, "swap foo", true, "  > swap: `foo' is not understood; the words it takes: arom\n"},
        {models, "random foo", true, "  > random: `foo' is not understood; the words it takes: mode\n"},
        {"", "help hbonds", false, " hbond (also hydro) -- hydrogen bonds"},
        // numbers beyond what they name
        {models, "evaluate residue 2147483648", true,
         "  > EVALUATE: `2147483648' is no whole residue number from -999 to 9999: nothing done\n"},
        {models, "set occu 2147483648", true,
         "  > set occupancy: `2147483648' is no value from -99.99 to 999.99: nothing done\n"},
        {models, "set temp 1000", true, "  > set temp: `1000' is no value from -99.99 to 999.99: nothing done\n"},
        {models, "select dom 2147483648", true,
         "  > SelectDomain(): `2147483648' is no whole domain number from 0 to 999: nothing done\n"},
        {models, "close 1\n2.0\nfoo", true, "  > `foo' is none of hydr, heavy or all\n"},
        {models, "write rmsd table", true,
         "  > RMSD_table: `see vars' is no residue range (as 4-30,40-56,57, A* or A:4..A:30)\n"},
        // nothing held to work on
        {models, "renumber shifts 1", true, "**NO chemical shifts present**, first read a Chemical Shifts file"},
        {models, "renumber noes 1", true, "  ** renumber: no noes held in chain *: nothing renumbered \n"},
        // a name that begins like "unknown" is a name
        {restraints, "write upl cyana unkout.upl", false, " > write_constraints_dyana(): "},
        // listings that would pause at a terminal
        {models, "see model 2", false, "  > SetModelProperties:  2   A  GLY     76 "},
        {models, "dihedral 1\nphi.txt", false, "\n  GLY  A  76 "},
        {"", "see library atom", false, " -> 1092 Res.:  ATOM ANY "},
        {restraints, "see noes format", false, "{HB3  HB3  HB1  HB3  xx  }"},
        {restraints, "see noes shift", false, "\n   ** There are a total of 522 missing shifts\n"},
        // model numbers and words the command refuses
        {models, "fitt 99", true,
         "  > `99' names no model: models 1 to 2 are held, and 3 the average once average builds it\n"},
        {models, "fitt 1 foo", true,
         "  > `foo' is no atom class: backbone, backO, backCB, heavy, all, trace or sele\n"},
        {models, "fitt zqv 1 9", true, "  > `9' names no model: models 1 to 2 are held\n"},
        {models, "delete 99", true, "  > DELETE_MDL: *** when trying to delete from 99 to 99  ***\n"},
        {models, "delete foo", true, "  > DELETE_MDL: `foo' is no whole model number from 1 to 2\n"},
        {models, "see model 99", true,
         "  > `99' names no model: models 1 to 2 are held, and 3 the average once average builds it\n"},
        {models, "missing 99", true,
         "  > `99' names no model: models 1 to 2 are held, and 3 the average once average builds it\n"},
        {models, "evaluate angle 99 # n # ca # c", true,
         "  > `99' names no model: models 1 to 2 are held, and 3 the average once"},
        {models, "evaluate phi 99", true, "  > `99' names no model: models 1 to 2 are held, and 3 the average once"},
        {models, "write rmsd 99 F", true, "  > `99' names no model: models 1 to 2 are held\n"},
        {models, "reset foo", true, "  > RESET_resnum: `foo' is no whole model number from 1 to 2\n"},
        {models, "reset 1 foo", true,
         "  > RESET_resnum: `foo' is no whole residue number from -999 to 9999: nothing done\n"},
        {models, "renumber foo 1", true, "  ** renumber: `foo' is none of coordinates, noes, rdc, aco or shifts"},
        {models, "renumber coordinates x", true,
         "  ** renumber: `x' is no residue number (-999 to 9999): nothing renumbered"},
        {models, "fix foo", true, "**WARNING** You should provide either label or stereo"},
        {models, "set rdc 40 1-2", true, " **error** selected RDC range `1-2' out of bounds (RDCs 1 to 0 are held) "},
        {models, "info", true, "  > the answer `see vars' is refused, the command ends\n"},
        {"", "debug", true, " > DEBUG: `see vars' is no whole debug level from -10 to 99\n"},
        {restraints, "write constraints zzz out.tbl", true, "** format `zzz' unknown or not supported **\n"},
        {restraints, "write constraints dis out.tbl", true, "** Ambiguous, it can be disman or discover"},
        {"", "see noes ia", true, "   Menu(): no distance restraint read: nothing listed\n"},
        {restraints, "see noes cen nodir/F", true,
         "safeopen(): *** Can't open file (check writing permissions)nodir/F"},
        {models, "rmsd coords backbone 900-905 1", true, "  > RMSD_coords: ** no backbone atom in res. [900..905],"},
        {models, "rmsd foo", true, "  > RMSD : `foo' is none of coords, dihedrals, backbone, all, best or selected\n"},
    };
    for (const Case& c : cases) {
        const std::string script = c.setup + c.form + "\n" + marker;
        RunResult r = runWithFiles(script, {"6qf8_2models.pdb", "pdb1brv.ent", "1brv_noe.tbl", "1brv.seq"});
        EXPECT_TRUE(has(r, "    Show Vars -> Debug value:")) << c.form << "\n" << r.out;
        EXPECT_EQ(r.status, c.fails ? 1 : 0) << c.form;
        EXPECT_TRUE(has(r, c.says)) << c.form << "\n" << r.out;
        if (c.fails) {
            const int formLine = CountOf(c.setup, "\n") + 1;
            EXPECT_TRUE(has(r, "command failed, the first at line " + std::to_string(formLine))) << c.form;
        }
        EXPECT_FALSE(has(r, "not a valid command")) << c.form;
        EXPECT_EQ(r.exists("out.tbl"), false) << c.form;
        EXPECT_FALSE(r.exists("see vars")) << c.form;
    }
}

// A file name asked for is never a command line of the script: the command
// runs next and no file of its name is written. A name that only begins
// like a command (version.txt, versions) is a name.
TEST(BatchFailures, AFileNameQuestionRunsTheCommandItIsGiven) {
    RunResult r = runWithFiles("read pdb 6qf8_2models.pdb\ndihedral all\nversion\n", {"6qf8_2models.pdb"});
    EXPECT_FALSE(r.exists("version"));
    EXPECT_TRUE(has(r, "  > `version' is a command: it runs next\n"));
    EXPECT_TRUE(has(r, "Quillon>           Max. Number of models       :"));
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n"));
    for (const char* name : {"version.txt", "versions"}) {
        r = runWithFiles(std::string("read pdb 6qf8_2models.pdb\ndihedral all\n") + name + "\n", {"6qf8_2models.pdb"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_TRUE(has(r.file(name), "GLY")) << name;
    }
    // The whole command words the table holds cut short count as well.
    struct Case {
        const char* line;
        const char* ran;
    } cases[] = {{"delete 2 5", "*** when trying to delete from 2 to 5  ***"},
                 {"ramachandran", "  > RAMA: Name for PostScript output file ?_:"}};
    for (const Case& c : cases) {
        r = runWithFiles(std::string("read pdb 6qf8_model1.pdb\nrelax\n") + c.line + "\n", {"6qf8_model1.pdb"});
        EXPECT_FALSE(r.exists(c.line)) << c.line;
        EXPECT_TRUE(has(r, std::string("  > `") + c.line + "' is a command: it runs next\n")) << c.line;
        EXPECT_TRUE(has(r, c.ran)) << c.line;
        EXPECT_EQ(r.status, 1) << c.line;
    }
}

// The file question of a read takes no command line of the script either:
// the read fails and the line runs next.
TEST(BatchFailures, TheFileQuestionOfAReadRunsTheCommandItIsGiven) {
    for (const char* read : {"read constraints xplor", "read aco xplor", "read rdc xplor", "read sequence",
                             "read coordinates pdb", "read constraints"}) {
        RunResult r = runWithFiles(std::string("read pdb 6qf8_2models.pdb\n") + read + "\nauthor\n",
                                   {"6qf8_2models.pdb"});
        EXPECT_TRUE(has(r, "  > `author' is a command: it runs next\n")) << read;
        EXPECT_TRUE(has(r, " Quillon is written and maintained by the Quillon developers.")) << read;
        EXPECT_FALSE(has(r, "input file author")) << read;
        EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n")) << read << r.out;
    }
    // No name at the end of the script reads nothing and fails; exit gives the read up.
    EXPECT_EQ(runWithFiles("read sequence\n", {}).status, 1);
    EXPECT_EQ(runWithFiles("read sequence\nexit\n", {}).status, 0);
}

// Nor does any question of a write or of a job take a command line it does
// not offer as its answer: the command fails and the line runs next.
TEST(BatchFailures, TheQuestionsOfWritesAndJobsRunTheCommandTheyAreGiven) {
    const char* const asked[] = {
        "write\nx.pdb\ncoordinates\n",                // which atoms
        "write\nx.pdb\ncoordinates\nall\n",           // which models
        "write\nx.pdb\nsequence\n",                   // one or three letters
        "write\nx.pdb\nsequence\nthree\n",            // which form
        "congen\n",                                   // the base name
        "congen\njob\nA\n",                           // a dihedral file, yes or no
        "congen\njob\nA\nno\nno\n",                   // the protocol
        "congen\njob\nA\nno\nno\next\n",              // sum or average
        "congen\njob\nA\nno\nno\next\nsum\n",         // the force field
        "congen\njob\nA\nno\nno\next\nsum\namber\n",  // the restraint file
    };
    for (const char* questions : asked) {
        RunResult r = runWithFiles(std::string("read pdb 6qf8_2models.pdb\n") + questions + "author\n",
                                   {"6qf8_2models.pdb"});
        EXPECT_TRUE(has(r, "  > `author' is a command: it runs next\n")) << questions;
        EXPECT_TRUE(has(r, " Quillon is written and maintained by the Quillon developers.")) << questions;
        EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n")) << questions;
        EXPECT_FALSE(r.exists("x.pdb")) << questions;
    }
}

// An answer to a question of a write is a line whose first word is one the
// question offers; a command line whose first word is none of them (though
// a short form of the table, "se" for the selected models, "p" for pdb,
// "cha" for CHARMM, "lis" for a shift list, begins it or lies in it) ends the
// write, which fails, and runs next: a bare write, a file name, then
// `see shifts yes' and `author' runs both lines.
TEST(BatchFailures, TheQuestionsOfAWriteTakeOnlyTheWordsTheyOffer) {
    const std::string models = "read pdb 6qf8_2models.pdb\n";
    const std::string restraints = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
    struct Case {
        std::string setup;
        const char* questions;
        const char* command;  // the line given as the last answer
        const char* ran;      // what it prints when it runs; nullptr: nothing of its own
    } cases[] = {
        {models, "write\nout.txt\n", "see shifts yes", "**NO chemical shifts present**"},
        {models, "write\nout.txt\ncoordinates\nall\n", "see vars", "Show Vars -> Total models on memory:    2"},
        {models, "write\nout.txt\ncoordinates\nall\nall\n", "phi", "PHI_PSI_CHI_eval: What model do you want"},
        {models, "write\nout.txt\nshifts\n", "list", "SetModelProperties(): MODEL number: 1"},
        {restraints, "write\nout.txt\nnoes\n", "chain B", nullptr},
    };
    for (const Case& c : cases) {
        const std::string script = c.setup + c.questions + c.command + "\nauthor\n";
        RunResult r = runWithFiles(script, {"6qf8_2models.pdb", "pdb1brv.ent", "1brv_noe.tbl"});
        EXPECT_TRUE(has(r, std::string("  > `") + c.command + "' is a command: it runs next\n")) << script << r.out;
        EXPECT_TRUE(!c.ran || has(r, c.ran)) << script << r.out;
        EXPECT_TRUE(has(r, " Quillon is written and maintained by the Quillon developers.")) << script;
        const int writeLine = CountOf(c.setup, "\n") + 1;
        EXPECT_TRUE(has(r, "failed, the first at line " + std::to_string(writeLine) + " of the script\n")) << script;
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_FALSE(r.exists("out.txt")) << script;
    }
    // The words the questions offer, whole or cut short, are answers.
    RunResult r = runWithFiles(models + "write\nout.pdb\ncoo\nback\n2\npdb\n", {"6qf8_2models.pdb"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("out.pdb"), " CA  MET A   1")) << r.file("out.pdb").substr(0, 400);
}

// Reads and writes of nothing, and analyses of nothing held, say why and
// fail: no file opened or written, nothing kept.
TEST(BatchFailures, WhatFindsNothingToWorkOnSaysWhyAndFails) {
    struct Case {
        const char* script;
        const char* says;
        const char* notWritten;
    } cases[] = {
        {"read nef missing.nef\n", "  > READER: cannot open the NEF file `missing.nef': No such file or directory\n",
         nullptr},
        {"read star missing.str\n",
         "  > READER: cannot open the NMR-STAR file `missing.str': No such file or directory\n", nullptr},
        {"read nef\n", "  > READER: no NEF file named: `read nef FILE' reads one\n", nullptr},
        {"read star\n", "  > READER: no NMR-STAR file named: `read star FILE' reads one\n", nullptr},
        {"read nef 2l9r_docr.nef noe\nwrite upl cyana x.upl\n",
         "  > READER: ** no sequence held for the restraints of `2l9r_docr.nef' to name: nothing read", "x.upl"},
        {"read shifts 1brv.prot\nwrite sequence s.txt three\n",
         "  > WRITER_seq: ** Warning: NO sequence held (read coordinates or a sequence first): nothing written\n",
         "s.txt"},
        {"dihedral all\n", "  > PHI_PSI_CHI_prep: ** No molecule read or atoms > MAXATOMS ", nullptr},
        {"see violation noe v.txt\n", "  > VIOLATIONS: ** no distance restraint held: nothing measured\n", "v.txt"},
        {"read pdb pdb1brv.ent\nsee violation v.txt\n",
         "  > VIOLATIONS: ** no distance or dihedral restraint held: nothing measured\n", "v.txt"},
        {"write nef n.nef\n", "  > WRITER: ** nothing held to write in a NEF file", "n.nef"},
        {"write star s.str\n", "  > WRITER: ** nothing held to write in an NMR-STAR file", "s.str"},
    };
    for (const Case& c : cases) {
        RunResult r = runWithFiles(c.script, {"nef/2l9r_docr.nef", "1brv.prot", "pdb1brv.ent"});
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_TRUE(has(r.out + r.err, c.says)) << c.script << r.out << r.err;
        EXPECT_FALSE(has(r, " NOE read")) << c.script;
        if (c.notWritten) {
            EXPECT_FALSE(r.exists(c.notWritten)) << c.script;
        }
    }
}

namespace {

// The files of the run's directory that the script wrote: every file but
// those copied in and the run's own streams (.stdin, .stdout, .stderr).
std::vector<std::string> filesWritten(const RunResult& r, const std::vector<std::string>& inputs) {
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(r.dir)) {
        const std::string name = entry.path().filename().string();
        bool input = name[0] == '.';
        for (const std::string& in : inputs) input = input || std::filesystem::path(in).filename() == name;
        if (!input) written.push_back(name);
    }
    return written;
}

}  // namespace

// A command with nothing held to work on says why and fails, counted at its
// line, and writes nothing; with what it needs held the same command
// succeeds.
TEST(BatchFailures, CommandsWithNothingHeldSayWhyAndFail) {
    const std::string models = "read pdb 1l2y_3models.pdb\n";
    const std::string restraints = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
    const char* const mustReadModel = "Quillon> First you MUST read a model with coordinates\n";
    const char* const noNoe = " ** Warning ** no NOE present. First read a NOE file \n";
    const char* const noModels = "\n   *Warn* no models, read first some coordinates \n";
    const char* const noShifts = "\n  **NO chemical shifts present**, first read a Chemical Shifts file ";
    struct Case {
        std::string setup;
        const char* form;
        bool fails;
        const char* says;  // on standard output or error; nullptr: nothing asked
    } cases[] = {
        // nothing read at all
        {"", "reset all", true, mustReadModel},
        {"", "reset coords", true, mustReadModel},
        {"", "restore coords", true, mustReadModel},
        {"", "noes iat", true, noNoe},
        {"", "see noes all", true, "\n  ** PrintNoeRecords(): First read a constraint file \n"},
        {"", "see noes sum n.txt", true, "   Menu(): no distance restraint read: nothing written\n"},
        {"", "analysis", true, "Quillon> First you *MUST* read sequence data\n"},
        {"", "swap aro", true, mustReadModel},
        {"", "chain B", true, mustReadModel},
        {"", "choose 1", true, mustReadModel},
        {"", "parse nef missing.nef", true, "  > PARSER: cannot open `missing.nef': No such file or directory\n"},
        {"", "parse star", true, "  > PARSER: no file named: `parse FORM FILE' parses one\n"},
        {"", "parse", true, "  > parse: no form named; the words it takes: nef, bmrb, star, cif or amber\n"},
        {"", "split", true, "  > SPLIT: First you MUST read at least a model with coordinates\n"},
        {"", "energy", true, mustReadModel},
        {"", "translate", true, mustReadModel},
        {"", "check", true, mustReadModel},
        {"", "fix stereo", true, mustReadModel},
        {"", "write phi phi.txt", true, mustReadModel},
        {"", "see all", true, noModels},
        {"", "see chain", true, noModels},
        // models, but no restraints, shifts or expected NOEs
        {models, "reset noes", true, noNoe},
        {models, "noes iat", true, noNoe},
        {models, "noes to cyana", true, noNoe},
        {models, "noes analysis", true, noNoe},
        {models, "clear noes", true, noNoe},
        {models, "restore noes", true, noNoe},
        {models, "analysis", true, "Quillon> First you *MUST* read constraint data\n"},
        {models, "noes shifts", true, noShifts},
        {models, "restore shifts", true, noShifts},
        {models, "see aco", true, " \n  ** First read a ACO file \n"},
        {models, "see rdc", true, "\n  ** First read some RDC or SANI constraints ** \n"},
        {models, "see expect all", true, "\n *Warning* there are no expected noes to show \n"},
        {models, "see contacts", true, "\n *NO* contacts to show, first calculate some contacts \n"},
        {models, "aco iat", true, " \n  ** First read a ACO file \n"},
        {models, "restore rdc", true, "\n  ** First read some RDC or SANI constraints ** \n"},
        {models, "reset expected", true, "\n *Warning* there are no expected noes to show \n"},
        {models, "write axis X", true, "  > WRITER: no model holds tensor axes: no Axis file written\n"},
        {models, "energy", true, "  > ENERGY: ** no model holds an energy: the files read gave none\n"},
        // what the command needs is held
        {models, "reset all", false, "  > Resetting residue numbers to 1 from model 1 to model 3 \n"},
        {models, "swap aro", false, " -- Swapping atoms of: "},
        {models, "chain B", false, nullptr},
        {models, "see chain", false, "    In main menu ...  Model  3 --  1 [(A  20) ]"},
        {restraints, "reset noes", false, nullptr},
        {restraints, "noes iat", false, nullptr},
        {restraints, "see noes all", false, "   261   261-> CYS A 173 HB1  - ILE A 188 HA "},
    };
    const std::vector<std::string> inputs = {kPdb, "pdb1brv.ent", "1brv_noe.tbl"};
    for (const Case& c : cases) {
        RunResult r = runWithFiles(c.setup + c.form + "\n", inputs);
        EXPECT_EQ(r.status, c.fails ? 1 : 0) << c.setup << c.form << "\n" << r.out;
        EXPECT_TRUE(!c.says || has(r.out + r.err, c.says)) << c.setup << c.form << "\n" << r.out << r.err;
        if (!c.fails) continue;
        const int formLine = CountOf(c.setup, "\n") + 1;
        EXPECT_TRUE(
            has(r, "\nQuillon> 1 command failed, the first at line " + std::to_string(formLine) + " of the script\n"))
            << c.setup << c.form;
        EXPECT_EQ(filesWritten(r, inputs), std::vector<std::string>()) << c.setup << c.form;
    }
}

// A model question takes "all", "ave".."average" and numbers; a word that
// only begins like "all" is a refused answer, and when it is a command it
// runs next.
TEST(BatchFailures, ModelQuestionsTakeOnlyAllAverageAndNumbers) {
    const std::string models = "read pdb 6qf8_2models.pdb\n";
    const char* const bothModels = "  > KABSCH_sander: Family: 6qf8_2models.pdb  Model:   2,";
    struct Case {
        const char* answer;
        bool chosen;
    } cases[] = {{"all", true}, {"ave", true}, {"average", true}, {"author", false}, {"a", false}, {"allmo", false}};
    for (const Case& c : cases) {
        RunResult r = runWithFiles(models + "kabsch\n" + c.answer + "\n", {"6qf8_2models.pdb"});
        EXPECT_EQ(r.status, c.chosen ? 0 : 1) << c.answer;
        EXPECT_EQ(has(r, bothModels) || has(r, "Model:   3, average EHbond"), c.chosen) << c.answer;
        if (!c.chosen) {
            EXPECT_TRUE(has(r, "  > `" + std::string(c.answer) + "' is no model number, all, average\n")) << c.answer;
        }
    }
    RunResult r = runWithFiles(models + "kabsch\nauthor\n", {"6qf8_2models.pdb"});
    EXPECT_TRUE(has(r, "  > `author' is a command: it runs next\n"));
    EXPECT_TRUE(has(r, " Quillon is written and maintained by the Quillon developers."));
}

// write rmsd table [RANGES] [FILE]: a lone word that is no range names the
// file and the ranges are asked; a word that is no range, or ranges
// without atoms, fail the command with no file written.
TEST(BatchFailures, RmsdTableRangesAreCheckedBeforeAFileIsWritten) {
    const std::string models = "read pdb 6qf8_2models.pdb\n";
    RunResult r = runWithFiles(models + "write rmsd table F\n1-5\n", {"6qf8_2models.pdb"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("F"), "  Printing RMSD table for residue range: 1-5\n"));
    EXPECT_FALSE(has(r.file("F"), "-9999"));
    struct Case {
        const char* form;
        const char* says;
    } cases[] = {
        {"write rmsd table foo G", "  > RMSD_table: `foo' is no residue range (as 4-30,40-56,57, A* or A:4..A:30)\n"},
        {"write rmsd table 900-905 G", "  > RMSD_table: ** no backbone atom in res. [900..905], of model 1: "
                                       "nothing measured\n"},
        {"see rmsd table G", "  > RMSD_table: `G' is no residue range (as 4-30,40-56,57, A* or A:4..A:30)\n"},
    };
    for (const Case& c : cases) {
        r = runWithFiles(models + c.form + "\n", {"6qf8_2models.pdb"});
        EXPECT_EQ(r.status, 1) << c.form;
        EXPECT_TRUE(has(r, c.says)) << c.form << "\n" << r.out;
        EXPECT_FALSE(r.exists("G")) << c.form;
        EXPECT_FALSE(has(r, "Printing RMSD table")) << c.form;
    }
}
