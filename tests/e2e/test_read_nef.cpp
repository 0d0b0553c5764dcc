#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// A line of `noes summary`: the distance restraints held that match the sequence.
std::string activeRestraints(int n) {
    char line[64];
    std::snprintf(line, sizeof line, "   %5d NOE-distance constraints", n);
    return line;
}

}  // namespace

TEST(ReadNef, CasdEntryWithEveryKind) {
    RunResult r = run("read nef 2l9r_docr.nef\nnoes summary\nwrite upl cyana o.upl\nquit\n", {"nef/2l9r_docr.nef"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "         69 residues read \n")) << r.out;
    EXPECT_TRUE(has(r, "        748 Chemical shifts read \n"));
    // Each frame counts its restraints (1805 rows there), together the NOEs read.
    EXPECT_TRUE(has(r, "       1534 restr. read from nef_distance_restraint_list distance_constraint_list\n"));
    EXPECT_TRUE(has(r, "         38 restr. read from nef_distance_restraint_list hBond_constraint_list\n"));
    // The restraints with alternatives, as many as the CYANA write counts
    // (the rows beyond the first of each are 271); each medium its own RDCs.
    EXPECT_TRUE(has(r, "    > NEF parser:  1572 NOE read (249 ambiguous NOE descriptons) \n"));
    EXPECT_TRUE(has(r, " > write_constraints_dyana():   1572 Final NOEs (  249 ambiguous) written \n"));
    EXPECT_TRUE(has(r, "    > NEF parser:   140 ACO read \n"));
    EXPECT_TRUE(has(r, "         36 RDCs read for alignment media  1 \n"));
    EXPECT_TRUE(has(r, "         37 RDCs read for alignment media  2 \n"));
    EXPECT_TRUE(has(r, "    > NEF parser:    73 RDC read \n"));
    // Every restraint names residues and atoms of the sequence and the library.
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
    EXPECT_TRUE(has(r, activeRestraints(1572)));
    EXPECT_EQ(r.err, "");
}

TEST(ReadNef, EveryExampleFileOfTheNefProject) {
    struct Case {
        const char* file;
        int residues;
        std::vector<int> shifts;  // the shifts of each shift frame
        int distances, dihedrals;
        std::vector<int> rdcs;  // the RDCs of each RDC frame
    } cases[] = {
        {"XPLOR_test1.nef", 58, {}, 735, 161, {147, 152}},
        {"CCPN_XPLOR_test1.nef", 58, {}, 735, 161, {147, 152}},
        {"Commented_Example_v1_1.nef", 235, {93, 11}, 7, 6, {2}},
        {"CCPN_Commented_Example.nef", 235, {93, 11}, 7, 6, {2}},
        {"CSROSETTA_test1.nef", 248, {2338}, 845, 0, {}},
        {"CCPN_assignment_project.nef", 95, {542}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = run(std::string("read nef ") + c.file + "\nquit\n", {std::string("nef/") + c.file});
        EXPECT_EQ(r.status, 0);
        char line[96];
        std::snprintf(line, sizeof line, "  %9d residues read \n", c.residues);
        EXPECT_TRUE(has(r, line)) << r.out;
        for (int n : c.shifts) {
            std::snprintf(line, sizeof line, "    %7d Chemical shifts read \n", n);
            EXPECT_TRUE(has(r, line));
        }
        EXPECT_EQ(CountOf(r.out, "Chemical shifts read"), static_cast<int>(c.shifts.size()));
        // After a list that is not the first, the whole count held is named as such.
        int held = 0;
        for (size_t k = 0; k < c.shifts.size(); ++k) {
            held += c.shifts[k];
            std::snprintf(line, sizeof line, "      %5d chemical shifts held in all \n", held);
            EXPECT_EQ(has(r, line), k > 0) << line;
        }
        std::snprintf(line, sizeof line, "    > NEF parser: %5d NOE read", c.distances);
        EXPECT_EQ(has(r, line), c.distances > 0);
        std::snprintf(line, sizeof line, "    > NEF parser: %5d ACO read", c.dihedrals);
        EXPECT_EQ(has(r, line), c.dihedrals > 0);
        for (size_t m = 0; m < c.rdcs.size(); ++m) {
            std::snprintf(line, sizeof line, "    %7d RDCs read for alignment media %2d \n", c.rdcs[m],
                          static_cast<int>(m) + 1);
            EXPECT_TRUE(has(r, line));
        }
        EXPECT_EQ(CountOf(r.out, "RDCs read for alignment media"), static_cast<int>(c.rdcs.size()));
    }
}

TEST(ReadNef, CommentedExampleRowsAndAlternatives) {
    RunResult r = run("read nef Commented_Example_v1_1.nef\nquit\n", {"nef/Commented_Example_v1_1.nef"});
    // Each frame counts its restraints, not its rows (7, 8 and 11 rows).
    EXPECT_TRUE(has(r, "          3 restr. read from nef_distance_restraint_list L1\n")) << r.out;
    EXPECT_TRUE(has(r, "          4 restr. read from nef_distance_restraint_list hbond1\n"));
    EXPECT_TRUE(has(r, "    > NEF parser:     7 NOE read (4 ambiguous NOE descriptons) \n"));
    EXPECT_TRUE(has(r, "          6 ACO read from nef_dihedral_restraint_list L2\n"));
    EXPECT_TRUE(has(r, "    > NEF parser:     6 ACO read (3 ambiguous ACO descriptons) \n"));
    // The covalent links of the molecular system are no residues.
    EXPECT_TRUE(has(r, "loop '_nef_covalent_links' of sequence frame 'nef_molecular_system' passed over"));
}

TEST(ReadNef, ShiftsOfANefFileKeepTheRestraintsHeld) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                      "read shifts nef CCPN_assignment_project.nef\nnoes summary\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "nef/CCPN_assignment_project.nef"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "        542 Chemical shifts read \n")) << r.out;
    EXPECT_FALSE(has(r, "residues read"));
    EXPECT_FALSE(has(r, "NEF parser"));
    EXPECT_TRUE(has(r, activeRestraints(261)));
}

// NEF names an assignment in the shift's name: HD21 and HB2 are assigned,
// HD2x and HBy are a pair not told apart. Restraints read from another form
// take their NEF names from these shifts, chain by chain: an assigned
// proton keeps its number, one of a pair not told apart becomes x or y.
TEST(ReadNef, RestraintsTakeTheAssignmentTheShiftNamesGive) {
    std::string nef =
        "data_s\nsave_nef_molecular_system\n"
        "   _nef_molecular_system.sf_category nef_molecular_system\n"
        "   _nef_molecular_system.sf_framecode nef_molecular_system\n"
        "   loop_\n      _nef_sequence.index\n      _nef_sequence.chain_code\n"
        "      _nef_sequence.sequence_code\n      _nef_sequence.residue_name\n      _nef_sequence.linking\n\n"
        "      1 A 1 ASN start\n      2 A 2 GLN middle\n      3 A 3 SER end\n"
        "      4 B 1 ASN start\n      5 B 2 GLN middle\n      6 B 3 SER end\n   stop_\nsave_\n\n"
        "save_nef_chemical_shift_list_default\n"
        "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
        "   _nef_chemical_shift_list.sf_framecode nef_chemical_shift_list_default\n"
        "   loop_\n      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.sequence_code\n"
        "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.atom_name\n"
        "      _nef_chemical_shift.value\n\n";
    for (const char* row : {"A 1 ASN HD21 7.50", "A 1 ASN HD22 6.80", "A 2 GLN HE2x 7.40", "A 2 GLN HE2y 6.70",
                            "A 3 SER HB2 3.90", "A 3 SER HB3 3.80", "B 1 ASN HD2x 7.50", "B 1 ASN HD2y 6.80",
                            "B 2 GLN HE21 7.40", "B 2 GLN HE22 6.70", "B 3 SER HBx 3.90", "B 3 SER HBy 3.80"})
        nef += std::string("      ") + row + "\n";
    nef += "   stop_\nsave_\n";
    const std::string xplor =
        "assign (segid A and resid 1 and name HD21) (segid A and resid 3 and name HB2) 5.0 3.0 0.0\n"
        "assign (segid A and resid 2 and name HE22) (segid A and resid 3 and name HB3) 5.0 3.0 0.0\n"
        "assign (segid B and resid 1 and name HD21) (segid B and resid 3 and name HB2) 5.0 3.0 0.0\n"
        "assign (segid B and resid 2 and name HE22) (segid B and resid 3 and name HB3) 5.0 3.0 0.0\n";
    RunOptions options = WithText("s.nef", nef);
    options.texts["r.tbl"] = xplor;
    RunResult r = RunQuillon("read nef s.nef\nread constraints xplor r.tbl\nwrite nef x.nef\nquit\n", options);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string written;  // the file's words, one blank between them
    for (char c : r.file("x.nef"))
        if (!std::isspace(static_cast<unsigned char>(c))) written += c;
        else if (!written.empty() && written.back() != ' ')
            written += ' ';
    for (const char* row : {"A 1 ASN HD21 A 3 SER HB2 ", "A 2 GLN HE2y A 3 SER HB3 ", "B 1 ASN HD2x B 3 SER HBx ",
                            "B 2 GLN HE22 B 3 SER HBy "})
        EXPECT_TRUE(has(written, row)) << row << "\n" << r.file("x.nef");
}

TEST(ReadNef, SelectorsAndTheOtherReadForms) {
    struct Case {
        const char* script;
        std::vector<const char*> seen, unseen;
        int status = 0;
    } cases[] = {
        // Restraints alone name the residues of the sequence held: with none, nothing is read.
        {"read nef 2l9r_docr.nef noe\n",
         {"  > READER: ** no sequence held for the restraints of `2l9r_docr.nef' to name: nothing read "
          "(`read nef 2l9r_docr.nef all' reads its sequence too)\n"},
         {"residues read", "Chemical shifts read", "ACO read", "RDC", "NOE read"},
         1},
        {"read NEF 2l9r_docr.nef aco\n", {"no sequence held for the restraints"}, {"NOE read", "ACO read"}, 1},
        {"read sequence nef 2l9r_docr.nef\nread nef 2l9r_docr.nef noe\n",
         {"    > NEF parser:  1572 NOE read"},
         {"Chemical shifts read", "ACO read", "RDC"}},
        {"read sequence nef 2l9r_docr.nef\n", {"         69 residues read \n"}, {"Chemical shifts", "NEF parser"}},
        {"read sequence nef 2l9r_docr.nef\nread constraints nef 2l9r_docr.nef\n",
         {"    > NEF parser:  1572 NOE read", "    > NEF parser:   140 ACO read", "    > NEF parser:    73 RDC read"},
         {"Chemical shifts"}},
        {"read sequence nef 2l9r_docr.nef\nread aco nef 2l9r_docr.nef\n",
         {"    > NEF parser:   140 ACO read"},
         {"NOE read"}},
        {"read nef missing.nef\n", {}, {"NEF parser", "residues read"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(std::string(c.script) + "quit\n", {"nef/2l9r_docr.nef"});
        EXPECT_EQ(r.status, c.status);
        for (const char* s : c.seen) EXPECT_TRUE(has(r, s)) << s << "\n" << r.out;
        for (const char* s : c.unseen) EXPECT_FALSE(has(r, s)) << s;
    }
    RunResult r = run("read nef missing.nef\nquit\n", {});
    EXPECT_NE(r.err.find("  > READER: cannot open the NEF file `missing.nef'"), std::string::npos);
}

TEST(ReadNef, AbsentTargetsAreTheMeanOfTheBoundsInXplorOutput) {
    // The XPLOR writer asks two questions: the empty answers take the defaults.
    RunResult r = run("read nef CSROSETTA_test1.nef\nwrite upl xplor d.tbl\n\n\nquit\n", {"nef/CSROSETTA_test1.nef"});
    EXPECT_EQ(r.status, 0);
    const std::string tbl = r.file("d.tbl");
    const std::string first = tbl.substr(0, tbl.find('\n'));
    EXPECT_NE(first.find("(resid   1 and name HG# )  (resid 226 and name HD1#)  2.575  1.075  1.075"),
              std::string::npos)
        << first;
    EXPECT_EQ(CountOf(tbl, "assign"), 845);
}

TEST(ReadNef, DihedralLimitsGiveTargetAndRangeInXplorOutput) {
    // 2L9R gives only the limits: SER 12 C, HIS 13 N CA C from -80 to -40.
    RunResult r = run("read nef 2l9r_docr.nef\nwrite aco xplor d.tbl\nquit\n", {"nef/2l9r_docr.nef"});
    EXPECT_EQ(r.status, 0);
    const std::string tbl = r.file("d.tbl");
    EXPECT_NE(tbl.find(
                  "   assign (resid  12 and name C   )   (resid  13 and name N   )\n"
                  "          (resid  13 and name CA  )   (resid  13 and name C   )   1.0   -60.000   20.000   2 \n"),
              std::string::npos)
        << tbl.substr(0, 600);
    EXPECT_EQ(CountOf(tbl, "assign"), 140);
}

// A peak table that has no spectrum to come from opens no file and fails its
// command; one that has goes to its file, or to the terminal without one.
TEST(ReadNef, PeakTablesOfTheSpectraRead) {
    RunResult r = run("write peaklist 1 none.txt\nread nef Commented_Example_v1_1.nef peaks\n"
                      "write peaklist 3 three.txt\nwrite peaklist cnoesy\nwrite peaklist 2 deep.txt\nquit\n",
                      {"nef/Commented_Example_v1_1.nef"});
    EXPECT_TRUE(has(r, "Quillon> **Warn** no spectra or peak list available \n"));
    EXPECT_TRUE(has(r, "Quillon> **Warn** no spectrum selected by '3': no peak list written \n"));
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 1 of the script\n")) << r.out;
    EXPECT_FALSE(r.exists("none.txt"));
    EXPECT_FALSE(r.exists("three.txt"));
    EXPECT_EQ(CountOf(r.out, "\n  1   cnoesy1                3       5       1 -     5"), 3);
    EXPECT_TRUE(has(r, "#dimensions 3 \n"));
    const std::string deep = r.file("deep.txt");
    EXPECT_EQ(deep.compare(0, 16, "#dimensions 15 \n"), 0) << deep;
    EXPECT_EQ(CountOf(deep, "\n#"), 16);
}
