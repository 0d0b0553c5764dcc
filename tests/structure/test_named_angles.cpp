/*
 * Tests the routines that measure angles and dihedrals between atoms named by residue and atom
 * patterns, on a three-residue peptide. any_angle and any_dihedral write to stdout and to a FILE;
 * capture runs a call against a tmpfile while capturing stdout, then reads the file back, so a
 * test can count lines in both. Expected values come from angulo and dihang on atom indices with
 * key_model set, divided by π/180 to give degrees. CalcDihFromAtomNames is checked against the
 * same dihedrals, including names with previous- and next-residue marks and keys that match
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/state.h"
#include "structure/named_angles.h"
#include "support/e2e.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::CountOf;

namespace {

class NamedAngles : public ::testing::Test {
protected:
    // Global models are cleared on both sides, so no test sees another's peptide.
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

// GLY 1 (with the N-terminal 1H), ALA 2 (CB and three HB, HD2 as a stand-in
// for a cut HD21), SER 3.
void buildPeptide() {
    // Atom indices: 1H 1, N 2, CA 3, C 4 of GLY; N 5, CA 6, C 7, CB 8, HB1-HB3 9-11, HD2 12 of
    // ALA; N 13 of SER.
    quillon_test::BuildModel(1, {{"ATOM", "1H   ", "GLY", "A", 1, -0.5f, 1.4f, 0.3f},
                                 {"ATOM", " N   ", "GLY", "A", 1, 0.0f, 1.0f, -0.6f},
                                 {"ATOM", " CA  ", "GLY", "A", 1, 1.1f, 0.2f, -0.2f},
                                 {"ATOM", " C   ", "GLY", "A", 1, 2.2f, 1.0f, 0.4f},
                                 {"ATOM", " N   ", "ALA", "A", 2, 3.4f, 0.5f, 0.2f},
                                 {"ATOM", " CA  ", "ALA", "A", 2, 4.5f, 1.3f, 0.7f},
                                 {"ATOM", " C   ", "ALA", "A", 2, 5.6f, 0.4f, 1.3f},
                                 {"ATOM", " CB  ", "ALA", "A", 2, 4.9f, 2.3f, -0.4f},
                                 {"ATOM", " HB1 ", "ALA", "A", 2, 5.7f, 2.9f, -0.1f},
                                 {"ATOM", " HB2 ", "ALA", "A", 2, 4.1f, 2.9f, -0.8f},
                                 {"ATOM", " HB3 ", "ALA", "A", 2, 5.2f, 1.7f, -1.3f},
                                 {"ATOM", " HD2 ", "ALA", "A", 2, 3.0f, 0.0f, 1.0f},
                                 {"ATOM", " N   ", "SER", "A", 3, 6.7f, 1.0f, 1.8f}});
}

struct Captured {
    std::string screen, file;
};

template <typename Call>
Captured capture(Call call) {
    // The tmpfile is rewound after the call and read back line by line; longer lines arrive in
    // 256-byte pieces and are joined unchanged.
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    call(f);
    Captured c;
    c.screen = testing::internal::GetCapturedStdout();
    std::rewind(f);
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) c.file += buf;
    std::fclose(f);
    return c;
}

}  // namespace

// The same name in two places never pairs an atom with itself; each call
// keeps statistics of its own.
TEST_F(NamedAngles, RepeatedAtomsAreSkippedAndCallsAreIndependent) {
    buildPeptide();
    for (int call = 0; call < 2; ++call) {
        // hb* matches three atoms at both ends; pairing none with itself leaves 3·2 = 6 ordered
        // pairs, and the second pass shows the counts do not carry over.
        const Captured c = capture([](std::FILE* f) { any_angle("1", "2", "hb*", "2", "cb", "2", "hb*", f, 1); });
        EXPECT_EQ(CountOf(c.screen, "  MDL  1 [A   2  HB"), 6) << c.screen;  // ordered pairs of three HB
        EXPECT_NE(c.screen.find("Number of angles: 6 "), std::string::npos) << c.screen;
        EXPECT_EQ(CountOf(c.file, "ANGLE:"), 6);
    }
    const Captured quadruples = capture(
        [](std::FILE* f) { any_dihedral("1", "2", "hb*", "2", "cb", "2", "ca", "2", "hb*", f); });
    EXPECT_EQ(CountOf(quadruples.screen, "   MDL  1 "), 6);
    EXPECT_EQ(CountOf(quadruples.file, " MDL  1 "), 6);
}

// "#" is each residue in turn; "i1" the next, so the last residue gives nothing.
TEST_F(NamedAngles, ResidueOfTheFirstAtomAndTheNext) {
    buildPeptide();
    // Two angles, CA-C of GLY 1 with N of ALA 2 and CA-C of ALA 2 with N of SER 3; the file line
    // checked is the first, atoms 3, 4, 5.
    const Captured c = capture([](std::FILE* f) { any_angle("*", "#", "ca", "#", "c", "i1", "n", f, 1); });
    EXPECT_NE(c.screen.find("Number of angles: 2 "), std::string::npos) << c.screen;
    key_model = 1;
    const float expected = angulo(3, 4, 5) / 0.01745329251994f;
    char line[64];
    std::snprintf(line, sizeof line, "ANGLE:%8.2f\n", expected);
    EXPECT_NE(c.file.find(line), std::string::npos) << c.file;
    // Model 7 was never built, so only this message is printed.
    EXPECT_EQ(capture([](std::FILE* f) { any_angle("7", "#", "ca", "#", "c", "i1", "n", f, 1); }).screen,
              "> ANY_ANGLE: no such model in memory ");
}

// Without the listing, a standard triple named in lower case adds its
// average as a library line; in upper case it does not.
TEST_F(NamedAngles, LibraryLineOnlyForLowerCaseNames) {
    buildPeptide();
    // With the listing off, the file holds exactly one line, beginning with n*ct*c at a fixed
    // indent.
    const Captured lower = capture([](std::FILE* f) { any_angle("*", "#", "n", "#", "ca", "#", "c", f, 0); });
    EXPECT_EQ(lower.file.rfind("             n*ct*c     ", 0), 0u) << lower.file;
    EXPECT_EQ(CountOf(lower.file, "\n"), 1);
    EXPECT_EQ(capture([](std::FILE* f) { any_angle("*", "#", "N", "#", "CA", "#", "C", f, 0); }).file, "");
    const Captured listed = capture([](std::FILE* f) { any_angle("*", "#", "n", "#", "ca", "#", "c", f, 1); });
    EXPECT_EQ(listed.file.find("n*ct*c"), std::string::npos);
}

TEST_F(NamedAngles, DihedralFromAtomNames) {
    buildPeptide();
    key_model = 1;
    // phi uses atoms 4, 5, 6, 7; psi 5, 6, 7, 13; the terminal dihedral 1, 2, 3, 4; the last puts
    // HD2 (12) in front of ALA's N, CA, C.
    const float phi = dihang(4, 5, 6, 7) / 0.01745329251994f;
    const float psi = dihang(5, 6, 7, 13) / 0.01745329251994f;
    const float terminal = dihang(1, 2, 3, 4) / 0.01745329251994f;
    const float withHd2 = dihang(12, 5, 6, 7) / 0.01745329251994f;
    // Set to another model to show the lookup takes its model from the first argument and leaves
    // key_model as it was.
    key_model = 3;
    // Residues of chain A (B) by number.
    const auto inChain = [](char chain, std::array<int, 4> n) {
        std::array<ResidueKey, 4> keys;
        for (int k = 0; k < 4; ++k) keys[k] = {n[k], chain, ' '};
        return keys;
    };
    const auto inA = [&](std::array<int, 4> n) { return inChain('A', n); };
    const auto inB = [&](std::array<int, 4> n) { return inChain('B', n); };
    // "C-" and "-C" both take the C of residue 1 as the key gives it, and lower-case names match
    // too.
    EXPECT_FLOAT_EQ(CalcDihFromAtomNames(1, inA({1, 2, 2, 2}), {"C-", "N", "CA", "C"}), phi);
    EXPECT_FLOAT_EQ(CalcDihFromAtomNames(1, inA({1, 2, 2, 2}), {"-C", "n", "ca", "c"}), phi);
    EXPECT_FLOAT_EQ(CalcDihFromAtomNames(1, inA({2, 2, 2, 3}), {"N", "CA", "C", "N+"}), psi);
    // ht1 resolves to the 1H of atom 1.
    EXPECT_FLOAT_EQ(CalcDihFromAtomNames(1, inA({1, 1, 1, 1}), {"ht1", "N", "CA", "C"}), terminal);
    EXPECT_FLOAT_EQ(CalcDihFromAtomNames(1, inA({2, 2, 2, 2}), {"HD21", "N", "CA", "C"}), withHd2);
    // No residue of chain B exists, and residue 4 is absent below, so both lookups give 999.
    EXPECT_EQ(CalcDihFromAtomNames(1, inB({2, 2, 2, 2}), {"HD21", "N", "CA", "C"}), 999.0f);
    EXPECT_EQ(CalcDihFromAtomNames(1, inA({2, 2, 2, 4}), {"N", "CA", "C", "N+"}), 999.0f);
    EXPECT_EQ(key_model, 3);
}
