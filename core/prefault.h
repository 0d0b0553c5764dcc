// Memory that is about to be written whole: its pages made at once.
#pragma once

#include <cstddef>
#include <vector>

namespace quillon {

// Asks the system to make the whole pages of [data, data + bytes) now, in
// one call, instead of one fault per page as they are first written (a
// fresh process reading a large ensemble spends most of its time on those
// faults). Nothing is written; where the system cannot do this, nothing
// happens.
void PrefaultForWriting(const void* data, std::size_t bytes);

// The room a vector holds beyond its elements, which the caller is about to
// fill whole (right after reserving it).
template <typename T>
void PrefaultRoomOf(const std::vector<T>& v) {
    PrefaultForWriting(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

}  // namespace quillon
