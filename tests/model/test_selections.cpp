/*
 * Unit tests for the selection code on small synthetic models. They cover residue-range and
 * model-range parsing, writing ranges back as text, building range text from marked residues,
 * matching atom lists and clearing selections. Before each test the fixture clears all global
 * state. buildModel then fills model slots 1 and 2 with identical atoms and names slot 3 the
 * average model. Parsers store their results in the global RNG and ResRanges, and rangesText turns
 * these back into "chainfirst-last;" strings so tests can compare them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/selections.h"
#include "model/state.h"

using namespace quillon;

namespace {

class SelectionTest : public ::testing::Test {
protected:
    // Every test starts with no ranges, no models and no marks from an earlier test.
    void SetUp() override { ResetAllStateForTests(); }
};

// One atom for buildModel: its chain, residue number, padded PDB atom name, type ("heavy" or
// "hydrogen") and class.
struct AtomSpec {
    const char* chain;
    int resNum;
    const char* name;
    const char* type;
    const char* cls;
};

// Model 1 (and its copy in slot 2) built from atom specs; residue indices
// count residues in order of appearance.
void buildModel(const std::vector<AtomSpec>& atoms) {
    // Slots 0-3 exist. Slot 0 stays default, and slot 3 is the average model that range copying
    // must also reach.
    MODELS.assign(4, ModelRecord());
    total_models = 2;
    AverageModel = 3;
    for (int s = 1; s <= 2; ++s) {
        ModelRecord& m = MODELS[s];
        m.natoms = static_cast<int>(atoms.size());
        // Atoms are 1-based, so index 0 is never filled.
        m.PDB.assign(atoms.size() + 1, PDBRecord());
        // The sentinel number and the empty chain make the first atom always start residue 1.
        // residues("A",1,3) gives residue indices 1,1,1,2,2,2,3,3,3 and nres 3.
        int index = 0, lastNum = -99999;
        std::string lastChain;
        for (size_t i = 0; i < atoms.size(); ++i) {
            PDBRecord& a = m.PDB[i + 1];
            if (atoms[i].resNum != lastNum || lastChain != atoms[i].chain) ++index;
            lastNum = atoms[i].resNum;
            lastChain = atoms[i].chain;
            a.present = true;
            a.chain = atoms[i].chain;
            a.resNum = atoms[i].resNum;
            a.resIndex = index;
            a.atomName = atoms[i].name;
            a.atomType = atoms[i].type;
            a.atomClass = atoms[i].cls;
            a.occRead = 1.0f;
        }
        m.nres = index;
        m.DIH.assign(index + 2, DihedralRecord());
    }
}

// Residues of one chain, each with N, CA (heavy, backbone) and H.
std::vector<AtomSpec> residues(const char* chain, int from, int to) {
    std::vector<AtomSpec> out;
    for (int r = from; r <= to; ++r) {
        out.push_back({chain, r, " N   ", "heavy", "backbone"});
        out.push_back({chain, r, " CA  ", "heavy", "backbone"});
        // The hydrogen gets a blank class, so it is neither backbone nor sidechain.
        out.push_back({chain, r, " H   ", "hydrogen", " "});
    }
    return out;
}

// Sets selected=1 on every atom of the listed residues in that chain and leaves all other marks as
// they are.
void markResidues(int model, const char* chain, std::initializer_list<int> numbers) {
    ModelRecord& m = MODELS[model];
    for (int i = 1; i <= m.natoms; ++i)
        for (int n : numbers)
            if (m.PDB[i].resNum == n && m.PDB[i].chain == chain) m.PDB[i].selected = 1;
}

// A chain of "*" means any chain, and a single residue is written "8-8".
std::string rangesText() {
    std::string s;
    for (int k = 1; k <= ResRanges; ++k)
        s += std::string(RNG[k].chain.c_str()) + std::to_string(RNG[k].first) + "-" + std::to_string(RNG[k].last) + ";";
    return s;
}

// count 3 gives "2,4,6". This builds item lists of a chosen length for testing the MAXRANGES
// limit.
std::string listOfRanges(int count, const char* tail = "") {
    std::string s;
    for (int k = 1; k <= count; ++k) s += (k > 1 ? "," : "") + std::to_string(2 * k);
    return s + tail;
}

}  // namespace

TEST_F(SelectionTest, ResidueRangeTexts) {
    FirstResidue = 1;
    LastResidue = 50;
    struct Case {
        const char* text;
        const char* ranges;
    } cases[] = {
        {"1-5,8", "*1-5;*8-8;"},
        {"A10-20,B5-9", "A10-20;B5-9;"},
        {"a10-20", "A10-20;"},
        {"10-20,", "*10-20;"},
        {"3-20,25,30-67", "*3-20;*25-25;*30-67;"},
        {"A*,B*", "A1-50;B1-50;"},
        {"*,", "*1-50;"},
        {"A*", "A1-50;"},
        {"*", "*1-50;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A bare number gets chain "*" and first equal to last, and a lowercase chain is
        // uppercased. A trailing comma adds nothing, "X*" and "*" stretch over
        // FirstResidue..LastResidue (1..50), and empty text gives no ranges.
        EXPECT_EQ(SelectResidueRanges(c.text), ResRanges) << c.text;
        EXPECT_EQ(rangesText(), c.ranges) << c.text;
    }
}

TEST_F(SelectionTest, AWholeChainRunsFromItsLowestResidueToItsHighest) {
    // Chain B numbered 101-103 comes before chain A, numbered 1-3.
    std::vector<AtomSpec> atoms = residues("B", 101, 103);
    for (const AtomSpec& a : residues("A", 1, 3)) atoms.push_back(a);
    buildModel(atoms);
    // Index 0 is a placeholder; entries 1-6 give the chain and number of each residue in file
    // order.
    const char* chains[] = {"", "B", "B", "B", "A", "A", "A"};
    const int numbers[] = {0, 101, 102, 103, 1, 2, 3};
    for (int r = 1; r <= 6; ++r) {
        MODELS[1].DIH[r].chain = chains[r];
        MODELS[1].DIH[r].resNum = numbers[r];
    }
    FirstResidue = 101;
    // The ends are set in file order (101 then 3), not numeric order, so the "C*" case shows that
    // a chain the model lacks falls back to exactly these two values.
    LastResidue = 3;
    for (auto [text, ranges] : {std::pair{"A*", "A1-3;"}, {"b*", "B101-103;"}, {"*", "*1-103;"}, {"C*", "C101-3;"}}) {
        SelectResidueRanges(text);
        EXPECT_EQ(rangesText(), ranges) << text;  // a chain the model lacks: FirstResidue..LastResidue
    }
}

TEST_F(SelectionTest, RangeTextsOfBothForms) {
    // Both the dash form ("A4-30") and the colon form ("A:4..A:30") are accepted.
    for (const char* text :
         {"4-30,40-56", "A4-30,B5", "A*", "*", "A*,B*", "A:4..A:30,A:40", ":4..:6", "4..30", "A:9", "A:4..30"})
        EXPECT_TRUE(IsResidueRangeText(text)) << text;
    // Rejected: mixing the two forms in one text, a dash inside colon form, a range that crosses
    // chains, a two-letter chain and trailing junk.
    for (const char* text : {"", "foo", "out.txt", "F", "A:1-10", "A:4..B:9", "AB:4", "A4-30,B:5", "4-30x"})
        EXPECT_FALSE(IsResidueRangeText(text)) << text;
    EXPECT_EQ(SelectRangeText("A:4..A:30,B:2"), 2);
    EXPECT_EQ(rangesText(), "A4-30;B2-2;");
    // Both forms load the same ranges into RNG.
    EXPECT_EQ(SelectRangeText("A4-30,B2"), 2);
    EXPECT_EQ(rangesText(), "A4-30;B2-2;");
}

TEST_F(SelectionTest, RangeEndsNamedWithInsertionCodes) {
    for (const char* text : {"9A-9C", "A9A-A9C", "9-9B,12", "A:9A..A:9C", "A:9B", "175C-179"})
        EXPECT_TRUE(IsResidueRangeText(text)) << text;
    // An insertion code is a single letter after the number. Two letters, a letter followed by
    // more digits, or a second dash are all refused.
    for (const char* text : {"9AB", "A:9AB..A:9C", "9A-9-C", "A9a9"}) EXPECT_FALSE(IsResidueRangeText(text)) << text;
    // Typed and written forms give the same ends; ResidueRangesText writes
    // them again, a whole chain's last end with every code of its number.
    struct Case {
        const char* text;
        const char* written;
    };
    for (const Case& c : {Case{"9A-9C", "9A-9C"}, Case{"A9A-A9C", "A9A-9C"}, Case{"A:9A..A:9C", "A9A-9C"},
                          Case{"2-9", "2-9"}, Case{"9B", "9B"}, Case{"A:9..A:9B,A:12", "A9-9B,A12"}}) {
        ASSERT_GE(SelectRangeText(c.text), 1) << c.text;
        EXPECT_EQ(ResidueRangesText(), c.written) << c.text;
    }
    ASSERT_EQ(SelectRangeText("9A-9C"), 1);
    EXPECT_EQ(RNG[1].firstInsertion, 'A');
    EXPECT_EQ(RNG[1].lastInsertion, 'C');
    ASSERT_EQ(SelectRangeText("2-9"), 1);
    // A blank insertion code means the plain residue number with no code.
    EXPECT_EQ(RNG[1].lastInsertion, ' ');  // 9 alone, not 9A after it
}

TEST_F(SelectionTest, ResidueRangesAreCopiedIntoEveryModel) {
    buildModel(residues("A", 1, 3));
    ASSERT_EQ(SelectResidueRanges("A10-20,B5-9"), 2);
    // Slot 0 and the average slot 3 get the ranges too, not just the read models 1 and 2.
    for (int s = 0; s <= 3; ++s) {
        EXPECT_EQ(MODELS[s].nbbRanges, 2);
        EXPECT_EQ(MODELS[s].bbRanges[2].chain, "B");
        EXPECT_EQ(MODELS[s].bbRanges[2].first, 5);
        EXPECT_EQ(MODELS[s].bbRanges[2].last, 9);
    }
}

TEST_F(SelectionTest, MoreThanMaxRangesIsRefusedAndTheProgramGoesOn) {
    buildModel(residues("A", 1, 3));
    // Sets a valid selection first, so the refusal below can be checked to leave it in force.
    ASSERT_EQ(SelectResidueRanges("4-8,12"), 2);

    testing::internal::CaptureStdout();
    // 201 items is one more than the limit of 200, so the call returns -1 and prints both warning
    // lines.
    EXPECT_EQ(SelectResidueRanges(listOfRanges(MAXRANGES + 1).c_str()), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" ** SelectResidueRanges(): ResRanges 201 greater than MAXRANGES 200\n"), std::string::npos);
    EXPECT_NE(out.find(" ** SelectResidueRanges(): increase MAXRANGES and recompile "), std::string::npos);
    EXPECT_EQ(rangesText(), "*4-8;*12-12;");  // the selection in force stays
    EXPECT_EQ(MODELS[1].nbbRanges, 2);

    EXPECT_EQ(SelectResidueRanges(listOfRanges(MAXRANGES).c_str()), MAXRANGES);
    // A trailing comma does not count as an extra item, so exactly MAXRANGES items are still
    // accepted.
    EXPECT_EQ(SelectResidueRanges(listOfRanges(MAXRANGES, ",").c_str()), MAXRANGES);
    // The last item of listOfRanges(200) is 2*200 = 400.
    EXPECT_EQ(RNG[MAXRANGES].first, 2 * MAXRANGES);

    std::string built;
    // The same 201 items in colon form ("A:2,A:4,..."), to check that SelectRRnew applies the
    // limit too.
    for (int k = 1; k <= MAXRANGES + 1; ++k) built += (k > 1 ? ",A:" : "A:") + std::to_string(2 * k);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SelectRRnew(built.c_str()), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" ** SelectRRnew(): increase MAXRANGES"), std::string::npos);
    // ResRanges still holds the 200 ranges from the last call that succeeded.
    EXPECT_EQ(ResRanges, MAXRANGES);
}

TEST_F(SelectionTest, ModelRangeTexts) {
    // Model ranges follow the residue syntax: no chain gives "*", and a lowercase chain is
    // uppercased.
    EXPECT_EQ(SelectModelRanges("1-5,8"), 2);
    EXPECT_EQ(MODELRANGES.range[1].chain, "*");
    EXPECT_EQ(MODELRANGES.range[1].first, 1);
    EXPECT_EQ(MODELRANGES.range[1].last, 5);
    EXPECT_EQ(MODELRANGES.range[2].first, 8);
    EXPECT_EQ(MODELRANGES.range[2].last, 8);
    EXPECT_EQ(SelectModelRanges("3,"), 1);
    EXPECT_EQ(SelectModelRanges("b2-4"), 1);
    EXPECT_EQ(MODELRANGES.range[1].chain, "B");
}

TEST_F(SelectionTest, RangeTextsFromGetResidueRangesReadBack) {
    struct Case {
        const char* text;
        const char* ranges;
    } cases[] = {
        {"A:4..A:6,A:9", "A4-6;A9-9;"},
        {"A:40..A:56,B:1..B:20", "A40-56;B1-20;"},
        {"A:7", "A7-7;"},
        {"A:4..A:6,", "A4-6;"},
    };
    for (const Case& c : cases) {
        // SelectRRnew reads the colon form written by GetResidueRanges, and a trailing comma adds
        // nothing.
        SelectRRnew(c.text);
        EXPECT_EQ(rangesText(), c.ranges) << c.text;
    }
}

TEST_F(SelectionTest, GetResidueRangesJoinsRunsOfMarkedResidues) {
    buildModel(residues("A", 1, 12));
    markResidues(1, "A", {4, 5, 6, 9});
    // Consecutive marked residues 4, 5 and 6 join into one item, and the lone residue 9 is written
    // without "..".
    EXPECT_EQ(GetResidueRanges(0, "sel"), "A:4..A:6,A:9");
    // The text is also left in BestSupRes, which the next lines read back as ranges.
    EXPECT_EQ(BestSupRes, "A:4..A:6,A:9");
    SelectRRnew(BestSupRes.c_str());
    EXPECT_EQ(rangesText(), "A4-6;A9-9;");

    EXPECT_EQ(GetResidueRanges(0, "all"), "A:1..A:12");
    SeleReset();
    // Once SeleReset has cleared the marks, "sel" gives an empty string.
    EXPECT_EQ(GetResidueRanges(0, "sel"), "");
}

TEST_F(SelectionTest, GetResidueRangesStartsANewItemAtAChainBoundary) {
    std::vector<AtomSpec> atoms = residues("A", 40, 56);
    for (const AtomSpec& a : residues("B", 1, 20)) atoms.push_back(a);
    buildModel(atoms);
    EXPECT_EQ(GetResidueRanges(0, "all"), "A:40..A:56,B:1..B:20");

    markResidues(1, "A", {55, 56});
    markResidues(1, "B", {1});
    // A56 and B1 follow one another, yet the chain change starts a new item.
    EXPECT_EQ(GetResidueRanges(0, "sel"), "A:55..A:56,B:1");
    SelectRRnew(BestSupRes.c_str());
    EXPECT_EQ(rangesText(), "A55-56;B1-1;");
}

TEST_F(SelectionTest, GetResidueRangesOfACoreKeepsTheDomain) {
    buildModel(residues("A", 1, 6));
    Multidomain = 1;
    ModelRecord& m = MODELS[1];
    for (int i = 1; i <= m.natoms; ++i) {
        PDBRecord& a = m.PDB[i];
        a.inDomain = 1;
        // occRead gives the domain number: 1 for residues 1-3 and 2 for residues 4-6.
        a.occRead = a.resNum <= 3 ? 1.0f : 2.0f;
    }
    EXPECT_EQ(GetResidueRanges(2, "core"), "A:4..A:6");
    EXPECT_EQ(GetResidueRanges(1, "core"), "A:1..A:3");
    // Domain 0 takes the residues of both domains, 1-6.
    EXPECT_EQ(GetResidueRanges(0, "core"), "A:1..A:6");
}

TEST_F(SelectionTest, AtomListsMatchNamesClassesTypesAndNumbers) {
    buildModel({{"A", 1, " N   ", "heavy", "backbone"},
                {"A", 1, " CA  ", "heavy", "backbone"},
                {"A", 1, " C   ", "heavy", "backbone"},
                {"A", 1, " O   ", "heavy", "backboneO"},
                {"A", 1, " CB  ", "heavy", "sidechain"},
                {"A", 1, " HB2 ", "hydrogen", " "},
                {"A", 1, " HB3 ", "hydrogen", " "},
                {"A", 1, "1HB  ", "hydrogen", " "},
                {"A", 1, " NE2 ", "heavy", "sidechain"},
                {"A", 1, " HA  ", "hydrogen", " "}});
    struct Case {
        const char* list;
        const char* accepted;  // one letter per atom 1..10
    } cases[] = {
        {"CA,N,C,O", "1111000000"}, {"HB*", "0000011000"},      {"bb", "1110000000"},
        {"heavy", "1111100010"},    {"hydrogen", "0000011101"}, {"*", "1111111111"},
        {"3-6", "0011110000"},      {"N,3-4,CA", "1011000000"},  // a number range ends the list
        {"c?", "0110100000"},       {"1HB", "0000000100"},
    };
    // Names match without their padding, and "HB*" picks HB2 and HB3 but not 1HB. "bb" takes class
    // backbone but not backboneO, "heavy" and "hydrogen" go by type, and "3-6" selects atoms by
    // their numbers. "c?" picks C, CA and CB but not N.
    for (const Case& c : cases) {
        std::string got;
        for (int i = 1; i <= 10; ++i) got += SelectAtom(1, i, c.list) ? '1' : '0';
        EXPECT_EQ(got, c.accepted) << c.list;
    }
    // Atom 11 is beyond natoms and model 7 is beyond the slots, so both give 0.
    EXPECT_EQ(SelectAtom(1, 11, "*"), 0);
    EXPECT_EQ(SelectAtom(7, 1, "*"), 0);
}

TEST_F(SelectionTest, AddWhiteSpaceGivesThePdbNameField) {
    // Two- and three-letter names get a leading space, while four-letter names, the keywords and
    // "FE" come back unchanged.
    EXPECT_EQ(AddWhiteSpace("CA"), " CA");
    EXPECT_EQ(AddWhiteSpace("hb2"), " hb2");
    EXPECT_EQ(AddWhiteSpace("1HD2"), "1HD2");
    EXPECT_EQ(AddWhiteSpace("heavy"), "heavy");
    EXPECT_EQ(AddWhiteSpace("Backbone"), "Backbone");
    EXPECT_EQ(AddWhiteSpace("side"), "side");
    EXPECT_EQ(AddWhiteSpace("FE"), "FE");
}

TEST_F(SelectionTest, SeleResetClearsEveryMark) {
    buildModel(residues("A", 1, 3));
    SELECTED = 1;
    // Slot 0's flags are set too, and the flags of models 1 and 2 are checked below.
    for (int s = 0; s <= 2; ++s) MODELS[s].selected = MODELS[s].atomsSelected = 1;
    markResidues(1, "A", {1, 2, 3});
    markResidues(2, "A", {2});
    MODELS[1].DIH[2].selected = 1;
    SeleReset();
    EXPECT_EQ(SELECTED, 0);
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(MODELS[s].selected, 0);
        EXPECT_EQ(MODELS[s].atomsSelected, 0);
        for (int i = 1; i <= MODELS[s].natoms; ++i) EXPECT_EQ(MODELS[s].PDB[i].selected, 0);
    }
    // Marks on dihedral records are cleared as well as marks on atoms.
    EXPECT_EQ(MODELS[1].DIH[2].selected, 0);
}

TEST_F(SelectionTest, ValidModelNumberAcceptsTheAverageSlot) {
    // With models 1-10, number 11 is accepted as the average slot just past the last model.
    EXPECT_EQ(ValidModelNumber(11, 1, 10), 1);
    EXPECT_EQ(ValidModelNumber(1, 1, 10), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ValidModelNumber(12, 1, 10), 0);
    EXPECT_EQ(ValidModelNumber(0, 1, 10), 0);
    // Each rejected number prints its own warning line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  > SELECT_mdl: ** Model should be between 1 - 10 \n"
                                                      "  > SELECT_mdl: ** Model should be between 1 - 10 \n");
}
