// Reader of the J-coupling files of DYANA: residue, residue name, two atom
// names, the coupling and a second value a line.
#pragma once
#include <cstdio>

namespace quillon {

// Appends the couplings of the stream to JCOUP, each typed by its two atom
// names; returns the number read by this call.
int read_jcoup_diana(std::FILE* in);

}  // namespace quillon
