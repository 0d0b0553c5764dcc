#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter/command_table.h"
#include "support/e2e.h"

using namespace quillon_test;

namespace {

// A library directory holding the small library and the test help file.
std::string libraryWithHelp() {
    const std::string& dir = DirUntilExit("helplib");
    for (const char* f : {"GenCons.Lib", "PDBKeywords", "BMRBKeywords", "Distances.Lib", "Aminos.Lib"})
        std::ofstream(dir + "/" + f) << ReadFile(DataFile(std::string("minilib/") + f));
    std::ofstream(dir + "/Orvel_QUILLON.hlp") << ReadFile(DataFile("help/Orvel_QUILLON.hlp"));
    return dir;
}

RunResult runHelp(const std::string& script) {
    RunOptions o;
    o.libDir = DataFile("minilib");
    o.inputs = {DataFile("help/Orvel_QUILLON.hlp")};
    return RunQuillon(script, o);
}

const char* const kHelpText = " help [topic [subtopic]]: prints a topic of this file.\n";
const char* const kNoHelp = "No available help on requested topic!\n";
const char* const kAmbiguous = "Ambiguous help topic requested!\n";

}  // namespace

TEST(Help, TopicsAreFoundByWordsAndUniquePrefixes) {
    struct Case {
        const char* line;
        const char* shows;
    } cases[] = {
        {"help", kHelpText},
        {"?", kHelpText},
        {"HELP help", kHelpText},
        {"help se", kAmbiguous},                                       // SEE, SEEK and SET
        {"help see", " see what: lists records held in memory.\n"},    // exact beats SEEK
        {"help print", " see what: lists records held in memory.\n"},  // a second name of the topic
        {"help SEE noes", " see noes [pattern]: lists the distance restraints.\n"},
        {"help see NO", " see noes [pattern]: lists the distance restraints.\n"},
        {"help rea pdb", " read pdb file: reads the models of a PDB file.\n"},
        {"help read", kNoHelp},  // only leads to READ PDB
        {"help xx", kNoHelp},
        {"author", " author: the Quillon developers.\n"},
    };
    for (const Case& c : cases) {
        RunResult r = runHelp(std::string(c.line) + "\n");
        const bool found = c.shows != kNoHelp && c.shows != kAmbiguous;
        EXPECT_EQ(r.status, found ? 0 : 1) << c.line;
        EXPECT_NE(r.out.find(std::string("\nQuillon> \n") + c.shows), std::string::npos) << c.line << "\n" << r.out;
    }
}

TEST(Help, AKeywordLineLongerThanAPieceLeavesTheTopicsAroundIt) {
    // The LONG line of the test file is read in two pieces; the second is text.
    const struct {
        const char* line;
        const char* shows;
    } cases[] = {{"help author\n", " author: the Quillon developers.\n"}, {"help paged\n", " line 01\n line 02\n"}};
    for (const auto& c : cases) EXPECT_NE(runHelp(c.line).out.find(c.shows), std::string::npos) << c.line;
}

TEST(Help, MenuClearsTheScreenAndListsTheCommands) {
    RunResult r = runHelp("menu\n");
    EXPECT_NE(r.out.find("\nQuillon> " + std::string(59, '\n') + " commands: read write see set help quit\n"),
              std::string::npos);
}

TEST(Help, TheWholeTopicIsPrintedInBatchMode) {
    RunResult r = runHelp("help paged\n");
    EXPECT_NE(r.out.find(" line 01\n line 02\n line 03\n line 04\n line 05\n line 06\n line 07\n line 08\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find("-- Type <return>"), std::string::npos);
}

TEST(Help, TheHelpFileIsFoundInTheLibraryDirectory) {
    const std::string lib = libraryWithHelp();
    for (const std::string& path : {lib, lib + "/"}) {
        RunOptions o;
        o.libDir = path;
        RunResult r = RunQuillon("help\n", o);
        EXPECT_NE(r.out.find(kHelpText), std::string::npos) << path;
    }
}

TEST(Help, WithoutAHelpFileTheSessionGoesOn) {
    RunOptions o;
    o.libDir = DataFile("minilib");
    RunResult r = RunQuillon("help\nhelp see\nfoo\n", o);
    EXPECT_EQ(r.status, 1);  // foo
    const std::string missing = "*** Unable to find Orvel_QUILLON.hlp help file!  \n"
                                "*** OrvelPATH is __not__ set, or is set __wrong__\n"
                                "*** Please set OrvelPATH to the place where library files reside\n\n";
    EXPECT_EQ(CountOf(r.out, missing), 2);  // looked for again at each request
    EXPECT_NE(r.out.find("Quillon>`foo' not a valid command"), std::string::npos);
}

// The help file shipped in lib/, which the runs find through OrvelPATH.

namespace {

// What the program printed after each command prompt, in order (the
// start-up line, which also begins with the prompt, is left out).
std::vector<std::string> answersAfterPrompts(const std::string& out) {
    const std::string prompt = "\nQuillon> ";
    std::vector<std::string> answers;
    size_t at = out.find(prompt, out.find(prompt) + 1);
    while (at != std::string::npos) {
        const size_t start = at + prompt.size();
        at = out.find(prompt, start);
        answers.push_back(out.substr(start, at == std::string::npos ? std::string::npos : at - start));
    }
    return answers;
}

}  // namespace

TEST(ShippedHelp, ReadWriteAndTheOverviewComeFromTheLibraryFile) {
    struct Case {
        const char* line;
        const char* title;
        const char* example;
    } cases[] = {
        {"help read", " read (also load) -- read a file into memory", "read constraints xplor noe.tbl"},
        {"help write", " write (also save, dump, simulate) -- write a file", "write upl cyana out.upl"},
        {"help", " help (also ?) -- print a help topic", "menu               every command"},
    };
    for (const Case& c : cases) {
        RunResult r = RunQuillon(std::string(c.line) + "\n");
        EXPECT_EQ(r.status, 0) << c.line;
        const std::vector<std::string> answers = answersAfterPrompts(r.out);
        ASSERT_GE(answers.size(), 1u) << r.out;
        const std::string& topic = answers[0];
        EXPECT_EQ(topic.rfind(std::string("\n") + c.title, 0), 0u) << c.line << "\n" << topic;
        EXPECT_NE(topic.find(c.example), std::string::npos) << c.line << "\n" << topic;
        EXPECT_EQ(topic.find("\n?"), std::string::npos) << "ran into the next topic: " << c.line;
    }
}

TEST(ShippedHelp, EveryCommandOfTheTableHasItsTopic) {
    std::string script;
    std::vector<std::string> words;
    for (const quillon::CommandEntry* e = quillon::CommandTableBegin(); e != quillon::CommandTableEnd(); ++e) {
        words.push_back(e->topic);
        script += "help " + words.back() + "\n";
    }
    RunResult r = RunQuillon(script);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> answers = answersAfterPrompts(r.out);
    ASSERT_GE(answers.size(), words.size()) << r.out;
    for (size_t i = 0; i < words.size(); ++i) {
        // The topic's title line names the command word, before its " -- ".
        const std::string& topic = answers[i];
        const size_t titleStart = std::min(topic.find_first_not_of('\n'), topic.size());
        const std::string title = topic.substr(titleStart, topic.find(" -- ", titleStart) - titleStart);
        EXPECT_NE(title.find(" " + words[i]), std::string::npos) << "help " << words[i] << "\n" << topic;
    }
}

// Every topic of the shipped file, printed as `help` prints it, fits a
// terminal of 80 columns: a longer line wraps there and throws the pages
// off (the overview's example and evaluate's words ran to 88 and 92).
TEST(ShippedHelp, EveryTopicFitsEightyColumns) {
    std::ifstream file(std::string(QUILLON_LIB_DIR) + "/Orvel_QUILLON.hlp");
    std::string line, script;
    for (bool inKeywords = false; std::getline(file, line);) {
        const bool keyword = !line.empty() && line[0] == '?';
        if (keyword && !inKeywords && line != "??") script += "help " + line.substr(1) + "\n";
        inKeywords = keyword;
    }
    ASSERT_GT(script.size(), 0u);
    RunResult r = RunQuillon(script);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("No available help on requested topic!"), std::string::npos) << r.out;
    for (const std::string& topic : answersAfterPrompts(r.out)) {
        std::istringstream printed(topic);
        while (std::getline(printed, line)) EXPECT_LE(line.size(), 80u) << line;
    }
}

// The topics say what the commands do now: what is offered apart from what
// is planned, what a selector matches, and no topic comes from the file's
// own preamble.
TEST(ShippedHelp, TopicsSayWhatIsOfferedNow) {
    RunResult r = RunQuillon("help noes\nhelp write\nhelp see\nhelp and\n");
    const std::vector<std::string> answers = answersAfterPrompts(r.out);
    ASSERT_GE(answers.size(), 4u) << r.out;
    const std::string& noes = answers[0];
    EXPECT_EQ(noes.find(" Planned, not available yet in this version"), std::string::npos) << noes;
    for (const char* offered :
         {"noes analysis", "noes summary", "noes restore", "noes iat", "noes renumber", "noes clear", "noes keep",
          "noes delete|remove", "noes compl", "noes matched", "noes matrix", "noes diff"})
        EXPECT_NE(noes.find(offered), std::string::npos) << offered;
    EXPECT_EQ(answers[1].find("asks"), std::string::npos) << answers[1];  // no model question
    EXPECT_NE(answers[1].find("every model held in PDB form"), std::string::npos);
    EXPECT_NE(answers[2].find("see noes resi R1 R2 those between residues"), std::string::npos) << answers[2];
    EXPECT_NE(answers[3].find("No available help on requested topic!"), std::string::npos) << answers[3];
}

// The options and files `help core` names are those the usage of `core`
// alone prints, which is the command's own usage.
TEST(ShippedHelp, CoreOptionsAreNamedAsTheUsageNamesThem) {
    RunResult r = run("help core\nread pdb pdb1brv.ent\ncore\n", {"pdb1brv.ent"});
    ASSERT_TRUE(has(r.err, " Usage: core [options]\n")) << r.err;
    for (const char* option : {"-rmsdToModel N", "-biasOfModel N", "-X2ForModel N", "-heavy", "-bb", "-noe", "-trace",
                               "-selected", "NAME_domain_D.pdb", "NAME_b.pdb", "NAME.local_pValues"}) {
        EXPECT_TRUE(has(r.out, option)) << option;
        EXPECT_TRUE(has(r.err, option)) << option;
    }
    for (const char* other : {"kernwell inputfile", "<inputfile>", "> kernwell"}) EXPECT_FALSE(has(r.err, other));
}

namespace {

const char* const kPlannedHeading = " Planned, not available yet in this version (they say so):\n";

// The lines of a topic's planned block: those after its heading that are
// indented as list entries.
std::vector<std::string> plannedLines(const std::string& topic) {
    std::vector<std::string> lines;
    size_t at = topic.find(kPlannedHeading);
    if (at == std::string::npos) return lines;
    at += std::string(kPlannedHeading).size();
    while (topic.compare(at, 3, "   ") == 0) {
        const size_t end = topic.find('\n', at);
        lines.push_back(topic.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> wordsOf(const std::string& text, const char* separators) {
    std::vector<std::string> words;
    for (size_t at = text.find_first_not_of(separators); at != std::string::npos;) {
        const size_t end = text.find_first_of(separators, at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = text.find_first_not_of(separators, end);
    }
    return words;
}

// The command lines a planned form stands for: its words up to the first
// placeholder (a capital word, an optional [part] or "..."), with each
// a|b|c word taken in turn.
std::vector<std::string> commandsOfForm(const std::string& form) {
    std::vector<std::string> commands{""};
    for (const std::string& word : wordsOf(form, " ")) {
        if (word[0] == '[' || word == "..." || std::isupper(static_cast<unsigned char>(word[0]))) break;
        std::vector<std::string> longer;
        for (const std::string& command : commands)
            for (const std::string& choice : wordsOf(word, "|")) longer.push_back(command + choice + " ");
        commands = longer;
    }
    return commands;
}

}  // namespace

// Every command of the table is built: the menu plans none and no command's
// topic says it is planned.
TEST(ShippedHelp, NoCommandIsPlanned) {
    std::vector<std::string> words;
    std::string script = "menu\n";
    for (const quillon::CommandEntry* e = quillon::CommandTableBegin(); e != quillon::CommandTableEnd(); ++e) {
        words.push_back(e->topic);
        script += "help " + words.back() + "\n";
    }
    const std::vector<std::string> answers = answersAfterPrompts(RunQuillon(script).out);
    ASSERT_GE(answers.size(), words.size() + 1);
    EXPECT_TRUE(plannedLines(answers[0]).empty()) << answers[0];
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(answers[i + 1].find(" Planned: not available yet in this version.\n"), std::string::npos)
            << "help " << words[i];
}

// Every form the write topic lists as planned says so when run, with
// models, restraints and RDCs held, and counts as a failed command.
TEST(ShippedHelp, ThePlannedWriteFormsSayTheyAreNotAvailable) {
    // Once every form is built the topic has no planned block left.
    const std::vector<std::string> lines = plannedLines(answersAfterPrompts(RunQuillon("help write\n").out).at(0));
    const std::string setup = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                              "read aco xplor 1brv_dih.tbl\nread rdc xplor 6oc9_rdc_sani.tbl\n";
    for (const std::string& line : lines) {
        for (const std::string& command : commandsOfForm(line.substr(0, line.find("  ", 3)))) {
            RunResult r = run(setup + command + "out.txt\n",
                              {"pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl", "6oc9_rdc_sani.tbl"});
            EXPECT_EQ(CountOf(r.out, " is not available yet in this version\n"), 1) << command << "\n" << r.out;
            EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 5 of the script\n")) << command;
        }
    }
}

// The topics say what the commands do: the overview offers every command,
// the names of the files written are those the program gives, questions a
// script answers are told, and topics that are items of another command
// point at it.
TEST(ShippedHelp, TopicsSayWhatTheCommandsDo) {
    struct Case {
        const char* line;
        std::vector<const char*> says;
        std::vector<const char*> saysNot;
    } cases[] = {
        {"help", {"Every command listed below is offered;"}, {"not offer"}},
        {"help close",
         {"or the coordinate file when no such", "(1brv_noe.tbl after"},
         {"NAME being the coordinate file read"}},
        {"help noes", {"into NAME_Close_cntcts_modelMODEL (NAME as"}, {}},
        {"help contacts",
         {"Without the second word contacts asks for it", "in a script these are the lines that follow"},
         {}},
        {"help fitt",
         {"of models as they stand (centred, not fitted", "which the title names; see rmsd table gives",
          "represent, average, align and core, is the best proper rotation"},
         {"leaves it\n where it is"}},
        {"help see", {"backbone above the diagonal, heavy atoms below;\n", "the models stay where they are"}, {}},
        {"help read",
         {"NAMES the atom names (cns, cya, ros)", "cns or xpl (the default)",
          "read constraints amber FILE      lists the &rst namelists", "read rdc amber FILE",
          "no restraint is made of them"},
         {"WHAT all, NAMES cns\n"}},
        // AMBER files are listed, not read as restraints: help formats
        // offers amber apart from the forms read as restraints.
        {"help formats",
         {"read, an AMBER file's\n                     namelists are only listed: no restraint is made"},
         {"impact, ecepp, amber"}},
        {"help parse", {"it reads no file, and no\n restraint is made of the namelists"}, {}},
        {"help hbond",
         {"every model (3.40 Angstrom, 120 degrees)", "asks for the cut-offs (3.50",
          "Both forms print the cut-offs they use."},
         {}},
        {"help average", {"onto the target model"}, {"onto the model\n set target names"}},
        {"help write",
         {"write coordinates               output file name; the format (pdb,",
          "write coordinates (asked)       the atoms (back, heavy, all or select);"},
         {}},
        {"help congen", {"whether there are\n disulfide bonds (y or n) and, if so, how many"}, {}},
        {"help rdc", {"evaluate dar fits the alignment", "write DaR [MEDIUM] writes the tensor"}, {}},
        {"help gyration", {"given by evaluate gyration", "help evaluate tells more"}, {"No available help"}},
        {"help tensor",
         {"evaluate dar fits it to each model", "evaluate gyration (help gyration)"},
         {"No available help"}},
        {"help ramachandran",
         {"a title (empty: NAME, the name close gives its files:"},
         {"coordinate file's name), the"}},
        {"help see",
         {"or failed (bad) by LIST: models, residues,", "or omega both words list those that",
          "failed; an empty list says none is listed"},
         {"what passed or failed check, by LIST"}},
        {"help get", {"get ranges MARK", "selected (select), or all; a word naming no"}, {"ranges of TEXT"}},
        {"help align",
         {"For the alignment\n and the fits every model is numbered from 1", "gets back"},
         {"Every model keeps its"}},
        {"help expect", {"mark the matched ones: says how many"}, {}},
        {"help hyper", {"Asks, in this order: the model", "Last, for either start, the output file name"}, {}},
        {"help write", {"the form: disman (the default: the"}, {"or disman\n"}},
    };
    std::string script;
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    const std::vector<std::string> answers = answersAfterPrompts(RunQuillon(script).out);
    ASSERT_GE(answers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const char* text : cases[i].says)
            EXPECT_NE(answers[i].find(text), std::string::npos) << cases[i].line << ": " << text << "\n" << answers[i];
        for (const char* text : cases[i].saysNot)
            EXPECT_EQ(answers[i].find(text), std::string::npos) << cases[i].line << ": " << text;
    }
}

// What the topics say a command does, run: the title ramachandran takes
// after read mmcif alone, the lists of see good|bad that find none, get
// ranges of a mark and of a word naming none, expect compl, the questions
// of hyper in the order its topic tells them, and the default form of write
// sequence three.
TEST(ShippedHelp, CommandsDoWhatTheirTopicsSay) {
    struct Case {
        const char* script;
        std::vector<std::string> files;
        std::vector<const char*> says;  // on standard output, in this order
        const char* file;               // a file the command writes, and what it holds
        const char* holds;
        bool fails;
    } cases[] = {
        {"read mmcif 2l9r_model1.cif\nramachandran\nrama.ps\n0 0\n\nresname\nall\n",
         {"2l9r_model1.cif"},
         {},
         "rama.ps",
         "(File: 2l9r_model1.cif) show\n",
         false},
        {"read pdb 6qf8_model1.pdb\nsee bad rama\nsee good rama\n",
         {"6qf8_model1.pdb"},
         {"none listed: no model held gives an entry of see bad rama",
          "none listed: no model held gives an entry of see good rama"},
         nullptr,
         nullptr,
         false},
        {"read pdb 6qf8_model1.pdb\nselect * 2-5\nget ranges selected\nselect reset\nget ranges selected\n",
         {"6qf8_model1.pdb"},
         {"selected ranges:  A:2..A:5 \n", "selected ranges:   \n  > get ranges: no residue of model 1 carries"},
         nullptr,
         nullptr,
         false},
        {"read pdb 6qf8_model1.pdb\nget ranges 2-10\n",
         {"6qf8_model1.pdb"},
         {"  > get ranges: `2-10' names no mark; the marks: core, expanded, well, daop, selected, or all\n"},
         nullptr,
         nullptr,
         true},
        {"read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nevaluate expect\n\n\nexpect compl\n",
         {"pdb1brv.ent", "1brv_noe.tbl"},
         {"restraints match an expected NOE, each marked matched"},
         nullptr,
         nullptr,
         false},
        {"read pdb 6qf8_model1.pdb\nhyper 1\n\n\ncoordinates\nnone\ny\ny\n10\n\n\nhyp.txt\n",
         {"6qf8_model1.pdb"},
         {"allowed range in distances", "allowed range in jcoup", "Constraints or coordinates", "How many jotas",
          "relative constraints", "prior knowledge", "Amount to add/subtract", "Uncertainty in relative distances",
          "Uncertainty in relative J's", "Output file name"},
         "hyp.txt",
         "",
         false},
        {"read pdb 6qf8_model1.pdb\nwrite\nseq.txt\nsequence\nthree\n\n",
         {"6qf8_model1.pdb"},
         {"Format (congen/disman) [disman: the names one a line]? : "},
         "seq.txt",
         "MET \nGLN \nILE \n",
         false},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.script, c.files);
        size_t at = 0;
        for (const char* text : c.says) {
            at = r.out.find(text, at);
            EXPECT_NE(at, std::string::npos) << c.script << text << "\n"
                                             << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
            if (at == std::string::npos) break;
        }
        if (c.file) {
            EXPECT_TRUE(r.exists(c.file)) << c.script;
            EXPECT_TRUE(has(r.file(c.file), c.holds)) << c.script << r.file(c.file).substr(0, 2000);
        }
        EXPECT_EQ(has(r, "1 command failed"), c.fails) << c.script;
    }
}
