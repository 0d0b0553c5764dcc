/*
 * Checks the format dispatch: readwrite echoes its arguments and runs a reader by format code,
 * WriterFor picks a writer by use and code, WriterReady refuses the atom-numbered formats while no
 * model is loaded, and FormatCodeKnown and NamingCode describe the code table. Every test starts
 * from ResetAllStateForTests, so no model is loaded unless one is built. Output is captured so
 * that the messages can be compared exactly or searched for.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "model/state.h"
#include "interpreter/format_switch.h"

using namespace quillon;

namespace {
class FormatSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// readwrite gets a temporary file as its stream and the words "constraints" and "xplor", which its
// entry line echoes. DEBUG is set first because that line depends on it.
std::string callReader(int code, int debug = 0) {
    DEBUG = debug;
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    readwrite(code, f, "constraints", "xplor");
    std::string out = testing::internal::GetCapturedStdout();
    std::fclose(f);
    return out;
}
}  // namespace

TEST_F(FormatSwitchTest, TheEntryLineShowsUnlessDebugIsNegative) {
    // rfind with position 0 checks that the output starts with the entry line.
    EXPECT_EQ(callReader(FMT_JCOUP_DYANA).rfind("   .. readwrite  called with  constraints, xplor \n", 0), 0u);
    EXPECT_EQ(callReader(FMT_JCOUP_DYANA, -1).find("readwrite  called"), std::string::npos);
}

TEST_F(FormatSwitchTest, ReadersNotBuiltYetSaySoAndSidesNotUsedDoNothing) {
    EXPECT_NE(callReader(FMT_ROSETTA2).find("Quillon> reading ROSETTA 2 files is not available yet"),
              std::string::npos);
    // Write-only CHARMM reads nothing.
    EXPECT_EQ(callReader(FMT_CHARMM), "   .. readwrite  called with  constraints, xplor \n");
}

// Each write use looks in its own column; a missing writer says why once.
TEST_F(FormatSwitchTest, WritersByUseAndCode) {
    // said is the message expected when no writer exists for the pair; nullptr means a writer is
    // returned with nothing printed.
    struct Case {
        FormatUse use;
        int code;
        const char* said;  // nullptr: a writer is found, silently
    } cases[] = {
        {WRITE_DISTANCES, FMT_XPLOR, nullptr},
        {WRITE_LOWER_BOUNDS, FMT_DISMAN_UPL, nullptr},
        {WRITE_LOWER_BOUNDS, FMT_DYANA_UPL, "Quillon> writing DYANA upper-bound files is not available yet"},
        {WRITE_DIHEDRALS, FMT_DISCOVER, nullptr},
        {WRITE_DIHEDRALS, FMT_ROSETTA3, nullptr},
        {WRITE_RDCS, FMT_PALES_RDC, nullptr},
        {WRITE_RDCS, FMT_GROMACS_RDC, nullptr},
        {WRITE_RDCS, FMT_AMBER, nullptr},
        {WRITE_RDCS, FMT_NEF, nullptr},
        {WRITE_RDCS, FMT_CONGEN, "  > WRITER: ** the CONGEN form holds no RDCs: nothing written\n"},
        {WRITE_COORDINATES, FMT_RASMOL, nullptr},
        {WRITE_COORDINATES, FMT_XPLOR, "  > COORD_writer: *NOT YET* developed .. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.use) + " " + std::to_string(c.code));
        testing::internal::CaptureStdout();
        const FormatWriter write = WriterFor(c.use, c.code);
        const std::string out = testing::internal::GetCapturedStdout();
        // A writer is returned exactly when no message is expected.
        EXPECT_EQ(write != nullptr, c.said == nullptr);
        if (c.said) {
            // Said once: the first place is the last.
            EXPECT_NE(out.find(c.said), std::string::npos) << out;
            // The first and last positions of the message are equal only when it appears once.
            EXPECT_EQ(out.find(c.said), out.rfind(c.said)) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

// The forms that print atom numbers of model 1 need a model.
TEST_F(FormatSwitchTest, AtomNumberingFormsNeedAModel) {
    // With no model loaded after the reset, each of these formats is refused with the NO-model
    // warning.
    for (int code : {FMT_AMBER, FMT_GROMACS, FMT_GROMACS_RDC, FMT_AMMP}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(WriterReady(code)) << code;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("** Warning: NO model read; the "), std::string::npos);
    }
    // XPLOR does not need a model, so it is ready straight after the reset.
    EXPECT_TRUE(WriterReady(FMT_XPLOR));
}

TEST_F(FormatSwitchTest, CodesAndTheirNamingCodes) {
    for (int code : {1,  2,   21,  3,   31,  4,   5,    6,    7,    8,    9,    10,   20,   50,
                     61, 205, 300, 301, 302, 306, 2003, 2004, 2005, 2016, 2019, 2020, 2023, 2123})
        EXPECT_TRUE(FormatCodeKnown(code)) << code;
    for (int code : {0, 11, 99, 2018, 2024}) EXPECT_FALSE(FormatCodeKnown(code)) << code;
    // Each pair is a code and the code whose naming it uses. 5 names like 99 even though 99 is not
    // itself a known code, while 6, 3, 300 and 2016 name like themselves.
    const int naming[][2] = {{5, 99},  {21, 2},  {31, 3}, {302, 3}, {2123, 6},  {2023, 6},   {301, 300},
                             {306, 6}, {205, 8}, {6, 6},  {3, 3},   {300, 300}, {2016, 2016}};
    for (const auto& p : naming) EXPECT_EQ(NamingCode(p[0]), p[1]) << p[0];
}

TEST_F(FormatSwitchTest, ACodeOutsideTheTableIsAnInternalFault) {
    // Code 0 is not in the table, and readwrite ends the process with status 255, so EXPECT_EXIT
    // runs the call in a child process.
    EXPECT_EXIT(callReader(0), ::testing::ExitedWithCode(255), "");
}
