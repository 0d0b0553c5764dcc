// Every reader refused part-way, after lists of every kind are held: a read
// that runs out of memory at an allocation halfway through the reading of
// its file, or three quarters of the way, leaves everything held as it
// found it (the models,
// the sequence, shifts, restraints, spectra and peaks written to a NEF file
// and to a PDB file, and every global of model/start_values.h). Allocations
// fail on request through the operator new of this program, which is why
// it is a program of its own. A reader of the format switch that has no
// row here fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <string>

#include "core/session.h"
#include "interpreter/cmd_nef_star.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/format_switch.h"
#include "interpreter/read_driver.h"
#include "model/formats.h"
#include "model/library.h"
#include "model/read_undo.h"
#include "model/state.h"
#include "support/global_values.h"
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

// A command line run as the interpreter runs it, the end of one that runs
// out of memory as the interpreter ends it.
void run(const std::string& line) {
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
    }
}

// Everything held, as the writers write it (without the moment of the write).
struct Held {
    std::string nef, models;
};

class RefusedReads : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
        Interactive = 0;
        // The question of the models to read, when a coordinate read asks it.
        std::ofstream(dir_.path() + "/answers") << "all\n";
        std::ofstream(dir_.path() + "/dimer.pdb") << cyanaDimerWithDisulfide();
        std::ofstream(dir_.path() + "/couplings.txt") << "# J\n3 ALA HN HA 7.2 1.0\n3 ALA HN HB2 6.0 1.0\n";
        testing::internal::CaptureStdout();
        load();
        run("write aco congen " + dir_.path() + "/angles.cgn");
        testing::internal::GetCapturedStdout();
    }

    std::string file(const char* name) const {
        return name[0] == '@' ? dir_.path() + "/" + (name + 1) : dataFile(name);
    }

    // A fresh session holding models, a sequence, shifts, restraints of
    // every kind, couplings, spectra, peaks and their links.
    void load() {
        ClearLibrariesForTests();
        ResetAllStateForTests();
        LoadLibraries();
        Interactive = 0;
        std::freopen((dir_.path() + "/answers").c_str(), "r", stdin);
        run("read mmcif " + dataFile("2l9r_model1.cif"));
        run("read nef " + dataFile("nef/2l9r_docr.nef"));
        run("read jcoup dyana " + dir_.path() + "/couplings.txt");
    }

    Held held() {
        Held h;
        const std::string nef = dir_.path() + "/held.nef", pdb = dir_.path() + "/held.pdb";
        run("write nef " + nef);
        run("write coordinates pdb all " + pdb);
        h.nef = quillon_test::WithoutMoment(fileText(nef));
        h.models = fileText(pdb);
        std::remove(nef.c_str());
        std::remove(pdb.c_str());
        return h;
    }

    quillon_test::TempDir dir_{"refused-reads"};
};

TEST_F(RefusedReads, EveryReaderOutOfMemoryPartWayLeavesEverythingAsItWas) {
    for (const Read& r : kReads) {
        const std::string line = std::string(r.command) + " " + file(r.file);
        SCOPED_TRACE(line);
        testing::internal::CaptureStdout();
        load();
        allocationsMade = 0;
        run(line);
        const long allocations = allocationsMade;
        testing::internal::GetCapturedStdout();
        EXPECT_GT(allocations, 10);
        for (long at : {allocations / 2, 3 * allocations / 4}) {
            testing::internal::CaptureStdout();
            load();
            const Held before = held();
            const quillon_test::ModelGlobalsCopy globals;
            std::freopen((dir_.path() + "/answers").c_str(), "r", stdin);
            allocationsLeft = at;
            run(line);
            allocationsLeft = -1;
            const std::vector<std::string> changed = globals.changed();
            const Held after = held();
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(changed, std::vector<std::string>()) << at;
            EXPECT_TRUE(after.nef == before.nef) << at << "\n" << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
            EXPECT_TRUE(after.models == before.models) << at << "\n"
                                                       << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        }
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
