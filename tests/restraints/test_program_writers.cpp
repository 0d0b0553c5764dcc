// The restraint forms of other programs that name atoms by residue and name,
// on restraints in memory: what each writes of residue 1, of a missing lower
// bound and chain, of ambiguous restraints and of ROSETTA names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "restraints/congen_writers.h"
#include "restraints/residue_atom_writers.h"
#include "restraints/rosetta_writers.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

class ProgramWritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        NOE.assign(2, NoeRecord());
    }
};

AtomDesc group(int res, const char* resName, const char* name, const char* rosetta = "", const char* chain = "A") {
    AtomDesc d;
    d.chain = chain;
    d.chainNumber = 1;
    d.resNum = res;
    d.resName = resName;
    d.atomName = name;
    d.nameColumns[NOM_ROSETTA] = rosetta;
    // The library's names of these protons: their own IUPAC names, none in ECEPP.
    d.nameColumns[NOM_IUPAC] = name;
    d.nameColumns[NOM_ECEPP] = "xx";
    return d;
}

struct Written {
    std::string file, out;
};

Written write(void (*form)(std::FILE*)) {
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    form(f);
    Written w;
    w.out = testing::internal::GetCapturedStdout();
    std::rewind(f);
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) w.file += buf;
    std::fclose(f);
    return w;
}

const char* const kAmbiguousLeftOut =
    "  > WRITER: *WARN* 1 ambiguous restraints left out: the form has no alternatives\n"
    "  > WRITER:   the first: A:2 GLN HA - A:7 GLY HA2\n";

}  // namespace

// A restraint within residue 1 without lower bound or chain, an inactive
// one and an ambiguous one: CONGEN writes chain A and 1.80 without changing
// the record, DISCOVER gives both atoms of residue 1 the N suffix on one
// line and the missing lower bound as -1.000, ECEPP counts the restraints it
// writes and shifts the residues by one.
TEST_F(ProgramWritersTest, ResidueAndAtomForms) {
    quillon_test::AppendDistanceRestraint({group(1, "MET", "HA", "", "")}, {group(1, "MET", "HB2", "", "")}, 0.0f, 2.5f,
                                          5.0f);
    quillon_test::AppendDistanceRestraint({group(2, "GLN", "HA")}, {group(7, "GLY", "HN")}, 1.8f, 3.0f, 4.0f)
        .active = 0;
    quillon_test::AppendDistanceRestraint({group(2, "GLN", "HA")}, {group(7, "GLY", "HA2"), group(7, "GLY", "HA3")},
                                          1.8f, 3.0f, 4.5f);
    const struct {
        void (*form)(std::FILE*);
        const char* body;  // the file from its first restraint line
    } cases[] = {
        {write_constraints_congen, "CONS ATOM A   1 HA   : ATOM A   1 HB2   LOWE    1.80  UPPE    5.00  !     1\n"},
        {write_constraints_charmm,
         "ASSI RMIN   1.80 RMAX   5.00 - \n"
         "     SELE RESID   1 .AND. TYPE HA   END - \n"
         "     SELE RESID   1 .AND. TYPE HB2  END - \n"
         "     REXP @rexp FMAX @fmax RSWI @rswi SEXP @sexp KMIN @kmin KMAX @kmax SUMR\n\nEND \n"},
        {write_constraints_discover, "1:METN_1:HA\t1:METN_1:HB2\t-1.000   5.000  0.0  100.0  100.0  1000.0 \n"},
        {write_constraints_ecepp, "!    1  -- distance bounds written\n"
                                  "           1   2 HA      1   2 HB2     0.000   5.000  20.000 \n"},
        {write_constraints_impact, "   1 HA      1 HB2     0.0    5.0\n"},
    };
    for (const auto& c : cases) {
        const Written w = write(c.form);
        const size_t at = w.file.find(c.body);
        ASSERT_NE(at, std::string::npos) << w.file;
        EXPECT_EQ(w.file.substr(at), c.body);
        EXPECT_EQ(w.out, kAmbiguousLeftOut);
    }
    EXPECT_EQ(NOE[1].lower, 0.0f);
    EXPECT_EQ(NOE[1].atom1[0].chain, "");
}

// ROSETTA 3 writes the pairs of an ambiguous restraint by its combination
// mode (one side-1 group with each side-2 group) as a block; a name beyond
// four characters leaves its restraint out with one line; the ROSETTA 2.3
// count line counts the lines written.
TEST_F(ProgramWritersTest, RosettaForms) {
    quillon_test::AppendDistanceRestraint({group(5, "ALA", "HA", "HA")}, {group(7, "ALA", "HB*", "QB")}, 1.8f, 3.4f,
                                          5.0f);
    quillon_test::AppendDistanceRestraint({group(5, "ALA", "HN", "H")},
                                          {group(8, "GLN", "HE21", "1HE2"), group(8, "GLN", "HE22", "2HE2")}, 1.8f,
                                          3.0f, 4.0f);
    quillon_test::AppendDistanceRestraint({group(6, "LYS", "HZ*", "HZLONG")}, {group(9, "ALA", "HA", "HA")}, 1.8f, 3.0f,
                                          6.0f);
    const Written r3 = write(write_constraints_rosetta3);
    EXPECT_EQ(r3.file.substr(r3.file.find('\n') + 1),
              "AmbiguousNMRDistance      HA      5  QB      7   BOUNDED   1.80   5.00    0.3  NOE \n"
              "AmbiguousNMRConstraint\n"
              "  AmbiguousNMRDistance    H       5  1HE2    8   BOUNDED   1.80   4.00    0.3  NOE \n"
              "  AmbiguousNMRDistance    H       5  2HE2    8   BOUNDED   1.80   4.00    0.3  NOE \n"
              "End_AmbiguousNMRConstraint\n");
    EXPECT_EQ(r3.out, "  > WRITER: *WARN* 1 restraints with a ROSETTA name of more than four characters left out\n"
                      "  > WRITER:   the first: A:6 LYS HZ* - A:9 ALA HA\n");
    const Written r2 = write(write_constraints_rosetta2);
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> v;
        for (size_t at = 0; at < r2.file.size(); at = r2.file.find('\n', at) + 1)
            v.push_back(r2.file.substr(at, r2.file.find('\n', at) - at));
        return v;
    }();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "1 ");
    EXPECT_EQ(lines[3], "      5 HA      7 QB         5.00       1.80       0.00 ");
}
