// XPLOR restraints of real files read against their real models through
// the read command, and resolved in every model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "restraints/classify.h"
#include "support/e2e.h"
#include "support/read_command_fixture.h"

using namespace quillon;
using quillon_test::DataFile;

namespace {

class XplorModelsTest : public quillon_test::ReadCommandTest {};

std::string columnName(int model, int atom) { return MODELS[model].PDB[atom].atomName.str(); }

// Groups of the restraint that find no atom in the model (repeats aside).
int unresolvedIn(NoeRecord& r, int model) {
    iatNoe(r, model);
    int n = 0;
    for (int k = 0; k < r.ngroups1; ++k) n += r.atom1[k].firstOccurrence && r.atom1[k].iat[0] == 0;
    for (int k = 0; k < r.ngroups2; ++k) n += r.atom2[k].firstOccurrence && r.atom2[k].iat[0] == 0;
    return n;
}

}  // namespace

// Every restraint of 1brv finds its atoms in each of the 48 models; XPLOR
// names the prochiral protons of ASN 179 HB1/HB2, the model HB3/HB2.
TEST_F(XplorModelsTest, Restraints1brvResolveInEveryModel) {
    run("read pdb " + DataFile("pdb1brv.ent"));
    ASSERT_EQ(total_models, 48);
    std::string out = run("read constraints xplor " + DataFile("1brv_noe.tbl"));
    EXPECT_NE(out.find("   261 TOTAL constraints read \n"), std::string::npos) << out;
    EXPECT_NE(out.find("       0 restraint atom groups not found in model 1\n"), std::string::npos) << out;
    ASSERT_EQ(noecount, 261);
    NoeRecord& first = NOE[1];
    ASSERT_EQ(first.atom1[0].iat[0], 1);
    EXPECT_EQ(columnName(1, first.atom1[0].iat[1]), "3HB  ");
    EXPECT_EQ(MODELS[1].PDB[first.atom1[0].iat[1]].resNum, 179);
    EXPECT_EQ(columnName(1, first.atom2[0].iat[1]), " HA  ");
    int unresolved = 0;
    for (int m = 1; m <= total_models; ++m)
        for (int i = 1; i <= noecount; ++i) unresolved += unresolvedIn(NOE[i], m);
    EXPECT_EQ(unresolved, 0);
}

// 6qeu.mr read with the models of its entry: every statement counted, the
// ARIA alternatives each with both of their atoms.
TEST_F(XplorModelsTest, File6qeuKeepsEveryAriaPair) {
    run("read pdb " + DataFile("6qeu_2models.pdb"));
    std::string out = run("read constraints xplor " + DataFile("6qeu.mr"));
    EXPECT_NE(out.find("  1775 TOTAL constraints read \n"), std::string::npos) << out;
    EXPECT_EQ(noecount, 1646);
    EXPECT_EQ(acocount, 129);
    // assign (45 HN)(46 HE2) or (45 HN)(46 HE1) or (46 HN)(46 HE2) or (46 HN)(46 HE1)
    int found = 0;
    for (int i = 1; i <= noecount; ++i) {
        NoeRecord& r = NOE[i];
        if (r.nalt != 4 || r.atom1[0].resNum != 45 || r.atom2[0].resNum != 46 || r.atom2[0].atomName != "HE2") continue;
        ++found;
        EXPECT_EQ(RestraintPairs(r).size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(r.atom1[k].firstOccurrence, 1);
            EXPECT_EQ(r.atom1[k].iat[0], 1) << k;
            EXPECT_EQ(r.atom2[k].iat[0], 1) << k;
        }
    }
    EXPECT_EQ(found, 1);
    // The disulfide restraints name residues 88 and 89, which the entry's
    // models number 78 and 79: only those stay without atoms.
    int unresolved = 0;
    for (int i = 1; i <= noecount; ++i) unresolved += unresolvedIn(NOE[i], 2);
    EXPECT_EQ(unresolved, 2);
}

// The dihedral restraints of 1brv (omega, phi and chi1 angles) get their
// angle names from the library.
TEST_F(XplorModelsTest, Dihedrals1brvNamedFromTheLibrary) {
    run("read pdb " + DataFile("pdb1brv.ent"));
    testing::internal::CaptureStderr();
    std::string out = run("read aco xplor " + DataFile("1brv_dih.tbl"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("      29 TOTAL constraints read \n"), std::string::npos) << out;
    ASSERT_EQ(acocount, 29);
    EXPECT_EQ(err.find("Oops"), std::string::npos) << err;
    int named = 0;
    for (int i = 1; i <= acocount; ++i) {
        const std::string angle = ACO[i].alt(1).angleName.str();
        named += angle == "OMEGA" || angle == "PHI" || angle == "CHI1";
    }
    EXPECT_EQ(named, 29);
    EXPECT_STREQ(ACO[1].alt(1).angleName.c_str(), "OMEGA");
    EXPECT_STREQ(ACO[1].atomNames[2].c_str(), "N+");
    EXPECT_FLOAT_EQ(ACO[1].target, 180.0f);
    EXPECT_FLOAT_EQ(ACO[1].lower, 178.0f);
    EXPECT_FLOAT_EQ(ACO[1].upper, -178.0f);
}
