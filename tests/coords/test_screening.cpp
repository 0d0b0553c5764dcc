/*
 * Tests the omega classifier on values at and beside its thresholds, and the ring swap that turns
 * a negative tyrosine chi2 positive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coords/screening.h"
#include "model/state.h"
#include "structure/dihedrals.h"
#include "support/e2e.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

TEST(Screening, OmegaThresholdsOnTheirEdges) {
    const struct {
        float omega;
        OmegaClass expected;
    } cases[] = {
        {0.0f, OmegaClass::Cis},     {15.0f, OmegaClass::Cis},    {-15.0f, OmegaClass::Cis},
        {15.01f, OmegaClass::Fine},  {18.0f, OmegaClass::Fine},   {20.0f, OmegaClass::Fine},
        {-20.0f, OmegaClass::Fine},  {20.01f, OmegaClass::Bad},   {21.0f, OmegaClass::Bad},
        {-21.0f, OmegaClass::Bad},   {149.0f, OmegaClass::Bad},   {-149.99f, OmegaClass::Bad},
        {150.0f, OmegaClass::Fine},  {-150.0f, OmegaClass::Fine}, {180.0f, OmegaClass::Fine},
        {-179.5f, OmegaClass::Fine}, {999.0f, OmegaClass::Fine},  {-360.0f, OmegaClass::Fine},
    };
    // Cases read as: |omega| up to 15 is Cis, above 15 up to 20 is Fine, above 20 and below 150 is
    // Bad, and 150 or more is Fine; 999 and -360 also class as Fine.
    for (const auto& c : cases) EXPECT_EQ(OmegaClassOf(c.omega), c.expected) << c.omega;
}

namespace {

float tyrosineChi2(int model) { return DihedralResModel(model, 3, "CHI2", "TYR"); }

}  // namespace

TEST(Screening, RingLabelsOfANegativeChi2AreExchanged) {
    ResetAllStateForTests();
    const std::vector<AtomLine> atoms = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("1l2y_3models.pdb"));
    quillon_test::BuildModel(1, atoms);
    // Exchanging the ring labels flips the sign of chi2, so exactly one of the two models is
    // negative.
    quillon_test::BuildModel(2, quillon_test::ExchangeRingLabels(atoms, "TYR"));  // chi2 changes sign
    ASSERT_LT(tyrosineChi2(1) * tyrosineChi2(2), 0.0f);
    const int negative = tyrosineChi2(1) < 0 ? 1 : 2;

    testing::internal::CaptureStdout();
    SwapAromatics();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_GE(tyrosineChi2(1), 0.0f);
    EXPECT_GE(tyrosineChi2(2), 0.0f);
    // The expected message puts two spaces before the number of the negative model.
    const std::string swapped = "\n -- Swapping atoms of: " + std::string("  ") + std::to_string(negative) +
                                " TYR   3 [";
    EXPECT_EQ(quillon_test::CountOf(out, swapped), 8);  // CD1 CD2 CE1 CE2 HD1 HD2 HE1 HE2
    // Eight messages in all, each naming the negative model, show that the model already positive
    // is left untouched.
    EXPECT_EQ(quillon_test::CountOf(out, " -- Swapping"), 8);
}
