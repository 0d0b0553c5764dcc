// PDB coordinate output: one model per call, the stored header, the model's
// REMARK lines and the RDC alignment axes as pseudo-atoms. Each atom is
// placed by the residue it belongs to (its place in the model's residue
// table: residues of one number in two chains, or told apart by insertion
// codes, are residues of their own), never by its number alone, and every
// atom held is written, one of a residue the library does not know with its
// residue.
#pragma once
#include <cstdio>
#include <string>

#include "model/records.h"

namespace quillon {

// Writes model key_model. mode 6 is the RasMol layout (no MODEL/ENDMDL,
// chain letter per model); any other mode the PDB layout. False, the
// command failed, when a field of an atom has no form in its columns (the
// atom and the field said; the model's lines from there on not written).
bool write_coords_pdb(std::FILE* out, int mode);
void DumpHeader(std::FILE* out);
void DumpModelHeader(std::FILE* out, const ModelRecord& model);
void WriteRDCaxis(int model, const char* format, std::FILE* out);

// The files of "write coordinates": every model not marked to skip when
// flagall is 1 (the write driver sets it and the marks), else model
// key_model. PDB: one header, the models, then MASTER and END. CONGEN: the
// models under CONGEN's names (the models keep their own). RasMol: the
// RasMol layout, closed by ENDMDL. Each stops at a model whose write fails
// (write_coords_pdb()), with nothing written after it.
void WritePdbModels(std::FILE* out);
void WriteCongenModels(std::FILE* out);
void WriteRasMolModels(std::FILE* out);
// Whether the model holds alignment tensor axes for WriteRDCaxis to write.
bool ModelHoldsAxes(int model);

}  // namespace quillon
