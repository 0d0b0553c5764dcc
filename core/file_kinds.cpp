#include "core/file_kinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace quillon {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    return line;
}

// Whether columns `from`.. of a line hold a number, blanks around it.
bool numberFrom(std::string_view line, size_t from) {
    if (line.size() <= from) return false;
    const std::string_view rest = trimmed(line.substr(from));
    return !rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]));
}

// A record of a PDB file, by its name in columns 1-6: only the records that
// begin PDB files and never begin a line of another kind of file.
bool isPdbRecord(std::string_view line) {
    if (StartsWith(line, "HEADER ") || StartsWith(line, "CRYST1 ")) return true;
    if (StartsWith(line, "ATOM  ") || StartsWith(line, "HETATM") || StartsWith(line, "MODEL ") ||
        StartsWith(line, "REMARK "))
        return numberFrom(line, 6);
    return false;
}

bool beginsStarText(std::string_view line) {
    return line[0] == '_' || StartsWithNoCase(line, "data_") || StartsWithNoCase(line, "save_") ||
           StartsWithNoCase(line, "loop_") || StartsWithNoCase(line, "global_");
}

// The kind a STAR tag tells.
FileKind kindOfTag(std::string_view tag) {
    if (StartsWithNoCase(tag, "_nef_")) return FileKind::Nef;
    return tag.size() > 1 && std::isupper(static_cast<unsigned char>(tag[1])) ? FileKind::NmrStar : FileKind::Mmcif;
}

// A line that begins an XPLOR/CNS assign statement: "assi", "assig" or
// "assign" in any case, then a blank, a selection's parenthesis or the end.
bool beginsAssign(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && std::isalpha(static_cast<unsigned char>(text[n]))) ++n;
    if (n < 4 || n > 6 || !StartsWithNoCase("assign", text.substr(0, n))) return false;
    return n == text.size() || isBlank(text[n]) || text[n] == '(';
}

FileKind kindOfOtherText(std::string_view head) {
    size_t at = 0;
    std::string_view line;
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n)
        if (beginsAssign(trimmed(line))) return FileKind::Xplor;
    return FileKind::Unknown;
}

}  // namespace

FileKind KindOfText(std::string_view head) {
    head = WithoutByteOrderMark(head);
    size_t at = 0;
    std::string_view line;
    bool star = false;
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        if (!star) {
            if (!beginsStarText(text)) return isPdbRecord(line) ? FileKind::Pdb : kindOfOtherText(head);
            star = true;
        }
        if (text[0] == '_') return kindOfTag(text.substr(0, text.find_first_of(" \t")));
    }
    return FileKind::Unknown;
}

FileKind KindOfStream(std::FILE* in) {
    // A stream that cannot go back (a pipe) is left unread.
    const long start = std::ftell(in);
    if (start < 0) return FileKind::Unknown;
    std::string head, line;
    for (int n = 0; n < kKindLines && ReadWholeLine(in, line); ++n) head.append(line).push_back('\n');
    std::clearerr(in);
    if (std::fseek(in, start, SEEK_SET) != 0) return FileKind::Unknown;
    return KindOfText(head);
}

const char* KindName(FileKind kind) {
    switch (kind) {
        case FileKind::Pdb: return "a PDB file";
        case FileKind::Mmcif: return "an mmCIF file";
        case FileKind::Nef: return "a NEF file";
        case FileKind::NmrStar: return "an NMR-STAR file";
        case FileKind::Xplor: return "an XPLOR/CNS restraint file";
        default: return "a file of no kind known";
    }
}

std::string ReaderCommand(FileKind kind, const std::string& file) {
    switch (kind) {
        case FileKind::Pdb: return "read pdb " + file;
        case FileKind::Mmcif: return "read mmcif " + file;
        case FileKind::Nef: return "read nef " + file;
        case FileKind::NmrStar: return "read star " + file;
        case FileKind::Xplor: return "read constraints xplor " + file;
        default: return "";
    }
}

bool RefusedAsOtherKind(FileKind kind, std::initializer_list<FileKind> own, const char* lead, const std::string& file) {
    if (kind == FileKind::Unknown || std::find(own.begin(), own.end(), kind) != own.end()) return false;
    std::printf("%s ** `%s' not read: %s: read it with %s\n", lead, file.c_str(), KindName(kind),
                ReaderCommand(kind, file).c_str());
    MarkCommandFailed();
    return true;
}

}  // namespace quillon
