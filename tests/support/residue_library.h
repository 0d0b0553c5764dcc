// A test fixture with the residue table and atom library of
// tests/data/residues: the 20 amino acids, MSE and HID in the residue
// table; the same residues and ORN in the atom library.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/library.h"
#include "model/state.h"

namespace quillon_test {

class ResidueLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ResetAllStateForTests();
        quillon::ClearLibrariesForTests();
        const std::string dir = std::string(QUILLON_TEST_DATA) + "/residues/";
        testing::internal::CaptureStdout();
        if (std::FILE* f = std::fopen((dir + "GenCons.Lib").c_str(), "r")) {
            quillon::GetLibraryData(f);
            std::fclose(f);
        }
        if (std::FILE* f = std::fopen((dir + "Aminos.Lib").c_str(), "r")) {
            quillon::NUMaminos = quillon::GetResidueNames(f);
            std::fclose(f);
        }
        testing::internal::GetCapturedStdout();
        quillon::Interactive = 0;
    }
    void TearDown() override {
        quillon::ClearLibrariesForTests();
        quillon::ResetAllStateForTests();
    }
};

}  // namespace quillon_test
