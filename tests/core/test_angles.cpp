/*
 * Checks the angle helpers: wrapping degrees into (-180, 180], signed shortest differences, the
 * test for defined angles, and the circular mean and order parameter of a CircularSum.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/angles.h"

using namespace quillon;

TEST(Angles, WrappedIntoTheHalfOpenCircle) {
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {540, 180}, {-359, 1}, {725, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(WrapDegrees(c.in), c.out) << c.in;
}

TEST(Angles, DifferencesGoTheShortWayRound) {
    // The difference is the first minus the second, wrapped: 179 - (-179) = 358, which wraps to
    // -2.
    EXPECT_DOUBLE_EQ(AngleDifference(179, -179), -2);
    EXPECT_DOUBLE_EQ(AngleDifference(-179, 179), 2);
    EXPECT_DOUBLE_EQ(AngleDifference(5, -5), 10);
    EXPECT_DOUBLE_EQ(AngleDifference(0, 180), 180);
}

TEST(Angles, TheMarksOfMissingAndDegenerateAnglesAreNoAngles) {
    EXPECT_FALSE(AngleDefined(999.0f));
    EXPECT_FALSE(AngleDefined(-360.0f));
    for (float a : {-180.0f, 0.0f, 179.9f, -359.9f}) EXPECT_TRUE(AngleDefined(a)) << a;
}

TEST(Angles, CircularMeanAndOrderParameterOfHandCases) {
    const struct {
        std::initializer_list<double> angles;
        double mean, order;
    } cases[] = {
        {{0, 90}, 45, 0.70710678},
        {{-170, 170}, 180, 0.98480775},
        {{10, 10, 10}, 10, 1},
        {{-60, -60}, -60, 1},
        {{0, 120, 240}, -1, 0},   // spread evenly: no mean to speak of
    };
    // The order parameter is the length of the mean unit vector, sqrt(2)/2 for 0 and 90 and cos 10
    // degrees for -170 and 170; the mean is checked only where the order is above 0.5.
    for (const auto& c : cases) {
        CircularSum sum;
        for (double a : c.angles) sum.Add(a);
        EXPECT_NEAR(sum.OrderParameter(sum.Count()), c.order, 1e-7);
        if (c.order > 0.5) {
            EXPECT_NEAR(AngleDifference(sum.MeanDegrees(), c.mean), 0, 1e-9);
        }
    }
    CircularSum opposite;
    opposite.Add(0);
    opposite.Add(180);
    EXPECT_NEAR(opposite.OrderParameter(2), 0, 1e-12);
    EXPECT_EQ(CircularSum().MeanDegrees(), 0);
    EXPECT_EQ(CircularSum().OrderParameter(0), 0);
}
