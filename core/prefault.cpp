#include "core/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quillon {

void PrefaultForWriting(const void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Only the pages wholly inside the range: the others may hold what
    // another allocation owns.
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || data == nullptr) return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + bytes) & ~(page - 1);
    // A kernel that lacks it refuses the call; the pages are then made as
    // they are written.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace quillon
