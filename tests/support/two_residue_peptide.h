// The small peptide the superposition, RMSD-table and RMSD-driver tests build
// their models from, and the fixture that gives them a fresh state with the
// residue range the program installs when none is set.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/state.h"
#include "support/e2e.h"
#include "support/tiny_model.h"

namespace quillon_test {

class ResidueRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::ResetAllStateForTests();
        quillon::FirstResidue = 1;
        quillon::LastResidue = 99;
    }
    void TearDown() override { quillon::ResetAllStateForTests(); }
};

// ALA 1 (N, CA, C, O, CB, HA) and GLY 2 (N, CA, C): a backbone off any line
// or plane, less the atoms named in `leftOut`.
inline std::vector<AtomLine> TwoResiduePeptide(const std::vector<std::string>& leftOut = {}) {
    std::vector<AtomLine> atoms = {
        {"ATOM", " N   ", "ALA", "A", 1, 1.2f, 0.3f, -0.4f}, {"ATOM", " CA  ", "ALA", "A", 1, 2.4f, 1.1f, 0.2f},
        {"ATOM", " C   ", "ALA", "A", 1, 3.3f, 0.2f, 1.5f},  {"ATOM", " O   ", "ALA", "A", 1, 3.0f, -1.0f, 1.9f},
        {"ATOM", " CB  ", "ALA", "A", 1, 1.9f, 2.5f, 0.9f},  {"ATOM", " HA  ", "ALA", "A", 1, 2.9f, 1.9f, -0.5f},
        {"ATOM", " N   ", "GLY", "A", 2, 4.4f, 0.8f, 2.2f},  {"ATOM", " CA  ", "GLY", "A", 2, 5.6f, 0.1f, 3.0f},
        {"ATOM", " C   ", "GLY", "A", 2, 6.1f, 1.4f, 3.9f}};
    atoms.erase(std::remove_if(atoms.begin(), atoms.end(),
                               [&](const AtomLine& a) {
                                   return std::find(leftOut.begin(), leftOut.end(), a.name) != leftOut.end();
                               }),
                atoms.end());
    return atoms;
}

}  // namespace quillon_test
