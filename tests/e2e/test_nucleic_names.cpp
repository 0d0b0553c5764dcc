// Nucleotide atom names through every form: the primed sugar names (H1',
// H2'', H5'') of NMR-STAR and NEF files, the NEF pairs H2x/H5y that stand
// for them, RNA's single H2', and the NEF names of groups. The 1NK2
// excerpts hold two DNA chains and a protein chain as the entry deposits
// them (tests/data/nef/README.md).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "star/star_scanner.h"
#include "support/e2e.h"

using namespace quillon_test;

namespace {

// One atom of a restraint row: chain, residue number, residue name, name.
using RowAtom = std::vector<std::string>;

// The program's name of a NEF pair of sugar protons, as the NEF rule says:
// x is the proton primed once, y the one primed twice.
std::string PrimedName(const std::string& name) {
    static const std::map<std::string, std::string> kPairs = {{"H2x", "H2'"},
                                                              {"H2y", "H2''"},
                                                              {"H5x", "H5'"},
                                                              {"H5y", "H5''"}};
    const auto found = kPairs.find(name);
    return found == kPairs.end() ? name : found->second;
}

bool IsNucleotide(const std::string& res) { return res == "DA" || res == "DC" || res == "DG" || res == "DT"; }

// The atoms (side 1, then side 2) of every row of the NEF distance loops of
// a text; without `lowerAlone`, of those that give more than a lower limit.
std::vector<std::pair<RowAtom, RowAtom>> DistanceRows(const std::string& text, bool lowerAlone = true) {
    std::vector<std::pair<RowAtom, RowAtom>> rows;
    quillon::StarScanner scan(text);
    std::map<std::string, size_t> column;
    bool wanted = false;
    for (quillon::StarEvent e; (e = scan.Next()) != quillon::StarEvent::End;) {
        if (e == quillon::StarEvent::LoopBegin) {
            column.clear();
            const auto& tags = scan.Tags();
            wanted = quillon::StarCategory(tags[0].text) == "_nef_distance_restraint";
            for (size_t k = 0; k < tags.size(); ++k) {
                const std::string tag(tags[k].text);
                column[tag.substr(tag.find('.') + 1)] = k;
            }
        } else if (e == quillon::StarEvent::LoopRow && wanted) {
            const auto& row = scan.Row();
            auto empty = [&](const char* item) { return row[column.at(item)].text == "."; };
            if (!lowerAlone && !empty("lower_limit") && empty("upper_limit") && empty("target_value")) continue;
            auto atom = [&](const char* side) {
                RowAtom a;
                for (const char* item : {"chain_code_", "sequence_code_", "residue_name_", "atom_name_"})
                    a.emplace_back(row[column.at(std::string(item) + side)].text);
                return a;
            };
            rows.emplace_back(atom("1"), atom("2"));
        }
    }
    return rows;
}

// How often each nucleotide atom is restrained, the NEF pairs taken as the
// primed atoms they name.
std::map<RowAtom, int> NucleotideAtoms(const std::string& nef) {
    std::map<RowAtom, int> count;
    for (const auto& row : DistanceRows(nef))
        for (RowAtom a : {row.first, row.second})
            if (IsNucleotide(a[2])) {
                a[3] = PrimedName(a[3]);
                ++count[a];
            }
    return count;
}

std::multiset<std::pair<RowAtom, RowAtom>> RowSet(const std::string& nef, bool lowerAlone = true) {
    const auto rows = DistanceRows(nef, lowerAlone);
    return {rows.begin(), rows.end()};
}

// The rows with each member of a prochiral pair named as its pair (HB2,
// HB3 and HBx; H2', H2'' and H2x; HD1% and HDy% alike): the forms that cannot
// tell a member from its pair are read back named by the shift list, where
// the NMR-STAR file's names tell the member by themselves.
std::multiset<std::pair<RowAtom, RowAtom>> PairBlind(const std::multiset<std::pair<RowAtom, RowAtom>>& rows) {
    static const std::regex kMember("^(H.*?)('{1,2}|[xy123])(%?)$");
    auto blind = [](RowAtom a) {
        a[3] = std::regex_replace(a[3], kMember, "$1?$3");
        return a;
    };
    std::multiset<std::pair<RowAtom, RowAtom>> out;
    for (const auto& row : rows) out.emplace(blind(row.first), blind(row.second));
    return out;
}

// The names of the rows of one residue of a loop, as written.
std::set<std::string> NamesOf(const std::string& nef, const std::string& chain, const std::string& number) {
    std::set<std::string> names;
    for (const auto& row : DistanceRows(nef))
        for (const RowAtom& a : {row.first, row.second})
            if (a[0] == chain && a[1] == number) names.insert(a[3]);
    return names;
}

const char* const kStar = "star/1nk2_excerpt.str";
const char* const kNef = "nef/1nk2_excerpt.nef";

}  // namespace

// Both files of the entry give the same restraints on the same sugar atoms:
// C2' and C5' keep their two protons apart, and the shifts keep their names.
TEST(NucleicNames, StarAndNefOfOneEntryNameTheSameSugarAtoms) {
    RunResult r = run("read star 1nk2_excerpt.str all\nwrite nef s.nef\nwrite shifts bmrb s.shifts\nquit\n", {kStar});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::map<RowAtom, int> deposited = NucleotideAtoms(ReadFile(DataFile(kNef)));
    ASSERT_GT(deposited.size(), 20u);
    EXPECT_EQ(NucleotideAtoms(r.file("s.nef")), deposited);
    EXPECT_FALSE(has(r, "Same atoms")) << r.out;
    const std::set<std::string> a2 = NamesOf(r.file("s.nef"), "A", "2");
    for (const char* name : {"H1'", "H2'", "H2''", "H3'", "H4'"}) EXPECT_EQ(a2.count(name), 1u) << name;
    EXPECT_EQ(NamesOf(r.file("s.nef"), "A", "8").count("H2'*"), 1u);  // the group of both
    // DT 1 of the shift lists: H2' and H2'' (not two shifts of a base's H2).
    for (const std::string& file : {r.file("s.nef"), r.file("s.shifts")}) {
        EXPECT_TRUE(has(file, " H2' ")) << file.substr(0, 3000);
        EXPECT_TRUE(has(file, " H2'' ")) << file.substr(0, 3000);
    }
}

// Written in each form with a reader and read back on the entry's sequence
// and shifts, the restraints name the same atoms in a NEF file written after
// them (a pair member as its pair where the form cannot tell them apart). The entry's restraints with a lower limit
// alone come back from the forms that write them so and are left out of those that need an upper one.
TEST(NucleicNames, EveryFormGivesTheSugarNamesBack) {
    const struct {
        const char *file, *write, *read;
        bool lowerAlone;  // the form writes a lower limit alone
    } forms[] = {
        {"f.tbl", "write upl xplor f.tbl\n\n\n", "read constraints xplor f.tbl", false},
        {"f.upl", "write upl cyana f.upl\n", "read upl cyana f.upl", false},
        {"f.dya", "write upl dyana f.dya\n", "read upl dyana f.dya", false},
        {"f.dia", "write upl diana f.dia\n", "read upl diana f.dia", false},
        {"f.cgn", "write upl congen f.cgn\n", "read constraints congen f.cgn", false},
        {"f.dsc", "write upl discover f.dsc\n", "read constraints discover f.dsc", false},
        {"f.ece", "write upl ecepp f.ece\n", "read constraints ecepp f.ece", false},
        {"f.imp", "write upl impact f.imp\n", "read constraints impact f.imp", false},
        {"f.str", "write star f.str\n", "read star f.str noe", true},
        {"f.nef", "write upl nef f.nef\n", "read nef f.nef noe", true},
    };
    std::string writes;
    for (const auto& f : forms) writes += f.write;
    RunResult first = run("read star 1nk2_excerpt.str all\nwrite nef first.nef\n" + writes + "quit\n", {kStar});
    ASSERT_EQ(first.status, 0) << first.out;
    const auto written = RowSet(first.file("first.nef"));
    const auto withUpper = RowSet(first.file("first.nef"), false);
    ASSERT_GT(written.size(), 200u);
    ASSERT_GT(withUpper.size(), 100u);
    ASSERT_LT(withUpper.size(), written.size());
    for (const auto& f : forms) {
        RunResult back = run("read star 1nk2_excerpt.str seq\nread star 1nk2_excerpt.str shi\n" + std::string(f.read) +
                                 "\nwrite nef back.nef\nquit\n",
                             {kStar}, WithText(f.file, first.file(f.file)));
        EXPECT_EQ(back.status, 0) << f.read << back.out;
        const auto& wanted = f.lowerAlone ? written : withUpper;
        const bool tellsMembers = f.lowerAlone;  // NMR-STAR and NEF
        EXPECT_EQ(tellsMembers ? RowSet(back.file("back.nef")) : PairBlind(RowSet(back.file("back.nef"))),
                  tellsMembers ? wanted : PairBlind(wanted))
            << f.read;
    }
}

// RNA's C2' holds one proton: its H2' is no x/y pair in NEF, as DNA's two
// are when no shift tells them apart; so are both protons of C5'. A group of
// sugar protons is no "%" group (% stands for digits).
TEST(NucleicNames, RnaH2PrimeIsOneAtomDnaH2PrimesAPair) {
    const std::string sequence =
        "data_s\nsave_nef_molecular_system\n"
        "   _nef_molecular_system.sf_category nef_molecular_system\n"
        "   _nef_molecular_system.sf_framecode nef_molecular_system\n"
        "   loop_\n      _nef_sequence.index\n      _nef_sequence.chain_code\n"
        "      _nef_sequence.sequence_code\n      _nef_sequence.residue_name\n      _nef_sequence.linking\n\n"
        "      1 A 1 G start\n      2 A 2 A middle\n      3 A 3 U end\n"
        "      4 B 11 DG start\n      5 B 12 DT end\n   stop_\nsave_\n";
    const std::string xplor =
        "assign (segid A and resid 1 and name H2') (segid A and resid 2 and name H8) 3.0 1.0 1.0\n"
        "assign (segid A and resid 2 and name H5'') (segid A and resid 3 and name H6) 3.0 1.0 1.0\n"
        "assign (segid B and resid 11 and name H2') (segid B and resid 12 and name H6) 3.0 1.0 1.0\n"
        "assign (segid B and resid 11 and name H2'') (segid B and resid 12 and name H7#) 3.0 1.0 1.0\n"
        "assign (segid B and resid 12 and name H2'*) (segid B and resid 12 and name H6) 3.0 1.0 1.0\n";
    const std::string cyana = "  1 G    H2'    2 A    H8     4.00\n  3 U    H2'    3 U    H6     4.00\n";
    RunOptions options = WithText("r.tbl", xplor);
    options.texts["r.upl"] = cyana;
    options.texts["s.nef"] = sequence;
    RunResult r = RunQuillon("read nef s.nef\nread constraints xplor r.tbl\nwrite nef x.nef\nquit\n", options);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto rows = DistanceRows(r.file("x.nef"));
    ASSERT_EQ(rows.size(), 5u) << r.file("x.nef");
    const char* const want[] = {"H2'", "H5y", "H2x", "H2y", "H2'*"};
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].first[3], want[k]) << k;
    EXPECT_EQ(rows[3].second[3], "H7%");
    RunResult c = RunQuillon("read nef s.nef\nread upl cyana r.upl\nwrite nef c.nef\nquit\n", options);
    ASSERT_EQ(c.status, 0) << c.out;
    const auto cyanaRows = DistanceRows(c.file("c.nef"));
    ASSERT_EQ(cyanaRows.size(), 2u) << c.file("c.nef");
    for (const auto& row : cyanaRows) EXPECT_EQ(row.first[3], "H2'");
}
