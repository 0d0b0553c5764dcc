#include "core/file_kinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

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

// A CYANA limit file is of lower limits by its suffix alone.
bool lowerLimits(const std::string& file) {
    return file.size() >= 4 && StartsWithNoCase(std::string_view(file).substr(file.size() - 4), ".lol");
}

// A word that begins as a name does (a residue, an atom, an angle).
bool isName(std::string_view word) { return !word.empty() && std::isalpha(static_cast<unsigned char>(word[0])); }

bool isInteger(std::string_view word) {
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool isNumber(std::string_view word) {
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : word) {
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The form of one data line of a list of columns.
FileKind kindOfListLine(std::string_view line) {
    std::vector<std::string_view> f;
    for (size_t at = 0; at < line.size() && f.size() < 7;) {
        while (at < line.size() && isBlank(line[at])) ++at;
        const size_t end = line.find_first_of(" \t\r", at);
        if (at < line.size()) f.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? line.size() : end;
    }
    if (f.size() >= 7 && isInteger(f[0]) && isName(f[1]) && isName(f[2]) && isInteger(f[3]) && isName(f[4]) &&
        isName(f[5]) && isNumber(f[6]))
        return FileKind::CyanaLimits;
    if (f.size() >= 5 && isInteger(f[0]) && isName(f[1]) && isName(f[2]) && isNumber(f[3]) && isNumber(f[4]))
        return FileKind::CyanaAngles;
    if (f.size() >= 5 && isInteger(f[0]) && isNumber(f[1]) && isNumber(f[2]) && isName(f[3]) && isInteger(f[4]))
        return FileKind::XeasyShifts;
    return FileKind::Unknown;
}

}  // namespace

FileKind KindOfLineList(std::string_view head) {
    head = WithoutByteOrderMark(head);
    size_t at = 0, lines = 0;
    std::string_view line;
    int counts[3] = {0, 0, 0};
    const FileKind kinds[3] = {FileKind::CyanaLimits, FileKind::CyanaAngles, FileKind::XeasyShifts};
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n) {
        const std::string_view text = trimmed(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        ++lines;
        const FileKind kind = kindOfListLine(text);
        for (int k = 0; k < 3; ++k) counts[k] += kind == kinds[k];
    }
    for (int k = 0; k < 3; ++k)
        if (counts[k] > 0 && 3 * static_cast<size_t>(counts[k]) >= 2 * lines) return kinds[k];
    return FileKind::Unknown;
}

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

namespace {

// The first kKindLines lines of a stream, which is set back where it was;
// false for a stream that cannot go back (a pipe): it is left unread.
bool headOfStream(std::FILE* in, std::string& head) {
    const long start = std::ftell(in);
    if (start < 0) return false;
    std::string line;
    for (int n = 0; n < kKindLines && ReadWholeLine(in, line); ++n) head.append(line).push_back('\n');
    std::clearerr(in);
    return std::fseek(in, start, SEEK_SET) == 0;
}

}  // namespace

FileKind KindOfStream(std::FILE* in) {
    std::string head;
    return headOfStream(in, head) ? KindOfText(head) : FileKind::Unknown;
}

FileKind LineListKindOfStream(std::FILE* in) {
    std::string head;
    return headOfStream(in, head) ? KindOfLineList(head) : FileKind::Unknown;
}

const char* KindName(FileKind kind) {
    switch (kind) {
        case FileKind::Pdb: return "a PDB file";
        case FileKind::Mmcif: return "an mmCIF file";
        case FileKind::Nef: return "a NEF file";
        case FileKind::NmrStar: return "an NMR-STAR file";
        case FileKind::Xplor: return "an XPLOR/CNS restraint file";
        case FileKind::CyanaLimits: return "a CYANA distance-limit file (upl, lol)";
        case FileKind::CyanaAngles: return "a CYANA dihedral-angle file (aco)";
        case FileKind::XeasyShifts: return "an XEASY shift list (prot)";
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
        case FileKind::CyanaLimits: return (lowerLimits(file) ? "read lol cyana " : "read upl cyana ") + file;
        case FileKind::CyanaAngles: return "read aco cyana " + file;
        case FileKind::XeasyShifts: return "read shifts xeasy " + file;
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
