/*
 * Tests of the mmCIF reader. A fixed atom-site header, kHead, is joined to model blocks built by
 * Model, and readCif hands the text to scanCIF through a temporary file while keeping what was
 * printed in out for said to search. Each test starts from the state that NefTest's SetUp gives,
 * and then checks MODELS, total_models and the printed lines. The tests cover alternate locations
 * and waters, models appended by a second read, the full reset that starts reading again, table
 * sizes, refused files, and chain codes of several characters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "core/text.h"
#include "star/mmcif_reader.h"
#include "star/nef_fixture.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// The header names 21 items, and every row that Model writes gives exactly 21 values. The first
// test expects ntags to be 21 for a row as it was read.
const char* const kHead =
    "data_1L2Y\n_entry.id 1L2Y\nloop_\n"
    "_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
    "_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_entity_id\n"
    "_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
    "_atom_site.Cartn_z\n_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n_atom_site.pdbx_formal_charge\n"
    "_atom_site.auth_seq_id\n_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n_atom_site.auth_atom_id\n"
    "_atom_site.pdbx_PDB_model_num\n";

// Residues 1 and 2 of 1L2Y: the CB of residue 2 at three alternate
// locations, a water without a label_seq_id, model `model`.
std::string Model(int model, const char* chain = "A") {
    const std::string m = std::to_string(model), c = chain;
    // Each row ends with auth_asym_id, auth_atom_id and the model number. The chain argument
    // therefore changes only the author chain, and label_asym_id stays A.
    auto row = [&](const char* atom) { return c + " " + atom + " " + m + "\n"; };
    std::string s;
    s += "ATOM 1 N N . ASN A 1 1 ? -8.901 4.127 -0.555 1.00 0.00 ? 1 ASN " + row("N");
    s += "ATOM 2 C CA . ASN A 1 1 ? -8.608 3.135 -1.618 1.00 0.00 ? 1 ASN " + row("CA");
    s += "ATOM 3 N N . LEU A 1 2 ? -6.379 4.031 -2.228 1.00 0.00 ? 2 LEU " + row("N");
    // The three CB rows differ only in label_alt_id (A, B, C) and in their coordinates and
    // occupancy. The first test expects the first of them to be kept (x -4.5, occupancy 0.50) and
    // each of the others to be reported and dropped.
    s += "ATOM 4 C CB A LEU A 1 2 ? -4.5 5.0 -2.0 0.50 12.34 ? 2 LEU " + row("CB");
    s += "ATOM 5 C CB B LEU A 1 2 ? -4.6 5.1 -2.1 0.30 12.34 ? 2 LEU " + row("CB");
    s += "ATOM 6 C CB C LEU A 1 2 ? -4.7 5.2 -2.2 0.20 12.34 ? 2 LEU " + row("CB");
    // The water has "." for label_seq_id, occupancy and B factor, and 101 as its author number.
    // The test expects resNum 101 and an occupancy of 1.0.
    s += "HETATM 7 O O . HOH B 2 . ? 1.0 2.0 3.0 . . ? 101 HOH " + row("O");
    return s;
}

class MmcifReaderTest : public NefTest {
protected:
    // The text is rewound after writing so that scanCIF reads it from the start. Stdout is
    // captured around the read only, so out holds just what this read printed.
    void readCif(const std::string& text) {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        testing::internal::CaptureStdout();
        scanCIF(f, "all", "mmCIF");
        out = testing::internal::GetCapturedStdout();
        std::fclose(f);
    }
};

}  // namespace

// Seven rows minus the two dropped CB copies give 5 atoms. ASN, LEU and HOH give 3 residues.
// Counting records from 1, PDB[4] is the kept CB and PDB[5] is the water.
TEST_F(MmcifReaderTest, AlternateLocationsWatersAndRecordValues) {
    readCif(std::string(kHead) + Model(1));
    ASSERT_EQ(total_models, 1) << out;
    const ModelRecord& m = MODELS[1];
    EXPECT_EQ(m.natoms, 5);  // one copy of the CB
    EXPECT_EQ(m.nres, 3);    // the water is a residue of its own
    EXPECT_TRUE(said(" mmCIF parser(): record with alternate data 'CB LEU 2'  discarding it \n"));
    const PDBRecord& cb = m.PDB[4];
    EXPECT_EQ(std::string(cb.atomName.c_str()), " CB  ");
    EXPECT_FLOAT_EQ(cb.xyz[0], -4.5f);
    EXPECT_FLOAT_EQ(cb.occupancy, 0.50f);
    EXPECT_FLOAT_EQ(cb.bFactor, 12.34f);
    const PDBRecord& water = m.PDB[5];
    EXPECT_EQ(std::string(water.recordName.c_str()), "HETATM");
    EXPECT_EQ(water.resNum, 101);
    EXPECT_FLOAT_EQ(water.occupancy, 1.0f);    // "." occupancy
    EXPECT_EQ(m.cif.row(5, water).ntags, 21);  // the row as read
    EXPECT_EQ(MODELS[0].natoms, 5);            // the working slot copies model 1
    EXPECT_EQ(NEFseqrecords, 1);
    EXPECT_TRUE(
        said("      1 models, each has  1 chains,    3 residues,       5 atoms,       5 total atom records \n"));
}

// A second file appends its models; after the full reset a read is a first
// read again.
TEST_F(MmcifReaderTest, ReadsAppendAndTheFullResetStartsAgain) {
    // Two models are read first. The next file adds its one model as the third, with serial 3, and
    // the reader says that the sequence records already exist.
    readCif(std::string(kHead) + Model(1) + Model(2));
    ASSERT_EQ(total_models, 2);
    readCif(std::string(kHead) + Model(1));
    EXPECT_EQ(total_models, 3);
    EXPECT_EQ(MODELS[3].natoms, 5);
    EXPECT_EQ(MODELS[3].serial, 3);
    EXPECT_TRUE(said("parseCIF(), sequence records already built"));
    // What haz_ceros(99999) prints is captured and dropped, so it never reaches out. After the
    // reset, the next read counts its model as 1 again.
    testing::internal::CaptureStdout();
    haz_ceros(99999);
    testing::internal::GetCapturedStdout();
    readCif(std::string(kHead) + Model(1));
    EXPECT_EQ(total_models, 1);
    EXPECT_EQ(MODELS[1].serial, 1);
    EXPECT_TRUE(said("parseCIF(), building NEF sequence records"));
}

// Each model's tables are sized to its own rows, not to the loop's.
TEST_F(MmcifReaderTest, EveryModelsTablesAreSizedToItsRows) {
    // Four models of 7 rows each are read. Each model's PDB table may hold at most its 7 rows plus
    // 2 slots, however many rows the loop held in total.
    readCif(std::string(kHead) + Model(1) + Model(2) + Model(3) + Model(4));
    ASSERT_EQ(total_models, 4) << out;
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(MODELS[m].natoms, 5);
        EXPECT_LE(MODELS[m].PDB.capacity(), 7u + 2u) << "model " << m;
    }
}

TEST_F(MmcifReaderTest, RefusedFilesLeaveTheModelsAsTheyWere) {
    readCif(std::string(kHead) + Model(1));
    // The first text has 100 blank lines and then a loop with no data_ block, and the test expects
    // it to be taken as no mmCIF file. The second text has a data block but no atom-site loop.
    // Neither read changes the model read before.
    readCif(std::string(100, '\n') + "\n\nloop_\n_atom_site.id\n1\n");
    EXPECT_TRUE(said(" ** File looks like no mmCIF file, returning"));
    readCif("data_x\n_entry.id X\n");
    EXPECT_TRUE(said("No atom-site loop"));
    EXPECT_EQ(total_models, 1);
    EXPECT_EQ(MODELS[1].natoms, 5);
}

// Codes of several characters take a chain each, never that of a chain of
// one character of the file; the read says them.
TEST_F(MmcifReaderTest, LongChainIdsGetLettersOfTheirOwn) {
    // The three blocks share model number 1, so they make one model of 15 atoms. PDB[1], PDB[6]
    // and PDB[11] are the first atoms of the AA, B and BB blocks. AA becomes A, B stays B, and BB,
    // finding B already taken, becomes C.
    readCif(std::string(kHead) + Model(1, "AA") + Model(1, "B") + Model(1, "BB"));
    ASSERT_EQ(total_models, 1);
    EXPECT_EQ(MODELS[1].nchains, 3);
    EXPECT_EQ(MODELS[1].PDB[1].chain.str(), "A");
    EXPECT_EQ(MODELS[1].PDB[6].chain.str(), "B");
    EXPECT_EQ(MODELS[1].PDB[11].chain.str(), "C");
    EXPECT_TRUE(said("chain codes of several characters held as chains of one: AA as A, BB as C"));
}
