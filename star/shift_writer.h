// The chemical shifts held, written out. The NEF form prints one
// nef_chemical_shift_list frame per shift list from the NEF rows of the
// shifts; rows marked duplicate or not to be written are left out. The
// other forms write every shift.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// The forms of a shift list, and the words that pick them, the first test
// passed winning: a word containing "nef" NEF frames; beginning "xe" an
// XEASY .prot list; containing "tbl" or an x a comma-separated table;
// "lis" or "asd" a plain list (read back as an ASDP list); "avs" an
// NMR-STAR 3 file of fixed columns; "bm" an NMR-STAR 3 file with the
// columns the shifts were read with, and with a 2 an NMR-STAR 2.1 file;
// "sta" the NMR-STAR 3 shift frame alone (inside a text that has its data
// block and entity frame).
enum class ShiftForm { None, Nef, Xeasy, Table, List, NmrStarFixed, NmrStar, NmrStar21, NmrStarFrame };
ShiftForm ShiftFormOfWord(const std::string& word);

// Before a shift list is opened for writing: false, after a line saying
// why, when no shift is held or the word names no form.
bool ShiftsReadyToWrite(const std::string& format);

// Writes the shift list in the form the word names. A word of no form
// writes nothing. The NMR-STAR forms change no record: entity and list
// numbers 1 and the numbers of unnumbered shifts are made in the output.
void write_shifts(std::FILE* out, const std::string& format);

}  // namespace quillon
