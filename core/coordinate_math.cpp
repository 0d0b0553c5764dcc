#include "core/coordinate_math.h"

#include <cmath>

namespace quillon {

double Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    return std::sqrt(Dot(d, d));
}

double AngleBetween(const Vec3& u, const Vec3& v) {
    return std::acos(Dot(u, v) / (std::sqrt(Dot(u, u)) * std::sqrt(Dot(v, v))));
}

double BondAngle(const Vec3& a, const Vec3& vertex, const Vec3& c) { return AngleBetween(a - vertex, c - vertex); }

Dihedral DihedralAngle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const Vec3 b1 = b - a, b2 = c - b, b3 = d - c;
    const Vec3 u = Cross(b1, b2), v = Cross(b2, b3);
    Dihedral result;
    result.normProduct = std::sqrt(Dot(u, u) * Dot(v, v));
    if (result.normProduct == 0.0 || result.normProduct == 999.0) {
        result.fault = Dihedral::Fault::NoPlane;
        return result;
    }
    result.dot = Dot(u, v);
    // Parallel or antiparallel normals: the cosine is kept just inside +-1
    // so that rounding never leaves the domain of acos.
    if (static_cast<float>(std::fabs(result.dot)) == static_cast<float>(std::fabs(result.normProduct))) {
        result.cosine = ((result.dot < 0) != (result.normProduct < 0)) ? -0.9999999999 : 0.9999999999;
    } else {
        result.cosine = result.dot / result.normProduct;
        if (std::fabs(result.cosine) > 1.0) {
            result.fault = Dihedral::Fault::CosineAboveOne;
            return result;
        }
    }
    const double angle = std::acos(result.cosine);
    const double side = Dot(b1, v);
    if (side == 999.0) {
        result.fault = Dihedral::Fault::Sentinel;
        return result;
    }
    result.radians = side <= 0 ? -angle : angle;
    return result;
}

Vec3 Centre(const std::vector<Vec3>& points) {
    Vec3 sum;
    for (const Vec3& p : points) sum = sum + p;
    return points.empty() ? sum : sum / static_cast<double>(points.size());
}

Vec3 WeightedCentre(const std::vector<Vec3>& points, const std::vector<double>& weights) {
    Vec3 sum;
    double total = 0;
    for (size_t i = 0; i < points.size() && i < weights.size(); ++i) {
        sum = sum + points[i] * weights[i];
        total += weights[i];
    }
    return total > 0 ? sum / total : Vec3();
}

void PairDistanceSums::add(double d) {
    ++pairs;
    sum += d;
    sumInverse6 += std::pow(d, -6.0);
}

double PairDistanceSums::mean() const { return pairs > 0 ? sum / pairs : 0.0; }

double PairDistanceSums::inverse6Average() const { return pairs > 0 ? std::pow(sumInverse6 / pairs, -1.0 / 6.0) : 0.0; }

double PairDistanceSums::inverse6Sum() const { return pairs > 0 ? std::pow(sumInverse6, -1.0 / 6.0) : 0.0; }

// ------------------------------------------------ angles on the circle ---

bool AngleDefined(float degrees) { return degrees != kUndefinedAngle && degrees != kDegenerateAngle; }

double WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180.0) wrapped -= 360.0;
    if (wrapped <= -180.0) wrapped += 360.0;
    return wrapped;
}

double AngleDifference(double a, double b) { return WrapDegrees(a - b); }

void CircularSum::Add(double degrees) {
    cos_ += std::cos(degrees * kDegree);
    sin_ += std::sin(degrees * kDegree);
    ++count_;
}

double CircularSum::MeanDegrees() const {
    if (count_ == 0) return 0.0;
    return WrapDegrees(std::atan2(sin_, cos_) / kDegree);
}

double CircularSum::OrderParameter(int divisor) const {
    return divisor > 0 ? std::sqrt(cos_ * cos_ + sin_ * sin_) / divisor : 0.0;
}

}  // namespace quillon
