// The whole text of an open input file, for a reader that takes a small
// file in two passes (count, then fill tables made at their size).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon {

// A regular file's pages are mapped read-only, so that its text takes no
// fresh memory and no copy (the library files every start reads); anything
// else (a pipe, a failed map) is read into memory, to the stream's end. The
// text runs from the stream's position to its end.
class MappedText {
public:
    explicit MappedText(std::FILE* in);
    ~MappedText();
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    std::string_view text() const { return text_; }

private:
    void* mapped_ = nullptr;
    size_t mappedLength_ = 0;
    std::string read_;
    std::string_view text_;
};

}  // namespace quillon
