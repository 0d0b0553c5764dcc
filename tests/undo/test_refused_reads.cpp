// Every reader refused part-way after lists of every kind are held leaves
// the session as it found it, compared whole: its fingerprint (model/
// state_fingerprint.h: every global, list and record, the settings, the
// modules' state, the model being worked on) and what every writer writes
// of it, byte for byte (without the moment of the write). A read is refused
// part-way by a failing allocation halfway through the reading of its file
// or three quarters of the way, by its file cut inside a row of what it
// reads, and by a file of another kind. Allocations fail on request through
// the operator new of this program, which is why it is a program of its
// own. A reader of the format switch that has no row here fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/session.h"
#include "interpreter/cmd_nef_star.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/format_switch.h"
#include "interpreter/read_driver.h"
#include "model/formats.h"
#include "model/library.h"
#include "model/read_undo.h"
#include "model/state.h"
#include "model/state_fingerprint.h"
#include "support/pdb_fixture.h"
#include "support/scratch_dir.h"
#include "support/written_text.h"

namespace {

// Allocations inside a read (of the undo of a read in progress) left
// before memory runs out; negative: it does not. Those made inside reads.
// Once out, memory stays out until the command has ended (a failure that a
// container takes back, as shrink_to_fit does, is followed by the next).
long allocationsLeft = -1;
long allocationsMade = 0;
bool outOfMemory = false;

}  // namespace

void* operator new(std::size_t size) {
    if (outOfMemory) throw std::bad_alloc();
    if (quillon::ReadInProgress()) {
        if (allocationsLeft == 0) {
            allocationsLeft = -1;
            outOfMemory = true;
            throw std::bad_alloc();
        }
        if (allocationsLeft > 0) --allocationsLeft;
        ++allocationsMade;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace quillon;

namespace {

struct Read {
    int code;             // the format switch's code, 0 for the readers outside it
    const char* command;  // a file of tests/data follows (one written by the test: @NAME)
    const char* file;
};

const Read kReads[] = {
    {0, "read pdb", "1l2y_3models.pdb"},
    {0, "read pdb", "@dimer.pdb"},
    {0, "read coordinates xplor", "1l2y_3models.pdb"},
    {0, "read coordinates disman", "1brv_two_residues.dis"},
    {0, "read coordinates charmm", "1brv_two_residues.crd"},
    {0, "read coordinates insight", "1brv_two_residues.arc"},
    {0, "read mmcif", "1l2y_alternating_models.cif"},
    {FMT_XPLOR, "read upl xplor", "1brv_noe.tbl"},
    {FMT_XPLOR_ACO, "read aco xplor", "1brv_dih.tbl"},
    {FMT_DYANA_UPL, "read upl dyana", "cyana/2hm9.upl"},
    {FMT_DYANA_LOL, "read lol dyana", "cyana/1brv.lol"},
    {FMT_DIANA_UPL, "read upl diana", "golden/6qeu_excerpt_diana.upl"},
    {FMT_DIANA_LOL, "read lol diana", "golden/6qeu_excerpt_diana.lol"},
    {FMT_DISMAN_UPL, "read upl disman", "golden/6qeu_excerpt.disman"},
    {FMT_DISMAN_LOL, "read lol disman", "golden/6qeu_excerpt.lol"},
    {FMT_DYANA_ACO, "read aco cyana", "cyana/2hm9.aco"},
    {FMT_CYANA_RDC, "read rdc cyana", "golden/2l9r_rdc.cya"},
    {FMT_PALES_RDC, "read rdc pales", "golden/2l9r_rdc.pales"},
    {FMT_CONGEN, "read upl congen", "golden/1brv_noe.congen"},
    {FMT_CONGEN_ACO, "read aco congen", "@angles.cgn"},
    {FMT_DISCOVER, "read upl discover", "golden/1brv_noe.discover"},
    {FMT_IMPACT, "read upl impact", "golden/1brv_noe.impact"},
    {FMT_ROSETTA3, "read upl rosetta", "golden/1brv_noe.rosetta"},
    {FMT_ECEPP, "read aco ecepp", "golden/1brv_noe.ecepp"},
    {FMT_ECEPP_DISTANCES, "read upl ecepp", "golden/1brv_noe.ecepp"},
    {FMT_GROMACS, "read upl gromacs", "golden/1brv_noe_gromacs.itp"},
    {FMT_GROMACS_RDC, "read rdc gromacs", "golden/2l9r_rdc_gromacs.itp"},
    {FMT_AMBER, "read upl amber", "golden/1brv_noe.amber"},
    {FMT_NEF, "read upl nef", "nef/2l9r_repeated_pairs.nef"},
    {FMT_STAR, "read aco star", "star/1nk2_excerpt.str"},
    {FMT_JCOUP_DYANA, "read jcoup dyana", "@couplings.txt"},
    {0, "read shifts", "1brv.prot"},
    {0, "read shifts", "star/6qeu_shifts.str"},
    {0, "read shifts nef", "nef/1nk2_excerpt.nef"},
    {0, "read sequence", "1brv.seq"},
    {0, "read nef", "nef/Commented_Example_v1_1.nef"},
    {0, "parse nef", "nef/CCPN_assignment_project.nef"},
    {0, "read star", "star/2l9r.str"},
    {0, "parse star", "star/1l2y_3models_coords.str"},
    {0, "read star", "star/bmr15381_v3.0.str"},
};

// A read of a file cut in the middle of the second line after the line
// that holds `mark` (a loop's last tag: inside its second row), which the
// reader refuses whole.
struct CutRead {
    const char* command;
    const char* file;
    const char* mark;
};

const CutRead kCutReads[] = {
    {"read pdb", "1l2y_3models.pdb", "MODEL        2"},
    {"read coordinates xplor", "1l2y_3models.pdb", "MODEL        3"},
    {"read mmcif", "1l2y_alternating_models.cif", "_atom_site.pdbx_PDB_model_num"},
    {"read nef", "nef/Commented_Example_v1_1.nef", "_nef_distance_restraint.upper_linear_limit"},
    {"read nef", "nef/CCPN_Commented_Example.nef", "_nef_dihedral_restraint.name"},
    {"read upl nef", "nef/2l9r_repeated_pairs.nef", "_nef_distance_restraint.upper_linear_limit"},
    {"read shifts nef", "nef/1nk2_excerpt.nef", "_nef_chemical_shift.isotope_number"},
    {"parse nef", "nef/CCPN_assignment_project.nef", "_nef_chemical_shift.isotope_number"},
    {"read star", "star/2l9r.str", "_Gen_dist_constraint.Gen_dist_constraint_list_ID"},
    {"read aco star", "star/1nk2_excerpt.str", "_Torsion_angle_constraint.Torsion_angle_constraint_list_ID"},
    {"read shifts", "star/6qeu_shifts.str", "_Atom_chem_shift.Ambiguity_code"},
    {"parse star", "star/1l2y_3models_coords.str", "_Atom_site.Conformer_family_coord_set_ID"},
};

// A read of a file of another kind than the reader's, or of none (@junk.txt
// holds two lines of words, @comments.upl comment lines alone).
const Read kOtherKinds[] = {
    {0, "read pdb", "nef/2l9r_repeated_pairs.nef"},
    {0, "read coordinates xplor", "1brv_noe.tbl"},
    {0, "read coordinates disman", "1l2y_3models.pdb"},
    {0, "read coordinates charmm", "cyana/2hm9.upl"},
    {0, "read coordinates insight", "@junk.txt"},
    {0, "read mmcif", "1l2y_3models.pdb"},
    {0, "read upl xplor", "cyana/2hm9.upl"},
    {0, "read aco xplor", "@junk.txt"},
    {0, "read upl cyana", "1brv_noe.tbl"},
    {0, "read upl cyana", "@junk.txt"},
    {0, "read upl cyana", "@comments.upl"},
    {0, "read lol dyana", "1brv_dih.tbl"},
    {0, "read upl diana", "@junk.txt"},
    {0, "read upl disman", "nef/2l9r_repeated_pairs.nef"},
    {0, "read aco cyana", "cyana/2hm9.upl"},
    {0, "read rdc cyana", "cyana/2hm9.upl"},
    {0, "read rdc pales", "@junk.txt"},
    {0, "read upl congen", "@junk.txt"},
    {0, "read upl discover", "@junk.txt"},
    {0, "read upl impact", "@junk.txt"},
    {0, "read upl rosetta", "@junk.txt"},
    {0, "read aco ecepp", "1brv_noe.tbl"},
    {0, "read upl gromacs", "@junk.txt"},
    {0, "read rdc gromacs", "@junk.txt"},
    {0, "read upl amber", "@junk.txt"},
    {0, "read upl nef", "star/1nk2_excerpt.str"},
    {0, "read aco star", "nef/2l9r_repeated_pairs.nef"},
    {0, "read jcoup xplor", "1brv_noe.tbl"},
    {0, "read jcoup dyana", "@junk.txt"},
    {0, "read shifts", "1l2y_3models.pdb"},
    {0, "read shifts nef", "star/6qeu_shifts.str"},
    {0, "read sequence", "1brv_noe.tbl"},
    {0, "read sequence", "@junk.txt"},
    {0, "read nef", "1l2y_3models.pdb"},
    {0, "parse nef", "cyana/2hm9.upl"},
    {0, "read star", "1brv_noe.tbl"},
    {0, "parse star", "@junk.txt"},
};

std::string dataFile(const char* name) { return std::string(QUILLON_TEST_DATA) + "/" + name; }

// Two models of a CYANA dimer, its chains joined by a linker and the second
// numbered from 101, with a disulfide in its header: its read sets the
// dimer's offset and turns the writing of disulfides on.
std::string cyanaDimerWithDisulfide() {
    std::string model;
    int serial = 0;
    for (int r = 1; r <= 3; ++r) model += quillon_test::AtomLine(++serial, " CA ", "CYS", ' ', r, r, 0, 0);
    const char* linker[] = {"PL ", "LL5", "LP "};
    for (int k = 0; k < 3; ++k) model += quillon_test::AtomLine(++serial, " C  ", linker[k], ' ', 4 + k, 4 + k, 0, 0);
    for (int r = 101; r <= 103; ++r) model += quillon_test::AtomLine(++serial, " CA ", "ALA", ' ', r, r, 1, 0);
    return "SSBOND   1 CYS     1    CYS     3\n"
           "MODEL        1\n" +
           model + "ENDMDL\nMODEL        2\n" + model + "ENDMDL\nEND\n";
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of `file` cut in the middle of the second line after the one
// that holds `mark`; empty when the file has no such line.
std::string cutInsideARow(const std::string& text, const char* mark) {
    size_t at = text.find(mark);
    if (at == std::string::npos) return "";
    at = text.find('\n', at);
    for (int rows = 0; at != std::string::npos && at + 1 < text.size();) {
        const size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (line.find_first_not_of(" \t\r") != std::string::npos && ++rows == 2)
            return text.substr(0, at + 1 + line.size() / 2);
        at = end;
    }
    return "";
}

// A command line run as the interpreter runs it, the end of one that runs
// out of memory as the interpreter ends it; whether it failed.
bool run(const std::string& line) {
    const int failedBefore = FailedCommands();
    StartCommand();
    Cmnd = line;
    try {
        if (line.compare(0, 5, "parse") == 0) ParseCommand(0);
        else if (line.compare(0, 5, "write") == 0)
            WriteCommand(0);
        else
            ReadCommand(0);
    } catch (const std::bad_alloc&) {
        outOfMemory = false;
        CloseReadInput();
        MarkCommandFailed();
    }
    return FailedCommands() > failedBefore;
}

// Every writer of the session's data: each form of each kind of the format
// table (its first word), NEF and NMR-STAR, the coordinates of every model;
// `%s` stands for the file.
std::vector<std::string> everyWriter() {
    const std::pair<unsigned, const char*> kinds[] = {{WRITE_DISTANCES, "write upl %w %s"},
                                                      {WRITE_LOWER_BOUNDS, "write lol %w %s"},
                                                      {WRITE_DIHEDRALS, "write aco %w %s"},
                                                      {WRITE_RDCS, "write rdc %w %s"},
                                                      {WRITE_SHIFTS, "write shifts %w %s"},
                                                      {WRITE_SEQUENCE, "write sequence %s %w"},
                                                      {WRITE_COORDINATES, "write coordinates %w all %s"}};
    std::vector<std::string> lines{"write nef %s", "write star %s"};
    std::set<std::pair<unsigned, int>> written;
    for (const Format& f : AllFormats())
        for (const FormatWord& w : f.words)
            for (const auto& kind : kinds) {
                if (!(w.uses & kind.first) || w.match == WordMatch::Token ||
                    !written.insert({kind.first, f.code}).second)
                    continue;
                std::string line = kind.second;
                line.replace(line.find("%w"), 2, std::string(w.text) + (w.also ? w.also : ""));
                lines.push_back(line);
            }
    return lines;
}

// What the writers write of the session: the text of every file they
// made, by its name.
using Written = std::map<std::string, std::string>;

enum class Held { Ensemble, FiveChains };

class RefusedReads : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
        Interactive = 0;
        // The question of the models to read, when a coordinate read asks it.
        std::ofstream(dir_.path() + "/answers") << "all\n";
        std::ofstream(dir_.path() + "/dimer.pdb") << cyanaDimerWithDisulfide();
        std::ofstream(dir_.path() + "/couplings.txt") << "# J\n3 ALA HN HA 7.2 1.0\n3 ALA HN HB2 6.0 1.0\n";
        std::ofstream(dir_.path() + "/junk.txt") << "junk line\nmore junk\n";
        std::ofstream(dir_.path() + "/comments.upl") << "# upper limits\n# none yet\n";
        testing::internal::CaptureStdout();
        load(Held::Ensemble);
        run("write aco congen " + dir_.path() + "/angles.cgn");
        testing::internal::GetCapturedStdout();
    }

    std::string file(const char* name) const {
        return name[0] == '@' ? dir_.path() + "/" + (name + 1) : dataFile(name);
    }

    // A fresh session holding lists of every kind: models, a sequence,
    // shifts, distance and dihedral restraints, RDCs and couplings (2L9R's
    // model and NEF file), or a sequence of five chains and more with its
    // shifts, restraints, spectra, peaks and their links (the NEF
    // specification's example).
    void load(Held held) {
        ClearLibrariesForTests();
        ResetAllStateForTests();
        LoadLibraries();
        Interactive = 0;
        std::freopen((dir_.path() + "/answers").c_str(), "r", stdin);
        if (held == Held::Ensemble) {
            run("read mmcif " + dataFile("2l9r_model1.cif"));
            run("read nef " + dataFile("nef/2l9r_docr.nef"));
        } else {
            run("read nef " + dataFile("nef/CCPN_Commented_Example.nef"));
        }
        run("read jcoup dyana " + dir_.path() + "/couplings.txt");
    }

    Written written() {
        const std::string out = dir_.path() + "/out";
        std::filesystem::create_directory(out);
        int n = 0;
        for (std::string line : everyWriter()) {
            line.replace(line.find("%s"), 2, out + "/w" + std::to_string(++n));
            std::freopen((dir_.path() + "/answers").c_str(), "r", stdin);
            run(line);
        }
        Written w;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            w[entry.path().filename().string()] = quillon_test::WithoutMoment(fileText(entry.path()));
        std::filesystem::remove_all(out);
        return w;
    }

    // The session held as `held` loaded afresh, and what it writes.
    Written writtenOf(Held held) {
        testing::internal::CaptureStdout();
        load(held);
        Written w = written();
        testing::internal::GetCapturedStdout();
        return w;
    }

    // The read of `line` (`allocations`: those it makes before memory runs
    // out, -1 for all it needs) refused in the session held as `held`, which
    // writes `expected`: the session is compared whole before and after.
    void expectRefused(Held held, const std::string& line, long allocations, const Written& expected) {
        testing::internal::CaptureStdout();
        load(held);
        const StateFingerprint found = StateFingerprint::OfSession();
        std::freopen((dir_.path() + "/answers").c_str(), "r", stdin);
        allocationsLeft = allocations;
        const bool failed = run(line);
        allocationsLeft = -1;
        const std::vector<std::string> changed = StateFingerprint::OfSession().changedFrom(found);
        const Written after = written();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string said = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_TRUE(failed) << said;
        EXPECT_EQ(changed, std::vector<std::string>()) << said;
        EXPECT_EQ(after.size(), expected.size());
        for (const auto& file : expected) {
            const auto now = after.find(file.first);
            EXPECT_TRUE(now != after.end() && now->second == file.second) << file.first << " differs";
        }
    }

    quillon_test::TempDir dir_{"refused-reads"};
};

TEST_F(RefusedReads, EveryReaderOutOfMemoryPartWayLeavesTheSessionAsItWas) {
    const Written expected = writtenOf(Held::Ensemble);
    for (const Read& r : kReads) {
        const std::string line = std::string(r.command) + " " + file(r.file);
        SCOPED_TRACE(line);
        testing::internal::CaptureStdout();
        load(Held::Ensemble);
        allocationsMade = 0;
        run(line);
        const long allocations = allocationsMade;
        testing::internal::GetCapturedStdout();
        EXPECT_GT(allocations, 10);
        for (long at : {allocations / 2, 3 * allocations / 4}) {
            SCOPED_TRACE(at);
            expectRefused(Held::Ensemble, line, at, expected);
        }
    }
}

TEST_F(RefusedReads, AFileCutInsideARowLeavesTheSessionAsItWas) {
    for (Held held : {Held::Ensemble, Held::FiveChains}) {
        const Written expected = writtenOf(held);
        for (const CutRead& r : kCutReads) {
            const std::string cut = cutInsideARow(fileText(dataFile(r.file)), r.mark);
            ASSERT_FALSE(cut.empty()) << r.file;
            const std::string path = dir_.path() + "/cut_" + std::filesystem::path(r.file).filename().string();
            std::ofstream(path) << cut;
            const std::string line = std::string(r.command) + " " + path;
            SCOPED_TRACE(line + (held == Held::Ensemble ? " (2L9R held)" : " (five chains held)"));
            expectRefused(held, line, -1, expected);
        }
    }
}

TEST_F(RefusedReads, AFileOfAnotherKindLeavesTheSessionAsItWas) {
    for (Held held : {Held::Ensemble, Held::FiveChains}) {
        const Written expected = writtenOf(held);
        for (const Read& r : kOtherKinds) {
            const std::string line = std::string(r.command) + " " + file(r.file);
            SCOPED_TRACE(line + (held == Held::Ensemble ? " (2L9R held)" : " (five chains held)"));
            expectRefused(held, line, -1, expected);
        }
    }
}

// A read taken of restraints of other kinds, or of none (an AMBER file's
// namelists), leaves what was held before it as it was: the RDCs held stay
// in use, named as their own file named them, and the model being worked on
// stays the one chosen (the forms of DISCOVER, ROSETTA and CONGEN name none
// of 2L9R's RDC atoms, and their check took every RDC held out of use).
TEST_F(RefusedReads, AReadOfOtherRestraintsLeavesWhatWasHeld) {
    const auto rdcsAndModel = [this] {
        const std::string nef = dir_.path() + "/rdc.nef", pdb = dir_.path() + "/model.pdb";
        run("write rdc nef " + nef);
        run("write coordinates pdb " + pdb);
        return quillon_test::WithoutMoment(fileText(nef)) + fileText(pdb);
    };
    for (const char* read : {"read upl amber golden/1brv_noe.amber", "read upl discover golden/1brv_noe.discover",
                             "read upl rosetta golden/1brv_noe.rosetta", "read upl congen golden/1brv_noe.congen",
                             "read upl cyana cyana/2hm9.upl"}) {
        SCOPED_TRACE(read);
        const std::string line = read;
        const size_t file = line.rfind(' ') + 1;
        testing::internal::CaptureStdout();
        load(Held::Ensemble);
        const std::string before = rdcsAndModel();
        run(line.substr(0, file) + dataFile(line.c_str() + file));
        const std::string after = rdcsAndModel();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(before.find("_nef_rdc_restraint"), std::string::npos);
        EXPECT_TRUE(after == before);
    }
}

// Every reader of the format switch that a read word reaches (and the
// coupling reader, which read jcoup reaches) has its row above.
TEST_F(RefusedReads, EveryReaderOfTheFormatSwitchIsRefusedAbove) {
    std::set<int> refused;
    for (const Read& r : kReads) refused.insert(r.code);
    constexpr unsigned kReadUses = READ_DISTANCES | READ_LOWER_BOUNDS | READ_RDCS | READ_DIHEDRALS;
    for (const Format& f : AllFormats()) {
        bool read = f.code == FMT_JCOUP_DYANA;
        for (const FormatWord& w : f.words) read = read || (w.uses & kReadUses) != 0;
        if (FormatHasReader(f.code) && read) {
            EXPECT_TRUE(refused.count(f.code)) << f.code << " " << f.name;
        }
    }
}

}  // namespace
