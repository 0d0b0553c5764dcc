/*
 * Tests of NMR-STAR output helpers. convertnoestar2iupac returns the IUPAC-style name of a
 * restraint atom from its residue and name, without changing the atom. BuildNMRStar_aco_rec builds
 * one STAR row per dihedral alternative, with an index running over all records. Atom builds a
 * descriptor after InitDesc, so only chain, residue and name are set.
 */
#include <gtest/gtest.h>

#include "model/state.h"
#include "restraints/star_names.h"

using namespace quillon;

namespace {

AtomDesc Atom(const char* chain, int resNum, const char* resName, const char* name) {
    AtomDesc a;
    InitDesc(a);
    a.chain = chain;
    a.resNum = resNum;
    a.resName = resName;
    a.atomName = name;
    return a;
}

}  // namespace

TEST(StarNamesTest, IupacNamesOfStarRestraintAtoms) {
    struct Case {
        const char* res;
        const char* name;
        const char* want;
    } cases[] = {
        {"ALA", "HN", "H"},      {"SER", "HB1", "HB3"},
        {"GLY", "HA1", "HA3"},   {"LYS", "HG1", "HG3"},
        {"THR", "HG1", "HG1"},   {"HIS", "HD1", "HD1"},
        {"ALA", "HB1", "HB1"},  // a methyl proton keeps its name
        {"ILE", "HD1", "HD1"},   {"LEU", "QQD", "HD*"},
        {"VAL", "QQG", "HG*"},   {"LEU", "QD1", "HD1*"},
        {"LEU", "MD2", "HD2*"},  {"ILE", "QG2", "HG2*"},
        {"ILE", "MD", "HD1*"},   {"ILE", "HG11", "HG13"},
        {"ARG", "QH1", "HH1*"},  {"ARG", "QH", "HH*"},
        {"GLN", "QE", "HE2*"},   {"ala", "QB", "HB*"},  // not in the table: the plain Q reading
        {"LEU", "HD1#", "HD1*"}, {"ASN", "HD2%", "HD2*"},
        {"PHE", "CA", "CA"},
    };
    // Each case also checks that the conversion leaves the stored name unchanged.
    for (const Case& c : cases) {
        AtomDesc a = Atom("A", 4, c.res, c.name);
        EXPECT_EQ(convertnoestar2iupac(a), c.want) << c.res << " " << c.name;
        EXPECT_STREQ(a.atomName.c_str(), c.name);
    }
}

// Two records with two alternatives each should give Index_ID values 1 to 4, with the record
// number in value(1).
TEST(StarNamesTest, TorsionRowsNumberEveryAlternative) {
    ResetAllStateForTests();
    for (int n = 1; n <= 2; ++n) {
        AcoRecord& r = AppendRecord(ACO, acocount);
        r.present = true;
        r.number = ++acocount;
        r.nalt = 2;
        const char* names[] = {"C-", "N", "CA", "N+"};
        int resNums[] = {11, 12, 12, 13};
        // Groups are C of 11, N and CA of 12, and N of 13; the -/+ signs mark the neighbouring
        // residues.
        for (int g = 1; g <= 4; ++g) r.group(g) = {Atom(" ", resNums[g - 1], "VAL", names[g - 1])};
        for (int k = 1; k <= 2; ++k) {
            r.alt(k).number = n;
            r.alt(k).lower = -80.0f;
            r.alt(k).upper = -40.0f;
            r.alt(k).weight = 1.0f;
            r.alt(k).angleName = "PSI";
        }
    }
    BuildNMRStar_aco_rec();
    int expected = 0;
    for (int i = 1; i <= 2; ++i) {
        for (int k = 0; k < 2; ++k) {
            const NefDesc& row = ACO[i].star[k];
            // Each row has 25 tags, and the atoms of the four groups sit at fixed positions: 4..7
            // for the first and 19 for the last name.
            ASSERT_EQ(row.ntags, 25);
            EXPECT_EQ(row.tag(0), "_Torsion_angle_constraint.Index_ID");
            EXPECT_EQ(row.value(0), std::to_string(++expected));
            EXPECT_EQ(row.value(1), std::to_string(i));
            EXPECT_EQ(row.value(3), "PSI");
            EXPECT_EQ(row.tag(4), "_Torsion_angle_constraint.Auth_asym_ID_1");
            EXPECT_EQ(row.value(4), "A");
            EXPECT_EQ(row.value(5), "11");
            EXPECT_EQ(row.value(7), "C");
            EXPECT_EQ(row.value(19), "N");
            EXPECT_EQ(row.tag(20), "_Torsion_angle_constraint.Angle_lower_bound_val");
            EXPECT_EQ(row.value(20), "-80.000");
            EXPECT_EQ(row.value(22), ".");  // no target was read
            EXPECT_EQ(row.value(24), "1.00");
        }
    }
    // After the build, the fourth group's stored name is plain N, without the + sign.
    EXPECT_STREQ(ACO[1].atom4[0].atomName.c_str(), "N");
}
