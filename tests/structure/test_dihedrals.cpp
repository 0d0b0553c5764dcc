#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "coords/labels.h"
#include "model/residues.h"
#include "model/state.h"
#include "structure/dihedrals.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/reference_figures.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class Dihedrals : public quillon_test::ResidueLibraryTest {};

const std::string kUbiquitin = quillon_test::DataFile("6qf8_model1.pdb");

// Model 1 of the ubiquitin ensemble, as the PDB reader leaves it.
std::vector<AtomLine> loadUbiquitin(int slot) {
    std::vector<AtomLine> atoms = quillon_test::ReadFirstPdbModel(kUbiquitin);
    BuildModel(slot, atoms);
    key_model = slot;
    check_label_pdb(LABELS_READ);
    return atoms;
}

}  // namespace

TEST_F(Dihedrals, ByNameAgreeWithNumpyOnARealModel) {
    const quillon_test::ReferenceFigures ref = quillon_test::ComputeReferenceFigures(kUbiquitin);
    ASSERT_TRUE(ref.ok) << "the numpy reference did not run";
    loadUbiquitin(1);
    key_model = 0;
    int compared = 0;
    for (int r = 1; r <= MODELS[1].nres; ++r) {
        const DihedralRecord& res = MODELS[1].DIH[r];
        for (const char* angle : {"PHI", "PSI", "OMEGA", "CHI1", "CHI2"}) {
            const float value = DihedralResModel(1, res.resOrder, angle, res.resName.c_str());
            if (ref.hasDihedral(res.resNum, angle)) {
                EXPECT_NEAR(value, ref.dihedral.at({res.resNum, angle}), 0.01) << res.resName << res.resNum << angle;
                ++compared;
            } else {
                EXPECT_EQ(value, 999.0f) << res.resName << res.resNum << angle;
            }
        }
    }
    EXPECT_GT(compared, 300);
    EXPECT_EQ(key_model, 0);  // the caller's current model is back
}

TEST_F(Dihedrals, BackboneTableAgreesWithNumpyOnARealModel) {
    const quillon_test::ReferenceFigures ref = quillon_test::ComputeReferenceFigures(kUbiquitin);
    ASSERT_TRUE(ref.ok);
    loadUbiquitin(1);
    phi_psi_chi(nullptr, 0);
    const ModelRecord& m = MODELS[1];
    for (int r = 2; r <= m.nres; ++r) {
        const DihedralRecord& res = m.DIH[r];
        const struct {
            const char* angle;
            float value;
        } values[] = {{"PHI", res.phi}, {"PSI", res.psi}, {"OMEGA", res.omega}, {"CHI1", res.chi1}};
        for (const auto& v : values) {
            if (ref.hasDihedral(res.resNum, v.angle)) {
                EXPECT_NEAR(v.value, ref.dihedral.at({res.resNum, v.angle}), 0.01) << res.resNum << v.angle;
            } else {
                EXPECT_EQ(v.value, 999.0f) << res.resNum << v.angle;
            }
        }
        // L-amino acids: the CA chirality lies near 34 degrees and the carbonyl is planar.
        if (res.resName != "GLY") {
            EXPECT_NEAR(res.chiral, 33.0f, 12.0f) << res.resNum;
        }
        if (r < m.nres) {
            EXPECT_NEAR(res.planO, 0.0f, 10.0f) << res.resNum;
        }
        EXPECT_EQ(res.scChiral != 999.0f, res.resName == "ILE" || res.resName == "THR") << res.resNum;
    }
    // The file lists MET 1 as CA, C, ..., N: its psi and chi1 are found all the same.
    EXPECT_NEAR(m.DIH[1].omega, ref.dihedral.at({1, "OMEGA"}), 0.01);
    EXPECT_NEAR(m.DIH[1].psi, ref.dihedral.at({1, "PSI"}), 0.01);
    EXPECT_EQ(m.DIH[1].planH, 999.0f);  // no previous residue
    EXPECT_NE(m.DIH[2].planH, 999.0f);
    EXPECT_EQ(m.DIH[19].planH, 999.0f);  // PRO 19 has no amide hydrogen
    char line[80];
    std::snprintf(line, sizeof line, " GLN  A   2%8.2f%8.2f%8.2f%8.2f", m.DIH[2].phi, m.DIH[2].psi, m.DIH[2].omega,
                  m.DIH[2].chi1);
    EXPECT_EQ(m.resLine[2], line);
    std::snprintf(line, sizeof line, " MET  A   1        %8.2f%8.2f%8.2f", m.DIH[1].psi, m.DIH[1].omega, m.DIH[1].chi1);
    EXPECT_EQ(m.resLine[1], line);
}

TEST_F(Dihedrals, TableIsWrittenAndListed) {
    loadUbiquitin(1);
    NoF_crd = "6qf8_upload.pdb";
    MODELS[1].energy = 12.5f;
    std::FILE* out = std::tmpfile();
    testing::internal::CaptureStdout();
    phi_psi_chi(out, 999);
    ListDihedralTable(999);
    const std::string listed = testing::internal::GetCapturedStdout();
    std::rewind(out);
    std::string written;
    for (int c; (c = std::fgetc(out)) != EOF;) written += static_cast<char>(c);
    std::fclose(out);
    const std::string rule = " " + std::string(74, '_') + " \n";
    const std::string expectedHead =
        "\n\n\n\n  PHI PSI CHI for molecule: `6qf8_upload.pdb', model #1 ( 1) [E: 12.500]\n "
        "\n                              180.0           0.0     0.0    29-38    sidech"
        "\n   RESIDUE     PHI     PSI    OMEGA   CHI1   PLAN_O  PLAN_H  CHIRAL   CHIRAL\n" +
        rule + "\n  MET  A   1 ";
    EXPECT_EQ(written.substr(0, expectedHead.size()), expectedHead);
    EXPECT_EQ(quillon_test::CountOf(written, "\n  GLN  A   2"), 1);
    EXPECT_EQ(listed.find("\n\n\n\n  PHI PSI CHI for molecule: `6qf8_upload.pdb', model #1( 1) [E: 12.500]\n "), 0u);
    EXPECT_EQ(quillon_test::CountOf(listed, "\n  GLY  A  76"), 1);
    EXPECT_EQ(quillon_test::CountOf(listed, "Hit return"), 0);  // mode 999 does not page
}

TEST_F(Dihedrals, OneModelTablePagesAndStopsOnQAtATerminal) {
    Interactive = 1;
    loadUbiquitin(1);
    std::FILE* out = std::tmpfile();
    std::string listed;
    {
        quillon_test::Keyboard keys("\nq\n");
        testing::internal::CaptureStdout();
        phi_psi_chi(out, 1);
        ListDihedralTable(1);
        listed = testing::internal::GetCapturedStdout();
    }
    std::fclose(out);
    EXPECT_EQ(quillon_test::CountOf(listed, "\n  > ... Hit return when ready ... or 'q'+return to exit"), 2);
    // pauses before rows 22 and 44: the second answer ends the listing
    EXPECT_EQ(quillon_test::CountOf(listed, "\n  GLU  A  24"), 1);
    EXPECT_EQ(quillon_test::CountOf(listed, "\n  ILE  A  44"), 0);

    Interactive = 0;  // in batch mode the whole table, without a pause
    {
        quillon_test::Keyboard keys("q\n");
        std::FILE* file = std::tmpfile();
        testing::internal::CaptureStdout();
        phi_psi_chi(file, 1);
        ListDihedralTable(1);
        listed = testing::internal::GetCapturedStdout();
        std::fclose(file);
    }
    EXPECT_EQ(quillon_test::CountOf(listed, "Hit return"), 0);
    EXPECT_EQ(quillon_test::CountOf(listed, "\n  ILE  A  44"), 1);

    BuildModel(2, {});
    key_model = 2;
    testing::internal::CaptureStdout();
    phi_psi_chi(nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  > PHI_PSI_CHI: * No molecule read ");
}

namespace {

// Three residues of ubiquitin (MET 1 to ILE 3) under other names, chains or positions.
std::vector<AtomLine> firstResidues(const std::vector<AtomLine>& all, int upTo) {
    std::vector<AtomLine> part;
    for (const AtomLine& a : all)
        if (a.resNum <= upTo) part.push_back(a);
    return part;
}

}  // namespace

TEST_F(Dihedrals, ChainBreaksEndTheBackboneAngles) {
    const std::vector<AtomLine> all = loadUbiquitin(1);
    ASSERT_NE(DihedralResModel(1, 2, "PHI", "GLN"), 999.0f);

    // The same atoms with residue 2 in another chain.
    std::vector<AtomLine> split = firstResidues(all, 3);
    for (AtomLine& a : split)
        if (a.resNum >= 2) a.chain = "B";
    BuildModel(2, split);
    EXPECT_EQ(DihedralResModel(2, 2, "PHI", "GLN"), 999.0f);
    EXPECT_EQ(DihedralResModel(2, 1, "PSI", "MET"), 999.0f);
    EXPECT_EQ(DihedralResModel(2, 1, "OMEGA", "MET"), 999.0f);
    EXPECT_NEAR(DihedralResModel(2, 3, "PHI", "ILE"), DihedralResModel(1, 3, "PHI", "ILE"), 1e-4);

    // A stretched peptide bond: no omega, but psi is still computed.
    std::vector<AtomLine> stretched = firstResidues(all, 3);
    for (AtomLine& a : stretched)
        if (a.resNum >= 2) a.x += 1.0f;
    BuildModel(3, stretched);
    EXPECT_EQ(DihedralResModel(3, 1, "OMEGA", "MET"), 999.0f);
    EXPECT_EQ(DihedralResModel(3, 1, "OMEG2", "MET"), 999.0f);
    EXPECT_NE(DihedralResModel(3, 1, "PSI", "MET"), 999.0f);
    EXPECT_NE(DihedralResModel(3, 2, "OMEGA", "GLN"), 999.0f);
}

TEST_F(Dihedrals, NamesAndResiduesThatChooseTheAtoms) {
    loadUbiquitin(1);
    const float chi2 = DihedralResModel(1, 3, "CHI2", "ILE");
    ASSERT_NE(chi2, 999.0f);
    EXPECT_EQ(DihedralResModel(1, 3, "chi1", "ILE"), 999.0f);  // names are upper case
    EXPECT_EQ(DihedralResModel(1, 3, "CHI21", "ILE"), chi2);   // four characters decide
    EXPECT_EQ(DihedralResModel(1, 2, "PHI2", "GLN"), DihedralResModel(1, 2, "PHI", "GLN"));
    EXPECT_EQ(DihedralResModel(1, 3, "CHI", "ILE"), 999.0f);
    EXPECT_EQ(DihedralResModel(1, 10, "CHI1", "GLY"), 999.0f);  // no CB
    EXPECT_EQ(DihedralResModel(1, 46, "CHI1", "ALA"), 999.0f);  // no CG
    EXPECT_NE(DihedralResModel(1, 1, "OMEG2", "MET"), 999.0f);
    EXPECT_EQ(DihedralResModel(1, 76, "OMEG2", "GLY"), 999.0f);
    EXPECT_EQ(DihedralResModel(1, 27, "CHI3", "LYS"), DihedralResModel(1, 27, "CHI3", "lys"));
    EXPECT_EQ(DihedralResModel(1, 27, "CHI5", "LYS"), 999.0f);
    EXPECT_NE(DihedralResModel(1, 42, "CHI5", "ARG"), 999.0f);
    // His 68 under its protonation-state names keeps chi2 through ND1; another
    // name gives chi2 only through a CD.
    const float his = DihedralResModel(1, 68, "CHI2", "HIS");
    ASSERT_NE(his, 999.0f);
    EXPECT_EQ(DihedralResModel(1, 68, "CHI2", "HID"), his);
    EXPECT_EQ(DihedralResModel(1, 68, "CHI2", "HIP"), his);
    EXPECT_EQ(DihedralResModel(1, 68, "CHI2", "XXX"), 999.0f);
    // THR: chi1 through OG1, chiX and chiY through CG2.
    EXPECT_NE(DihedralResModel(1, 7, "CHI1", "THR"), DihedralResModel(1, 7, "CHIX", "THR"));
    EXPECT_NE(DihedralResModel(1, 7, "CHIY", "THR"), 999.0f);
    EXPECT_EQ(DihedralResModel(1, 99, "PHI", "ALA"), 999.0f);
    EXPECT_EQ(DihedralResModel(5, 1, "PHI", "MET"), 999.0f);  // no such model
}

// Atom names match without regard to case; a pattern of four columns takes
// exactly its name, one of three columns any name that begins with them.
TEST_F(Dihedrals, AtomNamesMatchCaseIgnoredAndColumnByColumn) {
    std::vector<AtomLine> usual;
    for (const AtomLine& a : loadUbiquitin(1))
        if (a.resNum <= 4) usual.push_back(a);  // MET GLN ILE PHE
    auto renamed = [&usual](auto rename) {
        std::vector<AtomLine> atoms = usual;
        for (AtomLine& a : atoms) rename(a);
        return atoms;
    };
    BuildModel(1, usual);
    BuildModel(2, renamed([](AtomLine& a) {
                   for (char& c : a.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
               }));
    BuildModel(3, renamed([](AtomLine& a) {
                   if ((a.resNum == 2 && a.name == " CD  ") || (a.resNum == 3 && a.name == " CD1 ")) a.name = " CD9 ";
               }));
    BuildModel(4, renamed([](AtomLine& a) {
                   if ((a.resNum == 2 && a.name == " CD  ") || (a.resNum == 3 && a.name == " CG1 "))
                       a.name = a.name.substr(0, 3);  // " CD", " CG"
               }));
    struct Case {
        int residue;
        const char* resName;
        const char* angle;
        bool lowerCase, fourColumnsRenamed, shortened;  // defined in models 2, 3, 4
    };
    const Case cases[] = {
        {2, "GLN", "PHI", true, true, true},    {3, "ILE", "PSI", true, true, true},
        {2, "GLN", "CHI3", true, false, false},  // whole " CD "
        {3, "ILE", "CHI2", true, true, false},   // " CD" of three columns finds CD9; " CG1" is whole
        {3, "ILE", "CHI1", true, true, false},   // whole " CG1"
        {4, "PHE", "CHI2", true, true, true},
    };
    for (const Case& c : cases) {
        const float usualAngle = DihedralResModel(1, c.residue, c.angle, c.resName);
        ASSERT_NE(usualAngle, 999.0f) << c.resName << " " << c.angle;
        const bool defined[] = {c.lowerCase, c.fourColumnsRenamed, c.shortened};
        for (int model = 2; model <= 4; ++model)
            EXPECT_EQ(DihedralResModel(model, c.residue, c.angle, c.resName) != 999.0f, defined[model - 2])
                << c.resName << " " << c.angle << " in model " << model;
    }
    EXPECT_EQ(DihedralResModel(2, 2, "CHI3", "GLN"), DihedralResModel(1, 2, "CHI3", "GLN"));
}

TEST_F(Dihedrals, CyclicPeptidesCloseTheRing) {
    // The ring closes a peptide of residues 2..4 of ubiquitin renumbered 1..3:
    // with the closure, residue 1's phi uses residue 3's C, as a model that
    // carries that C in a residue before residue 1 computes it.
    const std::vector<AtomLine> all = loadUbiquitin(1);
    std::vector<AtomLine> ring, opened;
    for (const AtomLine& a : all)
        if (a.resNum >= 2 && a.resNum <= 4) {
            AtomLine b = a;
            b.resNum -= 1;
            ring.push_back(b);
        }
    for (const AtomLine& a : ring)
        if (a.resNum == 3 && a.name == " C   ") opened.push_back({a.record, a.name, a.res, a.chain, 0, a.x, a.y, a.z});
    for (const AtomLine& a : ring) opened.push_back(a);
    BuildModel(2, ring);
    BuildModel(3, opened);
    EXPECT_EQ(DihedralResModel(2, 1, "PHI", "GLN"), 999.0f);
    Cyclic = 1;
    const float closed = DihedralResModel(2, 1, "PHI", "GLN");
    EXPECT_NE(closed, 999.0f);
    EXPECT_FLOAT_EQ(closed, DihedralResModel(3, 2, "PHI", "GLN"));
    EXPECT_NE(DihedralResModel(2, 3, "PSI", "PHE"), 999.0f);
    EXPECT_NE(DihedralResModel(2, 3, "OMEGA", "PHE"), 999.0f);  // no bond-length test across the closure
    EXPECT_EQ(DihedralResModel(2, 3, "OMEG2", "PHE"), 999.0f);
}

TEST_F(Dihedrals, DegenerateGeometryGivesMinus360) {
    BuildModel(1, {{"ATOM", " N   ", "SER", "A", 1, 0, 0, 0},
                   {"ATOM", " CA  ", "SER", "A", 1, 1, 0, 0},
                   {"ATOM", " CB  ", "SER", "A", 1, 2, 0, 0},
                   {"ATOM", " OG  ", "SER", "A", 1, 2, 1, 0}});
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(DihedralResModel(1, 1, "CHI1", "SER"), -360.0f);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DIHANG"), std::string::npos);
}

// Stored angles are those found by name in each model, also when the models
// that follow one another hold other atoms (the atoms found in one model
// serve the next only when both hold the same atoms) or the ring closes.
TEST_F(Dihedrals, StoredAnglesFollowEachModelsOwnAtoms) {
    const std::vector<AtomLine> all = loadUbiquitin(1);
    std::vector<AtomLine> lacking, renamed, moved;
    for (const AtomLine& a : all) {
        if (a.resNum != 3 || a.name != " CG1 ") lacking.push_back(a);
        AtomLine r = a;
        if (r.resNum == 27 && r.name == " CE  ") r.name = " CX  ";
        renamed.push_back(r);
        AtomLine m = a;
        m.x += 0.01f * static_cast<float>(a.resNum % 7);
        moved.push_back(m);
    }
    BuildModel(2, lacking);
    BuildModel(3, renamed);
    BuildModel(4, moved);
    const auto storedEqualsByName = [](int model) {
        StoreDihedralsByName(model);
        for (int r = 1; r <= MODELS[model].nres; ++r) {
            const DihedralRecord& res = MODELS[model].DIH[r];
            const char* name = res.resName.c_str();
            EXPECT_EQ(res.phi, DihedralResModel(model, res.resOrder, "PHI", name)) << model << " " << r;
            EXPECT_EQ(res.omega, DihedralResModel(model, res.resOrder, "OMEGA", name)) << model << " " << r;
            EXPECT_EQ(res.chi1, DihedralResModel(model, res.resOrder, "CHI1", name)) << model << " " << r;
            EXPECT_EQ(res.chi2, DihedralResModel(model, res.resOrder, "CHI2", name)) << model << " " << r;
            EXPECT_EQ(res.chi3, DihedralResModel(model, res.resOrder, "CHI3", name)) << model << " " << r;
        }
    };
    for (int model : {1, 4, 2, 1, 3, 4}) storedEqualsByName(model);
    EXPECT_EQ(MODELS[2].DIH[3].chi1, 999.0f);
    EXPECT_EQ(MODELS[3].DIH[27].chi3, 999.0f);
    EXPECT_NE(MODELS[4].DIH[27].chi3, MODELS[1].DIH[27].chi3);
    Cyclic = 1;
    storedEqualsByName(1);
    EXPECT_NE(MODELS[1].DIH[1].phi, 999.0f);
}

// Files written by some programs list each residue's atoms by name (C, CA,
// CB, ..., N, ..., O): a long side chain then lies between one residue's C
// and the next one's N. The angles are the same as in the usual order.
TEST_F(Dihedrals, AtomsSortedByNameGiveTheAnglesOfTheUsualOrder) {
    std::vector<AtomLine> usual;
    for (const AtomLine& a : loadUbiquitin(1))
        if (a.resNum >= 70) usual.push_back(a);  // VAL LEU ARG LEU ARG GLY GLY
    std::vector<AtomLine> sorted = usual;
    std::stable_sort(sorted.begin(), sorted.end(), [](const AtomLine& a, const AtomLine& b) {
        return a.resNum != b.resNum ? a.resNum < b.resNum : a.name < b.name;
    });
    ASSERT_NE(sorted[0].name, usual[0].name);
    BuildModel(1, usual);
    BuildModel(2, sorted);
    for (int model : {1, 2}) {
        key_model = model;
        ASSERT_TRUE(phi_psi_chi(nullptr, 0));
    }
    const ModelRecord &u = MODELS[1], &s = MODELS[2];
    ASSERT_EQ(s.nres, 7);
    for (int r = 1; r <= u.nres; ++r) {
        const DihedralRecord &a = u.DIH[r], &b = s.DIH[r];
        const float DihedralRecord::*fields[] = {&DihedralRecord::phi,    &DihedralRecord::psi,
                                                 &DihedralRecord::omega,  &DihedralRecord::chi1,
                                                 &DihedralRecord::planO,  &DihedralRecord::planH,
                                                 &DihedralRecord::chiral, &DihedralRecord::scChiral};
        for (auto field : fields) EXPECT_EQ(a.*field, b.*field) << "residue " << a.resNum;
        EXPECT_EQ(u.resLine[r], s.resLine[r]);
    }
    EXPECT_NE(s.DIH[4].phi, 999.0f);    // LEU 73 after the long side chain of ARG 72
    EXPECT_NE(s.DIH[3].omega, 999.0f);  // and ARG 72's omega to it
    StoreDihedralsByName(1);
    StoreDihedralsByName(2);
    for (int r = 1; r <= u.nres; ++r)
        for (auto field : {&DihedralRecord::phi, &DihedralRecord::psi, &DihedralRecord::omega, &DihedralRecord::chi1,
                           &DihedralRecord::chi2, &DihedralRecord::chi3})
            EXPECT_EQ(u.DIH[r].*field, s.DIH[r].*field) << "residue " << u.DIH[r].resNum;
}

namespace {

// A model of `residues` alanines whose atoms have the given names, each
// residue a few angstroms on from the last.
std::string alanineModel(int number, int residues, const std::vector<const char*>& names) {
    std::string text = "MODEL     " + std::to_string(number) + "\n";
    char line[96];
    int serial = 0;
    for (int r = 1; r <= residues; ++r)
        for (size_t k = 0; k < names.size(); ++k) {
            std::snprintf(line, sizeof line, "ATOM  %5d %-4s ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %c\n",
                          ++serial, names[k], r, 3.8 * (r % 200) + 0.5 * k, 5.0 * (r / 200) + 1.1 * (k % 2),
                          0.7 * (k % 3), names[k][1]);
            text += line;
        }
    return text + "ENDMDL\n";
}

// An ensemble whose model 2 is too large for the table: N, NT and NP each
// count as the amide nitrogen, and its 3334 residues hold 10002.
quillon_test::RunOptions withModelTooLarge() {
    quillon_test::RunOptions options;
    options.texts["two.pdb"] = alanineModel(1, 3, {" N  ", " CA ", " C  ", " O  "}) +
                               alanineModel(2, 3334, {" N  ", " NT ", " NP ", " CA "}) + "END\n";
    return options;
}

}  // namespace

// The model too large ends `dihedral all` after model 1's table is made:
// the file named keeps what it held before, or is not made.
TEST(DihedralFile, ModelTooLargeLeavesNoPartialFile) {
    quillon_test::RunOptions options = withModelTooLarge();
    options.texts["old.txt"] = "older table\n";
    const quillon_test::RunResult r = quillon_test::RunQuillon(
        "read pdb two.pdb\ndihedral all\nold.txt\ndihedral all\nnew.txt\ndihedral 1\none.txt\nquit\n", options);
    EXPECT_EQ(quillon_test::CountOf(r.out, "more than 10000 values of one kind in model #2: no table made"), 2);
    EXPECT_TRUE(quillon_test::has(r, "`old.txt' is not written: the command stopped part-way; what was written is "
                                     "removed; the file is as it was before"));
    EXPECT_TRUE(
        quillon_test::has(r, "`new.txt' is not written: the command stopped part-way; what was written is removed\n"));
    EXPECT_EQ(r.file("old.txt"), "older table\n");
    EXPECT_FALSE(r.exists("new.txt"));
    EXPECT_EQ(quillon_test::CountOf(r.file("one.txt"), "model #1 ( 1)"), 1);  // a model that fits is written
    EXPECT_NE(r.status, 0);
}

// ... and `rmsd dihedrals`, before an RMSD over model 1 alone is given as
// the ensemble's.
TEST(DihedralFile, ModelTooLargeEndsTheDihedralRmsd) {
    const quillon_test::RunResult r = quillon_test::RunQuillon("read pdb two.pdb\nrmsd dihedrals backbone\n1\nquit\n",
                                                               withModelTooLarge());
    EXPECT_TRUE(quillon_test::has(r, "more than 10000 values of one kind in model #2: no table made"));
    EXPECT_FALSE(quillon_test::has(r, "How many intervals"));
    EXPECT_FALSE(quillon_test::has(r, "rmsd for"));
    EXPECT_TRUE(quillon_test::has(r, "1 command failed, the first at line 2"));
}
