/*
 * Tests matching distance restraints against a list of expected NOEs, and the completeness counted
 * from that match. listOf builds both lists in the shape the matcher reads: records from index 1,
 * each joining one atom on each side, with the name in the IUPAC column. MatchExpected marks
 * restraints and annotates both lists, and CountCompleteness then counts over the marked lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/noe_completeness.h"
#include "model/state.h"

using namespace quillon;

namespace {

// One side of a restraint: residue number, residue name and IUPAC atom name; listOf puts every
// side in chain A.
struct Side {
    int resNum;
    const char* resName;
    const char* iupac;
};

// A list of records 1.. joining the sides given, every one active.
std::vector<NoeRecord> listOf(const std::vector<std::pair<Side, Side>>& pairs) {
    // Index 0 stays unused and a spare default record follows the last; records are numbered 1 to
    // pairs.size().
    std::vector<NoeRecord> list(pairs.size() + 2);
    for (size_t k = 0; k < pairs.size(); ++k) {
        NoeRecord& r = list[k + 1];
        r.present = true;
        r.number = static_cast<int>(k + 1);
        for (auto [side, d] :
             {std::make_pair(pairs[k].first, &r.atom1[0]), std::make_pair(pairs[k].second, &r.atom2[0])}) {
            d->resNum = side.resNum;
            d->resName = side.resName;
            d->chain = "A";
            // The name goes into both the IUPAC column and atomName, so a lookup by either sees
            // the same name.
            d->nameColumns[NOM_IUPAC] = side.iupac;
            d->atomName = side.iupac;
        }
    }
    return list;
}

}  // namespace

TEST(NoeCompleteness, PseudoAtomTableIsOneWay) {
    // The table is not symmetric, and which order holds differs by entry: HB2 then HB* matches,
    // but for HG it is HG* then HG2; HD1* reaches HD* while HD3 does not.
    EXPECT_TRUE(MatchPseudo("HB2", "HB*"));
    EXPECT_FALSE(MatchPseudo("HB*", "HB2"));
    EXPECT_TRUE(MatchPseudo("HG*", "HG2"));
    EXPECT_FALSE(MatchPseudo("HG2", "HG*"));
    EXPECT_TRUE(MatchPseudo("HD1*", "HD*"));
    EXPECT_FALSE(MatchPseudo("HD3", "HD*"));
}

// HA 10 - HB* 11 matches HA 10 - HB2 11 (atom-pseudo); HA 10 - HG* 11 matches
// HA 10 - HG2 11 by no rule; exchanged sides still match atom to atom.
TEST(NoeCompleteness, MatchRules) {
    std::vector<NoeRecord> restraints = listOf({{{10, "LYS", "HA"}, {11, "GLU", "HB*"}},
                                                {{10, "LYS", "HA"}, {11, "GLU", "HG*"}},
                                                {{12, "ALA", "H"}, {11, "GLU", "HA"}},
                                                {{11, "GLU", "HA"}, {12, "ALA", "H"}}});
    std::vector<NoeRecord> expected = listOf({{{10, "LYS", "HA"}, {11, "GLU", "HB2"}},
                                              {{10, "LYS", "HA"}, {11, "GLU", "HG2"}},
                                              {{11, "GLU", "HA"}, {12, "ALA", "H"}},
                                              {{20, "ALA", "HA"}, {21, "ALA", "H"}}});
    EXPECT_TRUE(MatchAtomPseudo(restraints[1], expected[1]));
    // HG* against HG2 matches under no rule, even though MatchPseudo accepts those names in one
    // order.
    EXPECT_FALSE(MatchAtomPseudo(restraints[2], expected[2]));
    testing::internal::CaptureStdout();
    // Restraints 1, 3 and 4 match; restraint 3 matches expected 3 with its sides exchanged.
    EXPECT_EQ(MatchExpected(restraints, expected, true), 3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(restraints[1].annotation, " matched (   1) atom-pseudo    ");
    EXPECT_FALSE(restraints[2].matched);
    EXPECT_EQ(restraints[3].annotation, " matched (   3) atom-atom      ");
    EXPECT_EQ(expected[3].annotation, " matched (   4) atom-atom      ");  // the last restraint to match it
    EXPECT_NE(out.find("     1 --  NOE:  LYS  10 HA    GLU  11 HB*        Expected:  LYS  10 HA    GLU  11 HB2  \n"),
              std::string::npos)
        << out;
    // Two restraints on one expected NOE: the matched line counts both, the
    // completeness counts the expected NOE once.
    const Completeness c = CountCompleteness(restraints, expected);
    EXPECT_EQ(c.expected, 4);
    EXPECT_EQ(c.matched, 3);
    EXPECT_EQ(c.notMatched, 1);
    EXPECT_EQ(c.expectedMatched, 2);
    EXPECT_DOUBLE_EQ(c.percent(), 50.0);
}

// A name alike in the other residue is another atom: each rule compares the
// atoms of corresponding residues only, the sides taken in either order.
TEST(NoeCompleteness, RulesKeepEachAtomToItsResidue) {
    struct Case {
        Side r1, r2, e1, e2;
        const char* kind;  // null: no match
    };
    const Case cases[] = {
        {{10, "LYS", "H"}, {11, "GLU", "HA"}, {10, "LYS", "HA"}, {11, "GLU", "H"}, nullptr},
        {{11, "GLU", "HA"}, {10, "LYS", "H"}, {10, "LYS", "HA"}, {11, "GLU", "H"}, nullptr},
        {{11, "GLU", "H"}, {10, "LYS", "HA"}, {10, "LYS", "HA"}, {11, "GLU", "H"}, "atom-atom"},
        {{10, "LYS", "HB*"}, {11, "GLU", "HA"}, {10, "LYS", "HA"}, {11, "GLU", "HB2"}, nullptr},
        {{11, "GLU", "HB*"}, {10, "LYS", "HA"}, {10, "LYS", "HA"}, {11, "GLU", "HB2"}, "atom-pseudo"},
        {{10, "LYS", "HD*"}, {11, "GLU", "HG*"}, {10, "LYS", "HG2"}, {11, "GLU", "HD1"}, nullptr},
        {{11, "GLU", "HD*"}, {10, "LYS", "HG*"}, {10, "LYS", "HG2"}, {11, "GLU", "HD1"}, "pseudo-pseudo"},
    };
    for (const Case& c : cases) {
        // Each list gets an unrelated second record because MatchExpected refuses a single
        // restraint, as the test below shows.
        std::vector<NoeRecord> restraints = listOf({{c.r1, c.r2}, {{1, "ALA", "HA"}, {2, "ALA", "H"}}});
        std::vector<NoeRecord> expected = listOf({{c.e1, c.e2}, {{3, "ALA", "HA"}, {4, "ALA", "H"}}});
        const std::string what = std::string(c.r1.iupac) + " " + c.r2.iupac + " / " + c.e1.iupac + " " + c.e2.iupac;
        // Residues correspond in every case, so any failure to match comes from the atoms.
        EXPECT_TRUE(MatchRes(restraints[1], expected[1])) << what;
        testing::internal::CaptureStdout();
        MatchExpected(restraints, expected, false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(restraints[1].matched != 0, c.kind != nullptr) << what;
        if (c.kind) {
            EXPECT_NE(restraints[1].annotation.find(c.kind), std::string::npos) << what;
        }
    }
}

TEST(NoeCompleteness, OneRestraintIsNotEnoughToMatch) {
    std::vector<NoeRecord> restraints = listOf({{{10, "LYS", "HA"}, {11, "GLU", "HB*"}}});
    std::vector<NoeRecord> expected = listOf(
        {{{10, "LYS", "HA"}, {11, "GLU", "HB2"}}, {{1, "ALA", "HA"}, {2, "ALA", "H"}}});
    testing::internal::CaptureStdout();
    // With a single restraint the matcher returns -1, prints a request for both lists and marks
    // nothing.
    EXPECT_EQ(MatchExpected(restraints, expected, false), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  ** missing NOE or expected NOE, please provide  \n");
    EXPECT_FALSE(restraints[1].matched);
}

TEST(NoeCompleteness, ReportWithoutExpectedNoes) {
    char buf[512] = {};
    // The zeroed buffer keeps the written text terminated once fclose flushes it.
    std::FILE* f = fmemopen(buf, sizeof buf, "w");
    // A default Completeness has no expected NOEs, and the percentage prints as n/a.
    WriteCompleteness(f, Completeness{});
    std::fclose(f);
    EXPECT_STREQ(buf, "    Expected NOEs:       0\n    Matched NOEs:        0\n    NOE not matched:     0 \n"
                      "\n    NOE completeness: n/a \n\n");
}
