/*
 * Tests the restraint-file writers by building restraints in the global list, running each writer
 * into a temporary file and comparing the text read back. Each test starts from
 * ResetAllStateForTests and a fresh NOE list. add turns compact G rows into AtomDesc sides and
 * stamps a target/lower/upper note on the record. The XPLOR tests must call answers before
 * xplorWritten, because AskXplorRelaxation reads its replies from standard input. The writers'
 * console output is captured, either to check counts and warnings or only to keep it out of the
 * test log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "model/state.h"
#include "restraints/distance_writers.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

class DistanceWritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        // Two empty NoeRecords form the starting list that each add appends to.
        NOE.assign(2, NoeRecord());
    }
};

// One atom group of a restraint side: residue number and name, the model's atom name, and the name
// put into the library name columns.
struct G {
    int res;
    const char* resName;
    const char* name;
    const char* cyana;  // "" or "xx" for none from the library
    // chainNumber 1 and chain "A" are the defaults, so only the multi-chain tests spell them out.
    int chainNumber = 1;
    const char* chain = "A";
};

// The same library name fills both the NOM_CYANA and NOM_XPLOR columns, so one field drives the
// names written by both writers.
AtomDesc desc(const G& g) {
    AtomDesc d;
    d.chain = g.chain;
    d.chainNumber = static_cast<uint16_t>(g.chainNumber);
    d.resNum = g.res;
    d.resName = g.resName;
    d.atomName = g.name;
    d.nameColumns[NOM_CYANA] = g.cyana;
    d.nameColumns[NOM_XPLOR] = g.cyana;
    return d;
}

// Appends a restraint; pairwise when both sides hold as many groups.
NoeRecord& add(const std::vector<G>& s1, const std::vector<G>& s2, float lo, float target, float up) {
    std::vector<AtomDesc> d1, d2;
    for (const G& g : s1) d1.push_back(desc(g));
    for (const G& g : s2) d2.push_back(desc(g));
    NoeRecord& r = quillon_test::AppendDistanceRestraint(d1, d2, lo, target, up);
    char note[80];
    // This note is what the writers print after the comment mark; for example target 3.5, lo 1.8
    // and up 5.0 give " tgt:  3.50  lo:  1.80  up:  5.00".
    std::snprintf(note, sizeof note, " tgt: %5.2f  lo: %5.2f  up: %5.2f", target, lo, up);
    r.annotation = note;
    return r;
}

// Runs a writer against an anonymous temporary file and returns everything it wrote. The rewind is
// needed because the writer leaves the file position at the end.
template <typename Write>
std::string written(Write write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::rewind(f);
    std::string s;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) s += buf;
    std::fclose(f);
    return s;
}

// Feeds answer lines to the questions a writer asks on standard input.
void answers(const std::string& text) {
    // mkstemp replaces the XXXXXX with a unique suffix and opens the file. An ASSERT failure in
    // this void helper returns only from the helper, marking the test failed.
    char path[] = "/tmp/quillon_answersXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    // Reopening stdin on the file makes the writer's next reads see exactly these lines. Removing
    // the name afterwards leaves the already open stream readable on POSIX systems.
    ASSERT_NE(std::freopen(path, "r", stdin), nullptr);
    std::remove(path);
}

// The XPLOR file written after the relaxation questions are answered.
std::string xplorWritten() {
    // A false return fails the test, but the writer still runs with rx as AskXplorRelaxation left
    // it.
    XplorRelaxation rx;
    EXPECT_TRUE(AskXplorRelaxation(rx));
    return written([&rx](std::FILE* f) { write_constraints_xplor(f, "noes", rx); });
}

// The exact header that write_constraints_dyana emits before its restraint lines.
const char* kUplHeader =
    "#\n# UPL file -- produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] \n#\n";

}  // namespace

TEST_F(DistanceWritersTest, CyanaUpperLimitsContinueAmbiguousRestraints) {
    // Restraint 1 has one group per side. Restraint 2 has two groups on each side, so it is
    // written pairwise: HB1 with HN, then HB2 with HN as a continuation line carrying 0.00 and no
    // note. Restraint 3 has two groups against one, so each left group is paired with the single
    // right one. Library names replace model names: HB1 becomes HB3 and HN becomes H.
    add({{12, "ALA", "HA", "HA"}}, {{15, "SER", "HB2", "HB2"}}, 1.8f, 3.5f, 5.0f);
    add({{5, "LEU", "HB1", "HB3"}, {5, "LEU", "HB2", "HB2"}}, {{9, "GLY", "HN", "H"}, {9, "GLY", "HN", "H"}}, 1.8f,
        3.0f, 4.2f);
    add({{5, "LEU", "HB1", "HB3"}, {5, "LEU", "HB2", "HB2"}}, {{9, "GLY", "HA1", "HA3"}}, 1.8f, 3.0f, 0.0f);
    testing::internal::CaptureStdout();
    std::string upl = written([](std::FILE* f) { write_constraints_dyana(f, "noes"); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(upl, std::string(kUplHeader) +
                       " 12 ALA  HA     15 SER  HB2     5.00    # tgt:  3.50  lo:  1.80  up:  5.00\n"
                       "  5 LEU  HB3     9 GLY  H       4.20    # tgt:  3.00  lo:  1.80  up:  4.20\n"
                       "  5 LEU  HB2     9 GLY  H       0.00 \n"
                       "  5 LEU  HB3     9 GLY  HA3     0.00 \n"
                       "  5 LEU  HB2     9 GLY  HA3     0.00 \n");
    // The summary counts restraints, not lines: three are written, two of them with more than one
    // pair.
    EXPECT_EQ(out, " > write_constraints_dyana():      3 Final NOEs (    2 ambiguous) written \n");
}

// Chains after the first follow at CyanaOffset steps, in both files.
TEST_F(DistanceWritersTest, CyanaNumbersLaterChainsInUpperAndLowerLimits) {
    // The expected numbers below are 5 + 200 = 205 for chain 2 and 7 + 2*200 = 407 for chain 3, so
    // each chain after the first moves on by another 200.
    G b{5, "ALA", "HA", "HA", 2, "B"}, c{7, "ALA", "HA", "HA", 3, "C"};
    add({{5, "ALA", "HN", "H"}}, {b}, 2.0f, 3.0f, 4.0f);
    add({b}, {c}, 2.0f, 3.0f, 4.0f);
    testing::internal::CaptureStdout();
    std::string upl = written([](std::FILE* f) { write_constraints_dyana(f, "noes"); });
    // The lower-limit writer prints the lower bound, 2.00, where the upper-limit file has 4.00.
    std::string lol = written(write_constraints_dyana_lol);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(upl.find("  5 ALA  H     205 ALA  HA      4.00 "), std::string::npos) << upl;
    EXPECT_NE(upl.find("205 ALA  HA    407 ALA  HA      4.00 "), std::string::npos) << upl;
    EXPECT_NE(lol.find("# LOL file -- produced by Quillon [5.23.08"), std::string::npos);
    EXPECT_NE(lol.find("  5 ALA  H     205 ALA  HA     2.00   #"), std::string::npos) << lol;
}

// A second chain the model numbers past the offset (a dimer numbered
// 201-304 on chain B) keeps its own numbers, in both files.
TEST_F(DistanceWritersTest, CyanaKeepsNumbersAlreadyPastTheOffset) {
    // By the stepping rule, residue 205 on chain 2 would become 405. Because it already lies past
    // the offset of 200, both files write it unchanged.
    CyanaOffset = 200;
    G b{205, "ALA", "HA", "HA", 2, "B"};
    add({{5, "ALA", "HN", "H"}}, {b}, 2.0f, 3.0f, 4.0f);
    testing::internal::CaptureStdout();
    std::string upl = written([](std::FILE* f) { write_constraints_dyana(f, "noes"); });
    std::string lol = written(write_constraints_dyana_lol);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(upl.find("  5 ALA  H     205 ALA  HA      4.00 "), std::string::npos) << upl;
    EXPECT_NE(lol.find("  5 ALA  H     205 ALA  HA     2.00   #"), std::string::npos) << lol;
}

// A group without a CYANA name whose name holds '#' (a comment in CYANA
// files) would cut its line: the restraint is left out, and counted.
TEST_F(DistanceWritersTest, CyanaLeavesOutGroupsNamedWithACommentMark) {
    // "xx" marks no library name, so this group would fall back to HD#. That restraint is dropped,
    // while the second one, with plain names, is still written.
    add({{12, "HIS", "HD#", "xx"}}, {{15, "SER", "HB2", "HB2"}}, 1.8f, 3.5f, 5.0f);
    add({{12, "HIS", "HA", "HA"}}, {{15, "SER", "HB2", "HB2"}}, 1.8f, 3.5f, 5.0f);
    testing::internal::CaptureStdout();
    std::string upl = written([](std::FILE* f) { write_constraints_dyana(f, "noes"); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(upl.find("HD#"), std::string::npos) << upl;
    EXPECT_NE(upl.find(" 12 HIS  HA     15 SER  HB2 "), std::string::npos) << upl;
    EXPECT_NE(out.find("*WARN* 1 restraints left out: an atom without a name in the form, whose name holds '#'"),
              std::string::npos)
        << out;
}

// DIANA and DISMAN files name atoms in their own conventions, which their
// readers take back: DISMAN numbers methylene protons 1/2 for IUPAC 2/3.
TEST_F(DistanceWritersTest, DianaAndDismanWriteTheirOwnNames) {
    // DIANA takes HB3 and HN, and DISMAN takes HB2 and H. Each writer must pick its own column,
    // not the model's atom name HB1.
    AtomDesc a = desc({5, "ASN", "HB1", "xx"}), b = desc({7, "ALA", "HN", "xx"});
    a.nameColumns[NOM_DIANA] = "HB3";
    a.nameColumns[NOM_DISMAN] = "HB2";
    b.nameColumns[NOM_DIANA] = "HN";
    b.nameColumns[NOM_DISMAN] = "H";
    quillon_test::AppendDistanceRestraint({a}, {b}, 1.8f, 3.0f, 4.2f);
    // Only the tail of each line is matched, because these formats put the first residue on a
    // header line of its own (see the last test).
    EXPECT_NE(written(write_constraints_diana).find("         HB3     7 ALA  HN      4.2"), std::string::npos);
    EXPECT_NE(written([](std::FILE* f) {
                  // false makes write_constraints_disman write the upper bound, 4.2. The last test
                  // passes true to get the lower bound.
                  write_constraints_disman(f, false);
              }).find("        HB2      7 ALA  H       4.2"),
              std::string::npos);
}

TEST_F(DistanceWritersTest, MissingLibraryNameWritesTheCurrentNameAndWarnsOnce) {
    // Both an empty library name and the "xx" mark fall back to the model name QQD.
    add({{5, "LEU", "QQD", ""}}, {{9, "GLY", "HN", "H"}}, 1.8f, 3.0f, 4.2f);
    add({{5, "LEU", "QQD", "xx"}}, {{10, "GLY", "HN", "H"}}, 1.8f, 3.0f, 4.2f);  // the library's no-name mark
    testing::internal::CaptureStdout();
    std::string upl = written([](std::FILE* f) { write_constraints_dyana(f, "noes"); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(upl.find("  5 LEU  QQD     9 GLY  H "), std::string::npos) << upl;
    EXPECT_NE(upl.find("  5 LEU  QQD    10 GLY  H "), std::string::npos) << upl;
    // The warning must appear for the first restraint and not again for the second: the same atom
    // of the same residue type warns only once.
    size_t first = out.find("no CYANA name for atom QQD of LEU");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("no CYANA name", first + 1), std::string::npos) << out;
}

TEST_F(DistanceWritersTest, XplorStatementsInResidSyntax) {
    // iat {1, 17} shows up at the end of that line as "idx:   17    0". The leading bracketed
    // number runs 1, then 2, over the two restraints.
    add({{12, "ALA", "HA", "HA"}}, {{15, "SER", "HB2", "HB2"}}, 1.8f, 3.5f, 5.0f).atom1[0].iat = {1, 17};
    add({{5, "LEU", "HB1", "HB1"}, {5, "LEU", "HB2", "HB2"}}, {{9, "GLY", "HN", "HN"}}, 1.8f, 3.0f, 4.2f);
    // Two empty answers keep the bounds as they are. The numbers after each statement are target,
    // target minus lower and upper minus target: 3.5, 3.5 - 1.8 = 1.7 and 5.0 - 3.5 = 1.5. The
    // ambiguous restraint continues with an "or" line that carries no numbers.
    answers("\n\n");
    testing::internal::CaptureStdout();
    std::string tbl = xplorWritten();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tbl,
              " assign (resid  12 and name HA  )  (resid  15 and name HB2 )  3.500  1.700  1.500   ! target: 3.50  "
              "lo: 1.80  up: 5.00 [1, idx:   17    0]\n"
              " assign (resid   5 and name HB1 )  (resid   9 and name HN  )  3.000  1.200  1.200   ! target: 3.00  "
              "lo: 1.80  up: 4.20 [2, idx:    0    0]\n"
              "     or (resid   5 and name HB2 )  (resid   9 and name HN  )                        ! target: 3.00  "
              "lo: 1.80  up: 4.20 [2, idx:    0    0]\n");
}

TEST_F(DistanceWritersTest, XplorRelaxationAnswers) {
    add({{12, "ALA", "HA", "HA", 1, "A"}}, {{15, "SER", "HB2", "HB2", 2, "B"}}, 1.8f, 3.5f, 5.0f);
    // With two chains, each selection also names its segid. The writer reads Nchains when it runs,
    // so setting it after add is enough.
    Nchains = 2;
    // The first answer scales target and upper, and the second lowers the lower bound. With "20",
    // the target is 3.5 * 1.2 = 4.2 and the upper is 6.0, giving 6.0 - 4.2 = 1.8 and 4.2 - 1.8 =
    // 2.4. With "\n10\n", 1.8 * 0.9 = 1.62 and 3.5 - 1.62 = 1.880. With "0.05", 1.8 * 0.9995 gives
    // 1.701. "0.0" yields 3.500, as with a zero lower bound, and "vdw" keeps 1.700.
    struct Case {
        const char* answers;
        const char* numbers;
    } cases[] = {
        {"20\n\n", "  4.200  2.400  1.800"},  // target and upper bound times 1.2
        {"\nvdw\n", "  3.500  1.700  1.500"},  {"\n0.0\n", "  3.500  3.500  1.500"},
        {"\n0.05\n", "  3.500  1.701  1.500"},  // 0.05 per cent, not zero
        {"\n10\n", "  3.500  1.880  1.500"},
    };
    for (const Case& c : cases) {
        answers(c.answers);
        testing::internal::CaptureStdout();
        std::string tbl = xplorWritten();
        std::string out = testing::internal::GetCapturedStdout();
        // Only the part before '!' is compared; the note after it is not under test here.
        EXPECT_EQ(tbl.substr(0, tbl.find('!')), std::string(" assign (segid  A and resid  12 and name HA  )  "
                                                            "(segid  B and resid  15 and name HB2 )") +
                                                    c.numbers + "   ")
            << c.answers;
    }
}

TEST_F(DistanceWritersTest, XplorExitAnswerOrAScriptLineThatIsNoNumberWritesNothing) {
    // "exit" ends the questions whether it comes as the first answer or, after an empty one, as
    // the second, and in capitals too.
    for (const char* text : {"exit\n", "\nEXIT\n"}) {
        answers(text);
        XplorRelaxation rx;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(AskXplorRelaxation(rx)) << text;
        testing::internal::GetCapturedStdout();
    }
    // At a terminal as in a script.
    for (const int interactive : {1, 0}) {
        // Interactive is set both ways, so a line that is no number must end the command at a
        // terminal as well as in a script.
        Interactive = interactive;
        for (const char* text : {"write nef out.nef\n", "\nread pdb x.pdb\n", "abc\n"}) {
            answers(text);
            XplorRelaxation rx;
            testing::internal::CaptureStdout();
            EXPECT_FALSE(AskXplorRelaxation(rx)) << text;
            EXPECT_NE(testing::internal::GetCapturedStdout().find("is refused, the command ends"), std::string::npos);
        }
    }
}

TEST_F(DistanceWritersTest, DianaAndDismanSkipAmbiguousRestraintsAndGroupByResidue) {
    add({{5, "LEU", "HA", "HA"}}, {{9, "GLY", "HN", "H"}}, 2.0f, 3.0f, 4.0f);
    add({{5, "LEU", "HB1", "HB1"}, {5, "LEU", "HB2", "HB2"}}, {{9, "GLY", "HN", "H"}}, 2.0f, 3.0f, 4.0f);
    // Inactive restraints are left out, as are ambiguous ones.
    add({{6, "ALA", "HA", "HA"}}, {{9, "GLY", "HN", "H"}}, 2.0f, 3.0f, 4.0f).active = 0;
    add({{5, "LEU", "HN", "H"}}, {{7, "GLY", "HN", "H"}}, 2.5f, 3.0f, 4.5f);
    std::string upl = written(write_constraints_diana);
    // Restraints of residue 5 share one header line "5 LEU", and each line under it starts with
    // the first atom name only. This header carries no program details after its title.
    EXPECT_EQ(upl, "#\n# UPL file -- produced by Quillon \n#\n"
                   "  5 LEU\n"
                   "         HA      9 GLY  HN      4.0   # tgt:  3.00  lo:  2.00  up:  4.00\n"
                   "         HN      7 GLY  HN      4.5   # tgt:  3.00  lo:  2.50  up:  4.50\n");
    // true makes the writer print lower bounds, here 2.0 and 2.5.
    std::string lol = written([](std::FILE* f) { write_constraints_disman(f, true); });
    EXPECT_EQ(lol, " 5 LEU \n"
                   "        HA       9 GLY  HN      2.0   # tgt:  3.00  lo:  2.00  up:  4.00\n"
                   "        HN       7 GLY  HN      2.5   # tgt:  3.00  lo:  2.50  up:  4.50\n");
}
