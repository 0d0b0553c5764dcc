#include <gtest/gtest.h>

#include <cstdlib>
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
    EXPECT_TRUE(has(r, "      3111 distance restr. read from 'general_distance_constraints' "));
    EXPECT_TRUE(has(r, "        38 distance restr. read from 'general_distance_constraints' "));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:  1572 NOE read (1577 ambiguous NOE descriptons) \n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:   140 ACO read \n"));
    EXPECT_TRUE(has(r, "     36 RDCs read for alignment media  1\n"));
    EXPECT_TRUE(has(r, "     73 RDCs read for alignment media  2\n"));
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:    73 RDC read \n"));
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
    EXPECT_EQ(CountOf(r.out, " *** Not worked right now *** "), 3);  // the peak lists
}

TEST(ReadStar, EntriesOfTheDataBankGiveTheirSequenceAndShifts) {
    struct Case {
        const char* file;
        const char* residues;
        const char* shifts;
    } cases[] = {
        {"bmr15381_v3.0.str", "         95 residues read \n", "    > NMR-STAR parser:   912 Chemical shifts read \n"},
        {"bmr15000_v3.1.str", "         35 residues read \n", "    > NMR-STAR parser:   340 Chemical shifts read \n"},
        {"bmr51520.str", "         93 residues read \n", "    > NMR-STAR parser:   794 Chemical shifts read \n"},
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
    EXPECT_TRUE(has(two, "    > NMR-STAR parser:  1252 Chemical shifts read \n"));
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
