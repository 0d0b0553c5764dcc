#include "core/owned_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/fileio.h"

namespace quillon {

OwnedFile::OwnedFile(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}

OwnedFile OwnedFile::Screen() { return OwnedFile(stdout); }

OwnedFile::~OwnedFile() { Close(); }

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), name_(std::move(other.name_)) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
        Close();
        stream_ = std::exchange(other.stream_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}

bool OwnedFile::Close() {
    std::FILE* f = std::exchange(stream_, nullptr);
    if (!f) return true;
    bool written = std::fflush(f) == 0 && !std::ferror(f);
    if (f != stdout && std::fclose(f) != 0) written = false;
    return written;
}

OwnedFile OpenOutput(const std::string& name, OnExisting rule) {
    switch (rule) {
        case OnExisting::Replace: return OwnedFile(std::fopen(name.c_str(), "w"), name);
        case OnExisting::Append: return OwnedFile(std::fopen(name.c_str(), "a"), name);
        case OnExisting::Number: {
            std::FILE* f = safeopen(name.c_str(), "w", static_cast<int>(name.size()));
            return f ? OwnedFile(f, SafeopenChosenName()) : OwnedFile();
        }
    }
    return OwnedFile();
}

OwnedFile OpenAsking(std::string& name, const char* mode) {
    std::FILE* f = efopen(name, mode);
    return OwnedFile(f, name);
}

OwnedFile OpenInput(const std::string& name) { return OwnedFile(std::fopen(name.c_str(), "r"), name); }

bool CloseWritten(OwnedFile& out) {
    const std::string name = out.IsScreen() ? "(screen)" : out.name();
    if (out.Close()) return true;
    std::fprintf(stderr, " ** -> could not write file %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

}  // namespace quillon
