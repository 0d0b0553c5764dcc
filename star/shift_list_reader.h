// The reader of chemical-shift list files: an NMR-STAR file (2.1 or 3.x)
// gives its first atom-shift loop, read with the STAR scanner (quoted values,
// comments); any other text is a list read line by line (Sparky, XEASY,
// CYANA, plain, ASDP). A text in UTF-16 is read after conversion.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// Appends the shifts of the stream, the list of `file`, to CS and completes
// the list; `hint` "xeasy" or "asdp" names the form of a list without tags.
// The caller opens and closes the stream. A list refused leaves what was
// held as it was. Returns cshiftcount.
int read_chemical_shift_bmrb(std::FILE* stream, const std::string& hint, const std::string& file);

// Reads the first atom-shift loop of a STAR text (NMR-STAR 2.1 or 3.x) and
// completes the list; returns the shifts it gave (those replacing shifts
// held count too), -1 when the text has no such loop, kShiftLoopRefused
// when the loop is cut inside a row or a value (said, the command failed):
// the caller gives back what the read changed. The list is named after
// `file`, the file it is read from.
constexpr int kShiftLoopRefused = -2;
int ReadStarShifts(const std::string& text, const std::string& file);

}  // namespace quillon
