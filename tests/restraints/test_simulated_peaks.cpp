/*
 * Tests simulated peak lists built from the expected NOEs in ExpNOE and the loaded chemical
 * shifts. PeakListReady checks that both inputs exist. WritePeakListHeader and WritePeakListBody
 * write one list kind to a FILE, while progress and refusals go to standard output. The fixture
 * loads residue names from the library so the peak labels can use one-letter codes. Writers aim at
 * memory buffers through fmemopen so their text can be compared line by line. The kinds tested are
 * a 2D list of expected pairs and N15 and C13 NOESY strips, each built from one proton's shift,
 * its heavy atom's shift and a partner's shift.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/simulated_peaks.h"
#include "support/restraint_builders.h"

using namespace quillon;
using quillon_test::AddShift;
using quillon_test::RestraintAtom;

namespace {

class SimulatedPeaksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        // If the library file cannot be opened, no residue names are loaded and the test runs
        // without them.
        if (std::FILE* f = std::fopen(QUILLON_LIB_DIR "/Aminos.Lib", "r")) {
            testing::internal::CaptureStdout();
            GetResidueNames(f);
            testing::internal::GetCapturedStdout();
            std::fclose(f);
        }
    }
    void TearDown() override {
        // Libraries are global, so they are cleared here and do not carry into the next test.
        ClearLibrariesForTests();
        ResetAllStateForTests();
    }

    // An expected NOE from atom a to atom b at distance d, each atom with its shift.
    static void expected(AtomDesc a, float shiftA, AtomDesc b, float shiftB, float d) {
        a.shift = shiftA;
        b.shift = shiftB;
        quillon_test::AppendDistanceRestraint(ExpNOE, countnoexpected, {a}, {b}, 0, d, d);
    }

    // The peak lines of a list (header lines dropped), and the terminal's lines.
    static std::vector<std::string> peaks(PeakList kind, std::string* terminal = nullptr) {
        // Zeroed so the text stays terminated: fmemopen writes at most sizeof buf bytes into it.
        char buf[1 << 14] = {};
        std::FILE* f = fmemopen(buf, sizeof buf, "w");
        testing::internal::CaptureStdout();
        WritePeakListBody(kind, f);
        const std::string said = testing::internal::GetCapturedStdout();
        if (terminal) *terminal = said;
        std::fclose(f);
        std::vector<std::string> lines;
        std::string text = buf;
        // Each line keeps its '\n'. Text after the last newline is not returned.
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at + 1));
        return lines;
    }
};

}  // namespace

TEST_F(SimulatedPeaksTest, EveryExpectedNoeIsAMirroredPairOfPeaks) {
    AddShift("A", 1, "ALA", "HA", 4.25f, 1);
    // Ten NOEs from A1 HA to the amides of residues 2..11, with 999 as the amide shift.
    for (int k = 1; k <= 10; ++k)
        expected(RestraintAtom("A", 1, "ALA", "HA"), 4.25f, RestraintAtom("A", k + 1, "LYS", "HN"), 999.0f, 2.5f);
    ASSERT_TRUE(PeakListReady(PeakList::Expected2D));
    char buf[1 << 13] = {};
    std::FILE* f = fmemopen(buf, sizeof buf, "w");
    WritePeakListHeader(PeakList::Expected2D, f);
    std::fclose(f);
    // The header is a single comment line and must match exactly.
    EXPECT_STREQ(buf,
                 "# RP list (Sparky compatible) made by Quillon 5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023\n");
    const std::vector<std::string> lines = peaks(PeakList::Expected2D);
    // Ten NOEs give twenty lines: each NOE is written once as read and once mirrored, with the two
    // shift columns swapped.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "                 A1HA-K2HN    4.250   999.000 \n");
    EXPECT_EQ(lines[1], "                 K2HN-A1HA  999.000     4.250 \n");
}

TEST_F(SimulatedPeaksTest, MissingShiftsOrExpectedNoesAreSaid) {
    testing::internal::CaptureStdout();
    // Without shifts the first refusal is reported. Once a shift exists, the N15 list is refused
    // for lack of expected NOEs instead.
    EXPECT_FALSE(PeakListReady(PeakList::Expected2D));
    AddShift("A", 1, "ALA", "HA", 4.25f, 1);
    EXPECT_FALSE(PeakListReady(PeakList::N15Noesy));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  ** no CS available, please load chemical shifts\n"
              " ~~nnoesy: no Expected peaks vailable, please run 'eval expe shift' \n");
}

// "CB" takes HB2, HB3 and QB; "CG1" HG11 to HG13 but not HG21; "CA" HA, HA2, HA3.
TEST_F(SimulatedPeaksTest, ProtonsAttachedToACarbon) {
    // Residue 7 gets shifts for three carbons and for hydrogens that do or do not belong to them;
    // one expected NOE is added only so the C13 list can be built.
    for (const char* name : {"CA", "CB", "CG1", "HA", "HA2", "HA3", "HB2", "HB3", "QB", "HG11", "HG12", "HG13", "HG21"})
        AddShift("A", 7, "ILE", name, 1.0f, 1);
    expected(RestraintAtom("A", 1, "ALA", "HA"), 4.0f, RestraintAtom("A", 2, "ALA", "HA"), 4.1f, 2.5f);
    std::string said;
    peaks(PeakList::C13Noesy, &said);
    // The names of the hydrogens listed under a carbon, each followed by "|".
    auto attached = [&](const char* carbon) {
        std::string names;
        size_t at = said.find(Formatted(" Found carbon:   ILE   7 %4s \n", carbon));
        if (at == std::string::npos) return names;
        const size_t end = said.find(" -------------", at);
        char name[8];
        for (size_t h = said.find(" Found hydrogen:", at); h < end; h = said.find(" Found hydrogen:", h + 1))
            if (std::sscanf(said.c_str() + h, " Found hydrogen: ILE 7 %7s", name) == 1)
                names += std::string(name) + "|";
        return names;
    };
    EXPECT_EQ(attached("CA"), "HA|HA2|HA3|");
    EXPECT_EQ(attached("CB"), "HB2|HB3|QB|");
    EXPECT_EQ(attached("CG1"), "HG11|HG12|HG13|");
}

// The strips of residue 5: partners within 3 residues of its amide, within 2
// of its CA; the expected NOE must start at residue 5's own proton and be
// shorter than 4 A.
TEST_F(SimulatedPeaksTest, StripWindowsAndTheProtonOfTheResidue) {
    AddShift("A", 5, "LYS", "H", 8.1f, 1);
    AddShift("A", 5, "LYS", "N", 121.0f, 1);
    AddShift("A", 5, "LYS", "CA", 56.0f, 1);
    AddShift("A", 5, "LYS", "HA", 4.3f, 1);
    AddShift("A", 20, "GLY", "H", 8.3f, 1);
    const AtomDesc h5 = RestraintAtom("A", 5, "LYS", "H"), ha5 = RestraintAtom("A", 5, "LYS", "HA");
    // Partners 8 and 2 are 3 residues from 5 and kept, 9 is 4 away and dropped. Each partner's
    // shift is 4+partner, so 12.0 and 6.0 appear in the lines.
    for (int partner : {8, 9, 2}) expected(h5, 8.1f, RestraintAtom("A", partner, "ALA", "HA"), 4.0f + partner, 3.0f);
    expected(h5, 8.1f, RestraintAtom("A", 6, "ALA", "HB"), 1.5f, 4.0f);  // not closer than 4 A
    // From HA 5, partner 7 is 2 residues away and kept, 8 is 3 away and dropped.
    for (int partner : {7, 8}) expected(ha5, 4.3f, RestraintAtom("A", partner, "ALA", "HB"), partner, 3.0f);
    // GLY 20 has no N shift, so it gives no strip and the terminal names only K5.
    expected(RestraintAtom("A", 20, "GLY", "H"), 8.3f, RestraintAtom("A", 6, "ALA", "HA"), 4.6f, 3.0f);
    std::string said;
    const std::vector<std::string> amide = peaks(PeakList::N15Noesy, &said);
    // Columns are the partner's shift, then N (121.0) and H (8.1) of residue 5, in the order the
    // NOEs were added.
    EXPECT_EQ(amide, std::vector<std::string>({"              A8HA-K5N-K5H     12.000    121.000   8.100\n",
                                               "              A2HA-K5N-K5H      6.000    121.000   8.100\n"}));
    EXPECT_EQ(said, " ~~nnoesy: found K5H - K5N\n");
    const std::vector<std::string> carbon = peaks(PeakList::C13Noesy);
    EXPECT_EQ(carbon, std::vector<std::string>({"            A7HB-K5CA-K5HA      7.000     56.000   4.300\n"}));
}
