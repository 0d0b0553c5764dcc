/*
 * Exposes the rest of an open stream as one view: a regular file is mapped whole and read-only,
 * and the view skips to the stream's position; any other stream has its remainder read into a
 * string the object owns.
 */
#include "core/mapped_text.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace quillon {

namespace {

std::string restOfStream(std::FILE* in) {
    std::string all;
    char piece[16384];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, in)) > 0) all.append(piece, n);
    return all;
}

}  // namespace

MappedText::MappedText(std::FILE* in) {
    const long position = std::ftell(in);
    struct stat st;
    // The map always starts at offset 0, which is page-aligned as mmap needs; a file with nothing
    // past the position is read instead, so an empty map is never asked for.
    if (position >= 0 && fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > position) {
        void* pages = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fileno(in), 0);
        if (pages != MAP_FAILED) {
            mapped_ = pages;
            mappedLength_ = static_cast<size_t>(st.st_size);
            text_ = std::string_view(static_cast<const char*>(pages) + position, mappedLength_ - position);
            return;
        }
    }
    read_ = restOfStream(in);
    text_ = read_;
}

MappedText::~MappedText() {
    if (mapped_) munmap(mapped_, mappedLength_);
}

}  // namespace quillon
