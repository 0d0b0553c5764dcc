// Tests that read real files through the read command, in process: the
// shipped libraries loaded, the state fresh before and after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"

namespace quillon_test {

class ReadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ClearLibrariesForTests();
        quillon::ResetAllStateForTests();
        ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
        testing::internal::CaptureStdout();
        quillon::LoadLibraries();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        quillon::ClearLibrariesForTests();
        quillon::ResetAllStateForTests();
    }

    // Runs one read command line as the interpreter does; returns its output.
    static std::string run(const std::string& line) {
        quillon::Cmnd = line;
        testing::internal::CaptureStdout();
        quillon::ReadCommand(100);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace quillon_test
