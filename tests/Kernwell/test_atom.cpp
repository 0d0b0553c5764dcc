/*
 * Tests the atom type built from an 86-column line: how it reads its columns, picks its element,
 * writes an 80-column record and a description line, averages atoms, keeps its B-factor, and
 * compares. Each test builds atoms from kernwellLine, so only the columns that helper fills are
 * exercised. State is reset before and after each test, because the B-column test sets the globals
 * critical_OP and minimal_OP, which would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Kernwell/atom.h"
#include "Kernwell/core_atoms.h"
#include "model/state.h"

using namespace quillon;

namespace {

// An atom line as GetLineKernwell makes it (86 columns); the element in
// columns 77-78 as the program stores it (" C").
std::string kernwellLine(int index, const char* name, const char* res, const char* chain, int resIndex, float x,
                         float y, float z, const char* element = " C", int resNum = 0, char selected = ' ',
                         char insertion = ' ') {
    // With every value in its width the format fills 86 columns; 160 leaves room for a wider
    // number, which snprintf would otherwise cut off silently.
    char line[160];
    // Column by column: record 1-6, serial 7-11, name 13-17, residue 18-20, chain 22, residue
    // index 23-26, coordinates 31-54, occupancy 55-60, B 61-66, blank 73-76, element 77-78,
    // residue number 80-84, insertion 85, selection flag 86.
    std::snprintf(line, sizeof line,
                  "%-6.6s%5d %-5.5s%3.3s %1.1s%4d    %8.3f%8.3f%8.3f%6.2f%6.2f      %-4.4s%-2.2s %5d%c%c", "ATOM  ",
                  index, name, res, chain, resIndex, x, y, z, 1.0, 0.0, "", element, resNum, insertion, selected);
    return line;
}

// Shared fixture: every test starts from cleared global state and leaves none behind.
class KernwellAtom : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

}  // namespace

TEST_F(KernwellAtom, ParsesTheColumnsOfItsLine) {
    const atom a(kernwellLine(17, " CA  ", "GLY", "A", 5, 1.5f, -2.25f, 10.125f, "C", 175, 's'));
    // The atom keeps its whole source line, so the record writer can copy columns back from it.
    EXPECT_EQ(a.line.size(), 86u);
    EXPECT_EQ(a.name, "CA");
    EXPECT_EQ(a.chainLetter(), 'A');
    // A one-letter element "C" lands in column 77 with column 78 blank, and still reads as C.
    EXPECT_EQ(a.element, 'C');
    EXPECT_EQ(a.resSeq, 5);
    EXPECT_EQ(a.resNum, 175);
    // The residue number is read signed: "   -3" in columns 80-84 gives -3.
    EXPECT_EQ(atom(kernwellLine(1, " CA  ", "GLY", "A", 1, 0, 0, 0, " C", -3)).resNum, -3);
    EXPECT_EQ(a.IndexInModel(), 17);
    EXPECT_TRUE(a.isSelected());
    EXPECT_FLOAT_EQ(a.xyz[0], 1.5f);
    EXPECT_FLOAT_EQ(a.xyz[1], -2.25f);
    EXPECT_FLOAT_EQ(a.xyz[2], 10.125f);
    // A freshly read atom has no domain, no order parameter and the unset B-factor -1.
    EXPECT_EQ(a.domain, 0u);
    EXPECT_EQ(a.orderParameter, 0u);
    EXPECT_FLOAT_EQ(a.bFactor, -1.0f);
    // The description is chain, element, name and the residue number from columns 80-84, not the
    // residue index 5 from columns 23-26.
    EXPECT_EQ(a.GetAtomDescription(), "A C CA 175");
    EXPECT_EQ(atom(kernwellLine(2, " CA  ", "GLY", "A", 1, 0, 0, 0, " C", 5)).GetAtomDescription(), "A C CA 5");
}

// Residues of one number told apart by their insertion codes (9, 9A) are
// two residues: their atoms have keys of their own, the code goes back to
// column 27 of the record and into the listings.
TEST_F(KernwellAtom, TheInsertionCodeIsPartOfTheResidue) {
    // Both atoms carry residue number 9 and differ by the insertion code in column 85 (and by
    // residue index).
    const atom plain(kernwellLine(1, " CA  ", "ASP", "A", 9, 0, 0, 0, " C", 9));
    const atom coded(kernwellLine(2, " CA  ", "GLY", "A", 10, 0, 0, 0, " C", 9, ' ', 'A'));
    EXPECT_EQ(coded.insertion, 'A');
    EXPECT_EQ(coded.GetAtomDescription(), "A C CA 9A");
    EXPECT_FALSE(plain == coded);
    std::string record;
    ASSERT_TRUE(coded.WriteAtomRecord(record));
    // Columns 23-27 of the record: the number right-aligned in four columns, then the code in
    // column 27.
    EXPECT_EQ(record.substr(22, 5), "   9A") << record;
    // WriteAtomDesc overwrites record with the description line, which ResidueText reads as
    // "chain:number" followed by the code.
    coded.WriteAtomDesc(record);
    EXPECT_EQ(ResidueText({record}), "A:9A") << record;
}

TEST_F(KernwellAtom, ElementFromColumn78OnlyForTheHeavyElementsItNames) {
    struct Case {
        const char* name;
        const char* element;
        char expected;
    };
    // Column 14 is the second column of the name field.
    const Case cases[] = {{" HA  ", "", 'H'}, {" HA  ", " C", 'C'}, {" CA  ", " H", 'C'}, {"1HD2 ", " H", 'H'}};
    for (const Case& c : cases)
        EXPECT_EQ(atom(kernwellLine(1, c.name, "LEU", "A", 1, 0, 0, 0, c.element)).element, c.expected)
            << c.name << " / " << c.element;
}

// The B column (61-66): a positive B-factor as it stands, otherwise a value set from the order
// parameter against critical_OP and minimal_OP.
TEST_F(KernwellAtom, BColumnFromTheBFactorOrTheScaledOrderParameter) {
    critical_OP = 20.0f;
    minimal_OP = 5.0f;
    atom a(kernwellLine(1, " CA  ", "ALA", "A", 1, 0, 0, 0));
    std::string record;
    struct Case {
        float bFactor;
        size_t orderParameter;
        const char* column;
    };
    // 12.5 is written as is; B-factor -1 or 0 with no order parameter gives 61; an order parameter
    // of 20 (critical) gives 35; 5 (minimal) gives 60; 2, below the minimum, also gives 60.
    const Case cases[] = {{12.5f, 0, " 12.50"}, {-1.0f, 0, " 61.00"}, {-1.0f, 20, " 35.00"},
                          {-1.0f, 5, " 60.00"}, {-1.0f, 2, " 60.00"}, {0.0f, 0, " 61.00"}};
    for (const Case& c : cases) {
        a.bFactor = c.bFactor;
        a.orderParameter = c.orderParameter;
        // One atom and one record are reused across the cases, so each pass overwrites the last.
        a.WriteAtomRecord(record);
        EXPECT_EQ(record.substr(60, 6), c.column) << c.bFactor << " / " << c.orderParameter;
    }
}

// The record takes each value by the rule of its columns: coordinates
// rounded to three decimals, none cut to 999.999, a B column of four digits
// with one decimal.
TEST_F(KernwellAtom, RecordCarriesResidueNumberCoordinatesDomainAndBColumn) {
    // z = 1234.5 needs all eight columns ("1234.500"), the widest value that still fits.
    atom a(kernwellLine(3, " N   ", "SER", "A", 2, 0, -1.0f, 1234.5f, " N", 172));
    a.xyz[0] = 12.3456f;
    a.domain = 2;
    a.bFactor = 7.25f;
    std::string record;
    ASSERT_TRUE(a.WriteAtomRecord(record));
    ASSERT_EQ(record.size(), 80u);
    EXPECT_EQ(record.substr(0, 22), a.line.substr(0, 22));
    EXPECT_EQ(record.substr(22, 4), " 172");
    // 12.3456 rounds to 12.346; the domain, 2, becomes the occupancy "  2.00".
    EXPECT_EQ(record.substr(30, 24), "  12.346  -1.0001234.500");
    EXPECT_EQ(record.substr(54, 12), "  2.00  7.25");
    a.bFactor = 1256.64f;
    ASSERT_TRUE(a.WriteAtomRecord(record));
    // 1256.64 has four integer digits, so only one decimal fits in six columns.
    EXPECT_EQ(record.substr(60, 6), "1256.6");
    a.xyz[0] = 1e9f;
    // 1e9 does not fit eight columns, so the write is refused.
    EXPECT_FALSE(a.WriteAtomRecord(record));
    a.xyz[0] = 12.3456f;
    a.bFactor = 7.25f;
    ASSERT_TRUE(a.WriteAtomRecord(record));
    // Columns 67-80 of the record are copied from the same columns of the source line.
    EXPECT_EQ(record.substr(66), a.line.substr(66, 14));

    std::string description;
    a.WriteAtomDesc(description);
    // Serial, chain, residue index, residue number, name, residue.
    EXPECT_EQ(description, "    3 A    2  172   N   SER");
}

TEST_F(KernwellAtom, AveragedAtomTakesTheReferenceAndWritesItsDomainAsOccupancy) {
    atom reference(kernwellLine(1, " CA  ", "ALA", "A", 1, 1, 2, 3));
    reference.domain = 2;
    reference.orderParameter = 9;
    const atom other(kernwellLine(1, " CA  ", "ALA", "A", 1, 3, 4, 5));
    // The mean of (1,2,3) and (3,4,5) is (2,3,4); the domain, order parameter and a cleared
    // selection flag come from the reference.
    const atom mean(reference, {&reference, &other});
    EXPECT_FLOAT_EQ(mean.xyz[0], 2.0f);
    EXPECT_FLOAT_EQ(mean.xyz[1], 3.0f);
    EXPECT_FLOAT_EQ(mean.xyz[2], 4.0f);
    EXPECT_FLOAT_EQ(mean.occupancy, 2.0f);
    EXPECT_EQ(mean.orderParameter, 9u);
    EXPECT_EQ(mean.selFlag, ' ');
    std::string record;
    mean.WriteAtomRecord(record);
    EXPECT_EQ(record.substr(54, 6), "  2.00");
}

TEST_F(KernwellAtom, SetBFactorKeepsTheSmallestUntilANegativeValueResetsIt) {
    atom a(kernwellLine(1, " CA  ", "ALA", "A", 1, 0, 0, 0));
    // A larger value (7 after 5) leaves the B-factor unchanged; a smaller one (3) replaces it.
    a.setBFactor(5.0f);
    a.setBFactor(7.0f);
    EXPECT_FLOAT_EQ(a.bFactor, 5.0f);
    a.setBFactor(3.0f);
    EXPECT_FLOAT_EQ(a.bFactor, 3.0f);
    a.setBFactor(-1.0f);
    EXPECT_FLOAT_EQ(a.bFactor, -1.0f);
}

TEST_F(KernwellAtom, PredicatesAndEquality) {
    // Protein (N, CA, C) and nucleotide (P, OP1, C4') backbone names.
    for (const char* name : {" N   ", " CA  ", " C   ", " P   ", " OP1 ", " C4' "})
        EXPECT_TRUE(atom(kernwellLine(1, name, "ALA", "A", 1, 0, 0, 0)).isBBAtom()) << name;
    for (const char* name : {" O   ", " CB  ", " HA  ", " C6  "})
        EXPECT_FALSE(atom(kernwellLine(1, name, "ALA", "A", 1, 0, 0, 0)).isBBAtom()) << name;
    const atom ca(kernwellLine(1, " CA  ", "ALA", "A", 4, 0, 0, 0, " C", 12));
    EXPECT_TRUE(ca.isTraceAtom());
    EXPECT_FALSE(ca.isSelected());
    // The residue number as read, not the residue index, names the residue.
    EXPECT_TRUE(ca == atom(kernwellLine(9, " CA  ", "ALA", "A", 2, 5, 5, 5, " C", 12)));
    EXPECT_FALSE(ca == atom(kernwellLine(1, " CA  ", "ALA", "B", 4, 0, 0, 0, " C", 12)));
    EXPECT_FALSE(ca == atom(kernwellLine(1, " CA  ", "ALA", "A", 4, 0, 0, 0, " C", 13)));
}
