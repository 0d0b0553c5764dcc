// The Karplus table and the names HYPER gives restraints. The files of both
// routes are checked against gemmi by tests/py/test_hyper_input.py.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/hyper_input.h"

using namespace quillon;

namespace {

constexpr double kDeg = 0.01745329251994;

// j1 = 7.09 cos^2(phi - 60) - 1.42 cos(phi - 60) + 1.55: 4.03 Hz at -60,
// 10.06 at -120 (cos -1), 7.22 at 60 (cos 1); an unknown type gives 0.
TEST(HyperInput, KarplusCouplingsFollowTheTable) {
    const struct {
        const char* type;
        double phi;
        double hz;
    } cases[] = {{"j1", -60, 4.0325},  {"j1", -120, 10.06}, {"j1", 60, 7.22},    {"j3", 0, 9.6},
                 {"j13", -120, 1.405}, {"j7", 0, 5.30},     {"j8", -120, 0.525}, {"jx", 0, 0}};
    for (const auto& c : cases) EXPECT_NEAR(KarplusCoupling(c.type, c.phi * kDeg), c.hz, 0.01) << c.type << c.phi;
}

// Residues numbered plainly: b's lies rb - ra after a's.
TEST(HyperInput, RestraintNamesByTheTable) {
    const struct {
        const char* a;
        int ra;
        const char *resA, *b;
        int rb;
        const char *resB, *name;
    } cases[] = {
        {"HN", 5, "ALA", "HA", 5, "ALA", "dhn-ha"},   {"HN", 5, "GLY", "HA2", 5, "GLY", "d1p"},
        {"HN", 5, "CYS", "HB2", 5, "CYS", "dhn-hb2"}, {"HN", 5, "CYS", "HB3", 5, "CYS", "dhn-hb3"},
        {"HN", 5, "VAL", "HB", 5, "VAL", "d3"},       {"HN", 188, "ILE", "HB", 188, "ILE", "d2"},
        {"HA", 5, "THR", "HB", 5, "THR", "d5"},       {"HN", 5, "ALA", "HN", 6, "SER", "dhn-hn"},
        {"HA", 5, "ALA", "HN", 6, "SER", "dha-hn"},   {"HB", 5, "VAL", "HN", 6, "SER", "d9"},
        {"HN", 6, "ALA", "HN", 5, "SER", ""},         {"HA", 5, "ALA", "HN", 7, "SER", ""},
        {"HN", 5, "ALA", "HG2", 5, "ALA", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HyperRestraintName(c.a, c.resA, c.b, c.resB, c.rb - c.ra), c.name) << c.a << " " << c.b;
}

}  // namespace
