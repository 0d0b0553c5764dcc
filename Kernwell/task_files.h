// The files the tasks of the well-defined-core analysis write: fixed names
// made from the base name, replaced when they exist, opened and closed
// through the file owner. A file that cannot be opened or loses a write
// marks the command failed.
#pragma once
#include <string>

#include "Kernwell/pdb.h"
#include "core/owned_file.h"

namespace quillon {

// base + "_domain_" + d + ".pdb"
std::string DomainFileName(const std::string& base, unsigned domain);
// Opens a task's output, replacing a file of that name; when it cannot be
// opened the command is marked failed (the caller says so in its words).
OwnedFile OpenTaskOutput(const std::string& name);
// Writes the models one after the other, then the end line; false, the
// command failed, at an atom whose record cannot be written (PdbText()).
bool WriteModels(OwnedFile& out, const PdbList& models, const char* endLine);
// Closes the file and keeps it whatever the rest of the command does; a
// lost write is reported and fails the command.
void FinishTaskOutput(OwnedFile& out);

}  // namespace quillon
