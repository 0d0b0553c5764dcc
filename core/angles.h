// Angles in degrees on the circle: which values stand for an angle, the
// difference of two angles, and the mean and order parameter of a set of
// angles. The analyses store 999.0 for an angle whose atoms are missing and
// -360.0 for one whose atoms lie in a degenerate geometry; neither is an angle.
#pragma once

namespace quillon {

constexpr float kUndefinedAngle = 999.0f;
constexpr float kDegenerateAngle = -360.0f;

// False for the two marks above.
bool AngleDefined(float degrees);

// The same direction in (-180, 180].
double WrapDegrees(double degrees);

// a - b the short way round the circle, in (-180, 180]: 179 and -179 differ by -2.
double AngleDifference(double a, double b);

// Sums of the unit vectors of angles, for their circular mean and order parameter.
class CircularSum {
public:
    void Add(double degrees);
    int Count() const { return count_; }
    // atan2 of the summed sines and cosines, in (-180, 180]; 0 for no angle.
    double MeanDegrees() const;
    // |sum of exp(i angle)| / divisor: 1 when every angle is the same, near 0
    // when they are spread round the circle.
    double OrderParameter(int divisor) const;

private:
    double cos_ = 0, sin_ = 0;
    int count_ = 0;
};

}  // namespace quillon
