#include <gtest/gtest.h>

#include "analysis/dihedral_violations.h"

using namespace quillon;

// The interval rule on bounds and angles already in 0..360: -120..-60 is
// 240..300, 150..-150 is 150..210 and wraps through 180.
TEST(DihedralViolations, IntervalRule) {
    struct Case {
        float angle, lower, upper, violation;
    };
    const Case cases[] = {
        {210, 240, 300, 30},                      // phi -150 on -120..-60
        {270, 240, 300, 0},  {300, 240, 300, 0},  // inside, on a bound
        {180, 150, 210, 0},  {90, 150, 210, 60},  // 150..-150 allows 180, violates 90 by 60
        {0, 178, 182, 178},  {175, 178, 182, 3}, {185, 178, 182, 3},
        {10, 350, 20, 0},    {100, 350, 20, 80},  // wrapping through 360
        {5, 300, 300, 0},                         // lower equal to upper: no interval, no violation
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AcoViolation(c.angle, c.lower, c.upper), c.violation)
            << c.angle << " in " << c.lower << ".." << c.upper;
    EXPECT_FLOAT_EQ(FromZeroTo360(-120), 240);
    EXPECT_FLOAT_EQ(FromZeroTo360(120), 120);
}

TEST(DihedralViolations, AngleTypes) {
    EXPECT_EQ(AcoTypeOf("PHI"), kPhi);
    EXPECT_EQ(AcoTypeOf("PSI"), kPsi);
    EXPECT_EQ(AcoTypeOf("CHI1"), kChi1);
    EXPECT_EQ(AcoTypeOf("CHI2"), kChi2);
    EXPECT_EQ(AcoTypeOf("CHI21"), kOtherAngle);
    EXPECT_EQ(AcoTypeOf("OMEGA"), kOtherAngle);
}
