// One line per STAR scanner event, the form the scanner's tests and the dump
// tool of the Python checks share: KIND, line, then the event's words,
// tab-separated, backslash, tab, CR and LF written as \\ \t \r \n, a quoted
// value or text field marked by a leading "=" (so '.' is told from the null .).
// Kinds: B block, F frame, f frame end, I item (tag, value), L loop (tags),
// R row (values), E loop end, P problem (message).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "star/star_scanner.h"

namespace quillon_test {

inline void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
}

inline void AppendWord(std::string& out, const quillon::StarToken& word) {
    out += '\t';
    if (word.quoted) out += '=';
    AppendEscaped(out, word.text);
}

inline std::string DescribeEvent(const quillon::StarScanner& scan, quillon::StarEvent e) {
    using quillon::StarEvent;
    static const char kKinds[] = "BFfILREP.";
    std::string out(1, kKinds[static_cast<int>(e)]);
    out += '\t' + std::to_string(scan.Line());
    switch (e) {
        case StarEvent::BlockBegin:
        case StarEvent::FrameBegin:
        case StarEvent::FrameEnd:
            out += '\t';
            AppendEscaped(out, scan.Name());
            break;
        case StarEvent::Item:
            AppendWord(out, scan.Tag());
            AppendWord(out, scan.Value());
            break;
        case StarEvent::LoopBegin:
            for (const quillon::StarToken& tag : scan.Tags()) AppendWord(out, tag);
            break;
        case StarEvent::LoopRow:
            for (const quillon::StarToken& value : scan.Row()) AppendWord(out, value);
            break;
        case StarEvent::Problem:
            out += '\t';
            AppendEscaped(out, scan.Message());
            break;
        default: break;
    }
    return out;
}

// Every event of a text up to its end.
inline std::vector<std::string> ScanAll(std::string_view text) {
    quillon::StarScanner scan(text);
    std::vector<std::string> events;
    for (quillon::StarEvent e; (e = scan.Next()) != quillon::StarEvent::End;) events.push_back(DescribeEvent(scan, e));
    return events;
}

}  // namespace quillon_test
