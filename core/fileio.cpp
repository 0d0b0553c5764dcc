/*
 * Opens, reads and names the input files of the commands, and picks and opens the files they
 * write. locate_file and efopen open an input, pass over a UTF-8 byte-order mark and record the
 * stream's name in a table keyed by the stream's address, so readers that hold only the stream can
 * name it in messages. ReadWholeLine accepts any of three line-end forms; a line longer than
 * kLongestLine goes to EndReadAtLongLine, which recounts the line's number from the start, moves
 * the stream to its end and flags it, so the reader sees an end of file and EndedAtLongLine tells
 * it why. FirstFreeName and OpenNoLink serve the writers, and the history helpers fill the current
 * command's log slot.
 */
#include "core/fileio.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/text_lines.h"

namespace quillon {

namespace {

// stat follows a symbolic link, so a link to a directory counts as a directory too; a failed stat
// gives false.
bool IsDirectory(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name is taken when anything has it, a dangling symbolic link included.
bool nameTaken(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

// A device or a FIFO is written as it is, never numbered.
bool isSpecialFile(const std::string& name) {
    struct stat st;
    // Links and directories are ruled out one by one, so any other non-regular kind counts, a
    // socket included.
    return ::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The name each input stream was opened under. A stream closed leaves its
// entry; the next stream opened at its address takes it over.
std::unordered_map<const std::FILE*, std::string>& inputNames() {
    static std::unordered_map<const std::FILE*, std::string> names;
    return names;
}

// The input streams whose read ended at a line longer than kLongestLine.
std::unordered_map<const std::FILE*, bool>& endedAtLongLine() {
    static std::unordered_map<const std::FILE*, bool> ended;
    return ended;
}

// The number of the line that begins at byte `offset` of a stream that can
// seek, its line ends counted as ReadWholeLine ends lines; 0 when it cannot
// be told (a pipe).
long lineNumberAt(std::FILE* in, long offset) {
    // The stream is rewound and its position lost; EndReadAtLongLine moves it to its end right
    // after.
    if (offset < 0 || std::fseek(in, 0, SEEK_SET) != 0) return 0;
    long lineNo = 1;
    int previous = EOF;
    for (long at = 0; at < offset; ++at) {
        const int c = std::fgetc(in);
        if (c == EOF) return 0;
        if (c == '\r' || (c == '\n' && previous != '\r')) ++lineNo;
        previous = c;
    }
    return lineNo;
}

// Leaves the stream at its end: by a seek, or by reading the rest where it
// cannot seek.
void skipToEnd(std::FILE* in) {
    // The seek succeeds on a regular file; on a pipe it fails and the remaining bytes are read and
    // dropped.
    if (std::fseek(in, 0, SEEK_END) == 0) return;
    while (std::fgetc(in) != EOF) {
    }
}

}  // namespace

void EndReadAtLongLine(std::FILE* in, size_t taken) {
    const long at = std::ftell(in);
    // ftell stands just past the `taken` characters, so subtracting them gives the offset where
    // the line began; a stream that cannot tell its position gives line number 0.
    const long lineNo = at < 0 ? 0 : lineNumberAt(in, at - static_cast<long>(taken));
    skipToEnd(in);
    // The flag is set only after the stream is at its end, so the caller's next read ends as at
    // end of file.
    endedAtLongLine()[in] = true;
    SayLineTooLong(InputNameOf(in), lineNo);
}

bool EndedAtLongLine(std::FILE* in) {
    // A stream never noted has no entry and reads as false.
    const auto found = endedAtLongLine().find(in);
    return found != endedAtLongLine().end() && found->second;
}

void SayLineTooLong(const std::string& file, long lineNo) {
    if (lineNo > 0)
        std::printf("\n  *Error* line %ld of `%s' is longer than %zu characters, more than any line of a file read "
                    "here holds: the read ends there\n",
                    lineNo, file.c_str(), kLongestLine);
    else
        std::printf("\n  *Error* a line of `%s' is longer than %zu characters, more than any line of a file read "
                    "here holds: the read ends there\n",
                    file.c_str(), kLongestLine);
    MarkCommandFailed();
}

std::string InputNameOf(std::FILE* in) {
    const auto found = inputNames().find(in);
    return found != inputNames().end() ? found->second : "the input file";
}

void NoteInputName(std::FILE* in, const std::string& name) {
    // locate_file calls this before checking its fopen result, so a null stream must record
    // nothing.
    if (!in) return;
    inputNames()[in] = name;
    // The flag is cleared because a new stream can reuse the address of a closed one that ended at
    // a long line.
    endedAtLongLine()[in] = false;
}

namespace {

// The log's line of the command being run, made when first written; nullptr
// past the log's capacity.
std::string* currentHistoryLine() { return SlotWithin(history, count_history, MAXHISTORY); }

}  // namespace

void AppendToHistory(const std::string& text) {
    std::string* h = currentHistoryLine();
    // Past MAXHISTORY there is no slot, and nothing is logged.
    if (!h) return;
    *h += text;
    // The line is cut to CMNDLEN - 1 characters, whatever was appended.
    if (h->size() > static_cast<size_t>(CMNDLEN - 1)) h->resize(CMNDLEN - 1);
}

void ReplaceHistoryLine(const std::string& text) {
    if (std::string* h = currentHistoryLine()) *h = text;
}

int locate_file(const char* name) {
    std::string given = name ? name : "";
    // "unknown" is matched without regard to case, so "UNKNOWN" also prompts.
    if (!given.empty() && strcasecmp(given.c_str(), "unknown") != 0) {
        entrada = given;
    } else {
        // The answer exit leaves the read undone; no name (an empty answer,
        // no answer) fails it, and so does a command line, which is no name
        // and runs next.
        std::string answer;
        if (!AskName("  > locate_file():  Input file  name ? : ", answer)) {
            AppendToHistory(" *** exit *** ");
            return 0;
        }
        entrada = answer;
    }
    // Any name beginning with the four letters "exit", given or typed, ends the read.
    if (entrada.compare(0, 4, "exit") == 0) {
        AppendToHistory(" *** exit *** ");
        return 0;
    }
    // The name is logged before any check, so a failed open still shows in the history.
    AppendToHistory(entrada);
    // The directory test comes before fopen, because fopen can open a directory for reading.
    if (IsDirectory(entrada)) {
        std::printf("\n  > locate_file(): *Error* `%s' is a directory: nothing read\n", entrada.c_str());
        MarkCommandFailed();
        return 0;
    }
    fpi = std::fopen(entrada.c_str(), "r");
    if (fpi) SkipByteOrderMark(fpi);
    NoteInputName(fpi, entrada);
    if (!fpi) {
        std::printf("\n  > locate_file(): *Error* opening input file %s: %s\n", entrada.c_str(), std::strerror(errno));
        MarkCommandFailed();
        return 0;
    }
    std::printf("  > locate_file(): file `%s' opened for reading \n", entrada.c_str());
    // Only the part after the last slash is kept as the name for later outputs.
    NamFile = BaseName(entrada);
    return 1;
}

std::string BaseName(const std::string& path) {
    // Only '/' separates folders; a path ending in a slash gives an empty name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::FILE* efopen(std::string& name, const char* mode) {
    for (;;) {
        // A directory opens for reading but reads as nothing.
        const bool directory = mode[0] == 'r' && IsDirectory(name);
        // A directory is never passed to fopen, so the message says why instead of printing an
        // errno from an earlier call.
        std::FILE* f = directory ? nullptr : std::fopen(name.c_str(), mode);
        // Only streams opened for reading get the mark skipped and the name recorded.
        if (f && mode[0] == 'r') {
            SkipByteOrderMark(f);
            NoteInputName(f, name);
        }
        if (f) return f;
        std::fprintf(stderr, " ** -> efopen(): can't open file %s: %s\n", name.c_str(),
                     directory ? "it is a directory" : std::strerror(errno));
        // A new name repeats the whole attempt, the directory test included.
        if (!AskAnotherName(name)) return nullptr;
    }
}

bool AskAnotherName(std::string& name) {
    // A script's next line is a command, not another name.
    if (!Interactive) {
        MarkCommandFailed();
        return false;
    }
    std::fprintf(stderr, " efopen(): Name for input file :_ ");
    std::fflush(stderr);
    return AskName("", name);
}

std::string FirstFreeName(const std::string& name, bool (*heldForName)(const std::string&)) {
    if (name.size() > 100) std::printf(" Long File Name ");
    if (DEBUG > 0) std::printf(" > util: safeopen(): Checking file name `%s' \n", name.c_str());
    std::string tried = name;
    // A special file keeps its name even though it exists.
    if (isSpecialFile(tried)) return tried;
    const auto taken = [heldForName](const std::string& n) { return nameTaken(n) || (heldForName && heldForName(n)); };
    // The suffix counts from 1 to 100 in three digits. For "out", with out and out001 taken,
    // out002 is returned; when every name is taken, the loop stops at out100 and returns it.
    for (int counter = 1; taken(tried) && counter <= 100; ++counter) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%03d", counter);
        tried = name + digits;
        if (DEBUG > 0) std::printf(" > util: safeopen(): .. Trying file name `%s'\n", tried.c_str());
    }
    return tried;
}

std::FILE* OpenNoLink(const std::string& name) {
    // O_NOFOLLOW makes the open fail when the last part of the name is a symbolic link; the mode
    // 0666 is still reduced by the umask.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w");
    // When fdopen fails, the descriptor is closed so it does not leak.
    if (!f) ::close(fd);
    return f;
}

void SkipByteOrderMark(std::FILE* in) {
    static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    int taken[3];
    int n = 0;
    while (n < 3 && (taken[n] = std::fgetc(in)) == kMark[n]) ++n;
    // n == 3 means all three mark bytes matched and stay consumed.
    if (n == 3) return;
    // Not a mark: what was read goes back, last first.
    if (taken[n] != EOF) std::ungetc(taken[n], in);
    while (n > 0) std::ungetc(kMark[--n], in);
}

int GetLine(char* buf, int n, std::FILE* in) {
    // Nothing is read; buf may be null here.
    if (n < 1) {
        if (buf) buf[0] = '\0';
        return 0;
    }
    int count = 0;
    // Up to n characters are stored, plus a terminator at buf[n], so buf must hold n + 1 bytes; a
    // line feed ends the read and is kept.
    while (count < n) {
        int c = std::fgetc(in);
        if (c == EOF) break;
        buf[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[count] = '\0';
    return count;
}

int GetLine(std::string& out, int n, std::FILE* in) {
    // One byte more than n holds the terminator that the char version writes.
    std::string buf(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    int count = GetLine(&buf[0], n, in);
    out.assign(buf.c_str(), count);
    return count;
}

FileStamp StampOf(int fd) {
    FileStamp stamp;
    struct stat st;
    // An invalid descriptor, a failed fstat or a non-regular file gives the default stamp, whose
    // regular is false.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.regular = true;
    stamp.size = st.st_size;
    stamp.changed = st.st_mtime;
    return stamp;
}

bool ChangedSince(int fd, const FileStamp& stamp) {
    if (!stamp.regular) return false;
    const FileStamp now = StampOf(fd);
    // A file that can no longer be stamped as regular counts as changed.
    return !now.regular || now.size != stamp.size || now.changed != stamp.changed;
}

bool ReadWholeLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        // `any` is already set, so an empty line still returns true.
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF (DOS) or a lone CR (old Mac editors): one line end either way.
            const int next = std::fgetc(in);
            if (next != '\n' && next != EOF) std::ungetc(next, in);
            break;
        }
        line += static_cast<char>(c);
        // The check follows the append, so a line of exactly kLongestLine characters is kept and
        // the next character ends the read.
        if (line.size() > kLongestLine) {
            EndReadAtLongLine(in, line.size());
            // Swapping with an empty string frees the buffer of up to 1 MiB instead of only
            // emptying it.
            std::string().swap(line);
            return false;
        }
    }
    // The mark is dropped from the start of any line, not only the first line of the file.
    if (StartsWithByteOrderMark(line)) line.erase(0, kByteOrderMark.size());
    return any;
}

int FlushLine(std::FILE* in) {
    int c;
    do {
        c = std::fgetc(in);
    } while (c != EOF && c != '\n' && c != 0);
    return c;
}

int GetFromKeyBoard(std::string& buf, int size, std::FILE* in) {
    if (size < 2) size = 2;
    std::string answer;
    int c;
    bool gotAny = false;
    while ((c = std::fgetc(in)) != EOF) {
        gotAny = true;
        if (c == '\n') break;
        // Characters past size - 1 are read and dropped up to the line feed; with size 5,
        // "abcdefg" keeps "abcd".
        if (answer.size() < static_cast<size_t>(size - 1)) answer += static_cast<char>(c);
    }
    if (!gotAny) {
        std::fprintf(stderr, "   ** GetFromKeyBoard(): Something wrong reading keyboard \n");
        return 0;
    }
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    StripLeadingBlanks(answer);
    // Only answers read from standard input are counted.
    if (in == stdin) CountInputLine(answer);
    buf = answer;
    if (DEBUG > 1) std::fprintf(stderr, "\n > GetFromKeyBoard(): KeyBoard reads .. `%s' \n", buf.c_str());
    return 1;
}

void copy(char* dest, const char* src, int first, int last) {
    int len = static_cast<int>(std::strlen(src));
    int n = 0;
    if (first <= last && first < len) {
        for (int i = first; i <= last && i < len; ++i) {
            dest[n++] = src[i];
            // first and last are inclusive. A line feed stops the copy once at least two
            // characters are in, so "abc\n" from 0 to 10 gives "abc". dest must hold the copied
            // length plus one.
            if (i > first && i + 1 < len && src[i + 1] == '\n') break;
        }
    }
    dest[n] = '\0';
}

std::string copy(const std::string& src, int first, int last) {
    // src.size() + 1 bytes is enough, since the char version copies at most strlen(src) characters
    // plus a terminator.
    std::string out(src.size() + 1, '\0');
    copy(&out[0], src.c_str(), first, last);
    out.resize(std::strlen(out.c_str()));
    return out;
}

int do_lower_case(char* text) {
    int n = 0;
    for (; text[n]; ++n) text[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[n])));
    return n;
}

int do_lower_case(std::string& text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return static_cast<int>(text.size());
}

void StripLeadingBlanks(char* text) {
    size_t i = 0;
    while (text[i] == ' ' || text[i] == '\t') ++i;
    // memmove is needed because source and target overlap; the + 1 moves the terminator as well.
    if (i > 0) std::memmove(text, text + i, std::strlen(text + i) + 1);
}

void StripLeadingBlanks(std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.erase(0, i);
}

}  // namespace quillon
