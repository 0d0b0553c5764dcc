// The one owner of the files the program opens, input and output. It closes
// each file once, when asked or when it goes out of scope; the screen
// (standard output) is written through it too but is only flushed. Close()
// tells whether every write reached the file, so a caller can say when an
// output was lost (name() is the file's).
//
// An output is kept only when its command commits it. A regular file,
// new or replaced, is written to a new file beside it; the writer closes it
// whole (Close()), and the end of the command (CommandOutputs, held by the
// interpreter over each command) renames every output closed so over the
// file it replaces when the command succeeded, and removes them when it
// failed. An output dropped while still open (a return part-way) is removed
// at once. So no return path of a command that stops part-way leaves a part
// of a file, and a file it was to replace stays as it was. A device, a
// FIFO, a file appended to and a scratch file are written where they are.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// When a whole output closed by a command is put in place.
enum class Keep {
    WithCommand,  // at the end of the command, when it succeeded
    // At once, whatever the rest of the command does: a file that another
    // program reads before the command ends (a gnuplot script and its
    // data), or one a listing follows whose pause may end the command.
    Now,
};

class OwnedFile {
public:
    OwnedFile() = default;
    // Takes over a stream opened elsewhere (libfopen, efopen); null: nothing
    // open.
    explicit OwnedFile(std::FILE* stream, std::string name = "");
    // An output file written in place: a close that finds a write lost says
    // so and removes what was written, unless the file was opened to append
    // or is no regular file.
    static OwnedFile Output(std::FILE* stream, std::string name, bool appended);
    // An output written to `written` (a new file), which is renamed to
    // `target` when every write reached it and its command keeps it, and
    // removed otherwise.
    static OwnedFile Replacing(std::FILE* stream, std::string name, std::string written, std::string target,
                               bool targetExisted);
    static OwnedFile Screen();
    // An output still open is discarded (Discard()): a writer that returns
    // part-way leaves no part; any other file is closed.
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
    // every write reached it, or when nothing was open. A whole output that
    // replaces a file is put in place when `keep` says.
    bool Close(Keep keep = Keep::WithCommand);

private:
    enum class Kind { Plain, Output, Appended, Replacing };
    bool closeStream(int& error);
    void drop();
    // Closes an output of a command that stopped part-way without keeping
    // what it wrote, and says so: a file it was to replace stays as it was
    // and a new file is removed; a file appended to or a device keeps what
    // reached it. The screen is only flushed.
    void Discard();
    void sayPartialRemoved() const;

    std::FILE* stream_ = nullptr;
    std::string name_;
    Kind kind_ = Kind::Plain;
    std::string written_, target_;  // a replacing output: the new file and the file it replaces
    bool targetExisted_ = false;
};

// The outputs of the command being run: while one is held, a whole output
// closed with Keep::WithCommand waits for its end, which renames it over
// its file when the command did not fail (MarkCommandFailed()) and removes
// it, saying so, when it did. The interpreter holds one over each command;
// outside any (the start, a unit test) such an output is put in place at
// once. Only the outermost one held decides.
class CommandOutputs {
public:
    CommandOutputs();
    ~CommandOutputs();
    CommandOutputs(const CommandOutputs&) = delete;
    CommandOutputs& operator=(const CommandOutputs&) = delete;
};

// Keeps at the end of the command being run the outputs it closes whole
// though it fails: for a side file that cannot be written beside a main
// output that is whole without it (the angle file of the AMBER RDC form).
void KeepWholeOutputsOfFailedCommand();

// What opening an output file does with a name that exists.
enum class OnExisting {
    // The file is replaced (by a rename, once written); a symbolic link is
    // written through: the file it names is replaced in its own folder. A
    // device or a FIFO is written in place.
    Replace,
    Append,   // written after what it holds
    Number,   // the first free name of name, name001 ... name100 is taken (safeopen)
    Scratch,  // a scratch file of this run: replaced, never through a symbolic link (errno ELOOP)
};

// Opens an output file. When it cannot be opened it says why, marks the
// command as failed and gives nothing open.
OwnedFile OpenOutput(const std::string& name, OnExisting rule);
// Opens an output file under the first free name among name, name001 ...
// name100 (name100 is replaced when all exist); name() is the name taken. A
// symbolic link counts as an existing name and is never written through; an
// existing name that is not a regular file (a device, a FIFO) is written as
// it is. Nothing open, after a message, when it cannot be opened.
OwnedFile safeopen(const std::string& name);
// Opens a file, asking for another name while it cannot be opened (efopen;
// mode "w" replaces the file as OnExisting::Replace does); nothing open on
// "exit" or at the end of input. name becomes the one opened.
OwnedFile OpenAsking(std::string& name, const char* mode);
// Whether this run wrote the scratch file `name` (OnExisting::Scratch), so
// that the end of the run may remove it.
bool ScratchWritten(const std::string& name);
// Counts a file this run wrote under another rule as one of its scratch
// files, which the end of the run may remove.
void NoteScratchWritten(const std::string& name);
// What keeps files named after `name` (name.left_out, name_3.pdb) from
// being made beside it: null when `name` names a regular file (through
// symbolic links) or nothing yet; else what it names, "a folder", "a
// device", "a FIFO" or "a socket" (/dev/null, /dev/stdout), or "no name"
// for an empty one. Files of ours never go among the system's.
const char* NoPlaceBeside(const std::string& name);
// True when files may be named after `base` (split's prot_3.pdb); else false,
// the command failed, after the line under `tag` that says what it names.
bool FilesMayBeNamedAfter(const char* tag, const std::string& base);
// Opens a file for reading; nothing open when it cannot be.
OwnedFile OpenInput(const std::string& name);
// Whether a file opened for writing (Output, Replacing, OpenOutput ...) is
// open: a listing never pauses while one is (core/paging.h).
bool OutputFileOpen();
// Closes what a command wrote; when its text could not all be written, says
// so on the error stream and gives false. A whole output is put in place
// when `keep` says.
bool CloseWritten(OwnedFile& out, Keep keep = Keep::WithCommand);

}  // namespace quillon
