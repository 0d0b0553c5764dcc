#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "model/state.h"
#include "restraints/restraint_builder.h"
#include "structure/rdc_dmax.h"
#include "support/restraint_builders.h"

using namespace quillon;

TEST(RdcDmax, BondTypesByAtomNames) {
    struct Case {
        const char* a;
        const char* b;
        const char* label;  // "" when unrecognised
    } cases[] = {
        {"N", "HN", "HN-N"},
        {"H", "N", "HN-N"},
        {"NE1", "HE1", "HN-N"},
        {"C", "HN", "HN-C'"},
        {"H", "C", "HN-C'"},
        {"N", "C", "C'-N"},
        {"CA", "N", "N-CA"},
        {"CA", "HA", "HA-CA"},
        {"HA2", "CA", "HA-CA"},
        {"CB", "HB", "HA-CA"},
        {"CA", "CB", "CA-CB"},
        {"C", "CA", "C'-CA"},
        {"ca", "ha", "HA-CA"},
        // Two protons or two nitrogens are no bond of the table.
        {"HA", "HB", ""},
        {"H", "HN", ""},
        {"N", "ND2", ""},
        {"O", "C", ""},
    };
    for (const Case& c : cases) {
        RdcBond bond = ClassifyRdcBond(c.a, c.b);
        EXPECT_STREQ(bond == RDC_UNKNOWN ? "" : RdcBondInfo(bond).label, c.label) << c.a << " " << c.b;
    }
}

// Each weight is |Dmax(HN-N)| / |Dmax| of its type.
TEST(RdcDmax, WeightsFollowFromTheDmaxTable) {
    for (int b = RDC_HN_N; b <= RDC_N_CA; ++b) {
        const RdcBondType& t = RdcBondInfo(static_cast<RdcBond>(b));
        EXPECT_NEAR(t.weight, std::fabs(RdcBondInfo(RDC_HN_N).dmax / t.dmax), 1e-12) << t.label;
    }
}

TEST(RdcDmax, CalcRdcDiStoresTheDmaxOfEachRecord) {
    ResetAllStateForTests();
    const char* pairs[][2] = {{"N", "HN"}, {"CA", "HA"}, {"HA", "HB"}};
    for (auto& p : pairs) {
        RdcRecord& r = AppendRecord(RDC, sanicount);
        ++sanicount;
        r.present = true;
        r.atom1[0].atomName = p[0];
        r.atom2[0].atomName = p[1];
        r.dmax = 7.0f;
    }
    testing::internal::CaptureStdout();
    CalcRDC_DI(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(RDC[1].dmax, -21585.2973003997f);
    EXPECT_FLOAT_EQ(RDC[2].dmax, 44536.15119871893f);
    EXPECT_FLOAT_EQ(RDC[3].dmax, 7.0f);
    EXPECT_EQ(out, " CalcRDC_DI(): *WARN* unknown RDC, HA HB \n");
}

namespace {

// An RDC between two named atoms of residues r1 and r2 of chain A.
RdcRecord& coupling(int r1, const char* a, int r2, const char* b, float value) {
    return AppendRdcRestraint({quillon_test::RestraintAtom("A", r1, "ALA", a)},
                              {quillon_test::RestraintAtom("A", r2, "ALA", b)}, sanicount + 1, 1, value, 0.5f);
}

}  // namespace

// Four bond types are scaled, by their exact atoms and whether they lie in
// one residue; each coupling once.
TEST(RdcDmax, ScalingToTheNHScale) {
    ResetAllStateForTests();
    struct Case {
        int r1;
        const char* a;
        int r2;
        const char* b;
        float scaled;  // the value 10.0 becomes
    } cases[] = {
        {5, "C", 5, "CA", -1.9838631f},  // C'-CA within a residue
        {5, "CA", 5, "C", -1.9838631f},  // either order
        {5, "N", 5, "C", 0.19030152f},   // C'-N within a residue
        {6, "N", 5, "C", 1.20837614f},   // N-C' across the peptide bond
        {6, "HN", 5, "C", -3.4978914f},  // HN-C' across residues
        {5, "N", 5, "H", 10.0f},         // N-H: the scale itself
        {5, "N", 5, "CA", 10.0f},        // N-CA: no type of the four
        {5, "CB", 5, "CA", 10.0f},       // CA-CB likewise
        {6, "CA", 5, "C", 10.0f},        // C'-CA across residues
    };
    for (const Case& c : cases) coupling(c.r1, c.a, c.r2, c.b, 10.0f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(scale_rdc(), 5);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_NE(first.find("\n escalando C-CA: -0.198"), std::string::npos) << first;
    EXPECT_NE(first.find("\n escalando H-C: -0.350"), std::string::npos) << first;
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_NEAR(RDC[k + 1].value, cases[k].scaled, 1e-4) << cases[k].a << "-" << cases[k].b;
    // A second call scales nothing and says so.
    testing::internal::CaptureStdout();
    EXPECT_EQ(scale_rdc(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("5 scaled before left as they are"), std::string::npos);
    EXPECT_NEAR(RDC[1].value, -1.9838631f, 1e-4);
}
