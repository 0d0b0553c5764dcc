// Sequence files through the real program: a sequence alone lets
// restraints be read and converted before any coordinates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// The names that `see sequence` listed: the words between the prompt that
// follows the read and the next prompt.
std::vector<std::string> listedNames(const std::string& out) {
    const size_t read = out.find("Returning to menu \n");
    const size_t from = out.find("Quillon> ", read) + 9;
    std::istringstream in(out.substr(from, out.find("Quillon>", from) - from));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The first word of every line of a CYANA sequence file, its charge sign
// dropped.
std::vector<std::string> cyanaNames(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string w;
        if (!(words >> w)) continue;
        if (w.back() == '+' || w.back() == '-') w.pop_back();
        names.push_back(w);
    }
    return names;
}

}  // namespace

TEST(SequenceFiles, RestraintsReadAndWrittenWithASequenceAlone) {
    RunResult r = run("read sequence 1brv.seq\n158\nsee sequence\nread constraints xplor 1brv_noe.tbl\n"
                      "write upl cyana out.upl\nquit\n",
                      {"1brv.seq", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  >READ_sequence: Starting at residue number 158\n")) << r.out;
    EXPECT_TRUE(has(r, "\n  > SEQ_rdr: 32 residues have been read. Returning to menu \n"));
    const std::vector<std::string> expected = cyanaNames(DataFile("1brv.seq"));
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(listedNames(r.out), expected) << r.out;
    EXPECT_TRUE(has(r, "   261 TOTAL constraints read \n"));
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
    EXPECT_TRUE(has(r, "   261 Final NOEs (    0 ambiguous) written \n"));
    EXPECT_EQ(CountOf(r.file("out.upl"), "\n"), 3 + 261);
}

// A CYANA sequence with charged residue names and a ligand not in the
// residue table.
TEST(SequenceFiles, CyanaSequenceWithChargedNames) {
    RunResult r = run("read sequence 2hm9.seq\n101\nsee sequence\nquit\n", {"2hm9.seq"});
    EXPECT_TRUE(has(r, "\n *warn* problem around line   1 with residue 'TRR' \n")) << r.out;
    EXPECT_TRUE(has(r, "\n  > SEQ_rdr: 162 residues have been read. Returning to menu \n"));
    std::vector<std::string> expected = cyanaNames(DataFile("2hm9.seq"));
    ASSERT_EQ(expected.front(), "TRR");
    expected.erase(expected.begin());
    EXPECT_EQ(listedNames(r.out), expected);
}

TEST(SequenceFiles, AFileWithoutResiduesLeavesTheSequenceUnknown) {
    RunResult r = run("read sequence 1brv_noe.tbl\n\nread constraints xplor 1brv_noe.tbl\nquit\n", {"1brv_noe.tbl"});
    EXPECT_TRUE(has(r, "  >READ_sequence: ** `1brv_noe.tbl' not read: an XPLOR/CNS restraint file: read it with read "
                       "constraints xplor 1brv_noe.tbl\n"))
        << r.out;
    EXPECT_TRUE(has(r, "First you *HAVE TO* read a sequence file"));
    EXPECT_TRUE(has(r, "\nQuillon> 2 commands failed, the first at line 1 of the script\n")) << r.out;
}

// The NEF reader takes a sequence file by the form word "nef", the suffix
// .nef or a NEF text; a path that merely holds the letters "nef" goes to the
// sequence reader.
TEST(SequenceFiles, NefByFormWordSuffixOrTextNotByLettersInThePath) {
    const std::string nef = ReadFile(DataFile("nef/2l9r_docr.nef")), seq = ReadFile(DataFile("1brv.seq"));
    RunOptions options;
    options.prepare = [&](const std::string& dir) {
        ::mkdir((dir + "/benefit").c_str(), 0755);
        std::ofstream(dir + "/benefit/seq.txt") << seq;
        std::ofstream(dir + "/docr.nef") << nef;
        std::ofstream(dir + "/molecule.txt") << nef;
    };
    struct Case {
        const char* script;
        const char* seen;
    } cases[] = {
        {"read sequence nef docr.nef\n", "         69 residues read \n"},
        {"read sequence docr.nef\n", "         69 residues read \n"},
        {"read sequence molecule.txt\n", "         69 residues read \n"},
        {"read sequence benefit/seq.txt\n158\n", "\n  > SEQ_rdr: 32 residues have been read. Returning to menu \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = RunQuillon(std::string(c.script) + "quit\n", options);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r, c.seen)) << r.out;
        EXPECT_FALSE(has(r, "Output file name") || has(r, "file name ?")) << r.out;
    }
}

// Ubiquitin's sequence in the forms of write sequence; a second ensemble of
// another sequence leaves see sequence listing the models' residues.
TEST(SequenceFiles, WrittenInEachFormAndListedFromTheModels) {
    const std::string ubiquitin = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
    RunResult r = run("read pdb 6qf8_upload.pdb\nwrite sequence s.txt one\nwrite sequence p.txt pir\n"
                      "write sequence x.txt xplor\nwrite sequence a.txt asdp\nwrite sequence y.txt xyz\n"
                      "read pdb 6qeu_upload.pdb\nsee sequence\nquit\n",
                      {"6qf8_upload.pdb", "6qeu_upload.pdb"});
    EXPECT_EQ(r.file("s.txt"), ">Name zqv, , 76 residues|\n" + ubiquitin + "\n");
    std::string pir = "  ";
    for (size_t i = 0; i < 70; i += 10) pir += ubiquitin.substr(i, 10) + (i == 60 ? "\n  " : " ");
    EXPECT_EQ(r.file("p.txt"), ">P1;XXXX_XXXXX \nSEQUENCE PRODUCED BY QUILLON\n" + pir + ubiquitin.substr(70) + "*\n");
    const std::string xplor = r.file("x.txt");
    EXPECT_EQ(xplor.find("!SEQRES  A   76\nMET GLN ILE PHE VAL LYS THR LEU THR GLY \n"), 0u) << xplor;
    EXPECT_EQ(CountOf(xplor, "\n"), 1 + 8);
    EXPECT_EQ(CountOf(r.file("a.txt"), "\n"), 16);  // 76 fields, five a line
    EXPECT_TRUE(has(r, " **Error**: Format 'xyz' not understood nor implemented \n"));
    EXPECT_FALSE(r.exists("y.txt"));
    EXPECT_TRUE(has(r, "Quillon> 1 command failed"));
    const size_t listed = r.out.rfind("Quillon>   MET   GLN   ILE   PHE ") + 9;
    ASSERT_GT(listed, 9u);
    std::istringstream names(r.out.substr(listed, r.out.find("Quillon>", listed) - listed));
    int count = 0;
    for (std::string name; names >> name;) ++count;
    EXPECT_EQ(count, 76);
}

// The program's own three-letter file, a header line before each chain,
// reads back to the residues of both chains, each its own chain, without a
// warning.
TEST(SequenceFiles, OwnThreeLetterFileReadsBack) {
    RunResult r = run("read pdb 1brv_two_chains.pdb\nwrite sequence s.txt three\nquit\n", {"1brv_two_chains.pdb"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string written = r.file("s.txt");
    ASSERT_EQ(CountOf(written, "!SEQRES"), 2) << written;
    RunResult back = RunQuillon("read sequence s.txt\n1\nquit\n", WithText("s.txt", written));
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_FALSE(has(back, "*warn*")) << back.out;
    EXPECT_TRUE(has(back, "  > SEQ_rdr: VAL PRO CYS SER THR CYS GLU GLY ASN LEU ALA CYS LEU SER LEU CYS HIS ILE GLU \n"
                          "  > SEQ_rdr: chain A: 10 residues\n  > SEQ_rdr: chain B: 9 residues\n"
                          "  > SEQ_rdr: 19 residues have been read."))
        << back.out;
}

// A CONGEN card numbers its residues 1 to n: the disulfides the file names
// (SSBOND 173-186 and 176-182 of 1BRV, which begins at 171) follow, and
// those on a residue the sequence lacks are said and left out.
TEST(SequenceFiles, ACongenCardNumbersTheDisulfidesAsItsResidues) {
    RunResult r = run("read pdb pdb1brv.ent\nwrite\ns.seq\nsequence\nthree\ncongen\n", {"pdb1brv.ent"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("s.seq"), "\nDISULFIDE\n    2\n    3   16 \n    6   12 \n")) << r.file("s.seq");

    std::string pdb = ReadFile(DataFile("pdb1brv.ent"));
    pdb.replace(pdb.find("CYS A  186"), 10, "CYS A  286");
    r = RunQuillon("read pdb b.pdb\nwrite\ns.seq\nsequence\nthree\ncongen\n", WithText("b.pdb", pdb));
    EXPECT_TRUE(has(r, "  > WRITE_seq: ** the disulfide 173-286 names a residue the sequence lacks: left out\n"));
    EXPECT_TRUE(has(r.file("s.seq"), "\nDISULFIDE\n    1\n    6   12 \n")) << r.file("s.seq");
}
