#include "restraints/amber_reader.h"

#include "core/state.h"

namespace quillon {

namespace {

std::vector<std::string> namelists;
const ResetHook forgetNamelists(ResetScope::FullReset, [] { namelists.clear(); });

// The characters up to the end of a namelist (included): the next '&' or a
// '/', the two ends AMBER takes ("&end", "/"). A ',' or '=' is taken as a
// blank and line ends (LF, CR) are dropped; false at the end of the file.
bool collectTo(std::FILE* in, std::string& text) {
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        if (c == '\n' || c == '\r') continue;
        text += c == ',' || c == '=' ? ' ' : static_cast<char>(c);
        if (c == '&' || c == '/') return true;
    }
    return false;
}

}  // namespace

// A namelist runs from an '&' to its end and the rest of that line
// ("&rst ... &end", "&rst ... /").
int getrst(std::FILE* in) {
    namelists.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c != '&') continue;
        std::string text = "&";
        const bool closed = collectTo(in, text);
        while (closed && (c = std::fgetc(in)) != EOF && c != '\n' && c != '\r') text += static_cast<char>(c);
        text.erase(text.find_last_not_of(" \t\r") + 1);
        namelists.push_back(text);
        if (!closed) break;
    }
    for (size_t i = 0; i < namelists.size(); ++i)
        std::printf("%5d %s\n", static_cast<int>(i + 1), namelists[i].c_str());
    std::fflush(stdout);
    return static_cast<int>(namelists.size());
}

const std::vector<std::string>& AmberNamelists() { return namelists; }

}  // namespace quillon
