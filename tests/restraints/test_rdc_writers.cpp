#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "restraints/rdc_writers.h"
#include "restraints/restraint_builder.h"
#include "restraints/xplor_fixture.h"
#include "support/restraint_builders.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class RdcWritersTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ClearLibrariesForTests(); }
};

// What a writer puts into a stream, and what it prints meanwhile.
struct Written {
    std::string text, said;
};

Written written(void (*form)(std::FILE*, int), int medium = 0) {
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    form(f, medium);
    Written w;
    w.said = testing::internal::GetCapturedStdout();
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) w.text.append(buf, n);
    std::fclose(f);
    return w;
}

// One coupling as the readers keep it: the atoms, value, error and medium.
std::string describe(const RdcRecord& r) {
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %d %s - %s %d %s  %.3f %.3f  medium %d", a.chain.c_str(), a.resNum,
                  a.atomName.c_str(), b.chain.c_str(), b.resNum, b.atomName.c_str(), r.value, r.error, r.medium);
    return buf;
}

std::vector<std::string> couplingsHeld() {
    std::vector<std::string> all;
    for (int i = 1; i <= sanicount; ++i) all.push_back(describe(RDC[i]));
    return all;
}

const std::vector<std::string> kAbeta42 = {"ASP", "ALA", "GLU", "PHE", "ARG", "HIS", "ASP", "SER", "GLY", "TYR", "GLU",
                                           "VAL", "HIS", "HIS", "GLN", "LYS", "LEU", "VAL", "PHE", "PHE", "ALA", "GLU",
                                           "ASP", "VAL", "GLY", "SER", "ASN", "LYS", "GLY", "ALA", "ILE", "ILE", "GLY",
                                           "LEU", "MET", "VAL", "GLY", "GLY", "VAL", "VAL", "PO4"};

}  // namespace

// The 190 couplings of a real XPLOR-NIH table over ten strands, written as
// XPLOR and read again, come back the same, in medium 1 (tensor 900).
TEST_F(RdcWritersTest, Xplor6oc9WrittenAndReadAgain) {
    LoadShippedAtomLibrary();
    SetSequence(kAbeta42, 1, "ABCDEFGHIJ");
    Nchains = 10;
    testing::internal::CaptureStdout();
    ASSERT_EQ(ReadXplorFile("6oc9_rdc_sani.tbl"), 190);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> before = couplingsHeld();
    const Written w = written(write_rdc_xplor);
    EXPECT_EQ(CountOf(w.text, "assign (resid 900 and name OO) (resid 900 and name Z) (resid 900 and name X) "
                              "(resid 900 and name Y) (segid  "),
              190);

    ResetAllStateForTests();
    LoadShippedAtomLibrary();
    SetSequence(kAbeta42, 1, "ABCDEFGHIJ");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadXplorText(w.text), 190);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(couplingsHeld(), before);
}

// The PALES and GROMACS forms print a factor per bond type; GROMACS leaves
// out the types it has no constant for, with one line. No record changes.
TEST_F(RdcWritersTest, BondTypeFactorsAreOnlyPrinted) {
    struct Case {
        const char *a, *b;
        const char* pales;    // the W column
        const char* gromacs;  // constant c and factor, "" when left out
    } cases[] = {
        {"H", "N", " 1.00 ", "-6.08766     3.000    1.000"},  {"C", "CA", " 5.04 ", "3.79877     3.000    5.037"},
        {"CA", "CB", " 5.20 ", "3.79877     3.000    5.201"}, {"CA", "HA", " 0.48 ", "15.10412     3.000    0.485"},
        {"N", "C", " 8.27 ", "-1.53108     3.000    8.273"},  {"N", "CA", " 10.92 ", ""},
        {"HN", "C", " 3.24 ", "15.10412     3.000    0.485"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "-" + c.b);
        ResetAllStateForTests();
        AppendRdcRestraint({RestraintAtom("A", 7, "ALA", c.a)}, {RestraintAtom("A", 7, "ALA", c.b)}, 1, 1, 3.0f, 0.5f);
        // GROMACS numbers atoms of model 1: give both a place there.
        RDC[1].atom1[0].iat[0] = RDC[1].atom2[0].iat[0] = 1;
        RDC[1].atom1[0].iat[1] = 11;
        RDC[1].atom2[0].iat[1] = 12;
        EXPECT_NE(written(write_rdc_pales).text.find(c.pales), std::string::npos);
        const Written g = written(write_rdc_gromacs);
        if (*c.gromacs) {
            EXPECT_NE(g.text.find(c.gromacs), std::string::npos) << g.text;
        } else {
            EXPECT_EQ(g.text, "[ orientation_restraints ]\n");
            EXPECT_EQ(g.said, "  > WRITER: *WARN* 1 RDCs of bond types without a GROMACS constant left out\n"
                              "  > WRITER:   the first: A:7 ALA N - A:7 ALA CA\n");
        }
        EXPECT_EQ(RDC[1].weight, 1.0f);
    }
}

// PALES sequence lines: groups of ten letters, sixty to a line, the whole
// sequence (an unknown residue as X).
TEST_F(RdcWritersTest, PalesSequenceLines) {
    SetSequence(std::vector<std::string>(62, "GLY"), 1);
    // The residue codes as read: residue 31 is of no known kind ("U").
    for (int r = 1; r <= 62; ++r) MODELS[0].DIH[r].oneLetter = r == 31 ? "U" : "G";
    AppendRdcRestraint({RestraintAtom("A", 7, "GLY", "N")}, {RestraintAtom("A", 7, "GLY", "H")}, 1, 1, 3.0f, 0.5f);
    const std::string text = written(write_rdc_pales).text;
    EXPECT_EQ(text.substr(0, text.find("\n\n")),
              "\nDATA SEQUENCE GGGGGGGGGG GGGGGGGGGG GGGGGGGGGG XGGGGGGGGG GGGGGGGGGG GGGGGGGGGG"
              "\nDATA SEQUENCE GG");
}
