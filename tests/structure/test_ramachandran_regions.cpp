// The bins, the maps and the counting of the Ramachandran region statistics.
// The counts over real ensembles are checked against gemmi by
// tests/py/test_ramachandran_regions.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coords/labels.h"
#include "model/state.h"
#include "core/tokens.h"
#include "interpreter/cmd_evaluate.h"
#include "structure/ramachandran_regions.h"
#include "support/e2e.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

class RamachandranRegions : public quillon_test::ResidueLibraryTest {
protected:
    // Model 1 of the ubiquitin ensemble as the only model, as the reader leaves it.
    void loadUbiquitin() {
        // Builds model 1 from the data file's first model, then runs the label check with
        // ScopedKeyModel holding 1 and the printed text discarded.
        quillon_test::BuildModel(1, quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb")));
        const ScopedKeyModel keep(1);
        testing::internal::CaptureStdout();
        check_label_pdb(LABELS_READ);
        testing::internal::GetCapturedStdout();
    }
};

int countedIn(RamaScheme scheme) { return CountRamachandranRegions(1, 1, scheme, false)[0].counted; }

}  // namespace

// 36 rows of 36 bins split phi and psi into 10-degree steps over the full 360.
TEST(RamachandranMaps, FiveMapsOf36RowsOf36Columns) {
    for (RamaMap map : {RamaMap::General, RamaMap::Glycine, RamaMap::Proline, RamaMap::PreProline, RamaMap::OneMap}) {
        const auto& rows = RamaMapRows(map);
        ASSERT_EQ(rows.size(), 36u);
        for (const char* row : rows) EXPECT_EQ(std::strlen(row), 36u) << row;
    }
}

TEST(RamachandranMaps, BinsOfAngles) {
    struct Case {
        float phi, psi;
        int column, row;
    } cases[] = {
        {-60, -45, 13, 23}, {-180, 0, 1, 18}, {179.9f, 179.9f, 36, 1}, {180, 180, 1, 36}, {-180, -180, 1, 36},
    };
    // Bins are 1-based. The cases fit column = floor((phi + 180) / 10) + 1 and row = 36 -
    // floor((psi + 180) / 10), with 180 wrapping to -180: (-60, -45) gives column 12 + 1 = 13 and
    // row 36 - 13 = 23.
    for (const Case& c : cases) {
        const std::optional<RamaBin> bin = RamaBinOf(c.phi, c.psi);
        ASSERT_TRUE(bin) << c.phi << " " << c.psi;
        EXPECT_EQ(bin->column, c.column) << c.phi;
        EXPECT_EQ(bin->row, c.row) << c.psi;
    }
    // Map rows are indexed by row - 1, then column - 1, so [22][12] is the bin of (-60, -45).
    EXPECT_EQ(RamaMapRows(RamaMap::General)[22][12], 'F');
    EXPECT_EQ(RamaMapRows(RamaMap::OneMap)[22][12], 'A');
    // 999 and -360 give no bin, in either place.
    for (float undefined : {999.0f, -360.0f}) {
        EXPECT_FALSE(RamaBinOf(undefined, 0));
        EXPECT_FALSE(RamaBinOf(0, undefined));
    }
}

TEST(RamachandranMaps, TheMapOfAResidueByItsNameAndTheNext) {
    // A next residue of PRO, in any case, picks the pre-proline map, except that glycine and
    // proline keep their own maps.
    EXPECT_EQ(FourMapsMapOf("ALA", "PRO"), RamaMap::PreProline);
    EXPECT_EQ(FourMapsMapOf("GLY", "PRO"), RamaMap::Glycine);
    EXPECT_EQ(FourMapsMapOf("PRO", "PRO"), RamaMap::Proline);
    EXPECT_EQ(FourMapsMapOf("ALA", "pro"), RamaMap::PreProline);
    EXPECT_EQ(FourMapsMapOf("LEU", "GLY"), RamaMap::General);
}

TEST_F(RamachandranRegions, CountsResiduesTwoToTheLastButOneOfLibraryNames) {
    loadUbiquitin();
    const int all = countedIn(RamaScheme::FourMaps);
    EXPECT_EQ(all, 74);  // residues 2 to 75 of 76
    int glyPro = 0;
    // Each bool adds 1 for a glycine or proline among the counted residues.
    for (int r = 2; r <= 75; ++r) glyPro += MODELS[1].DIH[r].resName == "GLY" || MODELS[1].DIH[r].resName == "PRO";
    // The one-map scheme leaves out each glycine and proline the four-map scheme counts.
    EXPECT_EQ(countedIn(RamaScheme::OneMap), all - glyPro);
    // A name outside the residue library drops that residue from the count.
    MODELS[1].DIH[5].resName = "XYZ";
    EXPECT_EQ(countedIn(RamaScheme::FourMaps), all - 1);
}

TEST_F(RamachandranRegions, AllowedIncludesFavoredAndProCheckIsClearedAfterTheCommand) {
    loadUbiquitin();
    testing::internal::CaptureStdout();
    Cmnd = "evaluate ramachandr";
    EvaluateCommand(TOKEN_EVALUATE);
    // Model 99 does not exist, so this command stops with no such model; ProCheck must still be 0
    // afterwards.
    Cmnd = "evaluate procheck x 99";
    EvaluateCommand(TOKEN_EVALUATE);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ProCheck, 0);
    EXPECT_NE(out.find("Quillon>  EVAL_RAMA  ** no such model \n"), std::string::npos) << out;
    const std::string summary = "  Richardson  for all models   Favored : ";
    const size_t at = out.find(summary);
    ASSERT_NE(at, std::string::npos) << out;
    const double favored = std::atof(out.c_str() + at + summary.size());
    // Allowed is searched for after the summary, and 9 skips "Allowed: "; allowed includes
    // favored, so it can be no smaller.
    const double allowed = std::atof(out.c_str() + out.find("Allowed: ", at) + 9);
    EXPECT_GE(allowed, favored);
    EXPECT_GT(favored, 50.0);
}
