/*
 * Dispatches the read and write commands by format code through one table that pairs each code
 * with its restraint reader and with a writer for each kind of data: distances, lower bounds,
 * dihedrals, RDCs, coordinates, shifts and sequences. A read goes from readwrite through
 * switchRow, which checks the code, to readRow, which runs the reader, stores its count by the
 * row's count rule and prints what was read against counts of the global lists taken before the
 * call. A write asks WriterFor for one column of a row; a missing entry prints why and gives null.
 * WriterReady and AskWriterQuestions are further checks for forms that number atoms from model 1
 * and for XPLOR.
 */
#include "interpreter/format_switch.h"

#include <cstdlib>
#include <string>

#include "coords/pdb_writer.h"
#include "coords/sequence_writer.h"
#include "core/failure.h"
#include "model/state.h"
#include "model/name_words.h"
#include "core/words.h"
#include "model/read_undo.h"
#include "restraints/amber_reader.h"
#include "restraints/atom_number_writers.h"
#include "restraints/classify.h"
#include "restraints/congen_reader.h"
#include "restraints/congen_writers.h"
#include "restraints/cyana_aco_reader.h"
#include "restraints/cyana_rdc_reader.h"
#include "restraints/cyana_reader.h"
#include "restraints/dihedral_writers.h"
#include "restraints/discover_reader.h"
#include "restraints/ecepp_reader.h"
#include "restraints/gromacs_reader.h"
#include "restraints/disman_reader.h"
#include "restraints/distance_writers.h"
#include "restraints/impact_reader.h"
#include "restraints/jcoup_reader.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"
#include "restraints/rdc_writers.h"
#include "restraints/residue_atom_writers.h"
#include "restraints/rosetta_reader.h"
#include "restraints/rosetta_writers.h"
#include "restraints/xplor_reader.h"
#include "star/nef_reader.h"
#include "star/nef_writer.h"
#include "star/nmrstar_reader.h"
#include "star/shift_writer.h"
#include "star/star_writer.h"

namespace quillon {

namespace {

// What a reader of the table is given.
struct ReadCall {
    // Filled by readwrite from the code it was called with; readRdcTable is the only reader that
    // passes it on.
    int code;
    std::FILE* stream;
    const char* word;    // what is read: "constraints", "upl", "rdc" ...
    const char* format;  // the format word as typed
};
using FormatReader = int (*)(const ReadCall&);

// One row of the table: the reader and the writers of a code, null where
// there is none; whether the form has no place for RDCs (its RDC word
// writes nothing), and whether it numbers atoms by their place in model 1.
struct FormatBinding {
    // The key bindingOf matches against; it takes the first row whose code is equal.
    int code;
    // Null for write-only forms such as CHARMM, AMMP and PDB; readRow then reports reading as not
    // available, and FormatHasReader gives false.
    FormatReader readRestraints;
    FormatWriter distances = nullptr, lowerBounds = nullptr, dihedrals = nullptr, rdcs = nullptr, coordinates = nullptr,
                 shifts = nullptr, sequences = nullptr;
    // Read only by WriterFor when the RDC column is null, to print the 'holds no RDCs' message
    // instead of the not-available one.
    bool holdsNoRdcs = false;
    // Set by atomNumbers(); WriterReady then makes the write wait on ModelNumberingReady.
    bool numbersModel1 = false;
};

// ------------------------------------------------------------- readers ---

int readXplor(const ReadCall& c) { return read_constraints_xplor(c.stream); }
int readCyanaUpper(const ReadCall& c) { return read_constraints_dyana(c.stream); }
int readDismanUpper(const ReadCall& c) { return read_upl_disman(c.stream, LimitNames::Disman); }
int readDyanaUpper(const ReadCall& c) { return read_upl_disman(c.stream, LimitNames::AsRead); }
int readDismanLower(const ReadCall& c) { return read_lol_disman(c.stream, LimitNames::Disman); }
int readLower(const ReadCall& c) { return read_lol_disman(c.stream, LimitNames::AsRead); }
int readCyanaAngles(const ReadCall& c) { return read_aco_dyana(c.stream); }
// c.code tells read_rdc_cyana which of the two rows that share this reader, FMT_CYANA_RDC or
// FMT_PALES_RDC, called it.
int readRdcTable(const ReadCall& c) { return read_rdc_cyana(c.stream, c.code); }
int readCouplings(const ReadCall& c) { return read_jcoup_diana(c.stream); }
int readCongen(const ReadCall& c) { return read_constraints_congen(c.stream); }
int readCongenAngles(const ReadCall& c) { return read_aco_congen(c.stream); }
// The Discover row serves both distance and dihedral reads: a read word that gives TOKEN_ACO picks
// the dihedral reader, and any other word picks the distance reader.
int readDiscover(const ReadCall& c) {
    return GetToken(c.word) == TOKEN_ACO ? read_aco_discover(c.stream) : read_constraints_discover(c.stream);
}
int readImpact(const ReadCall& c) { return read_constraints_impact(c.stream); }
int readRosetta(const ReadCall& c) { return read_constraints_rosetta(c.stream); }
int readEcepp(const ReadCall& c) { return read_constraints_ecepp(c.stream); }
int readGromacs(const ReadCall& c) { return read_constraints_gromacs(c.stream); }
int readAmber(const ReadCall& c) { return getrst(c.stream); }
int readGromacsRdcs(const ReadCall& c) { return read_rdc_gromacs(c.stream); }
// The word of the read command chooses the kinds of a NEF or NMR-STAR file read.
const char* kindsOfWord(const char* word) {
    // The three distance words all map to the single "noe" kind; a word that is no token here goes
    // to the scanner unchanged.
    switch (GetToken(word)) {
        case TOKEN_NOES:
        case TOKEN_UPL:
        case TOKEN_LOL: return "noe";
        case TOKEN_RDC: return "rdc";
        case TOKEN_ACO: return "aco";
        default: return word;
    }
}
// Returns the whole NOE count after the scan, not only what the scan added; readRow stores it by
// the row's count rule and works out the added records separately.
int readNef(const ReadCall& c) {
    scanNef(c.stream, kindsOfWord(c.word), c.format, NamFile);
    return noecount;
}
int readStar(const ReadCall& c) {
    scanNMRSTAR(c.stream, kindsOfWord(c.word), c.format, NamFile);
    return noecount;
}

// ------------------------------------------------------------- writers ---

// Distances.
void writeDismanUpper(std::FILE* out, const WriteArgs&) { write_constraints_disman(out); }
void writeDismanLower(std::FILE* out, const WriteArgs&) { write_constraints_disman(out, true); }
void writeDyana(std::FILE* out, const WriteArgs& a) { write_constraints_dyana(out, a.word); }
void writeDyanaLower(std::FILE* out, const WriteArgs&) { write_constraints_dyana_lol(out); }
void writeXplor(std::FILE* out, const WriteArgs& a) { write_constraints_xplor(out, a.word, a.answers.xplor); }
void writeDiana(std::FILE* out, const WriteArgs&) { write_constraints_diana(out); }
void writeDianaLower(std::FILE* out, const WriteArgs&) { write_constraints_diana_lol(out); }
// Frames of a NEF or NMR-STAR file: in a file of their own, after the data
// block and the header frame that `write nef` and `write star` begin with.
void beginStarFile(std::FILE* out, const WriteArgs& a, bool nef) {
    // Only a new file gets the header, so frames appended to a file that is already open come
    // after the single header it was begun with.
    if (!a.newFile) return;
    neftime();
    if (nef) write_nef_header(out, "1.1");
    else
        write_star_header(out);
}
template <void (*Frames)(std::FILE*)>
void writeNefFrames(std::FILE* out, const WriteArgs& a) {
    // true picks the NEF header; writeStarFrames passes false to get the NMR-STAR one.
    beginStarFile(out, a, true);
    Frames(out);
}
template <void (*Frames)(std::FILE*)>
void writeStarFrames(std::FILE* out, const WriteArgs& a) {
    beginStarFile(out, a, false);
    Frames(out);
}

void writeNefDistanceFrames(std::FILE* out) { write_constraints_nef(out, "*"); }
void writeNefDihedralFrames(std::FILE* out) { write_aco_nef(out); }
void writeNefRdcFrames(std::FILE* out) { write_rdc_nef(out); }
// The forms of other programs, which write upper and lower bounds at once.
template <void (*Form)(std::FILE*)>
void writeBounds(std::FILE* out, const WriteArgs&) {
    // The arguments are ignored because these forms take no word, medium or answers. bounds() puts
    // the same writer in both distance columns, so writing upper or lower bounds runs this one
    // call.
    Form(out);
}

// Dihedral restraints, in the dihedral writer's own numbering of the forms.
template <int AcoCode>
void writeAngles(std::FILE* out, const WriteArgs&) {
    // One instance per row, fixed at compile time; writeAngles<ACO_XPLOR>, for example, calls
    // write_aco(out, ACO_XPLOR).
    write_aco(out, AcoCode);
}

// RDCs.
template <void (*Form)(std::FILE*, int)>
void writeRdcs(std::FILE* out, const WriteArgs& a) {
    // The RDC medium of the write is passed on to the form's writer. The NEF row does not use this
    // template and takes no medium.
    Form(out, a.medium);
}

// Coordinates.
void writePdb(std::FILE* out, const WriteArgs&) { WritePdbModels(out); }
void writeCongenCoordinates(std::FILE* out, const WriteArgs&) { WriteCongenModels(out); }
void writeRasMol(std::FILE* out, const WriteArgs&) { WriteRasMolModels(out); }

// Chemical shifts.
template <ShiftForm Form>
void writeShifts(std::FILE* out, const WriteArgs&) {
    write_shifts(out, Form);
}
// A NEF file of shifts holds the molecular system they are on, as every
// NEF file does.
void writeNefShiftFile(std::FILE* out, const WriteArgs& a) {
    // The shift frames of a NEF file come after its header.
    beginStarFile(out, a, true);
    // The sequence frames are written only into a new file, right after the header. Appending
    // shifts to an open file writes the shift frame alone.
    if (a.newFile) write_seq_nef(out);
    write_shifts(out, ShiftForm::Nef);
}
void writeStarShiftFrame(std::FILE* out) { write_shifts(out, ShiftForm::NmrStarFrame); }

// Sequences: model 1's, the working slot's when no model is held.
template <SequenceForm Form>
void writeSequence(std::FILE* out, const WriteArgs&) {
    WriteSeqs(out, SequenceModel(), Form);
}

// A row that reads restraints and writes some kinds.
struct Row : FormatBinding {
    // Aggregate-initializes the base with the code and reader only. Every writer column starts
    // null and both flags false, so a row with no builder calls has no writer at all.
    Row(int rowCode, FormatReader read) : FormatBinding{rowCode, read} {}
    // Each builder returns *this so that calls chain inside the kBindings initializer. A null
    // argument leaves that column null, as in the DYANA and DIANA rows that write only upper or
    // only lower bounds.
    Row& bounds(FormatWriter upper, FormatWriter lower) {
        distances = upper;
        lowerBounds = lower;
        return *this;
    }
    // One writer for both: the form holds upper and lower bounds together.
    Row& bounds(FormatWriter both) { return bounds(both, both); }
    Row& angles(FormatWriter w) {
        dihedrals = w;
        return *this;
    }
    Row& couplings(FormatWriter w) {
        rdcs = w;
        return *this;
    }
    Row& models(FormatWriter w) {
        coordinates = w;
        return *this;
    }
    Row& shiftList(FormatWriter w) {
        shifts = w;
        return *this;
    }
    Row& sequence(FormatWriter w) {
        sequences = w;
        return *this;
    }
    Row& noRdcs() {
        holdsNoRdcs = true;
        return *this;
    }
    Row& atomNumbers() {
        numbersModel1 = true;
        return *this;
    }
};

// Each Row is copied into a FormatBinding element; Row adds no fields, so the copy keeps every
// column the chain set. Rows that only have a reader, such as FMT_DISMAN_LOL, make WriterFor
// report writing as not available.
const FormatBinding kBindings[] = {
    Row(FMT_CONGEN, readCongen)
        .bounds(writeBounds<write_constraints_congen>)
        .angles(writeAngles<ACO_CONGEN>)
        .models(writeCongenCoordinates)
        .noRdcs(),
    Row(FMT_DISMAN_UPL, readDismanUpper).bounds(writeDismanUpper, writeDismanLower).angles(writeAngles<ACO_DISMAN>),
    Row(FMT_DISMAN_LOL, readDismanLower),
    Row(FMT_DYANA_UPL, readDyanaUpper)
        .bounds(writeDyana, nullptr)
        .angles(writeAngles<ACO_CYANA>)
        .couplings(writeRdcs<write_rdc_cyana>),
    Row(FMT_DYANA_LOL, readLower).bounds(nullptr, writeDyanaLower),
    Row(FMT_IMPACT, readImpact).bounds(writeBounds<write_constraints_impact>).angles(writeAngles<ACO_IMPACT>).noRdcs(),
    Row(FMT_DISCOVER, readDiscover).bounds(writeBounds<write_constraints_discover>).angles(writeAngles<ACO_DISCOVER>),
    Row(FMT_XPLOR, readXplor).bounds(writeXplor).angles(writeAngles<ACO_XPLOR>).couplings(writeRdcs<write_rdc_xplor>),
    Row(FMT_CHARMM, nullptr).bounds(writeBounds<write_constraints_charmm>).angles(writeAngles<ACO_CHARMM>).noRdcs(),
    Row(FMT_CONGEN_ACO, readCongenAngles),
    Row(FMT_XPLOR_ACO, readXplor),
    Row(FMT_XPLOR_HOMOLOGY, readXplor),
    Row(FMT_DYANA_ACO, readCyanaAngles),
    Row(FMT_ECEPP, readEcepp).bounds(writeBounds<write_constraints_ecepp>).noRdcs(),
    Row(FMT_ECEPP_DISTANCES, readEcepp),
    Row(FMT_JCOUP_DYANA, readCouplings),
    Row(FMT_DIANA_UPL, readCyanaUpper).bounds(writeDiana, nullptr),
    Row(FMT_DIANA_LOL, readLower).bounds(nullptr, writeDianaLower),
    Row(FMT_CYANA_RDC, readRdcTable),
    Row(FMT_PALES_RDC, readRdcTable).couplings(writeRdcs<write_rdc_pales>),
    Row(FMT_AMMP, nullptr).bounds(writeBounds<write_constraints_ammp>).atomNumbers(),
    Row(FMT_ROSETTA2, nullptr).bounds(writeBounds<write_constraints_rosetta2>).couplings(writeRdcs<write_rdc_rosetta2>),
    Row(FMT_ROSETTA3, readRosetta)
        .bounds(writeBounds<write_constraints_rosetta3>)
        .angles(writeAngles<ACO_ROSETTA>)
        .couplings(writeRdcs<write_rdc_rosetta>),
    // The NEF file holds every RDC medium, each list a frame of its own.
    Row(FMT_NEF, readNef)
        .bounds(writeNefFrames<writeNefDistanceFrames>)
        .angles(writeNefFrames<writeNefDihedralFrames>)
        .couplings(writeNefFrames<writeNefRdcFrames>)
        .shiftList(writeNefShiftFile)
        .sequence(writeNefFrames<write_seq_nef>),
    Row(FMT_STAR, readStar)
        .angles(writeStarFrames<write_aco_star>)
        .couplings(writeStarFrames<write_rdc_star>)
        .shiftList(writeStarFrames<writeStarShiftFrame>)
        .sequence(writeStarFrames<write_seq_star>),
    Row(FMT_AMBER, readAmber)
        .bounds(writeBounds<write_constraints_amber>)
        .angles(writeAngles<ACO_AMBER>)
        .couplings(writeRdcs<write_rdc_amber>)
        .atomNumbers(),
    Row(FMT_GROMACS, readGromacs)
        .bounds(writeBounds<write_constraints_gromacs>)
        .angles(writeAngles<ACO_GROMACS>)
        .atomNumbers(),
    Row(FMT_GROMACS_RDC, readGromacsRdcs).couplings(writeRdcs<write_rdc_gromacs>).atomNumbers(),
    Row(FMT_PDB, nullptr).models(writePdb),
    Row(FMT_RASMOL, nullptr).models(writeRasMol),
    Row(FMT_SEQRES, nullptr).sequence(writeSequence<SequenceForm::Seqres>),
    Row(FMT_DYANA_SEQUENCE, nullptr).sequence(writeSequence<SequenceForm::Dyana>),
    Row(FMT_FULL_NAMES, nullptr).sequence(writeSequence<SequenceForm::FullNames>),
    Row(FMT_FASTA, nullptr).sequence(writeSequence<SequenceForm::Fasta>),
    Row(FMT_PIR, nullptr).sequence(writeSequence<SequenceForm::Pir>),
    Row(FMT_ASDP_SEQUENCE, nullptr).sequence(writeSequence<SequenceForm::Asdp>),
    Row(FMT_XEASY_SHIFTS, nullptr).shiftList(writeShifts<ShiftForm::Xeasy>),
    Row(FMT_SHIFT_TABLE, nullptr).shiftList(writeShifts<ShiftForm::Table>),
    Row(FMT_SHIFT_LIST, nullptr).shiftList(writeShifts<ShiftForm::List>),
    Row(FMT_STAR_FIXED_SHIFTS, nullptr).shiftList(writeShifts<ShiftForm::NmrStarFixed>),
    Row(FMT_STAR21_SHIFTS, nullptr).shiftList(writeShifts<ShiftForm::NmrStar21>),
    Row(FMT_STAR_SHIFTS, nullptr).shiftList(writeShifts<ShiftForm::NmrStar>),
};

// Returned for a code that is not in the table. Its null columns send every WriterFor call down
// the message path, and readRow reports reading as not available.
const FormatBinding kNoBinding{0, nullptr};

// Linear search over the whole table; the first matching code wins.
const FormatBinding& bindingOf(int code) {
    for (const FormatBinding& b : kBindings)
        if (b.code == code) return b;
    return kNoBinding;
}

// The column of a write use.
using Column = FormatWriter FormatBinding::*;
// Gives a pointer-to-member, so WriterFor can read one column of any row as binding.*column. A use
// outside the seven write uses gives null, which WriterFor treats as a missing writer.
Column columnOf(FormatUse use) {
    switch (use) {
        case WRITE_DISTANCES: return &FormatBinding::distances;
        case WRITE_LOWER_BOUNDS: return &FormatBinding::lowerBounds;
        case WRITE_DIHEDRALS: return &FormatBinding::dihedrals;
        case WRITE_RDCS: return &FormatBinding::rdcs;
        case WRITE_COORDINATES: return &FormatBinding::coordinates;
        case WRITE_SHIFTS: return &FormatBinding::shifts;
        case WRITE_SEQUENCE: return &FormatBinding::sequences;
        default: return nullptr;
    }
}

// How the line of a writer not built yet names the files of a use.
const char* filesOf(FormatUse use) {
    // Completes the not-available message: WRITE_RDCS on a row named X gives "writing X RDC
    // files".
    switch (use) {
        case WRITE_DIHEDRALS: return " dihedral files";
        case WRITE_RDCS: return " RDC files";
        default: return " files";
    }
}

// The row of a code that the switch reads: one with a read or write side.
const Format* switchRow(int code) {
    // A code whose Format row has neither a read nor a write side for the switch counts as
    // unknown, so FormatCodeKnown gives false and readwrite exits on it.
    const Format* row = FindFormat(code);
    return row && (row->switchReads || row->switchWrites) ? row : nullptr;
}

// The records of the lists a read may add to.
struct ListCounts {
    // The default member initializers read the global counts when an object is built, so each
    // ListCounts is a snapshot. readRow builds `before` ahead of the read, and recordsRead builds
    // `after` once the read is done.
    int noes = noecount, acos = acocount, rdcs = sanicount, jcoups = jcoupcount;
    int total() const { return noes + acos + rdcs + jcoups; }
};

// What a read read: the lower bounds a lower-limit file gave, else the
// records it added to each list, every record of a list it replaced.
int recordsRead(const Format& row, const ReadCall& call, const ListCounts& before) {
    // For codes whose lower limits are merged, the count is what LowerLimitsTaken reports, not a
    // change in list sizes.
    if (MergesLowerLimits(call.code)) return LowerLimitsTaken();
    const ListCounts after;
    const bool replaced = row.replacesLists;
    // When the row replaces lists and the distances were replaced, the before count is taken as 0,
    // so every record now held counts as read. With 10 NOEs before and 25 after, 15 are reported
    // normally and 25 after a replacement. Dihedrals follow the same rule; RDC and coupling lists
    // are always counted as differences.
    return after.noes - (replaced && RestraintsBeforeRead::DistancesReplaced() ? 0 : before.noes) + after.acos -
           (replaced && RestraintsBeforeRead::DihedralsReplaced() ? 0 : before.acos) + after.rdcs - before.rdcs +
           after.jcoups - before.jcoups;
}

// False when the reader refused the file: the read it ran in is given back
// whole, and nothing it counted is kept.
bool readRow(const Format& row, const ReadCall& call) {
    // A row that only has a write side reads nothing and still reports success.
    if (!row.switchReads) return true;
    const FormatReader read = bindingOf(row.code).readRestraints;
    // The switch reads this row but the table gives it no reader. The message marks the command
    // failed, yet true is returned, so readwrite still goes on to assign the NOEs.
    if (!read) {
        FormatNotAvailableYet((std::string("reading ") + row.name + " files").c_str());
        return true;
    }
    if (row.announcement) std::printf("%s", row.announcement);
    // Must be taken before the reader runs; taken afterwards, it would make recordsRead count
    // nothing as added.
    const ListCounts before;
    const bool inRead = ReadInProgress();
    int n = read(call);
    // A reader that refuses the file ends the read that was in progress. Seeing it on before the
    // call and off after is how the refusal is detected, and then no count is stored or printed.
    if (inRead && !ReadInProgress()) return false;
    // The rule decides which global count receives n. Silent stores it without printing anything,
    // and Nothing drops it.
    switch (row.count) {
        case CountRule::Distances: kount_dist = n; break;
        // acocount, the dihedrals held after the read, is taken off n: n = 120 with acocount = 20
        // stores 100 distances.
        case CountRule::TotalLessAngles: kount_dist = n - acocount; break;
        case CountRule::Couplings: kount_jcoup = n; break;
        case CountRule::Silent: kount_dist = n; return true;
        case CountRule::Nothing: return true;
    }
    // The count line says what this read read, the held line all the lists hold.
    const int readNow = recordsRead(row, call, before);
    std::printf(row.countMessage, readNow);
    // A fresh ListCounts gives the total over all four lists after the read.
    SayHeldInAll("   ", readNow, ListCounts().total(), "constraints");
    return true;
}

}  // namespace

// True for any code with a Format row that the switch reads or writes, even one missing from
// kBindings; readRow and WriterFor then report it as not available.
bool FormatCodeKnown(int code) { return switchRow(code) != nullptr; }

// All three are needed: a switch row, a read side, and a reader function in the table. FMT_CHARMM,
// for example, has no reader function and gives false.
bool FormatHasReader(int code) {
    const Format* row = switchRow(code);
    return row && row->switchReads && bindingOf(code).readRestraints;
}

// Gives null on any miss, after printing why, so callers must test the result before calling it.
FormatWriter WriterFor(FormatUse use, int code) {
    const FormatBinding& binding = bindingOf(code);
    const Column column = columnOf(use);
    if (column && binding.*column) return binding.*column;
    const Format* row = FindFormat(code);
    // Falls back to the code's number in the messages when the code has no Format row.
    const std::string name = row ? row->name : std::to_string(code);
    // Of the three messages, only the last one, through FormatNotAvailableYet, marks the command
    // failed.
    if (use == WRITE_RDCS && binding.holdsNoRdcs)
        std::printf("  > WRITER: ** the %s form holds no RDCs: nothing written\n", name.c_str());
    else if (use == WRITE_COORDINATES)
        std::printf("  > COORD_writer: *NOT YET* developed .. \n");
    else
        FormatNotAvailableYet(("writing " + name + filesOf(use)).c_str());
    return nullptr;
}

// True at once for forms that do not number atoms from model 1. For the others the answer is
// ModelNumberingReady's, which is given an empty name when the code has no Format row.
bool WriterReady(int code) {
    const FormatBinding& binding = bindingOf(code);
    if (!binding.numbersModel1) return true;
    const Format* row = FindFormat(code);
    return ModelNumberingReady(row ? row->name : "");
}

// Only the XPLOR form asks anything. Its answers are kept in answers.xplor, which writeXplor later
// passes to its writer, and a false from AskXplorRelaxation is handed back.
bool AskWriterQuestions(int code, WriterAnswers& answers) {
    return code != FMT_XPLOR || AskXplorRelaxation(answers.xplor);
}

// Entry point for a read command. It returns false only when the reader refused the file; every
// other outcome, including a missing reader, returns true.
bool readwrite(int code, std::FILE* stream, const char* word, const char* format) {
    if (DEBUG >= 0) std::printf("   .. readwrite  called with  %s, %s \n", word, format);
    const Format* row = switchRow(code);
    // A code with no switch row ends the program with exit(-1) instead of returning to the caller.
    if (!row) {
        std::printf("  > CNSTR_rdr: We *never* should get here,  please report this!, Err 31416 \n");
        std::fflush(stdout);
        std::exit(-1);
    }
    // The four arguments fill ReadCall in the order of its fields.
    if (!readRow(*row, {code, stream, word, format})) return false;
    if (DEBUG > 0) std::fprintf(stderr, "\n");
    // Runs after every accepted read, even a read of angles or RDCs, whenever at least one NOE is
    // held.
    if (noecount >= 1) AssignRestraints(NOE, 1);
    return true;
}

// Prints the message and marks the command failed. Its callers readRow and WriterFor still carry
// on afterwards.
void FormatNotAvailableYet(const char* what) {
    std::printf("Quillon> %s is not available yet in this version\n", what);
    MarkCommandFailed();
}

}  // namespace quillon
