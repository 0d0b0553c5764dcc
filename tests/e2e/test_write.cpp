/*
 * End-to-end tests of the write command: each test runs a script through run() over test data
 * files, then checks the printed prompts and warnings, the run's status and the files left in its
 * directory. Most tests read the three-model file named by kPdb and write coordinates, restraints,
 * listings, sequences or dihedral tables from it, while others check that refused formats, refused
 * answers or models out of range leave no file or keep an existing one. The atomNameColumns helper
 * compares ligand atom names of a deposited file with those of the written files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Three models of 20 residues; the tests below count 304 atom lines and 154 heavy atoms in each
// model of it.
const char* const kPdb = "1l2y_3models.pdb";
// Printed by the coordinate writer for a format word it does not take, so counting it shows how
// many commands reached that path.
const char* const kBuddy = "  > COORD_writer: * ---- Wrong typing BUDDY !! ----- *\n";

}  // namespace

TEST(WriteCommand, NothingToWriteOrAnUnknownFormatLeavesAnExistingFileAlone) {
    const std::string expected = std::string("read pdb ") + kPdb + "\nevaluate expect\n";
    // The data file write/out.upl arrives as out.upl holding "keep me"; every command in this
    // script fails or asks for more, and the file must end with that text unchanged.
    RunResult r = run("write upl cyana out.upl\n"
                      "write expected cyana out.upl\n" +
                          expected +
                          "write expected foo out.upl\n"
                          "write expected dis out.upl\n"
                          "write lol cyana\nout.upl\n"
                          "write upl cyana\nexit\n"
                          "save coo foo all out.upl\n",
                      {"write/out.upl", kPdb});
    // Seven of the script's commands fail, and the summary names the first one, which writes upper
    // limits before any constraint file was read.
    EXPECT_TRUE(has(r, "Quillon> 7 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(
        has(r, "  > WRITER_cnstr: ** Warning: NO constraint file read, noecount: 0, write upl cyana out.upl\n"));
    // Before any expected NOE is built there is nothing to write.
    EXPECT_EQ(CountOf(r.out, "\n *Warning* there are no expected noes to show \n"), 1);
    EXPECT_TRUE(has(r, "\n  > WRITER_constr: ** format `foo' unknown or not supported **\n"));
    EXPECT_TRUE(has(r, "\n  > WRITER_constr: ** Ambiguous, it can be disman or discover, type again ** \n"));
    // Two of the commands reach the no-constraint warning, so the count shows neither was skipped
    // nor repeated.
    EXPECT_EQ(CountOf(r.out, "NO constraint file read"), 2);
    EXPECT_TRUE(has(r, kBuddy));
    EXPECT_TRUE(has(r, "Quillon>  *END* of program detected"));
    EXPECT_EQ(r.file("out.upl"), "keep me\n");
    // A writer that runs replaces the file.
    RunResult written = run(expected + "write expected cyana out.upl\n", {"write/out.upl", kPdb});
    EXPECT_TRUE(has(written, "  > writing(): calling readwrite() with 'expected cyana out.upl'\n"));
    // The first 19 characters of the header start every UPL file the writer produces, so matching
    // them shows the file was replaced by the writer's output.
    EXPECT_EQ(written.file("out.upl").compare(0, 19, "#\n# UPL file -- pro"), 0);
}

TEST(WriteCommand, WrongCoordinateFormatWordsWriteNothing) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nwrite coo foo all x.pdb\nwrite coo xyz all y.pdb\nwrite coo pdb all\nexit\n"
                          "dump\nz.pdb\ncoo\nall\nall\nbar\n",
                      {kPdb});
    EXPECT_EQ(CountOf(r.out, kBuddy), 2);
    EXPECT_TRUE(has(r, "  > COORD_writer: *NOT YET* developed .. \n"));
    EXPECT_TRUE(has(r, "  > WRITER: Coords, constraints, aco or sequence file? :_  "));
    EXPECT_TRUE(has(r, "  > WRITER: ... backbone, heavy, full set? (back/heavy/all/select): "));
    EXPECT_TRUE(has(r, "  > WRITER: What model ?_ : "));
    EXPECT_TRUE(has(r, "  > COORD_writer: Format  (pdb/congen/RasMol) ? : "));
    // "exit" follows a write that lacks its file name and must not be taken as one, so no file of
    // that name may appear either.
    for (const char* f : {"x.pdb", "y.pdb", "z.pdb", "exit"}) EXPECT_FALSE(r.exists(f)) << f;
}

TEST(WriteCommand, AnAmbiguousObjectAnswerEndsTheCommandOfAScript) {
    RunResult r = run("write\nout.pdb\nco\nwrite coo foo all x.pdb\n");
    // The refused answer and the failing write after it give the run a status of 1, although the
    // session reads on.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(CountOf(r.out, " Ambiguous, it can be coord or constr. Type again ** \n"), 1);
    EXPECT_TRUE(has(r, "  > WRITER: ** co (unknown) Ambiguous, it can be coord or constr. Type again ** \n"
                       "  > the answer `co' is refused, the command ends\n"));
    EXPECT_TRUE(has(r, kBuddy));  // the session went on with the next line
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 1 of the script\n"));
    EXPECT_FALSE(r.exists("out.pdb"));
    // Input that ends in the middle of the questions ends the command quietly.
    RunResult ended = run("write\nout.pdb\n");
    EXPECT_FALSE(has(ended, "refused"));
}

TEST(WriteCommand, AllModelsOneModelAndModelsOutOfRange) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nwrite coordinates pdb all all.pdb\n"
                          "write coordinates pdb three.pdb 3\n"
                          "write coordinates pdb nine.pdb 9\n"
                          "write coordinates pdb all again.pdb\n",
                      {kPdb});
    // Only model 9 is out of range, so exactly one command fails and the other three files are
    // written.
    EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line 4 of the script\n"));  // nine.pdb
    const std::string all = r.file("all.pdb");
    EXPECT_EQ(CountOf(all, "\nMODEL "), 3);
    EXPECT_EQ(CountOf(all, "ENDMDL\n"), 3);
    EXPECT_EQ(CountOf(all, "REMARK   Quillon --  PDB COORDINATES FOR 1L2Y_3MODELS.PDB, 3 MODEL/S"), 1);
    EXPECT_EQ(CountOf(all, "SEQRES   1 A   20  ASN LEU TYR ILE GLN TRP LEU LYS ASP GLY GLY PRO SER "), 1);
    // The last 18 characters are "ENDMDL\n" (7), "MASTER\n" (7) and "END\n" (4), so the file
    // closes with these records.
    EXPECT_EQ(all.substr(all.size() - 18), "ENDMDL\nMASTER\nEND\n");
    EXPECT_EQ(r.file("again.pdb"), all);  // writing changes nothing in memory

    const std::string three = r.file("three.pdb");
    EXPECT_EQ(CountOf(three, "\nMODEL "), 1);
    EXPECT_TRUE(three.find("MODEL        3\n") != std::string::npos);
    // Model 3 alone has the 304 atom lines of one model of this file.
    EXPECT_EQ(CountOf(three, "\nATOM  "), 304);
    EXPECT_TRUE(has(r, "  > WRITER: ** Model should be between 1 and 3: `9' is none\n")) << r.out;
    EXPECT_FALSE(r.exists("nine.pdb"));
}

namespace {

// Residue name, atom name (columns 13-16, trimmed) and alternate location
// (column 17) of every atom line of a PDB text.
std::vector<std::string> atomNameColumns(const std::string& pdb, const std::string& resName) {
    std::vector<std::string> names;
    size_t at = 0;
    // Lines are cut at each newline, so a final line without one is not looked at.
    for (size_t end; (end = pdb.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = pdb.substr(at, end - at);
        // rfind(prefix, 0) tests only the start of the line; columns 18-20 hold the residue name.
        if ((line.rfind("ATOM  ", 0) != 0 && line.rfind("HETATM", 0) != 0) || line.substr(17, 3) != resName) continue;
        std::string name = line.substr(12, 4);
        // The four name columns are trimmed on both sides, so " CA " gives "CA" while a name that
        // fills them, such as H171, stays whole.
        name.erase(name.find_last_not_of(' ') + 1);
        // The alternate location is kept after a bar, so H171 with a blank column 17 gives "H171|
        // ".
        names.push_back(name.substr(name.find_first_not_of(' ')) + "|" + line.substr(16, 1));
    }
    return names;
}

}  // namespace

// A four-character ligand atom name (2hm9's TRR: H171, H172 ...) is written
// in the four name columns, as deposited, and the alternate location stays
// blank; the written file reads back to the same lines.
TEST(WriteCommand, FourCharacterAtomNamesKeepTheirColumns) {
    RunResult r = run("read pdb 2hm9.pdb\nwrite coordinates pdb all out.pdb\nquit\n", {"2hm9.pdb"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> deposited = atomNameColumns(ReadFile(DataFile("2hm9.pdb")), "TRR");
    // The deposited file holds 40 TRR atoms, so an empty or short list stops the test here.
    ASSERT_EQ(deposited.size(), 40u);
    EXPECT_EQ(atomNameColumns(r.file("out.pdb"), "TRR"), deposited);
    // The written file is handed back as text, so the second write starts from the program's own
    // output.
    RunResult again = run("read pdb out.pdb\nwrite coordinates pdb all again.pdb\nquit\n", {},
                          WithText("out.pdb", r.file("out.pdb")));
    EXPECT_EQ(atomNameColumns(again.file("again.pdb"), "TRR"), deposited);
}

TEST(WriteCommand, AFileNameThatBeginsLikeASubsetWordTakesTheModelAfterIt) {
    for (const char* format : {"pdb", "congen", "RasMol"}) {
        // Model 3 comes after the file name, and three.pdb is the reference the other names must
        // reproduce.
        std::string script = std::string("read pdb ") + kPdb + "\nwrite coordinates " + format + " three.pdb 3\n";
        const std::vector<std::string> names{"back.pdb", "all.pdb",     "heavy.pdb",
                                             "sel.pdb",  "average.pdb", "Allmodels.ent"};
        for (const std::string& name : names)
            script += std::string("write coordinates ") + format + " " + name + " 3\n";
        RunResult r = run(script, {kPdb});
        const std::string three = r.file("three.pdb");
        // ASSERT ends the test at the first format whose reference is not one whole model.
        ASSERT_EQ(CountOf(three, "ATOM  "), 304) << format << r.out;
        for (const std::string& name : names) EXPECT_EQ(r.file(name), three) << format << " " << name;
        // The trailing 3 is the model number, never a file name, whatever word the name before it
        // starts with.
        EXPECT_FALSE(r.exists("3")) << format;
        EXPECT_EQ(r.status, 0) << format << r.out;
    }
}

TEST(WriteCommand, RasMolLayoutLettersEachModelAndLeavesTheChainsAsRead) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nwrite coordinates pdb all a.pdb\nwrite coordinates RasMol all ras.pdb\n"
                          "write coordinates pdb all b.pdb\n",
                      {kPdb});
    const std::string ras = r.file("ras.pdb");
    // The RasMol layout marks models by chain letters, with no MODEL records.
    EXPECT_EQ(CountOf(ras, "\nMODEL "), 0);
    // Model 1 is chain A, model 2 chain B, model 3 chain C; the serials run
    // on, and a TER comes before the letter of each later model.
    for (const char* first : {"ATOM      1  N   ASN A   1", "TER     306      ASN B   1\nATOM    307  N   ASN B   1",
                              "TER     612      ASN C   1\nATOM    613  N   ASN C   1"})
        EXPECT_EQ(CountOf(ras, first), 1) << first;
    // 3 models × 304 atoms = 912 atom lines, all in one run of serials.
    EXPECT_EQ(CountOf(ras, "ATOM  "), 3 * 304);
    // The file still ends with an ENDMDL even though it holds no MODEL record.
    EXPECT_EQ(ras.substr(ras.size() - 7), "ENDMDL\n");
    // Identical pdb files before and after the RasMol write show its chain letters are not kept in
    // memory.
    EXPECT_EQ(r.file("b.pdb"), r.file("a.pdb"));
}

TEST(WriteCommand, SubsetsOfAtoms) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nwrite coordinates pdb backbone bb.pdb\nwrite coordinates pdb heavy heavy.pdb\n"
                          "write coordinates pdb backbone two.pdb 2\n",
                      {kPdb});
    // 1L2Y: 20 residues, 154 heavy atoms per model; backbone N, CA, C.
    EXPECT_EQ(CountOf(r.file("bb.pdb"), "\nATOM  "), 3 * 3 * 20);
    // The model after the file is the one written (before, every model).
    EXPECT_EQ(CountOf(r.file("two.pdb"), "ATOM  "), 3 * 20);
    // 3 models × 154 heavy atoms = 462 atom lines.
    EXPECT_EQ(CountOf(r.file("heavy.pdb"), "\nATOM  "), 3 * 154);
    // The pattern matches an element column of H at the end of the line, so no proton is written.
    EXPECT_EQ(CountOf(r.file("heavy.pdb"), "           H \n"), 0);
}

TEST(WriteCommand, ExclusionAsksOnlyForItsCutoff) {
    RunResult r = run("write exclude rmsd\n2.5\nwrite exclude energy\n-100\nwrite exclude all\n1\n2\n");
    // Each prompt appears twice: once for its own command and once for "write exclude all", which
    // asks both cutoffs.
    EXPECT_EQ(CountOf(r.out, "  > WRITER: Rmsd Cutoff ?_ : "), 2);
    EXPECT_EQ(CountOf(r.out, "  > WRITER: Energy Cutoff ?_ : "), 2);
    EXPECT_FALSE(has(r, "Output file name"));
    EXPECT_EQ(CountOf(r.out, "not a valid command"), 0);  // every answer was taken by its question
}

TEST(WriteCommand, ListingsAndFormsNotBuiltYet) {
    RunResult r = run(
        std::string("read pdb ") + kPdb +
            "\nwrite allmo all.txt\nwrite noes remove\nwrite expect !hb\nwrite constraints dupl out\n"
            "write nef x.nef\nwrite phi\nphi.txt\nwrite chi1 phi.txt\ncoordinates to cyana\nwrite shifts\n",
        {kPdb});
    EXPECT_EQ(CountOf(r.file("all.txt"), "MODEL        "), 3);
    // The last 12 characters are "\n", "ENDMDL\n" and "END\n" (1 + 7 + 4).
    EXPECT_EQ(r.file("all.txt").substr(r.file("all.txt").size() - 12), "\nENDMDL\nEND\n");
    EXPECT_TRUE(has(r, "\n  ** PrintNoeRemoved(): First read a constraint file \n"));
    EXPECT_TRUE(has(r, "\n *Warning* there are no expected noes to show \n"));
    EXPECT_TRUE(has(r, "\n  ** PrintNoeRecords(): First read a constraint file \n"));
    // The duplicate listing writes no file named out.
    EXPECT_FALSE(r.exists("out"));
    EXPECT_TRUE(has(r, "  > WRITER_shifts: ** Warning: NO chemical shifts read: nothing written\n"));
    EXPECT_FALSE(has(r, "Quillon> the `to' command is not available yet in this version\n"));
    EXPECT_EQ(CountOf(r.file("x.nef"), "save_nef_molecular_system\n"), 1);
    // Dihedral tables: the name is asked when missing; an existing file is kept.
    EXPECT_TRUE(has(r, "\n  > WRITER: Output file name ?:_  "));
    EXPECT_EQ(CountOf(r.file("phi.txt"), " Dihedrals for model: "), 3);
    // 3 models × 20 residues give 60 PHI rows.
    EXPECT_EQ(CountOf(r.file("phi.txt"), "  PHI "), 3 * 20);
    // phi.txt already exists from the previous write, so the chi1 table goes to phi.txt001.
    EXPECT_EQ(CountOf(r.file("phi.txt001"), "  CHI1 "), 3 * 20);
}

TEST(WriteCommand, ResidueFileSequenceAndDihedralRestraints) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nwrite\nres.txt\nRes\nwrite\nseq.txt\nse\nthr\ncongen\nwrite aco xplor aco.tbl\n",
                      {kPdb});
    EXPECT_TRUE(has(r, " > Writing Residue file for 20 residues\n"));
    const std::string res = r.file("res.txt");
    EXPECT_EQ(CountOf(res, " Residue_"), 20);
    // A residue file starts with the first residue, ASN 1, and its three 999 fields.
    EXPECT_EQ(res.compare(0, 28, " Residue_ASN_1[999,999,999]\n"), 0);
    EXPECT_TRUE(has(r, "  > WRITE_seq: One, Three letter or full name (one/thr/full)? : "));
    EXPECT_TRUE(has(r, "  > WRITE_seq: Format (congen/disman) [disman: the names one a line]? : "));
    // The CONGEN card of the 20 residues, named after the file read.
    EXPECT_EQ(r.file("seq.txt").find("\n ==== SEQUENCE DATA FOR  `1L2Y_3MODELS.PDB' === \n"), 0u) << r.file("seq.txt");
    EXPECT_TRUE(has(r.file("seq.txt"), "*\n   20\nASN  LEU  TYR  "));
    EXPECT_TRUE(has(r, "  > WRITER_cnstr: ** Warning: NO ACO constraint file read\n"));
    // Without an ACO list read, the dihedral write creates no file.
    EXPECT_FALSE(r.exists("aco.tbl"));
    EXPECT_EQ(CountOf(r.out, "not a valid command"), 0);
}

TEST(WriteCommand, DihedralRestraintsInTheFormatAskedFor) {
    const std::vector<std::string> files = {"pdb1brv.ent", "1brv_dih.tbl", "write/out.upl"};
    const std::string read = "read pdb pdb1brv.ent\nread constraints xplor 1brv_dih.tbl\n";
    RunResult r = run(read + "write aco foo out.upl\nwrite aco dis out.upl\nwrite aco nef aco.nef\n"
                             "write aco star aco.str\nwrite aco\nout.upl\nexit\n",
                      files);
    EXPECT_TRUE(has(r, "\n  > WRITER_constr: ** format `foo' unknown or not supported **\n"));
    // "dis" matches both disman and discover, so the writer asks again and writes nothing.
    EXPECT_TRUE(has(r, "\n  > WRITER_constr: *** Ambiguous, disman discover, type again *** \n"));
    EXPECT_EQ(CountOf(r.out, "not available yet"), 0);
    // The NEF and NMR-STAR forms: the list's frame in a file of its form.
    EXPECT_EQ(CountOf(r.file("aco.nef"), "save_nef_dihedral_restraint_list_1brv_dih.tbl\n"), 1);
    EXPECT_EQ(CountOf(r.file("aco.str"), "save_torsion_angle_constraints_1brv_dih.tbl\n"), 1);
    EXPECT_EQ(r.file("aco.nef").rfind("data_Quillon_converted_file \n\nsave_nef_nmr_meta_data \n", 0), 0u);
    EXPECT_EQ(r.file("aco.str").rfind("data_Quillon_converted_file \n\nsave_entry_information \n", 0), 0u);
    // When the format is missing it is asked for; the answer exit leaves out.upl as it was.
    EXPECT_TRUE(has(r, "  > WRITER_constr: Output format (congen | discover | impact | disman | diana | xplor | cns | "
                       "rosetta)? : "));
    EXPECT_EQ(r.file("out.upl"), "keep me\n");
    // The format asked for, then the file replaced.
    RunResult written = run(read + "write aco\nout.upl\ndyana\n", files);
    const std::string aco = written.file("out.upl");
    EXPECT_EQ(aco.rfind("#--\n#--  Torsion Angle Constraints\n", 0), 0u) << aco;
    // The dihedral file read yields 18 OMEGA restraints in the written table.
    EXPECT_EQ(CountOf(aco, " OMEGA "), 18);
}

// With one model held the average asked for is built and written, without a
// question.
TEST(WriteCommand, TheAverageOfOneModel) {
    RunResult r = run("read pdb 6qf8_model1.pdb\nwrite coordinates pdb average avg.pdb\nquit\n", {"6qf8_model1.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > do_average_coords(): Making average for backbone atoms \n")) << r.out;
    // With one model there is no question about which model to use.
    EXPECT_FALSE(has(r, "What model"));
    // The average of a one-model file has all 1231 of its atom lines.
    EXPECT_EQ(CountOf(r.file("avg.pdb"), "\nATOM  "), 1231);
}
