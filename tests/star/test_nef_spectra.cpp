// Spectrum frames of NEF files: their headers, dimension and transfer loops
// and peaks, from small frames and from real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "model/state.h"
#include "core/text.h"
#include "star/nef_fixture.h"
#include "star/spectrum_writer.h"
#include "support/e2e.h"
#include "support/written_text.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// A 3-dimensional spectrum named name whose peak rows are given (index,
// peak_id, volume, height, three positions); the dimension rows number
// the dimensions ids.
std::string spectrumFrame(const std::string& name, const std::vector<std::string>& peaks,
                          const std::vector<int>& ids = {1, 2, 3}) {
    // The header holds four tags, which the first test expects to find kept in headerTags; the
    // experiment type is quoted because it contains a space.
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
    // Axis codes repeat every three dimensions, so frames with other dimension ids still get a
    // code for each row.
    const char* const axes[] = {"1H", "15N", "1H"};
    // Row i gets frequency 600+i plus .5 and width 1i.25: for i = 0, 1, 2 that is 600.5, 601.5,
    // 602.5 and 10.25, 11.25, 12.25.
    for (size_t i = 0; i < ids.size(); ++i)
        s += "      " + std::to_string(ids[i]) + " " + axes[i % 3] + " " + std::to_string(600 + i) + ".5 1" +
             std::to_string(i) + ".25 circular\n";
    // The transfer loop always holds two rows, 1-2 onebond and 1-3 through-space, and the peak
    // loop ends with is_restraint.
    s += "   stop_\n"
         "   loop_\n      _nef_spectrum_dimension_transfer.dimension_1\n"
         "      _nef_spectrum_dimension_transfer.dimension_2\n      _nef_spectrum_dimension_transfer.transfer_type\n"
         "      1 2 onebond\n      1 3 through-space\n   stop_\n"
         "   loop_\n      _nef_peak.index\n      _nef_peak.peak_id\n      _nef_peak.volume\n      _nef_peak.height\n"
         "      _nef_peak.position_1\n      _nef_peak.position_2\n      _nef_peak.position_3\n"
         "      _nef_peak.is_restraint\n";
    // Each peak row gets "." for is_restraint, so callers pass only the seven other values.
    for (const std::string& p : peaks) s += "      " + p + " .\n";
    return s + "   stop_\nsave_\n";
}

// Reads real files and checks the peaks of each spectrum it holds.
class NefSpectraFiles : public NefTest {
protected:
    // Reads a file from the test data's nef folder, with the same selector argument as read,
    // "peaks" by default.
    void readFile(const std::string& name, const char* what = "peaks") {
        read(ReadFile(DataFile("nef/" + name)), what);
    }
    // Peak counts of spectra 1 to spectract, in spectrum order, for comparison with a list per
    // file.
    std::vector<int> peakCounts() const {
        std::vector<int> counts;
        for (int s = 1; s <= spectract; ++s) counts.push_back(Spct[s].peakCount);
        return counts;
    }
};

}  // namespace

TEST_F(NefTest, ASpectrumKeepsItsHeaderDimensionsTransfersAndOnePeakPerPeakId) {
    // Four rows, of which two carry peak id 7, and the third has a null volume and a negative
    // height.
    read(spectrumFrame("n3d", {"1 7 10.5 2.5e5 8.25 120.5 4.75", "2 7 10.5 2.5e5 8.30 121.0 4.80",
                               "3 9 . -3.0 7.5 118.25 1.5", "4 11 1.0 2.0 9.0 130.0 2.0"}));
    ASSERT_EQ(spectract, 1);
    const SpectrumRecord& s = Spct[1];
    EXPECT_EQ(s.number, 1);
    EXPECT_EQ(s.dimensions, 3);
    EXPECT_EQ(s.experimentType, "15N NOESY-HSQC");
    // The header keeps its four tags in frame order; the stored experiment type loses its quotes.
    ASSERT_EQ(s.headerTags.size(), 4u);
    EXPECT_EQ(s.headerTags[0], "_nef_nmr_spectrum.sf_category");
    EXPECT_EQ(s.headerValues[3], "15N NOESY-HSQC");
    EXPECT_EQ(s.nef.frameName, "n3d");
    EXPECT_EQ(s.dimensionRows.size(), 3u);
    EXPECT_EQ(s.transferRows.size(), 2u);
    EXPECT_EQ(s.transferRows[1].valueOf("_nef_spectrum_dimension_transfer.transfer_type"), "through-space");
    // Dimension arrays are indexed from 1: axis 2 is 15N, frequency 3 is 602.5, width 2 is 11.25.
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
    // The third peak keeps row index 3, since row 2 merged into peak 7.
    EXPECT_EQ(PK[2].index, 3);
    EXPECT_FLOAT_EQ(PK[2].volume, 0.0f);  // a null
    EXPECT_FLOAT_EQ(PK[2].position[2], 118.25f);
    EXPECT_EQ(PK[3].spectrum, 1);
    EXPECT_EQ(PK[3].nef.valueOf("_nef_peak.is_restraint"), ".");  // a tag of no standard kept as a column
    EXPECT_FALSE(PK[4].present);
    // The message counts rows read (four) while the spectrum holds three peaks.
    EXPECT_TRUE(said("          4 peaks read from nef_nmr_spectrum n3d\n"));
    EXPECT_FALSE(said("not recognized")) << out;
}

TEST_F(NefTest, SpectraOfALaterFileFollowThoseHeldAndOnlyPeakSelectorsReadThem) {
    // Spectrum a's two peaks fill PK 1 and 2, so spectrum b numbers on from them.
    read(spectrumFrame("a", {"1 1 . 1 1 1 1", "2 2 . 1 1 1 1"}));
    read(spectrumFrame("b", {"1 1 . 5 2 2 2"}));
    ASSERT_EQ(spectract, 2);
    EXPECT_EQ(Spct[2].number, 2);
    EXPECT_EQ(Spct[2].firstPeak, 3);
    EXPECT_EQ(PK[3].spectrum, 2);
    EXPECT_FLOAT_EQ(PK[3].height, 5.0f);
    // Reading with any of these other selectors adds no spectrum.
    for (const char* what : {"seq", "shifts", "noe", "cons"}) {
        read(spectrumFrame("c", {"1 1 . 1 1 1 1"}), what);
        EXPECT_EQ(spectract, 2) << what;
    }
    // Clearing state empties the spectra and peaks down to one slot each, the unused slot 0, since
    // records count from 1.
    haz_ceros(TOPMODELS + 1);
    EXPECT_EQ(spectract, 0);
    EXPECT_EQ(Spct.size(), 1u);
    EXPECT_EQ(PK.size(), 1u);
}

TEST_F(NefTest, ADimensionOutsideTheSpectrumIsRefused) {
    StartCommand();
    // Dimension ids 1, 2 and 4 in a three-dimensional spectrum: the row for 4 is refused with a
    // message.
    read(spectrumFrame("bad", {"1 1 . 1 1 1 1"}, {1, 2, 4}));
    EXPECT_TRUE(said("dimension 4 of spectrum 'bad' lies outside its 3 dimensions, row refused"));
    EXPECT_EQ(Spct[1].dimensionRows.size(), 2u);
    // The refused row stops neither the two other dimension rows nor the peak, but the command
    // started above counts as failed.
    EXPECT_EQ(Spct[1].peakCount, 1);
    EXPECT_EQ(FailedCommands(), 1);
}

TEST_F(NefSpectraFiles, RealFilesGiveTheirSpectraAndPeaks) {
    struct Case {
        const char* file;
        std::vector<int> peaks;
        // An empty dimensions list skips the dimension check for that file.
        std::vector<int> dimensions;
    } cases[] = {
        {"2l9r_docr.nef", {168, 3098, 950}, {3, 3, 3}},
        {"CSROSETTA_test1.nef", {3155, 2707}, {4, 4}},
        {"CCPN_assignment_project.nef", {108, 92, 337, 175, 179}, {}},
        {"Commented_Example_v1_1.nef", {5, 1}, {3, 15}},
    };
    for (const Case& c : cases) {
        // State is reset for each file so its spectra number from 1.
        ResetAllStateForTests();
        readFile(c.file);
        EXPECT_EQ(peakCounts(), c.peaks) << c.file;
        for (size_t i = 0; i < c.dimensions.size(); ++i) EXPECT_EQ(Spct[i + 1].dimensions, c.dimensions[i]) << c.file;
    }
    // The commented example's cnoesy1: ten rows, five peaks; dummy15d: one
    // peak with fifteen positions.
    EXPECT_TRUE(said("         10 peaks read from nef_nmr_spectrum cnoesy1\n")) << out;
    // Spectrum 2 of the last file read has fifteen dimensions; its position vector has sixteen
    // slots, slot 0 unused, and the fifteenth is filled.
    const PeakRecord& deep = PK[Spct[2].firstPeak];
    ASSERT_EQ(deep.position.size(), 16u);
    EXPECT_NE(deep.position[15], 0.0f);
}

TEST_F(NefSpectraFiles, TwoFilesHoldTheirSpectraNumberedInTurn) {
    readFile("2l9r_docr.nef");
    readFile("CCPN_assignment_project.nef");
    // The first file's three spectra and the second's five give eight, numbered 1 to 8 in reading
    // order.
    ASSERT_EQ(spectract, 8);
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(Spct[s].number, s);
    EXPECT_EQ(Spct[8].peakCount, 179);
    // Peaks number on across both files: 168 + 3098 + 950 = 4216 from the first, and 891 more from
    // the second, end at 5107.
    EXPECT_EQ(Spct[8].lastPeak, 168 + 3098 + 950 + 108 + 92 + 337 + 175 + 179);
    EXPECT_EQ(Spct[8].nef.frameName, "cbcaconh");
}

namespace {

// A one-dimensional frame with no experiment type and no transfer loop, and a peak loop of four
// columns.
const char* const kOneDimension =
    "save_nef_nmr_spectrum_h1d\n"
    "   _nef_nmr_spectrum.sf_category nef_nmr_spectrum\n"
    "   _nef_nmr_spectrum.sf_framecode nef_nmr_spectrum_h1d\n"
    "   _nef_nmr_spectrum.num_dimensions 1\n"
    "   loop_\n      _nef_spectrum_dimension.dimension_id\n      _nef_spectrum_dimension.axis_code\n"
    "      1 1H\n   stop_\n"
    "   loop_\n      _nef_peak.index\n      _nef_peak.peak_id\n      _nef_peak.height\n      _nef_peak.position_1\n"
    "      1 1 3.0 4.5\n   stop_\nsave_\n";

}  // namespace

TEST_F(NefTest, SpectrumFramesAreWrittenWithEveryRowTheyWereReadWith) {
    // The three-dimensional frame with two rows for peak 7, followed by the one-dimensional frame.
    read(spectrumFrame("n3d", {"1 7 10.5 2.5e5 8.25 120.5 4.75", "2 7 10.5 2.5e5 8.30 121.0 4.80",
                               "3 9 . -3.0 7.5 118.25 1.5"}) +
         kOneDimension);
    ASSERT_EQ(spectract, 2);
    // Peak 7's second row is kept as its one assignment row, which lets the writer repeat it.
    EXPECT_EQ(PK[1].assignmentRows.size(), 1u);
    // Text written for selection "*", that is, every spectrum.
    const std::string text = WrittenText([](std::FILE* f) { write_spectra(f, "*"); });
    EXPECT_EQ(CountOf(text, "\nsave_nef_nmr_spectrum_"), 2) << text;
    EXPECT_NE(text.find("\nsave_nef_nmr_spectrum_n3d\n\n"), std::string::npos);
    // A header tag is padded to fifty characters and its value is quoted again for writing.
    EXPECT_NE(text.find(Formatted("    %-50s %s\n", "_nef_nmr_spectrum.experiment_type", "'15N NOESY-HSQC'")),
              std::string::npos);
    // Three dimension rows, two transfer rows; values of up to five
    // characters in six columns, longer ones in ten.
    EXPECT_EQ(CountOf(text, " circular \n"), 3);
    EXPECT_NE(text.find("         1     3     through-space\n"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, " onebond  \n") + CountOf(text, " through-space\n"), 2);
    // Peak 7's second row assigns it again and is written too.
    EXPECT_NE(text.find("         1     7     10.5  2.5e5 8.25  120.5 4.75  .    \n"), std::string::npos);
    EXPECT_NE(text.find("         2     7     10.5  2.5e5 8.30  121.0 4.80  .    \n"), std::string::npos);
    // Six-character values such as 118.25 take ten columns, while shorter ones such as -3.0 take
    // six.
    EXPECT_NE(text.find("         3     9     .     -3.0  7.5   118.25    1.5   .    \n"), std::string::npos);
    // The one-dimensional spectrum: an empty transfer loop, then its peak.
    EXPECT_NE(text.find("     loop_\n         _nef_spectrum_dimension_transfer.dimension_1\n"
                        "         _nef_spectrum_dimension_transfer.dimension_2\n"
                        "         _nef_spectrum_dimension_transfer.transfer_type\n\n     stop_\n"),
              std::string::npos)
        << text;
    // The one peak of the one-dimensional spectrum, height 3.0 and position 4.5.
    EXPECT_NE(text.find("         1     1     3.0   4.5  \n"), std::string::npos);
    // A number selects one spectrum.
    const std::string second = WrittenText([](std::FILE* f) { write_spectra(f, "2"); });
    EXPECT_EQ(CountOf(second, "\nsave_nef_nmr_spectrum_"), 1);
    EXPECT_NE(second.find("save_nef_nmr_spectrum_h1d"), std::string::npos);
}

TEST_F(NefTest, APeakTableListsTheDimensionsAndEachPeakOfTheSpectraSelected) {
    // Ten three-dimensional spectra s1 to s10, whose two peaks have heights n*1000 and n*1000+1,
    // so each spectrum's table can be told apart.
    for (int n = 1; n <= 10; ++n)
        read(spectrumFrame("s" + std::to_string(n), {Formatted("1 1 . %d 8.25 120.5 4.75", n * 1000),
                                                     Formatted("2 2 . %d 1 2 3", n * 1000 + 1)}));
    ASSERT_EQ(spectract, 10);
    const std::string two = WrittenText([](std::FILE* f) { write_peaklist(f, "2"); });
    // Spectrum 2's table: one commented line per dimension, then each peak's positions and its
    // height, 2000 and 2001.
    EXPECT_EQ(two, "#dimensions 3 \n"
                   "#id axis    frequency     SW        folding \n"
                   "#1   1H       600.50    10.250000   circular \n"
                   "#2  15N       601.50    11.250000   circular \n"
                   "#3   1H       602.50    12.250000   circular \n"
                   "     1     8.25000    120.50000      4.75000   2.00000000e+03 \n"
                   "     2     1.00000      2.00000      3.00000   2.00100000e+03 \n");
    // A selection string and the spectra it is expected to pick: a number picks that spectrum,
    // "s1" picks s1 and s10, and "11", "x" and "0" pick none.
    struct Case {
        const char* selection;
        std::vector<int> spectra;
    } cases[] = {
        {"*", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"10", {10}}, {"s1", {1, 10}}, {"11", {}}, {"x", {}}, {"0", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectedSpectra(c.selection), c.spectra) << c.selection;
        const std::string text = WrittenText([&c](std::FILE* f) { write_peaklist(f, c.selection); });
        // One "#dimensions" header is written for each spectrum selected, none when nothing is.
        EXPECT_EQ(CountOf(text, "#dimensions"), static_cast<int>(c.spectra.size())) << c.selection;
        testing::internal::CaptureStdout();
        // PeakTablesReady returns true only when the selection picks a spectrum; its printed
        // output is captured into out.
        EXPECT_EQ(PeakTablesReady(c.selection), !c.spectra.empty()) << c.selection;
        out = testing::internal::GetCapturedStdout();
        // Whatever the selection, the printed listing includes spectrum 10's line: three
        // dimensions, two peaks, peaks 19 to 20.
        EXPECT_TRUE(said("\n 10   s10                    3       2      19 -    20\n")) << out;
    }
    // out still holds the output of the last case, selection "0".
    EXPECT_TRUE(said("no spectrum selected by '0'"));
    ResetAllStateForTests();
    testing::internal::CaptureStdout();
    // With no spectra held, even "*" is not ready, and only the warning is printed after the
    // prompt.
    EXPECT_FALSE(PeakTablesReady("*"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quillon> **Warn** no spectra or peak list available \n");
}
