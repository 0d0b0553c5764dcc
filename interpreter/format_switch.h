// Restraint file formats by number: the format codes that the read and write
// drivers store in `option`, and the switch `readwrite` that binds each code
// to the reader and the writer of its format through one table.
//
// Wiring a reader or writer: give its row in format_switch.cpp the function
// (an adapter taking FormatCall) in place of nullptr. A row whose side is
// named but not wired yet tells the user that the format is not available
// yet in this version.
#pragma once
#include <cstdio>

namespace quillon {

// Format codes. The numbers are shared with the write driver and with the
// naming columns of GenCons.Lib that a code selects.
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
};

// What a reader or writer of the table is given.
struct FormatCall {
    std::FILE* stream;
    int uplFlag;         // the write driver's upper-bounds flag
    bool alsoLower;      // write the lower bounds after the upper ones
    const char* word;    // what is read or written: "constraints", "upl", "rdc" ...
    const char* format;  // the format word as typed
};

// True when the switch holds a row for the code.
bool FormatCodeKnown(int code);

// True when the writer of the code is built; otherwise it prints that the
// format cannot be written yet. The write driver asks before it opens (and
// so empties) the output file.
bool FormatWriterReady(int code);

// Reads (with `Leer` set) and then writes (with `Escribir` set) the stream in
// the format of `option`. The caller opens and closes the stream. A code the
// switch does not hold is an internal fault: the program ends.
void readwrite(std::FILE* stream, int uplFlag, bool alsoLower, const char* word, const char* format);

// The code under which freshly read restraints record their names: readers
// that share a naming convention share a code.
int NamingCode(int readCode);

// The line telling that a kind of file cannot be read or written yet.
void FormatNotAvailableYet(const char* what);

}  // namespace quillon
