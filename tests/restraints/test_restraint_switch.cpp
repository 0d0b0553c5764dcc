/*
 * Tests how restraint atoms are switched between naming and numbering conventions. NoeTo, RdcTo
 * and AcoTo take a target word, rewrite the atoms of the global NOE, RDC and ACO tables in place,
 * and resolve them against model 1 again. The fixture writes records straight into those tables
 * through AppendRecord and the running counters. It captures both streams, since the switches
 * report on standard output and some warn on standard error. The dimer cases use CyanaOffset to
 * move residue numbers between one long chain and chains A/B. The naming cases check that each
 * word gives its expected name while the resolved atom index (iat) stays the same, first for one
 * residue pair and then for every restraint of a real structure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coords/labels.h"
#include "model/libnames.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "restraints/restraint_switch.h"
#include "support/lib_fixture.h"
#include "support/restraint_builders.h"
#include "support/tiny_model.h"
#include "xplor_fixture.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class RestraintSwitchTest : public quillon_test::LoadedLibrariesTest {
protected:
    static AtomDesc atom(const char* chain, int resNum, const char* resName, const char* name) {
        return quillon_test::RestraintAtom(chain, resNum, resName, name);
    }

    // Appends an NOE with fixed 1.8 to 5.0 bounds. The counter is passed before it is incremented,
    // so the new record is numbered noecount+1 and the tests can reach it as NOE[1], NOE[2] in the
    // order added. Each call also sets the global ConsTrue to 1.
    NoeRecord& addNoe(const AtomDesc& a1, const AtomDesc& a2) {
        NoeRecord& r = AppendRecord(NOE, noecount);
        r.present = true;
        r.number = ++noecount;
        r.atom1 = {a1};
        r.atom2 = {a2};
        r.lower = 1.8f;
        r.upper = 5.0f;
        ConsTrue = 1;
        return r;
    }

    // Output of one call: standard output, then the error stream.
    template <typename Fn>
    static std::pair<std::string, std::string> captured(Fn fn) {
        // Both captures start before fn runs and both end after it, so every capture is closed
        // whatever fn wrote. Google Test allows only one capturer per stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        fn();
        std::string err = testing::internal::GetCapturedStderr();
        return {testing::internal::GetCapturedStdout(), err};
    }

    // The atom index of a named atom of model 1.
    static int atomIndex(const char* chain, int resNum, const char* name) {
        // Names must match with their padding, e.g. " HA  ". Atom indices start at 1, so 0 means
        // no atom matched.
        const ModelRecord& m = MODELS[1];
        for (int i = 1; i <= m.natoms; ++i)
            if (m.PDB[i].chain == chain && m.PDB[i].resNum == resNum && m.PDB[i].atomName == name) return i;
        return 0;
    }

    static void sequenceFromModel() {
        // Sized nres+2 so that indices 1..nres hold model 1's residue names, one per residue. This
        // is the sequence the switched restraints are matched against.
        SeqRes.assign(MODELS[1].nres + 2, BareName<6>());
        for (int r = 1; r <= MODELS[1].nres; ++r) SeqRes[r] = MODELS[1].DIH[r].resName.str();
    }
};

// A symmetric dimer of ALA residues 1..12 in chains A and B.
std::vector<AtomLine> DimerAtoms() {
    // 2 chains x 12 residues x 3 atoms = 72 atoms. The first coordinate equals the residue number,
    // and the last keeps chain B 30 apart from chain A.
    std::vector<AtomLine> atoms;
    for (const char* chain : {"A", "B"})
        for (int r = 1; r <= 12; ++r)
            for (const char* name : {" N   ", " CA  ", " HA  "})
                atoms.push_back({"ATOM", name, "ALA", chain, r, float(r), 0.0f, chain[0] == 'A' ? 0.0f : 30.0f});
    return atoms;
}

TEST_F(RestraintSwitchTest, DimerNumberingGoesToChainsAndBack) {
    BuildModel(1, DimerAtoms());
    sequenceFromModel();
    // With offset 200, residue 205 becomes chain B residue 5, and residues up to 12 stay in chain
    // A.
    CyanaOffset = 200;
    CodeCons = 6;
    addNoe(atom(" ", 205, "ALA", "HA"), atom(" ", 12, "ALA", "HA"));
    addNoe(atom(" ", 200, "ALA", "HA"), atom(" ", 3, "ALA", "HA"));
    // The switch empties this annotation, as the check further down expects.
    NOE[1].annotation = " **expected ";

    auto [out, err] = captured([] { NoeTo(NOE, "dimer"); });
    EXPECT_NE(out.find("\n     Translating CYANA dimer NOEs (if any) to match chain A/B, Offset  200 \n"),
              std::string::npos);
    EXPECT_EQ(IsMonomer, 0);
    const AtomDesc& b5 = NOE[1].atom1[0];
    const AtomDesc& a12 = NOE[1].atom2[0];
    const AtomDesc& linker = NOE[2].atom1[0];
    EXPECT_EQ(b5.chain.str(), "B");
    EXPECT_EQ(b5.resNum, 5);
    EXPECT_EQ(a12.chain.str(), "A");
    EXPECT_EQ(a12.resNum, 12);
    EXPECT_EQ(linker.chain.str(), " ");
    EXPECT_EQ(linker.resNum, 200);
    EXPECT_EQ(NOE[1].active, 1);
    EXPECT_EQ(NOE[1].annotation, "");
    // The linker residue lies outside the sequence.
    EXPECT_EQ(NOE[2].active, 0);
    EXPECT_NE(out.find("_NOT_ all the constraints matched sequence"), std::string::npos);
    // Rows rebuilt and atoms resolved in the chains.
    EXPECT_NE(NOE[1].nef[0].key.find("B  ALA     5"), std::string::npos);
    ASSERT_EQ(b5.iat[0], 1);
    EXPECT_EQ(b5.iat[1], atomIndex("B", 5, " HA  "));
    ASSERT_EQ(a12.iat[0], 1);
    EXPECT_EQ(a12.iat[1], atomIndex("A", 12, " HA  "));

    // Back to the dimer numbering: the second chain moves by the offset,
    // each time it is asked.
    captured([] { NoeTo(NOE, "cyanadi"); });
    EXPECT_EQ(NOE[1].atom1[0].resNum, 205);
    EXPECT_EQ(NOE[1].atom1[0].chain.str(), "B");
    EXPECT_EQ(NOE[1].atom2[0].resNum, 12);
    captured([] { NoeTo(NOE, "cyanadi"); });
    EXPECT_EQ(NOE[1].atom1[0].resNum, 405);
}

TEST_F(RestraintSwitchTest, RdcDimerKeepsAChainOfItsOwn) {
    BuildModel(1, DimerAtoms());
    sequenceFromModel();
    CyanaOffset = 200;
    RdcRecord& r = AppendRecord(RDC, sanicount);
    r.present = true;
    r.number = ++sanicount;
    // A chain other than blank, A or B (here X) is left as it is by "xmer". Only the blank-chain
    // atom 212 is mapped to chain B residue 12.
    r.atom1 = {atom("X", 12, "ALA", "N")};
    r.atom2 = {atom(" ", 212, "ALA", "CA")};
    captured([] { RdcTo("xmer"); });
    EXPECT_EQ(RDC[1].atom1[0].chain.str(), "X");
    EXPECT_EQ(RDC[1].atom1[0].resNum, 12);
    EXPECT_EQ(RDC[1].atom2[0].chain.str(), "B");
    EXPECT_EQ(RDC[1].atom2[0].resNum, 12);

    // Chains A/B to the dimer numbering takes the current number.
    RDC[1].atom1[0].chain = "A";
    // The chain A atom keeps 12. The chain B atom gets 12+200=212 and a blank chain.
    captured([] { RdcTo("cyanadi"); });
    EXPECT_EQ(RDC[1].atom1[0].resNum, 12);
    EXPECT_EQ(RDC[1].atom2[0].resNum, 212);
    EXPECT_EQ(RDC[1].atom2[0].chain.str(), " ");
}

TEST_F(RestraintSwitchTest, DihedralDimerNumberingAndItsAngleName) {
    BuildModel(1, DimerAtoms());
    sequenceFromModel();
    CyanaOffset = 200;
    AcoRecord& r = AppendRecord(ACO, acocount);
    r.present = true;
    r.number = ++acocount;
    const char* names[4] = {"C", "N", "CA", "C"};
    // Residues as read: 204 for the preceding C and 205 for N, CA, C. With offset 200 they become
    // chain B 4, 5, 5, 5.
    const int read[4] = {204, 205, 205, 205};
    for (int k = 1; k <= 4; ++k) {
        r.group(k) = {atom(" ", read[k - 1], "ALA", names[k - 1])};
        r.resNumsRead[k - 1] = read[k - 1];
    }
    captured([] { AcoTo("dimer"); });
    EXPECT_EQ(ACO[1].group(2)[0].chain.str(), "B");
    EXPECT_EQ(ACO[1].group(2)[0].resNum, 5);
    // resNums and chains take the first group's residue (4 in chain B), while alt(1) takes residue
    // 5 and its name.
    EXPECT_EQ(ACO[1].resNums[0], 4);
    EXPECT_EQ(ACO[1].chains[0].str(), "B");
    EXPECT_EQ(ACO[1].alt(1).resNum, 5);
    EXPECT_EQ(ACO[1].alt(1).resName.str(), "ALA");

    // The ACO switch warns about "xplor" on standard output and changes nothing, unlike NoeTo,
    // which writes to standard error.
    auto [out, err] = captured([] { AcoTo("xplor"); });
    EXPECT_EQ(out, " *WARN* AcoTo():  aco to xplor makes no sense \n");
    EXPECT_EQ(ACO[1].group(2)[0].resNum, 5);
    captured([] { AcoTo("cyanadi"); });
    EXPECT_EQ(ACO[1].group(2)[0].resNum, 205);
}

// One LEU proton named as an XPLOR file names it (HB1 is IUPAC HB3): every
// program's name comes from its library column, the atom stays the same.
TEST_F(RestraintSwitchTest, NamesFromTheLibraryColumnsFindTheSameAtom) {
    std::vector<AtomLine> atoms;
    for (const char* name : {" N   ", " CA  ", " CB  ", "2HB  ", "3HB  ", " CG  "})
        atoms.push_back({"ATOM", name, "LEU", "A", 1, 0, 0, 0});
    for (const char* name : {" N   ", " H   ", " CA  ", " HA  "})
        atoms.push_back({"ATOM", name, "LEU", "A", 2, 0, 0, 0});
    BuildModel(1, atoms);
    sequenceFromModel();
    addNoe(atom("A", 1, "LEU", "HB1"), atom("A", 2, "LEU", "HN"));
    // Sequence positions of the two residues, set before AssignNoeLibraryNames so it can find each
    // residue's library row.
    NOE[1].atom1[0].resOrder = 1;
    NOE[1].atom2[0].resOrder = 2;
    CodeCons = 6;
    // Ties each atom to its library row. Every later name switch reads the name from that row's
    // column for the target word.
    AssignNoeLibraryNames(NOE[1], MaxLib, CodeCons, "NMR");
    ASSERT_EQ(NOE[1].atom1[0].libAssigned, 1);
    const int hb3 = atomIndex("A", 1, "3HB  "), amide = atomIndex("A", 2, " H   ");

    struct Case {
        const char* word;
        const char* hb3;
        const char* amide;
    };
    // One row per target word: the names expected for the HB1 proton and the HN amide proton. The
    // last word, restore, gives back the names as read.
    const Case cases[] = {
        {"cyana", "HB3", "HN"}, {"dyana", "HB3", "HN"},   {"diana", "HB3", "HN"},  {"pdb", "2HB", "H"},
        {"iupac", "HB3", "H"},  {"disman", "HB2", "H"},   {"congen", "HB1", "HN"}, {"ros", "2HB", "H"},
        {"cns", "HB1", "HN"},   {"ecepp", "HB1", "HN"},  // ECEPP names no proton: the name stays
        {"xplor", "HB1", "HN"}, {"restore", "HB1", "HN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Words run in order on the same record, so each switch starts from the names the previous
        // word left.
        auto [out, err] = captured([&] { NoeTo(NOE, c.word); });
        EXPECT_EQ(err, "");
        EXPECT_EQ(NOE[1].atom1[0].atomName.str(), c.hb3);
        EXPECT_EQ(NOE[1].atom2[0].atomName.str(), c.amide);
        ASSERT_EQ(NOE[1].atom1[0].iat[0], 1);
        EXPECT_EQ(NOE[1].atom1[0].iat[1], hb3);
        ASSERT_EQ(NOE[1].atom2[0].iat[0], 1);
        EXPECT_EQ(NOE[1].atom2[0].iat[1], amide);
    }

    // A word with no column is refused with a warning on standard error, and the name left by
    // restore (HB1) stays.
    auto [out, err] = captured([] { NoeTo(NOE, "amber"); });
    EXPECT_EQ(err, "\n  *WARN* NoeTo(): noe to 'amber' makes no sense \n");
    EXPECT_EQ(NOE[1].atom1[0].atomName.str(), "HB1");
}

// No model is built here. The refusal of both words happens before any atom is looked up, and the
// name stays HN.
TEST_F(RestraintSwitchTest, RdcTargetsLackCnsAndRosetta) {
    RdcRecord& r = AppendRecord(RDC, sanicount);
    r.present = true;
    r.number = ++sanicount;
    r.atom1 = {atom("A", 3, "ALA", "N")};
    r.atom2 = {atom("A", 3, "ALA", "HN")};
    for (const char* word : {"cns", "ros"}) {
        auto [out, err] = captured([&] { RdcTo(word); });
        EXPECT_EQ(err, std::string("\n  *WARN* RdcTo(): rdc to '") + word + "' makes no sense \n");
    }
    EXPECT_EQ(RDC[1].atom2[0].atomName.str(), "HN");
}

// Every restraint of a real XPLOR file, switched to each program's names in
// turn, still names the atoms it named as read; restore gives back the names
// of the file.
TEST_F(RestraintSwitchTest, RealRestraintsKeepTheirAtomsUnderEveryNomenclature) {
    BuildModel(1, quillon_test::ReadFirstPdbModel(quillon_test::DataFile("pdb1brv.ent")));
    key_model = 1;
    testing::internal::CaptureStdout();
    // Checks the labels of the model as read. Its output is captured only to keep it off the
    // terminal.
    check_label_pdb(LABELS_READ);
    testing::internal::GetCapturedStdout();
    sequenceFromModel();
    HaveSequence = 1;
    testing::internal::CaptureStdout();
    ASSERT_GT(quillon_test::ReadXplorFile("1brv_noe.tbl"), 200);
    // Assigns library rows to all NOEs read; iatNoe then resolves each one in model 1, giving the
    // atom lists the switches must preserve.
    LibraryStepsForNoes(1, MaxLib, 6, nullptr);
    for (int i = 1; i <= noecount; ++i) iatNoe(NOE[i], 1);
    testing::internal::GetCapturedStdout();

    // Flattens all atom groups in a fixed order (record, then atom1 before atom2, then
    // alternative), so position k refers to the same group in every pass.
    auto groups = [] {
        std::vector<const AtomDesc*> all;
        for (int i = 1; i <= noecount; ++i)
            for (const auto* side : {&NOE[i].atom1, &NOE[i].atom2})
                for (const AtomDesc& d : *side) all.push_back(&d);
        return all;
    };
    std::vector<std::vector<int>> asRead;
    int resolved = 0;
    for (const AtomDesc* d : groups()) {
        asRead.push_back(d->iat.atoms());
        resolved += d->iat[0] > 0;
    }
    // At least nine tenths of the groups must find atoms: with 520 groups, 520*9/10 = 468 in
    // integer arithmetic, so more than 468 must resolve.
    EXPECT_GT(resolved, static_cast<int>(asRead.size()) * 9 / 10);

    for (const char* word :
         {"cyana", "dyana", "diana", "xplor", "cns", "congen", "disman", "ecepp", "ros", "pdb", "iupac", "restore"}) {
        SCOPED_TRACE(word);
        captured([&] { NoeTo(NOE, word); });
        std::vector<const AtomDesc*> now = groups();
        ASSERT_EQ(now.size(), asRead.size());
        int moved = 0;
        // Counts groups whose atom index list differs from the one read, after switching to this
        // word.
        for (size_t k = 0; k < now.size(); ++k) moved += now[k]->iat.atoms() != asRead[k];
        EXPECT_EQ(moved, 0);
    }
    // Restore comes last in the list, so every atomName must end up equal to atomName2.
    for (const AtomDesc* d : groups()) EXPECT_EQ(d->atomName.str(), d->atomName2.str());
}

}  // namespace
