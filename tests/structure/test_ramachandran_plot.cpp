/*
 * Checks which residues an answer takes: "all" in any case or "al" takes every residue, "pro" or a
 * word starting with it takes prolines, and a residue name only that residue.
 */
#include <gtest/gtest.h>

#include "structure/ramachandran_plot.h"

using namespace quillon;

TEST(RamachandranPlot, ResiduesTakenByTheAnswer) {
    const struct {
        const char* answer;
        const char* residue;
        bool taken;
    } cases[] = {
        {"all", "GLY", true},  {"ALL", "ALA", true},  {"al", "PRO", true},       {"PRO", "PRO", true},
        {"pro", "PRO", true},  {"PRO", "GLY", false}, {"pr", "PRO", false},      {"ala", "ALA", true},
        {"ala", "GLY", false}, {"", "GLY", false},    {"prolines", "PRO", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlotTakesResidue(c.answer, c.residue), c.taken) << c.answer << " " << c.residue;
}
