// PDB coordinate output: one model per call, the stored header, the model's
// REMARK lines and the RDC alignment axes as pseudo-atoms.
#pragma once
#include <cstdio>

#include "core/records.h"

namespace quillon {

// Writes model key_model. mode 6 is the RasMol layout (no MODEL/ENDMDL,
// chain letter per model); any other mode the PDB layout.
void write_coords_pdb(std::FILE* out, int mode);
void DumpHeader(std::FILE* out);
void DumpModelHeader(std::FILE* out, const ModelRecord& model);
void WriteRDCaxis(int model, const char* format, std::FILE* out);
// Whether the model holds alignment tensor axes for WriteRDCaxis to write.
bool ModelHoldsAxes(int model);

}  // namespace quillon
