// A model is named by one rule in every message and file: its place among
// the models held, the number commands take and `see all` lists; the number
// it was read under follows only as such ("model 1 (read as model 28)").
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// The numbers of the MODEL records of a PDB text.
std::vector<int> modelRecords(const std::string& pdb) {
    std::vector<int> numbers;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "MODEL ") == 0) numbers.push_back(std::stoi(line.substr(6)));
    return numbers;
}

std::vector<int> oneTo(int n) {
    std::vector<int> numbers;
    for (int k = 1; k <= n; ++k) numbers.push_back(k);
    return numbers;
}

}  // namespace

// Before, write allmo wrote the numbers as read: MODEL 2 and 3 after move 1 3,
// 4-7 for a file numbering its models so, 4, 6 and 7 after delete 2, and after
// class the emptied model's place (48) for another model.
TEST(ModelNames, FilesAndMessagesNameEveryModelByItsPlace) {
    const struct Case {
        const char* file;
        const char* commands;
        int models;           // the MODEL records of both writes: 1..models
        const char* said[2];  // lines that name models, "" for none
    } cases[] = {
        {"1l2y_3models.pdb",
         "move 1 3\nsee model 2\n",
         2,
         {"SetModelProperties(): MODEL number: 2, Family", "[orig:   2], Model No.:   1\n"}},
        {"1l2y_3models.pdb", "copy 1 2\n", 3, {"", ""}},
        {"1l2y_models4to7.pdb",
         "select * * *\nevaluate gyration\nsee model 2\n",
         4,
         {"  Rgyration: ---Model   2---\n", "[orig:   2], Model No.:   5\n"}},
        {"1l2y_models4to7.pdb",
         "delete 2\nsee model 3\n",
         3,
         {"SetModelProperties(): MODEL number: 3, Family", "[orig:   3], Model No.:   7\n"}},
        {"pdb1brv.ent",
         "initial 3\nrepresent all heavy\nclass rmsd\n",
         47,
         {"  > WRITER: model 48 (read as model 3) holds no atoms: left out\n",
          "  > CLASS_rmsd: Lowest rmsd is:1.4082 for model (conformer) 1 (read as model 28)\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.commands);
        RunResult r = run(std::string("read pdb ") + c.file + "\n" + c.commands +
                              "see model 1\nwrite allmo allmo.pdb\nwrite coordinates pdb all coordinates.pdb\nquit\n",
                          {c.file});
        EXPECT_EQ(modelRecords(r.file("allmo.pdb")), oneTo(c.models));
        EXPECT_EQ(modelRecords(r.file("coordinates.pdb")), oneTo(c.models));
        for (const char* line : c.said) EXPECT_TRUE(has(r, line)) << line << r.out.substr(0, 4000);
    }
}
