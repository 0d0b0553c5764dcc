// The alignment-tensor fit on a small model: couplings back-calculated from
// a known tensor are fitted back exactly, the code filter, and what a fit
// leaves alone (the file's weights, couplings without atoms, too few rows).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/state.h"
#include "restraints/restraint_builder.h"
#include "structure/rdc_alignment.h"
#include "structure/rdc_dmax.h"
#include "support/restraint_builders.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

// Syy, Szz, Sxy, Sxz, Syz of the generating tensor.
const double kSaupe[5] = {3.0e-4, -8.0e-4, 1.5e-4, -2.0e-4, 0.5e-4};

// Residue r: N at the origin shifted along x, its H and C along directions
// that differ from residue to residue.
std::vector<AtomLine> residues(int n) {
    std::vector<AtomLine> atoms;
    for (int r = 1; r <= n; ++r) {
        const float x = 10.0f * r, t = 0.9f * r, p = 0.4f * r * r;
        atoms.push_back({"ATOM", " N   ", "ALA", " ", r, x, 0, 0});
        atoms.push_back(
            {"ATOM", " H   ", "ALA", " ", r, x + std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)});
        atoms.push_back({"ATOM", " C   ", "ALA", " ", r, x + 1.3f * std::cos(t), 1.3f * std::sin(t), 0.5f});
    }
    return atoms;
}

// The coupling the tensor gives between two atoms of model 1: |Dmax| A x.
float generated(int r1, const char* a, int r2, const char* b) {
    const auto xyz = [](int r, const char* name) {
        const ModelRecord& m = MODELS[1];
        for (int i = 1; i <= m.natoms; ++i)
            if (m.PDB[i].resNum == r && std::string(m.PDB[i].atomName.c_str()).find(name) != std::string::npos)
                return std::vector<double>{m.PDB[i].xyz[0], m.PDB[i].xyz[1], m.PDB[i].xyz[2]};
        return std::vector<double>{0, 0, 0};
    };
    std::vector<double> p = xyz(r1, a), q = xyz(r2, b), u(3);
    const double length = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                    (q[2] - p[2]) * (q[2] - p[2]));
    for (int k = 0; k < 3; ++k) u[k] = (q[k] - p[k]) / length;
    const double row[5] = {u[1] * u[1] - u[0] * u[0], u[2] * u[2] - u[0] * u[0], 2 * u[0] * u[1], 2 * u[0] * u[2],
                           2 * u[1] * u[2]};
    double sum = 0;
    for (int j = 0; j < 5; ++j) sum += row[j] * kSaupe[j];
    return static_cast<float>(std::fabs(RdcBondInfo(ClassifyRdcBond(a, b)).dmax) * sum);
}

RdcRecord& coupling(int medium, int r1, const char* a, int r2, const char* b, float value, const char* code) {
    RdcRecord& r = AppendRdcRestraint({quillon_test::RestraintAtom(" ", r1, "ALA", a)},
                                      {quillon_test::RestraintAtom(" ", r2, "ALA", b)}, sanicount + 1, medium, value,
                                      1.0f);
    r.rdcCode = code;
    return r;
}

class RdcAlignment : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        quillon_test::BuildModel(1, residues(8));
        MODELS[1].family = "tiny.pdb";
    }
};

}  // namespace

// Seven N-H couplings and one C'-N coupling (read with weight 1.0) from one
// tensor fit back with Q 0; a coupling to an atom the model lacks is left
// out with a warning and no value; the file's weights stay as read.
TEST_F(RdcAlignment, GeneratedCouplingsFitBackExactly) {
    for (int r = 1; r <= 7; ++r) coupling(1, r, "N", r, "H", generated(r, "N", r, "H"), "NH");
    RdcRecord& cn = coupling(1, 8, "C", 8, "N", generated(8, "N", 8, "C"), "CN");
    cn.weight = 1.0f;
    coupling(1, 8, "N", 8, "HX", 5.0f, "NH");
    testing::internal::CaptureStdout();
    const AlignmentFit fit = FitAlignmentTensor(1, 1, "all");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(fit.outcome, AlignmentFit::Outcome::Fitted) << out;
    EXPECT_EQ(fit.rows, 8);
    EXPECT_NE(out.find("no atom pair for the RDC"), std::string::npos) << out;
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(fit.saupe[j], kSaupe[j], 1e-9) << j;
    EXPECT_LT(fit.q, 1e-5f);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_NEAR(RDC[k].calc(1, 1), RDC[k].value, 1e-3) << k;
        EXPECT_NEAR(RDC[k].viol(1, 1), 0.0, 1e-3) << k;
    }
    EXPECT_EQ(cn.weight, 1.0f);
    EXPECT_TRUE(std::isnan(RDC[9].calc(1, 1)));  // no fit made it
    // Da from the largest principal value.
    EXPECT_NEAR(fit.da, 10792.64865019985 * fit.principal[2], 1e-3);
}

// The code filter takes "all", a prefix up to the last '*' or '#', or the
// whole code as a prefix.
TEST(RdcCodeFilter, PrefixesAndWildcards) {
    const struct {
        const char* rdcCode;
        const char* code;
        bool accepted;
    } cases[] = {{"NHN", "NH", true},   {"NH", "NH", true},    {"CN", "NH", false}, {"NH", "N*", true},
                 {"NC", "N*", true},    {"CN", "N*", false},   {"CN", "*", true},   {"", "*", true},
                 {"CAHA", "all", true}, {"CAHA", "ALL", true}, {"N", "NH", false},  {"NHN", "NH#", true}};
    for (const auto& c : cases) EXPECT_EQ(RdcCodeAccepted(c.rdcCode, c.code), c.accepted) << c.rdcCode << " " << c.code;
}

// Four couplings fix no tensor: nothing is fitted or stored, and the
// model's line says so; another medium's couplings are not touched.
TEST_F(RdcAlignment, FourCouplingsAreRefused) {
    for (int r = 1; r <= 4; ++r) coupling(2, r, "N", r, "H", 1.0f, "NH");
    for (int r = 1; r <= 7; ++r) coupling(1, r, "N", r, "H", generated(r, "N", r, "H"), "NH");
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(CalcDar(1, 2, "all", out), AlignmentFit::Outcome::TooFew);
    std::rewind(out);
    char line[256] = {0};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    std::fclose(out);
    EXPECT_NE(std::string(line).find("4 couplings: the fit needs 5, nothing fitted"), std::string::npos) << line;
    for (int k = 1; k <= 11; ++k) EXPECT_TRUE(std::isnan(RDC[k].calc(2, 1))) << k;
    for (int k = 5; k <= 11; ++k) EXPECT_TRUE(std::isnan(RDC[k].calc(1, 1))) << k;
}
