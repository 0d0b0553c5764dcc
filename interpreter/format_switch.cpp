#include "interpreter/format_switch.h"

#include <cstdlib>
#include <string>

#include "core/state.h"
#include "restraints/classify.h"
#include "restraints/distance_writers.h"
#include "restraints/xplor_reader.h"

namespace quillon {

namespace {

using FormatReader = int (*)(const FormatCall&);
using FormatWriter = void (*)(const FormatCall&);

// How a row reports and stores the count its reader returns.
enum class Count {
    Distances,          // the count, into kount_dist
    TotalLessAngles,    // XPLOR: the total held; kount_dist takes the total less the dihedrals
    TotalPlusAngles,    // XPLOR homology: prints the total plus the dihedrals
    Couplings,          // into kount_jcoup
    Silent,             // into kount_dist, no message
    Nothing,
};

// A side that the drivers reach (`reads` / `writes`) with its function, which
// stays null until the format's reader or writer is built.
struct FormatRow {
    int code;
    const char* name;
    bool reads;
    const char* announcement;   // printed before reading (as given: most are lines)
    FormatReader read;
    const char* countMessage;   // printf format taking the count
    Count count;
    bool writes;
    FormatWriter write;
};

// Adapters from the table's call to the readers and writers.
int readXplor(const FormatCall& c) { return read_constraints_xplor(c.stream); }
void writeDismanUpper(const FormatCall& c) { write_constraints_disman(c.stream); }
void writeDismanLower(const FormatCall& c) { write_constraints_disman(c.stream, true); }
void writeDyana(const FormatCall& c) {
    write_constraints_dyana(c.stream, c.word);
    if (c.alsoLower) write_constraints_dyana_lol(c.stream);
}
void writeDyanaLower(const FormatCall& c) { write_constraints_dyana_lol(c.stream); }
void writeXplor(const FormatCall& c) { write_constraints_xplor(c.stream, c.word); }
void writeDiana(const FormatCall& c) {
    write_constraints_diana(c.stream);
    if (c.alsoLower) write_constraints_diana_lol(c.stream);
}
void writeDianaLower(const FormatCall& c) { write_constraints_diana_lol(c.stream); }

constexpr const char* kCountA = "  > CNSTR_rdr:  %4d constraints read \n";
constexpr const char* kTotal = "   %5d TOTAL constraints read \n";
constexpr const char* kRdcCount = "  > CNSTR_rdr:  %4d sani constraints read \n";
constexpr const char* kEcepp = "  > CNSTR_rdr:  Converting ECEPP constraint file \n";

const FormatRow kRows[] = {
    {FMT_CONGEN, "CONGEN", true, "  > CNSTR_rdr: Converting congen input file \n", nullptr,
     "\n  > CNSTR_rdr:  %4d constraints read \n", Count::Distances, true, nullptr},
    {FMT_DISMAN_UPL, "DISMAN upper-bound", true, "  > CNSTR_rdr:  Converting disman UPL input file \n", nullptr,
     kCountA, Count::Distances, true, writeDismanUpper},
    {FMT_DISMAN_LOL, "DISMAN lower-bound", true, "  > CNSTR_rdr:  Converting disman LOL input file \n", nullptr,
     kCountA, Count::Distances, true, writeDismanLower},
    {FMT_DYANA_UPL, "DYANA upper-bound", true, "  > CNSTR_rdr:  Converting DYANA UPL input file \n", nullptr,
     kCountA, Count::Distances, true, writeDyana},
    {FMT_DYANA_LOL, "DYANA lower-bound", true, "  > CNSTR_rdr:  Converting DYANA LOL input file \n", nullptr,
     kCountA, Count::Distances, true, writeDyanaLower},
    {FMT_IMPACT, "IMPACT", true, "  > CNSTR_rdr:  Converting impact input file \n", nullptr, kCountA,
     Count::Distances, true, nullptr},
    {FMT_DISCOVER, "DISCOVER", true, "  > CNSTR_rdr:  Converting discover input file \n", nullptr, kCountA,
     Count::Distances, true, nullptr},
    {FMT_XPLOR, "XPLOR/CNS", true, nullptr, readXplor, kTotal, Count::TotalLessAngles, true, writeXplor},
    {FMT_CHARMM, "CHARMM", false, nullptr, nullptr, nullptr, Count::Nothing, true, nullptr},
    {FMT_DYANA_ACO, "DIANA/DYANA dihedral", true, "  > CNSTR_rdr:  Reading DIANA or DYANA ACO file \n", nullptr,
     kCountA, Count::Distances, false, nullptr},
    {FMT_CONGEN_ACO, "CONGEN dihedral", true, "  > CNSTR_rdr:  Reading CONGEN ACO file ... ", nullptr,
     " %4d constraints read \n", Count::Distances, false, nullptr},
    {FMT_XPLOR_ACO, "XPLOR/CNS dihedral", true, nullptr, readXplor, kTotal, Count::Distances, false, nullptr},
    {FMT_ECEPP, "ECEPP", true, kEcepp, nullptr, kCountA, Count::Distances, true, nullptr},
    {FMT_JCOUP_DYANA, "DYANA J-coupling", true, nullptr, nullptr,
     "   %5d JCOUP constraints in DYANA format read \n", Count::Couplings, false, nullptr},
    {FMT_XPLOR_HOMOLOGY, "XPLOR/CNS", true, nullptr, readXplor, kTotal, Count::TotalPlusAngles, false, nullptr},
    // ECEPP distance restraints named by the word "ecepp": the ECEPP reader.
    {FMT_ECEPP_DISTANCES, "ECEPP", true, kEcepp, nullptr, kCountA, Count::Distances, false, nullptr},
    {FMT_DIANA_UPL, "DIANA/CYANA upper-bound", true, "  > CNSTR_rdr:  Converting DIANA/CYANA UPL input file \n",
     nullptr, kCountA, Count::Distances, true, writeDiana},
    {FMT_DIANA_LOL, "DIANA/CYANA lower-bound", true, "  > CNSTR_rdr:  Converting DIANA/CYANA LOL input file \n",
     nullptr, kCountA, Count::Distances, true, writeDianaLower},
    {FMT_CYANA_RDC, "CYANA RDC", true, "  > CNSTR_rdr:  Converting CYANA/PALES RDC input file \n", nullptr,
     kRdcCount, Count::Distances, false, nullptr},
    {FMT_PALES_RDC, "PALES RDC", true, "  > CNSTR_rdr:  Converting CYANA/PALES RDC input file \n", nullptr,
     kRdcCount, Count::Distances, false, nullptr},
    {FMT_AMMP, "AMMP", true, kEcepp, nullptr, kCountA, Count::Distances, true, nullptr},
    // ROSETTA 2 files are written, never read: its reader stays null.
    {FMT_ROSETTA2, "ROSETTA 2", true, nullptr, nullptr, kCountA, Count::Distances, true, nullptr},
    {FMT_ROSETTA3, "ROSETTA 3", true, nullptr, nullptr, kCountA, Count::Distances, true, nullptr},
    {FMT_NEF, "NEF", true, nullptr, nullptr, nullptr, Count::Silent, true, nullptr},
    {FMT_STAR, "NMR-STAR", true, nullptr, nullptr, nullptr, Count::Silent, true, nullptr},
    {FMT_AMBER, "AMBER", true, nullptr, nullptr, nullptr, Count::Nothing, true, nullptr},
    {FMT_GROMACS, "GROMACS", true, "  > CNSTR_rdr:  Converting Gromacs input file \n", nullptr, kCountA,
     Count::Distances, true, nullptr},
    {FMT_GROMACS_RDC, "GROMACS RDC", true, "  > CNSTR_rdr:  Converting Gromacs RDC input file \n", nullptr,
     "  > CNSTR_rdr:  %4d RDCs read \n", Count::Distances, false, nullptr},
};

const FormatRow* findRow(int code) {
    for (const FormatRow& row : kRows)
        if (row.code == code) return &row;
    return nullptr;
}

void readRow(const FormatRow& row, const FormatCall& call) {
    if (!row.reads) return;
    if (!row.read) {
        FormatNotAvailableYet((std::string("reading ") + row.name + " files").c_str());
        return;
    }
    if (row.announcement) std::printf("%s", row.announcement);
    int n = row.read(call);
    switch (row.count) {
        case Count::Distances:
            kount_dist = n;
            std::printf(row.countMessage, n);
            break;
        case Count::TotalLessAngles:
            kount_dist = n - acocount;
            std::printf(row.countMessage, n);
            break;
        case Count::TotalPlusAngles:
            kount_dist = n;
            std::printf(row.countMessage, n + acocount);
            break;
        case Count::Couplings:
            kount_jcoup = n;
            std::printf(row.countMessage, n);
            break;
        case Count::Silent:
            kount_dist = n;
            break;
        case Count::Nothing:
            break;
    }
}

bool writerReady(const FormatRow& row) {
    if (row.write) return true;
    FormatNotAvailableYet((std::string("writing ") + row.name + " files").c_str());
    return false;
}

void writeRow(const FormatRow& row, const FormatCall& call) {
    if (row.writes && writerReady(row)) row.write(call);
}

}  // namespace

bool FormatCodeKnown(int code) { return findRow(code) != nullptr; }

bool FormatWriterReady(int code) {
    const FormatRow* row = findRow(code);
    return row && row->writes && writerReady(*row);
}

void readwrite(std::FILE* stream, int uplFlag, bool alsoLower, const char* word, const char* format) {
    if (DEBUG >= 0) std::printf("   .. readwrite  called with  %s, %s \n", word, format);
    const FormatRow* row = findRow(option);
    if (!row) {
        std::printf("  > CNSTR_rdr: We *never* should get here,  please report this!, Err 31416 \n");
        std::fflush(stdout);
        std::exit(-1);
    }
    const FormatCall call{stream, uplFlag, alsoLower, word, format};
    if (Leer) readRow(*row, call);
    if (Escribir) writeRow(*row, call);
    if (DEBUG > 0) std::fprintf(stderr, "\n");
    if (Leer && noecount > 1) AssignRestraints(NOE, 1);
}

int NamingCode(int readCode) {
    switch (readCode) {
        case FMT_DISCOVER: return FMT_DISCOVER_NAMES;
        case FMT_DISMAN_LOL: return FMT_DISMAN_UPL;
        case FMT_DYANA_LOL:
        case FMT_CYANA_RDC:
        case FMT_GROMACS_RDC: return FMT_DYANA_UPL;
        case FMT_DIANA_LOL: return FMT_DIANA_UPL;
        case FMT_PALES_RDC: return FMT_XPLOR;
        case FMT_ECEPP_DISTANCES: return FMT_DYANA_ACO;
        default: return readCode;
    }
}

void FormatNotAvailableYet(const char* what) {
    std::printf("Quillon> %s is not available yet in this version\n", what);
}

}  // namespace quillon
