// The small test library of tests/data/minilib and the shipped lib/.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/library.h"
#include "model/state.h"

namespace quillon_test {

inline std::FILE* OpenMiniLib(const std::string& name) {
    return std::fopen((std::string(QUILLON_TEST_DATA) + "/minilib/" + name).c_str(), "r");
}

// The atom-name and dihedral library shipped in lib/, read quietly.
inline void LoadShippedAtomLibrary() {
    quillon::ClearLibrariesForTests();
    testing::internal::CaptureStdout();
    if (std::FILE* f = std::fopen((std::string(QUILLON_LIB_DIR) + "/GenCons.Lib").c_str(), "r")) {
        quillon::GetLibraryData(f);
        std::fclose(f);
    }
    testing::internal::GetCapturedStdout();
}

// The libraries the program reads at its start (from OrvelPATH), read
// quietly in place of any read before.
inline void LoadLibrariesQuietly() {
    quillon::ClearLibrariesForTests();
    testing::internal::CaptureStdout();
    quillon::LoadLibraries();
    testing::internal::GetCapturedStdout();
}

// Loads the small GenCons.Lib quietly, so that word tests never look for
// the library in OrvelPATH.
inline void LoadMiniGenCons() {
    std::FILE* f = OpenMiniLib("GenCons.Lib");
    testing::internal::CaptureStdout();
    quillon::GetLibraryData(f);
    testing::internal::GetCapturedStdout();
    std::fclose(f);
}

// Tests on models: a fresh state and the shipped atom-name library.
class ShippedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ResetAllStateForTests();
        LoadShippedAtomLibrary();
    }
    void TearDown() override {
        quillon::ClearLibrariesForTests();
        quillon::ResetAllStateForTests();
    }
};

// Tests of names and restraints: a fresh state and the libraries the
// program reads at its start.
class LoadedLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ResetAllStateForTests();
        LoadLibrariesQuietly();
    }
    void TearDown() override { quillon::ClearLibrariesForTests(); }
};

// Tests that look words up: a fresh state and the small GenCons.Lib.
class MiniLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ResetAllStateForTests();
        quillon::ClearLibrariesForTests();
        LoadMiniGenCons();
    }
    void TearDown() override { quillon::ClearLibrariesForTests(); }
};

}  // namespace quillon_test
