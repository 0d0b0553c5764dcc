// The file formats the program reads and writes, one row per format code:
// its name, the words that pick it for each kind of data, the messages of
// its read, the code under which its names are recorded and the library
// fields those names are compared with.
//
// The read and write drivers, the library-name routines and the format
// switch look a format up here; the switch (interpreter/format_switch.cpp)
// adds only the reader and the writer of each code. A new format is a row
// here plus its reader and writer there.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// Format codes. The read and write drivers store them in `option`; the
// library-name routines take them as naming codes.
enum FormatCode : int {
    FMT_CONGEN = 1,
    FMT_DISMAN_UPL = 2,
    FMT_DISMAN_LOL = 21,
    FMT_DYANA_UPL = 3,
    FMT_DYANA_LOL = 31,
    FMT_IMPACT = 4,
    FMT_DISCOVER = 5,
    FMT_XPLOR = 6,
    FMT_CHARMM = 7,
    FMT_DYANA_ACO = 8,
    FMT_CONGEN_ACO = 9,
    FMT_XPLOR_ACO = 10,
    FMT_ECEPP = 20,
    FMT_JCOUP_DYANA = 50,
    FMT_XPLOR_HOMOLOGY = 61,
    FMT_DISCOVER_NAMES = 99,
    FMT_ECEPP_DISTANCES = 205,
    FMT_DIANA_UPL = 300,
    FMT_DIANA_LOL = 301,
    FMT_CYANA_RDC = 302,
    FMT_PALES_RDC = 306,
    FMT_AMMP = 2003,
    FMT_ROSETTA2 = 2004,
    FMT_ROSETTA3 = 2005,
    FMT_NEF = 2016,
    FMT_MMCIF = 2018,
    FMT_STAR = 2019,
    FMT_AMBER = 2020,
    FMT_GROMACS = 2023,
    FMT_GROMACS_RDC = 2123,
    // Coordinate formats named by word only: their numbers never reach
    // `option` and lie apart from the codes above.
    FMT_PDB = 3001,
    FMT_RASMOL = 3002,
    // The sequence and shift-list forms, named by word only too.
    FMT_SEQRES = 3010,
    FMT_DYANA_SEQUENCE = 3011,
    FMT_FULL_NAMES = 3012,
    FMT_FASTA = 3013,
    FMT_PIR = 3014,
    FMT_ASDP_SEQUENCE = 3015,
    FMT_XEASY_SHIFTS = 3020,
    FMT_SHIFT_TABLE = 3021,
    FMT_SHIFT_LIST = 3022,
    FMT_STAR_FIXED_SHIFTS = 3023,
    FMT_STAR21_SHIFTS = 3024,
    FMT_STAR_SHIFTS = 3025,
};

// What a format word is asked for: the direction and the kind of data. The
// distance words of a read (noes, upl, constraints) and of a write (upper
// bounds) are the distance uses; lol asks for the lower-bound uses.
enum FormatUse : unsigned {
    READ_COORDINATES = 1u << 0,
    READ_DISTANCES = 1u << 1,
    READ_LOWER_BOUNDS = 1u << 2,
    READ_RDCS = 1u << 3,
    READ_DIHEDRALS = 1u << 4,
    WRITE_COORDINATES = 1u << 5,
    WRITE_DISTANCES = 1u << 6,
    WRITE_LOWER_BOUNDS = 1u << 7,
    WRITE_RDCS = 1u << 8,
    WRITE_DIHEDRALS = 1u << 9,
    WRITE_SHIFTS = 1u << 10,
    WRITE_SEQUENCE = 1u << 11,
};

// How a word of a command is compared with a word of the table: read
// commands compare tokens (GetToken), write commands the beginning of the
// word as typed. The shift-list and sequence words are rules tried in turn
// (Contains: the word holds the text, in its case, and `also` when set):
// the first row whose rule the word meets wins, so their rows stand in the
// order the rules are tried.
enum class WordMatch { Token, Prefix, PrefixAnyCase, Exact, Contains };

// A word that picks its row for some uses.
struct FormatWord {
    unsigned uses = 0;  // FormatUse bits
    WordMatch match = WordMatch::Token;
    int token = 0;                // Token: the token of the word
    const char* text = "";        // the other matches: the text compared
    const char* also = nullptr;   // Contains: a second text the word must hold
    const char* note = "";        // what the history line gets
    const char* unfit = nullptr;  // a word that does not fit the use: its error number
};

// How the switch stores the count a reader returns; its count line (the
// row's count message) gives the records the read read.
enum class CountRule {
    Distances,        // the count, into kount_dist
    TotalLessAngles,  // XPLOR: the total held; kount_dist takes the total less the dihedrals
    Couplings,        // into kount_jcoup
    Silent,           // into kount_dist, no message
    Nothing,
};

using LibraryField = FixedStr<6> LibRecord::*;

// The library fields that names recorded under a code are compared with, in
// the order they are tried, for each routine of the library-name pass. An
// empty list compares nothing.
struct LibraryFields {
    std::vector<LibraryField> noeCheck, rdcCheck, noeAssign, rdcAssign;
};

struct Format {
    int code = 0;
    const char* name = "";  // in "reading NAME files is not available yet"
    std::vector<FormatWord> words;
    bool switchReads = false;  // the sides of the code that the switch reaches
    bool switchWrites = false;
    const char* announcement = nullptr;  // printed before the switch reads
    const char* countMessage = nullptr;  // printf format taking the count
    CountRule count = CountRule::Nothing;
    int namingCode = 0;  // the code its names are recorded under, 0: its own
    LibraryFields library;
    // The reader replaces the list it reads (CONGEN, IMPACT): the restraints
    // held before the read are gone after it.
    bool replacesLists = false;
};

// A word looked up for a use: the row it picks and the table's word. Both
// null when no row takes the word for that use.
struct FormatChoice {
    const Format* format = nullptr;
    const FormatWord* word = nullptr;
    // The code of the row the word picks.
    int code() const { return format ? format->code : 0; }
    explicit operator bool() const { return format != nullptr; }
};

// The row of a code, or null.
const Format* FindFormat(int code);

// The row that a word of a read command, by its token (GetToken), picks for
// one use; the first row that takes it wins.
FormatChoice FormatOfToken(FormatUse use, int token);
// The row that a word of a write command, as typed, picks for one use.
FormatChoice FormatOfWord(FormatUse use, const std::string& word);

// The code under which freshly read restraints record their names: readers
// that share a naming convention share a code.
int NamingCode(int readCode);

// Whether the reader of a code merges a lower-limit file into the distance
// restraints held (DISMAN, DYANA, DIANA/CYANA lol files); the other
// readers that read lol reaches read restraints that give both bounds, as
// read upl reads them.
bool MergesLowerLimits(int readCode);

// The library column that a target word of the nomenclature switch names
// ("noe to cyana" ...); false when the word names none. RDCs take fewer
// words (no cns, no ros).
bool NomenclatureOfWord(int token, bool forRdcs, Nomenclature& column);

// Every row, in table order.
const std::vector<Format>& AllFormats();

}  // namespace quillon
