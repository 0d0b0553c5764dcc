#include "restraints/discover_reader.h"

#include <array>
#include <cctype>
#include <strings.h>
#include <vector>

#include "core/fileio.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool residueIn(const std::string& res, std::initializer_list<const char*> three,
               std::initializer_list<const char*> two) {
    for (const char* n : three)
        if (same(res.substr(0, 3), n) && res.size() >= 3) return true;
    for (const char* n : two)
        if (StartsWithNoCase(res, n)) return true;
    return false;
}

// The bounds of the section's lines: two numbers after the atoms.
bool twoNumbers(std::string_view text, float& first, float& second) {
    const std::vector<std::string> w = Fields(text);
    return w.size() >= 2 && RealField(w[0], first) && RealField(w[1], second);
}

enum class Section { None, Distances, Dihedrals };

Section sectionOf(const std::string& line) {
    if (line.compare(0, 13, "#NOE_distance") == 0) return Section::Distances;
    if (line.compare(0, 13, "#NMR_dihedral") == 0) return Section::Dihedrals;
    return Section::None;
}

struct DiscoverAtom {
    std::string resName, name;
    int molecule = 1, resNum = 0;
};

bool atomsOf(std::string_view& text, DiscoverAtom* atoms, int n) {
    for (int k = 0; k < n; ++k)
        if (!GetAtom(text, atoms[k].molecule, atoms[k].resName, atoms[k].resNum, atoms[k].name)) return false;
    return true;
}

class DiscoverReader {
public:
    int run(std::FILE* in);

private:
    const int firstNoe_ = noecount + 1, firstAco_ = acocount + 1;
    RestraintsBeforeRead before_;

    void distance(std::string_view text, int line);
    void dihedral(std::string_view text, int line);
    static void passOver(const char* what, int line) {
        std::printf("  > CNSTR_rdr: ** line %d of the DISCOVER file: %s, passed over\n", line, what);
    }
};

void DiscoverReader::distance(std::string_view text, int line) {
    DiscoverAtom at[2];
    float lower = 0, upper = 0;
    if (!atomsOf(text, at, 2)) return passOver("an atom field that cannot be read", line);
    if (!twoNumbers(text, lower, upper)) return passOver("no lower and upper bound", line);
    AtomDesc groups[2];
    for (int k = 0; k < 2; ++k) {
        ConvertAtomsToIUPAC(at[k].name, at[k].resName);
        groups[k] = MoleculeGroup(at[k].molecule, at[k].resNum, at[k].name.substr(0, AtomName::capacity()).c_str());
        groups[k].resName = at[k].resName.substr(0, 3).c_str();
    }
    std::string why;
    if (!AppendBoundedPair(groups[0], groups[1], lower, upper, NAMES_AS_READ, line, why)) passOver(why.c_str(), line);
}

// Target and half-width: the bounds they give, in -180..180.
void DiscoverReader::dihedral(std::string_view text, int line) {
    DiscoverAtom at[4];
    float target = 0, width = 0;
    if (!atomsOf(text, at, 4)) return passOver("an atom field that cannot be read", line);
    if (!twoNumbers(text, target, width)) return passOver("no target and half-width", line);
    std::array<AtomDesc, 4> groups;
    for (int k = 0; k < 4; ++k) groups[k] = MoleculeGroup(at[k].molecule, at[k].resNum, at[k].name.c_str());
    if (target < 0) target += 360.0f;
    if (!AppendNamedDihedral(groups, DihedralFromLimits(target - width, target + width)))
        passOver("an atom name too long for its neighbour mark", line);
}

int DiscoverReader::run(std::FILE* in) {
    std::rewind(in);
    std::string raw;
    int lineNo = 0;
    Section section = Section::None;
    while (section == Section::None && ReadWholeLine(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw[0] == '#') section = sectionOf(raw);
    }
    while (section != Section::None && ReadWholeLine(in, raw)) {
        ++lineNo;
        if (!raw.empty() && (raw[0] == '!' || raw[0] == '#')) break;
        if (Fields(raw).empty()) continue;
        if (!RestraintFits(section == Section::Distances ? noecount : acocount)) {
            before_.Refuse("  > CNSTR_rdr:", lineNo);
            return 0;
        }
        if (section == Section::Distances) distance(raw, lineNo);
        else
            dihedral(raw, lineNo);
    }
    CloseDihedralRead(firstAco_, acocount >= firstAco_);
    CloseDistanceRead(firstNoe_, noecount >= firstNoe_);
    if (acocount > 0) std::printf("   %5d ACO (dihedral) constraints read \n", acocount);
    if (noecount > 0) std::printf("   %5d NOE-distance constraints \n", noecount);
    return noecount + acocount + sanicount + jcoupcount;
}

}  // namespace

bool GetAtom(std::string_view& text, int& molecule, std::string& resName, int& resNum, std::string& atomName) {
    std::string_view t = text;
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) return false;
    // The molecule number ends the blanks and tabs before the colon; a
    // field that is no number leaves the first molecule.
    size_t start = colon;
    while (start > 0 && t[start - 1] != ' ' && t[start - 1] != '\t') --start;
    if (!IntField(std::string(t.substr(start, colon - start)), molecule)) molecule = 1;
    t.remove_prefix(colon + 1);
    const size_t bar = t.find('_');
    if (bar == std::string_view::npos || bar == 0) return false;
    const std::string name(t.substr(0, bar));
    t.remove_prefix(bar + 1);
    size_t digits = 0;
    while (digits < t.size() && (std::isdigit(static_cast<unsigned char>(t[digits])) || (digits == 0 && t[0] == '-')))
        ++digits;
    int number = 0;
    if (digits == 0 || digits > 9 || !IntField(std::string(t.substr(0, digits)), number)) return false;
    t.remove_prefix(digits);
    const size_t second = t.find(':');
    if (second == std::string_view::npos) return false;
    t.remove_prefix(second + 1);
    size_t end = 0;
    while (end < t.size() && t[end] != ' ' && t[end] != '\t') ++end;
    if (end == 0) return false;
    resName = name.substr(0, 5);
    resNum = number;
    atomName = std::string(t.substr(0, std::min<size_t>(end, 5)));
    t.remove_prefix(end);
    text = t;
    return true;
}

void ConvertAtomsToIUPAC(std::string& atom, const std::string& resName) {
    struct Rename {
        const char *from, *to;
    };
    auto apply = [&atom](std::initializer_list<Rename> renames) {
        for (const Rename& r : renames)
            if (same(atom, r.from)) {
                atom = r.to;
                return;
            }
    };
    if (residueIn(resName, {"GLY"}, {})) apply({{"HAR", "HA2"}, {"HAS", "HA3"}, {"HAX", "HA*"}});
    if (residueIn(resName, {"ARG", "GLN", "GLU"}, {"LE", "LY", "PH", "PR", "TR", "TY"}))
        apply({{"HBR", "HB2"}, {"HBS", "HB3"}});
    if (residueIn(resName, {"ASN", "ASP", "CYS"}, {"HI", "ME", "SE"})) apply({{"HBR", "HB3"}, {"HBS", "HB2"}});
    apply({{"HDRX", "HD1*"}, {"HDSX", "HD2*"}, {"HGRX", "HG1*"}, {"HGSX", "HG2*"}, {"HRX", "QR"}});
    for (size_t i = 0; i < atom.size() && i < 6; ++i)
        if (atom[i] == 'X') atom[i] = '*';
    if (atom == "HN1") atom = "HN";
}

int read_constraints_discover(std::FILE* in) { return DiscoverReader().run(in); }

}  // namespace quillon
