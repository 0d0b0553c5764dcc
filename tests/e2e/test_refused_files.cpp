// A NEF or NMR-STAR file refused part-way leaves what was held as it was:
// one cut inside a row of a loop (between two values, or inside a value in
// quotes) is refused whole by read and by parse, the frames before the cut
// (its sequence, its shifts) with it. Before, read nef of 2L9R's file cut
// inside its distance loop failed but kept and wrote its 69 sequence rows
// and 748 shifts.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"
#include "support/written_text.h"

using namespace quillon_test;

namespace {

// `text` cut `after` characters past the first occurrence of `mark`.
std::string cutAfter(const std::string& text, const std::string& mark, size_t after) {
    const size_t at = text.find(mark);
    EXPECT_NE(at, std::string::npos) << mark;
    return text.substr(0, at + after);
}

}  // namespace

TEST(RefusedFiles, AStarFileCutInsideARowLeavesWhatWasHeld) {
    const std::string nef = ReadFile(DataFile("nef/2l9r_docr.nef"));
    const std::string dna = ReadFile(DataFile("nef/1nk2_excerpt.nef"));
    const std::string star = ReadFile(DataFile("star/1nk2_excerpt.str"));
    const std::string quotedNef = dna.substr(0, dna.find("         A  2   DG  H2''  2.87")) +
                                  "         A  2   DG  \"H1";
    const std::string quotedStar = star.substr(0, star.find("     1   7    DA   H1'")) + "     1   7    DA   \"H1";
    const struct {
        const char* command;  // the file cut.txt follows
        std::string text;
        const char* refused;  // the loop refused
    } cases[] = {
        {"read nef", cutAfter(nef, "\n         594   594   .  A  39", 25), "_nef_distance_restraint"},
        {"parse nef", cutAfter(nef, "\n         594   594   .  A  39", 25), "_nef_distance_restraint"},
        {"read nef", quotedNef, "_nef_chemical_shift"},
        {"read star", quotedStar, "_Atom_chem_shift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.refused);
        RunOptions options = WithText("cut.txt", c.text);
        options.inputs = {DataFile("1brv_noe.tbl"), DataFile("1brv_dih.tbl")};
        RunResult r = run("read nef 2l9r_docr.nef\nread aco xplor 1brv_dih.tbl\nwrite nef before.nef\n" +
                              std::string(c.command) + " cut.txt\nwrite nef after.nef\nquit\n",
                          {"nef/2l9r_docr.nef"}, options);
        EXPECT_TRUE(has(r, std::string(c.refused) + "' of frame '")) << r.out;
        EXPECT_TRUE(has(r, "the file is refused, what was held stays as it was")) << r.out;
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.file("before.nef"), "_nef_chemical_shift"));
        EXPECT_EQ(WithoutMoment(r.file("after.nef")), WithoutMoment(r.file("before.nef")));
    }
}
