#include "core/owned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/session.h"

namespace quillon {

namespace {

// The scratch files this run wrote.
std::set<std::string> scratchWritten;
const ResetHook forgetScratch(ResetScope::StartUpOnly, [] { scratchWritten.clear(); });

// The files open for writing (the screen is none of them).
int outputsOpen = 0;

// A whole output of the command being run, closed and waiting for its end
// beside the file it is to replace.
struct HeldOutput {
    std::string name, written, target;
    bool targetExisted;
};
std::vector<HeldOutput> heldOutputs;
// How many CommandOutputs are held: while any is, closed outputs wait.
int commandsHoldingOutputs = 0;
bool keepThoughFailed = false;

bool heldForName(const std::string& name) {
    return std::any_of(heldOutputs.begin(), heldOutputs.end(),
                       [&name](const HeldOutput& h) { return h.target == name; });
}

// Ends the failure line of an output not kept with what became of it,
// after removing `partial` when `removable` and it is a regular file (a
// device or a file appended to keeps what reached it): a file that was to
// be replaced keeps what it held. The command is failed.
void endFailureLine(const std::string& partial, bool removable, bool targetExisted) {
    struct stat st;
    if (removable && ::lstat(partial.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::remove(partial.c_str()) == 0)
        std::printf("; what was written is removed");
    if (targetExisted) std::printf("; the file is as it was before");
    std::printf("\n");
    std::fflush(stdout);
    MarkCommandFailed();
}

void sayNotKept(const std::string& name, const char* why) {
    std::printf("  ** `%s' is not written: the command %s", name.c_str(), why);
}

// Renames a whole output over the file it replaces; when that fails, says
// so and removes it.
bool putInPlace(const HeldOutput& h) {
    if (std::rename(h.written.c_str(), h.target.c_str()) == 0) return true;
    const int error = errno;
    std::printf("  ** Writing `%s' failed: %s", h.name.c_str(), std::strerror(error));
    endFailureLine(h.written, true, h.targetExisted);
    errno = error;
    return false;
}

void removeHeld(const HeldOutput& h) {
    sayNotKept(h.name, "failed");
    endFailureLine(h.written, true, h.targetExisted);
}

}  // namespace

CommandOutputs::CommandOutputs() { ++commandsHoldingOutputs; }

void KeepWholeOutputsOfFailedCommand() { keepThoughFailed = true; }

CommandOutputs::~CommandOutputs() {
    if (--commandsHoldingOutputs > 0) return;
    std::vector<HeldOutput> held;
    held.swap(heldOutputs);
    const bool keepThough = std::exchange(keepThoughFailed, false);
    const bool keep = !CurrentCommandFailed() || keepThough;
    for (const HeldOutput& h : held) {
        if (keep) putInPlace(h);
        else
            removeHeld(h);
    }
}

bool OutputFileOpen() { return outputsOpen > 0; }

OwnedFile::OwnedFile(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}

OwnedFile OwnedFile::Output(std::FILE* stream, std::string name, bool appended) {
    OwnedFile f(stream, std::move(name));
    f.kind_ = appended ? Kind::Appended : Kind::Output;
    if (stream) ++outputsOpen;
    return f;
}

OwnedFile OwnedFile::Replacing(std::FILE* stream, std::string name, std::string written, std::string target,
                               bool targetExisted) {
    OwnedFile f(stream, std::move(name));
    f.kind_ = Kind::Replacing;
    f.written_ = std::move(written);
    f.target_ = std::move(target);
    f.targetExisted_ = targetExisted;
    if (stream) ++outputsOpen;
    return f;
}

OwnedFile OwnedFile::Screen() { return OwnedFile(stdout); }

OwnedFile::~OwnedFile() { drop(); }

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      name_(std::move(other.name_)),
      kind_(other.kind_),
      written_(std::move(other.written_)),
      target_(std::move(other.target_)),
      targetExisted_(other.targetExisted_) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
        drop();
        stream_ = std::exchange(other.stream_, nullptr);
        name_ = std::move(other.name_);
        kind_ = other.kind_;
        written_ = std::move(other.written_);
        target_ = std::move(other.target_);
        targetExisted_ = other.targetExisted_;
    }
    return *this;
}

// An output that was never closed is no whole file.
void OwnedFile::drop() {
    if (kind_ == Kind::Replacing) Discard();
    else
        Close();
}

// Flushes and closes the open stream; false, with `error` set, when a
// write was lost.
bool OwnedFile::closeStream(int& error) {
    std::FILE* f = std::exchange(stream_, nullptr);
    if (kind_ != Kind::Plain) --outputsOpen;
    bool written = std::fflush(f) == 0 && !std::ferror(f);
    error = errno;
    if (f != stdout && std::fclose(f) != 0) {
        if (written) error = errno;
        written = false;
    }
    return written;
}

bool OwnedFile::Close(Keep keep) {
    if (!stream_) return true;
    int error = 0;
    if (!closeStream(error)) {
        if (kind_ == Kind::Plain) return false;
        // A file cut short (a full disk, a size limit) is not left to be
        // taken for the whole output.
        std::printf("  ** Writing `%s' failed: %s", name_.c_str(), std::strerror(error));
        sayPartialRemoved();
        errno = error;
        return false;
    }
    if (kind_ != Kind::Replacing) return true;
    HeldOutput whole{name_, written_, target_, targetExisted_};
    if (keep == Keep::Now || commandsHoldingOutputs == 0) return putInPlace(whole);
    heldOutputs.push_back(std::move(whole));
    return true;
}

void OwnedFile::Discard() {
    if (!stream_) return;
    int error = 0;
    closeStream(error);
    if (kind_ == Kind::Plain) return;
    sayNotKept(name_, "stopped part-way");
    sayPartialRemoved();
}

// Removes what an output not kept wrote, ending its failure's line with
// what became of the file.
void OwnedFile::sayPartialRemoved() const {
    endFailureLine(kind_ == Kind::Replacing ? written_ : name_, kind_ == Kind::Output || kind_ == Kind::Replacing,
                   kind_ == Kind::Replacing && targetExisted_);
}

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link); a relative link is read from the folder of the link. False (errno
// set) when a link cannot be read or the chain does not end.
bool followLinks(std::string& path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> text(4096);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) == text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string link(text.data(), static_cast<size_t>(n));
        path = link[0] == '/' ? link : folderOf(path) + link;
    }
    errno = ELOOP;
    return false;
}

// Creates a new file of a name of its own beside `target` (never an existing
// file or a link); its name goes into `written`. Null (errno set) when the
// folder takes no new file.
std::FILE* createBeside(const std::string& target, std::string& written) {
    static unsigned counter = 0;
    const size_t slash = target.rfind('/');
    const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        written = folderOf(target) + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                  ".part";
        const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return nullptr;
        std::FILE* f = ::fdopen(fd, "w");
        if (!f) {
            const int error = errno;
            ::close(fd);
            ::unlink(written.c_str());
            errno = error;
        }
        return f;
    }
    errno = EEXIST;
    return nullptr;
}

// Opens the output that replaces `name`; followLinksToo false: a symbolic
// link is refused (errno ELOOP).
OwnedFile openReplacing(const std::string& name, bool followLinksToo) {
    std::string target = name;
    if (followLinksToo && !followLinks(target)) return OwnedFile();
    struct stat st;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return OwnedFile();
    }
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return OwnedFile();
    }
    if (exists && !S_ISREG(st.st_mode)) return OwnedFile::Output(std::fopen(target.c_str(), "w"), name, false);
    // A file the user may not write is not replaced behind its back.
    if (exists && ::access(target.c_str(), W_OK) != 0) return OwnedFile();
    std::string written;
    std::FILE* f = createBeside(target, written);
    if (!f) return OwnedFile();
    if (exists) ::fchmod(::fileno(f), st.st_mode & 07777);
    return OwnedFile::Replacing(f, name, written, target, exists);
}

OwnedFile openWithRule(const std::string& name, OnExisting rule) {
    switch (rule) {
        case OnExisting::Replace: return openReplacing(name, true);
        case OnExisting::Append: return OwnedFile::Output(std::fopen(name.c_str(), "a"), name, true);
        case OnExisting::Number: return openReplacing(name, false);
        case OnExisting::Scratch: {
            OwnedFile f = OwnedFile::Output(OpenNoLink(name), name, false);
            if (f) scratchWritten.insert(name);
            return f;
        }
    }
    return OwnedFile();
}

}  // namespace

OwnedFile OpenOutput(const std::string& name, OnExisting rule) {
    if (rule == OnExisting::Number) return safeopen(name);
    OwnedFile f = openWithRule(name, rule);
    if (f) return f;
    const int error = errno;
    if (rule == OnExisting::Scratch && error == ELOOP)
        std::printf("  ** `%s' is a symbolic link: the scratch file is never written through one\n", name.c_str());
    else
        std::printf("  ** Can't open file `%s' for writing: %s\n", name.c_str(), std::strerror(error));
    MarkCommandFailed();
    errno = error;
    return f;
}

OwnedFile safeopen(const std::string& name) {
    const std::string chosen = FirstFreeName(name, heldForName);
    OwnedFile f = openWithRule(chosen, OnExisting::Number);
    if (f) return f;
    const int error = errno;
    std::printf("  > IOFunctions: safeopen(): *** Can't open file (check writing permissions)%s: %s\n", chosen.c_str(),
                std::strerror(error));
    MarkCommandFailed();
    errno = error;
    return f;
}

OwnedFile OpenAsking(std::string& name, const char* mode) {
    if (mode[0] != 'w') {
        std::FILE* f = efopen(name, mode);
        if (mode[0] == 'a') return OwnedFile::Output(f, name, true);
        return OwnedFile(f, name);
    }
    for (;;) {
        OwnedFile f = openWithRule(name, OnExisting::Replace);
        if (f) return f;
        std::fprintf(stderr, " ** -> efopen(): can't open file %s: %s\n", name.c_str(), std::strerror(errno));
        if (!AskAnotherName(name)) return f;
    }
}

const char* NoPlaceBeside(const std::string& name) {
    if (name.empty()) return "no name";
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return errno == ENOENT ? nullptr : "no file";
    if (S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

bool FilesMayBeNamedAfter(const char* tag, const std::string& base) {
    const char* names = NoPlaceBeside(base);
    if (!names) return true;
    std::printf("  > %s: ** `%s' names %s: no file is named after it, nothing written\n", tag, base.c_str(), names);
    MarkCommandFailed();
    return false;
}

OwnedFile OpenInput(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "r");
    if (f) SkipByteOrderMark(f);
    NoteInputName(f, name);
    return OwnedFile(f, name);
}

bool CloseWritten(OwnedFile& out, Keep keep) {
    const std::string name = out.IsScreen() ? "(screen)" : out.name();
    if (out.Close(keep)) return true;
    std::fprintf(stderr, " ** -> could not write file %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

bool ScratchWritten(const std::string& name) { return scratchWritten.count(name) > 0; }

void NoteScratchWritten(const std::string& name) { scratchWritten.insert(name); }

}  // namespace quillon
