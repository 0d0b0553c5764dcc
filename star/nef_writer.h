// NEF 1.1 text of what is in memory: the data block with its meta-data
// frame, then the molecular system, the distance, dihedral and RDC restraint
// lists, the spectra and the links between peaks and restraints, each frame printed from the NEF rows of its records.
// The writers are given an open stream, flush it and leave it open; they change no record.
#pragma once
#include <cstdio>

#include "star/star_output.h"

namespace quillon {

// Takes the creation date and uuid (nf_time, nf_uuid) of the text about to
// be written, once per command, so that all its frames carry the same.
void neftime();

// The data block line and the meta-data frame; `version` is the format
// version named ("1.1" in files, "0.91" on the terminal).
void write_nef_header(std::FILE* out, const char* version);

// The whole text: the header, then every kind of the request that is held,
// in the order of a NEF file.
void WriteNefText(std::FILE* out, const char* version, const StarTextRequest& request);

// The molecular-system frame of the sequence rows; without a sequence held,
// of the residues the shifts held name (a NEF file holds its molecular
// system), or a line that says why there is none.
void write_seq_nef(std::FILE* out);
// The residues that frame holds.
int ResiduesOfMolecularSystem();

// The distance-restraint frames, one per list: with a selection containing
// "du" only the rows marked duplicate, else the rows to be written. The
// frames and the restraint ids written go into `targets` when given, as in
// the two writers below.
void write_constraints_nef(std::FILE* out, const char* selection, LinkTargets* targets = nullptr);

// The dihedral-restraint frames, one per list, every alternative.
void write_aco_nef(std::FILE* out, LinkTargets* targets = nullptr);

// The RDC frames, one per list, of every medium: the NEF form of write_rdc.
void write_rdc_nef(std::FILE* out, LinkTargets* targets = nullptr);

// The links between peaks and restraints held (PeakLinks), in the frames
// and ids they are written under: a link is written when the text holds
// both its peak and its restraint; those left out are counted and the first
// named on the screen.
void WritePeakLinks(std::FILE* out, const LinkTargets& targets);

}  // namespace quillon
