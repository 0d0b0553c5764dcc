// NMR-STAR text of what is in memory: the data block with its entry frame,
// then the entity (sequence), the shifts, the distance, torsion-angle and
// RDC restraint lists. Rows are those an NMR-STAR file brought; what was read from other
// formats gets rows made from its NEF rows, in the output only. The writers
// are given an open stream, flush it and leave it open; they change no record.
#pragma once
#include <cstdio>
#include <string>

#include "star/star_output.h"

namespace quillon {

// The name of the entity frame, which the entry frame gives as _Entry.ID:
// the frame of the NMR-STAR sequence read, else the frame made here.
std::string StarEntityFrameName();

// The data block line and the entry-information frame.
void write_star_header(std::FILE* out);

// The whole text: the header, then every kind of the request that is held,
// in the order of an NMR-STAR file (sequence, shifts, distance, torsion and
// RDC restraints).
void WriteNmrStarText(std::FILE* out, const StarTextRequest& request);

// The entity frame of the sequence.
void write_seq_star(std::FILE* out);

// The general distance-constraint frames, one per list, with the rows that
// the selection picks as the NEF writer does.
void write_constraints_star(std::FILE* out, const char* selection);

// The torsion-angle constraint frames, one per list, every alternative.
void write_aco_star(std::FILE* out);

// The RDC constraint frames, one per list, each with the alignment tensor
// its list gave: the rows an NMR-STAR file brought, else rows made from the
// NEF rows.
void write_rdc_star(std::FILE* out);

}  // namespace quillon
