#include "core/owned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/failure.h"
#include "core/fileio.h"

namespace quillon {

OwnedFile::OwnedFile(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}

OwnedFile OwnedFile::Output(std::FILE* stream, std::string name, bool appended) {
    OwnedFile f(stream, std::move(name));
    f.kind_ = appended ? Kind::Appended : Kind::Output;
    return f;
}

OwnedFile OwnedFile::Screen() { return OwnedFile(stdout); }

OwnedFile::~OwnedFile() { Close(); }

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), name_(std::move(other.name_)), kind_(other.kind_) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
        Close();
        stream_ = std::exchange(other.stream_, nullptr);
        name_ = std::move(other.name_);
        kind_ = other.kind_;
    }
    return *this;
}

bool OwnedFile::Close() {
    std::FILE* f = std::exchange(stream_, nullptr);
    if (!f) return true;
    bool written = std::fflush(f) == 0 && !std::ferror(f);
    const int error = errno;
    if (f != stdout && std::fclose(f) != 0) written = false;
    if (!written && kind_ != Kind::Plain) {
        errno = error;
        reportLostWrite();
    }
    return written;
}

// A file cut short (a full disk, a size limit) is not left to be taken for
// the whole output; a device or a file appended to is left as it is.
void OwnedFile::reportLostWrite() const {
    std::printf("  ** Writing `%s' failed: %s", name_.c_str(), std::strerror(errno));
    struct stat st;
    if (kind_ == Kind::Output && ::lstat(name_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        std::remove(name_.c_str()) == 0)
        std::printf("; what was written is removed");
    std::printf("\n");
    std::fflush(stdout);
    MarkCommandFailed();
}

OwnedFile OpenOutput(const std::string& name, OnExisting rule) {
    switch (rule) {
        case OnExisting::Replace: return OwnedFile::Output(std::fopen(name.c_str(), "w"), name, false);
        case OnExisting::Append: return OwnedFile::Output(std::fopen(name.c_str(), "a"), name, true);
        case OnExisting::Number: {
            std::FILE* f = safeopen(name.c_str(), "w", static_cast<int>(name.size()));
            return f ? OwnedFile::Output(f, SafeopenChosenName(), false) : OwnedFile();
        }
        case OnExisting::ReplaceNoLink: return OwnedFile::Output(OpenNoLink(name), name, false);
    }
    return OwnedFile();
}

OwnedFile OpenAsking(std::string& name, const char* mode) {
    std::FILE* f = efopen(name, mode);
    if (mode[0] == 'w' || mode[0] == 'a') return OwnedFile::Output(f, name, mode[0] == 'a');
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
