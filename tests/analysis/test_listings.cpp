/*
 * Checks the text that the restraint listings print: distance restraints picked by a pattern word,
 * removed restraints with their total, paging on an interactive terminal, resolved atom indices,
 * restraints of one residue, dihedral restraints and dihedrals measured from a model, the shift
 * and group forms of SeeNoes, and RDCs. Each test fills the global NOE, ACO or RDC tables through
 * the helpers below. It then runs a printer through listed, which captures what the printer writes
 * to a file, and compares whole lines or counts of a marker such as "->". Messages a printer sends
 * to stdout are captured separately with gtest's CaptureStdout, so file text and screen text are
 * checked apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/listings.h"
#include "analysis/restraint_listings.h"
#include "model/residues.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/residue_library.h"
#include "support/restraint_builders.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::CountOf;

namespace {

class Listings : public quillon_test::ResidueLibraryTest {};

// One atom group as written in a restraint; desc places it in chain A.
struct G {
    int res;
    const char* resName;
    const char* name;
};

// Only chain, residue number and name, and atom name are set; every other AtomDesc field keeps its
// default.
AtomDesc desc(const G& g) {
    AtomDesc d;
    d.chain = "A";
    d.resNum = g.res;
    d.resName = g.resName;
    d.atomName = g.name;
    return d;
}

// Appends a distance restraint to NOE: pairwise when both sides hold as many
// groups, else every group against every group.
NoeRecord& addRestraint(const std::vector<G>& s1, const std::vector<G>& s2, float lo, float up,
                        const char* annotation = "") {
    std::vector<AtomDesc> d1, d2;
    for (const G& g : s1) d1.push_back(desc(g));
    for (const G& g : s2) d2.push_back(desc(g));
    // The target passed is the midpoint of the bounds, so 1.8 and 5.0 give 3.4, and 2.0 and 6.0
    // give the 4.00 seen in the every-with-every listing.
    NoeRecord& r = quillon_test::AppendDistanceRestraint(d1, d2, lo, (lo + up) / 2, up);
    r.annotation = annotation;
    // Every restraint made here gets the same class and code, which is why each expected line ends
    // in the sequential column and (c).
    r.rangeClass = "sequential";
    r.bbCode = "c";
    return r;
}

template <typename List>
std::string listed(List list) {
    // The printer writes into an anonymous temporary file, which is rewound and read back byte by
    // byte; fclose removes it, so nothing stays on disk.
    std::FILE* f = std::tmpfile();
    list(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

// Models 1..count, each holding an atom: the listings go over the models
// that hold atoms.
void holdModels(int count) {
    // Models are indexed from 1, so the table needs at least count + 1 slots; natoms of 1 marks
    // each model as holding atoms, which is what the listings go over.
    MODELS.resize(count + 2);
    total_models = count;
    for (int m = 1; m <= count; ++m) MODELS[m].natoms = 1;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops each newline and yields no empty piece after a final one, so text ending in a
    // newline counts one line per newline.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

TEST_F(Listings, DistanceRestraintsByPattern) {
    addRestraint({{3, "SER", "HB2"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f, "noe one");
    addRestraint({{3, "SER", "HA"}, {3, "SER", "HB3"}}, {{7, "LEU", "QD1"}, {7, "LEU", "QD2"}}, 1.8f, 6.5f, "amb pair");
    // This restraint is made inactive and left out of the listing: restraint 1 gives one line and
    // the two alternatives of restraint 2 give two, hence three lines.
    addRestraint({{5, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f, "removed one").active = 0;

    const auto all = lines(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "*"); }));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "     1     1-> SER A   3 HB2  - ALA A   4 H     1.80  5.00 \t #noe one [ 1     0     0] "
                      "[sequential          ] (c) ");
    // The second alternative of an ambiguous restraint leaves its bounds blank.
    EXPECT_EQ(all[2], "     2     2-> SER A   3 HB3  - LEU A   7 QD2              \t #amb pair [ 2     0     0] "
                      "[sequential          ] (c) ");

    // Only restraint 2 is ambiguous, and its two alternatives give the two lines.
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "amb"); })).size(), 2u);
    const std::string notHb = listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "!hb"); });
    EXPECT_EQ(lines(notHb).size(), 2u);  // restraint 2: its first alternative has no HB
    EXPECT_EQ(CountOf(notHb, "HB2"), 0);
    // The residue name matches only restraint 2, and both of its alternatives hold LEU.
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "LEU"); })).size(), 2u);
    // A word that matches nothing prints nothing at all, not even a header.
    EXPECT_EQ(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "nothing"); }), "");
}

TEST_F(Listings, EveryGroupAgainstEveryGroupShowsTargetAndDistances) {
    addRestraint({{3, "SER", "HA"}}, {{7, "LEU", "QD1"}, {7, "LEU", "QD2"}}, 2.0f, 6.0f, "all pairs");
    const auto all = lines(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, ""); }));
    // One side-1 group against two side-2 groups gives two pairs; with an empty word the bracket
    // holds the target 4.00 and its distances to the bounds, 4.00 - 2.00 and 6.00 - 4.00.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], "     1     1-> SER A   3 HA   - LEU A   7 QD2   2.00  6.00 \t #all pairs [ 4.00  2.00  2.00] "
                      "[sequential          ] (c) ");
}

TEST_F(Listings, RemovedRestraintsAndTheirTotal) {
    testing::internal::CaptureStdout();
    // With no restraint present the function prints this warning instead of a total.
    PrintNoeRemoved(NOE, "*", stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  ** PrintNoeRemoved(): First read a constraint file \n");

    addRestraint({{3, "SER", "HB2"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f, "kept");
    // The only restraint is active, so none is removed and the total is zero.
    EXPECT_EQ(listed([](std::FILE* f) { PrintNoeRemoved(NOE, "*", f); }), " ====== TOTAL ======:  0 \n");
    addRestraint({{5, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f, " **Duplicated** ").active = 0;
    addRestraint({{6, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f, " **meaningless** ").active = 0;
    // The word picks the removed restraint whose annotation holds Duplicated; the total counts
    // only the restraints listed, 1 of the 2 removed.
    EXPECT_EQ(listed([](std::FILE* f) { PrintNoeRemoved(NOE, "dupl", f); }),
              "     2-> GLY A   5 HA2  - LYS  A   9 HZ    1.80  4.00 \t # **Duplicated** \n"
              " ====== TOTAL ======:  1 \n");
    // An empty word lists both removed restraints.
    EXPECT_EQ(CountOf(listed([](std::FILE* f) { PrintNoeRemoved(NOE, "", f); }), "->"), 2);
}

TEST_F(Listings, ScreenPagesStopAndQuitOnAnInteractiveTerminal) {
    for (int i = 0; i < 100; ++i) addRestraint({{3, "SER", "HB2"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f);
    Interactive = 1;
    Rows = 45;
    const std::string prompt = "\n   -- Type <return> or 'q' or 'e' <return> to quit -- ";
    {
        quillon_test::Keyboard keys("\n\n");
        testing::internal::CaptureStdout();
        PrintNoeRecords(NOE, stdout, "*");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(CountOf(out, prompt), 2);
        EXPECT_EQ(CountOf(out, "->"), 100);
        EXPECT_EQ(CountOf(out.substr(0, out.find(prompt)), "->"), 40);
    }
    {
        // Answering q at the first prompt ends the listing after its first 40 lines.
        quillon_test::Keyboard keys("q\n");
        testing::internal::CaptureStdout();
        PrintNoeRecords(NOE, stdout, "*");
        EXPECT_EQ(CountOf(testing::internal::GetCapturedStdout(), "->"), 40);
    }
    // Into a file the listing never stops.
    EXPECT_EQ(CountOf(listed([](std::FILE* f) { PrintNoeRecords(NOE, f, "*"); }), "->"), 100);
    // Interactive is global, so it is set back for the tests that follow.
    Interactive = 0;
}

TEST_F(Listings, ResolvedAtomsOfDistanceRestraints) {
    NoeRecord& r = addRestraint({{3, "SER", "QB"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f);
    // Slot 0 of iat holds the count of resolved atoms and the slots after it hold the atom
    // indices: two atoms, 31 and 32, for QB and one atom, 40, for H; the listing prints those
    // indices.
    r.atom1[0].iat[0] = 2;
    r.atom1[0].iat[1] = 31;
    r.atom1[0].iat[2] = 32;
    r.atom2[0].iat[0] = 1;
    r.atom2[0].iat[1] = 40;
    EXPECT_EQ(listed([](std::FILE* f) { PrintNoeIATdata(NOE, f); }),
              "    1  atom1(1): (SER A3 QB) [31 32 \b]\n       atom2(1): (ALA A4 H) [40 \b]\n");
}

TEST_F(Listings, RestraintsOfOneResidueAndAtom) {
    addRestraint({{3, "SER", "HB2"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f, "one");
    addRestraint({{5, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f, "two");
    testing::internal::CaptureStdout();
    // The residue is matched by its number 9, with any atom name; the summary goes to stdout while
    // the restraint line goes to the file.
    const std::string byNumber = listed([](std::FILE* f) { PrintNoeRes(NOE, f, "9", "any"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n Looking for resi '9' and 'any' atom name in NOE structure \n 1 restraint(s) listed\n");
    // The bracket shows the target 2.90, the midpoint of 1.8 and 4.0, and 1.10 from it to each
    // bound.
    EXPECT_EQ(
        byNumber,
        "     2-> GLY A   5 HA2  - LYS A   9 HZ    1.80  4.00 \t # two [ 2.90  1.10  1.10] Code: sequential     \n");
    testing::internal::CaptureStdout();
    // The word se picks SER residues, so with atom hb only restraint 1 matches and with hz none
    // does; the summaries printed meanwhile are captured and thrown away.
    EXPECT_EQ(CountOf(listed([](std::FILE* f) { PrintNoeRes(NOE, f, "se", "hb"); }), "->"), 1);
    EXPECT_EQ(listed([](std::FILE* f) { PrintNoeRes(NOE, f, "se", "hz"); }), "");
    testing::internal::GetCapturedStdout();
}

TEST_F(Listings, DihedralRestraintsByChainAndAngle) {
    for (const char* angle : {"PHI", "PSI"}) {
        // AppendRecord adds a slot and acocount is then raised by hand, so the records get numbers
        // 1 and 2 in the order PHI, PSI.
        AcoRecord& r = AppendRecord(ACO, acocount);
        ++acocount;
        r.present = true;
        r.number = acocount;
        r.atom1 = {desc({2, "ALA", "C"})};
        r.atom2 = {desc({3, "SER", "N"})};
        r.atom3 = {desc({3, "SER", "CA"})};
        r.atom4 = {desc({3, "SER", "C"})};
        // The residue, angle name, bounds and weight of the restraint sit on alternative 1 of the
        // record.
        AcoAlternative& alt = r.alt(1);
        alt.resName = "SER";
        alt.resNum = 3;
        alt.angleName = angle;
        alt.lower = -120;
        alt.upper = -60;
        alt.weight = 1;
    }
    const auto all = lines(listed([](std::FILE* f) { PrintACORecords(f, "records"); }));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], "    1-> [SER  A   3] PHI   {C    N    CA   C   } -120.0  -60.0   weight:    1.0");
    // A word can name the chain, the angle or both, in either case, and a leading ! inverts it: B
    // matches none, Apsi and phi match one each, !B matches both and !psi only PHI.
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "A"); })).size(), 2u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "B"); })).size(), 0u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "Apsi"); })).size(), 1u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "phi"); })).size(), 1u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "Bphi"); })).size(), 0u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "!B"); })).size(), 2u);
    EXPECT_EQ(lines(listed([](std::FILE* f) { PrintACORecords(f, "!psi"); })).size(), 1u);
}

// Dihedrals of the first model of a real file, against the dihedral computed
// here from the coordinates.
TEST_F(Listings, DihedralsOfEveryResidueByAngleWord) {
    const auto atoms = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb"));
    quillon_test::BuildModel(1, atoms);
    testing::internal::CaptureStdout();
    // SetAtomProperties prints while it works; its output is captured only to keep it off the
    // screen.
    SetAtomProperties(1);
    testing::internal::GetCapturedStdout();
    // Finds an atom by residue number and its four-column PDB name; an empty vector means there is
    // no such atom.
    auto at = [&](int res, const char* name) {
        for (const auto& a : atoms)
            if (a.resNum == res && a.name.compare(0, 4, name) == 0) return std::vector<double>{a.x, a.y, a.z};
        return std::vector<double>{};
    };
    // phi of residue 2: C(1) N(2) CA(2) C(2).
    const auto p1 = at(1, " C  "), p2 = at(2, " N  "), p3 = at(2, " CA "), p4 = at(2, " C  ");
    auto sub = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::vector<double>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto cross = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::vector<double>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](const std::vector<double>& a, const std::vector<double>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const auto b1 = sub(p2, p1), b2 = sub(p3, p2), b3 = sub(p4, p3);
    const auto n1 = cross(b1, b2), n2 = cross(b2, b3);
    const double len = std::sqrt(dot(b2, b2));
    // Signed dihedral from the three bond vectors: atan2 of (n1 x n2) . b2 / |b2| against n1 . n2,
    // turned into degrees.
    const double phi = std::atan2(dot(cross(n1, n2), b2) / len, dot(n1, n2)) * 180.0 / M_PI;

    const std::string phiOnly = listed([](std::FILE* f) { PrintDihedrals("phi", f); });
    char expected[64];
    // Built with the listing's own format so the text can be compared; its first 13 characters,
    // label and number, leave out the newline.
    std::snprintf(expected, sizeof expected, "  PHI %7.2f\n", phi);
    const auto phiLines = lines(phiOnly);
    ASSERT_GT(phiLines.size(), 3u);
    EXPECT_EQ(phiLines[1], " Dihedrals for model:   1[Mdl_no:   1] ");
    // Residue 1 has no C before it, so its PHI is left blank.
    EXPECT_EQ(phiLines[2], "   Mod   1 [MET A   1]  PHI        ");  // no residue before the first
    EXPECT_EQ(phiLines[3], std::string("   Mod   1 [GLN A   2]") + std::string(expected).substr(0, 13));
    EXPECT_EQ(CountOf(phiOnly, "PSI"), 0);

    const std::string chi4 = listed([](std::FILE* f) { PrintDihedrals("chi4", f); });
    // Asked for by name, CHI4 is printed for all 76 residues, blank where a residue has none,
    // while the full listing prints it only where it exists.
    EXPECT_EQ(CountOf(chi4, "CHI4"), 76);  // every residue, also those without one
    EXPECT_EQ(CountOf(chi4, "CHI3"), 0);
    // The full listing shows the side-chain angles that residues have.
    const std::string all = listed([](std::FILE* f) { PrintDihedrals("dihedral", f); });
    EXPECT_EQ(CountOf(all, "PHI"), 76);
    EXPECT_LT(CountOf(all, "CHI4"), 76);
    EXPECT_GT(CountOf(all, "CHI4"), 0);
}

// The shift form marks the sides of the first group pair without a shift and
// counts them; "miss" lists only the restraints missing one.
TEST_F(Listings, ShiftFormMarksAndCountsMissingShifts) {
    // Restraint 1 has only atom1's shift, restraint 2 has none and restraint 3 has both, so 1 + 2
    // + 0 = 3 shifts are missing.
    addRestraint({{3, "SER", "HB2"}}, {{4, "ALA", "H"}}, 1.8f, 5.0f).atom1[0].shift = 3.1f;
    addRestraint({{5, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f);
    NoeRecord& both = addRestraint({{6, "THR", "HA"}}, {{7, "LEU", "H"}}, 1.8f, 4.0f);
    both.atom1[0].shift = 4.25f;
    both.atom2[0].shift = 8.5f;
    // The ambiguity code is printed as the second field in the atom's bracket, 1 here against 0
    // elsewhere.
    both.atom2[0].ambiguityCode = 1;
    const auto listShifts = [](const char* mode, std::string& total) {
        testing::internal::CaptureStdout();
        // The rows go to the file and the total of missing shifts goes to stdout, which is handed
        // back through total.
        const std::string text = listed([&](std::FILE* f) {
            std::string words = "shift";
            SeeNoes(NOE, f, words, mode);
        });
        total = testing::internal::GetCapturedStdout();
        return lines(text);
    };
    std::string total;
    const auto all = listShifts("", total);
    ASSERT_EQ(all.size(), 4u);
    // A side without a shift prints 999.000 in its bracket and is named in the trailing note.
    EXPECT_EQ(all[1], "    1-> SER A   3 HB2  [   3.100 0] - ALA  A   4 H    [ 999.000 0] ** no shift at2");
    EXPECT_EQ(all[2], "    2-> GLY A   5 HA2  [ 999.000 0] - LYS  A   9 HZ   [ 999.000 0] ** no shift at1 and at2");
    EXPECT_EQ(all[3], "    3-> THR A   6 HA   [   4.250 0] - LEU  A   7 H    [   8.500 1]");
    EXPECT_EQ(total, "\n   ** There are a total of 3 missing shifts\n");

    const auto missing = listShifts("miss", total);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[2].substr(0, 7), "    2->");
}

// An ambiguous restraint gives its numbered line and a continuation line per
// further group pair; a restraint with the number of the one before continues
// that one's lines; "amb" lists only the ambiguous ones, with their stored
// distances.
TEST_F(Listings, GroupLinesAndContinuedRestraints) {
    // Three groups on each side are paired one to one, giving this restraint three lines.
    addRestraint({{3, "SER", "HA"}, {3, "SER", "HB2"}, {3, "SER", "HB3"}},
                 {{7, "LEU", "QD1"}, {7, "LEU", "QD2"}, {7, "LEU", "H"}}, 1.8f, 6.5f);
    addRestraint({{5, "GLY", "HA2"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.0f);
    // Given the number 2 of the restraint before it, this record prints as a continuation line
    // under that restraint.
    addRestraint({{5, "GLY", "HA3"}}, {{9, "LYS", "HZ"}}, 1.8f, 4.5f).number = 2;
    holdModels(1);
    // holdModels marks model 1 as holding atoms, and 4.25 is the distance stored for it on
    // restraint 1, which the ambi form prints after the bounds.
    NOE[1].modelDistance.set(1, 4.25f);
    const auto listing = [](const char* mode) {
        return lines(listed([&](std::FILE* f) {
            std::string words = "plain";
            SeeNoes(NOE, f, words, mode);
        }));
    };
    const auto all = listing("");
    // A header line, three lines for restraint 1, and two for restraint 2 with its continuation.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[1], "    1-> SER A   3 HA   - LEU  A   7 QD1  [ 1.80  6.50]");
    EXPECT_EQ(all[3], "        SER A   3 HB3  - LEU  A   7 H    [ 1.80  6.50]");
    EXPECT_EQ(all[4], "    2-> GLY A   5 HA2  - LYS  A   9 HZ   [ 1.80  4.00]");
    EXPECT_EQ(all[5], "        GLY A   5 HA3  - LYS  A   9 HZ   [ 1.80  4.50]");

    const auto ambiguous = listing("ambi");
    // Only restraint 1 is ambiguous: the header and its three lines.
    ASSERT_EQ(ambiguous.size(), 4u);
    EXPECT_EQ(ambiguous[3], "        SER A   3 HB3  - LEU  A   7 H    [ 1.80  6.50]  4.25");
}

// RDCs on the screen: a line per group pair with value, error, weight,
// medium and code; into a file one data line per coupling with the
// back-calculated values or violations of each model.
TEST_F(Listings, RdcsOnTheScreenAndAsDataLines) {
    RdcRecord& r = AppendRdcRestraint({desc({3, "SER", "N"})}, {desc({3, "SER", "H"})}, 1, 2, 8.5f, 0.5f);
    r.rdcCode = "NH";
    AppendRdcRestraint({desc({4, "ALA", "N"})}, {desc({4, "ALA", "H"})}, 2, 2, -3.25f, 0.5f).rdcCode = "NH";
    // The second RDC is made inactive and so appears in none of the listings.
    RDC[2].active = 0;
    holdModels(2);
    // Back-calculated values 7.75 and 9.0 and violations -0.75 and 0.5 are stored for the two
    // models; the val and vio forms print them in that order.
    r.setCalc(2, 1, 7.75f);
    r.setCalc(2, 2, 9.0f);
    r.setViol(2, 1, -0.75f);
    r.setViol(2, 2, 0.5f);
    const auto rdcs = [](bool toFile, const char* mode) {
        return listed([&](std::FILE* f) { SeeRdc(f, toFile, mode); });
    };
    EXPECT_EQ(rdcs(false, "rdc"),
              " Debug is: 0 \n    1-> SER A   3 N    - SER  A   3 H    [  8.500 0.500 1.000] 2 NH  \n");
    const std::string values = rdcs(false, "val");
    EXPECT_NE(values.find(" 2 NH      7.7500    9.0000\n"), std::string::npos) << values;
    // The file form gives one line per coupling: residue, observed value, the two per-model values
    // and the code.
    EXPECT_EQ(rdcs(true, "val"), " SER A   3   8.500    7.7500    9.0000   NH\n");
    EXPECT_EQ(rdcs(true, "vio"), " SER A   3   8.500   -0.7500    0.5000   NH\n");
}
