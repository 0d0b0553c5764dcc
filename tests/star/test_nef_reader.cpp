/*
 * Tests of the NEF reader, run through NefTest::read. Texts are built from SequenceFrame,
 * RestraintFrame and frames written inline, then read with a selector word. The tests then check
 * the global counts and records (MODELS[0], NOE, ACO, RDC, the shift count, Nmedia) and the
 * printed text. Tests that loop over a table of cases call SetUp again on each pass, so every read
 * starts from a fresh state. The cases cover selector words, appending across reads, grouping rows
 * by restraint id, row blocks kept as read, loops passed over, the sequence slot, refused rows,
 * loops and files, and the media and list capacities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/capacities.h"
#include "core/failure.h"
#include "model/state.h"
#include "core/words.h"
#include "restraints/nef_duplicates.h"
#include "star/nef_fixture.h"
#include "star/nef_rows.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Eight residues, numbered 1 to 8 by SequenceFrame's default. The rows below name them by number
// and residue name, and these must agree with this list.
const std::vector<std::string> kResidues = {"MET", "LEU", "VAL", "ASN", "GLN", "SER", "HIS", "PHE"};

// The ten items of a two-atom row: chain, number, residue and atom for each of the two atoms, then
// the lower and upper limits. RDC frames add target_value after these.
const std::vector<std::string> kPairItems = {"chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                                             "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2",
                                             "lower_limit",  "upper_limit"};

// withFront takes front by value and appends rest to it. For example, withFront({"restraint_id"},
// kPairItems) gives 11 items with the id first, which matches rows that begin with an id.
std::vector<std::string> withFront(std::vector<std::string> front, const std::vector<std::string>& rest) {
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
}

// One file with a frame of every kind the reader takes.
std::string everyKind() {
    // Gives 8 residues, 2 shifts, one distance restraint, one dihedral restraint and two RDCs.
    // These are exactly the counts in the "all" case of SelectorWordsTakeTheirKinds.
    return SequenceFrame(kResidues) +
           "save_nef_chemical_shift_list_s\n"
           "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
           "   loop_\n      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.sequence_code\n"
           "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.atom_name\n"
           "      _nef_chemical_shift.value\n"
           "      A 2 LEU H 8.1\n      A 2 LEU N 120.2\n   stop_\nsave_\n" +
           RestraintFrame("distance", "d", withFront({"restraint_id"}, kPairItems), {"1 A 2 LEU H A 3 VAL H 1.8 4.0"}) +
           RestraintFrame("dihedral", "a",
                          {"restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                           "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2", "chain_code_3",
                           "sequence_code_3", "residue_name_3", "atom_name_3", "chain_code_4", "sequence_code_4",
                           "residue_name_4", "atom_name_4", "lower_limit", "upper_limit"},
                          {"1 A 1 MET C A 2 LEU N A 2 LEU CA A 2 LEU C -80 -40"}) +
           RestraintFrame("rdc", "r", withFront({"restraint_id"}, withFront(kPairItems, {"target_value"})),
                          {"1 A 2 LEU H A 2 LEU N . . 4.5", "2 A 3 VAL H A 3 VAL N . . 2.5"});
}

}  // namespace

using NefReader = NefTest;

// Each case gives the counts expected after reading everyKind with one selector word. "al", "cons"
// and "co" take the three restraint kinds but no sequence or shifts. "peaks" takes nothing. "NOE"
// in upper case acts like "noe".
TEST_F(NefReader, SelectorWordsTakeTheirKinds) {
    struct Case {
        const char* what;
        int residues, shifts, distances, dihedrals, rdcs;
    } cases[] = {
        {"all", 8, 2, 1, 1, 2}, {"al", 0, 0, 1, 1, 2},    {"seq", 8, 0, 0, 0, 0}, {"shifts", 0, 2, 0, 0, 0},
        {"noe", 0, 0, 1, 0, 0}, {"aco", 0, 0, 0, 1, 0},   {"rdc", 0, 0, 0, 0, 2}, {"cons", 0, 0, 1, 1, 2},
        {"co", 0, 0, 1, 1, 2},  {"peaks", 0, 0, 0, 0, 0}, {"NOE", 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again on each pass so that counts from the previous word do not add to this
        // word's.
        SetUp();
        read(everyKind(), c.what);
        EXPECT_EQ(MODELS[0].nres, c.residues);
        // HaveSequence is expected to be set only when residues were read, and ConsTrue only when
        // distance restraints were read.
        EXPECT_EQ(HaveSequence, c.residues > 0 ? 1 : 0);
        EXPECT_EQ(cshiftcount, c.shifts);
        EXPECT_EQ(noecount, c.distances);
        EXPECT_EQ(ConsTrue, c.distances > 0 ? 1 : 0);
        EXPECT_EQ(acocount, c.dihedrals);
        EXPECT_EQ(sanicount, c.rdcs);
    }
}

TEST_F(NefReader, KindsNotTakenKeepWhatIsHeld) {
    read(everyKind(), "all");
    // NefTest gives each read a text name of its own, so the shifts of this second read are added
    // to the first read's: 2 + 2 = 4. The restraints held from the first read stay.
    read(everyKind(), "shifts");  // the restraints read before stay
    EXPECT_EQ(noecount, 1);
    EXPECT_EQ(ConsTrue, 1);
    EXPECT_EQ(acocount, 1);
    EXPECT_EQ(sanicount, 2);
    EXPECT_EQ(cshiftcount, 4);
    // The distance restraint is appended as NOE[2], and it keeps the id 1 that the file gives it.
    // NOE[3] not being present marks the end of the list.
    read(everyKind(), "noe");  // appended after the restraints held
    EXPECT_EQ(noecount, 2);
    EXPECT_EQ(NOE[2].number, 1);
    EXPECT_FALSE(NOE[3].present);
    EXPECT_EQ(cshiftcount, 4);
}

TEST_F(NefReader, RestraintIdsGroupRows) {
    // Each case appends restraints as pairs: the number of alternatives, then the restraint
    // number. With ids 5, 5, 6, 5, the first two rows make one restraint of 2 alternatives
    // numbered 5. Row 3 makes restraint 6. Row 4 repeats 5 after a different id, so it starts a
    // new restraint of 1 alternative numbered 5.
    const std::vector<std::string> rows = {"A 1 MET HA A 2 LEU H 1.8 4.0", "A 1 MET HA A 3 VAL H 1.8 4.0",
                                           "A 2 LEU HA A 3 VAL H 1.8 4.0", "A 2 LEU HA A 4 ASN H 1.8 4.0"};
    struct Case {
        const char* idColumn;  // nullptr: no id column
        std::vector<std::string> ids;
        std::vector<int> restraints;  // alternatives of each restraint, and its number after them
    } cases[] = {
        {"restraint_id", {"5", "5", "6", "5"}, {2, 5, 1, 6, 1, 5}},  // the same id later starts a new one
        {"restraint_index", {"1", "1", "1", "2"}, {3, 1, 1, 2}},     // Xplor-NIH writes restraint_index
        {nullptr, {}, {1, 1, 1, 2, 1, 3, 1, 4}},                     // no id: each row its own restraint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idColumn ? c.idColumn : "no id");
        SetUp();
        std::vector<std::string> items = kPairItems, lines = rows;
        if (c.idColumn) {
            items = withFront({c.idColumn}, kPairItems);
            // When an id column is present, each row's id is written in front of it, matching the
            // items that have the id column first.
            for (size_t i = 0; i < rows.size(); ++i) lines[i] = c.ids[i] + " " + rows[i];
        }
        read(SequenceFrame(kResidues) + RestraintFrame("distance", "d", items, lines), "noe");
        // There are two entries per restraint, so the case's vector is twice noecount.
        ASSERT_EQ(noecount * 2, static_cast<int>(c.restraints.size())) << out;
        for (int i = 1; i <= noecount; ++i) {
            EXPECT_EQ(NOE[i].nalt, c.restraints[2 * (i - 1)]);
            EXPECT_EQ(NOE[i].number, c.restraints[2 * (i - 1) + 1]);
            // Each alternative keeps one NefDesc block in nef, and a restraint counts as ambiguous
            // exactly when it has more than one alternative.
            EXPECT_EQ(static_cast<int>(NOE[i].nef.size()), NOE[i].nalt);
            EXPECT_EQ(NOE[i].ambiguous, NOE[i].nalt > 1 ? 1 : 0);
        }
    }
}

TEST_F(NefReader, RowsAndFramesAreKeptAsRead) {
    // The frame has no sf_framecode line, so the list name comes from the save_ header. Its
    // potential_type is ".", and the test expects it to read as "undefined". The loop has 13 tags:
    // index, restraint_id, the ten pair items and xplor_comment.
    read(
        SequenceFrame(kResidues) +
            "save_nef_distance_restraint_list_my_list\n"
            "   _nef_distance_restraint_list.sf_category nef_distance_restraint_list\n"
            "   _nef_distance_restraint_list.potential_type .\n"
            "   _nef_distance_restraint_list.restraint_origin noe\n"
            "   loop_\n      _nef_distance_restraint.index\n      _nef_distance_restraint.restraint_id\n" +
            [] {
                std::string s;
                for (const std::string& item : kPairItems) s += "      _nef_distance_restraint." + item + "\n";
                return s;
            }() +
            "      _nef_distance_restraint.xplor_comment\n"
            "      7 1 A 2 LEU H A 3 VAL H 1.8 4.00 'from peak 12'\n"
            "      9 2 A 2 LEU H A 3 VAL H 1.8 4.00 .\n"  // a second restraint on the same pair
            "   stop_\nsave_\n",
        "noe");
    ASSERT_EQ(noecount, 2) << out;
    const NoeRecord& r = NOE[1];
    EXPECT_EQ(r.listName, "my_list");
    EXPECT_EQ(r.category, "nef_distance_restraint_list_my_list");  // the frame code
    EXPECT_EQ(r.origin, "noe");
    EXPECT_EQ(r.potentialType, "undefined");
    // The records of a list hold its texts once.
    for (const SharedText NoeRecord::*text :
         {&NoeRecord::listName, &NoeRecord::category, &NoeRecord::origin, &NoeRecord::potentialType})
        EXPECT_EQ((NOE[1].*text).c_str(), (NOE[2].*text).c_str());
    const NefDesc& row = r.nef[0];
    // Tag 11 is upper_limit. It keeps the file's text "4.00" rather than a number written back,
    // and the quoted comment becomes one value without its quotes.
    ASSERT_EQ(row.ntags, 13);
    EXPECT_EQ(row.tag(0), "_nef_distance_restraint.index");
    EXPECT_EQ(row.value(0), "7");
    EXPECT_EQ(row.value(11), "4.00");
    EXPECT_EQ(row.value(12), "from peak 12");  // a quoted value is one value
    EXPECT_TRUE(row.asRead);

    // Repeated pairs and the numbering stay as the file has them.
    testing::internal::CaptureStdout();
    // The two records constrain the same pair. The test expects the second to be neither marked
    // duplicate nor dropped, and it keeps the index 9 that the file gives it. What the call prints
    // is captured and dropped.
    RemoveNEFnoeduplicates(NOE);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(NOE[2].nef[0].duplicate);
    EXPECT_TRUE(NOE[2].nef[0].kept);
    EXPECT_EQ(NOE[2].nef[0].value(0), "9");
}

// A row's block takes the values as the loop held them: a value of more
// than 254 characters (its length held apart), a quoted '.', and a residue
// name padded with blanks, which the block keeps bare.
TEST_F(NefReader, RowBlocksHoldEveryValueAsRead) {
    // Three hundred characters, more than the 254 the test's comment names, so the length of this
    // value has to be held apart.
    const std::string details(300, 'd');
    read(SequenceFrame(kResidues) +
             RestraintFrame("distance", "d", withFront({"restraint_id"}, withFront(kPairItems, {"details"})),
                            {"1 A 2 LEU H A 3 VAL H 1.8 4.0 " + details, "2 A 2 ' LEU' H A 3 VAL H 1.8 4.5 '.'",
                             "3 A 2 LEU H A 3 VAL H 1.8 5.0 ."}),
         "noe");
    ASSERT_EQ(noecount, 3) << out;
    const struct {
        int record;
        const char *residue, *upper, *details;
    } rows[] = {{1, "LEU", "4.0", details.c_str()}, {2, "LEU", "4.5", "."}, {3, "LEU", "5.0", "."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        const NefDesc& b = NOE[row.record].nef[0];
        // There are 12 tags: restraint_id, the ten pair items and details. Value 3 is
        // residue_name_1, value 10 is upper_limit and value 11 is details.
        ASSERT_EQ(b.ntags, 12);
        EXPECT_EQ(b.value(3), row.residue);
        EXPECT_EQ(b.value(10), row.upper);
        EXPECT_EQ(b.value(11), row.details);
        // Asking for a value past the last tag gives an empty view.
        EXPECT_EQ(b.valueView(12), "");  // none past the row's
    }
}

TEST_F(NefReader, OnlyTheSectionsOwnLoopsAndQuotedValues) {
    // The metadata frame has quoted values that contain blanks, and a run-history text field set
    // off by semicolon lines. That field holds a ';', quotes and a line reading save_. The reader
    // must read all of it as one value, without ending the frame there.
    read("data_test\n"
         "save_nef_nmr_meta_data\n"
         "   _nef_nmr_meta_data.sf_category nef_nmr_meta_data\n"
         "   _nef_nmr_meta_data.program_version '3.0 beta 1'\n"
         "   _nef_nmr_meta_data.uuid \"a b c\"\n"
         "   loop_\n      _nef_run_history.run_number\n      _nef_run_history.script\n"
         "      1\n;\nrun with a ; and 'quotes'\nsave_\n;\n   stop_\n"
         "save_\n" +
         SequenceFrame({"CYS", "ALA", "CYS"}).substr(0, SequenceFrame({"CYS", "ALA", "CYS"}).size() - 6) +
         "   loop_\n      _nef_covalent_links.chain_code_1\n      _nef_covalent_links.sequence_code_1\n"
         "      _nef_covalent_links.residue_name_1\n      _nef_covalent_links.atom_name_1\n"
         "      _nef_covalent_links.chain_code_2\n      _nef_covalent_links.sequence_code_2\n"
         "      _nef_covalent_links.residue_name_2\n      _nef_covalent_links.atom_name_2\n"
         "      A 1 CYS SG A 3 CYS SG\n   stop_\nsave_\n" +
         [] {  // CS-Rosetta writes its RDCs as a distance loop
             std::string f = RestraintFrame("rdc", "1", withFront({"restraint_id"}, kPairItems),
                                            {"1 A 1 CYS H A 1 CYS N . ."});
             // The 25 characters replaced are the six blanks plus "_nef_rdc_restraint.". The loop
             // repeats until no RDC tag is left, so every tag of the loop becomes a distance tag.
             for (size_t at; (at = f.find("      _nef_rdc_restraint.")) != std::string::npos;)
                 f.replace(at, 25, "      _nef_distance_restraint.");
             return f;
         }());
    EXPECT_EQ(MODELS[0].nres, 3) << out;  // the covalent link is no residue
    // The frame itself still counts as one medium, but its distance loop is passed over, so no RDC
    // comes from it.
    EXPECT_EQ(sanicount, 0);              // a distance loop in an RDC frame gives no RDC
    EXPECT_TRUE(said("NEF scanner: loop '_nef_covalent_links' of sequence frame 'nef_molecular_system' passed over"));
    EXPECT_TRUE(said("NEF scanner: loop '_nef_distance_restraint' of RDC frame '1' passed over"));
    EXPECT_EQ(Nmedia, 1);  // the frame still counts as a medium
}

TEST_F(NefReader, SequenceFrameFillsTheWorkingSlot) {
    // The residues are numbered 12 to 14, which sets firstResNum and lastResNum and the numbers
    // SequenceOrderOf looks up.
    read(SequenceFrame({"MET", "LEU", "VAL"}, 12), "seq");
    const ModelRecord& m = MODELS[0];
    ASSERT_EQ(m.nres, 3);
    EXPECT_EQ(m.DIH[1].resNum, 12);
    EXPECT_EQ(m.DIH[3].resName.str(), "VAL");
    EXPECT_EQ(m.DIH[3].oneLetter.str(), "V");
    EXPECT_EQ(m.DIH[2].chain.str(), "A");
    EXPECT_EQ(m.firstResNum, 12);
    EXPECT_EQ(m.lastResNum, 14);
    EXPECT_EQ(SeqRes[2].str(), "LEU");
    EXPECT_EQ(NEFseqrecords, 1);
    // seqnef holds four entries, each with five tags. The last residue's row, at index 3, has
    // linking "end".
    ASSERT_EQ(seqnef.size(), 4u);
    EXPECT_EQ(seqnef[0].row.ntags, 5);
    EXPECT_EQ(seqnef[3].row.value(4), "end");
    // Residue 13 is second in sequence order. Asking for it with chain B finds nothing and gives
    // 0.
    EXPECT_EQ(SequenceOrderOf(13, ' ', ' '), 2);
    EXPECT_EQ(SequenceOrderOf(13, 'B', ' '), 0);
    EXPECT_TRUE(said("          3 residues read \n"));

    // A second file's sequence replaces the first, and the residues found in
    // the first are looked up in the second.
    read(SequenceFrame({"GLY"}, 1), "seq");
    // A sequence of only GLY 1 replaces the first, so SeqRes[2] is cleared and 13 is no longer
    // found. Reading MET, LEU, VAL numbered 11 to 13 then puts 13 third and removes residue 1.
    EXPECT_EQ(MODELS[0].nres, 1);
    EXPECT_TRUE(SeqRes[2].empty());
    EXPECT_EQ(SequenceOrderOf(13, ' ', ' '), 0);
    EXPECT_EQ(SequenceOrderOf(1, 'A', ' '), 1);
    read(SequenceFrame({"MET", "LEU", "VAL"}, 11), "seq");
    EXPECT_EQ(SequenceOrderOf(13, ' ', ' '), 3);
    EXPECT_EQ(SequenceOrderOf(1, 'A', ' '), 0);
}

TEST_F(NefReader, LineEndsCommentsAndBadRows) {
    // In frame d, row 1 has an atom name of six characters and is refused, while row 2 reads
    // despite the comment that follows it. Both the comment line and the comment after the row
    // must be passed over.
    std::string text = SequenceFrame(kResidues) + "# a comment line\n" +
                       RestraintFrame("distance", "d", withFront({"restraint_id"}, kPairItems),
                                      {"1 A 2 LEU HD1xyz A 3 VAL H 1.8 4.0",  // an atom name too long
                                       "2 A 2 LEU H A 3 VAL H 1.8 4.0   # a comment after a row"});
    // The longest value a row may hold, and one character more.
    const std::string longest = "4." + std::string(MAXTAGLEN - 3, '0'), tooLong = longest + "0";
    text += RestraintFrame("distance", "e", withFront({"restraint_id"}, kPairItems),
                           {"1 A 2 LEU HD1xyz A 3 VAL H 1.8 4.0",  // an atom name too long
                            "2 A 2 LEU H A 3 VAL H 1.8 4.0   # a comment after a row",
                            "3 A 2 LEU H A 3 VAL H 1.8 " + longest, "4 A 2 LEU H A 3 VAL H 1.8 " + tooLong});
    // Every line end becomes CR LF, so the whole file is read with line ends of that kind.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    read(crlf, "all");
    EXPECT_EQ(MODELS[0].nres, 8) << out;
    ASSERT_EQ(noecount, 3);
    // Three restraints are expected in all. Frame d gives its row 2; frame e gives its rows 2 and
    // 3. Each keeps the number the file gives it and its list name.
    EXPECT_EQ(NOE[1].number, 2);
    EXPECT_EQ(NOE[1].listName, "d");
    EXPECT_EQ(NOE[2].number, 2);
    EXPECT_EQ(NOE[2].listName, "e");
    EXPECT_EQ(NOE[3].number, 3);
    EXPECT_FLOAT_EQ(NOE[3].upper, 4.0f);
    EXPECT_TRUE(said("NEF scanner: atom name 'HD1xyz' longer than 5 characters, row refused, line"));
    EXPECT_TRUE(said("NEF scanner: a value of more than 199 characters, row refused, line")) << out;
}

// A loop whose values are no multiple of its tags, or whose tags lack one
// the rows need or repeat one, is refused with its frame and its tag named:
// every row after the fault would be read from shifted columns. A loop
// whose values are no multiple of its tags (the file cut inside a row, or
// a value missing) refuses the file whole, the sequence read before it too;
// after a loop refused for its tags, the other frames of the file are read.
TEST_F(NefReader, MisalignedLoopsAreRefusedAndTheRestOfTheFileRead) {
    const std::vector<std::string> rows = {"1 A 2 LEU H A 3 VAL H 1.8 4.0", "2 A 3 VAL H A 4 ASN H 1.8 5.0",
                                           "3 A 4 ASN H A 5 GLN H 1.8 6.0"};
    // without erases the first match. The word must be in the list, or erase would be given the
    // end iterator.
    auto without = [](std::vector<std::string> words, const std::string& word) {
        words.erase(std::find(words.begin(), words.end(), word));
        return words;
    };
    // rowsWithout drops word `word` from every row, counting from 0 with the id at 0. For example,
    // 8 is atom_name_2 and 5 is chain_code_2, which keeps the rows aligned with the item list that
    // lacks that tag.
    auto rowsWithout = [&](size_t word) {
        std::vector<std::string> cut;
        for (const std::string& row : rows) {
            std::vector<std::string> words = quillon::LineWords(row);
            words.erase(words.begin() + static_cast<long>(word));
            std::string text;
            for (const std::string& w : words) text += w + " ";
            cut.push_back(text);
        }
        return cut;
    };
    const std::vector<std::string> items = withFront({"restraint_id"}, kPairItems);
    std::vector<std::string> repeated = items;
    // Inserting at position 3, after restraint_id, chain_code_1 and sequence_code_1, puts
    // residue_name_1 in the list twice. The case gives no rows.
    repeated.insert(repeated.begin() + 3, "residue_name_1");
    std::vector<std::string> shortRow = rows;
    shortRow[1] = "2 A 3 VAL H A 4 ASN H 1.8";
    // shortRow drops the upper limit from row 2, giving 32 values for 11 tags. The case without
    // upper_limit gives 33 values for 10 tags. Neither is a multiple, so both refuse the whole
    // file. A missing or repeated tag refuses only the loop.
    struct Case {
        std::vector<std::string> items, rows;
        const char* refusal;
        bool fileRefused;
    } cases[] = {
        {items, rows, nullptr, false},
        {items, shortRow, "refused: its values are no multiple of its 11 tags, the loop ends at line", true},
        {without(items, "upper_limit"), rows, "refused: its values are no multiple of its 10 tags", true},
        {without(items, "atom_name_2"), rowsWithout(8), "refused: tag '_nef_distance_restraint.atom_name_2' is missing",
         false},
        {without(items, "chain_code_2"), rowsWithout(5),
         "refused: tag '_nef_distance_restraint.chain_code_2' is missing", false},
        {repeated, {}, "refused: tag '_nef_distance_restraint.residue_name_1' is repeated", false},
    };
    const std::string dihedral = RestraintFrame("dihedral", "a",
                                                {"restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1",
                                                 "atom_name_1", "chain_code_2", "sequence_code_2", "residue_name_2",
                                                 "atom_name_2", "chain_code_3", "sequence_code_3", "residue_name_3",
                                                 "atom_name_3", "chain_code_4", "sequence_code_4", "residue_name_4",
                                                 "atom_name_4", "lower_limit", "upper_limit"},
                                                {"1 A 1 MET C A 2 LEU N A 2 LEU CA A 2 LEU C -80 -40"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "whole");
        SetUp();
        // The dihedral frame after the distance loop shows whether the rest of the file was read:
        // acocount is 1 unless the whole file was refused.
        read(SequenceFrame(kResidues) + RestraintFrame("distance", "d", c.items, c.rows) + dihedral);
        EXPECT_EQ(noecount, c.refusal ? 0 : 3) << out;
        EXPECT_EQ(acocount, c.fileRefused ? 0 : 1);
        EXPECT_EQ(HaveSequence, c.fileRefused ? 0 : 1);
        // Each refusal, of a loop or of the file, is expected to count as exactly one failed
        // command.
        EXPECT_EQ(FailedCommands(), c.refusal ? 1 : 0);
        if (c.refusal) {
            EXPECT_TRUE(said("NEF scanner: loop '_nef_distance_restraint' of frame 'nef_distance_restraint_list_d' " +
                             std::string(c.refusal)))
                << out;
        }
    }
}

// The rows of a loop are read once the loop has ended whole, from a second
// scan of it: a fault met inside the loop is told once, before the rows,
// every row keeps its line, and the frames after the loop are read.
TEST_F(NefReader, AFaultInsideALoopIsToldOnceAndItsRowsRead) {
    // Row 2 leaves a quote open before 5.0. The third line holds two rows, 3 and 4. Frame e
    // follows, to show that reading goes on after the loop.
    const std::string text = SequenceFrame(kResidues) +
                             RestraintFrame("distance", "d", withFront({"restraint_id"}, kPairItems),
                                            {"1 A 2 LEU H A 3 VAL H 1.8 4.0", "2 A 3 VAL H A 4 ASN H 1.8 '5.0",
                                             "3 A 4 ASN H A 5 GLN H 1.8 6.0 4 A 5 GLN H A 6 SER H 1.8 7.0"}) +
                             RestraintFrame("distance", "e", withFront({"restraint_id"}, kPairItems),
                                            {"9 A 6 SER H A 8 PHE H 1.8 3.0"});
    read(text);
    const std::string fault = "quote ' is not closed on its line";
    const size_t told = out.find(fault);
    ASSERT_NE(told, std::string::npos) << out;
    // Searching again past the first report must find none, so the fault is told only once.
    EXPECT_EQ(out.find(fault, told + 1), std::string::npos) << out;
    ASSERT_EQ(noecount, 5);
    // lineOf gives the 1-based line where a row's text first appears. Rows 3 and 4 share a line,
    // so they share a line number.
    auto lineOf = [&](const char* row) {
        const size_t at = text.find(row);
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    };
    // Entry 0 is a filler so that expected[i] lines up with NOE[i], which counts from 1.
    const int expected[] = {
        0, lineOf("1 A 2 LEU"), lineOf("2 A 3 VAL"), lineOf("3 A 4 ASN"), lineOf("3 A 4 ASN"), lineOf("9 A 6 SER")};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(NOE[i].nef[0].lineNumber, expected[i]);
    }
    // Despite the open quote, the test expects row 2 to be read with upper 5.0, and row 4, the
    // second row on its line, with upper 7.0.
    EXPECT_FLOAT_EQ(NOE[2].upper, 5.0f);
    EXPECT_FLOAT_EQ(NOE[4].upper, 7.0f);
    EXPECT_EQ(NOE[5].listName, "e");
}

// An atom without a name refuses its row: nothing is read of an empty name.
TEST_F(NefReader, AnAtomWithoutANameRefusesItsRow) {
    // Dihedral row 1 gives '.' for atom 3, and the distance row gives '' for atom 2. Both rows are
    // expected to be refused. Only dihedral row 2 is read, keeping its number 2.
    read(SequenceFrame(kResidues) +
         RestraintFrame("dihedral", "a",
                        {"restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                         "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2", "chain_code_3",
                         "sequence_code_3", "residue_name_3", "atom_name_3", "chain_code_4", "sequence_code_4",
                         "residue_name_4", "atom_name_4", "lower_limit", "upper_limit"},
                        {"1 A 1 MET C A 1 MET N A 2 LEU . A 2 LEU C -80 -40",
                         "2 A 1 MET C A 2 LEU N A 2 LEU CA A 2 LEU C -80 -40"}) +
         RestraintFrame("distance", "d", withFront({"restraint_id"}, kPairItems), {"1 A 2 LEU H A 3 VAL '' 1.8 4.0"}));
    EXPECT_TRUE(said("NEF scanner: atom 3 of the row has no name, row refused, line")) << out;
    EXPECT_TRUE(said("NEF scanner: atom 2 of the row has no name, row refused, line"));
    ASSERT_EQ(acocount, 1);
    EXPECT_EQ(ACO[1].number, 2);
    EXPECT_EQ(noecount, 0);
}

TEST_F(NefReader, DihedralFramesAppend) {
    // frame builds n rows, where row i runs from C of residue i to N, CA and C of residue i+1. The
    // rows use target_value and its uncertainty (-60, 10) instead of limits, and the residue names
    // come from kResidues.
    auto frame = [](const char* name, int n) {
        std::vector<std::string> rows;
        for (int i = 1; i <= n; ++i) {
            const std::string a = " A " + std::to_string(i) + " " + kResidues[i - 1] + " ";
            const std::string b = " A " + std::to_string(i + 1) + " " + kResidues[i] + " ";
            rows.push_back(std::to_string(i) + a + "C" + b + "N" + b + "CA" + b + "C -60 10");
        }
        return RestraintFrame("dihedral", name,
                              {"restraint_id", "chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                               "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2", "chain_code_3",
                               "sequence_code_3", "residue_name_3", "atom_name_3", "chain_code_4", "sequence_code_4",
                               "residue_name_4", "atom_name_4", "target_value", "target_value_uncertainty"},
                              rows);
    };
    read(SequenceFrame(kResidues) + frame("one", 3) + frame("two", 4), "aco");
    EXPECT_EQ(acocount, 7) << out;
    EXPECT_EQ(AcoTrue, 1);
    // ACO[4] is the first row of frame "two". Its number starts again at 1 and its listNumber is
    // higher than that of frame "one".
    EXPECT_EQ(ACO[4].listName, "two");
    EXPECT_EQ(ACO[4].number, 1);
    EXPECT_GT(ACO[4].listNumber, ACO[3].listNumber);
    // This file has no sequence frame. Its restraint is still appended, making 8.
    read(frame("three", 1), "aco");  // a file of one dihedral restraint
    EXPECT_EQ(acocount, 8);
}

TEST_F(NefReader, MediaBeyondTheirCapacityShareTheLast) {
    std::string text;
    // Forty-one RDC frames and no sequence frame. The test expects media to stop at 39, with the
    // warning at the 40th, while all 41 RDCs are read. The last frames share medium 39, so RDC[41]
    // is in medium 39.
    for (int m = 1; m <= 41; ++m)
        text += RestraintFrame("rdc", "m" + std::to_string(m),
                               withFront({"restraint_id"}, withFront(kPairItems, {"target_value"})),
                               {"1 A 2 LEU H A 2 LEU N . . 4.5"});
    read(text, "rdc");
    EXPECT_EQ(Nmedia, 39) << out;
    EXPECT_TRUE(said(" ** warning ** Nmedia 40 greater than allocated 39  Making Nmedia equal to 39 "));
    EXPECT_EQ(sanicount, 41);
    EXPECT_EQ(RDC[41].medium, 39);
}

// A NEF file whose restraints overfill their list is refused whole: the
// shifts it gave before are taken back as well.
TEST_F(NefReader, AFileThatOverfillsItsListIsRefusedWhole) {
    // The list is filled with MAXNOES - 2 present records. Slot 0 is unused, and slot held + 1 is
    // the first record that is not present. The test expects the file's two rows to overfill the
    // list.
    const int held = MAXNOES - 2;
    NOE.resize(held + 2);
    for (int i = 1; i <= held; ++i) NOE[i].present = true;
    NOE[held + 1] = NoeRecord();
    NOE[held + 1].present = false;
    noecount = held;
    const std::string shifts = "save_nef_chemical_shift_list_s\n"
                               "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
                               "   loop_\n      _nef_chemical_shift.chain_code\n"
                               "      _nef_chemical_shift.sequence_code\n      _nef_chemical_shift.residue_name\n"
                               "      _nef_chemical_shift.atom_name\n      _nef_chemical_shift.value\n"
                               "      A 2 LEU H 8.1\n   stop_\nsave_\n";
    read(SequenceFrame(kResidues) + shifts +
         RestraintFrame("distance", "d", withFront({"restraint_id"}, kPairItems),
                        {"1 A 2 LEU H A 3 VAL H 1.8 4.0", "2 A 3 VAL H A 4 ASN H 1.8 4.0"}));
    // The whole file is expected to be refused: the count stays as it was, the shift read earlier
    // in the same file is taken back, one failed command is counted, and no "NOE read" line is
    // printed.
    EXPECT_TRUE(said("NEF scanner: ** more restraints than the 199999 a list holds (MAXNOES), at line")) << out;
    EXPECT_EQ(noecount, held);
    EXPECT_EQ(cshiftcount, 0);
    EXPECT_EQ(FailedCommands(), 1);
    EXPECT_FALSE(said("NOE read"));
}
