// A coordinate file with an atom whose coordinates are not numbers, or lie
// beyond what the PDB columns hold, is refused whole in batch mode: the
// command fails, and the models held before are written back unchanged,
// named by the file they came from.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// `text` with `from` (which must occur once) replaced by `to`, right-aligned
// in the same width.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_TRUE(at != std::string::npos && text.find(from, at + 1) == std::string::npos) << from;
    if (at == std::string::npos) return text;
    char field[64];
    std::snprintf(field, sizeof field, "%*s", static_cast<int>(from.size()), to.c_str());
    return text.substr(0, at) + field + text.substr(at + from.size());
}

// What a read of a file with one coordinate replaced by each text says: the
// part of its message after "of atom N" ("" for a text that is read).
struct BadText {
    const char* text;
    const char* message;
};

// Reads `file` after the models of 1l2y_noH.pdb; the file is refused with
// `message` (or read, when it is empty) and the models held stay as they were.
void expectRefused(const std::string& read, const std::string& name, const std::string& file, const BadText& c,
                   int atom, const std::string& answers = "") {
    SCOPED_TRACE(name + " with " + c.text);
    RunOptions o;
    o.inputs = {DataFile("1l2y_noH.pdb")};
    o.texts[name] = file;
    const RunResult r = RunQuillon("read pdb 1l2y_noH.pdb\nwrite coordinates pdb all before.pdb\n" + read + " " + name +
                                       "\n" + answers + "write coordinates pdb all after.pdb\nquit\n",
                                   o);
    if (*c.message == '\0') {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.file("after.pdb"), r.file("before.pdb"));
        return;
    }
    const std::string said = " of atom " + std::to_string(atom) + c.message + ": the file is refused \n";
    EXPECT_TRUE(has(r, said)) << said << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line ")) << r.out;
    // The models, and the name of the file they came from, as they were.
    const std::string before = r.file("before.pdb");
    EXPECT_TRUE(has(before, "ATOM "));
    EXPECT_EQ(r.file("after.pdb"), before);
}

const BadText kNotNumbers[] = {
    {"abc", " ('abc')"}, {"1.2.3", " ('1.2.3')"}, {"inf", " ('inf')"}, {"nan", " ('nan')"}, {"1.5x", " ('1.5x')"},
};

}  // namespace

// The CONGEN/CHARMM card, DISMAN file and INSIGHT archive of two residues of
// 1BRV; the y coordinate of atom 5 (VAL CB, 1.541) is replaced. A DISMAN
// file of two models read whole is refused whole when its second model is.
TEST(RefusedCoordinates, OtherProgramsFilesWithCoordinatesThatAreNotNumbers) {
    const std::string crd = ReadFile(DataFile("1brv_two_residues.crd"));
    const std::string dis = ReadFile(DataFile("1brv_two_residues.dis"));
    const std::string arc = ReadFile(DataFile("1brv_two_residues.arc"));
    const BadText fits = {"-999.999", ""}, beyond = {"1e308", " do not fit a PDB file"};
    for (const BadText& c : kNotNumbers) {
        expectRefused("read coordinates charmm", "bad.crd", replaced(crd, "1.54100", c.text), c, 5);
        expectRefused("read coordinates disman", "bad.dis", replaced(dis, "1.541", c.text), c, 5);
        expectRefused("read coordinates insight", "bad.arc", replaced(arc, "1.541000000", c.text), c, 5);
    }
    expectRefused("read coordinates disman", "two.dis", dis + replaced(dis, "1.541", "abc"), kNotNumbers[0], 5,
                  "all\n");
    for (const BadText& c : {fits, beyond})
        expectRefused("read coordinates insight", "bad.arc", replaced(arc, "1.541000000", c.text), c, 5);
}

// Two residues of the two first models of 1L2Y; the Cartn_y of atom 5 of
// model 2 (ASN CB, 6.847) is replaced, so that model 1 is read before the
// file is refused. STAR's unknown and not-applicable marks give no
// coordinate either.
TEST(RefusedCoordinates, MmcifAtomSitesWithCoordinatesThatAreNotNumbersOrBeyondThePdbColumns) {
    const std::string cif = ReadFile(DataFile("1l2y_two_residues.cif"));
    const BadText cases[] = {
        {"1e308", " do not fit a PDB file"},
        {"9999999", " do not fit a PDB file"},
        {"-1.0e38", " do not fit a PDB file"},
        {"?", " (none given)"},
        {".", " (none given)"},
        {"9999.999", ""},
    };
    for (const BadText& c : kNotNumbers) expectRefused("read mmCIF", "bad.cif", replaced(cif, "6.847", c.text), c, 5);
    for (const BadText& c : cases) expectRefused("read mmCIF", "bad.cif", replaced(cif, "6.847", c.text), c, 5);
}

// An atom-site loop without rows reads nothing, and says so.
TEST(RefusedCoordinates, AnMmcifAtomSiteLoopWithoutAtomsIsAFailedRead) {
    const std::string cif = ReadFile(DataFile("1l2y_two_residues.cif"));
    const std::string header = cif.substr(0, cif.find("\nATOM ") + 1);
    RunResult r = run("read mmCIF empty.cif\nquit\n", {}, WithText("empty.cif", header + "#\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "** The atom-site loop of the mmCIF file holds no atom, nothing read"));
}

// A CONGEN/CHARMM card without atom lines (an empty file, a title alone, a
// title and a count of none, a file of another kind read whole as its title)
// is refused as the other coordinate readers refuse one: the command fails
// and the models held stay as they were, with no model without atoms added.
TEST(RefusedCoordinates, ACardWithoutAtomLinesAddsNoModel) {
    const char* const cards[] = {"", "* title\n*\n", "* title\n*\n    0\n", "HEADER    DNA\nREMARK   2\nEND\n"};
    for (const char* read : {"read coordinates charmm", "read coordinates congen"})
        for (const char* card : cards) {
            SCOPED_TRACE(std::string(read) + " of '" + card + "'");
            RunOptions o;
            o.inputs = {DataFile("1l2y_noH.pdb")};
            o.texts["none.crd"] = card;
            const RunResult r = RunQuillon("read pdb 1l2y_noH.pdb\nwrite coordinates pdb all before.pdb\n" +
                                               std::string(read) +
                                               " none.crd\nwrite coordinates pdb all after.pdb\nquit\n",
                                           o);
            EXPECT_EQ(r.status, 1);
            // A PDB file's header is named as such, before the reader looks for atoms.
            const std::string said =
                std::string(card).rfind("HEADER", 0) == 0
                    ? "  > READER: ** `none.crd' not read: a PDB file: read it with read pdb none.crd\n"
                    : "  > CGEN_rdr: ** File `none.crd' not read: it holds no atom line; the models "
                      "in memory stay as they were\n";
            EXPECT_TRUE(has(r, said)) << r.out;
            EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line 3 of the script")) << r.out;
            EXPECT_EQ(CountOf(r.file("after.pdb"), "\nMODEL "), CountOf(r.file("before.pdb"), "\nMODEL "));
            EXPECT_EQ(r.file("after.pdb"), r.file("before.pdb"));
        }
}
