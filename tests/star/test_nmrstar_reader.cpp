/*
 * Tests the NMR-STAR reader by building NMR-STAR text in memory from small frame builders, writing
 * it to a temporary file and scanning it under a selector word. Each test then checks the global
 * records and counts (NOE, ACO, RDC, CS, MODELS, SeqRes) and the captured standard output. Reads
 * add to earlier reads, so a test that needs a clean state calls SetUp again before reading. The
 * file also tests starlin's handling of line ends. Its last test reads a wwPDB NMR-STAR file and
 * the NEF file of the same entry, reduces both to comparable restraint sets, and checks that they
 * match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "star/nef_reader.h"
#include "star/nef_fixture.h"
#include "star/nmrstar_reader.h"
#include "support/e2e.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Both readers report through stdout, so each read captures that output into out for the message
// checks below.
class StarReaderTest : public NefTest {
protected:
    // The text goes to an anonymous temporary file. The file must be rewound before scanning
    // because fwrite leaves its position at the end, and the scanner would otherwise see nothing.
    void readStar(const std::string& text, const char* what = "all") {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        testing::internal::CaptureStdout();
        scanNMRSTAR(f, what, "NMRSTAR", newTextName(".str"));
        out = testing::internal::GetCapturedStdout();
        std::fclose(f);
    }
    // With nef set, the file is read by scanNef with the "cns" argument, otherwise by scanNMRSTAR.
    // A failed open ends only readFile, not the calling test, through ASSERT_NE.
    void readFile(const std::string& path, bool nef = false) {
        std::FILE* f = std::fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr) << path;
        testing::internal::CaptureStdout();
        if (nef) scanNef(f, "all", "cns", path);
        else
            scanNMRSTAR(f, "all", "NMRSTAR", path);
        out = testing::internal::GetCapturedStdout();
        std::fclose(f);
    }
};

// Builds one save frame with one loop. For example, Frame("x", "c", "_L", "_P", {"ID"}, {"1"})
// gives "save_x", "_L.Sf_category c", "_L.Sf_framecode x", "loop_", "_P.ID", the row "1", "stop_"
// and "save_", each on its own line. Rows are pasted verbatim, so their values must follow the
// order of items.
std::string Frame(const std::string& name, const std::string& category, const std::string& listCategory,
                  const std::string& loopCategory, const std::vector<std::string>& items,
                  const std::vector<std::string>& rows) {
    std::string s = "save_" + name + "\n   " + listCategory + ".Sf_category " + category + "\n   " + listCategory +
                    ".Sf_framecode " + name + "\n   loop_\n";
    for (const std::string& item : items) s += "      " + loopCategory + "." + item + "\n";
    for (const std::string& row : rows) s += "      " + row + "\n";
    return s + "   stop_\nsave_\n";
}

// Six residues, MET LEU VAL LEU ASN ALA, with Num and Comp_index_ID both running from 1 to 6, so
// the first row is "1 1 1 MET".
std::string Entity(int firstEntity = 1) {
    std::vector<std::string> rows;
    const char* names[] = {"MET", "LEU", "VAL", "LEU", "ASN", "ALA"};
    for (int i = 0; i < 6; ++i)
        rows.push_back(std::to_string(firstEntity) + " " + std::to_string(i + 1) + " " + std::to_string(i + 1) + " " +
                       names[i]);
    return Frame("entity_1", "entity", "_Entity", "_Entity_poly_seq", {"Entity_ID", "Num", "Comp_index_ID", "Mon_ID"},
                 rows);
}

// ID comes first, so begin() + 1 gives the same columns without an ID.
const std::vector<std::string> kDistanceItems = {"ID",
                                                 "PDB_strand_ID_1",
                                                 "PDB_residue_no_1",
                                                 "PDB_residue_name_1",
                                                 "Auth_atom_ID_1",
                                                 "PDB_strand_ID_2",
                                                 "PDB_residue_no_2",
                                                 "PDB_residue_name_2",
                                                 "Auth_atom_ID_2",
                                                 "Distance_lower_bound_val",
                                                 "Distance_upper_bound_val",
                                                 "Weight"};

// Every frame made here is named "dist", so several of them in one text share that frame code.
std::string Distances(const std::vector<std::string>& rows, const std::vector<std::string>& items = kDistanceItems) {
    return Frame("dist", "general_distance_constraints", "_Gen_dist_constraint_list", "_Gen_dist_constraint", items,
                 rows);
}

// Columns are ID, then four atoms of four tags each (17 columns), then any extra columns in more,
// then the two bounds and the weight.
std::string Torsions(const std::vector<std::string>& rows, const std::vector<std::string>& more = {}) {
    std::vector<std::string> items = {"ID"};
    for (int k = 1; k <= 4; ++k)
        for (const char* item : {"Entity_assembly_ID_", "Comp_index_ID_", "Comp_ID_", "Atom_ID_"})
            items.push_back(item + std::to_string(k));
    items.insert(items.end(), more.begin(), more.end());
    for (const char* item : {"Angle_lower_bound_val", "Angle_upper_bound_val", "Weight"}) items.push_back(item);
    return Frame("tors", "torsion_angle_constraints", "_Torsion_angle_constraint_list", "_Torsion_angle_constraint",
                 items, rows);
}

// Eleven columns, which is the tag count the reader keeps in RDC[i].star[0].ntags.
std::string Rdcs(const std::vector<std::string>& rows) {
    return Frame("rdc", "RDC_constraints", "_RDC_constraint_list", "_RDC_constraint",
                 {"ID", "Entity_assembly_ID_1", "Comp_index_ID_1", "Comp_ID_1", "Atom_ID_1", "Entity_assembly_ID_2",
                  "Comp_index_ID_2", "Comp_ID_2", "Atom_ID_2", "RDC_val", "RDC_val_err"},
                 rows);
}

// The two shifts belong to entity assemblies 1 and 2. The first shift has Val_err ".", which the
// reader stores as -0.001.
std::string Shifts() {
    return Frame("shifts", "assigned_chemical_shifts", "_Assigned_chem_shift_list", "_Atom_chem_shift",
                 {"ID", "Entity_assembly_ID", "Comp_index_ID", "Comp_ID", "Atom_ID", "Atom_type", "Val", "Val_err"},
                 {"1 1 2 LEU H H 8.12 .", "2 2 3 VAL CA C 62.1 0.1"});
}

// With "all" this text gives 6 residues, 2 shifts, 1 distance, 1 torsion and 2 RDCs, the counts of
// the first case below.
std::string EveryKind() {
    return Entity() + Shifts() + Distances({"1 A 2 LEU H A 3 VAL H 1.8 4.0 1"}) +
           Torsions({"1 1 1 MET C 1 2 LEU N 1 2 LEU CA 1 2 LEU C -80 -40 1"}) +
           Rdcs({"1 1 2 LEU H 1 2 LEU N 4.5 0.5", "2 1 3 VAL H 1 3 VAL N 2.5 0.5"});
}

// Gives "chain:residue:atom", for example "A:4:HD1*".
std::string Atom(const AtomDesc& d) {
    return std::string(d.chain.c_str()) + ":" + std::to_string(d.resNum) + ":" + d.atomName.c_str();
}

}  // namespace

TEST_F(StarReaderTest, SelectorWordsTakeTheirKinds) {
    struct Case {
        const char* what;
        int residues, shifts, distances, torsions, rdcs;
    } cases[] = {
        {"all", 6, 2, 1, 1, 2},   {"seq", 6, 0, 0, 0, 0},  {"shifts", 0, 2, 0, 0, 0},
        {"noe", 0, 0, 1, 0, 0},   {"aco", 0, 0, 0, 1, 0},  {"dihedrals", 0, 0, 0, 1, 0},
        {"rdc", 0, 0, 0, 0, 2},   {"cons", 0, 0, 1, 1, 2}, {"coordinates", 0, 0, 0, 0, 0},
        {"peaks", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture runs SetUp only once per test, so each case calls it again; otherwise the
        // counts would add up across the cases.
        SetUp();
        readStar(EveryKind(), c.what);
        EXPECT_EQ(MODELS[0].nres, c.residues);
        EXPECT_EQ(cshiftcount, c.shifts);
        EXPECT_EQ(noecount, c.distances);
        EXPECT_EQ(acocount, c.torsions);
        EXPECT_EQ(sanicount, c.rdcs);
        EXPECT_EQ(ConsTrue != 0, c.distances > 0);
    }
}

// A kind the selector does not take keeps what was read before.
TEST_F(StarReaderTest, KindsNotTakenKeepTheirRecords) {
    // The second read, with "shifts", adds its 2 shifts to the first 2, giving 4, and leaves the
    // distance, torsion and RDC records as they were.
    readStar(EveryKind());
    readStar(EveryKind(), "shifts");
    EXPECT_EQ(noecount, 1);
    EXPECT_EQ(acocount, 1);
    EXPECT_EQ(sanicount, 2);
    EXPECT_EQ(ConsTrue, 1);
    EXPECT_EQ(cshiftcount, 4);
}

TEST_F(StarReaderTest, RowEdgeCases) {
    readStar(Entity() +
             Distances({"1 1 4 LEU HDx% 1 5 ASN HBy 1.8 5.0 .", "2 A 2 LEU HD1# A 3 VAL HN 1.8 4.0 2",
                        "2 A 2 LEU QB A 3 VAL H 1.8 4.0 2"}) +
             Torsions({"1 1 1 MET C 1 2 LEU N 1 2 LEU CA 1 2 LEU C -65 -55 .",
                       "2 1 2 LEU N 1 2 LEU CA 1 2 LEU C 1 3 VAL N 170 -170 2"}) +
             Rdcs({"1 1 2 LEU H 1 2 LEU H 4.5 0.5", "2 1 3 VAL H 1 3 VAL N 2.5 0.5"}));
    // Rows two and three share ID 2, so three rows make two restraints.
    ASSERT_EQ(noecount, 2);
    const NoeRecord& first = NOE[1];
    EXPECT_EQ(Atom(first.atom1[0]), "A:4:HD1*");  // HDx% of a leucine, PDB_strand_ID "1"
    EXPECT_EQ(Atom(first.atom2[0]), "A:5:HB3");
    EXPECT_FLOAT_EQ(first.weight, 1.0f);  // weight "."
    EXPECT_FLOAT_EQ(first.upper, 5.0f);
    const NoeRecord& second = NOE[2];  // two rows of one ID: alternatives
    ASSERT_EQ(second.nalt, 2);
    EXPECT_EQ(Atom(second.atom1[0]), "A:2:HD1*");
    EXPECT_EQ(Atom(second.atom2[0]), "A:3:H");
    EXPECT_EQ(Atom(second.atom1[1]), "A:2:HB*");  // CYANA pseudo-atom
    EXPECT_FLOAT_EQ(second.weight, 2.0f);
    EXPECT_TRUE(said("    > NMR-STAR parser:     2 NOE read (1 ambiguous NOE descriptons) \n")) << out;

    ASSERT_EQ(acocount, 2);
    // Limits alone: no target or uncertainty made from them.
    EXPECT_FLOAT_EQ(ACO[1].lower, -65.0f);
    EXPECT_FLOAT_EQ(ACO[1].upper, -55.0f);
    EXPECT_TRUE(IsUnsetAngle(ACO[1].target));
    EXPECT_TRUE(IsUnsetAngle(ACO[1].uncertainty));
    EXPECT_FLOAT_EQ(ACO[1].weight, 1.0f);
    EXPECT_EQ(std::string(ACO[1].atom1[0].atomName.c_str()), "C-");
    EXPECT_EQ(std::string(ACO[1].alt(1).angleName.c_str()), "PHI");
    // Bounds that cross 180 stay as read, with lower 170 and upper -170, and are not swapped.
    EXPECT_FLOAT_EQ(ACO[2].lower, 170.0f);
    EXPECT_FLOAT_EQ(ACO[2].upper, -170.0f);
    EXPECT_TRUE(IsUnsetAngle(ACO[2].target));
    EXPECT_EQ(std::string(ACO[2].atom4[0].atomName.c_str()), "N+");

    // The first RDC joins LEU 2 H to itself and is dropped, so RDC[1] comes from the VAL 3 row.
    EXPECT_EQ(sanicount, 1);  // the RDC between one atom and itself is dropped
    EXPECT_TRUE(said("  ** Warning RDC, _IGNORING_ same atom  constraint,"));
    EXPECT_EQ(RDC[1].atom1[0].resNum, 3);
    EXPECT_FLOAT_EQ(RDC[1].value, 2.5f);
    EXPECT_EQ(RDC[1].star[0].ntags, 11);  // the row as read
}

// A loop without an ID column makes each row a restraint; a loop of more
// columns than a row can hold is refused and the reading goes on; quoted
// values are single values.
TEST_F(StarReaderTest, LoopsWithoutIdsTooWideOrQuoted) {
    // Without an ID column the two rows stay two restraints of one pair each, although they share
    // their first atom.
    std::vector<std::string> noId(kDistanceItems.begin() + 1, kDistanceItems.end());
    std::vector<std::string> wide = kDistanceItems;
    std::string wideRow = "9 A 2 LEU H A 3 VAL H 1.8 4.0 1";
    // 12 columns plus 140 extra make 152 columns, more than the 150 the reader's message names.
    for (int i = 0; i < 140; ++i) {
        wide.push_back("Extra_" + std::to_string(i));
        wideRow += " x";
    }
    readStar(Entity() + Distances({"A 2 LEU H A 3 VAL H 1.8 4.0 1", "A 2 LEU H A 4 LEU H 1.8 4.0 1"}, noId) +
             Distances({wideRow}, wide) + Distances({"5 A 2 LEU 'H' A 6 ALA \"HB%\" 1.8 4.0 1"}));
    EXPECT_TRUE(said(" **ERR** in scanNMRSTAR():,  ncol > MAXCOLS [150], increase MAXCOLS and recompile "));
    // The count of three is the two rows without an ID plus the quoted row; the wide loop adds
    // nothing.
    ASSERT_EQ(noecount, 3);
    EXPECT_EQ(NOE[1].nalt, 1);
    EXPECT_EQ(NOE[2].nalt, 1);
    EXPECT_EQ(Atom(NOE[3].atom2[0]), "A:6:HB*");
}

// The author atom names of three of four atoms would shift the columns of
// every row: the loop is refused, the rest of the file read.
TEST_F(StarReaderTest, ALoopWithoutTheColumnOfOneAtomIsRefused) {
    // Three extra author-name columns are given, for atoms 1, 2 and 4; the missing one for atom 3
    // is what refuses the loop.
    readStar(Entity() +
             Torsions({"1 1 1 MET C 1 2 LEU N 1 2 LEU CA 1 2 LEU C -80 -40 1 C N C"},
                      {"Auth_atom_ID_1", "Auth_atom_ID_2", "Auth_atom_ID_4"}) +
             Distances({"1 A 2 LEU H A 3 VAL H 1.8 4.0 1"}));
    EXPECT_TRUE(said("NMR-STAR scanner: loop '_Torsion_angle_constraint' of frame 'tors' refused: tag "
                     "'_Torsion_angle_constraint.Auth_atom_ID_3' is missing, line"))
        << out;
    EXPECT_EQ(acocount, 0);
    EXPECT_EQ(noecount, 1);
}

// Shifts take their chain from the entity assembly and their residue order
// from the sequence; a second file has residues of its own, from 1.
TEST_F(StarReaderTest, ShiftsAndASecondSequence) {
    readStar(Entity() + Shifts());
    ASSERT_EQ(cshiftcount, 2);
    EXPECT_EQ(std::string(CS[0].chain.c_str()), "A");
    EXPECT_EQ(std::string(CS[1].chain.c_str()), "B");
    EXPECT_EQ(CS[0].resOrder, 2);
    EXPECT_FLOAT_EQ(CS[0].error, -0.001f);
    EXPECT_EQ(CS[1].isotope, 13);
    EXPECT_EQ(CS[0].star[0].ntags, 8);
    // This entity has no Comp_index_ID column. Its residues replace those of the first read and
    // are numbered from 1.
    readStar(Frame("entity_2", "entity", "_Entity", "_Entity_poly_seq", {"Entity_ID", "Num", "Mon_ID"},
                   {"1 1 GLY", "1 2 SER"}));
    EXPECT_EQ(MODELS[0].nres, 2);
    EXPECT_EQ(MODELS[0].DIH[1].resNum, 1);
    EXPECT_EQ(std::string(SeqRes[2].c_str()), "SER");
    EXPECT_EQ(seqstar.size(), 3u);
}

// The first line "ab\r\n" comes back as "ab  " of length 4, with both the CR and the LF turned
// into blanks. A buffer size of 1 takes only 'c', the next call takes the 'd', and end of file and
// a size of 0 both return 0.
TEST(StarLines, StarlinKeepsTheLineEndAsABlank) {
    std::FILE* f = std::tmpfile();
    std::fputs("ab\r\ncd", f);
    std::rewind(f);
    char buffer[8] = {};
    EXPECT_EQ(starlin(buffer, 8, f), 4);
    EXPECT_STREQ(buffer, "ab  ");
    EXPECT_EQ(starlin(buffer, 1, f), 1);
    EXPECT_EQ(buffer[0], 'c');
    EXPECT_EQ(starlin(buffer, 8, f), 1);
    EXPECT_EQ(starlin(buffer, 8, f), 0);
    EXPECT_EQ(starlin(buffer, 0, f), 0);
    std::fclose(f);
    // A carriage return alone ends its line as a line feed does.
    f = std::tmpfile();
    // A lone CR becomes one blank, so "ab\r" is read as "ab " of length 3.
    std::fputs("ab\rcd\r", f);
    std::rewind(f);
    EXPECT_EQ(starlin(buffer, 8, f), 3);
    EXPECT_STREQ(buffer, "ab ");
    EXPECT_EQ(starlin(buffer, 8, f), 3);
    EXPECT_STREQ(buffer, "cd ");
    EXPECT_EQ(starlin(buffer, 8, f), 0);
    std::fclose(f);
    // 149 columns is within the limit, so the check returns 0.
    EXPECT_EQ(CheckNcol(149, "x"), 0);
}

namespace {

using AtomKey = std::tuple<std::string, int, std::string>;

// The pairs are kept as a set, so the order in which alternatives are read, and any repeated pair,
// does not affect the comparison.
struct Restraint {
    float lower = 0, upper = 0;
    std::set<std::pair<AtomKey, AtomKey>> pairs;
};

// Each char is cast to unsigned char before toupper, because passing a negative char to toupper is
// undefined.
std::string Upper(const char* s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Upper-casing the atom name makes atom names that differ only in case compare equal across the
// two formats.
AtomKey KeyOf(const AtomDesc& d) { return {d.chain.c_str(), d.resNum, Upper(d.atomName.c_str())}; }

// Distance restraints by list and id.
std::map<std::pair<int, int>, Restraint> Distances() {
    std::map<std::pair<int, int>, Restraint> all;
    std::map<int, int> listRank;  // the formats number their other frames apart
    for (int i = 1; i <= noecount; ++i) {
        // A list gets its rank when it is first seen. emplace keeps an existing entry, so list
        // numbers 4, 4, 7 map to ranks 0, 0, 1, whatever numbering either format uses.
        const int list = listRank.emplace(NOE[i].listNumber, static_cast<int>(listRank.size())).first->second;
        // Records with the same list and restraint number merge into one entry: their pairs are
        // joined and the bounds of the last record are kept.
        Restraint& r = all[{list, NOE[i].number}];
        r.lower = NOE[i].lower;
        r.upper = NOE[i].upper;
        for (int k = 0; k < NOE[i].nalt; ++k) r.pairs.insert({KeyOf(NOE[i].atom1[k]), KeyOf(NOE[i].atom2[k])});
    }
    return all;
}

// Torsions become their number, the first atom of each of the four groups, and bounds to one
// decimal. RDCs become their medium, atom names, second residue and value to three decimals. The
// result is compared as an ordered vector, so record order matters.
std::vector<std::string> TorsionsAndRdcs() {
    std::vector<std::string> rows;
    for (int i = 1; i <= acocount; ++i) {
        std::string row = std::to_string(ACO[i].number);
        for (int g = 1; g <= 4; ++g) {
            const AtomKey k = KeyOf(ACO[i].group(g)[0]);
            row += " " + std::get<0>(k) + std::to_string(std::get<1>(k)) + std::get<2>(k);
        }
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, " %.1f %.1f", ACO[i].lower, ACO[i].upper);
        rows.push_back(row + bounds);
    }
    for (int i = 1; i <= sanicount; ++i) {
        char row[96];
        std::snprintf(row, sizeof row, "rdc %d %s %d %s %.3f", RDC[i].medium, RDC[i].atom1[0].atomName.c_str(),
                      RDC[i].atom2[0].resNum, RDC[i].atom2[0].atomName.c_str(), RDC[i].value);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// The wwPDB's NMR-STAR file made from a NEF file holds the same restraints:
// a methyl's three protons, three STAR rows, are the NEF file's one row.
TEST_F(StarReaderTest, RestraintFileMadeFromNefHoldsItsRestraints) {
    readFile(DataFile("star/2l9r.str"));
    const auto star = Distances();
    const auto starOthers = TorsionsAndRdcs();
    for (const auto& r : star)
        for (const auto& p : r.second.pairs) ASSERT_NE(std::get<1>(p.first), 0) << r.first.second;
    // State is reset so that the NEF records do not add to the STAR ones.
    SetUp();
    readFile(DataFile("nef/2l9r_docr.nef"), true);
    const auto nef = Distances();
    ASSERT_EQ(star.size(), nef.size());
    for (const auto& r : nef) {
        SCOPED_TRACE(r.first.second);
        const auto s = star.find(r.first);
        ASSERT_NE(s, star.end());
        EXPECT_FLOAT_EQ(s->second.lower, r.second.lower);
        EXPECT_FLOAT_EQ(s->second.upper, r.second.upper);
        EXPECT_EQ(s->second.pairs, r.second.pairs);
    }
    EXPECT_EQ(starOthers, TorsionsAndRdcs());
}
