// An ensemble whose models differ in size (made from five models of
// pdb1brv.ent: one whole, one without its last three residues, one without
// its first two, one without the protons of its even residues, one of 30
// atoms) through the commands that walk several models at once. The
// sanitizer build checks every index into the atom and residue tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const std::vector<int> kAtomsPerModel = {262, 210, 232, 208, 30};

std::vector<int> atomsPerModel(const std::string& pdb) {
    std::vector<int> counts;
    size_t at = 0;
    while ((at = pdb.find('\n', at)) != std::string::npos) {
        ++at;
        if (pdb.compare(at, 6, "MODEL ") == 0) counts.push_back(0);
        if (pdb.compare(at, 5, "ATOM ") == 0 && !counts.empty()) ++counts.back();
    }
    return counts;
}

}  // namespace

TEST(UnequalModels, CrossModelCommandsKeepEachModelWhole) {
    const std::string script =
        "read pdb 1brv_unequal.pdb\nread constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n"
        "missing all\ncheck\nsee violation noe viol.txt\nfitt 1 heavy\nfitt table\n"
        "rmsd coords backbone 171-189 1 rmsd1.txt\nrmsd coords heavy 171-180 average rmsd2.txt\nsee rmsd\n"
        "order 0.9\nrmsd best\naverage backbone\nwrite coordinates pdb average ave.pdb\nalign 1 5\nalign 3 2\n"
        "fix stereo\nto xplor\nto iupac\ncore -bb\nexpand\nwrite coordinates pdb all out.pdb\nsplit\nquit\n";
    RunResult r = run(script, {"1brv_unequal.pdb", "1brv_noe.tbl", "1brv_dih.tbl"}, WithoutPlots());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.file("viol.txt").find("Final --global-- Summary for 5 models, 261 NOEs/model"), std::string::npos);
    EXPECT_EQ(atomsPerModel("\n" + r.file("out.pdb")), kAtomsPerModel);
    for (size_t m = 0; m < kAtomsPerModel.size(); ++m)
        EXPECT_EQ(CountOf(r.file("prot_" + std::to_string(m + 1) + ".pdb"), "\nATOM "), kAtomsPerModel[m]) << m + 1;
    EXPECT_EQ(CountOf("\n" + r.file("ave.pdb"), "\nATOM "), kAtomsPerModel[0]);
}

// A copy of pdb1brv.ent that stops after 100 atoms of its last model, with
// no ENDMDL or END: the read says that model is incomplete; one whose last
// model is smaller but closed is a choice of the file, read without a word.
TEST(UnequalModels, AFileCutInsideItsLastModelIsSaidToBe) {
    const std::string pdb = ReadFile(DataFile("pdb1brv.ent"));
    size_t at = pdb.rfind("\nMODEL ");
    for (int atoms = 0; atoms < 100; ++atoms) at = pdb.find("\nATOM ", at + 1);
    const std::string cut = pdb.substr(0, pdb.find('\n', at + 1) + 1);
    RunResult r = run("read pdb cut.pdb\nquit\n", {}, WithText("cut.pdb", cut));
    EXPECT_TRUE(has(r.out, "** Warning: the last model of file `cut.pdb' is incomplete: 100 atoms against 262 in the "
                           "first model, and no ENDMDL or END closes it\n"))
        << r.out;
    EXPECT_EQ(r.status, 0);
    RunResult closed = run("read pdb cut.pdb\nquit\n", {}, WithText("cut.pdb", cut + "ENDMDL\nEND\n"));
    EXPECT_FALSE(has(closed.out, "is incomplete"));
    RunResult whole = run("read pdb pdb1brv.ent\nquit\n", {"pdb1brv.ent"});
    EXPECT_FALSE(has(whole.out, "is incomplete"));
}
