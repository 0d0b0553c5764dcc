/*
 * Implements the circle helpers declared in the header: wrapping into (-180, 180], short-way
 * differences, and a running sum of unit vectors that gives the circular mean and order parameter.
 */
#include "core/angles.h"

#include <cmath>

namespace quillon {

namespace {

constexpr double kRadian = 0.01745329251994;   // degrees to radians, as the geometry helpers use it

}  // namespace

bool AngleDefined(float degrees) { return degrees != kUndefinedAngle && degrees != kDegenerateAngle; }

double WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its argument, so one shift each way is enough: -190 becomes 170, and
    // 540 becomes 180.
    if (wrapped > 180.0) wrapped -= 360.0;
    if (wrapped <= -180.0) wrapped += 360.0;
    return wrapped;
}

double AngleDifference(double a, double b) { return WrapDegrees(a - b); }

void CircularSum::Add(double degrees) {
    cos_ += std::cos(degrees * kRadian);
    sin_ += std::sin(degrees * kRadian);
    ++count_;
}

double CircularSum::MeanDegrees() const {
    if (count_ == 0) return 0.0;
    return WrapDegrees(std::atan2(sin_, cos_) / kRadian);
}

double CircularSum::OrderParameter(int divisor) const {
    return divisor > 0 ? std::sqrt(cos_ * cos_ + sin_ * sin_) / divisor : 0.0;
}

}  // namespace quillon
