#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// A library directory holding the small library and the test help file.
std::string libraryWithHelp() {
    char tmpl[] = "/tmp/quillon-helplib-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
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
        {"help se", kAmbiguous},                                              // SEE, SEEK and SET
        {"help see", " see what: lists records held in memory.\n"},          // exact beats SEEK
        {"help print", " see what: lists records held in memory.\n"},        // a second name of the topic
        {"help SEE noes", " see noes [pattern]: lists the distance restraints.\n"},
        {"help see NO", " see noes [pattern]: lists the distance restraints.\n"},
        {"help rea pdb", " read pdb file: reads the models of a PDB file.\n"},
        {"help read", kNoHelp},                                               // only leads to READ PDB
        {"help xx", kNoHelp},
        {"author", " author: the Quillon developers.\n"},
    };
    for (const Case& c : cases) {
        RunResult r = runHelp(std::string(c.line) + "\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("\nQuillon> \n") + c.shows), std::string::npos) << c.line << "\n" << r.out;
    }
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
    EXPECT_EQ(r.status, 0);
    const std::string missing = "*** Unable to find Orvel_QUILLON.hlp help file!  \n"
                                "*** OrvelPATH is __not__ set, or is set __wrong__\n"
                                "*** Please set OrvelPATH to the place where library files reside\n\n";
    EXPECT_EQ(CountOf(r.out, missing), 2);      // looked for again at each request
    EXPECT_NE(r.out.find("Quillon>`foo' not a valid command"), std::string::npos);
}
