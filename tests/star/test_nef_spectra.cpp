// Spectrum frames of NEF files: their headers, dimension and transfer loops
// and peaks, from small frames and from real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/state.h"
#include "star/nef_fixture.h"
#include "support/e2e.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// A 3-dimensional spectrum named name whose peak rows are given (index,
// peak_id, volume, height, three positions); the dimension rows number
// the dimensions ids.
std::string spectrumFrame(const std::string& name, const std::vector<std::string>& peaks,
                          const std::vector<int>& ids = {1, 2, 3}) {
    std::string s = "save_nef_nmr_spectrum_" + name +
                    "\n"
                    "   _nef_nmr_spectrum.sf_category nef_nmr_spectrum\n"
                    "   _nef_nmr_spectrum.sf_framecode nef_nmr_spectrum_" +
                    name +
                    "\n"
                    "   _nef_nmr_spectrum.num_dimensions 3\n"
                    "   _nef_nmr_spectrum.experiment_type '15N NOESY-HSQC'\n"
                    "   loop_\n      _nef_spectrum_dimension.dimension_id\n      _nef_spectrum_dimension.axis_code\n"
                    "      _nef_spectrum_dimension.spectrometer_frequency\n"
                    "      _nef_spectrum_dimension.spectral_width\n      _nef_spectrum_dimension.folding\n";
    const char* const axes[] = {"1H", "15N", "1H"};
    for (size_t i = 0; i < ids.size(); ++i)
        s += "      " + std::to_string(ids[i]) + " " + axes[i % 3] + " " + std::to_string(600 + i) + ".5 1" +
             std::to_string(i) + ".25 circular\n";
    s += "   stop_\n"
         "   loop_\n      _nef_spectrum_dimension_transfer.dimension_1\n"
         "      _nef_spectrum_dimension_transfer.dimension_2\n      _nef_spectrum_dimension_transfer.transfer_type\n"
         "      1 2 onebond\n      1 3 through-space\n   stop_\n"
         "   loop_\n      _nef_peak.index\n      _nef_peak.peak_id\n      _nef_peak.volume\n      _nef_peak.height\n"
         "      _nef_peak.position_1\n      _nef_peak.position_2\n      _nef_peak.position_3\n"
         "      _nef_peak.is_restraint\n";
    for (const std::string& p : peaks) s += "      " + p + " .\n";
    return s + "   stop_\nsave_\n";
}

// Reads real files and checks the peaks of each spectrum it holds.
class NefSpectraFiles : public NefTest {
protected:
    void readFile(const std::string& name, const char* what = "peaks") {
        read(ReadFile(DataFile("nef/" + name)), what);
    }
    std::vector<int> peakCounts() const {
        std::vector<int> counts;
        for (int s = 1; s <= spectract; ++s) counts.push_back(Spct[s].peakCount);
        return counts;
    }
};

}  // namespace

TEST_F(NefTest, ASpectrumKeepsItsHeaderDimensionsTransfersAndOnePeakPerPeakId) {
    read(spectrumFrame("n3d", {"1 7 10.5 2.5e5 8.25 120.5 4.75", "2 7 10.5 2.5e5 8.30 121.0 4.80",
                               "3 9 . -3.0 7.5 118.25 1.5", "4 11 1.0 2.0 9.0 130.0 2.0"}));
    ASSERT_EQ(spectract, 1);
    const SpectrumRecord& s = Spct[1];
    EXPECT_EQ(s.number, 1);
    EXPECT_EQ(s.dimensions, 3);
    EXPECT_EQ(s.experimentType, "15N NOESY-HSQC");
    ASSERT_EQ(s.headerTags.size(), 4u);
    EXPECT_EQ(s.headerTags[0], "_nef_nmr_spectrum.sf_category");
    EXPECT_EQ(s.headerValues[3], "15N NOESY-HSQC");
    EXPECT_EQ(s.nef.frameName, "n3d");
    EXPECT_EQ(s.dimensionRows.size(), 3u);
    EXPECT_EQ(s.transferRows.size(), 2u);
    EXPECT_EQ(s.transferRows[1].valueOf("_nef_spectrum_dimension_transfer.transfer_type"), "through-space");
    EXPECT_EQ(s.axisCode[2], "15N");
    EXPECT_FLOAT_EQ(s.frequency[3], 602.5f);
    EXPECT_FLOAT_EQ(s.width[2], 11.25f);
    EXPECT_EQ(s.folding[1], "circular");
    // The second row of peak 7 assigns it again: three peaks, positions of
    // the first row.
    EXPECT_EQ(s.firstPeak, 1);
    EXPECT_EQ(s.lastPeak, 3);
    EXPECT_EQ(s.peakCount, 3);
    EXPECT_EQ(PK[1].peakId, 7);
    EXPECT_FLOAT_EQ(PK[1].position[1], 8.25f);
    EXPECT_FLOAT_EQ(PK[1].height, 2.5e5f);
    EXPECT_EQ(PK[2].index, 3);
    EXPECT_FLOAT_EQ(PK[2].volume, 0.0f);  // a null
    EXPECT_FLOAT_EQ(PK[2].position[2], 118.25f);
    EXPECT_EQ(PK[3].spectrum, 1);
    EXPECT_EQ(PK[3].nef.valueOf("_nef_peak.is_restraint"), ".");  // a tag of no standard kept as a column
    EXPECT_FALSE(PK[4].present);
    EXPECT_TRUE(said("          4 peaks read from nef_nmr_spectrum n3d\n"));
    EXPECT_FALSE(said("not recognized")) << out;
}

TEST_F(NefTest, SpectraOfALaterFileFollowThoseHeldAndOnlyPeakSelectorsReadThem) {
    read(spectrumFrame("a", {"1 1 . 1 1 1 1", "2 2 . 1 1 1 1"}));
    read(spectrumFrame("b", {"1 1 . 5 2 2 2"}));
    ASSERT_EQ(spectract, 2);
    EXPECT_EQ(Spct[2].number, 2);
    EXPECT_EQ(Spct[2].firstPeak, 3);
    EXPECT_EQ(PK[3].spectrum, 2);
    EXPECT_FLOAT_EQ(PK[3].height, 5.0f);
    for (const char* what : {"seq", "shifts", "noe", "cons"}) {
        read(spectrumFrame("c", {"1 1 . 1 1 1 1"}), what);
        EXPECT_EQ(spectract, 2) << what;
    }
    haz_ceros(TOPMODELS + 1);
    EXPECT_EQ(spectract, 0);
    EXPECT_EQ(Spct.size(), 1u);
    EXPECT_EQ(PK.size(), 1u);
}

TEST_F(NefTest, ADimensionOutsideTheSpectrumIsRefused) {
    StartCommand();
    read(spectrumFrame("bad", {"1 1 . 1 1 1 1"}, {1, 2, 4}));
    EXPECT_TRUE(said("dimension 4 of spectrum 'bad' lies outside its 3 dimensions, row refused"));
    EXPECT_EQ(Spct[1].dimensionRows.size(), 2u);
    EXPECT_EQ(Spct[1].peakCount, 1);
    EXPECT_EQ(FailedCommands(), 1);
}

TEST_F(NefSpectraFiles, RealFilesGiveTheirSpectraAndPeaks) {
    struct Case {
        const char* file;
        std::vector<int> peaks;
        std::vector<int> dimensions;
    } cases[] = {
        {"2l9r_docr.nef", {168, 3098, 950}, {3, 3, 3}},
        {"CSROSETTA_test1.nef", {3155, 2707}, {4, 4}},
        {"CCPN_assignment_project.nef", {108, 92, 337, 175, 179}, {}},
        {"Commented_Example_v1_1.nef", {5, 1}, {3, 15}},
    };
    for (const Case& c : cases) {
        ResetAllStateForTests();
        readFile(c.file);
        EXPECT_EQ(peakCounts(), c.peaks) << c.file;
        for (size_t i = 0; i < c.dimensions.size(); ++i) EXPECT_EQ(Spct[i + 1].dimensions, c.dimensions[i]) << c.file;
    }
    // The commented example's cnoesy1: ten rows, five peaks; dummy15d: one
    // peak with fifteen positions.
    EXPECT_TRUE(said("         10 peaks read from nef_nmr_spectrum cnoesy1\n")) << out;
    const PeakRecord& deep = PK[Spct[2].firstPeak];
    ASSERT_EQ(deep.position.size(), 16u);
    EXPECT_NE(deep.position[15], 0.0f);
}

TEST_F(NefSpectraFiles, TwoFilesHoldTheirSpectraNumberedInTurn) {
    readFile("2l9r_docr.nef");
    readFile("CCPN_assignment_project.nef");
    ASSERT_EQ(spectract, 8);
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(Spct[s].number, s);
    EXPECT_EQ(Spct[8].peakCount, 179);
    EXPECT_EQ(Spct[8].lastPeak, 168 + 3098 + 950 + 108 + 92 + 337 + 175 + 179);
    EXPECT_EQ(Spct[8].nef.frameName, "cbcaconh");
}
