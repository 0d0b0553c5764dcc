#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "star/star_scanner.h"
#include "support/e2e.h"

using namespace quillon_test;

namespace {

// The tags and rows of every loop of a category in a STAR text.
struct Loop {
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> rows;
};

std::vector<Loop> LoopsOf(const std::string& text, const std::string& category) {
    std::vector<Loop> loops;
    quillon::StarScanner scan(text);
    bool wanted = false;
    for (quillon::StarEvent e; (e = scan.Next()) != quillon::StarEvent::End;) {
        if (e == quillon::StarEvent::LoopBegin) {
            wanted = quillon::StarCategory(scan.Tags()[0].text) == category;
            if (!wanted) continue;
            loops.emplace_back();
            for (const auto& t : scan.Tags()) loops.back().tags.emplace_back(t.text);
        } else if (e == quillon::StarEvent::LoopRow && wanted) {
            std::vector<std::string> row;
            for (const auto& v : scan.Row()) row.emplace_back(v.text);
            loops.back().rows.push_back(row);
        }
    }
    return loops;
}

std::string ItemValue(const std::string& text, const std::string& tag) {
    quillon::StarScanner scan(text);
    for (quillon::StarEvent e; (e = scan.Next()) != quillon::StarEvent::End;)
        if (e == quillon::StarEvent::Item && scan.Tag().text == tag) return std::string(scan.Value().text);
    return "<none>";
}

// Values equal as numbers where both are numbers, else as texts.
bool SameValue(const std::string& a, const std::string& b) {
    char* ea = nullptr;
    char* eb = nullptr;
    const double x = std::strtod(a.c_str(), &ea), y = std::strtod(b.c_str(), &eb);
    if (*ea == '\0' && *eb == '\0' && ea != a.c_str() && eb != b.c_str()) return std::abs(x - y) < 1e-6;
    return a == b;
}

void ExpectSameLoops(const std::vector<Loop>& a, const std::vector<Loop>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t l = 0; l < a.size(); ++l) {
        EXPECT_EQ(a[l].tags, b[l].tags);
        ASSERT_EQ(a[l].rows.size(), b[l].rows.size());
        for (size_t r = 0; r < a[l].rows.size(); ++r) {
            ASSERT_EQ(a[l].rows[r].size(), b[l].rows[r].size());
            for (size_t c = 0; c < a[l].rows[r].size(); ++c)
                EXPECT_TRUE(SameValue(a[l].rows[r][c], b[l].rows[r][c]))
                    << a[l].tags[c] << " row " << r << ": " << a[l].rows[r][c] << " vs " << b[l].rows[r][c];
        }
    }
}

}  // namespace

TEST(ReadStar, RestraintFileOfTheArchive) {
    RunResult r = run("read star 2l9r.str\nnoes summary\nquit\n", {"star/2l9r.str"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "         69 residues read \n")) << r.out.substr(0, 3000);
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:   806 Chemical shifts read \n"));
    // Each frame counts its restraints (3111 rows there), together the NOEs read.
    EXPECT_TRUE(has(r, "      1534 distance restr. read from 'general_distance_constraints' "));
    EXPECT_TRUE(has(r, "        38 distance restr. read from 'general_distance_constraints' "));
    // The alternatives as held, the rows of a methyl group's protons one
    // alternative: as many as the NEF file of the same restraints gives.
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:  1572 NOE read (249 ambiguous NOE descriptons) \n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:   140 ACO read \n"));
    EXPECT_TRUE(has(r, "     36 RDCs read for alignment media  1\n"));
    EXPECT_TRUE(has(r, "     37 RDCs read for alignment media  2\n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:    73 RDC read \n"));
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
    EXPECT_EQ(CountOf(r.out, " *** Not worked right now *** "), 3);  // the peak lists
}

// Each shift list of a file counts its own rows (37, 18 and 32 in the
// excerpt of 1NK2), the file its own shifts, and after the first list the
// whole count held is named as such.
TEST(ReadStar, EachShiftListSaysWhatItRead) {
    RunResult r = run("read star 1nk2_excerpt.str shi\nquit\n", {"star/1nk2_excerpt.str"});
    EXPECT_EQ(r.status, 0);
    for (const char* line :
         {"       37 Chemical shifts read  from ", "       18 Chemical shifts read  from ",
          "       32 Chemical shifts read  from ", "       55 chemical shifts held in all \n",
          "       87 chemical shifts held in all \n", "    > NMR-STAR parser:    87 Chemical shifts read \n"})
        EXPECT_TRUE(has(r, line)) << line << r.out;
    EXPECT_EQ(CountOf(r.out, "held in all"), 2);
}

TEST(ReadStar, EntriesOfTheDataBankGiveTheirSequenceAndShifts) {
    struct Case {
        const char* file;
        const char* residues;
        const char* shifts;
    } cases[] = {
        {"bmr15381_v3.0.str", "         95 residues read \n", "    > NMR-STAR parser:   912 Chemical shifts read \n"},
        {"bmr15000_v3.1.str", "         35 residues read \n", "    > NMR-STAR parser:   340 Chemical shifts read \n"},
        // A homodimer: entity 1 for each of its two entity assemblies.
        {"bmr51520.str", "        186 residues in the entity assemblies (chains A B) \n",
         "    > NMR-STAR parser:   794 Chemical shifts read \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = run(std::string("read star ") + c.file + "\nquit\n", {std::string("star/") + c.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r, c.residues)) << r.out.substr(0, 3000);
        EXPECT_TRUE(has(r, c.shifts));
    }
    // The second entry of a run has its own residues, numbered from 1.
    RunResult two = run("read star bmr15381_v3.0.str\nread star bmr15000_v3.1.str\nquit\n",
                        {"star/bmr15381_v3.0.str", "star/bmr15000_v3.1.str"});
    EXPECT_TRUE(has(two, "         35 residues read \n"));
    EXPECT_TRUE(has(two, "    > NMR-STAR parser:   340 Chemical shifts read \n"));
    EXPECT_TRUE(has(two, "    > NMR-STAR parser:  1252 chemical shifts held in all \n"));
}

// NEF to NMR-STAR and back: the restraints read from the written file are
// written again with the same entry, distance and torsion loops.
TEST(ReadStar, FilesThisProgramWritesReadBack) {
    RunResult first = run("read nef 2l9r_docr.nef\nwrite star a.str\nquit\n", {"nef/2l9r_docr.nef"});
    ASSERT_EQ(first.status, 0);
    const std::string a = first.file("a.str");
    ASSERT_FALSE(a.empty());
    RunOptions again;
    again.inputs = {first.dir + "/a.str"};
    RunResult second = run("read star a.str\nwrite star b.str\nquit\n", {}, again);
    ASSERT_EQ(second.status, 0);
    EXPECT_TRUE(has(second, "    > NMR-STAR parser:  1572 NOE read"));
    EXPECT_TRUE(has(second, "    > NMR-STAR parser:   140 ACO read"));
    const std::string b = second.file("b.str");
    EXPECT_EQ(ItemValue(a, "_Entry.ID"), ItemValue(b, "_Entry.ID"));
    ExpectSameLoops(LoopsOf(a, "_Gen_dist_constraint"), LoopsOf(b, "_Gen_dist_constraint"));
    ExpectSameLoops(LoopsOf(a, "_Torsion_angle_constraint"), LoopsOf(b, "_Torsion_angle_constraint"));
}

TEST(ReadStar, ParseAndTheRestraintReader) {
    RunResult r = run("read star 2l9r.str seq\nparse star 2l9r.str noe\nread aco star 2l9r.str\nquit\n",
                      {"star/2l9r.str"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:  1572 NOE read"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:   140 ACO read"));
    EXPECT_EQ(CountOf(r.out, "Chemical shifts read"), 0);
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
}

namespace {

// Two shifts of an upload whose residue index (1, 2) is not the author's
// number (10, 11), which the models use.
const char* const kShiftsByAuthorNumber = R"(data_upload
save_shifts
   _Assigned_chem_shift_list.Sf_category   assigned_chemical_shifts
   _Assigned_chem_shift_list.Sf_framecode  shifts
   loop_
      _Atom_chem_shift.ID
      _Atom_chem_shift.Entity_assembly_ID
      _Atom_chem_shift.Comp_index_ID
      _Atom_chem_shift.Seq_ID
      _Atom_chem_shift.Comp_ID
      _Atom_chem_shift.Atom_ID
      _Atom_chem_shift.Atom_type
      _Atom_chem_shift.Val
      _Atom_chem_shift.Val_err
      _Atom_chem_shift.Ambiguity_code
      _Atom_chem_shift.Auth_seq_ID
      1  1  1  1  GLY  H   H  8.101  0.01  1  10
      2  1  2  2  GLY  HA2 H  3.902  0.01  1  11
   stop_
save_
)";

}  // namespace

// The shifts of read star sit on the residues that the file's author
// numbers name, as those of read shifts do.
TEST(ReadStar, ShiftsTakeTheAuthorsResidueNumbers) {
    for (const char* reader : {"read star", "read shifts"}) {
        SCOPED_TRACE(reader);
        RunOptions options = WithText("s.str", kShiftsByAuthorNumber);
        RunResult r = run(std::string("read pdb 1l2y_3models.pdb\n") + reader + " s.str\nsee shifts all\nquit\n",
                          {"1l2y_3models.pdb"}, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r, "A    10    GLY    H ")) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        EXPECT_TRUE(has(r, "A    11    GLY    HA2 "));
    }
}

// A shift list read from NMR-STAR is written to NEF in NEF form, and the
// NEF file written reads back with every shift on its author number.
TEST(ReadStar, ShiftsReadAreWrittenToNefInNefForm) {
    RunOptions options = WithText("s.str", kShiftsByAuthorNumber);
    RunResult first = run("read pdb 1l2y_3models.pdb\nread star s.str\nwrite nef out.nef\nquit\n", {"1l2y_3models.pdb"},
                          options);
    ASSERT_EQ(first.status, 0);
    const std::string nef = first.file("out.nef");
    EXPECT_FALSE(has(nef, "_Atom_chem_shift")) << nef;
    const std::vector<Loop> shifts = LoopsOf(nef, "_nef_chemical_shift");
    ASSERT_EQ(shifts.size(), 1u) << nef;
    ASSERT_EQ(shifts[0].rows.size(), 2u);
    EXPECT_EQ(shifts[0].rows[0][1], "10");
    EXPECT_EQ(shifts[0].rows[1][1], "11");
    RunOptions again;
    again.inputs = {first.dir + "/out.nef"};
    RunResult back = run("read nef out.nef\nsee shifts all\nquit\n", {}, again);
    EXPECT_TRUE(has(back, "A    10    GLY    H ")) << back.out;
    EXPECT_TRUE(has(back, "A    11    GLY    HA2 "));
}

namespace {

// One restraint to the methyl of ILE 4 written as an archive file writes
// it: a row per proton, the author column naming the group in each.
const char* const kMethylRowsStar = R"(data_restraints
save_dist
   _Gen_dist_constraint_list.Sf_category   general_distance_constraints
   _Gen_dist_constraint_list.Sf_framecode  dist
   loop_
      _Gen_dist_constraint.ID
      _Gen_dist_constraint.Member_logic_code
      _Gen_dist_constraint.Entity_assembly_ID_1
      _Gen_dist_constraint.Comp_index_ID_1
      _Gen_dist_constraint.Comp_ID_1
      _Gen_dist_constraint.Atom_ID_1
      _Gen_dist_constraint.Entity_assembly_ID_2
      _Gen_dist_constraint.Comp_index_ID_2
      _Gen_dist_constraint.Comp_ID_2
      _Gen_dist_constraint.Atom_ID_2
      _Gen_dist_constraint.Distance_lower_bound_val
      _Gen_dist_constraint.Distance_upper_bound_val
      _Gen_dist_constraint.Auth_asym_ID_1
      _Gen_dist_constraint.Auth_seq_ID_1
      _Gen_dist_constraint.Auth_comp_ID_1
      _Gen_dist_constraint.Auth_atom_ID_1
      _Gen_dist_constraint.Auth_asym_ID_2
      _Gen_dist_constraint.Auth_seq_ID_2
      _Gen_dist_constraint.Auth_comp_ID_2
      _Gen_dist_constraint.Auth_atom_ID_2
      1 OR 1 4 ILE HG21 1 6 TRP H 1.8 2.0 A 4 ILE HG2% A 6 TRP H
      1 OR 1 4 ILE HG22 1 6 TRP H 1.8 2.0 A 4 ILE HG2% A 6 TRP H
      1 OR 1 4 ILE HG23 1 6 TRP H 1.8 2.0 A 4 ILE HG2% A 6 TRP H
   stop_
save_
)";

const char* const kMethylRowNef = R"(data_restraints
save_nef_distance_restraint_list_dist
   _nef_distance_restraint_list.sf_category   nef_distance_restraint_list
   _nef_distance_restraint_list.sf_framecode  nef_distance_restraint_list_dist
   _nef_distance_restraint_list.potential_type  undefined
   loop_
      _nef_distance_restraint.index
      _nef_distance_restraint.restraint_id
      _nef_distance_restraint.chain_code_1
      _nef_distance_restraint.sequence_code_1
      _nef_distance_restraint.residue_name_1
      _nef_distance_restraint.atom_name_1
      _nef_distance_restraint.chain_code_2
      _nef_distance_restraint.sequence_code_2
      _nef_distance_restraint.residue_name_2
      _nef_distance_restraint.atom_name_2
      _nef_distance_restraint.lower_limit
      _nef_distance_restraint.upper_limit
      1 1 A 4 ILE HG2% A 6 TRP H 1.8 2.0
   stop_
save_
)";

// The violation lines of a report (those of one restraint, in every model).
std::string ViolationLines(const std::string& report) {
    std::string lines;
    size_t at = 0;
    while ((at = report.find("ILE A  4", at)) != std::string::npos) {
        const size_t end = report.find('\n', at);
        lines += report.substr(at, end - at) + "\n";
        at = end;
    }
    return lines;
}

}  // namespace

// The rows of one alternative that name one methyl group are one
// alternative: the methyl counts once in every mode, as in the NEF form;
// the file written again keeps the rows it was read with.
TEST(ReadStar, MethylRowsOfOneRestraintAreOneAlternative) {
    std::map<std::string, std::string> reports;
    for (const auto& form : {std::make_pair("d.str", kMethylRowsStar), std::make_pair("d.nef", kMethylRowNef)}) {
        RunOptions options = WithText(form.first, form.second);
        const std::string reader = std::string(form.first) == "d.str" ? "read star " : "read nef ";
        RunResult r = run(
            "read pdb 1l2y_3models.pdb\n" + reader + form.first +
                "\nsee violation noe sum s.txt\nsee violation noe ave a.txt\nsee violation noe cen c.txt\n"
                "write star out.str\nquit\n",
            {"1l2y_3models.pdb"}, options);
        ASSERT_EQ(r.status, 0) << r.out;
        for (const char* mode : {"s", "a", "c"}) {
            const std::string lines = ViolationLines(r.file(std::string(mode) + ".txt"));
            EXPECT_FALSE(lines.empty()) << mode;
            std::string& seen = reports[mode];
            if (seen.empty()) {
                seen = lines;
            } else {
                EXPECT_EQ(seen, lines) << mode;
            }
        }
        if (reader == "read star ") {
            EXPECT_EQ(LoopsOf(r.file("out.str"), "_Gen_dist_constraint")[0].rows.size(), 3u);
        }
    }
}

namespace {

const char* const kStar21Shifts = R"(data_4020
save_entry_information
   _Saveframe_category      entry_information
save_
save_shifts
   _Saveframe_category      assigned_chemical_shifts
   loop_
      _Atom_shift_assign_ID
      _Residue_seq_code
      _Residue_label
      _Atom_name
      _Atom_type
      _Chem_shift_value
      _Chem_shift_value_error
      _Chem_shift_ambiguity_code
        1  1 ASN H    H  8.32 0.005 1
        2  1 ASN HA   H  4.69 0.005 1
   stop_
save_
)";

}  // namespace

// Of an NMR-STAR 2.1 file read star reads the shifts, as read shifts does,
// and says that it is such a file; a file that gives nothing to read fails.
// Read again, its shifts replace those held: a read, not a failure.
TEST(ReadStar, Star21FileGivesItsShifts) {
    RunResult r = RunQuillon("read star s21.str\nread star s21.str\nquit\n", WithText("s21.str", kStar21Shifts));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "an NMR-STAR 2.1 file: only its chemical shifts are read")) << r.out;
    EXPECT_EQ(CountOf(r.out, "    > NMR-STAR parser:     2 Chemical shifts read \n"), 2) << r.out;
    EXPECT_FALSE(has(r, "nothing was read"));
    std::string noShifts = kStar21Shifts;
    noShifts = noShifts.substr(0, noShifts.find("save_shifts"));
    RunResult none = RunQuillon("read star s21.str\nquit\n", WithText("s21.str", noShifts));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "nothing was read from this NMR-STAR 2.1 file")) << none.out;
}

// The coordinate frame of an NMR-STAR file, a conformer family with the
// columns the data bank writes (author chain, number, residue and atom
// names, with the label ones beside them), gives the models of the PDB file
// it was made from with gemmi (1l2y_3models.pdb): its 3 models of 304 atoms,
// written out as the same ATOM lines. A frame that gives the label columns
// alone (no Auth_* column) names its residues and chains by them: 20
// residues, not one residue of 304 atoms whose written lines lose the atoms
// of repeated names.
TEST(ReadStar, ConformerFamilyCoordinatesGiveTheModelsOfTheirPdbFile) {
    RunResult pdb = run("read pdb 1l2y_3models.pdb\nwrite coordinates pdb all c.pdb\nquit\n", {"1l2y_3models.pdb"});
    auto atomLines = [](const std::string& text) {
        std::string kept;
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            const std::string line = text.substr(at, text.find('\n', at) - at);
            if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) kept += line + "\n";
            if (text.find('\n', at) == std::string::npos) break;
        }
        return kept;
    };
    for (const char* file : {"1l2y_3models_coords.str", "1l2y_3models_labels_only.str"}) {
        SCOPED_TRACE(file);
        RunResult star = run(std::string("read star ") + file + " coo\nwrite coordinates pdb all c.pdb\nquit\n",
                             {std::string("star/") + file});
        EXPECT_EQ(star.status, 0) << star.out;
        EXPECT_TRUE(has(star, "      3 models, each has  1 chains,   20 residues,     304 atoms,     912 total atom "
                              "records "))
            << star.out;
        const std::string written = atomLines(star.file("c.pdb"));
        EXPECT_EQ(CountOf(written, "\n"), 912);
        EXPECT_EQ(written, atomLines(pdb.file("c.pdb")));
    }
}

// Restraints read against the sequence of another protein say so at the
// read, in one line that counts them and names the error file; the files of
// one entry read together give no such line.
TEST(ReadStar, RestraintsOfAnotherProteinAreCountedAtTheRead) {
    RunResult other = run("read pdb 6qf8_model1.pdb\nread star 2l9r.str noe\nquit\n",
                          {"6qf8_model1.pdb", "star/2l9r.str"});
    const std::string errors = other.file("ErrorsInNoes");
    // The atoms whose names the residues lack: one error line each.
    const int unnamed = CountOf(errors, "\n");
    const size_t line = other.out.find("  ** WARNING ** of 1572 restraints, ");
    ASSERT_NE(line, std::string::npos) << other.out.substr(0, 4000);
    const std::string said = other.out.substr(line, other.out.find('\n', line) - line);
    int outside = -1, lacking = -1, otherKind = -1;
    ASSERT_EQ(std::sscanf(said.c_str(),
                          "  ** WARNING ** of 1572 restraints, %d name residues the sequence held lacks and %d atoms",
                          &outside, &lacking),
              2)
        << said;
    const size_t kinds = said.find("; ");
    ASSERT_NE(kinds, std::string::npos) << said;
    ASSERT_EQ(std::sscanf(said.c_str() + kinds, "; %d name residues of another kind", &otherKind), 1) << said;
    EXPECT_EQ(lacking, unnamed) << said;
    if (lacking > 0) {
        EXPECT_TRUE(has(said, " (listed in `ErrorsInNoes')")) << said;
    }
    EXPECT_EQ(outside, 0) << said;  // 2l9r is numbered within ubiquitin's 1-76
    // Named as 2l9r names them, on ubiquitin's residues of other kinds.
    EXPECT_GT(otherKind, 0) << said;
    EXPECT_LE(otherKind, 1572) << said;

    RunResult same = run("read mmCIF 2l9r_model1.cif\nread star 2l9r.str noe\nquit\n",
                         {"2l9r_model1.cif", "star/2l9r.str"});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(has(same, "    > NMR-STAR parser:  1572 NOE read"));
    EXPECT_FALSE(has(same, " restraints, ")) << same.out.substr(0, 4000);
}

namespace {

// The index of a loop's tag by its item name, or -1.
int columnOf(const Loop& loop, const std::string& item) {
    for (size_t i = 0; i < loop.tags.size(); ++i)
        if (loop.tags[i].size() > item.size() &&
            loop.tags[i].compare(loop.tags[i].size() - item.size() - 1, std::string::npos, "." + item) == 0)
            return static_cast<int>(i);
    return -1;
}

// A count as a read's summary line gives it, right-aligned in `width`.
std::string count(size_t n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*zu", width, n);
    return text;
}

}  // namespace

// A shift frame of a deposited upload names no list category: its loop is
// read by its tags, every row, as read shifts reads them.
TEST(ReadStar, ShiftLoopOfAFrameWithoutCategory) {
    const std::string text = ReadFile(DataFile("star/1d2b_cs_upload.str"));
    const std::vector<Loop> loops = LoopsOf(text, "_Atom_chem_shift");
    ASSERT_EQ(loops.size(), 1u);
    const std::string rows = std::to_string(loops[0].rows.size());
    RunResult star = run("read star 1d2b_cs_upload.str shi\n", {"star/1d2b_cs_upload.str"});
    EXPECT_EQ(star.status, 0) << star.out;
    EXPECT_TRUE(has(star, "    > NMR-STAR parser:  " + rows + " Chemical shifts read \n")) << star.out;
    EXPECT_TRUE(has(star, " from 'assigned_chemical_shifts' rcsb009726-cs-deposited.any\n"));
    RunResult shifts = run("read shifts 1d2b_cs_upload.str\n", {"star/1d2b_cs_upload.str"});
    EXPECT_TRUE(has(shifts, rows + " Chemical shifts read")) << shifts.out;
    // Kinds the file does not hold still fail the read.
    RunResult none = run("read star 1d2b_cs_upload.str noe\n", {"star/1d2b_cs_upload.str"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "nothing read: the file holds no frame of the kinds asked for"));
}

// NMR-STAR in plain CIF syntax (a data block for each frame, no stop_) of a
// complex of three chains gives what the same frames give as save frames.
TEST(ReadStar, FramesWrittenInCifSyntax) {
    const std::string text = ReadFile(DataFile("star/1nk2_cif_syntax.str"));
    size_t shiftRows = 0;
    for (const Loop& l : LoopsOf(text, "_Atom_chem_shift")) shiftRows += l.rows.size();
    const size_t residues = LoopsOf(text, "_Chem_comp_assembly").at(0).rows.size();
    const size_t distances = LoopsOf(text, "_Gen_dist_constraint").at(0).rows.size();
    const size_t dihedrals = LoopsOf(text, "_Torsion_angle_constraint").at(0).rows.size();
    RunResult r = run("read star 1nk2_cif_syntax.str\nwrite nef out.nef\n", {"star/1nk2_cif_syntax.str"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  " + count(residues, 9) + " residues read \n")) << r.out;
    EXPECT_TRUE(has(r, "    > NMR-STAR parser: " + count(shiftRows, 5) + " Chemical shifts read \n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser: " + count(distances, 5) + " NOE read \n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser: " + count(dihedrals, 5) + " ACO read \n"));
    EXPECT_FALSE(has(r, "not closed by stop_"));
    // Each list keeps its frame's name, and the hydrogen bonds join the DNA chains.
    const std::string nef = r.file("out.nef");
    for (const char* frame : {"save_nef_chemical_shift_list_4141_DNA+\n", "save_nef_chemical_shift_list_4141_DNA-\n",
                              "save_nef_distance_restraint_list_hBond_constraint_list\n"})
        EXPECT_TRUE(has(nef, frame)) << frame;
    const std::vector<Loop> written = LoopsOf(nef, "_nef_distance_restraint");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rows.size(), distances);
    std::set<std::string> chains;
    const int c1 = columnOf(written[0], "chain_code_1"), c2 = columnOf(written[0], "chain_code_2");
    ASSERT_TRUE(c1 >= 0 && c2 >= 0);
    for (const auto& row : written[0].rows) chains.insert(row[c1] + row[c2]);
    EXPECT_TRUE(chains.count("AB") + chains.count("BA") > 0) << ::testing::PrintToString(chains);
}

// An entry in CIF syntax whose atom table lists the atoms without
// coordinates (as entries list the atoms of their models) makes no model:
// the rest of the file is read and held, the table is named, and the read
// succeeds.
TEST(ReadStar, AnAtomTableWithoutCoordinatesIsNoModel) {
    const std::string text = ReadFile(DataFile("star/1nk2_cif_syntax.str")) +
                             "\n\n\ndata_conformer_family_coord_set_1\n"
                             "   _Conformer_family_coord_set.Sf_category   conformer_family_coord_set\n"
                             "   _Conformer_family_coord_set.Sf_framecode  conformer_family_coord_set_1\n"
                             "   _Conformer_family_coord_set.ID            1\n\n"
                             "   loop_\n"
                             "      _Atom_site.Assembly_ID\n      _Atom_site.Model_ID\n      _Atom_site.ID\n"
                             "      _Atom_site.Label_entity_assembly_ID\n      _Atom_site.Label_comp_index_ID\n"
                             "      _Atom_site.Label_comp_ID\n      _Atom_site.Label_atom_ID\n"
                             "      _Atom_site.Type_symbol\n      _Atom_site.Auth_seq_ID\n"
                             "      _Atom_site.Auth_atom_ID\n      _Atom_site.Entry_ID\n\n"
                             "     1 1 1 1 1 DT P P 1 P 1NK2\n"
                             "     1 1 2 1 1 DT OP1 O 1 OP1 1NK2\n"
                             "     1 1 3 1 1 DT OP2 O 1 OP2 1NK2\n";
    const size_t residues = LoopsOf(text, "_Chem_comp_assembly").at(0).rows.size();
    const size_t distances = LoopsOf(text, "_Gen_dist_constraint").at(0).rows.size();
    RunResult r = run("read star entry.str\nwrite nef out.nef\n", {}, WithText("entry.str", text));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "loop _Atom_site of 'conformer_family_coord_set_1' gives no coordinates (Cartn_x, Cartn_y, "
                       "Cartn_z): its 3 atoms make no model and are left out"))
        << r.out;
    EXPECT_FALSE(has(r, "the file is refused"));
    EXPECT_TRUE(has(r, "  " + count(residues, 9) + " residues read \n")) << r.out;
    EXPECT_TRUE(has(r, "    > NMR-STAR parser: " + count(distances, 5) + " NOE read \n"));
    EXPECT_EQ(LoopsOf(r.file("out.nef"), "_nef_distance_restraint").at(0).rows.size(), distances);
}

// A read that adds models to those held says how many are held; models
// that repeat those held (the entry's conformers read from its PDB file and
// again from its NMR-STAR file, whose atoms may come in another order) are
// said, with the command that removes them. Models of other coordinates are
// only counted.
TEST(ReadStar, ModelsAddedToThoseHeldAreCountedAndRepeatsNamed) {
    for (const char* file : {"1l2y_3models_coords.str", "1l2y_3models_coords_reordered.str"}) {
        SCOPED_TRACE(file);
        RunResult again = run(std::string("read pdb 1l2y_3models.pdb\nread star ") + file + " all\nquit\n",
                              {"1l2y_3models.pdb", std::string("star/") + file});
        EXPECT_TRUE(has(again, "      6 models held: the 3 held before and the 3 read \n")) << again.out;
        EXPECT_TRUE(has(again, "   ** 3 of the 3 models read repeat models held (model 4 is model 1 again): each is "
                               "held twice and counted twice by every analysis over the models; delete 4 6 removes "
                               "those read \n"))
            << again.out;
    }
    RunResult other = run("read pdb 1l2y_3models.pdb\nread pdb 1l2y_models4to7.pdb\nquit\n",
                          {"1l2y_3models.pdb", "1l2y_models4to7.pdb"});
    EXPECT_TRUE(has(other, "      7 models held: the 3 held before and the 4 read \n")) << other.out;
    EXPECT_FALSE(has(other, "repeat models held"));
    RunResult first = run("read pdb 1l2y_3models.pdb\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_FALSE(has(first, "models held:"));
}
