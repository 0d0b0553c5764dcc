#include "restraints/amber_reader.h"

#include <cstdio>
#include <memory>

#include "core/fileio.h"
#include "model/read_undo.h"
#include "model/state_fingerprint.h"
#include "model/state.h"

namespace quillon {

namespace {

// The namelists of the last read, shared: the undo of every later read (of
// any file) keeps them as that read found them, where a copy of a list of
// thousands of texts was made at each.
struct ListedNamelists {
    std::shared_ptr<const std::vector<std::string>> texts = std::make_shared<const std::vector<std::string>>();
};
void HashState(StateHash& h, const ListedNamelists& listed) { HashState(h, *listed.texts); }

ListedNamelists namelists;
const ResetHook forgetNamelists(ResetScope::FullReset, [] { namelists = ListedNamelists(); });
const ModuleState namelistsOfReads("namelists", namelists);

// The characters of a stream, counted from the last line end: a line longer
// than kLongestLine ends the read (EndReadAtLongLine), as the end of the
// file does.
class AmberText {
public:
    explicit AmberText(std::FILE* in) : in_(in) {}
    // Unlocked: the stream is the read's alone, and a lock taken per
    // character cost a quarter of the read.
    int next() {
        const int c = getc_unlocked(in_);
        if (c == EOF) return EOF;
        lineLength_ = c == '\n' || c == '\r' ? 0 : lineLength_ + 1;
        if (lineLength_ <= kLongestLine) return c;
        EndReadAtLongLine(in_, lineLength_);
        tooLong_ = true;
        return EOF;
    }
    // Whether the read ended at a line longer than kLongestLine.
    bool tooLong() const { return tooLong_; }

private:
    std::FILE* in_;
    size_t lineLength_ = 0;
    bool tooLong_ = false;
};

// The characters up to the end of a namelist (included): the next '&' or a
// '/', the two ends AMBER takes ("&end", "/"). A ',' or '=' is taken as a
// blank and line ends (LF, CR) are dropped; false at the end of the file.
bool collectTo(AmberText& in, std::string& text) {
    for (int c = in.next(); c != EOF; c = in.next()) {
        if (c == '\n' || c == '\r') continue;
        text += c == ',' || c == '=' ? ' ' : static_cast<char>(c);
        if (c == '&' || c == '/') return true;
    }
    return false;
}

}  // namespace

// A namelist runs from an '&' to its end and the rest of that line
// ("&rst ... &end", "&rst ... /").
int getrst(std::FILE* stream) {
    const StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    std::vector<std::string> listed;
    AmberText in(stream);
    int c;
    while ((c = in.next()) != EOF) {
        if (c != '&') continue;
        std::string text = "&";
        const bool closed = collectTo(in, text);
        while (closed && (c = in.next()) != EOF && c != '\n' && c != '\r') text += static_cast<char>(c);
        if (in.tooLong()) break;  // a namelist cut there is none
        text.erase(text.find_last_not_of(" \t\r") + 1);
        listed.push_back(text);  // a copy holds no more room than its text
        if (!closed) break;
    }
    for (size_t i = 0; i < listed.size(); ++i) std::printf("%5d %s\n", static_cast<int>(i + 1), listed[i].c_str());
    // The listing is the whole of the read: say so, lest it pass for a read
    // of restraints.
    if (!listed.empty())
        std::printf("  > CNSTR_rdr: %zu AMBER namelist%s listed; no restraint is made of them and none is held (their "
                    "atoms are numbers of an AMBER topology: parse amber gives the atoms of the models held those "
                    "numbers)\n",
                    listed.size(), listed.size() == 1 ? "" : "s");
    namelists.texts = std::make_shared<const std::vector<std::string>>(std::move(listed));
    std::fflush(stdout);
    return static_cast<int>(namelists.texts->size());
}

const std::vector<std::string>& AmberNamelists() { return *namelists.texts; }

}  // namespace quillon
