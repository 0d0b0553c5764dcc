// The chemical shifts held, written out. The NEF form prints one
// nef_chemical_shift_list frame per shift list from the NEF rows of the
// shifts; rows marked duplicate or not to be written are left out. The
// other forms write every shift.
#pragma once
#include <cstdio>

namespace quillon {

// The forms of a shift list: NEF frames; an XEASY .prot list; a
// comma-separated table; a plain list (read back as an ASDP list); an
// NMR-STAR 3 file of fixed columns, or with the columns the shifts were
// read with; an NMR-STAR 2.1 file; the NMR-STAR 3 shift frame alone (inside
// a text that has its data block and entity frame). The words that pick
// them are rows of core/formats.
enum class ShiftForm { Nef, Xeasy, Table, List, NmrStarFixed, NmrStar, NmrStar21, NmrStarFrame };

// Before a shift list is opened for writing: false, after a line saying
// so, when no shift is held.
bool ShiftsHeldToWrite();

// Writes the shift list in the form. The NMR-STAR forms change no record:
// entity and list numbers 1 and the numbers of unnumbered shifts are made
// in the output.
void write_shifts(std::FILE* out, ShiftForm form);

}  // namespace quillon
