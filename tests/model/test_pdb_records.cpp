#include <gtest/gtest.h>

#include <string>

#include "model/pdb_records.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class PdbRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        key_model = 1;
    }
};

std::string atomRecord(const PrintedLabels& labels, long long serial, const PDBRecord& a, PdbField& field) {
    char line[kAtomRecordColumns + 1];
    field = PutAtomRecord(line, labels, serial, a);
    return std::string(line, kAtomRecordColumns);
}

}  // namespace

// Each field at the edge of its columns: written in them as the PDB format
// allows, or refused by name; no field is written past its columns.
TEST_F(PdbRecordsTest, AtomRecordFieldsAtTheirEdges) {
    BuildModel(1, {{"HETATM", " C1  ", "LIG", "B", 5, 1.5f, -2.25f, 3.0f}});
    PDBRecord& a = MODELS[1].PDB[1];
    a.occupancy = 1.0f;
    a.bFactor = 12.5f;
    a.element = "C";
    const PrintedLabels held = LabelsHeld(a);
    PdbField field = PdbField::None;
    EXPECT_EQ(atomRecord(held, 7, a, field),
              "HETATM    7  C1  LIG B   5       1.500  -2.250   3.000  1.00 12.50          C  ");
    EXPECT_EQ(field, PdbField::None);
    const struct {
        const char* label;
        long long serial;
        const char* resName;
        int resNum;
        float x, occupancy, bFactor;
        PdbField field;
        const char* columns;  // 7-11, 18-27, 31-38, 55-66 when written
    } cases[] = {
        {"serial past 99999", 100000, "LIG", 5, 1.5f, 1, 0, PdbField::None, "A0000|LIG B   5 |   1.500|  1.00  0.00"},
        {"last serial", 43770015, "LIG", 5, 1.5f, 1, 0, PdbField::None, "ZZZZZ|LIG B   5 |   1.500|  1.00  0.00"},
        {"serial past hybrid-36", 43770016, "LIG", 5, 1.5f, 1, 0, PdbField::Serial, ""},
        {"residue -999", 1, "LIG", -999, 1.5f, 1, 0, PdbField::None, "    1|LIG B-999 |   1.500|  1.00  0.00"},
        {"residue -1000", 1, "LIG", -1000, 1.5f, 1, 0, PdbField::ResNum, ""},
        {"residue 10000", 1, "LIG", 10000, 1.5f, 1, 0, PdbField::None, "    1|LIG BA000 |   1.500|  1.00  0.00"},
        {"residue 123456", 1, "LIG", 123456, 1.5f, 1, 0, PdbField::None, "    1|LIG BCFJK |   1.500|  1.00  0.00"},
        {"residue past hybrid-36", 1, "LIG", 1223056, 1.5f, 1, 0, PdbField::ResNum, ""},
        {"name of two", 1, "DG", 5, 1.5f, 1, 0, PdbField::None, "    1| DG B   5 |   1.500|  1.00  0.00"},
        {"name of four", 1, "A1AB", 5, 1.5f, 1, 0, PdbField::ResName, ""},
        {"coordinate 9999.999", 1, "LIG", 5, 9999.999f, 1, 0, PdbField::None, "    1|LIG B   5 |9999.999|  1.00  0.00"},
        {"coordinate moved past", 1, "LIG", 5, 12345.678f, 1, 0, PdbField::None,
         "    1|LIG B   5 |12345.68|  1.00  0.00"},
        {"coordinate beyond any", 1, "LIG", 5, 1e9f, 1, 0, PdbField::Coordinates, ""},
        {"B factor of four digits", 1, "LIG", 5, 1.5f, 1, 1256.64f, PdbField::None,
         "    1|LIG B   5 |   1.500|  1.001256.6"},
        {"occupancy beyond any", 1, "LIG", 5, 1.5f, 1e7f, 0, PdbField::Occupancy, ""},
    };
    for (const auto& c : cases) {
        PrintedLabels labels = held;
        labels.resName = c.resName;
        labels.residue.resNum = c.resNum;
        a.xyz[0] = c.x;
        a.occupancy = c.occupancy;
        a.bFactor = c.bFactor;
        const std::string line = atomRecord(labels, c.serial, a, field);
        EXPECT_EQ(field, c.field) << c.label;
        if (c.field != PdbField::None) {
            EXPECT_FALSE(UnfitFieldText(field, labels, c.serial, a).empty()) << c.label;
            continue;
        }
        EXPECT_EQ(line.substr(6, 5) + "|" + line.substr(17, 10) + "|" + line.substr(30, 8) + "|" + line.substr(54, 12),
                  c.columns)
            << c.label;
        EXPECT_EQ(line.substr(66), std::string(10, ' ') + "C  ") << c.label;
    }
}

// The TER record names the residue as an atom record does, its code only
// where it has one.
TEST_F(PdbRecordsTest, TerRecordsTakeTheResidueRules) {
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 12345}});
    PDBRecord& a = MODELS[1].PDB[1];
    std::string text;
    EXPECT_EQ(AppendTerRecord(text, 100001, LabelsHeld(a)), PdbField::None);
    a.insertion = 'B';
    PrintedLabels labels = LabelsHeld(a);
    labels.residue.resNum = 9;
    EXPECT_EQ(AppendTerRecord(text, 3, labels), PdbField::None);
    EXPECT_EQ(text, "TER   A0001      ALA AA1T5\nTER       3      ALA A   9B\n");
    labels.residue.resNum = -1000;
    EXPECT_EQ(AppendTerRecord(text, 4, labels), PdbField::ResNum);
    EXPECT_EQ(text.size(), 55u);  // nothing of the refused one
}

// A coordinate too wide for three decimals loses decimals, never columns.
TEST_F(PdbRecordsTest, CoordinateColumnsKeepTheirWidth) {
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1, 11.104f, -6.134f, 123456.7f},
                   {"ATOM", " CB  ", "ALA", "A", 1, -1234.5f, 0, 0}});
    MODELS[1].atomLine.set(1, "ATOM      1  CA  ALA A   1       0.000   0.000   0.000  1.00  0.00           C");
    MODELS[1].atomLine.set(2, "ATOM      2  CB  ALA A   1");
    std::string line;
    EXPECT_EQ(CurrentAtomLine(MODELS[1], 1, line), PdbField::None);
    EXPECT_EQ(line, "ATOM      1  CA  ALA A   1      11.104  -6.134123456.7  1.00  0.00           C");
    EXPECT_EQ(CurrentAtomLine(MODELS[1], 2, line), PdbField::None);
    EXPECT_EQ(line.substr(30, 24), "-1234.50   0.000   0.000");
    MODELS[1].PDB[2].xyz[0] = 1e9f;
    EXPECT_EQ(CurrentAtomLine(MODELS[1], 2, line), PdbField::Coordinates);
}

// A line written says where its atom is, however the atom moved, while the
// line held keeps the text as read; an atom without a stored line (read
// from mmCIF) is written as its record, numbered by its place.
TEST_F(PdbRecordsTest, AtomLinesFollowTheCoordinates) {
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1, 1.0f, 2.0f, 3.0f}, {"ATOM", " CB  ", "ALA", "A", 1, 0, 0, 0}});
    const std::string read = "ATOM      1  CA  ALA A   1       1.000   2.000   3.000  1.00  0.00           C";
    MODELS[1].atomLine.set(1, read);
    std::string line;
    CurrentAtomLine(MODELS[1], 1, line);
    EXPECT_EQ(line.substr(30, 24), "   1.000   2.000   3.000");
    MODELS[1].PDB[1].xyz[0] = 99.0f;
    CurrentAtomLine(MODELS[1], 1, line);
    EXPECT_EQ(line.substr(30, 24), "  99.000   2.000   3.000");
    EXPECT_EQ(MODELS[1].atomLine[1], read);
    EXPECT_EQ(CurrentAtomLine(MODELS[1], 2, line), PdbField::None);
    EXPECT_EQ(line.substr(0, 54), "ATOM      2  CB  ALA A   1       0.000   0.000   0.000");
}

// The chain, residue number and insertion code written are those the atom
// holds now, over the residue order the reader keeps in columns 22-26 and
// the code it read in 27; a number past 9999 takes hybrid-36 in 23-26 and
// leaves 27 to the code; one with no form there is refused.
TEST_F(PdbRecordsTest, AtomLinesFollowChainsAndResidueNumbers) {
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 171}});
    // The reader's 85 columns: the residue order in 22-26, the number in 81-85.
    const std::string kept = "ATOM      1  CA  ALA     1       1.000   2.000   3.000  1.00  0.00           C    171";
    MODELS[1].atomLine.set(1, kept);
    std::string line;
    CurrentAtomLine(MODELS[1], 1, line);
    EXPECT_EQ(line.substr(17, 10), "ALA A 171 ");
    EXPECT_EQ(line.substr(80), "  171");
    const struct {
        const char* chain;
        int number;
        char insertion;
        const char* columns;  // 22-27, empty when refused
        const char* last;     // 81-85
    } cases[] = {{"B", 1171, ' ', "B1171 ", " 1171"},   {"B", 171, 'C', "B 171C", "  171"},
                 {"", -3, ' ', "   -3 ", "   -3"},      {"C", 12345, 'A', "CA1T5A", "12345"},
                 {"C", 123456, ' ', "CCFJK ", "A0I3K"}, {"D", -1000, ' ', "", ""}};
    for (const auto& c : cases) {
        MODELS[1].PDB[1].chain = c.chain;
        MODELS[1].PDB[1].resNum = c.number;
        MODELS[1].PDB[1].insertion = c.insertion;
        const PdbField field = CurrentAtomLine(MODELS[1], 1, line);
        if (!*c.columns) {
            EXPECT_EQ(field, PdbField::ResNum) << c.number;
            continue;
        }
        EXPECT_EQ(line.substr(21, 6), c.columns) << c.number;
        EXPECT_EQ(line.substr(80), c.last) << c.number;
    }
    EXPECT_EQ(MODELS[1].atomLine[1], kept);
}
