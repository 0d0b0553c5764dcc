#include "core/file_kinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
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

// A text in UTF-16, by its byte-order mark (little- or big-endian).
bool startsWithUtf16Mark(std::string_view text) {
    return text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

// A REMARK line without the number of a PDB remark, as files made by hand
// begin: it tells no kind (an XPLOR table may begin so too).
bool isUnnumberedRemark(std::string_view line) { return StartsWith(line, "REMARK ") && !numberFrom(line, 6); }

// What the first line of an AMBER file tells: a namelist of restraints
// ("&rst", or any other namelist the AMBER reader lists) or of RDCs
// ("&align"), or a section of a topology ("%VERSION", "%FLAG").
FileKind kindOfAmberLine(std::string_view text) {
    if (text.size() > 1 && text[0] == '&' && std::isalpha(static_cast<unsigned char>(text[1])))
        return StartsWithNoCase(text, "&align") ? FileKind::AmberRdcs : FileKind::AmberRestraints;
    if (StartsWith(text, "%VERSION") || StartsWith(text, "%FLAG")) return FileKind::AmberTopology;
    return FileKind::Unknown;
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

// A residue name as a CYANA sequence gives it: two to five characters, a
// letter first, a charge after the letters or not (ASP-, LYS+, HIST).
bool isResidueName(std::string_view word) {
    return word.size() >= 2 && word.size() <= 5 && isName(word) && std::all_of(word.begin(), word.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-';
           });
}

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

// The first `n` words of a line (fewer where it has fewer), blanks between
// them.
std::vector<std::string_view> firstWords(std::string_view line, size_t n) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size() && words.size() < n;) {
        while (at < line.size() && isBlank(line[at])) ++at;
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        if (at < line.size()) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// What the first line of a program's file tells: AMBER's (above); a
// DISCOVER restraint file or coordinate archive by its BIOSYM line; a
// DISMAN coordinate file by its count line; a ROSETTA constraint file by
// its keyword, an atom name after it; an ECEPP angle by DIHEDRAL and a
// residue number.
FileKind kindOfFirstLine(std::string_view text) {
    const FileKind amber = kindOfAmberLine(text);
    if (amber != FileKind::Unknown) return amber;
    if (StartsWithNoCase(text, "!BIOSYM restraint")) return FileKind::DiscoverRestraints;
    if (StartsWithNoCase(text, "!BIOSYM archive")) return FileKind::InsightArchive;
    if (StartsWithNoCase(text, "NUMBER OF RESIDUES")) return FileKind::DismanCoordinates;
    std::vector<std::string_view> w = firstWords(text, 2);
    w.resize(2);
    const auto is = [&w](std::string_view keyword) {
        return w[0].size() == keyword.size() && StartsWithNoCase(w[0], keyword);
    };
    if (is("DIHEDRAL") && isInteger(w[1])) return FileKind::EceppRestraints;
    static const char* const kRosettaKeywords[] = {
        "AtomPair",        "AmbiguousNMRDistance", "AmbiguousNMRConstraint", "Dihedral",
        "Angle",           "CoordinateConstraint", "SiteConstraint",         "AmbiguousConstraint",
        "MultiConstraint", "KofNConstraint"};
    if (isName(w[1]) && std::any_of(std::begin(kRosettaKeywords), std::end(kRosettaKeywords), is))
        return FileKind::RosettaRestraints;
    return FileKind::Unknown;
}

// A CONGEN/CHARMM card from its first line on: title lines ("*"), a line
// of the atom count alone (EXT after it in the wide form), then an atom
// line: atom and residue numbers, residue and atom names, x, y and z.
bool beginsCharmmCard(std::string_view text) {
    size_t at = 0;
    std::string_view line;
    bool title = false;
    while (NextTextLine(text, at, line) && StartsWith(trimmed(line), "*")) title = true;
    std::vector<std::string_view> count = firstWords(line, 2);
    count.resize(2);
    if (!title || !isInteger(count[0]) || !(count[1].empty() || StartsWithNoCase(count[1], "EXT")) ||
        !NextTextLine(text, at, line))
        return false;
    std::vector<std::string_view> f = firstWords(line, 7);
    f.resize(7);
    return isInteger(f[0]) && isInteger(f[1]) && isName(f[2]) && !f[3].empty() && isNumber(f[4]) && isNumber(f[5]) &&
           isNumber(f[6]);
}

std::string lowered(std::string_view word) {
    std::string text(word);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string_view word) {
    std::string text(word);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The names of dihedral angles in CYANA's and the library's lists: PHI,
// PSI, OMEGA, CHI1 ... CHI32, the nucleic acids' ALPHA ... ZETA, CHI and
// NU0 ... NU4.
bool isAngleName(std::string_view word) {
    static const char* const kStems[] = {"PHI",   "PSI", "OMEG", "CHI", "ALPHA", "BETA", "GAMMA",
                                         "DELTA", "EPS", "ZETA", "NU",  "HOXI",  "UNK"};
    const std::string name = upper(word);
    return std::any_of(std::begin(kStems), std::end(kStems),
                       [&name](const char* stem) { return StartsWith(name, stem); });
}

bool isAmideProton(const std::string& name) { return name == "H" || name == "HN"; }

// Whether one atom of residue `r` and one of residue `r + step` are bound
// as the atoms of a one- or two-bond coupling are: N and its proton, a
// carbon or nitrogen and the protons named after it (CA and HA, CB and
// HB2), two backbone carbons or CA and N of a residue, and C with N or the
// amide proton of the next residue.
bool couplingAtoms(const std::string& a, const std::string& b, long long step) {
    if (step == 1) return a == "C" && (b == "N" || isAmideProton(b));
    if (step != 0) return false;
    if (a == "N") return isAmideProton(b) || b == "CA";
    if (a == "CA" && (b == "C" || b == "CB")) return true;
    return a.size() > 1 && (a[0] == 'C' || a[0] == 'N') && StartsWith(b, "H" + a.substr(1));
}

// A line of a limit's columns names the two atoms of a coupling, or gives
// a negative value, which no distance is.
bool namesCoupling(const std::vector<std::string_view>& f) {
    if (f[6][0] == '-') return true;
    // Numbers past a residue number's range are held at its bounds, so that
    // their difference stays a number.
    auto number = [](std::string_view word) {
        return std::max(-1000000LL, std::min(1000000LL, std::strtoll(std::string(word).c_str(), nullptr, 10)));
    };
    const long long first = number(f[0]), second = number(f[3]);
    const std::string a = upper(f[2]), b = upper(f[5]);
    return couplingAtoms(a, b, second - first) || couplingAtoms(b, a, first - second);
}

// The form of one data line of a list of columns.
FileKind kindOfListLine(std::string_view line) {
    const std::vector<std::string_view> f = firstWords(line, 8);
    if (f.size() >= 8 && isInteger(f[0]) && isInteger(f[1]) && isName(f[2]) && isInteger(f[3]) && isInteger(f[4]) &&
        isName(f[5]) && isNumber(f[6]) && isNumber(f[7]))
        return FileKind::EceppRestraints;
    if (f.size() >= 2 && upper(f[0]) == "DIHEDRAL" && isInteger(f[1])) return FileKind::EceppRestraints;
    if (f.size() >= 7 && isInteger(f[0]) && isName(f[1]) && isName(f[2]) && isInteger(f[3]) && isName(f[4]) &&
        isName(f[5]) && isNumber(f[6]))
        return namesCoupling(f) ? FileKind::CyanaRdcs : FileKind::CyanaLimits;
    if (f.size() >= 5 && isInteger(f[0]) && isName(f[1]) && isName(f[2]) && isNumber(f[3]) && isNumber(f[4]))
        return isAngleName(f[2]) ? FileKind::CyanaAngles : FileKind::CyanaCouplings;
    if (f.size() >= 5 && isInteger(f[0]) && isNumber(f[1]) && isNumber(f[2]) && isName(f[3]) && isInteger(f[4]))
        return FileKind::XeasyShifts;
    if (f.size() <= 2 && isResidueName(f[0]) && (f.size() == 1 || isInteger(f[1]))) return FileKind::CyanaSequence;
    return FileKind::Unknown;
}

// The lines of a PALES header, which name the table's columns and the
// sequence: not data lines.
bool isPalesHeader(std::string_view text) {
    for (const char* word : {"DATA ", "VARS ", "FORMAT "})
        if (StartsWith(text, word)) return true;
    return false;
}

}  // namespace

std::string JoinedFileSection(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line[0] != '#') return "";
    line = trimmed(line.substr(1));
    if (!StartsWithNoCase(line, "Restraints file")) return "";
    const size_t colon = line.find(':');
    const std::string_view name = colon == std::string_view::npos ? "" : trimmed(line.substr(colon + 1));
    return name.empty() ? "?" : std::string(name);
}

FileKind KindOfLineList(std::string_view head) {
    head = WithoutByteOrderMark(head);
    size_t at = 0, lines = 0;
    std::string_view line;
    const FileKind kinds[] = {FileKind::CyanaLimits,    FileKind::CyanaRdcs,   FileKind::CyanaAngles,
                              FileKind::CyanaCouplings, FileKind::XeasyShifts, FileKind::CyanaSequence,
                              FileKind::EceppRestraints};
    constexpr int kListKinds = static_cast<int>(sizeof kinds / sizeof kinds[0]);
    int counts[kListKinds] = {};
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n) {
        if (!JoinedFileSection(line).empty()) return FileKind::Unknown;
        const std::string_view text = trimmed(line.substr(0, line.find('#')));
        if (text.empty() || isPalesHeader(text)) continue;
        ++lines;
        const FileKind kind = kindOfListLine(text);
        for (int k = 0; k < kListKinds; ++k) counts[k] += kind == kinds[k];
    }
    for (int k = 0; k < kListKinds; ++k)
        if (counts[k] > 0 && 3 * static_cast<size_t>(counts[k]) >= 2 * lines) return kinds[k];
    return FileKind::Unknown;
}

FileKind KindOfText(std::string_view head) {
    std::string decoded;
    if (startsWithUtf16Mark(head)) {
        decoded.assign(head);
        DecodeUtf16(decoded);
        head = decoded;
    }
    head = WithoutByteOrderMark(head);
    size_t at = 0;
    std::string_view line;
    bool star = false;
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n) {
        const std::string_view text = trimmed(line);
        if (StartsWithNoCase(text, "# Number of dimensions")) return FileKind::XeasyPeaks;
        if (StartsWith(text, "#NOE_distance") || StartsWith(text, "#NMR_dihedral")) return FileKind::DiscoverRestraints;
        if (text.empty() || text[0] == '#' || isUnnumberedRemark(line)) continue;
        if (!star) {
            if (beginsStarText(text)) star = true;
            else if (isPdbRecord(line))
                return FileKind::Pdb;
            else {
                const FileKind first = kindOfFirstLine(text);
                if (first != FileKind::Unknown) return first;
                if (beginsCharmmCard(head.substr(static_cast<size_t>(line.data() - head.data()))))
                    return FileKind::CharmmCoordinates;
                return kindOfOtherText(head);
            }
        }
        if (text[0] == '_') return kindOfTag(text.substr(0, text.find_first_of(" \t")));
    }
    return FileKind::Unknown;
}

bool FirstTagOfMmcifDictionary(std::string_view head) {
    static const char* const kCategories[] = {"_entry.",    "_atom_site", "_pdbx_",     "_struct", "_audit",
                                              "_database_", "_entity",    "_citation",  "_exptl",  "_cell.",
                                              "_symmetry.", "_chem_comp", "_software.", "_refine"};
    size_t at = 0;
    std::string_view line;
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text[0] != '_') continue;
        return std::any_of(std::begin(kCategories), std::end(kCategories),
                           [text](const char* category) { return StartsWith(text, category); });
    }
    return false;
}

FileKind KindOfFileHead(std::string_view head) {
    const FileKind kind = KindOfText(head);
    return kind != FileKind::Unknown ? kind : KindOfLineList(head);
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

FileKind KindOfStream(std::FILE* in, FileKind (*kindOf)(std::string_view)) {
    std::string head;
    return headOfStream(in, head) ? kindOf(head) : FileKind::Unknown;
}

const char* KindName(FileKind kind) {
    switch (kind) {
        case FileKind::Pdb: return "a PDB file";
        case FileKind::Mmcif: return "an mmCIF file";
        case FileKind::Nef: return "a NEF file";
        case FileKind::NmrStar: return "an NMR-STAR file";
        case FileKind::Xplor: return "an XPLOR/CNS restraint file";
        case FileKind::AmberRestraints: return "an AMBER restraint file (&rst namelists)";
        case FileKind::AmberRdcs: return "an AMBER RDC file (&align namelist)";
        case FileKind::AmberTopology: return "an AMBER topology (prmtop)";
        case FileKind::XeasyPeaks: return "an XEASY peak list";
        case FileKind::CyanaLimits: return "a CYANA distance-limit file (upl, lol)";
        case FileKind::CyanaRdcs: return "a CYANA or PALES RDC table";
        case FileKind::CyanaAngles: return "a CYANA dihedral-angle file (aco)";
        case FileKind::CyanaCouplings: return "a CYANA list of couplings by one atom a line (dip)";
        case FileKind::XeasyShifts: return "an XEASY shift list (prot)";
        case FileKind::CyanaUpperLimits: return "a CYANA upper-limit file (upl)";
        case FileKind::CyanaLowerLimits: return "a CYANA lower-limit file (lol)";
        case FileKind::CyanaSequence: return "a CYANA sequence file (seq)";
        case FileKind::DiscoverRestraints: return "a DISCOVER restraint file (BIOSYM)";
        case FileKind::InsightArchive: return "an INSIGHT/DISCOVER coordinate archive (BIOSYM)";
        case FileKind::DismanCoordinates: return "a DISMAN coordinate file";
        case FileKind::CharmmCoordinates: return "a CONGEN/CHARMM coordinate file (card)";
        case FileKind::RosettaRestraints: return "a ROSETTA constraint file";
        case FileKind::EceppRestraints: return "an ECEPP restraint file";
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
        case FileKind::AmberRestraints: return "read constraints amber " + file;
        case FileKind::AmberRdcs: return "read rdc amber " + file;
        case FileKind::CyanaLimits: return (lowerLimits(file) ? "read lol cyana " : "read upl cyana ") + file;
        case FileKind::CyanaUpperLimits: return "read upl cyana " + file;
        case FileKind::CyanaLowerLimits: return "read lol cyana " + file;
        case FileKind::CyanaRdcs: return "read rdc cyana " + file;
        case FileKind::CyanaAngles: return "read aco cyana " + file;
        case FileKind::XeasyShifts: return "read shifts xeasy " + file;
        case FileKind::CyanaSequence: return "read sequence " + file;
        case FileKind::DiscoverRestraints: return "read constraints discover " + file;
        case FileKind::InsightArchive: return "read coordinates insight " + file;
        case FileKind::DismanCoordinates: return "read coordinates disman " + file;
        case FileKind::CharmmCoordinates: return "read coordinates charmm " + file;
        case FileKind::RosettaRestraints: return "read constraints rosetta " + file;
        case FileKind::EceppRestraints: return "read constraints ecepp " + file;
        default: return "";
    }
}

namespace {

// What takes the place of a reader for a kind no reader takes.
const char* insteadOfAReader(FileKind kind) {
    switch (kind) {
        case FileKind::CyanaCouplings: return "read rdc cyana reads tables that name both atoms of each coupling";
        case FileKind::AmberTopology:
            return "parse amber numbers the atoms of the models held as an AMBER topology does, the numbers of "
                   "AMBER restraints";
        case FileKind::XeasyPeaks: return "read nef FILE peaks reads the peaks of a NEF file";
        default: return "";
    }
}

}  // namespace

bool RefusedAsOtherKind(FileKind kind, const std::vector<FileKind>& own, const char* lead, const std::string& file) {
    if (kind == FileKind::Unknown || std::find(own.begin(), own.end(), kind) != own.end()) return false;
    const std::string command = ReaderCommand(kind, file);
    if (command.empty())
        std::printf("%s ** `%s' not read: %s, which no reader takes (%s)\n", lead, file.c_str(), KindName(kind),
                    insteadOfAReader(kind));
    else
        std::printf("%s ** `%s' not read: %s: read it with %s\n", lead, file.c_str(), KindName(kind), command.c_str());
    MarkCommandFailed();
    return true;
}

// ------------------------------------------------- files joined in one ---

namespace {

// The kind a joined file's NAME tells by its suffix, else the kind its
// lines tell: an RDC table or a one-atom coupling list (.dip, .rdc, .tab)
// only by its lines.
FileKind kindOfPart(std::string_view name, std::string_view lines) {
    const size_t dot = name.rfind('.');
    const std::string suffix = dot == std::string_view::npos ? "" : lowered(name.substr(dot + 1));
    static const struct {
        const char* suffix;
        FileKind kind;
    } kSuffixes[] = {
        {"upl", FileKind::CyanaUpperLimits},
        {"lol", FileKind::CyanaLowerLimits},
        {"aco", FileKind::CyanaAngles},
        {"seq", FileKind::CyanaSequence},
        {"prot", FileKind::XeasyShifts},
        {"tbl", FileKind::Xplor},
        {"mr", FileKind::Xplor},
        {"xplor", FileKind::Xplor},
        {"cns", FileKind::Xplor},
        {"nef", FileKind::Nef},
        {"str", FileKind::NmrStar},
        {"pdb", FileKind::Pdb},
        {"ent", FileKind::Pdb},
        {"cif", FileKind::Mmcif},
        {"peaks", FileKind::XeasyPeaks},
        {"prmtop", FileKind::AmberTopology},
        {"parm7", FileKind::AmberTopology},
    };
    for (const auto& s : kSuffixes)
        if (suffix == s.suffix) return s.kind;
    const FileKind told = KindOfFileHead(lines);
    if (suffix == "dip" || suffix == "rdc" || suffix == "tab")
        return told == FileKind::CyanaCouplings ? told : FileKind::CyanaRdcs;
    return told;
}

// Whether a reader reads a part: one of its kinds, or one of no kind known
// when it reads those.
bool partTaken(const JoinedPart& part, const ReaderOfKinds& reader) {
    if (part.kind == FileKind::Unknown) return reader.readsUnknown;
    return std::find(reader.own.begin(), reader.own.end(), part.kind) != reader.own.end();
}

// "LEAD ** lines 15 to 22, the file `a.aco' of a file of several, hold no
// WHAT: passed over", for each part the reader passes over.
void sayPartsPassedOver(const std::vector<JoinedPart>& parts, const ReaderOfKinds& reader) {
    for (const JoinedPart& p : parts)
        if (!partTaken(p, reader))
            std::printf("%s ** lines %d to %d, the file `%s' of a file of several, hold no %s: passed over\n",
                        reader.lead, p.from, p.to, p.name.c_str(), reader.what);
}

// The text with the lines of the parts the reader passes over left empty,
// and the NAME lines of those it takes, which are no line of theirs (a PDB
// reader would take one for a record in error).
std::string textOfPartsTaken(std::string_view text, const std::vector<JoinedPart>& parts, const ReaderOfKinds& reader) {
    std::string kept;
    kept.reserve(text.size());
    size_t at = 0;
    for (const JoinedPart& p : parts) {
        kept.append(text.substr(at, p.begin - at));
        if (partTaken(p, reader)) {
            size_t body = p.begin;
            std::string_view nameLine;
            NextTextLine(text, body, nameLine);
            kept.push_back('\n');
            at = body;
        } else {
            kept.append(static_cast<size_t>(p.to - p.from + 1), '\n');
            at = p.end;
        }
    }
    kept.append(text.substr(std::min(at, text.size())));
    return kept;
}

// The NAME of the one part of its kinds the reader takes (a part of no kind
// known beside it is most likely a note), else of the one part it takes;
// empty when it takes several.
std::string nameOfPartTaken(const std::vector<JoinedPart>& parts, const ReaderOfKinds& reader) {
    std::vector<const JoinedPart*> taken, known;
    for (const JoinedPart& p : parts) {
        if (!partTaken(p, reader)) continue;
        taken.push_back(&p);
        if (p.kind != FileKind::Unknown) known.push_back(&p);
    }
    const JoinedPart* one = known.size() == 1 ? known[0] : known.empty() && taken.size() == 1 ? taken[0] : nullptr;
    return one && one->name != "?" ? one->name : "";
}

JoinedShare shareOf(const std::vector<JoinedPart>& parts, std::string_view text, const ReaderOfKinds& reader,
                    const std::string& file, JoinedText& taken) {
    if (parts.empty()) return JoinedShare::NotJoined;
    if (RefusedAsJoined(parts, reader, file)) return JoinedShare::Refused;
    taken.name = nameOfPartTaken(parts, reader);
    taken.text = textOfPartsTaken(text, parts, reader);
    if (std::all_of(parts.begin(), parts.end(), [&reader](const JoinedPart& p) { return partTaken(p, reader); }))
        return JoinedShare::All;
    sayPartsPassedOver(parts, reader);
    return JoinedShare::Some;
}

bool isJoinedFileLine(std::string_view line) { return !JoinedFileSection(line).empty(); }

// Whether one of the first kKindLines lines of a text begins a file of
// several joined.
bool headJoinsFiles(std::string_view head) {
    size_t at = 0;
    std::string_view line;
    for (int n = 0; n < kKindLines && NextTextLine(head, at, line); ++n)
        if (isJoinedFileLine(line)) return true;
    return false;
}

// Whether a line of the stream from where it is begins a file of several
// joined; the stream is read a block at a time, none of it kept. With
// `lines`, only that many lines are looked at.
bool streamJoinsFiles(std::FILE* in, long lines) {
    std::string line;
    char block[1 << 16];
    long seen = 0;
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
        for (size_t at = 0; at < got;) {
            const char* end = FindLineEnd(block + at, block + got);
            // A line that is no such line past its first characters is not kept whole.
            if (line.size() < 256) line.append(block + at, std::min<size_t>(end - (block + at), 256));
            at = static_cast<size_t>(end - block);
            if (at == got) break;
            at += LineEndLength(end, block + got);
            if (isJoinedFileLine(line)) return true;
            line.clear();
            if (lines > 0 && ++seen >= lines) return false;
        }
    }
    return isJoinedFileLine(line);
}

bool readRest(std::FILE* in, std::string& text) {
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
    return !std::ferror(in);
}

// The whole text of a stream from where it is, set back there, and its
// parts, when it joins files; false, nothing kept, when it joins none or
// cannot be set back.
bool readJoinedStream(std::FILE* in, std::string& text, std::vector<JoinedPart>& parts, bool headOnly) {
    const long start = std::ftell(in);
    if (start < 0) return false;
    const bool joins = streamJoinsFiles(in, headOnly ? kKindLines : 0);
    std::clearerr(in);
    if (std::fseek(in, start, SEEK_SET) != 0 || !joins) return false;
    std::string whole;
    const bool read = readRest(in, whole);
    std::clearerr(in);
    if (std::fseek(in, start, SEEK_SET) != 0 || !read) return false;
    parts = JoinedFileParts(whole);
    text = std::move(whole);
    return !parts.empty();
}

}  // namespace

std::vector<JoinedPart> JoinedFileParts(std::string_view text) {
    std::vector<JoinedPart> parts;
    size_t at = 0;
    int lineNo = 0;
    for (std::string_view line; at < text.size();) {
        const size_t begin = at;
        NextTextLine(text, at, line);
        ++lineNo;
        std::string name = JoinedFileSection(line);
        if (name.empty()) continue;
        if (!parts.empty()) {
            parts.back().to = lineNo - 1;
            parts.back().end = begin;
        }
        parts.push_back({std::move(name), lineNo, lineNo, begin, text.size()});
    }
    if (!parts.empty()) parts.back().to = lineNo;
    for (JoinedPart& p : parts) {
        size_t body = p.begin;
        std::string_view header;
        NextTextLine(text, body, header);
        p.kind = kindOfPart(p.name, text.substr(body, p.end - std::min(body, p.end)));
    }
    return parts;
}

bool RefusedAsJoined(const std::vector<JoinedPart>& parts, const ReaderOfKinds& reader, const std::string& file) {
    if (parts.empty() ||
        std::any_of(parts.begin(), parts.end(), [&reader](const JoinedPart& p) { return partTaken(p, reader); }))
        return false;
    // The parts, by the command that reads them, in their order.
    std::vector<std::pair<std::string, std::vector<std::string>>> byCommand;
    for (const JoinedPart& p : parts) {
        std::string command = ReaderCommand(p.kind, file);
        if (command.empty()) command = std::string(KindName(p.kind)) + ", which no reader here takes";
        auto it = std::find_if(byCommand.begin(), byCommand.end(),
                               [&command](const auto& group) { return group.first == command; });
        if (it == byCommand.end()) it = byCommand.insert(byCommand.end(), {command, {}});
        it->second.push_back(p.name);
    }
    std::string said;
    for (const auto& [command, names] : byCommand) {
        if (!said.empty()) said += "; ";
        for (size_t i = 0; i < names.size(); ++i)
            said += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        said += ": " + command;
    }
    std::printf("%s ** `%s' not read: a file of %zu joined, none of a kind this reader takes: %s\n", reader.lead,
                file.c_str(), parts.size(), said.c_str());
    MarkCommandFailed();
    return true;
}

const std::string& NameOfRead(const JoinedText& taken, const std::string& file) {
    return taken.name.empty() ? file : taken.name;
}

JoinedShare ShareOfJoinedText(std::string_view text, const ReaderOfKinds& reader, const std::string& file,
                              JoinedText& taken) {
    return shareOf(JoinedFileParts(text), text, reader, file, taken);
}

std::vector<JoinedPart> JoinedPartsOfStream(std::FILE* in, bool headOnly) {
    std::string text;
    std::vector<JoinedPart> parts;
    readJoinedStream(in, text, parts, headOnly);
    return parts;
}

JoinedShare ShareOfJoinedStream(std::FILE* in, const ReaderOfKinds& reader, const std::string& file, JoinedText& taken,
                                bool headOnly) {
    std::string text;
    std::vector<JoinedPart> parts;
    if (!readJoinedStream(in, text, parts, headOnly)) return JoinedShare::NotJoined;
    return shareOf(parts, text, reader, file, taken);
}

JoinedShare ShareOfJoinedHead(std::string_view head, const std::function<void(std::string&)>& readRest,
                              const ReaderOfKinds& reader, const std::string& file, JoinedText& taken) {
    if (!headJoinsFiles(head)) return JoinedShare::NotJoined;
    if (!readRest) return ShareOfJoinedText(head, reader, file, taken);
    std::string text(head);
    readRest(text);
    return ShareOfJoinedText(text, reader, file, taken);
}

}  // namespace quillon
