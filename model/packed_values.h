// Values packed one after another, as a tag block holds a row: each value
// its length in one byte (kLongPackedValue: in the four bytes that follow,
// lowest first), then its characters. A reader that holds rows so can give
// a row's packed text to the block that keeps it as it is. Inline: every
// value of every row of a large list passes here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillon {

// The length byte of a packed value that says its length follows in four
// bytes.
inline constexpr unsigned char kLongPackedValue = 255;

// The bytes a value of `length` characters takes packed.
inline size_t PackedSize(size_t length) { return (length < kLongPackedValue ? 1 : 5) + length; }

// Copies a few bytes as two pieces of a fixed size that overlap, read and
// written inside the text (no call for the short values rows are made of);
// others by memcpy.
inline void CopyPackedText(char* out, const char* text, size_t length) {
    if (length >= 8 && length <= 16) {
        std::memcpy(out, text, 8);
        std::memcpy(out + length - 8, text + length - 8, 8);
    } else if (length >= 4 && length < 8) {
        std::memcpy(out, text, 4);
        std::memcpy(out + length - 4, text + length - 4, 4);
    } else if (length > 0 && length < 4) {
        out[0] = text[0];
        out[length / 2] = text[length / 2];
        out[length - 1] = text[length - 1];
    } else if (length > 16) {
        std::memcpy(out, text, length);
    }
}

// Writes a value packed at `out`, which has room for PackedSize(length)
// bytes; the end of what it wrote.
inline char* PutPacked(char* out, const char* text, size_t length) {
    if (length < kLongPackedValue) {
        *out++ = static_cast<char>(length);
    } else {
        *out++ = static_cast<char>(kLongPackedValue);
        for (int b = 0; b < 4; ++b) *out++ = static_cast<char>((length >> (8 * b)) & 0xff);
    }
    CopyPackedText(out, text, length);
    return out + length;
}

// The value packed at `at` (which holds one whole), `at` moved past it.
inline std::string_view TakePacked(const char*& at) {
    const unsigned char mark = static_cast<unsigned char>(*at++);
    size_t length = mark;
    if (mark == kLongPackedValue) {
        uint32_t n = 0;
        for (int b = 0; b < 4; ++b) n |= static_cast<uint32_t>(static_cast<unsigned char>(*at++)) << (8 * b);
        length = n;
    }
    const std::string_view value(at, length);
    at += length;
    return value;
}

}  // namespace quillon
