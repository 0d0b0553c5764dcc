// What a command needs held before it can work: models, distance
// restraints, expected NOEs, dihedral restraints, RDCs, chemical shifts, a
// sequence. Each guard is true when the
// thing is held; otherwise it prints the command's line saying what to read
// first and fails the command, so that a script learns that nothing was
// done. A session at the terminal sees only the line.
#pragma once

namespace quillon {

// The lines that most commands say a missing model with.
extern const char* const kReadModelFirst;   // "Quillon> First you MUST read a model with coordinates"
extern const char* const kNoModelsWarning;  // "   *Warn* no models, read first some coordinates "

// True when models are loaded; else prints the command's line for a missing
// model and marks the command as failed.
bool HaveModels(const char* missing = kReadModelFirst);

// True when distance restraints are held; else says so on the error stream
// and marks the command as failed.
bool HaveRestraints();

// True when dihedral restraints are held; else says so and marks the
// command as failed.
bool HaveDihedralRestraints();

// True when RDCs are held; else says so and marks the command as failed.
bool HaveRdcs();

// True when a chemical shift list is held; else says so, the line ending in
// `tail`, and marks the command as failed.
bool HaveShifts(const char* tail = " ");

// True when more than `least` expected NOEs are held; else prints `missing`
// and marks the command as failed.
extern const char* const kNoExpectedNoes;  // " *Warning* there are no expected noes to show "
bool HaveExpectedNoes(int least, const char* missing = kNoExpectedNoes);

// True when a sequence is known, read alone or with the models; else prints
// the command's line and marks the command as failed.
bool HaveSequenceOrModels(const char* missing);

}  // namespace quillon
