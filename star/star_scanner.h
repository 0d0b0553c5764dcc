// The one scanner of STAR-family text (NEF, NMR-STAR 2.1/3.x, mmCIF): data
// blocks, save frames, tag/value items and loops, with quoted values,
// semicolon text fields and comments, as STAR and CIF define them.
//
// The scanner is a pull parser over text held in memory: each Next() returns
// one event, and a loop is handed over one row at a time, so a reader streams
// a 100,000-row loop without the file ever being held as tokens. Every token
// is a view into the text (the caller keeps the text alive), so scanning
// allocates nothing per value. Every token knows its line, so readers report
// bad rows by line. It keeps no global state: any number of scanners may run.
//
//   std::string text;
//   if (!ReadStarText(stream, text)) ...
//   StarScanner scan(text);           // or StarScanner scan(stream, ""): a piece of the file at a time
//   for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
//       if (e == StarEvent::LoopBegin) column = StarColumn(scan.Tags(), "Cartn_x");
//       if (e == StarEvent::LoopRow) use(scan.Row()[column].text, scan.Row()[column].line);
//       if (e == StarEvent::Problem) report(scan.Message(), scan.Line());
//   }
#pragma once
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A tag or a value as it stands in the text.
struct StarToken {
    // Without its quotes; a text field without its ';' lines (from the
    // character after the opening ';' to the line end before the closing one).
    std::string_view text;
    int line = 0;         // line (from 1) where the token begins
    bool quoted = false;  // in quotes or a text field: '.' and '?' are then plain text

    // STAR's unquoted null markers: "." (not applicable) and "?" (unknown).
    bool IsNull() const { return !quoted && (text == "." || text == "?"); }
};

enum class StarEvent {
    BlockBegin,  // data_NAME: Name()
    FrameBegin,  // save_NAME: Name()
    FrameEnd,    // save_ (or a frame left open): Name() of the frame it ends
    Item,        // a tag and its value outside loops: Tag(), Value()
    LoopBegin,   // loop_ and its tags, known whole: Tags()
    LoopRow,     // one row of as many values as the loop has tags: Row()
    LoopEnd,     // the loop is over (stop_, or the next tag, loop or frame)
    Problem,     // a syntax fault, scanning goes on: Message(), Line()
    End,         // the text is over; every later call returns End again
};

class StarScanner {
public:
    // The text must outlive the scanner and every token taken from it.
    explicit StarScanner(std::string_view text);
    // The text of a stream from where it stands, after `head`, which was
    // read from it already: the scanner holds a piece of the text at a time
    // (the lines not yet scanned and the row being read), so a file of
    // hundreds of megabytes is never held whole. A token is then valid until
    // the next call of Next(); the tags of a loop and the frame's name, to
    // the loop's or frame's end.
    StarScanner(std::FILE* stream, std::string head);
    StarScanner(const StarScanner&) = delete;
    StarScanner& operator=(const StarScanner&) = delete;

    StarEvent Next();

    // Line of the current event: the block, frame or tag line, a row's first
    // value, the place of a problem.
    int Line() const { return line_; }
    // Name after data_ or save_ of BlockBegin, FrameBegin and FrameEnd.
    std::string_view Name() const { return name_; }
    const StarToken& Tag() const { return tag_; }
    const StarToken& Value() const { return value_; }
    // Tags of the current loop, from LoopBegin to LoopEnd.
    const std::vector<StarToken>& Tags() const { return loopTags_; }
    const std::vector<StarToken>& Row() const { return row_; }
    const std::string& Message() const { return message_; }
    // While the current event is the problem of a loop whose values are no
    // multiple of its tags (a row left short), the line where the loop
    // ended; 0 otherwise. Every row of such a loop may be shifted.
    int ShortLoopEnd() const { return shortLoopEnd_; }
    // While the current event is the problem of a value whose quotes or
    // text field are not closed: whether its line goes on to the end of the
    // text (the file was cut inside it) or the text goes on after it.
    enum class OpenValue { None, OnItsLine, AtTextEnd };
    OpenValue ValueLeftOpen() const { return openValue_; }
    // At LoopEnd: whether stop_ closed the loop (rather than the next tag,
    // loop, frame or block, or the end of the text).
    bool LoopClosedByStop() const { return closedByStop_; }
    // Name of the save frame open at the current event; empty outside frames.
    std::string_view FrameName() const { return frame_; }
    // Whether the stream was read to its end: false after a read error or a
    // line longer than kLongestLine (said, and the text ends before it).
    bool ReadWhole() const { return whole_; }

private:
    enum class Kind { Tag, Value, Block, Save, Loop, Stop, Global, End };
    struct Token {
        Kind kind = Kind::End;
        StarToken word;  // the value, the tag, or the name of data_/save_
    };
    enum class Mode { Items, LoopTags, LoopValues, LoopClosing, SkipLoopValues };

    Token Lex();
    static Kind KindOfWord(std::string_view word);
    bool TakePlainValues();
    StarToken LexTextField();
    StarToken LexQuoted();
    bool AtLineStart() const;
    Token Take();
    void PutBack(const Token& t);
    StarEvent Emit(StarEvent e, int line);
    StarEvent Fault(std::string message, int line);
    StarEvent TakeLexFault();
    // Each handles one token; done is false when the token gives no event.
    StarEvent NextOutsideLoop(const Token& t, bool& done);
    StarEvent NextInLoop(const Token& t, bool& done);
    StarEvent CloseLoop(const Token& t);
    StarEvent LeaveOpenFrame(const Token& t);
    void SkipStartMarks(std::string_view text);
    // Reading a stream: more of its text past end_, the text that no token
    // in use views let go; false at the stream's end.
    bool Refill();
    void ReadMoreOfStream(size_t visibleEnd);
    size_t VisibleEnd() const;

    const char* begin_;
    const char* pos_;
    const char* end_;
    // A stream's text: the piece held, from begin_ (or the byte before it)
    // to end_, the end of its last whole line, and the part of a line after.
    std::FILE* stream_ = nullptr;
    std::string piece_;
    bool streamDone_ = false;
    bool whole_ = true;
    bool holdTag_ = false;  // the tag of an item is in use while its value is read
    int lexLine_ = 1;
    std::string lexFault_;                           // a fault met while lexing, not yet reported
    OpenValue lexFaultOpenValue_ = OpenValue::None;  // that fault is a value left open
    int lexFaultLine_ = 0;

    Token pending_;  // one token read again after a look-ahead
    bool havePending_ = false;
    bool frameFaultGiven_ = false;  // the open frame's problem is out, its end comes next

    Mode mode_ = Mode::Items;
    std::string_view frame_;
    std::string frameText_;  // frame_ views it
    bool inFrame_ = false;
    bool ended_ = false;

    int line_ = 0;
    std::string_view name_;
    StarToken tag_, value_;
    std::vector<StarToken> loopTags_, row_;
    std::deque<std::string> loopTagTexts_;  // the texts loopTags_ view
    int loopLine_ = 0;
    int rowLine_ = 0;
    int shortLoopEnd_ = 0;
    OpenValue openValue_ = OpenValue::None;
    bool closedByStop_ = false;
    std::string message_;
};

// Whether a loop of a file was cut inside a row: fed the problems of one
// loop and its end, it gives the reason when one of its rows was left short
// (every row after may be shifted), when the text ends inside a value in
// quotes or a text field, or when a value left open on its line is followed
// by no stop_ (the file ends after it); "" while none is seen.
class CutLoopCheck {
public:
    void begin() { openLine_ = 0; }
    std::string atProblem(const StarScanner& scan);
    std::string atEnd(const StarScanner& scan) const;

private:
    int openLine_ = 0;  // the line of a value left open in the loop
};

// The index of a loop tag by name, or -1. A name that begins with '_' is
// compared with whole tags; another name with the part of a tag after its
// category ("_Atom_site.Cartn_x" answers "Cartn_x"; a tag without a category,
// as NMR-STAR 2.1's "_Residue_label", answers "Residue_label"). Case is ignored.
int StarColumn(const std::vector<StarToken>& tags, std::string_view name);

// The category of a tag: "_nef_sequence" of "_nef_sequence.chain_code"; a
// tag without a '.' is its own category.
std::string_view StarCategory(std::string_view tag);

// The whole stream into text; false (after a read error) when it failed. A
// line longer than kLongestLine ends it: the text holds the lines before it,
// the line is said (SayLineTooLong) and the command fails.
bool ReadStarText(std::FILE* in, std::string& text);
// The same, the rest of the stream appended to `text` (its head, read by
// ReadStarHead).
bool AppendStarText(std::FILE* in, std::string& text);

// The first lines of a stream, read from it: at least the kKindLines lines
// that tell the kind of its file (core/file_kinds.h) where it has them, no
// more than a line of kLongestLine bytes; the head a StarScanner of the
// stream goes on from. False after a read error.
bool ReadStarHead(std::FILE* in, std::string& head);

}  // namespace quillon
