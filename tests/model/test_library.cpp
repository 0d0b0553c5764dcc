/*
 * Tests the readers that fill the global library tables from small test files: atom and dihedral
 * records from GenCons, PDB keywords, residue names and known distances. Each test clears the
 * libraries and global state before it starts and clears the libraries again at teardown, so no
 * table carries over. readMiniGenCons opens the small GenCons file, reads it, closes it and
 * returns the record count that GetLibraryData reports.
 */
#include <gtest/gtest.h>

#include "model/library.h"
#include "model/state.h"
#include "support/lib_fixture.h"

using namespace quillon;
using quillon_test::OpenMiniLib;

namespace {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLibrariesForTests();
        ResetAllStateForTests();
    }
    void TearDown() override { ClearLibrariesForTests(); }
};

int readMiniGenCons() {
    std::FILE* f = OpenMiniLib("GenCons.Lib");
    int n = GetLibraryData(f);
    std::fclose(f);
    return n;
}

}  // namespace

TEST_F(LibraryTest, GenConsWordsSplitAtTheAliasSign) {
    testing::internal::CaptureStdout();
    // The ROTAMER record is reported as meaningless and is not counted: five atom records are
    // read, alongside two dihedral records.
    EXPECT_EQ(readMiniGenCons(), 5);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("meaningless record in Lib `ROTAMER 7 ALA nothing'"), std::string::npos);
    EXPECT_EQ(DihLibRecords, 2);

    // The tables start at index 1, so Lib[2] is the second atom record.
    const LibRecord& ha = Lib[2];  // "HA" fills the five DYANA/CYANA fields
    for (const auto* f : {&ha.dyana, &ha.cyana, &ha.diana, &ha.dyanaAlias, &ha.cyanaAlias}) EXPECT_EQ(*f, "HA");

    const LibRecord& hb = Lib[3];  // "HB2=QB": name before, DIANA and aliases after
    EXPECT_EQ(hb.dyana, "HB2");
    EXPECT_EQ(hb.cyana, "HB2");
    EXPECT_EQ(hb.diana, "QB");
    EXPECT_EQ(hb.dyanaAlias, "QB");
    EXPECT_EQ(hb.cyanaAlias, "QB");
    EXPECT_EQ(hb.xplor, "HB2");
    EXPECT_EQ(hb.xplorAlias, "HB#");
    EXPECT_EQ(hb.pdb, "1HB");
    EXPECT_EQ(hb.iupac, "2HB");
    EXPECT_EQ(hb.rosetta, "1HB");

    // The keyword is kept as written; its case only matters when it is recognised.
    EXPECT_EQ(Lib[4].keyword, "atom");  // case of the record word does not matter
    EXPECT_EQ(Lib[5].keyword, "nmr");
    // Each table has an entry that is not present just past its last record.
    EXPECT_FALSE(Lib[6].present);  // end record
    EXPECT_EQ(DihLib[1].angleName, "PHI");
    EXPECT_EQ(DihLib[1].atoms[0], "C-");
    EXPECT_EQ(DihLib[2].resName, "ANY");
    EXPECT_FALSE(DihLib[3].present);
}

TEST_F(LibraryTest, SecondReadKeepsTheTables) {
    readMiniGenCons();
    testing::internal::CaptureStdout();
    EXPECT_EQ(readMiniGenCons(), 5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("already read??"), std::string::npos);
}

TEST_F(LibraryTest, KeywordsMatchAsCaseSensitivePrefixes) {
    // Before any keyword file is read, no word matches.
    EXPECT_EQ(IsPDBkeyword("HETATM"), 0);  // nothing loaded yet
    std::FILE* f = OpenMiniLib("PDBKeywords");
    testing::internal::CaptureStdout();
    PDBrecords = GetPDBkeywords(f);
    testing::internal::GetCapturedStdout();
    std::fclose(f);
    EXPECT_EQ(PDBrecords, 5);
    EXPECT_EQ(IsPDBkeyword("HETATM"), 1);
    EXPECT_EQ(IsPDBkeyword("ENDMDL"), 1);
    // Matching is case-sensitive, so "atom" fails. CRYST1 matches none of the five keywords read.
    EXPECT_EQ(IsPDBkeyword("atom"), 0);
    EXPECT_EQ(IsPDBkeyword("CRYST1"), 0);
}

TEST_F(LibraryTest, ResidueNamesTakeTheFullNameFromColumns12To41) {
    std::FILE* f = OpenMiniLib("Aminos.Lib");
    // Three residues are read into the tables starting at slot 1.
    EXPECT_EQ(GetResidueNames(f), 3);
    std::fclose(f);
    EXPECT_EQ(thr_letter[1], "ALA");
    EXPECT_EQ(one_letter[2], "R");
    EXPECT_EQ(all_letter[2], "Arginine");
    EXPECT_EQ(thr_letter[3], "DA");  // a name, as every record holds it: no blank completes it
    // Read again, the file replaces the table instead of adding to it.
    f = OpenMiniLib("Aminos.Lib");
    EXPECT_EQ(GetResidueNames(f), 3);
    std::fclose(f);
    EXPECT_EQ(NUMaminos, 3);
    // The size of 4 is the unused slot 0 plus the three residues.
    EXPECT_EQ(thr_letter.size(), 4u);
}

TEST_F(LibraryTest, KnownDistancesReadTheClassFromItsFirstLetter) {
    std::FILE* f = OpenMiniLib("Distances.Lib");
    GetKnownDistances(f);
    std::fclose(f);
    // Entries start at index 1. The flags for intra and sequential distances are set from the
    // class word.
    ASSERT_EQ(MaxDistKnown, 2);
    EXPECT_EQ(DistKnown[1].atom1, "HN");
    EXPECT_EQ(DistKnown[1].intra, 1);
    EXPECT_EQ(DistKnown[2].sequential, 1);
    EXPECT_FLOAT_EQ(DistKnown[2].longest, 3.6f);
    EXPECT_EQ(DistKnown[1].textBelow, "too_short");
    EXPECT_FALSE(DistKnown[3].present);
}

TEST_F(LibraryTest, KnownDistancesStopAt249Records) {
    std::FILE* f = std::tmpfile();
    // 260 identical lines, more than the reader takes.
    for (int i = 0; i < 260; ++i) std::fprintf(f, "HN HA *** 2.2 2.9 Intra a b\n");
    std::rewind(f);
    testing::internal::CaptureStdout();
    GetKnownDistances(f);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("more lines than allowed (250)"), std::string::npos);
    std::fclose(f);
    // Reading stops with a message, and MaxDistKnown is 250. The last entry present is
    // DistKnown[249], while DistKnown[250] is not present.
    EXPECT_EQ(MaxDistKnown, 250);
    EXPECT_TRUE(DistKnown[249].present);
    EXPECT_FALSE(DistKnown[250].present);
}
