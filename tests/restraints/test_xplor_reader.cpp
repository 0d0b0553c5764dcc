/*
 * Checks the XPLOR/CNS restraint reader by feeding it restraint text, then inspecting the global
 * state it fills. That state includes the counters noecount, acocount, jcoupcount and sanicount,
 * the tables NOE, ACO and RDC read from index 1, and the summary and warnings it prints to stdout.
 * Every reading adds to the same globals, so each case that reads again first calls
 * ResetAllStateForTests and, where residues must be known, sets a sequence. The helpers readText
 * and pairsOf reduce a reading to the returned count, the captured output and one comparable
 * string per restraint. The second half reads real tables from data files against a fixed sequence
 * or one taken from a PDB model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "model/library.h"
#include "model/state.h"
#include "restraints/classify.h"
#include "restraints/xplor_fixture.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Fixture with twelve residues; with numbering from 1, residue 5 is LEU, the residue name the
// single-restraint test expects.
class XplorReaderTest : public SequenceInMemoryTest {
protected:
    XplorReaderTest()
        : SequenceInMemoryTest({"ALA", "GLY", "SER", "LEU", "LEU", "ALA", "VAL", "GLY", "HIS", "ALA", "ALA", "ALA"}) {}
};

// Holds only the stdout of the latest readText call and is shared by all tests, so a check on it
// must follow the reading it concerns.
std::string out;

// Reads a text and keeps what the reader printed in `out`.
int readText(const std::string& text) {
    // Capture and GetCapturedStdout must come in pairs around the reading; the return value of the
    // reader is kept separately so both can be checked.
    testing::internal::CaptureStdout();
    int n = ReadXplorText(text);
    out = testing::internal::GetCapturedStdout();
    return n;
}

// Residue number and atom name are joined with no separator, so residue 5 atom HA gives "5HA".
std::string groupText(const AtomDesc& d) { return std::to_string(d.resNum) + d.atomName.str(); }

// "5HA-12HN|5HB2-12HN": the pairs of a restraint as the writers form them.
std::string pairsOf(const NoeRecord& r) {
    std::string s;
    // RestraintPairs yields index pairs: first indexes atom1 and second indexes atom2, so the
    // string follows the order in which the pairs are formed.
    for (const auto& p : RestraintPairs(r)) {
        if (!s.empty()) s += "|";
        s += groupText(r.atom1[p.first]) + "-" + groupText(r.atom2[p.second]);
    }
    return s;
}

}  // namespace

TEST_F(XplorReaderTest, OneDistanceRestraint) {
    // The three numbers are target, minus and plus, so lower is 3.0 − 1.2 = 1.8 and upper is 3.0 +
    // 0.6 = 3.6, as checked below.
    EXPECT_EQ(readText("assign (resid 5 and name HA) (resid 12 and name H) 3.0 1.2 0.6\n"), 1);
    ASSERT_EQ(noecount, 1);
    const NoeRecord& r = NOE[1];
    EXPECT_FLOAT_EQ(r.target, 3.0f);
    EXPECT_FLOAT_EQ(r.lower, 1.8f);
    EXPECT_FLOAT_EQ(r.upper, 3.6f);
    EXPECT_EQ(r.nalt, 1);
    EXPECT_EQ(r.combination, 0);
    EXPECT_EQ(r.ambiguous, 0);
    EXPECT_EQ(pairsOf(r), "5HA-12HN");  // H is read as HN
    EXPECT_STREQ(r.atom1[0].resName.c_str(), "LEU");
    EXPECT_EQ(r.annotation, " tgt:  3.00  lo:  1.80  up:  3.60");
    // Records are counted from 1, so the slot just past the last stored restraint must stay
    // unused.
    EXPECT_FALSE(NOE[2].present);
    EXPECT_EQ(ConsTrue, 1);
    EXPECT_NE(out.find("       1 NOE-distance constraints (0 Ambiguous descriptions) read \n"), std::string::npos);
}

TEST_F(XplorReaderTest, AlternativesKeepEveryPair) {
    struct Case {
        const char* text;
        const char* pairs;
        int combination, nalt, descriptions;
    } cases[] = {
        // An "or" line adds one pair; the bounds stay those of the assign.
        {"assign (resid 5 and name HA) (resid 12 and name HN) 3.0 1.2 0.6\n"
         "  or (resid 5 and name HB2) (resid 12 and name HN)\n",
         "5HA-12HN|5HB2-12HN", 0, 2, 1},
        // Names joined by "or" inside a selection: every pair, one description.
        {"assign (resid 5 and (name HB1 or name HB2)) (resid 12 and name HN) 4.0 2.2 1.0\n", "5HB1-12HN|5HB2-12HN", 1,
         2, 1},
        {"assign (resid 5 and (name HB1 or name HB2 or name HB3)) (resid 12 and name HN) 4.0 2.2 1.0\n",
         "5HB1-12HN|5HB2-12HN|5HB3-12HN", 1, 3, 1},
        // The same inside an "or" alternative keeps all its names.
        {"assign (resid 5 and name HA) (resid 12 and name HN) 4.0 2.2 1.0\n"
         "  or (resid 5 and (name HB1 or name HB2)) (resid 12 and name HN)\n",
         "5HA-12HN|5HB1-12HN|5HB2-12HN", 0, 3, 1},
        // Several names on both sides: all pairs, stored pair by pair.
        {"assign (resid 5 and (name HB1 or name HB2)) (resid 9 and (name HD2 or name HE1)) 4.0 2.2 1.0\n",
         "5HB1-9HD2|5HB1-9HE1|5HB2-9HD2|5HB2-9HE1", 0, 4, 1},
        // ARIA repeats side 1 in every alternative; its weight keyword is passed over.
        {"assign (segid \"   A\" and resid 4 and name HN) (segid \"   A\" and resid 5 and name HN) 2.497 0.779 0.779 "
         "weight 1.000 ! spec=Noesy, no=79\n"
         "    or (segid \"   A\" and resid 4 and name HN) (segid \"   A\" and resid 3 and name HN)\n"
         "    or (segid \"   A\" and resid 4 and name HN) (segid \"   A\" and resid 2 and name HN)\n",
         "4HN-5HN|4HN-3HN|4HN-2HN", 0, 3, 2},
    };
    for (const Case& c : cases) {
        // Without the reset, each case would append to the restraints of the previous one, and
        // NOE[1] would always be the first case's restraint.
        ResetAllStateForTests();
        EXPECT_EQ(readText(c.text), 1) << c.text;
        ASSERT_EQ(noecount, 1) << c.text;
        EXPECT_EQ(pairsOf(NOE[1]), c.pairs) << c.text;
        EXPECT_EQ(NOE[1].combination, c.combination) << c.text;
        EXPECT_EQ(NOE[1].nalt, c.nalt) << c.text;
        EXPECT_EQ(NOE[1].ambiguous, 1) << c.text;
        // Each alternative needs at least one nef entry, so the list may be longer than nalt but
        // never shorter.
        EXPECT_GE(NOE[1].nef.size(), static_cast<size_t>(c.nalt)) << c.text;
        // The number of ambiguous descriptions in the summary comes from the case row; the ARIA
        // case expects 2 even though it holds one restraint.
        EXPECT_NE(out.find("(" + std::to_string(c.descriptions) + " Ambiguous descriptions)"), std::string::npos)
            << out;
    }
}

// Layouts of real files that line-by-line reading loses: comments holding
// "end", blank lines and "or" lines inside a selection, CRLF ends, brace
// comments over several lines, "#" lines, XPLOR blocks around the statements.
TEST_F(XplorReaderTest, RealLayoutsKeepTheirStatements) {
    // Four "assign" words appear, but the first is inside a brace comment, so three restraints are
    // expected. "set echo=false end" and the comment holding "end" must not close the noe block
    // early.
    const char* text = "set echo=false end\r\n"
                       "{ a header comment\r\n"
                       "  over two lines with an assign (resid 1 and name HA) (resid 2 and name HA) 3 1 1 }\r\n"
                       "# Restraints file 1: noe.tbl\r\n"
                       "noe\r\n"
                       "  class all\r\n"
                       "assign (resid 5 and name HA) ! the end of the first selection\r\n"
                       "\r\n"
                       "       (resid 12 and name HN) 3.0 1.2 0.6\r\n"
                       "assign (resid 5 and (name HB1\r\n"
                       "   or name HB2)) (resid 9 and name HN) 4.0 2.2 1.0\r\n"
                       "assign (resid 6 and name HA)\r\n"
                       "       (resid 7 and name HN) { a comment } 2.5 0.7 0.5\r\n"
                       "end\r\n";
    EXPECT_EQ(readText(text), 3);
    ASSERT_EQ(noecount, 3);
    EXPECT_EQ(pairsOf(NOE[1]), "5HA-12HN");
    EXPECT_EQ(pairsOf(NOE[2]), "5HB1-9HN|5HB2-9HN");
    EXPECT_EQ(pairsOf(NOE[3]), "6HA-7HN");
    // The brace comment between the selections and the numbers is skipped, so the bounds are 2.5 +
    // 0.5 = 3.0.
    EXPECT_FLOAT_EQ(NOE[3].upper, 3.0f);
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

// "assign" written again before a selection on the line where the one
// before it ends continues the statement; a statement of one selection
// ended by its line, or followed by a whole statement, still ends.
TEST_F(XplorReaderTest, AssignRepeatedBeforeASelection) {
    struct Case {
        const char* text;
        const char* pairs;  // of the one distance restraint read
        int repeats;
    } cases[] = {
        {"assign (resid 5 and name HA)\tassign (resid 12 and name HN)\t3.0 1.2 0.6\r\n", "5HA-12HN", 1},
        {"assign (resid 5\n and name HA)  ASSIGN (resid 12\n and name HN) 3.0 1.2 0.6\n", "5HA-12HN", 1},
        {"assign (resid 4 and name HA)\nassign (resid 5 and name HA) (resid 12 and name HN) 3.0 1.2 0.6\n", "5HA-12HN",
         0},
        {"assign (resid 4 and name HA) assign (resid 5 and name HA) (resid 12 and name HN) 3.0 1.2 0.6\n", "5HA-12HN",
         0},
    };
    for (const Case& c : cases) {
        ResetAllStateForTests();
        // The sequence is given again after the reset, numbering the same twelve residues from 1.
        SetSequence({"ALA", "GLY", "SER", "LEU", "LEU", "ALA", "VAL", "GLY", "HIS", "ALA", "ALA", "ALA"}, 1);
        EXPECT_EQ(readText(c.text), 1) << c.text;
        ASSERT_EQ(noecount, 1) << c.text;
        EXPECT_EQ(pairsOf(NOE[1]), c.pairs) << c.text;
        EXPECT_FLOAT_EQ(NOE[1].upper, 3.6f) << c.text;
        // The warning is expected only in the first two cases. In the last two, the
        // single-selection statement before the second assign is dropped without it, leaving one
        // restraint.
        EXPECT_EQ(out.find("statements write assign again") != std::string::npos, c.repeats > 0) << out;
    }
    // Before each of the four atoms of a dihedral.
    ResetAllStateForTests();
    SetSequence({"ALA", "GLY", "SER", "LEU", "LEU", "ALA", "VAL", "GLY", "HIS", "ALA", "ALA", "ALA"}, 1);
    // An assign before each of the four atoms still yields one dihedral, named PHI by its
    // C(i−1)–N–CA–C atoms.
    EXPECT_EQ(readText("assign (resid 4 and name C)\tassign (resid 5 and name N)\tassign (resid 5 and name CA)\t"
                       "assign (resid 5 and name C)\t5.0 -60.0 20.0 2\n"),
              1);
    EXPECT_STREQ(ACO[1].alt(1).angleName.c_str(), "PHI");
}

// Three statements: two four-atom dihedrals with four numbers, and one four-atom statement with
// two numbers, which is counted as a J coupling.
TEST_F(XplorReaderTest, DihedralsAndCouplings) {
    const char* text =
        "assign (resid 4 and name C) (resid 5 and name N) (resid 5 and name CA) (resid 5 and name C)\n"
        "       5.0 -60.0 20.0 2\n"
        "class hbond\n"  // an XPLOR keyword after the numbers ends the statement
        "assign (resid 5 and name n) (resid 5 and name ca) (resid 5 and name c) (resid 6 and name n) 1.0 170 20 2\n"
        "assign (resid 5 and name HN) (resid 5 and name N) (resid 5 and name CA) (resid 5 and name HA) 7.0 1.0\n";
    // One J coupling plus two dihedrals gives the returned total of 3.
    EXPECT_EQ(readText(text), 3);
    ASSERT_EQ(acocount, 2);
    EXPECT_EQ(jcoupcount, 1);
    const AcoRecord& phi = ACO[1];
    // The numbers are weight, target, range and exponent, so −60 ± 20 gives lower −80 and upper
    // −40.
    EXPECT_FLOAT_EQ(phi.target, -60.0f);
    EXPECT_FLOAT_EQ(phi.lower, -80.0f);
    EXPECT_FLOAT_EQ(phi.upper, -40.0f);
    EXPECT_FLOAT_EQ(phi.weight, 5.0f);
    EXPECT_STREQ(phi.atomNames[0].c_str(), "C-");
    EXPECT_STREQ(phi.alt(1).angleName.c_str(), "PHI");
    EXPECT_STREQ(phi.alt(1).resName.c_str(), "LEU");
    const AcoRecord& psi = ACO[2];
    EXPECT_STREQ(psi.atomNames[3].c_str(), "N+");  // names are upper case whatever the file wrote
    EXPECT_STREQ(psi.alt(1).angleName.c_str(), "PSI");
    // 170 − 20 = 150, and 170 + 20 = 190 wraps into the −180..180 range as −170, so upper is
    // numerically below lower.
    EXPECT_FLOAT_EQ(psi.lower, 150.0f);
    EXPECT_FLOAT_EQ(psi.upper, -170.0f);
    EXPECT_NE(out.find("       1 J coupling constraints read \n"), std::string::npos);
}

TEST_F(XplorReaderTest, SaniRestraintsNumberedPerMedium) {
    std::string text;
    // Builds one SANI statement: four tensor atoms OO, Z, X and Y on the origin residue, then N
    // and HN of residue res, then the value −6.5 and error 0.2.
    auto rdc = [&](int origin, int res) {
        text += "assign ( resid " + std::to_string(origin) + " and name OO ) ( resid " + std::to_string(origin) +
                " and name Z ) ( resid " + std::to_string(origin) + " and name X ) ( resid " + std::to_string(origin) +
                " and name Y ) ( resid " + std::to_string(res) + " and name N ) ( resid " + std::to_string(res) +
                " and name HN ) -6.5 0.2\n";
    };
    // Three restraints on tensor residue 500 and one on 600 give two media, numbered 1, 2, 3
    // within medium 1 and 1 within medium 2.
    rdc(500, 2);
    rdc(500, 3);
    rdc(500, 4);
    rdc(600, 5);
    EXPECT_EQ(readText(text), 4);
    ASSERT_EQ(sanicount, 4);
    EXPECT_EQ(Nmedia, 2);
    int numbers[] = {1, 2, 3, 1}, media[] = {1, 1, 1, 2};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(RDC[i].number, numbers[i - 1]);
        EXPECT_EQ(RDC[i].medium, media[i - 1]);
    }
    // The code is formed from the two measured atom names, N and HN.
    EXPECT_STREQ(RDC[1].rdcCode.c_str(), "NHN");
    EXPECT_FLOAT_EQ(RDC[1].value, -6.5f);
    EXPECT_FLOAT_EQ(RDC[1].error, 0.2f);
    EXPECT_NE(out.find("       4 SANI-RDC constraints read \n"), std::string::npos);
    // A second file whose tensor is the same residue continues its medium.
    text.clear();
    // The tensor on residue 600 is already medium 2 from the earlier reading, so this restraint
    // gets medium 2 and number 2 instead of starting a new medium.
    rdc(600, 6);
    readText(text);
    EXPECT_EQ(RDC[5].medium, 2);
    EXPECT_EQ(RDC[5].number, 2);
}

TEST_F(XplorReaderTest, StatementsItCannotUseAreReported) {
    const char* text = "assign (resid 5 and name HA) (resid 5 and name HA) 3.0 1.0 1.0\n"     // same atom
                       "assign (resid 5 and name HA) (resid 6 and attr x > 1) 3.0 1.0 1.0\n"  // unknown word
                       "assign (resid 5 and name HA) (resid 6 and name HA 3.0 1.0 1.0\n"      // missing )
                       "assign (resid 7 and name HA) (resid 8 and name HN) 3.0 1.0 1.0\n";
    // Stderr is captured only to keep the reader's error stream out of the test log; the messages
    // checked here are on stdout.
    testing::internal::CaptureStderr();
    // Of the four statements only the last is usable, so the count is 1 and it lands in NOE[1].
    EXPECT_EQ(readText(text), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(pairsOf(NOE[1]), "7HA-8HN");
    // The printed bounds are 3.0 − 1.0 = 2.00 and 3.0 + 1.0 = 4.00, showing that bounds are
    // derived before the same-atom check.
    EXPECT_NE(out.find("  ** Warning, _IGNORING_ same atom constraint [HA   LEU   5     ]  [HA   LEU   5     ]  "
                       "2.00 4.00, around line     1 \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("selection word 'attr' not understood around line 2"), std::string::npos) << out;
    EXPECT_NE(out.find("  **ERROR** around line 3, missing )\n"), std::string::npos) << out;
}

// Numbers that no bound can be are passed over with their line; odd but
// usable bounds are kept as given, with a warning naming the line.
TEST_F(XplorReaderTest, BoundsAreCheckedWhenRestraintsAreBuilt) {
    struct Case {
        const char* numbers;
        const char* message;
        bool kept;
        float lower, upper;
    } cases[] = {
        {"nan 1 1", "**WARNING** number that is not finite around line 1, restraint passed over", false, 0, 0},
        {"3.0 inf 1", "**WARNING** number that is not finite around line 1, restraint passed over", false, 0, 0},
        {"1e39 1 1", "**WARNING** number too large around line 1, restraint passed over", false, 0, 0},
        {"3e38 0 3e38", "**WARNING** distance bound too large around line 1, restraint passed over", false, 0, 0},
        {"-5 0 1", "**WARNING** negative distance (target -5.00, lower -5.00, upper -4.00) around line 1, kept", true,
         -5, -4},
        {"4.0 -9.0 -9.0", "**WARNING** lower bound 13.00 above upper bound -5.00 around line 1, kept", true, 13, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        ResetAllStateForTests();
        SetSequence({"ALA", "GLY", "SER", "LEU", "LEU", "ALA", "VAL"}, 1);
        readText(std::string("assign (resid 5 and name HA) (resid 6 and name HN) ") + c.numbers + "\n");
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Passed-over restraints leave noecount at 0, so the bound checks only run for kept cases.
        ASSERT_EQ(noecount, c.kept ? 1 : 0);
        if (!c.kept) continue;
        EXPECT_FLOAT_EQ(NOE[1].lower, c.lower);
        EXPECT_FLOAT_EQ(NOE[1].upper, c.upper);
    }
    // Out-of-range residue numbers and numbers of the other kinds of restraint.
    ResetAllStateForTests();
    SetSequence({"ALA", "GLY", "SER", "LEU", "LEU", "ALA", "VAL"}, 1);
    // 4294967301 is 2^32 + 5, so a wrapped 32-bit read would name residue 5; it must instead be
    // refused. The dihedral on the next line has a nan target.
    readText("assign (resid 4294967301 and name HA) (resid 6 and name HN) 3 1 1\n"
             "assign (resid 4 and name C) (resid 5 and name N) (resid 5 and name CA) (resid 5 and name C) "
             "1.0 nan 20.0 2\n");
    EXPECT_NE(out.find("residue number '4294967301' out of range around line 1, restraint passed over"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("number that is not finite around line 2, restraint passed over"), std::string::npos) << out;
    // Both statements are dropped, so neither distance nor dihedral counts may grow.
    EXPECT_EQ(noecount + acocount, 0);
}

TEST_F(XplorReaderTest, ReadingStopsAtFilesOfOtherKinds) {
    // A "save_peaks" or "FINAL" line ends the reading, so the assign after it is never counted.
    EXPECT_EQ(readText("assign (resid 5 and name HA) (resid 6 and name HN) 3 1 1\nsave_peaks\n"
                       "assign (resid 7 and name HA) (resid 8 and name HN) 3 1 1\n"),
              1);
    ResetAllStateForTests();
    EXPECT_EQ(readText("assign (resid 5 and name HA) (resid 6 and name HN) 3 1 1\nFINAL\n"
                       "assign (resid 7 and name HA) (resid 8 and name HN) 3 1 1\n"),
              1);
    ResetAllStateForTests();
    // The flags are set beforehand so the test shows that a reading which finds no restraint
    // clears every one of them.
    ConsTrue = AcoTrue = SaniTrue = JcoupTrue = 1;
    EXPECT_EQ(readText("! nothing here\n"), 0);
    EXPECT_EQ(ConsTrue + AcoTrue + SaniTrue + JcoupTrue, 0);
}

// ---------------------------------------------------------- real files ---

namespace {

// Forty residue names followed by PO4, 41 entries in all, used for each of the ten chains of 6oc9.
const std::vector<std::string> kAbeta40 = {"ASP", "ALA", "GLU", "PHE", "ARG", "HIS", "ASP", "SER", "GLY", "TYR", "GLU",
                                           "VAL", "HIS", "HIS", "GLN", "LYS", "LEU", "VAL", "PHE", "PHE", "ALA", "GLU",
                                           "ASP", "VAL", "GLY", "SER", "ASN", "LYS", "GLY", "ALA", "ILE", "ILE", "GLY",
                                           "LEU", "MET", "VAL", "GLY", "GLY", "VAL", "VAL", "PO4"};

// The residue names of model 1 of a PDB file, in order, and the first number.
std::vector<std::string> pdbSequence(const std::string& name, int& first) {
    // Reads only up to the first ENDMDL and takes one name per ATOM line whose name columns hold "
    // CA ". It uses fixed PDB columns: name at offset 12, residue name at 17, residue number at
    // 22.
    std::ifstream in(DataFile(name));
    std::vector<std::string> names;
    std::string line;
    first = 0;
    while (std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0) {
        if (line.compare(0, 4, "ATOM") != 0 || line.compare(12, 4, " CA ") != 0) continue;
        // Only the first CA line sets the starting number; later numbers are not read, so the
        // sequence is assumed to have no gaps.
        if (names.empty()) first = std::stoi(line.substr(22, 4));
        names.push_back(line.substr(17, 3));
    }
    return names;
}

// The text of one section "# Restraints file N: ..." of a PDB restraint file.
std::string section(const std::string& name, int n) {
    std::ifstream in(DataFile(name));
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The section runs from its own header to the header of the next number, or to the end of the
    // file for the last section.
    size_t b = text.find("# Restraints file " + std::to_string(n) + ":");
    size_t e = text.find("# Restraints file " + std::to_string(n + 1) + ":");
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

// The CRLF tables of 6oc9 (ten chains, no coordinates) read whole.
TEST_F(XplorReaderTest, Files6oc9ReadWhole) {
    struct Case {
        const char* file;
        int total;
        int* count;
    } cases[] = {{"6oc9_noe_set1.tbl", 389, &noecount},
                 {"6oc9_dihedral.tbl", 440, &acocount},
                 {"6oc9_rdc_sani.tbl", 190, &sanicount}};
    for (const Case& c : cases) {
        ResetAllStateForTests();
        // "ABCDEFGHIJ" gives the ten chain letters, each carrying the same 41-residue sequence.
        SetSequence(kAbeta40, 1, "ABCDEFGHIJ");
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadXplorFile(c.file), c.total) << c.file;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(*c.count, c.total) << c.file;
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    }
    // The last restraint of the NOE table joins strands E and J (written "reside").
    ResetAllStateForTests();
    SetSequence(kAbeta40, 1, "ABCDEFGHIJ");
    testing::internal::CaptureStdout();
    ReadXplorFile("6oc9_noe_set1.tbl");
    testing::internal::GetCapturedStdout();
    // Both sides are CE of residue 35, so the chain letters below are what keep this from being a
    // same-atom restraint.
    EXPECT_EQ(pairsOf(NOE[389]), "35CE-35CE");
    EXPECT_STREQ(NOE[389].atom1[0].chain.c_str(), "E");
    EXPECT_STREQ(NOE[389].atom2[0].chain.c_str(), "J");
}

// 6qeu.mr: five XPLOR/CNS files concatenated. Each part read alone gives
// its restraints, the whole file all of them.
TEST_F(XplorReaderTest, File6qeuReadsEveryPart) {
    int first = 0;
    std::vector<std::string> seq = pdbSequence("6qeu_2models.pdb", first);
    ASSERT_EQ(seq.size(), 82u);
    // Resets the globals and restores the PDB sequence with its own first residue number before
    // each section.
    auto fresh = [&]() {
        ResetAllStateForTests();
        SetSequence(seq, first);
    };
    // Counts restraints and the extra alternatives beyond the first in each; a restraint with nalt
    // 3 adds 2 to ors.
    auto alternatives = [](int& restraints, int& ors) {
        restraints = ors = 0;
        for (int i = 1; i <= noecount; ++i) {
            ++restraints;
            ors += NOE[i].nalt - 1;
        }
    };
    int restraints = 0, ors = 0;

    fresh();  // hydrogen bonds
    readText(section("6qeu.mr", 1));
    // The hbond flags are counted after AssignRestraints has run on the read restraints.
    AssignRestraints(NOE, 1);
    int hbonds = 0;
    for (int i = 1; i <= noecount; ++i) hbonds += NOE[i].hbond;
    EXPECT_EQ(noecount, 26);
    EXPECT_EQ(hbonds, 26);

    fresh();  // disulfides: SG against the SG of every other cysteine
    readText(section("6qeu.mr", 2));
    ASSERT_EQ(noecount, 12);
    // Twelve disulfide restraints with 11 second groups each: every SG is paired with the SG of
    // each of the other 11 cysteines.
    EXPECT_EQ(NOE[1].ngroups2, 11);
    EXPECT_EQ(NOE[1].combination, 1);
    EXPECT_EQ(pairsOf(NOE[1]).substr(0, 25), "8SG-15SG|8SG-21SG|8SG-31S");

    fresh();
    readText(section("6qeu.mr", 3));
    EXPECT_EQ(acocount, 129);

    fresh();  // ARIA ambiguous
    readText(section("6qeu.mr", 4));
    alternatives(restraints, ors);
    EXPECT_EQ(restraints, 296);
    EXPECT_EQ(ors, 556);

    fresh();  // ARIA unambiguous, with their stereo alternatives
    readText(section("6qeu.mr", 5));
    alternatives(restraints, ors);
    EXPECT_EQ(restraints, 1312);
    EXPECT_EQ(ors, 701);

    fresh();
    testing::internal::CaptureStdout();
    // Sections give 26 + 12 + 296 + 1312 = 1646 distance restraints plus 129 dihedrals, for 1775,
    // so reading the whole file must match the parts read alone.
    EXPECT_EQ(ReadXplorFile("6qeu.mr"), 1775);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(noecount, 1646);
    EXPECT_EQ(acocount, 129);
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
}

TEST_F(XplorReaderTest, Files1brvReadWhole) {
    testing::internal::CaptureStdout();
    // Only the returned counts are checked; the captured output is discarded after both readings.
    EXPECT_EQ(ReadXplorFile("1brv_noe.tbl"), 261);
    ResetAllStateForTests();
    EXPECT_EQ(ReadXplorFile("1brv_dih.tbl"), 29);
    testing::internal::GetCapturedStdout();
}

// Damaged files (cut statements, stray words, deep nesting, binary bytes)
// are reported statement by statement and never end the program.
TEST_F(XplorReaderTest, DamagedFilesNeverEndTheReading) {
    // Words that are valid, half-valid or control characters, drawn at random to build damaged
    // statements.
    const char* words[] = {"assign", "(",     ")",     "or", "resid",   "5",         "12",  "name", "HA",   "HB*",
                           "not",    "and",   "segid", "\"", "\"  A\"", "!",         "{",   "}",    "\n",   "1.0",
                           "-3.5",   "class", "end",   "#",  "\r\n",    "resid 3:1", "all", "\t",   "\x01", "reside"};
    // A fixed seed makes the 300 random texts the same on every run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> pick(0, sizeof words / sizeof *words - 1);
    // Three hand-written extremes come first: 5000 levels of nesting, 300 unclosed parentheses,
    // and a statement cut before its closing ).
    std::vector<std::string> texts = {std::string(5000, '(') + "resid 5 and name HA" + std::string(5000, ')'),
                                      "assign " + std::string(300, '(') + "resid 5", "assign (resid 5 and name HA"};
    for (int n = 0; n < 300; ++n) {
        std::string text;
        for (int w = 0; w < 60; ++w) text += std::string(words[pick(random)]) + " ";
        texts.push_back(text);
    }
    testing::internal::CaptureStderr();
    for (const std::string& text : texts) {
        ResetAllStateForTests();
        SetSequence({"ALA", "GLY", "SER", "LEU", "LEU"}, 1);
        readText(text);
        // Whatever the text, every stored restraint keeps at least one alternative, and the table
        // always has an unused slot after the last record.
        for (int i = 1; i <= noecount; ++i) EXPECT_GE(NOE[i].nalt, 1);
        ASSERT_LT(static_cast<size_t>(noecount + 1), NOE.size());
        EXPECT_FALSE(NOE[noecount + 1].present);
    }
    testing::internal::GetCapturedStderr();
}
