// The format switch: for each format code (the codes and what is known of
// each format are in model/formats.h), the reader of its restraint files and
// its writer of each kind of data (distances, lower bounds, dihedral
// restraints, RDCs, coordinates, chemical shifts, sequences), one row per
// code in format_switch.cpp.
//
// Wiring a reader or writer: put the function (an adapter taking the
// table's arguments) in its column of the code's row. A writer writes to
// the stream the write driver opened through the file owner
// (core/owned_file.h): it never opens or closes an output file itself, and
// never changes a record. A side that the
// format's words reach but no row wires tells the user that the format is
// not available yet in this version.
#pragma once
#include <cstdio>

#include "model/formats.h"
#include "restraints/distance_writers.h"

namespace quillon {

// The answers a writer asks for before its output file is opened.
struct WriterAnswers {
    XplorRelaxation xplor;
};

// Asks the questions of the distance writer of the code, if it has any;
// false when the user ends the command with "exit" (the file is then not
// opened).
bool AskWriterQuestions(int code, WriterAnswers& answers);

// What a writer of the table is given besides its stream.
struct WriteArgs {
    const char* word = "";  // what is written: "upl", "constraints", "expect" ...
    WriterAnswers answers;
    int medium = 0;  // the RDC medium written; 0: every medium
    // The output is a file opened for this write alone (not the terminal, not
    // a text other frames share): NEF and NMR-STAR frames then come after the
    // data block and header frame that make it a file of its form.
    bool newFile = false;
};
using FormatWriter = void (*)(std::FILE* out, const WriteArgs& args);

// True when the switch holds a row for the code that reads or writes
// restraints.
bool FormatCodeKnown(int code);
// Whether the switch has a reader of the code's files.
bool FormatHasReader(int code);

// The writer of a kind of data (a write use of model/formats.h) in the form
// of the code. Null, after one line that says why (the form is not built
// yet, or it holds no such data), when the table has none: the write
// driver asks before it opens (and so empties) the output file.
FormatWriter WriterFor(FormatUse use, int code);

// False, after a warning, when the form of the code numbers the atoms by
// their place in model 1 (AMBER, GROMACS, AMMP) and no model is held.
bool WriterReady(int code);

// Reads the stream with the reader of the code, prints the count and, when
// distance restraints are held, classifies them. The caller opens and closes
// the stream, and has refused a file of another reader's kind (the read
// driver, before it). False when the reader refused the file. A code the
// switch does not hold is an internal fault: the program ends.
bool readwrite(int code, std::FILE* stream, const char* word, const char* format);

// The line telling that a kind of file cannot be read or written yet, or
// that a command or one of its forms is not offered yet ("the `see X'
// view"); a planned command is not a done one, so the command fails.
void FormatNotAvailableYet(const char* what);

}  // namespace quillon
