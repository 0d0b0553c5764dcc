/*
 * Reads a two-model PDB file through read_coords_pdb, builds the NEF sequence rows and checks them
 * against residues taken straight from the file's fixed columns. The expected rows come from the
 * first model only. Their start, middle, end or single linking is worked out from where the chain
 * letter changes, so the check does not use the reader's own residue records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "coords/pdb_reader.h"
#include "model/library.h"
#include "model/state.h"
#include "restraints/nef_blocks.h"
#include "support/e2e.h"
#include "support/pdb_fixture.h"

using namespace quillon;

namespace {

struct Residue {
    std::string chain, number, name;
};

// The residues of the first model, read straight from the file's columns.
std::vector<Residue> ResiduesOfFirstModel(const std::string& path) {
    // Scans up to the first ENDMDL. A new residue begins when the chain (column 22) or residue
    // number (columns 23 to 26) changes, and the name comes from columns 18 to 20; the number
    // loses its leading spaces to match the row.
    std::vector<Residue> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0) {
        if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
        Residue r{line.substr(21, 1), line.substr(22, 4), line.substr(17, 3)};
        r.number.erase(0, r.number.find_first_not_of(' '));
        if (out.empty() || out.back().chain != r.chain || out.back().number != r.number) out.push_back(r);
    }
    return out;
}

// A residue opens its chain when the residue before is absent or in another chain, and closes its
// chain in the same way with the residue after.
std::string Linking(const std::vector<Residue>& rs, size_t i) {
    bool first = i == 0 || rs[i - 1].chain != rs[i].chain;
    bool last = i + 1 == rs.size() || rs[i + 1].chain != rs[i].chain;
    return first && last ? "single" : first ? "start" : last ? "end" : "middle";
}

}  // namespace

TEST(NefSequenceRowsTest, TwoChainPdbFileGivesStartAndEndPerChain) {
    ClearLibrariesForTests();
    ResetAllStateForTests();
    quillon_test::LoadPdbKeywordsForTests();
    const std::string path = quillon_test::DataFile("1gya_2models.pdb");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    NoF_crd = "1gya_2models.pdb";
    testing::internal::CaptureStdout();
    read_coords_pdb(f, "all");
    testing::internal::GetCapturedStdout();
    std::fclose(f);
    BuildNEFseqrecords();
    ClearLibrariesForTests();

    std::vector<Residue> want = ResiduesOfFirstModel(path);
    ASSERT_EQ(want.size(), 114u);  // chain A, 105 residues; chain B, 9 sugars
    ASSERT_EQ(seqnef.size(), want.size() + 1);
    int starts = 0, ends = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const NefDesc& row = seqnef[i + 1].row;
        EXPECT_EQ(row.value(1), want[i].chain) << i;
        EXPECT_EQ(row.value(2), want[i].number) << i;
        EXPECT_EQ(row.value(3), want[i].name) << i;
        EXPECT_EQ(row.value(4), Linking(want, i)) << i;
        starts += row.value(4) == "start";
        ends += row.value(4) == "end";
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    // Row 105 is chain A's last residue and row 106 chain B's first, since seqnef[0] is not a
    // residue.
    EXPECT_EQ(seqnef[105].row.value(4), "end");
    EXPECT_EQ(seqnef[106].row.value(4), "start");
}
