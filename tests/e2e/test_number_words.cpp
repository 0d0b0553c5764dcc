// Every number a command takes from its line or from an answer, given as a
// word that is no number, a number that begins a longer word, a number
// beyond what the option holds and a negative number where the option has
// none: the command says the word it refuses, fails (status 1, the failure
// counted at its line) and changes nothing. What the program holds after it,
// written out, is what it holds without it, and no file is left behind.
// The same for words of other kinds that a command cannot take: a model
// range that runs backwards, a chain identifier of several characters, a
// selector that picks no restraint or shift, a threshold in the place of flags, a
// number in the place of a file name, a sort by a figure no model holds.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "interpreter/command_table.h"
#include "support/e2e.h"
#include "support/written_text.h"

using namespace quillon_test;

namespace {

struct Session {
    const char* script;
    std::vector<std::string> files;
};

const Session kModels{"read pdb 6qf8_2models.pdb\n", {"6qf8_2models.pdb"}};
const Session kRestraints{"read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n",
                          {"pdb1brv.ent", "1brv_noe.tbl"}};
const Session kThreeModels{"read pdb 1l2y_3models.pdb\n", {"1l2y_3models.pdb"}};
const Session kShifts{"read pdb pdb1brv.ent\nread shifts xeasy 1brv.prot\n", {"pdb1brv.ent", "1brv.prot"}};
const Session kRdcs{"read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef rdc\n",
                    {"2l9r_model1.cif", "nef/2l9r_docr.nef"}};

struct NumericOption {
    const Session* setup;
    const char* form;      // the command (and its answers) with %s where the number goes
    const char* negative;  // a negative number outside the option's range; none where negatives are numbers of it
    bool lettersNameOtherThings = false;  // a word that begins with a letter is a file, filter or scale word there
};

const NumericOption kOptions[] = {
    // models and coordinates
    {&kModels, "debug %s", "-50"},
    {&kModels, "info %s", "-1"},
    {&kModels, "choose %s", "-1"},
    {&kModels, "copy 1 %s", "-1"},
    {&kModels, "move %s 2", "-1"},
    {&kModels, "initial %s", "-1"},
    {&kModels, "translate %s 1 1", nullptr},
    {&kModels, "random mode %s", nullptr},
    {&kModels, "rotate x %s", "-400"},
    {&kModels, "rotate angle 10 %s 10", "-400"},
    {&kModels, "rotate matrix rot.txt %s", "-1"},
    {&kModels, "rotate dali rot.txt %s", "-1"},
    {&kModels, "align 1 %s", "-1"},
    {&kModels, "align 1 2 %s", "-1"},
    {&kModels, "delete %s", "-1"},
    {&kModels, "delete 1 %s", "-1"},
    {&kModels, "fitt %s", "-1"},
    {&kModels, "fitt zqv 1 %s", "-1"},
    {&kModels, "see model %s", "-1"},
    {&kModels, "missing %s", "-1"},
    {&kModels, "write coordinates pdb out.pdb %s", "-1"},
    {&kModels, "reset 1 %s", "-1000"},
    {&kModels, "renumber coordinates %s", "-1000"},
    {&kModels, "to cyanadi %s", "-1"},
    // analyses
    {&kModels, "kabsch %s", nullptr, true},
    {&kModels, "order %s", "-1"},
    {&kModels, "hbond all %s 120", "-5"},
    {&kModels, "hbond all 3.5 %s", "-5"},
    {&kModels, "noes matrix %s 5", "-1"},
    {&kModels, "noes matrix 1 %s", "-1"},
    {&kModels, "noes diff %s 2", "-1"},
    {&kModels, "noes diff 1 2 %s", "-1"},
    {&kModels, "evaluate net %s", "-1"},
    {&kModels, "evaluate net 5 %s", "-1"},
    {&kModels, "evaluate pack %s", "-1"},
    {&kModels, "evaluate residue %s", "-1000", true},
    {&kModels, "evaluate distance lower %s", "-1"},
    {&kModels, "evaluate rama sel %s", "-1"},
    {&kModels, "evaluate homa a.aln out %s", "-1"},
    {&kModels, "homa t.pdb a.aln 100 %s 1", "-1"},
    {&kModels, "homa t.pdb a.aln 100 5 1 xplor base %s", "-1"},
    {&kModels, "see random %s", "-1"},
    {&kModels, "see random 3 %s", nullptr},
    // selections, core and domains
    {&kModels, "select alat %s", "-1"},
    {&kModels, "select Bf %s", "-100"},
    {&kModels, "select dom %s", "-1"},
    {&kModels, "core -r %s", "-1"},
    {&kModels, "core -e %s", "-1"},
    {&kModels, "core -p %s", "-1"},
    {&kModels, "expand -bb core %s", "-1", true},
    {&kModels, "set exp core %s", "-1", true},
    // settings
    {&kModels, "set debug %s", "-50"},
    {&kModels, "set gap %s", "-1"},
    {&kModels, "set target %s", "-1"},
    {&kModels, "set nmedia %s", "-1"},
    {&kModels, "set offset %s", "-1"},
    {&kModels, "set occu %s", "-100"},
    {&kModels, "set temp %s", "-100"},
    {&kModels, "set cutupl %s", "-101"},
    {&kModels, "set cutaco %s", "-361"},
    {&kModels, "set vdw %s", "-1"},
    {&kModels, "set energy %s", nullptr},
    {&kModels, "set rmsd %s", "-1"},
    {&kModels, "set dao %s", "-1"},
    // restraints and RDCs
    {&kRestraints, "noes compl %s", nullptr, true},
    {&kRestraints, "evaluate expect %s", nullptr},
    {&kRestraints, "see violation %s", nullptr, true},
    {&kRdcs, "set rdc %s 1-2", "-1"},
    {&kRdcs, "evaluate dar model 1 %s", "-1"},
    {&kRdcs, "write rdc xplor out.tbl %s", "-1"},
    {&kRdcs, "write DaR %s", "-1"},
    // answers to questions
    {&kModels, "debug\n%s", "-50"},
    {&kModels, "info\n%s", "-1"},
    {&kModels, "delete\n%s", "-1"},
    {&kModels, "order\n%s", "-1"},
    {&kModels, "hbond 1\n%s", "-5"},
    {&kModels, "close 1\n%s", "-1"},
    {&kModels, "contacts coordinates\n1\n%s", "-1"},
    {&kModels, "hyper 1\n%s", nullptr},
    {&kModels, "evaluate distance lower\n%s", "-1"},
    {&kModels, "set offset\n%s", "-1"},
    {&kModels, "set energy\n%s", nullptr},
    {&kModels, "write exclude rmsd\n%s", "-1"},
};

// The lines that dump what the program holds once the form has run.
const char* const kStateMark = "# state";
const char* const kDumpState = "# state\nsee vars\nwrite coordinates pdb all state.pdb\nwrite nef state.nef\n";

std::string formWith(const char* form, const std::string& value) {
    std::string line = form;
    line.replace(line.find("%s"), 2, value);
    return line + "\n";
}

// What the program held, as written out: the screen from the dump on and
// the files it wrote (the NEF file's date and identifier aside).
std::string stateOf(const RunResult& r) {
    // The screen up to the end of the run, whose count of failures differs.
    std::string state = r.out.substr(r.out.find(kStateMark));
    state.erase(state.rfind("Quillon>", std::min(state.find(" failed, the first at line "), state.find("*END*"))));
    state.erase(state.find_last_not_of(" \n") + 1);
    for (const char* name : {"state.pdb", "state.nef"}) {
        state += std::string("\n== ") + name + "\n" + WithoutMoment(r.file(name));
    }
    return state;
}

std::set<std::string> filesOf(const RunResult& r) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(r.dir.c_str())) {
        while (const dirent* e = ::readdir(d)) names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The count of failed commands the end of the run gives; 0 without one.
int failuresOf(const RunResult& r) {
    const size_t counted = r.out.find(" failed, the first at line ");
    if (counted == std::string::npos) return 0;
    return std::stoi(r.out.substr(r.out.rfind("Quillon> ", counted) + std::strlen("Quillon> ")));
}

// A case's name: its number and the letters and digits of its form.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.form; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// The setup, then the form and the dump: the form says `says`, fails (its
// line the first that failed) and leaves what the setup alone leaves.
void expectRefusedAndNothingChanged(const Session& setup, const std::string& form, const std::string& says,
                                    const RunResult& before) {
    SCOPED_TRACE(form);
    ASSERT_NE(before.out.find(kStateMark), std::string::npos) << before.out;
    const RunResult r = run(setup.script + form + kDumpState, setup.files);
    const size_t stateAt = r.out.find(kStateMark);
    ASSERT_NE(stateAt, std::string::npos) << r.out;
    const std::string said = r.out.substr(0, stateAt);
    EXPECT_NE(said.find(says), std::string::npos) << said;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(failuresOf(r), failuresOf(before) + 1) << said;
    const int formLine = 1 + static_cast<int>(std::count(setup.script, setup.script + std::strlen(setup.script), '\n'));
    EXPECT_TRUE(has(r, "failed, the first at line " + std::to_string(formLine) + " of the script")) << said;
    EXPECT_EQ(stateOf(r), stateOf(before));
    EXPECT_EQ(filesOf(r), filesOf(before));
}

RunResult setupAlone(const Session& setup) { return run(setup.script + std::string(kDumpState), setup.files); }

class NumericOptions : public ::testing::TestWithParam<NumericOption> {};

void PrintTo(const NumericOption& option, std::ostream* out) { *out << option.form; }

}  // namespace

TEST_P(NumericOptions, RefuseWhatIsNoNumberOfTheirRangeAndChangeNothing) {
    const NumericOption& option = GetParam();
    const RunResult before = setupAlone(*option.setup);
    std::vector<std::string> values = {"5x", "1e308"};
    if (!option.lettersNameOtherThings) values.push_back("foo");
    if (option.negative) values.push_back(option.negative);
    for (const std::string& value : values)
        expectRefusedAndNothingChanged(*option.setup, formWith(option.form, value), value, before);
}

INSTANTIATE_TEST_SUITE_P(CommandTable, NumericOptions, ::testing::ValuesIn(kOptions), caseName<NumericOption>);

namespace {

struct RefusedWord {
    const Session* setup;
    const char* form;  // the command and its answers
    const char* says;  // the reason given
};

const RefusedWord kRefusedWords[] = {
    {&kThreeModels, "reset 3-2 100", "`3-2' is no model range: model 3 comes after model 2"},
    {&kThreeModels, "restore residues 3-2", "`3-2' is no model range: model 3 comes after model 2"},
    {&kModels, "chain foo", "`foo' is no chain identifier (one character, or blank): nothing changed"},
    {&kModels, "chain\nfoo", "`foo' is no chain identifier (one character, or blank): nothing changed"},
    {&kModels, "chain bl", "`bl' is no chain identifier (one character, or blank): nothing changed"},
    {&kRestraints, "see noes foo", "no restraint in use is selected by `foo': nothing listed"},
    {&kShifts, "see shifts foo", "no chemical shift is selected by `foo': nothing listed"},
    {&kModels, "see shifts", "**NO chemical shifts present**, first read a Chemical Shifts file"},
    {&kModels, "expand 1e308", "`1e308' is no threshold from 0 to 100"},
    {&kModels, "expand -bb foo", "`foo' is not understood; the words it takes: flags (-bb, -hea ...), core or dao"},
    {&kModels, "expand -bb core 1.5 more", "`more' is not understood; the words it takes: expand [FLAGS] [KIND] [CUT]"},
    {&kModels, "write rmsd -5 r.txt", "`-5' names no model: models 1 to 2 are held"},
    {&kModels, "write rmsd 2.5 r.txt", "`2.5' names no model: models 1 to 2 are held"},
    {&kModels, "class rmsd", "no model holds an RMSD: rmsd or represent measures them; the models keep their order"},
    {&kModels, "class", "no model holds an energy: the files read gave none; the models keep their order"},
    // words a command does not offer
    {&kModels, "fix stereo foo", "  > fix stereo: `foo' is not understood; the words it takes: beta, gamma, delta,"},
    {&kRestraints, "see aco foo", "  > see aco: `foo' is not understood; the words it takes: nef or rec\n"},
    {&kModels, "see phi 1e308", "  > see: `1e308' is not understood; the words it takes: none after the view\n"},
    {&kRestraints, "noes summary A*",
     "  > noes: `A*' is not understood; the words it takes: none after the sub-command"},
    {&kModels, "see library foo", "  > see library: `foo' is not understood; the words it takes: atom, noes or nmr"},
    {&kModels, "see library atom foo", "  > see library: `foo' is not understood"},
    {&kRestraints, "see noes resi 171-180", "  > see noes resi: `171-180' is not understood"},
    {&kRestraints, "see violation -5", "  > VIOLATIONS: `-5' is no cut-off in A from 0 to 100: nothing done\n"},
    {&kRestraints, "see violation noe v.txt extra", "  > see: `extra' is not understood"},
    {&kModels, "write rmsd foo r.txt",
     "  > write rmsd: `foo' is not understood; the words it takes: [average|N] [FILE]"},
    {&kModels, "delete bad foo", "  > DELETE_MDL: `foo' is none of rama, chiral, det, energy or rmsd: nothing deleted"},
    {&kRestraints, "noes clear foo", "  > clear: `foo' is not understood; the words it takes: dup, mean or all\n"},
    {&kRestraints, "restore noes foo", "  > restore noes: `foo' is not understood"},
    {&kModels, "set title foo", "  > set title: `foo' is not understood; the words it takes: on or off\n"},
    {&kModels, "set header foo", "  > set header: `foo' is not understood; the words it takes: no, model or yes\n"},
    {&kModels, "select 1 * XYZ", "  > SelectAtom: `XYZ' names no atom of those residues: the selection stays\n"},
    // an atom word with a dash is an atom-number range, whole and last
    {&kModels, "select 1 * 1-5x", "  > SelectAtom: `1-5x' is no atom-number range (as 10-20): the selection stays\n"},
    {&kModels, "select * * 5-1", "  > SelectAtom: `5-1' runs backwards (atom 5 comes after atom 1): the selection"},
    {&kModels, "select 1 * ca,1-20,n",
     "  > SelectAtom: `n' follows the atom-number range `1-20', which ends the list: the selection stays\n"},
    {&kModels, "select alat 3 ca-cb", "  > SelectAtom: `ca-cb' is no atom-number range (as 10-20)"},
    {&kModels, "represent all 1-20x", "  > REPRESENT: `1-20x' is no atom-number range (as 10-20): nothing measured\n"},
    {&kModels, "represent all ca,1-20,n",
     "  > REPRESENT: `n' follows the atom-number range `1-20', which ends the list"},
    {&kModels, "help foo",
     "No available help on requested topic!\n  > help: `foo' is no topic; help alone lists them\n"},
    {&kModels, "help write foo", "  > help: `write foo' is no topic"},
    {&kModels, "evaluate residue 2 foo", "  > evaluate residue: `foo' is not understood; the words it takes: dis,"},
    {&kModels, "evaluate distance lower 3.0 foo", "  > evaluate distance lower: `foo' is not understood"},
    {&kModels, "read xyz", "  > READER: *Read Option* `xyz' *NOT* available \n"},
    {&kModels, "contacts foo", "\nQuillon> *Error* -> `foo' is *not* valid"},
    {&kModels, "rmsd dihedrals foo", "  > RMSD_dih: `foo' is neither backbone nor all\n"},
    {&kModels, "write coordinates pdb all c.pdb 1 foo", "  > write: `foo' is not understood"},
    {&kModels, "write Residue r.txt", "  > write: `r.txt' is not understood; the words it takes: the kind alone"},
    {&kModels, "see coordinates foo", "  > see coordinates: `foo' is not understood; the words it takes: a model"},
};

// A word past the most a command takes is refused before the command runs,
// for every command of the table whose words are counted there.
TEST(CommandTable, AWordPastTheMostACommandTakesIsRefused) {
    std::string script = kModels.script;
    std::vector<std::string> lines;
    for (const quillon::CommandEntry* e = quillon::CommandTableBegin(); e != quillon::CommandTableEnd(); ++e) {
        if (e->words.most == quillon::kFormsCheck) continue;
        std::string line = e->topic;
        for (int k = 0; k < e->words.most; ++k) line += " w" + std::to_string(k);
        lines.push_back(line + " extra");
        script += lines.back() + "\n";
    }
    const RunResult r = run(script, kModels.files);
    EXPECT_EQ(CountOf(r.out, "' is not understood; the words it takes: "), static_cast<int>(lines.size())) << r.out;
    for (const std::string& line : lines)
        EXPECT_TRUE(has(r, "  > " + line.substr(0, line.find(' ')) + ": `extra' is not understood")) << line;
    EXPECT_TRUE(has(r, std::to_string(lines.size()) + " commands failed")) << r.out;
}

class RefusedWords : public ::testing::TestWithParam<RefusedWord> {};

void PrintTo(const RefusedWord& word, std::ostream* out) { *out << word.form; }

}  // namespace

TEST_P(RefusedWords, SayWhyFailAndChangeNothing) {
    const RefusedWord& word = GetParam();
    expectRefusedAndNothingChanged(*word.setup, std::string(word.form) + "\n", word.says, setupAlone(*word.setup));
}

INSTANTIATE_TEST_SUITE_P(CommandTable, RefusedWords, ::testing::ValuesIn(kRefusedWords), caseName<RefusedWord>);
