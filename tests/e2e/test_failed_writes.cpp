// Every command that writes a file, made to fail at each of its return
// paths: with nothing held to write, with an answer it refuses, and with a
// write that fails (a size limit that the largest file it writes exceeds, as
// a full disk would). It leaves no file where there was none, and every file
// it would have written or replaced is as it was, byte for byte: the files
// the same command writes when it succeeds are there before it, and the
// folder holds the same files with the same contents after it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kModels = "read pdb pdb1brv.ent\n";
const char* const kRestraints = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
const char* const kDihedrals = "read pdb pdb1brv.ent\nread aco xplor 1brv_dih.tbl\n";
const char* const kRdcs = "read pdb pdb1brv.ent\nread rdc xplor 6oc9_rdc_sani.tbl\n";
const char* const kShifts = "read pdb pdb1brv.ent\nread shifts 1brv.prot\n";
const char* const kExpected = "read pdb 6qeu_upload.pdb\nread shifts 6qeu_shifts.str\nevaluate expect shift 4.0\n";
const char* const kTensors = "read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef rdc\n";
const char* const kTwoModels = "read pdb 6qf8_2models.pdb\n";

const std::vector<std::string> k1brv = {"pdb1brv.ent", "1brv_noe.tbl",      "1brv_dih.tbl",
                                        "1brv.prot",   "6oc9_rdc_sani.tbl", "1brv_buried.lst"};
const std::vector<std::string> k6qeu = {"6qeu_upload.pdb", "star/6qeu_shifts.str"};
const std::vector<std::string> k2l9r = {"2l9r_model1.cif", "nef/2l9r_docr.nef"};
const std::vector<std::string> k6qf8 = {"6qf8_2models.pdb"};

struct WritingCommand {
    const char* label;
    const std::vector<std::string>* files;  // of tests/data
    const char* reads;                      // what the command needs held
    const char* command;                    // the command with its answers
    const char* refused;                    // the command with an answer it refuses; none: no answer to refuse
    // The command alone fails for want of what the reads give (a command
    // that reads its own input has no such path).
    bool needsReads = true;
    // The file whose write fails (the largest the command writes unless
    // named: gnuplot draws the largest of some, outside the limit's reach),
    // and those written whole before it that the command keeps whatever
    // follows (the files of the domains of the core, each whole on its own).
    const char* failing = nullptr;
    std::vector<std::string> keptBeforeFailing = {};
};

// The alignment of the residues of pdb1brv.ent with themselves, four columns.
std::string selfAlignment() {
    std::string text;
    const std::string letters = "VPCSTCEGNLACLSLCHIE";
    for (size_t k = 0; k < letters.size(); ++k) {
        const std::string number = std::to_string(171 + k);
        text += std::string("  ") + letters[k] + "  " + number + "       " + letters[k] + "  " + number + "\n";
    }
    return text;
}

const char* const kPir = ">P1;template\nstructureX:tmpl:1:A:5:A::::\nMKVLA*\n>P1;target\n"
                         "sequence:target:::::::0.00: 0.00\nMK-LA*\n";

const WritingCommand kCommands[] = {
    // the write command: every kind and form
    {"write coordinates", &k1brv, kModels, "write coordinates pdb all F\n", "write coordinates\nF\nall\nall\nfoo\n"},
    {"write upl", &k1brv, kRestraints, "write upl cyana F\n", "write upl\nF\nfoo\n"},
    {"write lol", &k1brv, kRestraints, "write lol cyana F\n", "write lol\nF\nfoo\n"},
    {"write constraints", &k1brv, kRestraints, "write constraints xplor F\n\n\n", "write constraints xplor F\nfoo\n"},
    {"write aco", &k1brv, kDihedrals, "write aco xplor F\n", "write aco\nF\nfoo\n"},
    {"write rdc", &k1brv, kRdcs, "write rdc xplor F\n", "write\nF\nrdc\nfoo\n"},
    {"write rdc amber", &k1brv, kRdcs, "write rdc amber F\n", nullptr},
    {"write shifts", &k1brv, kShifts, "write shifts nef F\n", "write\nF\nshifts\nfoo\n"},
    {"write sequence", &k1brv, kModels, "write sequence F\n", "write\nF\nsequence\nfoo\n"},
    {"write residue file", &k1brv, kModels, "write\nF\nRe\n", nullptr},
    {"write allmo", &k1brv, kModels, "write allmo F\n", nullptr},
    {"write nef", &k1brv, kRestraints, "write nef F\n", nullptr},
    {"write star", &k1brv, kRestraints, "write star F\n", nullptr},
    {"write rp", &k6qeu, kExpected, "write rp F\n", nullptr},
    {"write nnoesy", &k6qeu, kExpected, "write nnoesy F\n", nullptr},
    {"write cnoesy", &k6qeu, kExpected, "write cnoesy F\n", nullptr},
    {"write expect", &k6qeu, kExpected, "write expect cyana F\n", "write expect\nF\nfoo\n"},
    {"write phi", &k1brv, kModels, "write phi F\n", nullptr},
    {"write dihedral", &k1brv, kModels, "write dihedral F\n", nullptr},
    {"write noes", &k1brv, kRestraints, "write noes remove F\n", nullptr},
    {"write dar", &k2l9r, kTensors, "write dar 1\n", nullptr},
    {"write axis", &k1brv, "read pdb axes_2models.pdb\n", "write axis T\n", nullptr},
    {"write align", &k1brv, "read align pir A.ali\n", "write align x F\n", nullptr},
    {"write rmsd table", &k6qf8, kTwoModels, "write rmsd table 1-20 F\n", "write rmsd table F\nfoo\n"},
    {"write rmsd", &k6qf8, kTwoModels, "write rmsd F\n", nullptr, true, "Order_phi_psi"},
    {"split", &k1brv, kModels, "split P\n", nullptr},
    // the analyses and the jobs
    {"analysis", &k1brv, kRestraints, "analysis\nyes\n", "analysis\nfoo\n", true, "CONS.OUT"},
    {"see violation", &k1brv, kRestraints, "see violation noe F\n", nullptr},
    {"see noes ia", &k1brv, kRestraints, "see noes ia F\n", nullptr},
    {"see noes sum", &k1brv, kRestraints, "see noes sum F\n", nullptr},
    {"see noes file", &k1brv, kRestraints, "see noes all file F\n", nullptr},
    {"see ion", &k6qf8, kTwoModels, "see ion F\n", nullptr},
    {"dihedral", &k1brv, kModels, "dihedral all\nF\n", "dihedral\nfoo\n"},
    {"relax", &k1brv, kModels, "relax 1\nF\n", "relax\nfoo\n"},
    {"kabsch", &k1brv, kModels, "kabsch 1\n", "kabsch\nfoo\n"},
    {"hyper", &k1brv, kModels, "hyper 1\n\n\ncoordinates\nnone\nn\nn\nF\n", "hyper 1\n\n\ncoordinates\nfoo\n"},
    {"order", &k1brv, kModels, "order 0.9\n", "order\nfoo\n", true, "Order_phi_psi"},
    {"ramachandran", &k1brv, kModels, "ramachandran\nF\n1 1\n\nresname\nall\n", "ramachandran\nF\nfoo\n"},
    {"hbond", &k1brv, kModels, "hbond all\n", "hbond 1\nfoo\n"},
    {"close", &k6qf8, kTwoModels, "close 1\n\nall\n", "close 1\n\nfoo\n"},
    {"contacts", &k6qf8, kTwoModels, "contacts coordinates\n1\n\nall\n*\n", "contacts coordinates\n1\n\nfoo\n"},
    {"noes matrix", &k6qf8, kTwoModels, "noes matrix 1 5\n*\n", nullptr},
    {"expand", &k1brv, kModels, "expand\n", nullptr, true, nullptr, {"pdb1brv_b.pdb"}},
    {"homa", &k1brv, "", "homa pdb1brv.ent A.aln all hom 4\n", "homa pdb1brv.ent A.aln all hom x\n", false},
    {"rotamer", &k1brv, "read pdb pdb1brv.ent\nread buried 1brv_buried.lst\n", "rotamer 1 F\n", nullptr},
    {"evaluate", &k1brv, kModels, "evaluate phi\n", "evaluate distance\n1 1 n 2 n\n"},
    {"evaluate dar", &k2l9r, kTensors, "evaluate dar F\n", nullptr},
    {"rmsd", &k6qf8, kTwoModels, "rmsd coords backbone 1-5 1 F\n", "rmsd coords backbone\nfoo\n"},
    {"noes compl", &k1brv, kRestraints, "noes compl F\n", nullptr},
    {"congen", &k1brv, kModels, "congen\nj\nA\nno\nn\next\nsum\n\n1brv_noe.tbl\n", "congen\nj\nA\nfoo\n"},
};

using Folder = std::map<std::string, std::string>;  // name -> contents

// The files of the run's folder, but the run's own streams.
Folder folderOf(const RunResult& r) {
    Folder files;
    if (DIR* d = ::opendir(r.dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') files[e->d_name] = r.file(e->d_name);
        ::closedir(d);
    }
    return files;
}

RunResult runWith(const WritingCommand& c, const std::string& script, const Folder& older = {}, long limit = -1) {
    RunOptions options;
    options.texts = older;
    options.texts["A.ali"] = kPir;
    options.texts["A.aln"] = selfAlignment();
    options.inputs = {DataFile("write/axes_2models.pdb")};
    options.fileSizeLimit = limit;
    return run(script + "quit\n", *c.files, options);
}

// The folder before the run: the inputs, then the files the command writes
// when it succeeds, each holding an older text.
Folder olderFiles(const Folder& made) {
    Folder older;
    for (const auto& [name, text] : made) older[name] = "older " + name + "\n";
    return older;
}

// The names of the files that differ between two folders, each with what
// became of it.
std::string differences(const Folder& expected, const Folder& found) {
    std::string said;
    for (const auto& [name, text] : found) {
        const auto e = expected.find(name);
        if (e == expected.end()) said += name + " left (" + std::to_string(text.size()) + " bytes); ";
        else if (e->second != text)
            said += name + " changed (" + std::to_string(text.size()) + " bytes); ";
    }
    for (const auto& [name, text] : expected)
        if (!found.count(name)) said += name + " gone; ";
    return said;
}

class WritingCommands : public ::testing::TestWithParam<WritingCommand> {};

void PrintTo(const WritingCommand& c, std::ostream* out) { *out << c.label; }

std::string caseName(const testing::TestParamInfo<WritingCommand>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.label; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

}  // namespace

TEST_P(WritingCommands, FailingLeaveNoFileAndEveryFileAsItWas) {
    const WritingCommand& c = GetParam();
    // What the command writes when it succeeds.
    const RunResult inputs = runWith(c, "");
    const RunResult done = runWith(c, std::string(c.reads) + c.command);
    ASSERT_EQ(done.status, 0) << done.out;
    Folder made = folderOf(done);
    for (const auto& [name, text] : folderOf(inputs)) made.erase(name);
    ASSERT_FALSE(made.empty()) << done.out;
    const Folder older = olderFiles(made);
    Folder unchanged = folderOf(inputs);
    unchanged.insert(older.begin(), older.end());

    struct Failure {
        const char* path;
        std::string script;
        long limit;
    };
    std::vector<Failure> failures;
    if (c.needsReads) failures.push_back({"nothing held", c.command, -1});
    if (c.refused) failures.push_back({"a refused answer", std::string(c.reads) + c.refused, -1});
    std::string failing = c.failing ? c.failing : "";
    for (const auto& [name, text] : made)
        if (!c.failing && (failing.empty() || text.size() > made[failing].size())) failing = name;
    ASSERT_EQ(made.count(failing), 1u) << failing;
    failures.push_back(
        {"a write that fails", std::string(c.reads) + c.command, static_cast<long>(made[failing].size()) - 1});

    for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(f.path) + ": " + f.script);
        const RunResult r = runWith(c, f.script, older, f.limit);
        EXPECT_EQ(r.status, 1);
        Folder expected = unchanged;
        if (f.limit >= 0)
            for (const std::string& kept : c.keptBeforeFailing) expected[kept] = made[kept];
        EXPECT_EQ(differences(expected, folderOf(r)), "")
            << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandTable, WritingCommands, ::testing::ValuesIn(kCommands), caseName);
