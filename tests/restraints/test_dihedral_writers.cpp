/*
 * Tests write_aco, which writes the dihedral restraints held in the global ACO list in the form
 * chosen by an ACO_* code. Each test appends restraints through a test helper and writes them to a
 * temporary file with stdout and stderr captured. It then compares the file text, often only the
 * body after a fixed number of header lines, and the warnings printed. Backbone angles carry the
 * neighbour marks the XPLOR reader leaves (C-, N+), so the tests also check that writers drop
 * those marks without changing the records. The AMBER and GROMACS forms number atoms of model 1,
 * so their tests first build a three-residue model.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "restraints/cyana_numbering.h"
#include "restraints/dihedral_writers.h"
#include "support/lib_fixture.h"
#include "support/restraint_builders.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::RestraintAtom;

namespace {

// The atoms of the GROMACS and AMBER forms are found through the library's
// names.
using DihedralWritersTest = quillon_test::ShippedLibraryTest;

AtomDesc atom(int res, const char* resName, const char* name, const char* chain = "A") {
    AtomDesc d = RestraintAtom(chain, res, resName, name);
    // Only a chain name starting with 'B' gives chain number 2; every other chain is numbered 1.
    d.chainNumber = static_cast<uint16_t>(chain[0] == 'B' ? 2 : 1);
    return d;
}

// Backbone angles of residue r (ALA) between GLY r-1 and SER r+1, named
// with the library's neighbour marks, as the XPLOR reader leaves them.
std::array<AtomDesc, 4> phi(int r, const char* chain = "A") {
    // Four atoms: C- of residue r-1 (named GLY), then N, CA and C of residue r.
    return {atom(r - 1, "GLY", "C-", chain), atom(r, "ALA", "N", chain), atom(r, "ALA", "CA", chain),
            atom(r, "ALA", "C", chain)};
}
std::array<AtomDesc, 4> psi(int r) {
    // The last atom is N+ of residue r+1, named SER.
    return {atom(r, "ALA", "N"), atom(r, "ALA", "CA"), atom(r, "ALA", "C"), atom(r + 1, "SER", "N+")};
}
std::array<AtomDesc, 4> omega(int r, const char* chain = "A") {
    // The two last atoms belong to residue r+1, which is why the CYANA form numbers this angle by
    // r+1.
    return {atom(r, "ALA", "CA", chain), atom(r, "ALA", "C", chain), atom(r + 1, "SER", "N+", chain),
            atom(r + 1, "SER", "CA+", chain)};
}
std::array<AtomDesc, 4> chi1(int r) {
    // HB1 is not among the atoms buildModel creates, so forms that need model atoms leave this
    // angle out.
    return {atom(r, "ALA", "N"), atom(r, "ALA", "CA"), atom(r, "ALA", "CB"), atom(r, "ALA", "HB1")};
}

// What a write puts in the file, and what it says on the terminal.
struct Written {
    std::string file, out, err;
};

Written write(int code) {
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    write_aco(f, code);
    Written w;
    w.out = testing::internal::GetCapturedStdout();
    w.err = testing::internal::GetCapturedStderr();
    // write_aco leaves the position at the end of what it wrote, so the file is rewound before it
    // is read back. A line longer than the buffer is read in pieces, but the pieces join back into
    // the same text.
    std::rewind(f);
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) w.file += buf;
    std::fclose(f);
    return w;
}

// The lines of a file after its header of `headerLines` lines.
std::vector<std::string> body(const std::string& text, int headerLines) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Each line keeps its '\n', so expectations are written with the newline included.
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    // The header count is clamped to the number of lines, so a file shorter than its header gives
    // an empty body rather than an invalid range.
    return std::vector<std::string>(lines.begin() + std::min<size_t>(headerLines, lines.size()), lines.end());
}

// GLY 11, ALA 12, SER 13 (N, CA, C, and CB of ALA): atoms 1 to 10 of model 1.
void buildModel() {
    std::vector<quillon_test::AtomLine> atoms;
    const struct {
        int res;
        const char* resName;
        std::vector<const char*> names;
    } residues[] = {{11, "GLY", {" N   ", " CA  ", " C   "}},
                    {12, "ALA", {" N   ", " CA  ", " C   ", " CB  "}},
                    {13, "SER", {" N   ", " CA  ", " C   "}}};
    // Atoms are numbered in the order pushed: GLY 11 is 1 to 3; ALA 12 is N 4, CA 5, C 6, CB 7;
    // SER 13 is N 8, CA 9, C 10. These are the numbers the AMBER and GROMACS expectations use.
    for (const auto& r : residues)
        for (const char* n : r.names) atoms.push_back({"ATOM", n, r.resName, "A", r.res});
    quillon_test::BuildModel(1, atoms);
}

}  // namespace

TEST_F(DihedralWritersTest, CyanaFamilyLineColumns) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f, 1.0f);
    const Written cyana = write(ACO_CYANA);
    EXPECT_EQ(cyana.file, "#--\n#--  Torsion Angle Constraints\n"
                          "#--  ACO file produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023]\n#--\n"
                          "  12 ALA   PHI    -160.0   -60.0 1.00\n");
    // The DISMAN code must give exactly the CYANA text.
    EXPECT_EQ(write(ACO_DISMAN).file, cyana.file);
}

// CYANA numbers OMEGA by the residue of its nitrogen and chain B at
// CyanaOffset steps; both rules hold together.
TEST_F(DihedralWritersTest, CyanaResidueNumbers) {
    // With an offset of 200, residue 12 of chain B is written as 212.
    CyanaOffset = 200;
    quillon_test::AppendDihedralRestraint(omega(12), "OMEGA", 178.0f, -178.0f);
    quillon_test::AppendDihedralRestraint(phi(12, "B"), "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(omega(12, "B"), "OMEGA", 178.0f, -178.0f);
    quillon_test::AppendDihedralRestraint(chi1(12), "CHI1", -100.0f, -20.0f);
    const std::vector<std::string> lines = body(write(ACO_CYANA).file, 4);
    ASSERT_EQ(lines.size(), 4u);
    // OMEGA of residue 12 is written under residue 13 SER, and the same angle in chain B under
    // 213.
    EXPECT_EQ(lines[0], "  13 SER   OMEGA   178.0  -178.0 1.00\n");
    EXPECT_EQ(lines[1], " 212 ALA   PHI    -160.0   -60.0 1.00\n");
    EXPECT_EQ(lines[2], " 213 SER   OMEGA   178.0  -178.0 1.00\n");
    EXPECT_EQ(lines[3], "  12 ALA   CHI1   -100.0   -20.0 1.00\n");
    // Read the other way: "180 LEU OMEGA" is the OMEGA of residue 179.
    EXPECT_EQ(180 - CyanaResidueShift("OMEGA"), 179);
    // The shift ignores letter case and a trailing blank: "omega " still gives 1.
    EXPECT_EQ(CyanaResidueShift("omega "), 1);
    EXPECT_EQ(CyanaResidueShift("PHI"), 0);
}

TEST_F(DihedralWritersTest, EceppTypesAndResidueNumbers) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(psi(12), "psi", 120.0f, 160.0f);
    quillon_test::AppendDihedralRestraint(chi1(12), "CHI1", -100.0f, -20.0f);
    const Written w = write(ACO_ECEPP);
    // Only PHI and PSI are written. Each gets the centre and half-width of its range: -160 to -60
    // gives -110 and 50; 120 to 160 gives 140 and 20. The lowercase name "psi" is still taken as
    // PSI.
    EXPECT_EQ(w.file, "!\n! ACO file produced by Quillon\n!\n"
                      "DIHEDRAL   13         1  -110.000    50.000  1000.0 \n"
                      "DIHEDRAL   13         2   140.000    20.000  1000.0 \n");
    // The CHI1 restraint is counted once and named as the first one left out.
    EXPECT_EQ(w.out, "  > WRITER: *WARN* 1 dihedral restraints on angles other than PHI and PSI left out\n"
                     "  > WRITER:   the first: A:12 ALA N-CA-CB-HB1\n");
}

// ROSETTA takes radians; DISCOVER the lower and upper angle in degrees.
TEST_F(DihedralWritersTest, RosettaRadiansAndDiscoverDegrees) {
    quillon_test::AppendDihedralRestraint(omega(12), "OMEGA", 170.0f, -170.0f);
    // The range 170 to -170 crosses 180, so its centre is 180 degrees (3.14159 rad) and its
    // half-width 10 degrees (0.17453 rad).
    EXPECT_EQ(body(write(ACO_ROSETTA).file, 2),
              std::vector<std::string>{
                  "Dihedral  CA    12  C     12   N     13   CA    13  CIRCULARHARMONIC   3.14159  0.17453 \n"});
    // Each atom named with its own residue, its chain letter after the number.
    EXPECT_EQ(body(write(ACO_DISCOVER).file, 3),
              std::vector<std::string>{"1:ALA_12A:CA        1:ALA_12A:C        1:SER_13A:N       1:SER_13A:CA      "
                                       "170.000 -170.000 100.00 100.00 1000.000\n"});
}

// Neighbour marks, at either end of a name, are left out of the names
// written; the records keep the names as read.
TEST_F(DihedralWritersTest, MarkedNamesAreWrittenWithoutTheirMark) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    std::array<AtomDesc, 4> congenPhi = phi(14);
    // A leading mark, as in "-C", must be dropped just like the trailing one in "C-".
    congenPhi[0].atomName = "-C";
    quillon_test::AppendDihedralRestraint(congenPhi, "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(psi(12), "PSI", 120.0f, 160.0f);
    const struct {
        int code;
        std::vector<std::string> expected;
    } cases[] = {
        {ACO_CONGEN,
         {" CONS DIHE  A  11 C    :   A  12 N    :   A  12 CA   :   A  12 C     FORCE 100.0 MIN  -160.00 MAX   "
          "-60.00\n",
          " CONS DIHE  A  13 C    :   A  14 N    :   A  14 CA   :   A  14 C     FORCE 100.0 MIN  -160.00 MAX   "
          "-60.00\n",
          " CONS DIHE  A  12 N    :   A  12 CA   :   A  12 C    :   A  13 N     FORCE 100.0 MIN   120.00 MAX   "
          "160.00\n"}},
        {ACO_XPLOR,
         {"   assign (resid  11 and name C   )   (resid  12 and name N   )\n",
          "          (resid  12 and name CA  )   (resid  12 and name C   )   1.0  -110.000   50.000   2 \n",
          "   assign (resid  13 and name C   )   (resid  14 and name N   )\n",
          "          (resid  14 and name CA  )   (resid  14 and name C   )   1.0  -110.000   50.000   2 \n",
          "   assign (resid  12 and name N   )   (resid  12 and name CA  )\n",
          "          (resid  12 and name C   )   (resid  13 and name N   )   1.0   140.000   20.000   2 \n"}},
        {ACO_IMPACT,
         {"  assign (resid  11 and name C   )  (resid  12 and name N   )  (resid  12 and name CA  )  (resid  12 and "
          "name C   )   1   -160.00   -60.00  2\n",
          "  assign (resid  13 and name C   )  (resid  14 and name N   )  (resid  14 and name CA  )  (resid  14 and "
          "name C   )   1   -160.00   -60.00  2\n",
          "  assign (resid  12 and name N   )  (resid  12 and name CA  )  (resid  12 and name C   )  (resid  13 and "
          "name N   )   1    120.00   160.00  2\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The IMPACT form writes no header lines; the others write three.
        EXPECT_EQ(body(write(c.code).file, c.code == ACO_IMPACT ? 0 : 3), c.expected);
    }
    // After all three writes, the records still hold the marked names, in both atom1 and
    // atomNames.
    EXPECT_STREQ(ACO[1].atom1[0].atomName.c_str(), "C-");
    EXPECT_STREQ(ACO[1].atomNames[0].c_str(), "C-");
    EXPECT_STREQ(ACO[2].atom1[0].atomName.c_str(), "-C");
    EXPECT_STREQ(ACO[3].atom4[0].atomName.c_str(), "N+");
}

// A restraint of two alternatives: one XPLOR statement for each, with its
// own atoms and values.
TEST_F(DihedralWritersTest, EveryAlternativeWithItsOwnAtoms) {
    AcoRecord& r = quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    r.nalt = 2;
    const std::array<AtomDesc, 4> second = phi(20);
    for (int p = 1; p <= 4; ++p) {
        r.group(p).push_back(second[p - 1]);
        // Each of the four positions now holds two groups, one for each alternative; without the
        // count of 2 the writer would not see the second group.
        r.ngroups[p - 1] = 2;
    }
    AcoAlternative& a = r.alt(2);
    // The second alternative starts as a copy of the first, so only the residue and values set
    // below differ.
    a = r.alt(1);
    a.resNum = 20;
    a.target = -65.0f;
    a.uncertainty = 15.0f;
    a.lower = -80.0f;
    a.upper = -50.0f;
    EXPECT_EQ(body(write(ACO_XPLOR).file, 3),
              (std::vector<std::string>{
                  "   assign (resid  11 and name C   )   (resid  12 and name N   )\n",
                  "          (resid  12 and name CA  )   (resid  12 and name C   )   1.0  -110.000   50.000   2 \n",
                  "   assign (resid  19 and name C   )   (resid  20 and name N   )\n",
                  "          (resid  20 and name CA  )   (resid  20 and name C   )   1.0   -65.000   15.000   2 \n"}));
}

TEST_F(DihedralWritersTest, AmberRangesAcross180AndForceConstantsOnce) {
    buildModel();
    quillon_test::AppendDihedralRestraint(psi(12), "PSI", 170.0f, -170.0f);
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    const Written w = write(ACO_AMBER);
    // PSI from 170 to -170 crosses 180, so the upper bound becomes 190 (-170 + 360), and r1 and r4
    // lie one degree outside the range: 169 and 191. iat gives the model atoms N 4, CA 5, C 6 and
    // SER N 8. The force constants rk2 and rk3 appear with the first restraint only.
    EXPECT_EQ(w.file,
              "# ACO, diherdral restraint, converted by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] \n"
              "\n#   A  12 N   | A  12 CA  | A  12 C   | A  13 N+  |   170.0  -170.0 PSI"
              "\n &rst   iat=     4,     5,     6,     8,"
              "\n        r1 =   169.0, r2 =   170.0, r3 =   190.0, r4 =   191.0,"
              "\n        rk2 =   2.0, rk3 =   2.0,\n /\n"
              "\n#   A  11 C-  | A  12 N   | A  12 CA  | A  12 C   |  -160.0   -60.0 PHI"
              "\n &rst   iat=     3,     4,     5,     6,"
              "\n        r1 =  -161.0, r2 =  -160.0, r3 =   -60.0, r4 =   -59.0,\n /\n");
    EXPECT_EQ(w.out, "");
}

TEST_F(DihedralWritersTest, GromacsNumbersTheAtomsOfModel1) {
    buildModel();
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(chi1(12), "CHI1", 120.0f, 160.0f);  // HB1 of ALA 12 is not there
    const Written w = write(ACO_GROMACS);
    // The GROMACS line gives atoms 3 to 6 of the model and the centre -110 and half-width 50 of
    // the range -160 to -60.
    EXPECT_EQ(w.file,
              "[ dihedral_restraints ]\n"
              "     3      4      5      6  1     -110.00      50.00 1      #  11 C-   12 N    12 CA   12 C   \n");
    // Only the CHI1 restraint fails the lookup, because HB1 of ALA 12 was never built.
    EXPECT_EQ(w.out, "  > WRITER: *WARN* 1 dihedral restraints with atoms not found in model 1 left out\n"
                     "  > WRITER:   the first: A:12 ALA N-CA-CB-HB1\n");
}

// AMBER and GROMACS number atoms in model 1: without a model nothing is
// written, and the driver is told before it opens the file.
TEST_F(DihedralWritersTest, AtomNumbersNeedAModel) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    testing::internal::CaptureStdout();
    // Readiness depends on the form: XPLOR needs no model, while GROMACS numbers model atoms and
    // so is refused here. The captured output is dropped.
    EXPECT_TRUE(AcoWriterReady(ACO_XPLOR));
    EXPECT_FALSE(AcoWriterReady(ACO_GROMACS));
    testing::internal::GetCapturedStdout();
    const Written w = write(ACO_AMBER);
    EXPECT_EQ(w.file, "");
    EXPECT_EQ(w.out, "  > WRITER_cnstr: ** Warning: NO model read; the AMBER form numbers the atoms of model 1\n");
}

TEST_F(DihedralWritersTest, UnsetBoundsAreLeftOut) {
    // The library's own AppendDihedralRestraint leaves the bounds unset. Every form must skip that
    // restraint with one warning and still write the CHI1 restraint.
    quillon::AppendDihedralRestraint(phi(12));  // bounds as InitACO leaves them
    quillon_test::AppendDihedralRestraint(chi1(12), "CHI1", -100.0f, -20.0f);
    const struct {
        int code, headerLines, lines;
    } cases[] = {{ACO_CYANA, 4, 1}, {ACO_XPLOR, 3, 2}, {ACO_ROSETTA, 2, 1}, {ACO_CONGEN, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Written w = write(c.code);
        EXPECT_EQ(body(w.file, c.headerLines).size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(w.out, "  > WRITER: *WARN* 1 dihedral restraints with unset bounds left out\n"
                         "  > WRITER:   the first: A:11 GLY C - A:12 ALA N-CA-C\n");
    }
    EXPECT_EQ(body(write(ACO_CYANA).file, 4), std::vector<std::string>{"  12 ALA   CHI1   -100.0   -20.0 1.00\n"});
}

// A file may number its restraints from any value (ids 3..125 for 123
// restraints): every record held is written.
TEST_F(DihedralWritersTest, RestraintsNumberedBeyondTheCountAreWritten) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(psi(12), "PSI", 120.0f, 160.0f);
    quillon_test::AppendDihedralRestraint(chi1(12), "CHI1", -100.0f, -20.0f);
    // The restraints are numbered 3 to 5 while the count is 3; the writers must still write all
    // three records.
    for (int i = 1; i <= 3; ++i) ACO[i].number = i + 2;
    EXPECT_EQ(body(write(ACO_CYANA).file, 4), (std::vector<std::string>{"  12 ALA   PHI    -160.0   -60.0 1.00\n",
                                                                        "  12 ALA   PSI     120.0   160.0 1.00\n",
                                                                        "  12 ALA   CHI1   -100.0   -20.0 1.00\n"}));
    EXPECT_EQ(body(write(ACO_XPLOR).file, 3).size(), 6u);  // two lines a restraint
}

TEST_F(DihedralWritersTest, UnknownCodeWritesNothing) {
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    // 11 is not one of the codes write_aco handles, so only the error on stderr appears.
    const Written w = write(11);
    EXPECT_EQ(w.file, "");
    EXPECT_EQ(w.err, "     **error**  Format for output *NOT* recognized \n");
}

// Every form, written twice, gives the same file: writes leave the records
// as they were.
TEST_F(DihedralWritersTest, WritingTwiceGivesTheSameFile) {
    buildModel();
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    quillon_test::AppendDihedralRestraint(psi(12), "PSI", 170.0f, -170.0f);
    quillon_test::AppendDihedralRestraint(omega(12), "OMEGA", 178.0f, -178.0f);
    for (int code : {ACO_CONGEN, ACO_DISMAN, ACO_CYANA, ACO_IMPACT, ACO_XPLOR, ACO_CHARMM, ACO_ECEPP, ACO_ROSETTA,
                     ACO_DISCOVER, ACO_AMBER, ACO_GROMACS}) {
        SCOPED_TRACE(code);
        const std::string first = write(code).file;
        EXPECT_NE(first, "");
        // Each of the eleven forms must write something, and a second write must match the first
        // byte for byte.
        EXPECT_EQ(write(code).file, first);
    }
    // The neighbour marks survive eleven pairs of writes, so no writer changes the records it
    // writes.
    EXPECT_STREQ(ACO[1].atom1[0].atomName.c_str(), "C-");
    EXPECT_STREQ(ACO[2].atomNames[3].c_str(), "N+");
}

TEST_F(DihedralWritersTest, AFailedWriteIsReported) {
    // Writes to /dev/full fail for lack of space, which forces the failure path; where the device
    // is missing, the test is skipped.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full here";
    quillon_test::AppendDihedralRestraint(phi(12), "PHI", -160.0f, -60.0f);
    testing::internal::CaptureStdout();
    write_aco(full, ACO_CYANA);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  > WRITER: **ERROR** the dihedral restraints could not be written in full\n");
    std::fclose(full);
}
