// File, line and keyboard helpers used by every reader, writer and command.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace quillon {

// Asks for (when name is empty or "unknown") and opens the input file of a
// read command into fpi; 1 on success, 0 on "exit" or failure.
int locate_file(const char* name);

// The file name of a path without its folders: the name files written from
// what was read are called after.
std::string BaseName(const std::string& path);
// Opens a file, asking again for a name while it cannot be opened. Null when
// the user answers "exit" or input ends; in batch mode null at once, the
// command marked as failed, since the script's next line is no file name.
std::FILE* efopen(std::string& name, const char* mode);
// After a file could not be opened: in an interactive session asks for
// another name into `name` (false on "exit" or at the end of input); in
// batch mode marks the command as failed and gives false.
bool AskAnotherName(std::string& name);
// The first name among name, name001 ... name100 that nothing has (name100
// when all are taken). A symbolic link, even a dangling one, takes its name;
// an existing name that is not a regular file (a device, a FIFO) is kept.
// heldForName, when given, takes a name too: one that an output of the
// command being run is to be renamed to at its end.
std::string FirstFreeName(const std::string& name, bool (*heldForName)(const std::string&) = nullptr);
// Opens a file for writing (created or emptied), never through a symbolic
// link: null with errno ELOOP when the name is one.
std::FILE* OpenNoLink(const std::string& name);

// The length and time of change of an open file, taken before it is read,
// so that a read can tell whether another process changed the file while it
// was read. Only regular files are told; a pipe never counts as changed.
struct FileStamp {
    bool regular = false;
    long long size = 0;
    long long changed = 0;  // the time of the last change, in seconds
};
FileStamp StampOf(int fd);
// Whether the file's length or time of change differs from the stamp (or it
// can no longer be told).
bool ChangedSince(int fd, const FileStamp& stamp);

// Passes over a UTF-8 byte-order mark at the start of an input file, which
// is no part of its first line; every input file is opened through this.
void SkipByteOrderMark(std::FILE* in);

// The longest line a file of any form the program reads may hold (1 MiB,
// far more than any record needs). A longer one is no line of such a file
// (a file without line ends, a binary file): the read ends there instead of
// holding the whole file in memory as one line.
constexpr size_t kLongestLine = size_t{1} << 20;
// Says that line `lineNo` of `file` (0: a line of it whose number cannot be
// told) is longer than kLongestLine and that the read ends there; the
// command fails.
void SayLineTooLong(const std::string& file, long lineNo);
// Ends the read of a stream `taken` characters into a line longer than
// kLongestLine: says the line (its number told from the start of the
// stream where it can seek), fails the command and leaves the stream at its
// end.
void EndReadAtLongLine(std::FILE* in, size_t taken);
// Whether the read of a stream opened by locate_file, efopen or OpenInput
// ended at such a line.
bool EndedAtLongLine(std::FILE* in);
// The name an input file was opened under (locate_file, efopen, OpenInput),
// for the messages of the readers that see only its stream; "the input
// file" when it is not known.
std::string InputNameOf(std::FILE* in);
// Records the name an input stream was opened under.
void NoteInputName(std::FILE* in, const std::string& name);

int GetLine(char* buf, int n, std::FILE* in);
int GetLine(std::string& out, int n, std::FILE* in);
int FlushLine(std::FILE* in);
// One line of any length, its line end dropped: a line feed, a carriage
// return and a line feed, or a carriage return alone (files of old Mac
// editors), and a byte-order mark at its start (a file joined from several);
// false at the end of the file. A line longer than kLongestLine ends the
// file: it is said (SayLineTooLong), the command fails and the stream is
// left at its end, so that the reader ends as at the end of the file.
bool ReadWholeLine(std::FILE* in, std::string& line);
// Reads one answer line; 0 (buffer unchanged) at end of input.
int GetFromKeyBoard(std::string& buf, int size, std::FILE* in);
void copy(char* dest, const char* src, int first, int last);
std::string copy(const std::string& src, int first, int last);
int do_lower_case(char* text);
int do_lower_case(std::string& text);
void StripLeadingBlanks(char* text);
void StripLeadingBlanks(std::string& text);

// Appends text to the current command-history line.
void AppendToHistory(const std::string& text);
// Replaces the current command-history line by text. The log has MAXHISTORY
// slots; later lines are not logged.
void ReplaceHistoryLine(const std::string& text);

}  // namespace quillon
