// The write driver: writes coordinates, sequences, distance restraints
// (upper and lower bounds), RDCs, dihedral restraints, chemical shifts and
// the per-residue angle file from a write command line, asking for the
// words the line lacks. The same command sets the model cut-offs
// ("write exclude rmsd|energy|all").
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "model/formats.h"
#include "core/owned_file.h"
#include "interpreter/format_switch.h"

namespace quillon {

// The question for an output file name that the command line lacks.
extern const char* const kOutputFilePrompt;

// `line` is the whole command line (the write, simulate, save or dump
// command, or a line another command composed). The output file is opened,
// and so replaced, only when its writer is about to run: an unknown format,
// nothing to write or an "exit" answer leaves an existing file untouched.
void writing(const std::string& line);

// The code of the row (core/formats) that the format word of a write picks
// for the use, its note added to the history. 0, after the line that says
// why, when the word picks no form (the shift and sequence commands then
// fail; a restraint word is refused) or could be DISMAN or DISCOVER.
int pickWriterFormat(FormatUse use, const std::string& word);

// The writer (interpreter/format_switch.cpp) of the form the word picks;
// null, after the line that says why, when there is none.
FormatWriter WriterOfWord(FormatUse use, const std::string& word);

// Runs the writer into the file `file` (opened for this write), closes it,
// and once it is written whole says what it holds: the records written, and
// how many records held were left out as inactive; the writers' own lines
// give the form's reasons for the others left out. A file that could not be
// written whole is said so instead and fails the command.
void WriteAndSay(FormatWriter write, OwnedFile& out, const WriteArgs& args, FormatUse use, const std::string& file);

// After a write of restraints in the form of `code`: how many residues its
// restraints name with an insertion code, where the form names a residue by
// its number alone (every form but NEF, NMR-STAR and XPLOR/CNS).
void SayCodesLeftOut(FormatUse use, int code);

// The line of WriteAndSay for one kind (a write use) of a file that holds
// several, `leftOut` records of the kind left out by the form's writer; an
// absent `file` names the screen.
void SayWritten(FormatUse use, const WriteArgs& args, const std::string& file, int leftOut);

// True when some model holds atoms to write, after the line that names the
// models without atoms, which a write of every model leaves out; false,
// with the command failed, when none does (before any file is opened).
bool SomeModelHoldsAtomsToWrite();

// Every atom of every model, as `write coordinates pdb all NAME` writes
// them, to the file NAME (replaced when it exists), the name taken as it
// stands, kept whatever the rest of the command does. False, after a line
// and with the command marked as failed, when there is no model or the file
// could not be written.
bool WriteEveryModelPdb(const std::string& name);

// One file of alignment tensor axes for each model that holds atoms and
// axes, named by `fileName` from the model number (the caller names the
// models without atoms). Models without axes get no file; one line after
// `tag` says how many there are. The number of files written;
// -1, after `cannotOpen` and with the command marked as failed, when a file
// could not be written.
int WriteAxisFiles(const std::function<std::string(int)>& fileName, const char* tag, const char* cannotOpen);

}  // namespace quillon
