// The select and verboseyn commands in batch mode: refusals, the capacity of
// residue ranges and the presets that need an earlier analysis. The atoms
// selected are checked by tests/py/test_select.py.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// The ensemble every select test reads; writeSelected's script names this same file, so each run
// must also pass it as an input.
const char* const kUbiquitin = "6qf8_upload.pdb";

// One model of `count` alanines, one CA atom each, numbered from 1.
std::string alanines(int count) {
    std::string text;
    char line[100];
    // The 100-byte buffer fits one fixed-width ATOM record of 80 columns plus its newline.
    for (int r = 1; r <= count; ++r) {
        // Residue r gets atom and residue number r and lies on the x axis at 3.8*r: residue 2 sits
        // at x 7.600, so neighbouring CA atoms are 3.8 apart.
        std::snprintf(line, sizeof line, "ATOM  %5d  CA  ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00           C\n", r, r,
                      3.8 * r, 0.0, 0.0);
        text += line;
    }
    // END closes the one model, so the file reads as a single model of `count` residues.
    return text + "END\n";
}

// Reads the ensemble, runs `commands`, then writes whatever selection is in force to sel.pdb;
// comparing sel.pdb across runs shows whether a later command changed the selection.
std::string writeSelected(const std::string& commands) {
    return "read pdb 6qf8_upload.pdb\n" + commands + "write coordinates pdb select sel.pdb\nquit\n";
}

}  // namespace

TEST(SelectCommand, WithoutModelsOrWithWordsThatNameNothingIsRefused) {
    RunResult r = run("select * 4-30 backbone\n");
    EXPECT_TRUE(has(r, "\n   *Warn* no models, read first some coordinates \n"));
    EXPECT_EQ(r.status, 1);

    // This baseline is the backbone selection alone; each refused line after it must leave sel.pdb
    // byte for byte the same, so a refusal keeps the earlier selection.
    const std::string before = run(writeSelected("select * 4-30 backbone\n"), {kUbiquitin}).file("sel.pdb");
    ASSERT_NE(before, "");
    for (const char* line :
         {"select foo", "select 30-40 * *", "select * XYZ *", "select", "select * #3 ca", "select 1 best ca"}) {
        r = run(writeSelected("select * 4-30 backbone\n" + std::string(line) + "\n"), {kUbiquitin});
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_EQ(r.file("sel.pdb"), before) << line;
    }
    // r holds the last case here, select 1 best ca, which prints its BESTSUPER trace even though
    // the command fails.
    EXPECT_TRUE(has(r, " --RES. SELECTION, ranges will be:   --BESTSUPER--\n"));
    r = run(writeSelected("select foo\n"), {kUbiquitin});
    EXPECT_TRUE(has(r, "  > SelectModule: *no* model selection given. Option reads: `foo' \n"));
}

TEST(SelectCommand, MoreThanTwoHundredRangesAreRefusedAndTheSessionGoesOn) {
    // Each alanine is its own residue, so select * ALA * yields 201 ranges, one over the 200 the
    // message reports.
    RunOptions o = WithText("ala.pdb", alanines(201));
    RunResult r = RunQuillon("read pdb ala.pdb\nselect * ALA *\nwhich\n", o);
    EXPECT_TRUE(has(r, " ** Quillon main menu(): ResRanges 201 greater than MAXRANGES 200\n"
                       " ** Quillon main menu(): increase MAXRANGES and recompile "))
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    // The model read before the refusal is still held, so the failure ends only that command.
    EXPECT_TRUE(has(r, "** 1 models are in memory"));
    EXPECT_EQ(r.status, 1);

    // 201 ranges within the 511 characters of a command line.
    std::string ranges = "1";
    // "1" plus 200 copies of ",1" gives 201 ranges in 401 characters.
    for (int k = 2; k <= 201; ++k) ranges += ",1";
    r = RunQuillon("read pdb ala.pdb\nselect * " + ranges + " *\nwhich\n", o);
    EXPECT_TRUE(has(r, " ** SelectResidueRanges(): ResRanges 201 greater than MAXRANGES 200\n"
                       " ** SelectResidueRanges(): increase MAXRANGES and recompile "));
    EXPECT_TRUE(has(r, "** 1 models are in memory"));
    EXPECT_EQ(r.status, 1);

    // Two hundred are held.
    r = RunQuillon("read pdb ala.pdb\nselect * 1-200 ca\nwrite coordinates pdb select sel.pdb\n", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.file("sel.pdb"), "ATOM  "), 200);
}

TEST(SelectCommand, CorePresetsNeedTheirAnalysisFirst) {
    const std::string before = run(writeSelected("select * 4-30 backbone\n"), {kUbiquitin}).file("sel.pdb");
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"select expanded", "Quillon> *Error* no expansion of the Kernwell core was yet performed\n"},
        {"select well", "Quillon> *Error* no well defined core was yet defined \n"},
        {"select core", "Quillon> *Error* no Kernwell core was yet found\n"},
    };
    for (const auto& c : cases) {
        // The same backbone selection precedes each preset, so an unchanged sel.pdb shows the
        // refused preset left it in place.
        RunResult r = run(writeSelected("select * 4-30 backbone\n" + std::string(c.line) + "\n"), {kUbiquitin});
        EXPECT_TRUE(has(r, c.error)) << c.line;
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.file("sel.pdb"), before) << c.line;
    }
}

TEST(SelectCommand, TracesByTheDebugLevel) {
    RunResult r = run(writeSelected("debug 1\nselect 2 28 ca\nselect 2 ALA ca\ndebug 2\nselect 3 28 ca\n"),
                      {kUbiquitin});
    EXPECT_TRUE(has(r, " -- MODEL SELECTION, Located model:   2  --ANYNUM-- \n"));
    EXPECT_TRUE(has(r, " -- RES. SELECT, Located mdl:   2 Res:  28, --ANYNUM--\n"));
    // select 2 ALA ca finds the alanine at residue 46 of chain A in model 2, as this expected
    // trace records.
    EXPECT_TRUE(has(r, " -- RES. SELECT, Located mdl:   2, chain: A, Res:  46, --RESIDUENAME--\n"));
    EXPECT_TRUE(has(r, " -- ATOM SELECTION, Ranges   1 \n"));
    // These atom traces come from select 3 28 ca, the one run after debug 2.
    EXPECT_TRUE(has(r, " -- ATOM SELECTION, range:  1, Located model:   3, Chain: A, Res:  28, Atom: "));
    EXPECT_EQ(r.status, 0);
}

TEST(VerboseCommand, AloneOnWithAnyWordOff) {
    // The counts and positions force the order on, off, on: verboseyn alone turns it on, verboseyn
    // on turns it off despite the word, and verb alone turns it on again.
    RunResult r = run("verboseyn\nverboseyn on\nverb\n");
    EXPECT_EQ(CountOf(r.out, " > verbose turned on "), 2);
    EXPECT_EQ(CountOf(r.out, " > verbose turned off "), 1);
    const size_t off = r.out.find(" > verbose turned off ");
    EXPECT_LT(r.out.find(" > verbose turned on "), off);
    EXPECT_GT(r.out.rfind(" > verbose turned on "), off);
}
