// The chemical shifts held, written out. The NEF form prints one
// nef_chemical_shift_list frame per shift list from the NEF rows of the
// shifts; rows marked duplicate or not to be written are left out.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// Writes the shift list in the form the word names ("nef": NEF frames). A
// word of no form writes nothing.
void write_shifts(std::FILE* out, const std::string& format);

}  // namespace quillon
