// The read command ("read", "load"): loads coordinates, sequences,
// restraints, shifts and exchange files, directly by word or through the
// read driver.
//
// The write command ("write", "simulate", "save", "dump"): writes files or
// listings of what is held, directly by word or through the write driver.
//
// "coordinates to X" does what "to X" does.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

void ReadCommand(int token);
void WriteCommand(int token);
void CoordinatesCommand(int token);

// The sequence forms of "write sequence" and "see sequence": those of
// WriteSeqs, "nef" the NEF molecular-system frame and "sta" the NMR-STAR
// entity frame. False, after the error line naming the word and with the
// command failed, for a word of no form.
bool SequenceFormReady(const std::string& word);
// The sequence of model 1 (of the working slot when no model is held) in
// the form the word names.
void WriteSequenceText(std::FILE* out, const std::string& word);

// After a read that gave a sequence: builds the NEF sequence rows when they
// are not built yet, or says that they are.
void ReportSequenceRows();

}  // namespace quillon
