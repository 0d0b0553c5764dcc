// The input of a CONGEN simulated-annealing run, written in the working
// directory from the model held: the sequence card, the chirality and
// peptide-planarity dihedral restraints, the annealing protocol and its csh
// driver filled in from templates of the library folder, a copy of the
// user's CONGEN restraint file with every weight 1.0, and the driver and
// input that check the NOEs of the result. Nothing is run: the user checks
// the files and starts the scripts.
//
// The base name and the chain identifier become parts of file names and of
// csh lines the user runs later, so only plain names are taken.
#pragma once
#include <string>

namespace quillon {

// A base name the job's files may be named by: letters, digits, "_", "."
// and "-", not beginning with "-" (a csh command would take it for an
// option). A name refused is shown with the reason.
bool CheckJobBaseName(const std::string& base);
// A chain (segment) identifier of the job: one letter or digit. A refused
// one is shown with the reason.
bool CheckJobChainId(const std::string& chain);

// Writes the job's files for the base name B and the chain id C, asking
// its further questions (dihedral file, disulfides, protocol, sum or
// average, force field, the restraint file) on standard input. The
// templates are read from the OrvelPATH folder, or the protocol from a file
// the user names. False, after a message and with the command marked as
// failed, when a name is refused, no model is held, an answer ends the
// dialogue or a file cannot be read or written; the files written before
// stay.
bool prepare_congen(const std::string& base, const std::string& chain);

}  // namespace quillon
