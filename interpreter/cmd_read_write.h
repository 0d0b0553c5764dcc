// The read command ("read", "load"): loads coordinates, sequences,
// restraints, shifts and exchange files, directly by word or through the
// read driver.
//
// The write command family ("write", "simulate", "save", "dump") belongs
// here too and comes with the write driver: its handler takes the same
// token argument and is wired into the command table beside ReadCommand.
#pragma once

namespace quillon {

void ReadCommand(int token);

}  // namespace quillon
