#include <gtest/gtest.h>

#include "model/residues.h"
#include "model/state.h"
#include "restraints/xplor_scanner.h"

using namespace quillon;

namespace {

class XplorScannerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

std::string describe(const std::vector<XplorGroup>& groups) {
    std::string s;
    for (const XplorGroup& g : groups) {
        if (!s.empty()) s += " ";
        s += std::string(1, g.chainLetter()) + ":" + g.numberText() + ":" + g.name.str();
    }
    return s;
}

// Model 1 with the given atoms (chain, residue, residue name, column-form name).
struct AtomSpec {
    char chain;
    int res;
    const char* resName;
    const char* name;
    char insertion = ' ';
};

// The groups a selection gives, as describe() writes them, or why it was
// refused.
std::string groupsOf(const std::string& selection, SelectionUniverse& universe) {
    std::vector<XplorGroup> groups;
    std::string why;
    if (!ScanSelectionXplor(selection, universe, groups, why)) return "refused: " + why;
    return describe(groups);
}

// Why a selection was refused, or "taken" where it was not.
std::string whyRefused(const std::string& selection) {
    std::vector<XplorGroup> groups;
    std::string why;
    SelectionUniverse none;
    if (ScanSelectionXplor(selection, none, groups, why)) return "taken";
    return why;
}

void SetModel(const std::vector<AtomSpec>& atoms) {
    MODELS.resize(3);
    total_models = 1;
    ModelRecord& m = MODELS[1];
    m.natoms = static_cast<int>(atoms.size());
    m.PDB.assign(atoms.size() + 2, PDBRecord());
    for (size_t i = 0; i < atoms.size(); ++i) {
        PDBRecord& p = m.PDB[i + 1];
        p.present = true;
        char chain[2] = {atoms[i].chain, '\0'};
        p.chain = chain;
        p.resNum = atoms[i].res;
        p.insertion = atoms[i].insertion;
        p.resName = atoms[i].resName;
        p.atomName = atoms[i].name;
    }
}

}  // namespace

TEST_F(XplorScannerTest, SelectionsGiveTheirGroups) {
    struct Case {
        const char* selection;
        const char* groups;
    } cases[] = {
        {"(resid 12 and name H)", " :12:H"},
        {"(segid b and resid 3 and name HA)", "B:3:HA"},
        {"(segid \"\" and resid 3 and name HA)", "A:3:HA"},
        {"(( segid \"   A\" and resid 38   and name  HN  ))", "A:38:HN"},
        {"(resid 5 and (name HB1 or name HB2 or name HB3))", " :5:HB1  :5:HB2  :5:HB3"},
        {"((resid 5 or resid 6) and name HA)", " :5:HA  :6:HA"},
        {"(resid 5 and name hb#)", " :5:HB#"},
        // XPLOR reads keywords on four letters: resname is not resid, "reside" is.
        {"(resname ALA and resid 7 and name HA)", " :7:HA"},
        {"(segid E and reside 35 and name CE)", "E:35:CE"},
        {"(resi 9 and name CA)", " :9:CA"},
        {"(resid 5 and (name HB1 or name HB1))", " :5:HB1"},
        {"(resid 5)", " :5:*"},
        {"(atom A 12 CA)", "A:12:CA"},
        // resid is a text: a number and an insertion code name one residue.
        {"(segid A and resid 24B and name O)", "A:24B:O"},
        {"(resid 10a and name HA)", " :10A:HA"},
        {"(resid -3C and name CA)", " :-3C:CA"},
    };
    SelectionUniverse none;
    for (const Case& c : cases) EXPECT_EQ(groupsOf(c.selection, none), c.groups) << c.selection;
}

TEST_F(XplorScannerTest, SelectionsItCannotReadAreRefusedWithTheReason) {
    struct Case {
        const char* selection;
        const char* why;
    } cases[] = {
        {"(resid 5 and name HB1 and name HB2)", "selection names no atom"},
        {"(resid 5 and attr store1 > 0)", "selection word 'attr' not understood"},
        {"(resid 5 and name)", "keyword without a value"},
        {"(resid ALA and name CA)", "residue number 'ALA' not understood"},
        {"(resid 24BC and name CA)", "residue number '24BC' not understood"},
        {"(resid 24B:25 and name CA)", "residue number '24B:25' not understood"},
        {"(resid 24 and resid 24B and name CA)", "selection names no atom"},
        // Past an int, or so far that a neighbour of it would be: not residue 171.
        {"(resid 4294967467 and name CA)", "residue number '4294967467' out of range"},
        {"(resid 1:3000000000 and name CA)", "residue number '1:3000000000' out of range"},
        {"(resid -2147483648 and name CA)", "residue number '-2147483648' out of range"},
        {"(resid 5 and name HD21XY)", "atom name 'HD21XY' longer than five characters"},
        {"(resid 5 and name CA", "missing )"},
        {"(segid A and not resid 8 and name SG)", "selection needs a model or a sequence to be read"},
    };
    for (const Case& c : cases) EXPECT_EQ(whyRefused(c.selection), c.why) << c.selection;
    EXPECT_EQ(whyRefused("(resid 5 and name " + std::string(100000, 'X') + ")"),
              "atom name '" + std::string(80, 'X') + "' longer than five characters");
}

// Atom names of digits alone turn into themselves; selections that are
// matched against the model still end.
TEST_F(XplorScannerTest, NamesOfDigitsAloneAreMatched) {
    SetModel({{'A', 1, "UNK", " 12 "}, {'A', 1, "UNK", "0000"}, {'A', 2, "ALA", " CA "}});
    SelectionUniverse model;
    EXPECT_EQ(groupsOf("(resid 1:2 and name 21)", model), "A:1:21");
    EXPECT_EQ(groupsOf("(not resid 2 and not name CA)", model), "A:1:12 A:1:0000");
    // Without a name, the residues it takes whole.
    EXPECT_EQ(groupsOf("(not resid 2)", model), "A:1:*");
}

// The usual disulfide form names SG of every other cysteine of the chain.
TEST_F(XplorScannerTest, NotResidExpandsOverTheModel) {
    SetModel({{'A', 8, "CYS", " SG "},
              {'A', 8, "CYS", " CA "},
              {'A', 15, "CYS", " SG "},
              {'A', 20, "ALA", " CA "},
              {'A', 21, "CYS", " SG "},
              {'B', 30, "CYS", " SG "},
              {'A', 22, "LEU", "1HB "},
              {'A', 22, "LEU", "2HB "}});
    SelectionUniverse model;
    EXPECT_EQ(groupsOf("(segid \"   A\" and not resid 8 and name SG)", model), "A:15:SG A:21:SG");
    EXPECT_EQ(groupsOf("(not (resid 8 or segid B) and name SG)", model), "A:15:SG A:21:SG");
    EXPECT_EQ(groupsOf("(resid 14:21 and name SG)", model), "A:15:SG A:21:SG");
    // Restraints write the hydrogen's digit last; the model keeps it first.
    EXPECT_EQ(groupsOf("(name HB1)", model), "A:22:HB1");
}

// A residue range takes the residues of its numbers whatever their codes;
// a resid with a code takes that residue alone.
TEST_F(XplorScannerTest, InsertionCodesNameResiduesOfTheModel) {
    SetModel({{'A', 24, "SER", " CA "},
              {'A', 24, "GLY", " CA ", 'B'},
              {'A', 24, "LEU", " CA ", 'C'},
              {'A', 25, "ALA", " CA "}});
    SelectionUniverse model;
    EXPECT_EQ(groupsOf("(resid 23:24 and name CA)", model), "A:24:CA A:24B:CA A:24C:CA");
    EXPECT_EQ(groupsOf("(not resid 24B and name CA)", model), "A:24:CA A:24C:CA A:25:CA");
}

TEST_F(XplorScannerTest, ResnoIsTheFirstResidueNumber) {
    std::vector<XplorToken> toks;
    TokenizeXplor("( resid 500  and name OO  )", 1, toks);
    EXPECT_EQ(ScanResno(toks), 500);
    toks.clear();
    TokenizeXplor("(name OO)", 1, toks);
    EXPECT_EQ(ScanResno(toks), -1);
}

TEST_F(XplorScannerTest, RepeatsAreMarkedByPairInPairwiseRestraints) {
    auto group = [](int res, const char* name) {
        AtomDesc d;
        d.resNum = res;
        d.atomName = name;
        return d;
    };
    // ARIA repeats side 1 in every alternative: every pair is new.
    NoeRecord r;
    r.combination = 0;
    r.nalt = r.ngroups1 = r.ngroups2 = 3;
    r.atom1 = {group(36, "HE1"), group(36, "HE1"), group(36, "HE1")};
    r.atom2 = {group(19, "HB2"), group(19, "HB1"), group(19, "HB2")};
    CheckNewXpl(r);
    EXPECT_EQ(r.atom1[0].firstOccurrence + r.atom1[1].firstOccurrence, 2);
    EXPECT_EQ(r.atom2[1].firstOccurrence, 1);
    EXPECT_EQ(r.atom1[2].firstOccurrence, 0);  // (HE1, HB2) again
    EXPECT_EQ(r.atom2[2].firstOccurrence, 0);
    // Every with every: a group repeats an earlier group of its side.
    NoeRecord m;
    m.combination = 1;
    m.nalt = 2;
    m.ngroups1 = 2;
    m.ngroups2 = 1;
    m.atom1 = {group(5, "HB2"), group(5, "HB2")};
    m.atom2 = {group(9, "HA")};
    CheckNewXpl(m);
    EXPECT_EQ(m.atom1[0].firstOccurrence, 1);
    EXPECT_EQ(m.atom1[1].firstOccurrence, 0);
}
