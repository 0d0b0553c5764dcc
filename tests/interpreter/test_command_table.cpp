/*
 * Checks that the command table resolves typed words: each shortest accepted prefix and each whole
 * topic word reaches its entry, and longer or unrelated words reach none. CommandWordToken maps
 * the first word of a line to a token, and FindCommand turns that token into a table entry or
 * nullptr; the first test ties both to CommandTableBegin/End so every entry is proven reachable.
 * ReadOptions and LineWord split Cmnd into option words, using "unknown" for words that are
 * absent. NoteInHistory appends formatted lines to the history vector at count_history and
 * silently ignores slots past MAXHISTORY.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/library.h"
#include "model/state.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/command_table.h"
#include "interpreter/options.h"
#include "support/lib_fixture.h"

using namespace quillon;

namespace {

class CommandTableTest : public quillon_test::MiniLibTest {};

// One typed prefix and the topic name of the entry it must resolve to.
struct CommandCase {
    const char* typed;    // the command word cut to its fewest letters
    const char* command;  // the command it reaches
};

}  // namespace

TEST_F(CommandTableTest, EveryCommandWordReachesItsCommand) {
    // Several words can share one entry: "exi" and "qui" both reach quit, "ide" and "change" reach
    // chain, "?" reaches help, and "kw2" reaches expand.
    const CommandCase cases[] = {
        {"exi", "quit"},        {"qui", "quit"},       {"vers", "version"}, {"dim", "version"},
        {"cen", "center"},      {"deb", "debug"},      {"cong", "congen"},  {"rese", "reset"},
        {"rest", "restore"},    {"ali", "align"},      {"cop", "copy"},     {"sho", "show"},
        {"cle", "clear"},       {"eva", "evaluate"},   {"set", "set"},      {"tra", "translate"},
        {"det", "detranslate"}, {"cha", "chain"},      {"ide", "chain"},    {"change", "chain"},
        {"see", "see"},         {"pri", "see"},        {"ene", "energy"},   {"cla", "class"},
        {"hel", "help"},        {"?", "help"},         {"ave", "average"},  {"whi", "which"},
        {"wha", "what"},        {"mis", "missing"},    {"fit", "fitt"},     {"del", "delete"},
        {"rem", "delete"},      {"rms", "rmsd"},       {"std", "rmsd"},     {"ana", "analysis"},
        {"kab", "kabsch"},      {"ord", "order"},      {"his", "history"},  {"ram", "ramachandran"},
        {"inf", "info"},        {"hyd", "hbond"},      {"hbo", "hbond"},    {"cont", "contacts"},
        {"clo", "close"},       {"rel", "relax"},      {"cho", "choose"},   {"hyp", "hyper"},
        {"chec", "check"},      {"chir", "check"},     {"ini", "initial"},  {"mov", "move"},
        {"men", "menu"},        {"dih", "dihedral"},   {"rdc", "rdc"},      {"dip", "rdc"},
        {"san", "rdc"},         {"dist", "distances"}, {"aut", "author"},   {"rand", "random"},
        {"rotat", "rotate"},    {"shi", "shifts"},     {"sca", "scale"},    {"rea", "read"},
        {"coo", "coordinates"}, {"noe", "noes"},       {"homa", "homa"},    {"tarv", "homa"},
        {"homo", "homa"},       {"wri", "write"},      {"sim", "simulate"}, {"get", "get"},
        {"cam", "cambia"},      {"sel", "select"},     {"aco", "aco"},      {"ang", "aco"},
        {"to", "to"},           {"fix", "fix"},        {"ren", "renumber"}, {"rep", "represent"},
        {"rotam", "rotamer"},   {"phi", "phi"},        {"par", "parse"},    {"swa", "swap"},
        {"expe", "expect"},     {"cor", "core"},       {"ker", "core"},     {"verb", "verboseyn"},
        {"loa", "load"},        {"lis", "list"},       {"spl", "split"},    {"cons", "constraints"},
        {"sav", "save"},        {"dump", "dump"},      {"expa", "expand"},  {"kw2", "expand"},
    };
    // Tokens reached by the prefixes are collected so the second loop can prove that no table
    // entry is left without a word reaching it.
    std::set<int> reached;
    for (const CommandCase& c : cases) {
        // " 1" is appended so the word is followed by an argument as on a real line; only the
        // first word decides the token.
        const CommandEntry* entry = FindCommand(CommandWordToken(std::string(c.typed) + " 1"));
        ASSERT_NE(entry, nullptr) << c.typed;
        EXPECT_STREQ(entry->topic, c.command) << c.typed;
        reached.insert(entry->token);
    }
    // ... and nothing in the table is out of reach of a command word. The
    // whole word runs its command too ("delete", "ramachandran"); a longer
    // word that only begins with it runs nothing.
    for (const CommandEntry* e = CommandTableBegin(); e != CommandTableEnd(); ++e) {
        // An entry whose token no case reached would be a command no one can type, so the case
        // list must grow with the table.
        EXPECT_TRUE(reached.count(e->token)) << e->topic;
        EXPECT_EQ(CommandWordToken(e->topic), e->token) << e->topic;
        // Appending "s", ".txt" or "me" makes the topic longer: "delete" becomes "deletes", and
        // that resolves to nothing. A typed word may be shorter than its topic but never longer.
        for (const char* tail : {"s", ".txt", "me"})
            EXPECT_EQ(CommandWordToken(e->topic + std::string(tail)), TOKEN_UNRECOGNISED) << e->topic << tail;
    }
}

TEST_F(CommandTableTest, WordsThatAreNoCommand) {
    // These go through GetToken rather than CommandWordToken, and every one must come back with no
    // table entry.
    for (const char* line : {"stat", "rot", "xplor", "cns", "pdb", "library", "ranges", "summary", "charmm", "re x.pdb",
                             "12", "HA", "ALA", "foo"})
        EXPECT_EQ(FindCommand(GetToken(line)), nullptr) << line;
    // Lines that begin with the letters of a command word but spell none.
    for (const char* line : {"quit.tbl", "exits", "version.txt", "seeds", "helpme", "author.pdb", "deletes 2",
                             "ramachandrans", "?x", "tomato", "re x.pdb"})
        EXPECT_EQ(CommandWordToken(line), TOKEN_UNRECOGNISED) << line;
}

TEST_F(CommandTableTest, OptionWordsFillFromTheLine) {
    // A double space and a tab both separate words. Option1 and Option2 take the words after
    // "see", and any option past the last word reads "unknown".
    Cmnd = "see  noes\tamb";
    ReadOptions();
    EXPECT_EQ(Option1, "noes");
    EXPECT_EQ(Option2, "amb");
    EXPECT_EQ(Option3, "unknown");
    EXPECT_EQ(Option5, "unknown");
    // Word 1 is the command word itself, so option words begin at word 2; word 4 does not exist
    // here and reads "unknown".
    EXPECT_EQ(LineWord(Cmnd, 1), "see");
    EXPECT_EQ(LineWord(Cmnd, 4), "unknown");
    // IsAbsent is true both for the "unknown" placeholder and for an empty string.
    EXPECT_TRUE(IsAbsent(Option3));
    EXPECT_TRUE(IsAbsent(""));
    EXPECT_FALSE(IsAbsent("noes"));
}

TEST_F(CommandTableTest, TheCommandLogStopsAtItsLastSlot) {
    // With count_history at 1, the formatted text lands in history[1].
    count_history = 1;
    NoteInHistory(" Debug  %d", 2);
    EXPECT_EQ(history[1], " Debug  2");
    const std::vector<std::string> before = history;
    count_history = MAXHISTORY;  // beyond the log: not written, no fault
    NoteInHistory(" Exit %s", "quit");
    EXPECT_EQ(history, before);
    count_history = MAXHISTORY - 1;  // the last slot: the log grows to it
    NoteInHistory(" Exit %s", "quit");
    // Writing the slot at MAXHISTORY - 1 grows the vector to exactly MAXHISTORY entries, so that
    // is the last slot written.
    ASSERT_EQ(history.size(), static_cast<size_t>(MAXHISTORY));
    EXPECT_EQ(history.back(), " Exit quit");
}
