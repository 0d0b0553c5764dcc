// The relax and hyper commands in batch mode: their questions,
// defaults and refusals, and the current model they leave. The relax
// table's numbers are checked against numpy by tests/py/test_relax.py.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {
// The prompt hyper gives when it asks for its output file; the refusal cases below check it never
// appears, so each of them stops hyper before that question.
const char* const kHyperFileQuestion = "\n  > HYPER_builder: Output file name ?:_  ";
const char* const kNoMolecule = "  > HYPER_prep: ** No molecule read ** \n";
}  // namespace

// Relax runs twice on the 48 models, and both runs print the calculation line; afterwards which
// still reports 48 models.
TEST(RelaxCommand, ListsTheChosenModelAndKeepsTheCurrentModel) {
    RunResult r = run("read pdb pdb1brv.ent\nrelax 1\nrelax.out\nwhich\nrelax average\navg.out\nquit\n",
                      {"pdb1brv.ent"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CountOf(r.out, "  > RELAX_calc: ... Calculating dihedrals for 48 models in family  pdb1brv.ent ...\n"),
              2);
    const std::string table = r.file("relax.out");
    // rfind with position 0 matches only at the start, so the table must begin with the header of
    // model 1.
    EXPECT_EQ(table.rfind(" \n\n \t --- MODEL:    1 \n", 0), 0u) << table;
    EXPECT_EQ(CountOf(table, "\n   VAL  A 171"), 1);
    EXPECT_EQ(CountOf(table, "   ---  \n"), 1);  // the last residue has no next CA
    EXPECT_TRUE(has(r, "48 models are in memory, 48 model is being worked out"));
    // Counting rows that start with three spaces checks that the average table lists as many
    // residues as the table for model 1.
    EXPECT_EQ(CountOf(r.file("avg.out"), "\n   "), CountOf(table, "\n   "));
}

TEST(RelaxCommand, RefusalsEndTheCommandAsFailed) {
    // Asking for model 99 when 48 are held is refused, and so is answering exit to a question;
    // each case must end with status 1.
    for (const char* lines : {"relax 99\n", "relax 1\nexit\n", "relax\nexit\n"}) {
        RunResult r = run(std::string("read pdb pdb1brv.ent\n") + lines + "quit\n", {"pdb1brv.ent"});
        EXPECT_EQ(r.status, 1) << lines;
    }
    // With no PDB read, relax refuses before it asks anything.
    RunResult none = run("relax 1\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "  > RELAX_calc: ** No molecule read **"));
}

TEST(HyperCommand, WithoutAModelTheCoordinateRouteSaysSoAndNoModelAppears) {
    // The first hyper takes tolerances 0.5 and 1.0 and fails on the coordinate route. The second
    // accepts the defaults through blank answers and takes the restraint route, which writes
    // none.hyp.
    RunResult r = run("hyper\n0.5\n1.0\ncoordinates\nwhich\nhyper\n\n\nconstraints\nnone.hyp\nquit\n");
    EXPECT_EQ(r.status, 1);  // the coordinate route has no model
    EXPECT_TRUE(has(r, kNoMolecule));
    EXPECT_TRUE(has(r, " 0 models are in memory")) << r.out;
    // The restraint route writes the header and the closing lines.
    const std::string file = r.file("none.hyp");
    EXPECT_TRUE(has(file, "\n\n djlist ' Test of Hyper '\n  {\n  }\n")) << file;
}

TEST(HyperCommand, TheAnswersAndTheirRefusals) {
    const std::string read = "read pdb pdb1brv.ent\n";
    RunResult ok = run(read + "hyper 1\n3\n5\ncoordinates\nnone\nn\nn\nout.hyp\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_TRUE(has(ok.file("out.hyp"), "\n //       +/-   0.50 Angstroms allowed in distances \n"
                                        " //       +/-   1.00 Hertz allowed in J's \n"));
    EXPECT_FALSE(has(ok.file("out.hyp"), "              j"));  // no J couplings asked for
    // Blank answers take the default tolerances, and exit at the file question refuses. So the
    // question must have been printed and the status is 1.
    RunResult noFile = run(read + "hyper 1\n\n\ncoordinates\n6\nn\nn\nexit\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(noFile.status, 1);
    EXPECT_TRUE(has(noFile, kHyperFileQuestion));
    const struct {
        const char* lines;
        const char* says;
    } refused[] = {
        {"hyper 1\nexit\n", "allowed range in distances"},
        {"hyper 1\n\nexit\n", "allowed range in jcoup"},
        {"hyper 1\n\n\nquit\n", "Constraints or coordinates input file"},
        {"hyper 1\n\n\nsideways\n", "\nQuillon> *Option* `sideways' *NOT* available \n"},
        {"hyper 1\nfar\n", "`far' is no tolerance from "},
        {"hyper 1\n1e39\n", "`1e39' is no tolerance from "},
    };
    // Each case is refused at a tolerance or route answer, so the output-file question is never
    // reached.
    for (const auto& c : refused) {
        RunResult r = run(read + c.lines + "quit\n", {"pdb1brv.ent"});
        EXPECT_EQ(r.status, 1) << c.lines;
        EXPECT_TRUE(has(r, c.says)) << c.lines;
        EXPECT_FALSE(has(r, kHyperFileQuestion)) << c.lines;
    }
}
