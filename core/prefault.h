// Memory that is about to be written whole: its pages made at once.
#pragma once

#include <cstddef>

namespace quillon {

// Asks the system to make the whole pages of [data, data + bytes) now, in
// one call, instead of one fault per page as they are first written (a
// fresh process reading a large ensemble spends most of its time on those
// faults). Nothing is written; where the system cannot do this, nothing
// happens.
void PrefaultForWriting(const void* data, std::size_t bytes);

}  // namespace quillon
