// The one owner of the files the program opens, input and output. It closes
// each file once, when asked or when it goes out of scope; the screen
// (standard output) is written through it too but is only flushed. Close()
// tells whether every write reached the file, so a caller can say when an
// output was lost and remove what was left of it (name() is the file's).
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

class OwnedFile {
public:
    OwnedFile() = default;
    // Takes over a stream opened elsewhere (libfopen, efopen, safeopen);
    // null: nothing open.
    explicit OwnedFile(std::FILE* stream, std::string name = "");
    // An output file: a close that finds a write lost says so and removes
    // what was written, unless the file was opened to append.
    static OwnedFile Output(std::FILE* stream, std::string name, bool appended);
    static OwnedFile Screen();
    ~OwnedFile();
    OwnedFile(OwnedFile&& other) noexcept;
    OwnedFile& operator=(OwnedFile&& other) noexcept;
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    std::FILE* get() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }
    bool IsScreen() const { return stream_ == stdout; }
    // The name the file was opened under (for a numbered file, the number's).
    const std::string& name() const { return name_; }
    // Flushes and closes the file (the screen is only flushed); true when
    // every write reached it, or when nothing was open.
    bool Close();

private:
    enum class Kind { Plain, Output, Appended };
    void reportLostWrite() const;

    std::FILE* stream_ = nullptr;
    std::string name_;
    Kind kind_ = Kind::Plain;
};

// What opening an output file does with a name that exists.
enum class OnExisting {
    Replace,        // the file is replaced
    Append,         // written after what it holds
    Number,         // the first free name of name, name001 ... name100 is taken (safeopen)
    ReplaceNoLink,  // replaced, but never through a symbolic link (nothing open: errno ELOOP)
};

// Opens an output file; nothing open when it cannot be opened (a numbered
// file says why, the callers of the others say it their way).
OwnedFile OpenOutput(const std::string& name, OnExisting rule);
// Opens a file, asking for another name while it cannot be opened (efopen);
// nothing open on "exit" or at the end of input. name becomes the one opened.
OwnedFile OpenAsking(std::string& name, const char* mode);
// Opens a file for reading; nothing open when it cannot be.
OwnedFile OpenInput(const std::string& name);
// Closes what a command wrote; when its text could not all be written, says
// so on the error stream and gives false.
bool CloseWritten(OwnedFile& out);

}  // namespace quillon
