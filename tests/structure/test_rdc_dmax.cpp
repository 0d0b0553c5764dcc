#include <gtest/gtest.h>

#include <cmath>

#include "core/state.h"
#include "structure/rdc_dmax.h"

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
