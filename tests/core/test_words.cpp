#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "model/name_words.h"
#include "core/words.h"
#include "support/e2e.h"

using namespace quillon;

namespace {

const std::string kWordLib = quillon_test::DataFile("words");

// Loads the small word library of tests/data/words as GenCons.Lib.
class WordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        ClearLibrariesForTests();
        const char* path = std::getenv("OrvelPATH");
        savedPath_ = path ? path : "";
        hadPath_ = path != nullptr;
        ::setenv("OrvelPATH", kWordLib.c_str(), 1);
        testing::internal::CaptureStdout();
        GetLibraryData();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        ClearLibrariesForTests();
        if (hadPath_) ::setenv("OrvelPATH", savedPath_.c_str(), 1);
        else
            ::unsetenv("OrvelPATH");
    }
    std::string savedPath_;
    bool hadPath_ = false;
};

struct TokenCase {
    const char* word;
    int token;
};

}  // namespace

TEST_F(WordsTest, GetTokenFollowsTheWordTableInOrder) {
    // clang-format off
    const TokenCase cases[] = {
        // "rea" comes first and needs three letters, any case
        {"READ", 100}, {"Rea", 100}, {"reading", 100}, {"rea x.pdb", 100}, {"re", 61},
        // empty and absent words
        {"", 999}, {"unknown", 999}, {"UNK", 999},
        // the first matching entry wins; a shorter word than the entry's letters never matches
        {"delta", 8002}, {"delete", 29}, {"del", 29}, {"dimer", 315}, {"dimen", 1}, {"dime", 1},
        {"allmodels", 59}, {"all", 591}, {"checklib", 316}, {"checkl", 316}, {"check", 44},
        {"cyanadimer", 553}, {"cyana", 551}, {"rot", 61}, {"rotat", 78},
        {"rotam", 643}, {"verb", 998}, {"vers", 1}, {"versi", 1}, {"expect", 993}, {"expa", 9971},
        // "statistics" is tested before "star" from five letters
        {"statistics", 31}, {"stati", 31}, {"stat", 2019}, {"star", 2019}, {"sta", 2019},
        // "charmm" is tested before "chain"; the chain synonyms are unchanged
        {"charmm", 50}, {"CHARMM", 50}, {"char", 50}, {"cha", 17}, {"chan", 17}, {"change", 17},
        {"chain", 17}, {"cambia", 301},
        // whole-word entry
        {"rosetta2", 641}, {"ROSETTA2", 641}, {"rosetta", 642}, {"rosetta3", 642},
        // exit and quit from three letters
        {"exit", 0}, {"exi", 0}, {"quit", 0}, {"QUIT", 0}, {"quitting", 0}, {"qu", 61}, {"ex", 61},
        // two and one letter entries
        {"to", 309}, {"tox", 309}, {"t", 61}, {"?", 21}, {"*", 302},
        // synonyms
        {"see", 18}, {"print", 18}, {"core", 997}, {"kernwell", 997}, {"homa", 107}, {"tarvi", 107},
        {"homol", 107}, {"sani", 69}, {"dipolar", 69}, {"x-plor", 63}, {"mmCIF", 2018}, {"cif", 2018},
        // atom and residue names, numbers, words
        {"CA", 304}, {"ca", 304}, {"ALA", 305}, {"alanine", 305}, {"HID", 305}, {"12", 60},
        {"3x", 60}, {"zz", 61},
        // neither letter nor digit first
        {"#x", 611}, {"-x", 611}, {"#", 47}, {"# 1", 47}, {"-5", 47},
    };
    // clang-format on
    for (const TokenCase& c : cases) EXPECT_EQ(GetToken(c.word), c.token) << "word `" << c.word << "'";
}

TEST_F(WordsTest, ClassifiersReadTheLibraryColumns) {
    EXPECT_EQ(IsAllAlpha("ALA"), 1);
    EXPECT_EQ(IsAllAlpha("123a"), 1);
    EXPECT_EQ(IsAllAlpha("a12"), 0);
    EXPECT_EQ(IsAllAlpha(""), 0);

    for (const char* name : {"ALA", "ala", "ALAX", "HID", "HIE", "CYF", "CFS", "ASH", "HYP"})
        EXPECT_EQ(IsResidueName(name), 1) << name;
    for (const char* name : {"AL", "GLY", "hid"}) EXPECT_EQ(IsResidueName(name), 0) << name;

    EXPECT_EQ(IsAtomName("ca"), 1);
    EXPECT_EQ(IsAtomName("1HB"), 1);
    EXPECT_EQ(IsAtomName("CAX"), 0);
    EXPECT_EQ(IsAtomName("HB2"), 0);  // a DYANA name, not a PDB one

    EXPECT_EQ(IsDyanaName("HB2"), 1);
    EXPECT_EQ(IsDyanaName("qb"), 1);  // the second DIANA form
    EXPECT_EQ(IsDyanaName("1HB"), 0);
}

TEST_F(WordsTest, NameTestsLoadTheLibraryOnce) {
    ClearLibrariesForTests();
    DEBUG = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(IsAtomName("CA"), 1);
    EXPECT_EQ(IsResidueName("PRO"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quillon_test::CountOf(out, "Opening Library Data"), 1) << out;
    EXPECT_NE(out.find(" > IsAtomName(): Opening Library Data .."), std::string::npos);
}

TEST_F(WordsTest, WithoutALibraryNoWordIsAName) {
    ClearLibrariesForTests();
    ::unsetenv("OrvelPATH");
    testing::internal::CaptureStdout();
    EXPECT_EQ(IsAtomName("CA"), 0);
    EXPECT_EQ(IsResidueName("ALA"), 0);
    EXPECT_EQ(GetToken("CA"), 61);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" > IsResidueName(): OrvelPATH is _UNSET_ or set wrong\n"), std::string::npos);
    EXPECT_NE(out.find(" > IsAtomName(): Unable to open Library data file needed"), std::string::npos);
}

TEST_F(WordsTest, TheShippedLibraryNamesAtomsAndResidues) {
    ClearLibrariesForTests();
    ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
    testing::internal::CaptureStdout();
    const TokenCase cases[] = {{"CA", 304},  {"2hb", 304}, {"ALA", 305},   {"HID", 305},
                               {"TRP", 305}, {"to", 309},  {"charmm", 50}, {"zz", 61}};
    for (const TokenCase& c : cases) EXPECT_EQ(GetToken(c.word), c.token) << "word `" << c.word << "'";
    testing::internal::GetCapturedStdout();
}

namespace {

// The words of a line as isspace splits them, one character at a time.
std::vector<std::string> wordsByIsspace(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

// The splitter skips runs of spaces eight at a time: a word that starts
// anywhere in such a run, other blanks inside it, and a line that ends
// inside it must split as isspace does.
TEST(LineWordViewsTest, SplitsAsIsspaceDoes) {
    const std::string lines[] = {
        "",
        "        ",
        "ATOM    1 ALA  HN        HN     HN        HN     H     HN    H     H\n",
        "       x",
        "        x",
        "         x",
        "x       \t       y\r\n",
        "\t\v\f\r\n  lone",
        "a b  c   d    e     f      g       h        i         j",
        "trailing blanks past the last word                      ",
        std::string("embedded\0byte  here", 19),
    };
    std::vector<std::string_view> views;
    for (const std::string& line : lines) {
        LineWordViews(line, views);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), wordsByIsspace(line)) << '"' << line << '"';
    }
    // Each start from every offset of a run of spaces longer than eight.
    const std::string padded = std::string(20, ' ') + "w" + std::string(11, ' ');
    for (size_t from = 0; from < padded.size(); ++from) {
        LineWordViews(std::string_view(padded).substr(from), views);
        ASSERT_EQ(views.size(), from <= 20 ? 1u : 0u) << from;
    }
}
