// The switch `readwrite` that binds each restraint format code (the codes
// and what is known of each format are in core/formats.h) to the reader and
// the writer of its format.
//
// Wiring a reader or writer: give its code an entry in format_switch.cpp
// with the function (an adapter taking FormatCall). A side that the format's
// row names but no entry wires tells the user that the format is not
// available yet in this version.
#pragma once
#include <cstdio>

#include "core/formats.h"
#include "restraints/distance_writers.h"

namespace quillon {

// The answers a writer asks for before its output file is opened.
struct WriterAnswers {
    XplorRelaxation xplor;
};

// Asks the questions of the writer of the code, if it has any; false when
// the user ends the command with "exit" (the file is then not opened).
bool AskWriterQuestions(int code, WriterAnswers& answers);

// What a reader or writer of the table is given.
struct FormatCall {
    std::FILE* stream;
    int uplFlag;         // the write driver's upper-bounds flag
    bool alsoLower;      // write the lower bounds after the upper ones
    const char* word;    // what is read or written: "constraints", "upl", "rdc" ...
    const char* format;  // the format word as typed
    WriterAnswers answers;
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
void readwrite(std::FILE* stream, int uplFlag, bool alsoLower, const char* word, const char* format,
               const WriterAnswers& answers = WriterAnswers());

// The line telling that a kind of file cannot be read or written yet, or
// that a command or one of its forms is not offered yet ("the `see X'
// view"); a planned command is not a done one, so the command fails.
void FormatNotAvailableYet(const char* what);

}  // namespace quillon
