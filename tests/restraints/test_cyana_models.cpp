// CYANA restraint files of real entries read through the read command and
// compared with the depositors' XPLOR files of the same restraints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "restraints/cyana_reader.h"
#include "support/e2e.h"
#include "support/read_command_fixture.h"

using namespace quillon;
using quillon_test::DataFile;

namespace {

const std::string kLibData = std::string(QUILLON_TEST_DATA) + "/../lib_data/";

class CyanaModelsTest : public quillon_test::ReadCommandTest {};

// A restraint as the atoms of model 1 it joins: the atom sets of its two
// sides, in either order.
using AtomSet = std::set<int>;
using Pair = std::set<AtomSet>;

AtomSet atomsOf(const std::vector<AtomDesc>& side, int n) {
    AtomSet atoms;
    for (int k = 0; k < n; ++k)
        for (int a = 1; a <= side[k].iat[0]; ++a) atoms.insert(side[k].iat[a]);
    return atoms;
}

std::multimap<Pair, float> restraintsInModel1() {
    std::multimap<Pair, float> out;
    for (int i = 1; i <= noecount; ++i) {
        NoeRecord& r = NOE[i];
        iatNoe(r, 1);
        out.emplace(Pair{atomsOf(r.atom1, r.ngroups1), atomsOf(r.atom2, r.ngroups2)}, r.upper);
    }
    return out;
}

}  // namespace

// The upper limits of 1brv.upl are those of 1brv_noe.tbl: the same atoms of
// model 1 and the same bound, but for the three restraints of residue 171
// that the XPLOR file comments out. Old GLY names are turned once.
TEST_F(CyanaModelsTest, UpperLimitsOf1brvAreThoseOfTheXplorFile) {
    run("read pdb " + DataFile("pdb1brv.ent"));
    run("read constraints xplor " + DataFile("1brv_noe.tbl"));
    const std::multimap<Pair, float> xplor = restraintsInModel1();
    ASSERT_EQ(xplor.size(), 261u);

    ResetAllStateForTests();
    run("read pdb " + DataFile("pdb1brv.ent"));
    const std::string out = run("read upl cyana " + kLibData + "1brv.upl");
    EXPECT_NE(out.find("  > CNSTR_rdr:  converting  old style GLY HA1/2 to HA2/HA3 "), std::string::npos);
    EXPECT_NE(out.find("  > CNSTR_rdr:   264 NOE read (0 ambiguous) \n"), std::string::npos);
    EXPECT_EQ(GLY_HA12, 1);
    int unmatched = 0;
    for (const auto& [pair, upper] : restraintsInModel1()) {
        ASSERT_EQ(pair.size(), 2u) << "a restraint joins a group with itself";
        bool found = false;
        auto range = xplor.equal_range(pair);
        for (auto it = range.first; it != range.second; ++it) found = found || std::fabs(it->second - upper) < 0.01f;
        if (!found) ++unmatched;
    }
    EXPECT_EQ(unmatched, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(NOE[i].atom1[0].resNum, 171);

    // The lower limits all find their restraint.
    const std::string lol = run("read lol cyana " + DataFile("cyana/1brv.lol"));
    EXPECT_EQ(lol.find("UPL not found"), std::string::npos);
    EXPECT_EQ(noecount, 264);
    for (int i = 1; i <= noecount; ++i) {
        EXPECT_FLOAT_EQ(NOE[i].lower, 1.8f) << i;
        EXPECT_FLOAT_EQ(NOE[i].target, (NOE[i].upper + 1.8f) / 2) << i;
    }
}

// A homodimer numbered with an offset of 100 for its second protomer: 17
// lines that join a pseudo-atom with itself are dropped with a warning.
TEST_F(CyanaModelsTest, DimerUpperLimitsTakeChainBAboveTheOffset) {
    CyanaDimer = 1;
    CyanaOffset = 100;
    std::FILE* f = std::fopen(DataFile("cyana/noesyc_dimer.upl").c_str(), "r");
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStdout();
    const int n = read_constraints_dyana(f);
    const std::string out = testing::internal::GetCapturedStdout();
    std::fclose(f);
    EXPECT_EQ(n, 509);
    EXPECT_EQ(quillon_test::CountOf(out, "  ** Warning, _IGNORING_ same atom constraint, for 'QB' 'GLN'  43"), 5);
    EXPECT_EQ(quillon_test::CountOf(out, "_IGNORING_ same atom constraint,"), 17);
    const AtomDesc& b = NOE[1].atom2[0];  // " 30  ILE   QD1    168  VAL    HB    4.65   #peak 30001"
    EXPECT_EQ(b.chain, "B");
    EXPECT_EQ(b.resNum, 68);
    EXPECT_EQ(b.resNumRead, 168);
    EXPECT_EQ(NOE[1].annotation, "peak 30001");
    EXPECT_EQ(NOE[1].atom1[0].resNum, 30);
    EXPECT_NE(NOE[1].atom1[0].chain, "B");
}

namespace {

// A dihedral restraint as its four atoms (residue number and name without
// neighbour marks), its target (modulo 360) and half-width.
std::multiset<std::string> dihedralsHeld() {
    std::multiset<std::string> out;
    for (int i = 1; i <= acocount; ++i) {
        const AcoRecord& r = ACO[i];
        std::string text;
        for (int k = 1; k <= 4; ++k) {
            std::string name = r.group(k)[0].atomName.str();
            while (!name.empty() && (name.back() == '+' || name.back() == '-' || name.back() == ' ')) name.pop_back();
            text += std::to_string(r.group(k)[0].resNum) + ":" + name + " ";
        }
        const int target = static_cast<int>(std::lround(r.target + 360.0f)) % 360;
        out.insert(text + std::to_string(target) + "+-" + std::to_string(std::lround(r.uncertainty)));
    }
    return out;
}

}  // namespace

// The dihedral restraints of 1brv.aco are those of 1brv_dih.tbl: the same
// four atoms, target and range; CYANA's OMEGA of residue 180 is the
// program's OMEGA of residue 179.
TEST_F(CyanaModelsTest, DihedralsOf1brvAreThoseOfTheXplorFile) {
    run("read pdb " + DataFile("pdb1brv.ent"));
    run("read aco xplor " + DataFile("1brv_dih.tbl"));
    const std::multiset<std::string> xplor = dihedralsHeld();
    ASSERT_EQ(xplor.size(), 29u);
    ResetAllStateForTests();
    run("read pdb " + DataFile("pdb1brv.ent"));
    run("read aco cyana " + kLibData + "1brv.aco");
    ASSERT_EQ(acocount, 29);
    EXPECT_EQ(dihedralsHeld(), xplor);
    for (int i = 1; i <= acocount; ++i) {
        if (ACO[i].angleName != "OMEGA") continue;
        EXPECT_EQ(ACO[i].group(3)[0].resNum, ACO[i].alt(1).resNum + 1) << i;
        iatACO(ACO[i], 1);
        for (int k = 1; k <= 4; ++k) EXPECT_GT(FirstResolvedAtom(ACO[i].group(k)[0]), 0) << i << " atom " << k;
    }
}

// Protons the models keep with their number last (GLU HE2, ASP HD2) are
// found under the CYANA names.
TEST_F(CyanaModelsTest, NumberLastProtonsResolve) {
    run("read pdb " + DataFile("pdb1brv.ent"));
    const std::string file = ::testing::TempDir() + "glu_he2.upl";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("177 GLU  HE2   177 GLU  HA      4.00\n", f);
    std::fclose(f);
    run("read upl cyana " + file);
    std::remove(file.c_str());
    ASSERT_EQ(noecount, 1);
    iatNoe(NOE[1], 1);
    const int atom = FirstResolvedAtom(NOE[1].atom1[0]);
    ASSERT_GT(atom, 0);
    EXPECT_EQ(MODELS[1].PDB[atom].atomName, " HE2 ");
    EXPECT_EQ(MODELS[1].PDB[atom].resNum, 177);
}
