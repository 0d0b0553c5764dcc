#include "star/star_scanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#include "core/file_kinds.h"
#include "core/fileio.h"
#include "core/text_lines.h"

namespace quillon {

namespace {

// Space, tab, the line ends and every other control byte separate tokens, so
// stray bytes never glue two values together.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Whether the byte at p ends a line: a line feed, or a carriage return that
// no line feed follows (the CR of CR LF leaves the end to its LF).
inline bool EndsLine(const char* p, const char* end) {
    return *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
}

inline bool IsLineEndByte(char c) { return c == '\n' || c == '\r'; }

// The piece of a stream read at a time.
constexpr size_t kStreamPiece = 1 << 16;

// Past the blanks at p, counting the line ends among them. Columns are
// padded with spaces, so runs of spaces take the short way.
inline const char* SkipBlanks(const char* p, const char* end, int& line) {
    for (;;) {
        while (p < end && *p == ' ') ++p;
        if (p == end || !IsBlank(*p)) return p;
        if (EndsLine(p, end)) ++line;
        ++p;
    }
}

// What the first byte of a word says of it, for the plain values of loops.
enum class FirstByte : unsigned char {
    Plain,          // the word is a value
    MaybeReserved,  // d, s, l or g: it may be data_, save_, stop_, loop_ or global_
    Semicolon,      // a text field where it begins a line
    Lexed,          // a comment, a quoted value or a tag
};

struct FirstByteTable {
    FirstByte of[256] = {};
    constexpr FirstByteTable() {
        for (char c : {'d', 'D', 's', 'S', 'l', 'L', 'g', 'G'})
            of[static_cast<unsigned char>(c)] = FirstByte::MaybeReserved;
        of[static_cast<unsigned char>(';')] = FirstByte::Semicolon;
        for (char c : {'#', '\'', '"', '_'}) of[static_cast<unsigned char>(c)] = FirstByte::Lexed;
    }
};
constexpr FirstByteTable kFirstBytes;

// The first blank at or after p (or end). Eight bytes are tested at once
// where a word of them can be read: a byte below '!' sets its high bit in
// (x - 0x21..21) & ~x, and the lowest such byte is exact (a borrow only
// reaches the bytes above it), which is the first in the text on a
// little-endian machine.
inline const char* WordEnd(const char* p, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    while (end - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t blanks = (x - kOnes * 0x21) & ~x & (kOnes * 0x80);
        if (blanks != 0) return p + __builtin_ctzll(blanks) / 8;
        p += 8;
    }
#endif
    while (p < end && !IsBlank(*p)) ++p;
    return p;
}

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// A piece of the input for a message: short, so a 10 MB line never floods
// the screen.
std::string Excerpt(std::string_view text) {
    const size_t kMax = 40;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

// The part of a tag that names the item within its category.
std::string_view ItemName(std::string_view tag) {
    const size_t dot = tag.find('.');
    if (dot != std::string_view::npos) return tag.substr(dot + 1);
    return tag.substr(!tag.empty() && tag[0] == '_' ? 1 : 0);
}

}  // namespace

StarScanner::StarScanner(std::string_view text)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {
    SkipStartMarks(text);
}

StarScanner::StarScanner(std::FILE* stream, std::string head) : stream_(stream), piece_(std::move(head)) {
    if (piece_.size() < kStreamPiece) ReadMoreOfStream(VisibleEnd());
    begin_ = pos_ = piece_.data();
    end_ = begin_ + VisibleEnd();
    SkipStartMarks(std::string_view(piece_));
}

void StarScanner::SkipStartMarks(std::string_view text) {
    if (StartsWithByteOrderMark(text)) {
        begin_ += kByteOrderMark.size();  // a UTF-8 byte-order mark is no part of the first token
        pos_ = begin_;
    } else if (text.size() >= 2 &&
               (std::memcmp(text.data(), "\xFF\xFE", 2) == 0 || std::memcmp(text.data(), "\xFE\xFF", 2) == 0)) {
        // Scanning UTF-16 byte by byte would give nothing but noise.
        lexFault_ = "the text is UTF-16 (it begins with a byte-order mark): convert it to plain text first";
        lexFaultLine_ = 1;
        pos_ = end_;
        streamDone_ = true;
    }
}

// The end of the last whole line of the piece (a CR at its very end may be
// the first byte of a CR LF); the whole piece once the stream is over.
size_t StarScanner::VisibleEnd() const {
    if (streamDone_) return piece_.size();
    for (size_t at = piece_.size(); at > 0; --at) {
        const char c = piece_[at - 1];
        if (c == '\n' || (c == '\r' && at < piece_.size())) return at;
    }
    return 0;
}

// Appends pieces of the stream until one holds a line end, the stream ends
// or the line after `visibleEnd` grows past kLongestLine (a file without line
// ends: the text then ends before that line, which is said).
void StarScanner::ReadMoreOfStream(size_t visibleEnd) {
    char buffer[kStreamPiece];
    while (!streamDone_) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stream_);
        if (n == 0) {
            streamDone_ = true;
            whole_ = whole_ && !std::ferror(stream_);
            return;
        }
        piece_.append(buffer, n);
        if (std::find_if(buffer, buffer + n, IsLineEndByte) != buffer + n) return;
        if (piece_.size() - visibleEnd > kLongestLine) {
            piece_.resize(visibleEnd);
            streamDone_ = true;
            whole_ = false;
            SayLineTooLong(InputNameOf(stream_), lexLine_);
        }
    }
}

bool StarScanner::Refill() {
    if (!stream_ || streamDone_) return false;
    const char* const data = piece_.data();
    const auto held = [&](const char* p) {
        return std::less_equal<const char*>()(data, p) && std::less_equal<const char*>()(p, data + piece_.size());
    };
    // What is let go: the text before the tokens still in use and the byte
    // before them, which tells whether a line begins there.
    const char* keep = pos_;
    auto keepFrom = [&](const StarToken& token) {
        if (held(token.text.data())) keep = std::min(keep, token.text.data());
    };
    for (const StarToken& token : row_) keepFrom(token);
    if (havePending_) keepFrom(pending_.word);
    if (holdTag_) keepFrom(tag_);
    const size_t drop = keep > begin_ ? static_cast<size_t>(keep - 1 - data) : 0;
    const size_t visibleEnd = static_cast<size_t>(end_ - data);
    const size_t beginAt = static_cast<size_t>(begin_ - data) - std::min(drop, static_cast<size_t>(begin_ - data));
    const size_t posAt = static_cast<size_t>(pos_ - data) - drop;
    auto offsetOf = [&](const StarToken& token) {
        return held(token.text.data()) ? static_cast<size_t>(token.text.data() - data) - drop : std::string::npos;
    };
    std::vector<size_t> rowAt;
    rowAt.reserve(row_.size());
    for (const StarToken& token : row_) rowAt.push_back(offsetOf(token));
    const size_t pendingAt = havePending_ ? offsetOf(pending_.word) : std::string::npos;
    const size_t tagAt = holdTag_ ? offsetOf(tag_) : std::string::npos;

    piece_.erase(0, drop);
    ReadMoreOfStream(visibleEnd - drop);
    const char* const now = piece_.data();
    auto rebase = [now](StarToken& token, size_t at) {
        if (at != std::string::npos) token.text = std::string_view(now + at, token.text.size());
    };
    for (size_t k = 0; k < row_.size(); ++k) rebase(row_[k], rowAt[k]);
    if (havePending_) rebase(pending_.word, pendingAt);
    if (holdTag_) rebase(tag_, tagAt);
    begin_ = now + beginAt;
    pos_ = now + posAt;
    end_ = now + VisibleEnd();
    return static_cast<size_t>(end_ - now) > visibleEnd - drop;
}

bool StarScanner::AtLineStart() const { return pos_ == begin_ || IsLineEndByte(pos_[-1]); }

// A text field runs from a ';' that begins a line to the next line that
// begins with ';'. Its value lies between the two, without the line end
// before the closing ';'.
StarToken StarScanner::LexTextField() {
    StarToken word;
    word.line = lexLine_;
    word.quoted = true;
    const char* start = pos_ + 1;
    const char* p = start;
    // More of a stream's text, the places held moved with it.
    auto more = [&]() {
        const size_t startAt = static_cast<size_t>(start - pos_), at = static_cast<size_t>(p - pos_);
        const bool got = Refill();
        start = pos_ + startAt;
        p = pos_ + at;
        return got;
    };
    for (;;) {
        p = FindLineEnd(p, end_);
        if (p == end_ && more()) continue;
        if (p == end_) {
            lexFault_ = "text field (a line beginning with ';') is not closed before the end of the text";
            lexFaultOpenValue_ = OpenValue::AtTextEnd;
            lexFaultLine_ = word.line;
            word.text = std::string_view(start, static_cast<size_t>(end_ - start));
            pos_ = end_;
            return word;
        }
        // Whether the next line begins with ';' is known once it is held.
        if (p + LineEndLength(p, end_) == end_) more();
        ++lexLine_;
        const char* next = p + LineEndLength(p, end_);
        if (next < end_ && *next == ';') break;
        p = next;
    }
    const char* last = p;
    word.text = std::string_view(start, static_cast<size_t>(last - start));
    pos_ = p + LineEndLength(p, end_) + 1;
    return word;
}

// A quote closes only where a blank or the end of the text follows it, so
// 'O5'' is the value O5' (STAR and CIF). A value in quotes never spans lines.
StarToken StarScanner::LexQuoted() {
    StarToken word;
    word.line = lexLine_;
    word.quoted = true;
    const char quote = *pos_;
    const char* start = pos_ + 1;
    for (const char* p = start; p < end_ && !IsLineEndByte(*p); ++p) {
        if (*p == quote && (p + 1 == end_ || IsBlank(p[1]))) {
            word.text = std::string_view(start, static_cast<size_t>(p - start));
            pos_ = p + 1;
            return word;
        }
    }
    // Not closed: the rest of the line is the value, so the values after it
    // in a loop row are not shifted. Where the text ends on that line, the
    // file was cut inside the value, which is said as such.
    const char* stop = start;
    while (stop < end_ && !IsLineEndByte(*stop)) ++stop;
    pos_ = stop;
    const bool textEnds = stop == end_ && (!stream_ || streamDone_);
    while (stop > start && IsBlank(stop[-1])) --stop;
    word.text = std::string_view(start, static_cast<size_t>(stop - start));
    lexFault_ = std::string("quote ") + quote +
                (textEnds ? " is not closed before the end of the text" : " is not closed on its line");
    lexFaultOpenValue_ = textEnds ? OpenValue::AtTextEnd : OpenValue::OnItsLine;
    lexFaultLine_ = word.line;
    return word;
}

StarScanner::Token StarScanner::Lex() {
    Token t;
    for (;;) {
        pos_ = SkipBlanks(pos_, end_, lexLine_);
        if (pos_ == end_ && Refill()) continue;
        if (pos_ == end_) {
            t.kind = Kind::End;  // on the last line that holds anything
            t.word.line = (pos_ > begin_ && IsLineEndByte(pos_[-1])) ? lexLine_ - 1 : lexLine_;
            return t;
        }
        if (AtLineStart() && StartsWithByteOrderMark(std::string_view(pos_, static_cast<size_t>(end_ - pos_)))) {
            pos_ += kByteOrderMark.size();  // a file joined from several: the mark of one at a line start
            continue;
        }
        if (*pos_ != '#') break;
        while (pos_ < end_ && !IsLineEndByte(*pos_)) ++pos_;  // a comment runs to its line end
    }
    if (*pos_ == ';' && AtLineStart()) {
        t.kind = Kind::Value;
        t.word = LexTextField();
        return t;
    }
    if (*pos_ == '\'' || *pos_ == '"') {
        t.kind = Kind::Value;
        t.word = LexQuoted();
        return t;
    }
    const char* start = pos_;
    pos_ = WordEnd(pos_, end_);
    const std::string_view text(start, static_cast<size_t>(pos_ - start));
    t.word.text = text;
    t.word.line = lexLine_;
    t.kind = KindOfWord(text);
    if (t.kind == Kind::Block || t.kind == Kind::Save) t.word.text = text.substr(5);
    return t;
}

// What an unquoted word is: a tag, a reserved word, or a value.
StarScanner::Kind StarScanner::KindOfWord(std::string_view word) {
    switch (Lower(word[0])) {
        case '_': return Kind::Tag;
        case 'd': return StartsNoCase(word, "data_") ? Kind::Block : Kind::Value;
        case 's':
            if (StartsNoCase(word, "save_")) return Kind::Save;
            return SameNoCase(word, "stop_") ? Kind::Stop : Kind::Value;
        case 'l': return SameNoCase(word, "loop_") ? Kind::Loop : Kind::Value;
        case 'g': return SameNoCase(word, "global_") ? Kind::Global : Kind::Value;
        default: return Kind::Value;
    }
}

// The values of a loop row that stand as plain words, read straight into
// the row: the way of nearly every value of a large loop. It stops before
// anything else (a comment, a quote, a text field, a tag or reserved word,
// the end of the text) and leaves that to Lex; true when the row is whole.
bool StarScanner::TakePlainValues() {
    // In locals: the stores into the row could otherwise alias the members.
    const char* p = pos_;
    const char* end = end_;
    int line = lexLine_;
    const size_t width = loopTags_.size();
    while (row_.size() < width) {
        p = SkipBlanks(p, end, line);
        if (p == end) {
            pos_ = p;
            lexLine_ = line;
            const bool more = Refill();  // the piece moves, even at the stream's end
            p = pos_;
            end = end_;
            if (!more) break;
            continue;
        }
        const FirstByte first = kFirstBytes.of[static_cast<unsigned char>(*p)];
        if (first == FirstByte::Lexed || (first == FirstByte::Semicolon && (p == begin_ || IsLineEndByte(p[-1]))))
            break;
        const char* stop = WordEnd(p, end);
        const std::string_view word(p, static_cast<size_t>(stop - p));
        if (first == FirstByte::MaybeReserved && KindOfWord(word) != Kind::Value) break;
        if (row_.empty()) rowLine_ = line;
        // Written field by field where it is kept: a token made apart and
        // copied in was read back from stores of other sizes, which stalls.
        StarToken& token = row_.emplace_back();
        token.text = word;
        token.line = line;
        p = stop;
    }
    pos_ = p;
    lexLine_ = line;
    return row_.size() == width;
}

StarScanner::Token StarScanner::Take() {
    if (havePending_) {
        havePending_ = false;
        return pending_;
    }
    return Lex();
}

void StarScanner::PutBack(const Token& t) {
    pending_ = t;
    havePending_ = true;
}

StarEvent StarScanner::Emit(StarEvent e, int line) {
    line_ = line;
    return e;
}

StarEvent StarScanner::Fault(std::string message, int line) {
    message_ = std::move(message);
    return Emit(StarEvent::Problem, line);
}

// A fault the lexer met comes out before the token it concerns is used (or,
// for the value of an item, right after the item).
StarEvent StarScanner::TakeLexFault() {
    std::string message;
    message.swap(lexFault_);
    openValue_ = lexFaultOpenValue_;
    lexFaultOpenValue_ = OpenValue::None;
    return Fault(std::move(message), lexFaultLine_);
}

// A frame left open by a new frame, a new block or the end of the text is
// reported, then ended; the token that ended it is read again afterwards.
StarEvent StarScanner::LeaveOpenFrame(const Token& t) {
    PutBack(t);
    if (!frameFaultGiven_) {
        frameFaultGiven_ = true;
        return Fault("save frame '" + Excerpt(frame_) + "' is not closed by save_", t.word.line);
    }
    frameFaultGiven_ = false;
    inFrame_ = false;
    name_ = frame_;
    frame_ = {};
    return Emit(StarEvent::FrameEnd, t.word.line);
}

// Ends the loop at token t (stop_ is consumed, anything else read again).
// A row left short is reported before the loop's end.
StarEvent StarScanner::CloseLoop(const Token& t) {
    closedByStop_ = t.kind == Kind::Stop;
    if (!closedByStop_) PutBack(t);
    mode_ = Mode::Items;
    if (row_.empty()) return Emit(StarEvent::LoopEnd, t.word.line);
    mode_ = Mode::LoopClosing;
    const std::string message = "loop row has " + std::to_string(row_.size()) + " of its " +
                                std::to_string(loopTags_.size()) + " values when the loop ends";
    row_.clear();
    shortLoopEnd_ = t.word.line;
    return Fault(message, rowLine_);
}

StarEvent StarScanner::NextInLoop(const Token& t, bool& done) {
    done = true;
    switch (mode_) {
        case Mode::LoopTags:
            if (t.kind == Kind::Tag) {
                // Held apart from the text: a stream's piece moves on.
                loopTags_.push_back(t.word);
                loopTags_.back().text = loopTagTexts_.emplace_back(t.word.text);
                done = false;
                return StarEvent::End;
            }
            PutBack(t);
            if (loopTags_.empty()) {
                mode_ = Mode::SkipLoopValues;
                return Fault("loop_ has no tags", loopLine_);
            }
            mode_ = Mode::LoopValues;
            row_.reserve(loopTags_.size());
            return Emit(StarEvent::LoopBegin, loopLine_);
        case Mode::LoopValues:
            if (t.kind != Kind::Value) return CloseLoop(t);
            if (row_.empty()) rowLine_ = t.word.line;
            row_.push_back(t.word);
            if (row_.size() < loopTags_.size()) {
                done = false;
                return StarEvent::End;
            }
            return Emit(StarEvent::LoopRow, rowLine_);
        default:  // values of a loop without tags belong to nothing
            done = false;
            if (t.kind != Kind::Value) {
                if (t.kind != Kind::Stop) PutBack(t);
                mode_ = Mode::Items;
            }
            return StarEvent::End;
    }
}

StarEvent StarScanner::NextOutsideLoop(const Token& t, bool& done) {
    done = true;
    switch (t.kind) {
        case Kind::Tag: {
            tag_ = t.word;
            holdTag_ = true;  // while the value is read
            const Token value = Take();
            holdTag_ = false;
            if (value.kind != Kind::Value) {
                PutBack(value);
                return Fault("tag " + Excerpt(tag_.text) + " has no value", tag_.line);
            }
            value_ = value.word;
            return Emit(StarEvent::Item, tag_.line);
        }
        case Kind::Value: return Fault("value '" + Excerpt(t.word.text) + "' has no tag", t.word.line);
        case Kind::Block:
            if (inFrame_) return LeaveOpenFrame(t);
            name_ = t.word.text;
            return Emit(StarEvent::BlockBegin, t.word.line);
        case Kind::Save:
            if (!t.word.text.empty()) {
                if (inFrame_) return LeaveOpenFrame(t);
                inFrame_ = true;
                frameText_ = std::string(t.word.text);
                frame_ = name_ = frameText_;
                return Emit(StarEvent::FrameBegin, t.word.line);
            }
            if (!inFrame_) return Fault("save_ closes no save frame", t.word.line);
            inFrame_ = false;
            name_ = frame_;
            frame_ = {};
            return Emit(StarEvent::FrameEnd, t.word.line);
        case Kind::Loop:
            mode_ = Mode::LoopTags;
            loopTags_.clear();
            loopTagTexts_.clear();
            loopLine_ = t.word.line;
            done = false;
            return StarEvent::End;
        case Kind::Stop: return Fault("stop_ outside a loop", t.word.line);
        case Kind::Global:
            return Fault("global_ blocks are not read; their items count as items of the block", t.word.line);
        case Kind::End:
            if (inFrame_) return LeaveOpenFrame(t);
            ended_ = true;
            return Emit(StarEvent::End, t.word.line);
    }
    return Emit(StarEvent::End, t.word.line);
}

StarEvent StarScanner::Next() {
    shortLoopEnd_ = 0;
    openValue_ = OpenValue::None;
    if (ended_) return StarEvent::End;
    if (mode_ == Mode::LoopClosing) {
        mode_ = Mode::Items;
        return Emit(StarEvent::LoopEnd, line_);
    }
    if (mode_ == Mode::LoopValues && row_.size() == loopTags_.size()) row_.clear();
    if (!lexFault_.empty()) return TakeLexFault();
    for (;;) {
        if (mode_ == Mode::LoopValues && !havePending_ && TakePlainValues()) return Emit(StarEvent::LoopRow, rowLine_);
        const Token t = Take();
        if (!lexFault_.empty()) {
            PutBack(t);
            return TakeLexFault();
        }
        bool done = false;
        const StarEvent e = mode_ == Mode::Items ? NextOutsideLoop(t, done) : NextInLoop(t, done);
        if (done) return e;
    }
}

std::string CutLoopCheck::atProblem(const StarScanner& scan) {
    char why[96];
    if (scan.ShortLoopEnd() > 0) {
        std::snprintf(why, sizeof why, "its values are no multiple of its %d tags, the loop ends at line %6d",
                      static_cast<int>(scan.Tags().size()), scan.ShortLoopEnd());
        return why;
    }
    if (scan.ValueLeftOpen() == StarScanner::OpenValue::AtTextEnd) {
        std::snprintf(why, sizeof why, "the text ends inside a value of it, line %6d", scan.Line());
        return why;
    }
    if (scan.ValueLeftOpen() == StarScanner::OpenValue::OnItsLine && openLine_ == 0) openLine_ = scan.Line();
    return "";
}

std::string CutLoopCheck::atEnd(const StarScanner& scan) const {
    if (openLine_ == 0 || scan.LoopClosedByStop()) return "";
    char why[112];
    std::snprintf(why, sizeof why,
                  "a value of it is left open at line %6d and no stop_ closes the loop: the file ends inside it",
                  openLine_);
    return why;
}

int StarColumn(const std::vector<StarToken>& tags, std::string_view name) {
    const bool whole = !name.empty() && name[0] == '_';
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string_view tag = tags[i].text;
        if (SameNoCase(whole ? tag : ItemName(tag), name)) return static_cast<int>(i);
    }
    return -1;
}

std::string_view StarCategory(std::string_view tag) { return tag.substr(0, tag.find('.')); }

namespace {

// The number of the line of `text` that begins at `offset`.
long LineNumberAt(std::string_view text, size_t offset) {
    long lineNo = 1;
    size_t at = 0;
    for (std::string_view line; at < offset && NextTextLine(text, at, line);) ++lineNo;
    return lineNo;
}

}  // namespace

bool ReadStarText(std::FILE* in, std::string& text) {
    text.clear();
    return AppendStarText(in, text);
}

bool AppendStarText(std::FILE* in, std::string& text) {
    struct stat st;
    if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        try {
            text.reserve(text.size() + static_cast<size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            // The text grows as it is read instead: a file larger than the
            // memory left that has no line ends is then told by its line.
        }
    }
    char buffer[1 << 16];
    size_t n;
    size_t lineStart = text.size();  // where the last line read so far begins
    while (lineStart > 0 && !IsLineEndByte(text[lineStart - 1])) --lineStart;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, n);
        for (size_t at = text.size(); at > text.size() - n; --at) {
            if (IsLineEndByte(text[at - 1])) {
                lineStart = at;
                break;
            }
        }
        if (text.size() - lineStart > kLongestLine) {
            // No line of a STAR file (a file without line ends): what was
            // read before it is taken, the rest is not held.
            text.resize(lineStart);
            text.shrink_to_fit();
            SayLineTooLong(InputNameOf(in), LineNumberAt(text, lineStart));
            return false;
        }
    }
    return !std::ferror(in);
}

bool ReadStarHead(std::FILE* in, std::string& head) {
    head.clear();
    char buffer[kStreamPiece];
    long lines = 0;
    size_t n;
    while (lines < kKindLines && head.size() <= kLongestLine && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        head.append(buffer, n);
        lines += std::count(buffer, buffer + n, '\n');
    }
    return !std::ferror(in);
}

}  // namespace quillon
