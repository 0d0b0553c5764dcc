#include <gtest/gtest.h>

#include <cstdio>

#include "core/state.h"
#include "interpreter/format_switch.h"

using namespace quillon;

namespace {
class FormatSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

std::string callSwitch(int code, bool read, int debug = 0) {
    option = code;
    Leer = read;
    Escribir = !read;
    DEBUG = debug;
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    readwrite(f, 1, true, "constraints", "xplor");
    std::string out = testing::internal::GetCapturedStdout();
    std::fclose(f);
    return out;
}
}  // namespace

TEST_F(FormatSwitchTest, TheEntryLineShowsUnlessDebugIsNegative) {
    EXPECT_EQ(callSwitch(FMT_JCOUP_DYANA, true).rfind("   .. readwrite  called with  constraints, xplor \n", 0), 0u);
    EXPECT_EQ(callSwitch(FMT_JCOUP_DYANA, true, -1).find("readwrite  called"), std::string::npos);
}

TEST_F(FormatSwitchTest, SidesNotBuiltYetSaySoAndSidesNotUsedDoNothing) {
    EXPECT_NE(callSwitch(FMT_ROSETTA2, true).find("Quillon> reading ROSETTA 2 files is not available yet"),
              std::string::npos);
    // Read-only formats write nothing; write-only CHARMM reads nothing.
    EXPECT_EQ(callSwitch(FMT_JCOUP_DYANA, false), "   .. readwrite  called with  constraints, xplor \n");
    EXPECT_EQ(callSwitch(FMT_CHARMM, true), "   .. readwrite  called with  constraints, xplor \n");
}

TEST_F(FormatSwitchTest, CodesAndTheirNamingCodes) {
    for (int code : {1,  2,   21,  3,   31,  4,   5,    6,    7,    8,    9,    10,   20,   50,
                     61, 205, 300, 301, 302, 306, 2003, 2004, 2005, 2016, 2019, 2020, 2023, 2123})
        EXPECT_TRUE(FormatCodeKnown(code)) << code;
    for (int code : {0, 11, 99, 2018, 2024}) EXPECT_FALSE(FormatCodeKnown(code)) << code;
    const int naming[][2] = {{5, 99},  {21, 2},  {31, 3}, {302, 3}, {2123, 3},  {301, 300},
                             {306, 6}, {205, 8}, {6, 6},  {3, 3},   {300, 300}, {2016, 2016}};
    for (const auto& p : naming) EXPECT_EQ(NamingCode(p[0]), p[1]) << p[0];
}

TEST_F(FormatSwitchTest, ACodeOutsideTheTableIsAnInternalFault) {
    EXPECT_EXIT(callSwitch(0, true), ::testing::ExitedWithCode(255), "");
}
