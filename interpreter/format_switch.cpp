#include "interpreter/format_switch.h"

#include <cstdlib>
#include <string>

#include "core/failure.h"
#include "core/state.h"
#include "core/words.h"
#include "restraints/classify.h"
#include "restraints/cyana_aco_reader.h"
#include "restraints/cyana_rdc_reader.h"
#include "restraints/cyana_reader.h"
#include "restraints/disman_reader.h"
#include "restraints/distance_writers.h"
#include "restraints/jcoup_reader.h"
#include "restraints/xplor_reader.h"
#include "star/nef_reader.h"
#include "star/nef_writer.h"
#include "star/nmrstar_reader.h"
#include "star/star_writer.h"

namespace quillon {

namespace {

using FormatReader = int (*)(const FormatCall&);
using FormatWriter = void (*)(const FormatCall&);

// The built reader and writer of a code; a code without an entry has none.
struct FormatEntry {
    int code;
    FormatReader read;
    FormatWriter write;
};

// Adapters from the table's call to the readers and writers.
int readXplor(const FormatCall& c) { return read_constraints_xplor(c.stream); }
int readCyanaUpper(const FormatCall& c) { return read_constraints_dyana(c.stream); }
int readDismanUpper(const FormatCall& c) { return read_upl_disman(c.stream, c.format, c.word); }
int readLower(const FormatCall& c) { return read_lol_disman(c.stream, c.format, c.word); }
int readCyanaAngles(const FormatCall& c) { return read_aco_dyana(c.stream); }
int readRdcTable(const FormatCall& c) { return read_rdc_cyana(c.stream, option); }
int readCouplings(const FormatCall& c) { return read_jcoup_diana(c.stream); }
// The word of the read command chooses the kinds of a NEF or NMR-STAR file read.
const char* kindsOfWord(const char* word) {
    switch (GetToken(word)) {
        case TOKEN_NOES:
        case TOKEN_UPL:
        case TOKEN_LOL: return "noe";
        case TOKEN_RDC: return "rdc";
        case TOKEN_ACO: return "aco";
        default: return word;
    }
}
int readNef(const FormatCall& c) {
    scanNef(c.stream, kindsOfWord(c.word), c.format);
    return noecount;
}
int readStar(const FormatCall& c) {
    scanNMRSTAR(c.stream, kindsOfWord(c.word), c.format);
    return noecount;
}
void writeDismanUpper(const FormatCall& c) { write_constraints_disman(c.stream); }
void writeDismanLower(const FormatCall& c) { write_constraints_disman(c.stream, true); }
void writeDyana(const FormatCall& c) {
    write_constraints_dyana(c.stream, c.word);
    if (c.alsoLower) write_constraints_dyana_lol(c.stream);
}
void writeDyanaLower(const FormatCall& c) { write_constraints_dyana_lol(c.stream); }
void writeXplor(const FormatCall& c) { write_constraints_xplor(c.stream, c.word, c.answers.xplor); }
void writeDiana(const FormatCall& c) {
    write_constraints_diana(c.stream);
    if (c.alsoLower) write_constraints_diana_lol(c.stream);
}
void writeDianaLower(const FormatCall& c) { write_constraints_diana_lol(c.stream); }
void writeNefDistances(const FormatCall& c) { write_constraints_nef(c.stream, "*"); }
void writeStarDistances(const FormatCall& c) { write_constraints_star(c.stream, "*"); }

const FormatEntry kEntries[] = {
    {FMT_DISMAN_UPL, readDismanUpper, writeDismanUpper},
    {FMT_DISMAN_LOL, readLower, writeDismanLower},
    {FMT_DYANA_UPL, readDismanUpper, writeDyana},
    {FMT_DYANA_LOL, readLower, writeDyanaLower},
    {FMT_XPLOR, readXplor, writeXplor},
    {FMT_XPLOR_ACO, readXplor, nullptr},
    {FMT_XPLOR_HOMOLOGY, readXplor, nullptr},
    {FMT_DYANA_ACO, readCyanaAngles, nullptr},
    {FMT_JCOUP_DYANA, readCouplings, nullptr},
    {FMT_DIANA_UPL, readCyanaUpper, writeDiana},
    {FMT_DIANA_LOL, readLower, writeDianaLower},
    {FMT_CYANA_RDC, readRdcTable, nullptr},
    {FMT_PALES_RDC, readRdcTable, nullptr},
    {FMT_NEF, readNef, writeNefDistances},
    {FMT_STAR, readStar, writeStarDistances},
};

const FormatEntry kNoEntry{0, nullptr, nullptr};

const FormatEntry& entryOf(int code) {
    for (const FormatEntry& e : kEntries)
        if (e.code == code) return e;
    return kNoEntry;
}

// The row of a code that the switch holds: one with a read or write side.
const Format* switchRow(int code) {
    const Format* row = FindFormat(code);
    return row && (row->switchReads || row->switchWrites) ? row : nullptr;
}

void readRow(const Format& row, const FormatCall& call) {
    if (!row.switchReads) return;
    const FormatReader read = entryOf(row.code).read;
    if (!read) {
        FormatNotAvailableYet((std::string("reading ") + row.name + " files").c_str());
        return;
    }
    if (row.announcement) std::printf("%s", row.announcement);
    int n = read(call);
    switch (row.count) {
        case CountRule::Distances:
            kount_dist = n;
            std::printf(row.countMessage, n);
            break;
        case CountRule::TotalLessAngles:
            kount_dist = n - acocount;
            std::printf(row.countMessage, n);
            break;
        case CountRule::TotalPlusAngles:
            kount_dist = n;
            std::printf(row.countMessage, n + acocount);
            break;
        case CountRule::Couplings:
            kount_jcoup = n;
            std::printf(row.countMessage, n);
            break;
        case CountRule::Silent: kount_dist = n; break;
        case CountRule::Nothing: break;
    }
}

bool writerReady(const Format& row) {
    if (entryOf(row.code).write) return true;
    FormatNotAvailableYet((std::string("writing ") + row.name + " files").c_str());
    return false;
}

void writeRow(const Format& row, const FormatCall& call) {
    if (row.switchWrites && writerReady(row)) entryOf(row.code).write(call);
}

}  // namespace

bool FormatCodeKnown(int code) { return switchRow(code) != nullptr; }

bool FormatWriterReady(int code) {
    const Format* row = switchRow(code);
    return row && row->switchWrites && writerReady(*row);
}

bool AskWriterQuestions(int code, WriterAnswers& answers) {
    return code != FMT_XPLOR || AskXplorRelaxation(answers.xplor);
}

void readwrite(std::FILE* stream, int uplFlag, bool alsoLower, const char* word, const char* format,
               const WriterAnswers& answers) {
    if (DEBUG >= 0) std::printf("   .. readwrite  called with  %s, %s \n", word, format);
    const Format* row = switchRow(option);
    if (!row) {
        std::printf("  > CNSTR_rdr: We *never* should get here,  please report this!, Err 31416 \n");
        std::fflush(stdout);
        std::exit(-1);
    }
    const FormatCall call{stream, uplFlag, alsoLower, word, format, answers};
    if (Leer) readRow(*row, call);
    if (Escribir) writeRow(*row, call);
    if (DEBUG > 0) std::fprintf(stderr, "\n");
    if (Leer && noecount >= 1) AssignRestraints(NOE, 1);
}

void FormatNotAvailableYet(const char* what) {
    std::printf("Quillon> %s is not available yet in this version\n", what);
    MarkCommandFailed();
}

}  // namespace quillon
