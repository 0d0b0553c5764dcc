#include "coords/pdb_reader.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <strings.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "coords/labels.h"
#include "coords/model_builder.h"
#include "structure/model_info.h"
#include "core/columns.h"
#include "core/pdb_columns.h"
#include "core/failure.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/atom_index.h"
#include "model/file_bonds.h"
#include "model/library.h"
#include "core/messages.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "core/words.h"

namespace quillon {

namespace {

const char* const kTag = "ReadCoordsPdb():";
constexpr long kMaxPdbLines = 60000000;
constexpr int kAxesAllowed = 4;

bool isAtomRecord(std::string_view line) { return StartsWith(line, "ATOM") || StartsWith(line, "HETATM"); }

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Column c (1-based) of a line, a blank past its end.
char columnChar(std::string_view line, int c) { return static_cast<size_t>(c) <= line.size() ? line[c - 1] : ' '; }

// Columns first..last, blank-filled past the end of the line.
template <size_t N>
void paddedColumns(std::string_view line, int first, int last, FixedStr<N>& out) {
    char buf[N] = {};
    int n = 0;
    for (int c = first; c <= last && n < static_cast<int>(N) - 1; ++c) buf[n++] = columnChar(line, c);
    out.assign(buf, n);
}

// The rest of a stream, read in passes. A regular file is read again from
// the file in each pass, a piece at a time through a buffer that holds a
// piece, so that the text of a large ensemble takes little memory and a file
// cut short by another process while it is read only ends the text early;
// anything else (a pipe) is read once into memory.
class StreamText {
public:
    StreamText() = default;
    StreamText(const StreamText&) = delete;
    StreamText& operator=(const StreamText&) = delete;
    // False when the stream cannot be read.
    bool open(std::FILE* in);
    // Copies up to n bytes from offset `at` of the text into `to`: the count
    // copied, 0 at the end of the text, -1 when the file cannot be read.
    long readAt(size_t at, char* to, size_t n) const;
    // Appends to `text`, the beginning of the text, the rest of it.
    void appendRest(std::string& text) const;
    // Reads `text` in place of the stream's (the share of a reader of a file
    // of several joined); whether the file changed is still told.
    void hold(std::string text);
    // The length of the text when it was opened.
    size_t openedLength() const { return openedLength_; }
    // Whether a regular file's length or time of change differs from when it
    // was opened: another process changed it while it was read.
    bool changedSinceOpened() const;

private:
    int fd_ = -1;
    off_t start_ = 0;  // where the text begins in a regular file
    size_t openedLength_ = 0;
    FileStamp opened_;
    std::string copy_;
    bool held_ = false;  // the text is copy_, not the regular file's
};

bool StreamText::open(std::FILE* in) {
    const long at = std::ftell(in);
    opened_ = StampOf(fileno(in));
    if (opened_.regular && at >= 0) {
        fd_ = fileno(in);
        start_ = static_cast<off_t>(at);
        openedLength_ = opened_.size > at ? static_cast<size_t>(opened_.size - at) : 0;
        return true;
    }
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) copy_.append(chunk, got);
    openedLength_ = copy_.size();
    return !std::ferror(in);
}

long StreamText::readAt(size_t at, char* to, size_t n) const {
    if (fd_ < 0 || held_) {
        if (at >= copy_.size()) return 0;
        n = std::min(n, copy_.size() - at);
        std::memcpy(to, copy_.data() + at, n);
        return static_cast<long>(n);
    }
    for (;;) {
        const ssize_t got = pread(fd_, to, n, start_ + static_cast<off_t>(at));
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

void StreamText::appendRest(std::string& text) const {
    char piece[1 << 16];
    for (long got; (got = readAt(text.size(), piece, sizeof piece)) > 0;) text.append(piece, static_cast<size_t>(got));
}

void StreamText::hold(std::string text) {
    copy_ = std::move(text);
    openedLength_ = copy_.size();
    held_ = true;
}

bool StreamText::changedSinceOpened() const { return fd_ >= 0 && ChangedSince(fd_, opened_); }

// Lines of a stream's text, without their line ends (LF, CR LF or a lone
// CR), read a piece at a time
// up to a length: the first pass reads the text to its end, the second no
// further than the first did, so that a file that grew between them is read
// as the first pass saw it. A line is valid until the next is taken.
class LineCursor {
public:
    LineCursor(const StreamText& file, size_t limit) : file_(file), limit_(limit), buffer_(kPiece) {}
    bool next(std::string_view& line) {
        size_t stop = 0;
        for (;;) {
            stop = std::min(nextOf('\n', lf_), nextOf('\r', cr_));
            // A carriage return last in the piece may be the first half of CR LF.
            const bool halfOfCrLf = stop + 1 == end_ && buffer_[stop] == '\r' && !ended_;
            if (stop < end_ && !halfOfCrLf) break;
            if (end_ - begin_ > kLongestLine) {
                tooLong_ = true;  // no line of a PDB file: the text ends here
                return false;
            }
            if (!fill() && !halfOfCrLf) {
                stop = end_;
                break;
            }
        }
        if (begin_ >= end_) return false;
        line = WithoutByteOrderMark(std::string_view(buffer_.data() + begin_, stop - begin_));
        begin_ = stop < end_ ? stop + LineEndLength(buffer_.data() + stop, buffer_.data() + end_) : end_;
        ++number_;
        return true;
    }
    bool atEnd() {
        if (begin_ >= end_) fill();
        return begin_ >= end_;
    }
    long number() const { return number_; }
    // How far into the text the lines taken so far reach.
    size_t offset() const { return read_ - (end_ - begin_); }
    // Whether the text ended before the limit (a file cut short while it
    // was read), or could not be read.
    bool endedEarly() const { return ended_ && (failed_ || read_ < limit_); }
    bool failed() const { return failed_; }
    // Whether the text ended at a line longer than kLongestLine, the line
    // after number().
    bool lineTooLong() const { return tooLong_; }

private:
    // Small enough to be kept by the allocator between the passes (a larger
    // block is mapped afresh each time, every page a fault).
    static constexpr size_t kPiece = size_t{1} << 16;

    // The offset of the next byte c from begin_ on, or end_ when the unread
    // part holds none. `at` keeps the answer from line to line (a c not yet
    // passed, or where the search stopped short of one), so that a text whose
    // lines all end alike is searched once for each kind of byte.
    size_t nextOf(char c, size_t& at) {
        if (at < begin_) at = begin_;
        if (at >= end_ || buffer_[at] == c) return at;
        const void* found = std::memchr(buffer_.data() + at, c, end_ - at);
        at = found ? static_cast<size_t>(static_cast<const char*>(found) - buffer_.data()) : end_;
        return at;
    }

    // Moves the unread rest to the front and reads the next piece after it,
    // growing the buffer for a line longer than it; false at the end.
    bool fill() {
        if (ended_) return false;
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        lf_ = std::max(lf_, begin_) - begin_;
        cr_ = std::max(cr_, begin_) - begin_;
        end_ -= begin_;
        begin_ = 0;
        if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
        const size_t wanted = std::min(buffer_.size() - end_, limit_ - read_);
        const long got = wanted > 0 ? file_.readAt(read_, buffer_.data() + end_, wanted) : 0;
        if (got <= 0) {
            ended_ = true;
            failed_ = got < 0;
            return false;
        }
        end_ += static_cast<size_t>(got);
        read_ += static_cast<size_t>(got);
        return true;
    }

    const StreamText& file_;
    size_t limit_;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0;  // the unread part of the buffer
    size_t lf_ = 0, cr_ = 0;      // the searches for the two line-end bytes (nextOf)
    size_t read_ = 0;             // bytes of the text read into the buffer so far
    bool ended_ = false, failed_ = false, tooLong_ = false;
    long number_ = 0;
};

// Whether a record name is a PDB keyword; ATOM lines repeat their name, so
// the answers are kept instead of searching the keyword list per line.
class KeywordCache {
public:
    bool known(std::string_view line) {
        std::string_view name = Columns(line, 1, 6);
        uint64_t key = name.size();
        for (char c : name) key = (key << 8) | static_cast<unsigned char>(c);
        if (key == lastKey_) return lastKnown_;
        auto it = answers_.find(key);
        bool isKnown;
        if (it != answers_.end()) {
            isKnown = it->second;
        } else {
            isKnown = IsPDBkeyword(std::string(name).c_str()) != 0;
            answers_.emplace(key, isKnown);
        }
        lastKey_ = key;
        lastKnown_ = isKnown;
        return isKnown;
    }

private:
    std::unordered_map<uint64_t, bool> answers_;
    uint64_t lastKey_ = UINT64_MAX;
    bool lastKnown_ = false;
};

using Coordinates = std::array<float, 3>;

// Whether the three coordinate fields of an ATOM/HETATM line are numbers
// that fit their columns; `parsed` holds them.
bool coordinatesReadable(std::string_view line, AtomCoordinates& parsed) {
    return parsed.readAll(Columns(line, 31, 38), Columns(line, 39, 46), Columns(line, 47, 54));
}

bool coordinatesReadable(std::string_view line) {
    AtomCoordinates parsed;
    return coordinatesReadable(line, parsed);
}

// The three coordinate fields of an ATOM/HETATM line; false when one is not
// a number or does not fit its columns.
bool readCoordinates(std::string_view line, Coordinates& xyz) {
    AtomCoordinates parsed;
    const bool readable = coordinatesReadable(line, parsed);
    for (int k = 0; k < 3; ++k) xyz[k] = readable ? parsed.held(k) : 0.0f;
    return readable;
}

// Names written from column 13 move one column right, as PDB puts them,
// except element names beginning with Z, numbered hydrogens and primed
// nucleic-acid names.
void atomNameOf(std::string_view line, char (&name)[6]) {
    for (int c = 0; c < 5; ++c) name[c] = columnChar(line, 13 + c);
    name[5] = '\0';
    if (name[0] != ' ' && !std::isdigit(static_cast<unsigned char>(name[0])) && name[0] != 'Z' && name[2] != '\'' &&
        name[3] != '\'') {
        std::memmove(name + 1, name, 4);
        name[0] = ' ';
    }
}

// Insertion-code letters inside the number columns count as blanks.
int residueNumberOf(std::string_view line) {
    // A number past 9999 in hybrid-36 (A000 is 10000), as PDB writers write them.
    long long wide = 0;
    if (const std::string_view four = Columns(line, 23, 26);
        four.size() == 4 && Hybrid36Value(four, wide) && wide <= INT_MAX)
        return static_cast<int>(wide);
    char number[5];
    for (int c = 0; c < 5; ++c) number[c] = columnChar(line, 23 + c);
    for (int c = 0; c < 4; ++c) {
        const char lower = static_cast<char>(number[c] | 0x20);  // A-E and a-e alike
        if (lower >= 'a' && lower <= 'e') number[c] = ' ';
    }
    return LeadingInt(std::string_view(number, sizeof number));
}

// The insertion code of column 27: residues of one number that it tells
// apart (24, 24A, 24B) are residues of their own.
char insertionCodeOf(std::string_view line) { return line.size() > 26 ? InsertionCodeIn(line.substr(26, 1)) : ' '; }

// The segment of columns 73-76, blank when the line ends before them.
std::string_view segmentOf(std::string_view line) { return line.size() > 72 ? line.substr(72, 4) : "    "; }

// The chain of an atom line: column 22, else the segment (an XPLOR file's
// first letter, or a one-letter segment), else the first chain.
char chainOf(std::string_view line, std::string_view segId) {
    char chain = columnChar(line, 22);
    const char seg0 = segId.size() > 0 ? segId[0] : ' ', seg1 = segId.size() > 1 ? segId[1] : '\0';
    if (XplorFmt && chain == ' ' && std::isalnum(static_cast<unsigned char>(seg0)))
        chain = static_cast<char>(std::toupper(static_cast<unsigned char>(seg0)));
    if (seg0 != ' ' && (seg1 == ' ' || seg1 == '\0') && std::isalpha(static_cast<unsigned char>(seg0))) chain = seg0;
    if (chain == ' ' || chain == '\0') chain = ChaIDs[1];
    return chain;
}

// One atom of a LINK record, `shift` columns after those of the first.
NamedBondEnd linkEnd(std::string_view line, size_t shift) {
    const std::string_view end = line.size() > shift ? line.substr(shift) : std::string_view();
    NamedBondEnd e;
    e.atom = Trimmed(Columns(end, 13, 16));
    const char chain = ChainLetter(columnChar(end, 22));
    static_cast<ResidueKey&>(e) = MakeResidueKey(residueNumberOf(end), chain == ' ' ? ChaIDs[1] : chain,
                                                 insertionCodeOf(end));  // as an atom line without a chain
    return e;
}

// A LINK record's bond; one to an atom of a symmetry mate (its operators
// differ) is no bond of the model.
void scanLink(std::string_view line, std::vector<NamedBond>& bonds) {
    const std::string_view sym1 = TrimmedView(Columns(line, 60, 65)), sym2 = TrimmedView(Columns(line, 67, 72));
    if (!sym1.empty() && !sym2.empty() && sym1 != sym2) return;
    NamedBond bond{{linkEnd(line, 0), linkEnd(line, 30)}};
    if (!bond.ends[0].atom.empty() && !bond.ends[1].atom.empty()) bonds.push_back(std::move(bond));
}

// A CONECT record's bonds: the atom of columns 7-11 with each of columns
// 12-31 (what older files give after these, hydrogen bonds and salt
// bridges, is no covalent bond).
void scanConect(std::string_view line, std::vector<NamedBond>& bonds) {
    NamedBondEnd from;
    from.serial = Trimmed(Columns(line, 7, 11));
    if (from.serial.empty()) return;
    for (int column = 12; column <= 27; column += 5) {
        NamedBondEnd to;
        to.serial = Trimmed(Columns(line, column, column + 4));
        if (!to.serial.empty()) bonds.push_back({{from, to}});
    }
}

// Residues of the CYANA linker between the chains of a dimer, never stored.
bool isLinkerResidue(std::string_view resName) {
    return resName == "PL " || resName == "NL " || resName == "LL " || resName == "LL2" || resName == "LL5" ||
           resName == "LP " || resName == "LN ";
}

bool isLonePair(const char* name) {
    const char* p = name[0] == ' ' ? name + 1 : name;
    return (p[0] == 'L' || p[0] == 'l') && (p[1] == 'P' || p[1] == 'p');
}

// Right-justified "%5d" written over five columns of a text line (the
// last five digits of a wider number).
void putNumber5(char* text, int column, int value) {
    char* out = text + column - 1;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int pos = 4;
    do {
        out[pos--] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && pos >= 0);
    if (value < 0 && pos >= 0) out[pos--] = '-';
    while (pos >= 0) out[pos--] = ' ';
}

// What one model of the file takes of the tables, counted in the first
// pass as the second stores it: a file too large for them is refused before
// anything of it is kept, and the session goes on as it was.
class ModelTables {
public:
    // An atom line: what the second pass stores of it.
    void atomLine(std::string_view line) {
        if (columnChar(line, 17) == 'B') return;
        FixedStr<5> resName;
        paddedColumns(line, 18, 20, resName);
        if (linker(resName.c_str()) || resName == "ORI") return;
        if (atoms_ >= MAXATOMS) atomsOver_ = true;  // one more after the table is full
        const char id = chainOf(line, segmentOf(line));
        if (first_ || (!linkerMet_ && chainIds_.find(id) == std::string::npos)) {
            chainIds_ += id;
            ++chains_;
        }
        const int resNum = residueNumberOf(line);
        const char insertion = insertionCodeOf(line);
        if (first_ || resNum != prevResNum_ || id != prevChain_ || insertion != prevInsertion_) ++residues_;
        prevResNum_ = resNum;
        prevChain_ = id;
        prevInsertion_ = insertion;
        first_ = false;
        char name[6];
        atomNameOf(line, name);
        if (!(name[0] == ' ' && name[1] == 'Q') && !isLonePair(name)) ++atoms_;
        residuesOver_ = residuesOver_ || residues_ > MAXRES;
        chainsOver_ = chainsOver_ || chains_ > MAXCHAINS;
    }
    // The end of a model (END or ENDMDL): the next one starts afresh.
    void endOfModel() {
        atoms_ = residues_ = chains_ = 0;
        first_ = true;
        chainIds_.clear();
    }
    // Says which table a model does not fit; true when one.
    bool overflows() const;

private:
    // The CYANA linker joins the chains of a dimer: the residue after it opens a chain.
    bool linker(std::string_view resName) {
        if (!isLinkerResidue(resName)) return false;
        if (resName == "PL " || resName == "NL ") linkerMark_ = true;
        if ((resName == "LP " || resName == "LN ") && linkerMark_) {
            linkerMark_ = false;
            linkerMet_ = true;
            chainsOver_ = chainsOver_ || ++chains_ > MAXCHAINS;
        }
        return true;
    }

    int atoms_ = 0, residues_ = 0, chains_ = 0, prevResNum_ = 0;
    char prevChain_ = ' ', prevInsertion_ = ' ';
    bool first_ = true, linkerMark_ = false, linkerMet_ = false;
    bool atomsOver_ = false, residuesOver_ = false, chainsOver_ = false;
    std::string chainIds_;
};

bool ModelTables::overflows() const {
    if (atomsOver_) {
        std::printf("%s %s  More atoms %6d than allowed %6d\n", kPrompt, kTag, MAXATOMS + 1, MAXATOMS);
        std::printf("%s %s  Please, increase MAXATOMS and recompile\n", kPrompt, kTag);
    }
    if (residuesOver_) {
        std::printf("%s %s More residues %4d than allowed %4d\n", kPrompt, kTag, MAXRES + 1, MAXRES);
        std::printf("%s %s Please, increase MAXRES and recompile \n", kPrompt, kTag);
    }
    if (chainsOver_) {
        std::printf(" *** -- More chains %2d than allowed %2d\n", MAXCHAINS + 1, MAXCHAINS);
        std::printf(" *** -- Make MAXCHAINS higher and recompile \n");
    }
    return atomsOver_ || residuesOver_ || chainsOver_;
}

// Which models of a file repeat the atom lines of the model before but for
// their coordinates (columns 31-54), as the models of an ensemble do; told by
// the first pass, so that the second reads only the coordinates of such a
// model and takes every atom, residue and chain from the model before. A
// model is a stretch of lines up to an END or ENDMDL record, as the second
// pass reads it. A model holding a line the second pass does not store atom
// for atom (an alternate location, a pseudo-atom or lone pair, a linker
// residue, an alignment axis) repeats none; a line the second pass ends a
// model at (one that begins with no capital letter) ends the telling.
class ModelRepeats {
public:
    // A line of a known record, not blank.
    void line(std::string_view line) {
        if (line[0] < 'A' || line[0] > 'Z') stopped_ = true;
    }
    void atomLine(std::string_view line) {
        FixedStr<5> resName;
        paddedColumns(line, 18, 20, resName);
        char name[6];
        atomNameOf(line, name);
        if (columnChar(line, 17) != ' ' || isLinkerResidue(resName.c_str()) || resName == "ORI" ||
            (name[0] == ' ' && name[1] == 'Q') || isLonePair(name))
            storedAtomByAtom_ = false;
        // The line but its coordinates, each line closed by a line feed.
        const std::string_view before = line.substr(0, 30);
        const std::string_view after = line.size() > 54 ? line.substr(54) : std::string_view();
        const size_t from = current_.size();
        ((current_ += before) += after) += '\n';
        const size_t length = current_.size() - from;
        same_ = same_ && at_ + length <= before_.size() && before_.compare(at_, length, current_, from, length) == 0;
        at_ += length;
    }
    void endOfModel() {
        repeats_.push_back(!stopped_ && storedAtomByAtom_ && same_ && at_ == before_.size() && !current_.empty());
        before_.swap(current_);
        current_.clear();
        at_ = 0;
        same_ = storedAtomByAtom_ = true;
    }
    // The lines compared are let go once the file is scanned: the models
    // read next take their memory.
    void forgetLines() {
        std::string().swap(before_);
        std::string().swap(current_);
    }
    // Whether model k (from 1, in the order of the file) repeats model k - 1.
    bool repeats(int k) const { return k >= 1 && static_cast<size_t>(k) < repeats_.size() && repeats_[k]; }

private:
    std::string before_, current_;  // the lines of the model before and of this one, as compared
    size_t at_ = 0;                 // the end of the lines of this model in those of the model before
    bool same_ = true, storedAtomByAtom_ = true, stopped_ = false;
    std::vector<bool> repeats_ = std::vector<bool>(1, false);  // from model 1
};

// A file that cannot be read is not; the command fails.
bool refuseUnreadable() {
    std::printf("  > %s *Error* reading file `%s'\n", kTag, NoF_crd.c_str());
    MarkCommandFailed();
    return false;
}

// A file refused whole is not read, for the reason given, after the text
// `before` (a line end, or none); the command fails.
bool refuseFile(const std::string& reason, const char* before = "") {
    std::printf("%s  > %s ** File `%s' not read: %s; the models in memory stay as they were\n", before, kTag,
                NoF_crd.c_str(), reason.c_str());
    MarkCommandFailed();
    return false;
}

// A file too large for the tables is not read; the command fails.
bool refuseTooLarge() { return refuseFile("too large for the tables"); }

// What the first pass learns of the file.
struct Scan {
    size_t length = 0;  // of the text read
    int models = 0;
    int errors = 0;
    int blankLines = 0;
    int maxAtomLines = 0;
    int firstModelAtomLines = 0;  // of the first model an END or ENDMDL closed
    bool lastModelClosed = false;
    size_t atomLines = 0;  // ATOM/HETATM lines of the whole file
    std::vector<std::string> header;
    std::vector<DisulfidePair> disulfides = std::vector<DisulfidePair>(1);  // 1-based, as infodisu
    std::vector<NamedBond> bonds;                                           // of LINK and CONECT records
    bool hasSSBOND = false, disulfidesWarned = false;
    ModelRepeats repeats;
};

enum class Mode { All, One, Range };

class PdbReader {
public:
    PdbReader(std::FILE* in, const char* choice) : in_(in), askUser_(!(choice && StartsWithNoCase(choice, "al"))) {}
    bool run();
    bool readFile();

private:
    bool anotherReadersFile();
    bool scan(Scan& s);
    void scanHeaderLine(std::string_view line, std::string_view name, Scan& s, bool& warned);
    void scanDisulfide(std::string_view line, Scan& s);
    bool chooseModels(const Scan& s);
    bool askWhichModels(int count);
    void commitHeader(Scan& s);
    bool seekModel(LineCursor& cursor, int n);
    bool readModel(LineCursor& cursor, bool repeatsModelBefore);
    void startModel(int atomLinesExpected);
    void repeatModelBefore();
    bool repeatedAtom(std::string_view line, const Coordinates& xyz);
    bool overflowed(ModelBuilder::Overflow o);
    bool refuseOverflow(ModelsBeforeRead& before);
    bool refuseNoSlot(ModelsBeforeRead& before);
    void modelRecord(std::string_view line);
    void energyFromText(std::string_view line);
    void remarkLine(std::string_view line);
    void energyFromRemark(std::string_view line);
    bool atomLine(std::string_view line, const Coordinates& xyz);
    bool linkerResidue(std::string_view resName);
    void axisPoint(std::string_view line);
    void endModel();
    void endRepeatedModel();
    void describeModel();
    void shareLinesWithModelBefore(int readBefore);
    void printModelSummary(const char* title, const char* recordsFormat);
    void closeSingleOrRange();
    void closeAllModels();
    enum class CutAt { AfterModel, InsideModel, Unknown };
    bool refuseChanged(ModelsBeforeRead& before, CutAt cut);
    bool keptUnlessChanged(ModelsBeforeRead& before);

    std::FILE* in_;
    bool askUser_;
    StreamText file_;
    KeywordCache keywords_;
    Mode mode_ = Mode::All;
    int first_ = 1, last_ = 1;
    int maxAtomLines_ = 0;
    // The atom lines the scan found, and those pass 2 has passed: a line
    // beyond them, or one whose coordinates no longer read, is text that
    // changed between the passes.
    size_t atomLinesScanned_ = 0;
    size_t atomLinesRead_ = 0;
    bool textChanged_ = false;
    bool lastModelClosed_ = false;  // the last model read ended at its END or ENDMDL

    // Per read.
    bool linkerMark1_ = false, linkerMark2_ = false;
    bool offsetSet_ = false;
    bool remarkSwitch_ = false;
    int recordsRead_ = 0, regularAtoms_ = 0, pseudoAtoms_ = 0, lonePairs_ = 0;

    // Per model.
    ModelBuilder builder_;
    ModelBuilder::Overflow overflow_ = ModelBuilder::FITS;  // the table the model outgrew
    int modelFirstResNum_ = 0;
    bool remarksWarned_ = false;
    int remarkCount_ = 0;
    int repeatedAtoms_ = 0;          // of a model that repeats the model before, the atoms read
    bool quietModelBefore_ = false;  // describing the model read before said nothing
};

// ---------------------------------------------------------------- pass 1 ---

bool PdbReader::scan(Scan& s) {
    LineCursor cursor(file_, file_.openedLength());
    std::string_view line;
    bool modelFound = false, headerWarned = false;
    int atomLines = 0;
    ModelTables tables;
    while (cursor.next(line)) {
        long n = cursor.number();
        if (n > kMaxPdbLines) {
            std::fprintf(stderr, "\n  > %s  ** Warning: TOO MANY lines for one single file ** \n", kTag);
            std::fprintf(stderr, "  > %s ** either is an error or increase MAXPDBLINES [current: %6ld] \n", kTag,
                         kMaxPdbLines);
            std::fprintf(stderr, "  > %s ** and recompile \n\n", kTag);
            MarkCommandFailed();
            return false;
        }
        if (askUser_ && n <= 5) std::printf("  > %s >> %.*s\n", kTag, static_cast<int>(line.size()), line.data());
        if (isBlankLine(line)) {
            ++s.blankLines;
            continue;
        }
        if (line.size() < 2 || !std::isalpha(static_cast<unsigned char>(line[0]))) {
            ++s.errors;
            std::printf("  > %s --> **Error** Check weird PDB line #%4ld in file `%s'\n", kTag, n, NoF_crd.c_str());
            continue;
        }
        std::string_view name = Columns(line, 1, 6);
        if (!keywords_.known(line)) {
            const char* path = std::getenv("OrvelPATH");
            std::printf("\n  > %s ** Problem recognizing:  '%.*s'  in line %ld in pdb file \n", kTag,
                        static_cast<int>(name.size()), name.data(), n);
            std::printf("  > %s ** Edit PDBKeywors file and add it as new keyword \n", kTag);
            std::printf("  > %s ** It looks like you have PDBKeywords under '%s' \n\n", kTag, path ? path : "");
            continue;
        }
        s.repeats.line(line);
        if (StartsWith(name, "MODEL") || StartsWith(name, "ATOM") || name == "HETATM") modelFound = true;
        if (!modelFound) scanHeaderLine(line, name, s, headerWarned);
        if (StartsWith(name, "MODEL")) {
            ++s.models;
            atomLines = 0;
        }
        if (StartsWith(line, "SSBOND")) scanDisulfide(line, s);
        if (StartsWith(line, "LINK  ")) scanLink(line, s.bonds);
        if (StartsWith(line, "CONECT")) scanConect(line, s.bonds);
        if (StartsWithNoCase(line, "END")) {
            tables.endOfModel();
            s.repeats.endOfModel();
            if (s.firstModelAtomLines == 0) s.firstModelAtomLines = atomLines;
            s.lastModelClosed = true;
        }
        if (isAtomRecord(line)) {
            s.lastModelClosed = false;
            tables.atomLine(line);
            s.repeats.atomLine(line);
            ++s.atomLines;
            // Checked here, so that a file in error leaves the models in
            // memory as they were; pass 2 reads them again rather than keep
            // every atom's coordinates until then.
            if (!coordinatesReadable(line)) {
                ++s.errors;
                std::printf("  > %s --> **Error** Unreadable coordinates in PDB line #%4ld in file `%s'\n", kTag, n,
                            NoF_crd.c_str());
            }
            if (++atomLines > s.maxAtomLines) s.maxAtomLines = atomLines;
        }
    }
    s.repeats.forgetLines();
    if (cursor.failed()) return refuseUnreadable();
    if (cursor.lineTooLong()) {
        SayLineTooLong(NoF_crd, cursor.number() + 1);
        return false;
    }
    s.length = cursor.offset();
    if (s.blankLines > 0)
        std::printf("  > %s ** Note: %d blank line(s) skipped in file `%s'\n", kTag, s.blankLines, NoF_crd.c_str());
    // A file cut inside its last model (a copy that stopped short).
    if (s.models > 1 && !s.lastModelClosed && atomLines < s.firstModelAtomLines)
        std::printf("  > %s ** Warning: the last model of file `%s' is incomplete: %d atoms against %d in the first "
                    "model, and no ENDMDL or END closes it\n",
                    kTag, NoF_crd.c_str(), atomLines, s.firstModelAtomLines);
    if (s.errors > 0) return refuseFile(Formatted("%d line(s) in error", s.errors));
    // An empty file, or one of another kind, would become a model without atoms.
    if (s.maxAtomLines == 0) return refuseFile("it holds no ATOM or HETATM record");
    if (tables.overflows()) return refuseTooLarge();
    if (s.models < 1) s.models = 1;
    if (s.models > 1) std::printf("\n");
    if (askUser_) std::printf("  > %s After scanning there is(are) %d model(s) \n", kTag, s.models);
    if (MoreModelsThanAllowed(s.models)) {
        std::printf("\n  ** ERROR - %s More models -%d- than allowed -%d-.", kTag, s.models, TOPMODELS);
        std::printf("\n  ** ERROR - %s Set TOPMODELS to a greater value and recompile \n\n", kTag);
        return false;
    }
    return true;
}

void PdbReader::scanHeaderLine(std::string_view line, std::string_view name, Scan& s, bool& warned) {
    if (static_cast<int>(s.header.size()) < MAXREMARKRECS) {
        if (name.find("REMARK") != std::string_view::npos) s.header.emplace_back(std::string(line) + "\n");
        return;
    }
    if (warned) return;
    warned = true;
    std::printf("\n\n  ** Warning: %s capacity for HEADER records exhausted \n", kTag);
    std::printf("  ** Warning: Storing only first %d record lines and continuing \n", MAXREMARKRECS);
    std::printf("  ** Warning: please consider increasing MAXREMARKRECS");
    std::printf(" [current: %4d] and recompiling \n\n", MAXHEADERSLOTS);
}

void PdbReader::scanDisulfide(std::string_view line, Scan& s) {
    int stored = static_cast<int>(s.disulfides.size()) - 1;
    if (stored < MAXDISULFIDES) {
        DisulfidePair pair;
        pair.residue1 = MakeResidueKey(LeadingInt(Columns(line, 18, 22)), columnChar(line, 16),
                                       InsertionCodeIn(Columns(line, 22, 22)));
        pair.residue2 = MakeResidueKey(LeadingInt(Columns(line, 32, 36)), columnChar(line, 30),
                                       InsertionCodeIn(Columns(line, 36, 36)));
        s.disulfides.push_back(pair);
        s.hasSSBOND = true;
    } else if (!s.disulfidesWarned) {
        s.disulfidesWarned = true;
        std::printf("\n\n  > %s ** More disulfides than allocated (20) in file \n", kTag);
        std::printf("  > %s ** Discarding further SSBOND info in file ...  \n", kTag);
    }
}

// The header and the disulfides become the program's only once the file is
// accepted and its models are about to be read.
void PdbReader::commitHeader(Scan& s) {
    HeaderPdb = std::move(s.header);
    HeaderPdb.emplace_back("STOP");
    disulfide_bonds = static_cast<int>(s.disulfides.size()) - 1;
    infodisu = std::move(s.disulfides);
    if (s.hasSSBOND) WriteSSinfo = 1;
}

// ----------------------------------------------------------- model choice ---

bool PdbReader::chooseModels(const Scan& s) {
    mode_ = askUser_ ? Mode::One : Mode::All;
    first_ = last_ = 1;
    if (s.models < 2) return true;
    if (!askUser_) {
        std::printf("  > %s Reading *all* models (%d) in file %s\n", kTag, s.models, NoF_crd.c_str());
        return true;
    }
    return askWhichModels(s.models);
}

// One model, a range of two numbers or all; an answer beginning with e
// leaves the read.
bool PdbReader::askWhichModels(int count) {
    const NumberRange models{"model number", 1, static_cast<double>(count)};
    bool left = false;
    std::string answer;
    const bool taken = AskAccepted(
        Formatted("  > %s what model do you want [(1 to %d) or all] ?_ ", kTag, count).c_str(), answer,
        [&](std::string& a) {
            if (IsCommandLine(a)) return TakesAsText(a);
            const std::vector<std::string> words = LineWords(a);
            const int n = static_cast<int>(std::min<size_t>(words.size(), 2));
            if (n > 0 && StartsWith(words[0], "e")) return left = true;
            if (n > 0 && StartsWith(words[0], "al")) {
                mode_ = Mode::All;
                return true;
            }
            const std::optional<int> first = n > 0 ? WholeNumberIn(words[0], models) : std::nullopt;
            const std::optional<int> last = n > 1 ? WholeNumberIn(words[1], models) : first;
            if (!first || !last || *last < *first) {
                // The word that names no model of the range, the first one first.
                const std::string wrong = n == 0 ? std::string() : !first || n == 1 ? words[0] : words[1];
                std::printf("  > %s *** Wanted model (%s) should be in: 1 to %2d\n", kTag, Excerpt(wrong).c_str(),
                            count);
                return false;
            }
            first_ = *first;
            last_ = *last;
            mode_ = n > 1 ? Mode::Range : Mode::One;
            return true;
        });
    if (!taken || left) return false;
    if (mode_ == Mode::Range)
        std::printf("  > %s Reading a total of %d models (%d to %d) in file\n", kTag, last_ - first_ + 1, first_,
                    last_);
    return true;
}

// Moves to the line after the record MODEL n; false when the file has none.
bool PdbReader::seekModel(LineCursor& cursor, int n) {
    std::string_view line, words[2];
    while (cursor.next(line)) {
        if (isAtomRecord(line) && keywords_.known(line)) ++atomLinesRead_;
        if (SplitWords(line, words, 2) == 2 && StartsWith(words[0], "MODEL") && LeadingInt(words[1]) == n) {
            remarkSwitch_ = true;
            std::printf("  > %s I'm reading file %s %s %5d \n", kTag, NoF_crd.c_str(), "MODEL", n);
            return true;
        }
    }
    std::printf("  > %s ** No record MODEL %d in file `%s': nothing read\n", kTag, n, NoF_crd.c_str());
    return false;
}

// ---------------------------------------------------------------- pass 2 ---

void PdbReader::startModel(int atomLinesExpected) {
    builder_.begin(key_model, atomLinesExpected);
    ModelRecord& m = builder_.model();
    m.atomLine.reserveToFill(atomLinesExpected + 2);
    m.remarks.assign(1, "STOP");
    remarkCount_ = 0;
    remarksWarned_ = false;
    if (askUser_) m.modelNumber = total_models;
    m.family = NoF_crd;
    q_atoms = lone_pairs = normal_atoms = 0;
}

// Notes a table the model outgrew; true when one. The first pass refuses a
// file too large for the tables (ModelTables); the second can still meet a
// table's end in a CYANA dimer, whose linker renames the chain after it and
// shifts its residue numbers past what the first pass counted.
bool PdbReader::overflowed(ModelBuilder::Overflow o) {
    if (overflow_ == ModelBuilder::FITS) overflow_ = o;
    return o != ModelBuilder::FITS;
}

// The capacity's message; the read is undone and the file refused.
bool PdbReader::refuseOverflow(ModelsBeforeRead& before) {
    if (overflow_ == ModelBuilder::TOO_MANY_ATOMS) {
        std::printf("%s %s  More atoms %6d than allowed %6d\n", kPrompt, kTag, builder_.atomIndex(), MAXATOMS);
        std::printf("%s %s  Please, increase MAXATOMS and recompile\n", kPrompt, kTag);
    } else if (overflow_ == ModelBuilder::TOO_MANY_RESIDUES) {
        std::printf("%s %s More residues %4d than allowed %4d\n", kPrompt, kTag, builder_.residues(), MAXRES);
        std::printf("%s %s Please, increase MAXRES and recompile \n", kPrompt, kTag);
    } else {
        std::printf(" *** -- More chains %2d than allowed %2d\n", CurrChain, MAXCHAINS);
        std::printf(" *** -- Make MAXCHAINS higher and recompile \n");
    }
    before.restore();
    return refuseTooLarge();
}

// The models held and those of the file together are more than the program
// holds: the models read so far are given back and the file refused.
bool PdbReader::refuseNoSlot(ModelsBeforeRead& before) {
    before.restore();
    return refuseFile("more models than the program holds", "\n");
}

// Reads one model up to its END or ENDMDL record; false when no slot is
// left or the model outgrew a table (overflow_). A model that repeats the
// model before but for its coordinates (ModelRepeats) takes its atoms from
// it: only their coordinates are read.
bool PdbReader::readModel(LineCursor& cursor, bool repeatsModelBefore) {
    if (total_models + 1 > TOPMODELS) {
        std::printf("\n\n   ** Trying to read more models than allocated, currently %d\n", MAXMODELS);
        std::printf("   ** Please, increase MAXMODELS in general.h or decrease models to load,");
        return false;
    }
    ++total_models;
    ++AverageModel;
    key_model = total_models;
    if (DEBUG == -10)
        std::printf("\n Key_mdl: %3d, Ttl_mdls: %3d, Actl_mdl: %3d,  Rfrnc_mdl: %3d \n", key_model, total_models,
                    AverageModel, modelo);
    if (repeatsModelBefore) repeatModelBefore();
    else
        startModel(maxAtomLines_);

    std::string_view line;
    lastModelClosed_ = false;
    while (cursor.next(line)) {
        if (isBlankLine(line) || !keywords_.known(line)) continue;
        if (line[0] < 'A' || line[0] > 'Z') break;
        if (isAtomRecord(line)) {
            Coordinates xyz;
            if (atomLinesRead_++ >= atomLinesScanned_ || !readCoordinates(line, xyz) ||
                (repeatsModelBefore && !repeatedAtom(line, xyz))) {
                textChanged_ = true;
                break;
            }
            if (!repeatsModelBefore && !atomLine(line, xyz)) return false;
            continue;
        }
        if (StartsWithNoCase(line, "END")) {
            lastModelClosed_ = true;
            break;
        }
        if (StartsWithNoCase(line, "MODE")) modelRecord(line);
        if (StartsWithNoCase(line, "HEA") || StartsWithNoCase(line, "MOD")) energyFromText(line);
        if (StartsWithNoCase(line, "REMARK") && remarkSwitch_) remarkLine(line);
    }
    if (repeatsModelBefore) endRepeatedModel();
    else
        endModel();
    return true;
}

// A model that repeats the model before begins as a copy of it, its rows of
// text shared; what the lines of a model give it afresh (its number, remarks
// and energy) begins as in a model of its own.
void PdbReader::repeatModelBefore() {
    AtomLines(AtomLines::kPdbColumns).shareRowsOf(MODELS[key_model - 1].atomLine);
    builder_.repeatModelBefore(key_model);
    ModelRecord& m = builder_.model();
    const ModelRecord fresh;
    m.remarks = fresh.remarks;
    m.energy = fresh.energy;
    m.modelNumber = askUser_ ? total_models : fresh.modelNumber;
    m.family = NoF_crd;
    remarkCount_ = 0;
    remarksWarned_ = false;
    repeatedAtoms_ = 0;
}

// The line of atom i of the model before (its row, which holds the residue
// order over columns 22-26) but for the coordinates.
bool sameLineButCoordinates(std::string_view line, std::string_view row) {
    const size_t end = std::min<size_t>(line.size(), 80);
    return line.size() >= 54 && row.size() >= end && line.substr(0, 21) == row.substr(0, 21) &&
           line.substr(26, 4) == row.substr(26, 4) && line.substr(54, end - 54) == row.substr(54, end - 54);
}

// An atom line of a model that repeats the model before: the atom at its
// place takes the coordinates; false when the line is not that atom's (the
// text changed after the first pass).
bool PdbReader::repeatedAtom(std::string_view line, const Coordinates& xyz) {
    ModelRecord& m = builder_.model();
    const int i = repeatedAtoms_ + 1;
    if (i > m.natoms || !sameLineButCoordinates(line, m.atomLine[static_cast<size_t>(i)])) return false;
    SetAtomCoordinates(m.PDB[i], xyz[0], xyz[1], xyz[2]);
    repeatedAtoms_ = i;
    ++regularAtoms_;
    ++recordsRead_;
    return true;
}

void PdbReader::modelRecord(std::string_view line) {
    std::string_view words[2];
    if (SplitWords(line, words, 2) == 2) builder_.model().modelNumber = LeadingInt(words[1]);
    builder_.model().remarks.assign(1, "STOP");
    remarkCount_ = 0;
    remarkSwitch_ = true;
}

// Energies written into HEADER and MODEL lines: in brackets after a word, or
// after "f=" / "f =" as a plain number.
void PdbReader::energyFromText(std::string_view line) {
    int len = static_cast<int>(line.size());
    int start = 0, end = 0;
    bool plain = false;
    for (int i = 1; i < len; ++i) {
        char c = line[i];
        if (c == '(' || c == '[') start = i;
        if (c == ')' || c == ']') end = i;
        if (c == 'f' && i + 1 < len && line[i + 1] == '=') {
            start = i + 1;
            end = len + 1;
            plain = true;
        }
        if (c == 'f' && i + 2 < len && line[i + 2] == '=') {
            start = i + 3;
            end = len - 9;
            plain = true;
        }
    }
    int from = start + 1, to = std::min(end - 1, len - 1);
    if (from > to) return;
    std::string_view text = line.substr(from, to - from + 1);
    if (!plain) {
        std::string_view word[1];
        if (SplitWords(text, word, 1) < 1) return;
        text = text.substr(word[0].data() + word[0].size() - text.data());
    }
    double energy;
    if (LeadingNumber(text, energy)) builder_.model().energy = static_cast<float>(energy);
}

void PdbReader::remarkLine(std::string_view line) {
    if (remarkCount_ < MAXREMARKMODRECS) {
        builder_.model().remarks.back() = std::string(line) + "\n";
        builder_.model().remarks.emplace_back("STOP");
        ++remarkCount_;
    } else if (!remarksWarned_) {
        remarksWarned_ = true;
        std::printf("\n\n  ** Warning:  read_coords_pdb(): capacity for records exhausted ");
        std::printf("  ** Warning: Storing only first %d record lines and continuing \n", MAXREMARKMODRECS);
        std::printf("  ** Warning: please consider increasing MAXREMARKMODRECS");
        std::printf(" [current: %4d] and recompiling \n", MAXREMARKMODRECS + 1);
    }
    energyFromRemark(line);
}

// The energy lines of the structure-calculation programs; a later form that
// matches overwrites an earlier one.
void PdbReader::energyFromRemark(std::string_view line) {
    struct Form {
        const char* text;
        int compared, first, last;
        const char* trace;
    };
    static const Form forms[] = {
        {"REMARK CONFORMATION ", 10, 32, 44, " record in ecepp file: %s\n"},
        {"REMARK OVERALL = ", 13, 18, 80, " record in CNS file: %s\n"},
        {"REMARK energies: ", 13, 18, 80, " record in CNS file: %s\n"},
        {"REMARK          overall :", 25, 26, 80, " record in Xplor-NIH file: %s\n"},
        {"REMARK             overall :", 28, 29, 80, " record in Xplor-NIH file: %s\n"},
        {"REMARK MODELLER OBJECTIVE FUNCTION:", 35, 37, 80, " record in MODELLER file: %s\n"},
        {"REMARK  CONFORMATION", 20, 29, 1 << 20, nullptr},
    };
    for (const Form& f : forms) {
        if (line.size() < static_cast<size_t>(f.compared) || strncasecmp(line.data(), f.text, f.compared) != 0)
            continue;
        double energy;
        if (LeadingNumber(Columns(line, f.first, f.last), energy)) builder_.model().energy = static_cast<float>(energy);
        if (DEBUG > 0 && f.trace) std::printf(f.trace, std::string(line).c_str());
    }
}

// Residues of the CYANA linker between the chains of a dimer; true when the
// atom belongs to one and is not stored.
bool PdbReader::linkerResidue(std::string_view resName) {
    if (resName == "PL ") {
        linkerMark1_ = true;
        return true;
    }
    if (resName == "NL ") {
        linkerMark2_ = true;
        return true;
    }
    if (resName == "LL " || resName == "LL2" || resName == "LL5") return true;
    if (resName == "LP " || resName == "LN ") {
        if (linkerMark1_ || linkerMark2_) {
            linkerMark1_ = linkerMark2_ = false;
            IsMonomer = 0;
            CyanaDimer = CyanaFmt = Xmer = 1;
            overflowed(builder_.openLinkedChain());
        }
        return true;
    }
    return false;
}

// A point of an alignment tensor's axes, stored as pseudo-residue ORI.
void PdbReader::axisPoint(std::string_view line) {
    static const char* const names[] = {" A0 ", " AX ", " AY ", " AZ "};
    std::string_view name = Columns(line, 13, 16);
    int which = -1;
    for (int k = 0; k < 4; ++k)
        if (name == names[k]) which = k;
    if (which < 0) return;
    ModelRecord& m = builder_.model();
    if (which == 0) {
        if (++m.naxes > kAxesAllowed) {
            std::printf("\n   ** More alignment media than allocated (4)");
            std::printf(" increase number (Quillon.h) and recompile ");
            std::printf(" ** Ignoring rest of alignment media \n");
            --m.naxes;
            return;
        }
        m.axes[0].medium = m.naxes;
    }
    RdcAxis& axis = m.axes[m.naxes];
    axis.names[which] = std::string(name);
    axis.points[which][0] = static_cast<float>(LeadingDouble(Columns(line, 31, 38)));
    axis.points[which][1] = static_cast<float>(LeadingDouble(Columns(line, 39, 46)));
    axis.points[which][2] = static_cast<float>(LeadingDouble(Columns(line, 47, 54)));
}

// False when the model outgrew a table.
bool PdbReader::atomLine(std::string_view line, const Coordinates& xyz) {
    char altLoc = columnChar(line, 17);
    std::string alt;  // the line with its alternate location blanked, when it has one
    if (altLoc == 'A') {
        alt.assign(line);
        alt[16] = ' ';
        line = alt;
    } else if (altLoc == 'B') {
        std::printf("\n %s record with alternate data '%-26.26s', discarding it", kTag, std::string(line).c_str());
        return true;
    } else if (altLoc != ' ') {
        std::printf("\n  ** %s strange char in line '%s'", kTag, Excerpt(line).c_str());
    }

    FixedStr<5> resName;
    paddedColumns(line, 18, 20, resName);
    if (linkerResidue(resName.c_str())) return overflow_ == ModelBuilder::FITS;
    if (resName == "ORI") {
        axisPoint(line);
        return true;
    }
    if (overflowed(builder_.newAtom())) return false;
    PDBRecord& atom = builder_.atom();
    atom.recordName.assign(line.data(), std::min<size_t>(line.size(), 6));

    char name[6];
    atomNameOf(line, name);
    atom.atomName = name;
    atom.atomNameRead = name;
    atom.resName = resName;
    const std::string_view segment = segmentOf(line);
    atom.segId.assign(segment.data(), segment.size());
    const char chain = chainOf(line, segment);
    atom.chain.assign(&chain, 1);
    atom.elementRead = ElementSymbol(Columns(line, 77, 78));

    atom.resNum = atom.resNumRead = residueNumberOf(line);
    if (builder_.atFirstAtom()) modelFirstResNum_ = atom.resNum;

    if (builder_.linked()) {
        if (!offsetSet_ && !(linkerMark1_ && linkerMark2_)) {
            CyanaOffset = atom.resNum - modelFirstResNum_;
            offsetSet_ = true;
        }
        if (atom.resNum > CyanaOffset) {
            atom.resNum -= CyanaOffset;
            atom.resNumRead -= CyanaOffset;
            atom.chainNumber = static_cast<uint16_t>(Nchains);
            if (Nchains < static_cast<int>(std::strlen(ChaIDs))) atom.chain = std::string(1, ChaIDs[Nchains]);
        }
    }
    atom.insertion = insertionCodeOf(line);
    if (overflowed(builder_.placeAtom())) return false;

    char text[AtomLines::kPdbColumns];
    const size_t kept = std::min<size_t>(line.size(), 81);
    std::memcpy(text, line.data(), kept);
    std::memset(text + kept, ' ', sizeof text - kept);
    putNumber5(text, 81, atom.resNum);
    putNumber5(text, 22, builder_.residues());
    // The row of an atom not kept takes the next atom's text.
    builder_.model().atomLine.set(builder_.atomIndex(), std::string_view(text, sizeof text));

    SetAtomCoordinates(atom, xyz[0], xyz[1], xyz[2]);
    atom.occRead = atom.occupancy = atom.occKept = static_cast<float>(LeadingDouble(Columns(line, 55, 60)));
    atom.bRead = static_cast<float>(LeadingDouble(Columns(line, 61, 67)));
    // Columns 61-66 read alike unless column 67 carries on the number.
    atom.bFactor = atom.bKept = columnChar(line, 67) == ' ' ? atom.bRead
                                                            : static_cast<float>(LeadingDouble(Columns(line, 61, 66)));

    // DISMAN pseudo-atoms and lone pairs are counted and dropped: the next
    // atom takes their place.
    if (name[0] == ' ' && name[1] == 'Q') {
        ++q_atoms;
        ++pseudoAtoms_;
    } else if (isLonePair(name)) {
        ++lone_pairs;
        ++lonePairs_;
    } else {
        builder_.keepAtom();
        ++normal_atoms;
        ++regularAtoms_;
    }
    ++recordsRead_;
    return true;
}

// The model is closed; its counts are also the working slot's.
void PdbReader::endModel() {
    builder_.end();
    ModelRecord& m = builder_.model();
    m.atomLine.resize(builder_.atomIndex());
    MODELS[0].nres = m.nres;
    MODELS[0].firstResNum = m.firstResNum;
    MODELS[0].nchains = m.nchains;
    m.labelMode = 0;
}

// A model that repeats the model before holds as many atoms; fewer is text
// that changed after the first pass, and the model holds the atoms read, as
// one of its own would.
void PdbReader::endRepeatedModel() {
    ModelRecord& m = builder_.model();
    if (repeatedAtoms_ != m.natoms) {
        textChanged_ = true;
        m.natoms = repeatedAtoms_;
    }
    ModelAtomsChanged(key_model);
}

void PdbReader::printModelSummary(const char* title, const char* recordsFormat) {
    std::printf(title, kTag);
    std::printf(recordsFormat, kTag, recordsRead_);
    std::printf("  > %s --> %5d Regular IUPAC Atoms \n", kTag, regularAtoms_);
    std::printf("  > %s --> %5d Pseudo-atoms (DISMAN type) \n", kTag, pseudoAtoms_);
    std::printf("  > %s --> %5d Lone pairs\n", kTag, lonePairs_);
    std::printf("  > %s Bye ... \n", kTag);
}

void printCyanaDimer() {
    std::printf("  > %s *********************************************************\n", kTag);
    std::printf("  > %s ** It looks like a Cyana dimer, applying offset of %d \n", kTag, CyanaOffset);
    std::printf("  > %s *********************************************************\n", kTag);
}

// The models of an ensemble mostly hold the same atom lines but for the
// coordinates: the model just read then keeps its lines in the buffer of the
// model read before it (`readBefore` models of this file read before it).
void PdbReader::shareLinesWithModelBefore(int readBefore) {
    if (readBefore < 1 || key_model < 2) return;
    ModelRecord& before = MODELS[key_model - 1];
    ModelRecord& m = MODELS[key_model];
    // Columns 31-54 hold the coordinates, written from the atoms when the lines are read.
    if (m.atomLine.sameRowsApartFrom(before.atomLine, 30, 54)) m.atomLine.shareRowsOf(before.atomLine);
}

// What follows every model: label normalisation, atom properties and the
// molecular weight; a single model chosen by the user is described in full.
void PdbReader::describeModel() {
    check_label_pdb(LABELS_READ);
    SetAtomProperties(key_model);
    if (mode_ != Mode::One) {
        MolWeight(0);
        return;
    }
    std::printf("  > =============================== INFO ================================ \n");
    MolWeight(1);
    CenterMass(CM_REPORT);
    info_res(key_model);
    SetAminoCodes();
    std::printf("  > ===================================================================== \n");
}

// Whether describing a model said nothing. A model that repeats it is then
// described by taking its atoms, and only what the coordinates give is its
// own (SetMeanAbsCoordinates); after a model of which something was said
// (an atom of no known type or mass, residues counted otherwise than the
// read counted them, a sequence past its capacity, a trace) each model is
// described afresh, so that it is said of every model.
bool describedQuietly(const ModelRecord& m) {
    static const PooledStr<10> kNoClass("not_class");
    const int n = AtomsHeld(m);
    if (DEBUG != 0 || n < 1 || static_cast<int>(m.sequence.size()) - 1 >= MAXSEQCODES) return false;
    int residues = 0;
    for (int i = 1; i <= n; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (a.atomType == kNoClass || !(a.mass > 0.0f) || a.resIndex > MAXRES) return false;
        if (i == 1 || !SameResidue(a, m.PDB[i - 1])) ++residues;
    }
    return residues == m.nres;
}

// Whether the models read are a cyclic peptide, said when they are: the
// flag is the models', so models of a linear chain clear it.
void settleCyclic() {
    Cyclic = IsCyclic(MODELS[key_model]) ? 1 : 0;
    if (Cyclic) std::printf("  > %s ** Cyclic peptide \n", kTag);
}

// The close of a single model or of a range: the sequence is known and the
// chains are compared.
void PdbReader::closeSingleOrRange() {
    HaveSequence = 1;
    if (IsTrueDimer(key_model) > 0) {
        Xmer = 1;
        IsMonomer = 0;
    } else {
        Xmer = 0;
        IsMonomer = 1;
    }
    if (builder_.linked()) printCyanaDimer();
    if (Xmer || builder_.linked()) std::printf("  > %s  *** x-mer, %d [%d] chains \n", kTag, Nchains, CurrChain);
    else
        std::printf("  > %s  *** monomer, %d [%d] chains *** \n", kTag, Nchains, CurrChain);
    settleCyclic();
}

void PdbReader::closeAllModels() {
    printModelSummary("  > %s         *** SUMMARY ***\n", "  > %s --> %5d ATOM records read from file\n");
    HaveSequence = 1;
    if (Nchains != 1 && IsTrueDimer(key_model) > 0) {
        Xmer = 1;
        IsMonomer = 0;
    } else {
        Xmer = 0;
        IsMonomer = 1;
    }
    if (builder_.linked()) {
        printCyanaDimer();
        std::printf("  > %s ** x-mer, %d [%d] chains ** \n", kTag, Nchains, CurrChain);
    } else if (Xmer) {
        std::printf("  > %s ** x-mer, %d [%d] chains ** \n", kTag, Nchains, CurrChain);
    } else {
        std::printf("  > %s ** monomer, %d [%d] chains ** \n", kTag, Nchains, CurrChain);
    }
    settleCyclic();
}

// Models of another molecule are appended as asked, but said once: the
// analyses compare models residue by residue.
void warnIfSequenceDiffers(int held) {
    if (held < 1 || total_models <= held || static_cast<size_t>(held + 1) >= MODELS.size()) return;
    const ModelRecord& kept = MODELS[1];
    const ModelRecord& added = MODELS[held + 1];
    const int common = std::min(
        {kept.nres, added.nres, static_cast<int>(kept.DIH.size()) - 1, static_cast<int>(added.DIH.size()) - 1});
    int r = 1;
    while (r <= common && std::strcmp(kept.DIH[r].resName.c_str(), added.DIH[r].resName.c_str()) == 0 &&
           ResidueKeyOf(kept.DIH[r]) == ResidueKeyOf(added.DIH[r]))
        ++r;
    if (r > common && kept.nres == added.nres) return;
    auto describe = [r](const ModelRecord& m) {
        return r <= m.nres && static_cast<size_t>(r) < m.DIH.size()
                   ? std::string(m.DIH[r].resName.c_str()) + " " + std::to_string(m.DIH[r].resNum)
                   : std::string("no residue");
    };
    std::printf("  > %s ** Warning: the sequence of `%s' differs from the one in memory at residue %d "
                "(held: %s, read: %s); its models are appended\n",
                kTag, NoF_crd.c_str(), r, describe(kept).c_str(), describe(added).c_str());
}

bool PdbReader::run() {
    const int held = total_models;
    if (!readFile()) return false;
    warnIfSequenceDiffers(held);
    return true;
}

// A file of another reader (a STAR file, an XPLOR table, a CYANA or XEASY
// list, restraint files joined in one with no PDB file) is said at once with
// the command that reads it, rather than each of its lines as no PDB record.
// Of a file of several joined only the PDB files are read, and the models
// take the name of the one read.
bool PdbReader::anotherReadersFile() {
    std::string head(size_t{1} << 16, '\0');
    const long got = file_.readAt(0, head.data(), head.size());
    head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    const std::string lead = std::string("  > ") + kTag;
    JoinedText taken;
    switch (ShareOfJoinedHead(
        head, [this](std::string& text) { file_.appendRest(text); },
        {{FileKind::Pdb}, "PDB coordinates", lead.c_str(), false}, NoF_crd, taken)) {
        case JoinedShare::Refused: return true;
        case JoinedShare::All:
        case JoinedShare::Some:
            NoF_crd = NameOfRead(taken, NoF_crd);
            head = taken.text;
            file_.hold(std::move(taken.text));
            break;
        case JoinedShare::NotJoined: break;
    }
    return RefusedAsOtherKind(KindOfFileHead(head), {FileKind::Pdb}, lead.c_str(), NoF_crd);
}

bool PdbReader::readFile() {
    if (!file_.open(in_)) return refuseUnreadable();
    if (anotherReadersFile()) return false;
    Scan s;
    if (!scan(s)) return false;
    if (!chooseModels(s)) return false;
    ModelsBeforeRead before;
    commitHeader(s);
    maxAtomLines_ = s.maxAtomLines;
    atomLinesScanned_ = s.atomLines;
    modelo = mode_ == Mode::All ? 0 : first_;

    LineCursor cursor(file_, s.length);
    if (mode_ != Mode::All && s.models > 1 && !seekModel(cursor, first_)) {
        before.restore();
        MarkCommandFailed();
        return false;
    }
    int toRead = mode_ == Mode::All ? s.models : last_ - first_ + 1;
    const int firstRead = total_models + 1;
    MODELS.reserve(AverageModel + toRead + 2);
    for (int k = 1; k <= toRead; ++k) {
        if (k > 1 && cursor.atEnd()) {
            if (cursor.endedEarly()) return refuseChanged(before, CutAt::AfterModel);
            break;
        }
        const bool repeats = mode_ == Mode::All && k > 1 && quietModelBefore_ && s.repeats.repeats(k);
        if (!readModel(cursor, repeats))
            return overflow_ != ModelBuilder::FITS ? refuseOverflow(before) : refuseNoSlot(before);
        if (textChanged_ || cursor.endedEarly())
            return refuseChanged(before, lastModelClosed_ ? CutAt::AfterModel : CutAt::InsideModel);
        bool lastOfChoice = mode_ != Mode::All && (k == toRead || cursor.atEnd());
        if (lastOfChoice)
            printModelSummary("  > %s *** SUMMARY ***\n", "  > %s --> %5d ATOM records read from file \n");
        if (repeats) {
            SetMeanAbsCoordinates(builder_.model());
        } else {
            describeModel();
            quietModelBefore_ = describedQuietly(builder_.model());
            shareLinesWithModelBefore(k - 1);
        }
        if (lastOfChoice) {
            closeSingleOrRange();
            HoldFileBonds(s.bonds, firstRead, total_models);
            return keptUnlessChanged(before);
        }
    }
    closeAllModels();
    HoldFileBonds(s.bonds, firstRead, total_models);
    return keptUnlessChanged(before);
}

// The text ended, or changed, before the end the first pass found: a model
// cut short, or the models of two texts, would reach every later figure and
// file, so the read is undone and the command fails.
bool PdbReader::refuseChanged(ModelsBeforeRead& before, CutAt cut) {
    const ModelRecord& m = builder_.model();
    const std::string where = cut == CutAt::AfterModel ? Formatted(": it ends after model %d", m.modelNumber)
                              : cut == CutAt::InsideModel
                                  ? Formatted(": it ends inside model %d, after %d of its atoms", m.modelNumber,
                                              m.natoms)
                                  : std::string();
    before.restore();
    std::printf("  > %s ** File `%s' changed while it was read%s; nothing read, the models in memory stay as they "
                "were\n",
                kTag, NoF_crd.c_str(), where.c_str());
    MarkCommandFailed();
    return false;
}

// True, the read kept, when the file did not change while it was read; else
// the read is undone.
bool PdbReader::keptUnlessChanged(ModelsBeforeRead& before) {
    if (file_.changedSinceOpened()) return refuseChanged(before, CutAt::Unknown);
    before.keep();
    return true;
}

}  // namespace

bool read_coords_pdb(std::FILE* in, const char* choice) {
    if (!in) return false;
    PdbReader reader(in, choice);
    return reader.run();
}

int IsTrueDimer(int model) {
    const bool trace = DEBUG > 0 || DEBUG == -1;
    if (MODELS.size() < 2) return 0;
    const ModelRecord& m = MODELS[1];
    const int nres = std::min(m.nres, static_cast<int>(m.DIH.size()) - 1);
    auto finish = [&](int k) {
        if (trace) std::printf("\n  > ReadCoordsPdb - IsTrueDimer(): at the end, returning k = %d\n", k);
        return k;
    };
    if (nres < 1) return finish(0);
    int a = 1, k = 0;
    for (;;) {
        int b = 1;
        while (b <= nres && m.DIH[b].chainNumber == m.DIH[a].chainNumber) ++b;
        while (b <= nres && a <= nres) {
            const DihedralRecord& ra = m.DIH[a];
            const DihedralRecord& rb = m.DIH[b];
            if (trace)
                std::printf("\n  > ReadCoordsPdb - IsTrueDimer() - detecting dimer: comparing  %2d  %s %3d %3s with "
                            "%2d  %s %3d %3s -- %2d",
                            model, ra.chain.c_str(), ra.resNum, ra.resName.c_str(), model, rb.chain.c_str(), rb.resNum,
                            rb.resName.c_str(), k);
            if (ra.resName != rb.resName) return finish(-1);
            ++k;
            ++a;
            ++b;
            if (k > 10) break;
        }
        if (k == 0 || k > 10) return finish(k);
        ++a;
        if (a > nres) return finish(k);
    }
}

}  // namespace quillon
