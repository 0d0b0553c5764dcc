// The read command ("read", "load"): loads coordinates, sequences,
// restraints, shifts and exchange files, directly by word or through the
// read driver.
//
// The write command ("write", "simulate", "save", "dump"): writes files or
// listings of what is held, directly by word or through the write driver.
//
// "coordinates to X" does what "to X" does.
#pragma once
#include <string>

namespace quillon {

void ReadCommand(int token);
void WriteCommand(int token);
void CoordinatesCommand(int token);

// After a read that gave a sequence: builds the NEF sequence rows when they
// are not built yet, or says that they are.
void ReportSequenceRows();

}  // namespace quillon
