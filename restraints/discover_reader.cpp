/*
 * Reads a DISCOVER restraint file line by line and appends its distance and dihedral restraints to
 * the lists held. A '#' line switches the current section; lines of a section the read takes are
 * parsed with GetAtom into atom fields. Those fields then become groups checked against the model
 * or sequence and are appended through the restraint builder. DiscoverReader keeps the list counts
 * from before the read, so the closing steps handle only the records this read added. It also
 * keeps the tallies reported once the file ends.
 */
#include "restraints/discover_reader.h"

#include <array>
#include <cctype>
#include <strings.h>
#include <vector>

#include "core/fileio.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// Which sections a read takes.
enum class DiscoverSections { All, DihedralsOnly };

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// True when the first three characters match a name of `three`, case aside, or the name begins
// with one of `two`; for example "LYS+" matches the prefix "LY".
bool residueIn(const std::string& res, std::initializer_list<const char*> three,
               std::initializer_list<const char*> two) {
    for (const char* n : three)
        if (same(res.substr(0, 3), n) && res.size() >= 3) return true;
    for (const char* n : two)
        if (StartsWithNoCase(res, n)) return true;
    return false;
}

// The two numbers after the atoms: the bounds, distances or angles.
bool twoNumbers(std::string_view text, float& first, float& second) {
    // Both of the first two words must parse as reals; for "2.0 5.0 1.0" the bounds are 2.0 and
    // 5.0 and the rest is ignored.
    const std::vector<std::string> w = Fields(text);
    return w.size() >= 2 && RealField(w[0], first) && RealField(w[1], second);
}

enum class Section { None, Distances, Dihedrals, Other };

Section sectionOf(const std::string& line) {
    // Only the first 13 characters are compared, so a longer header still matches; any other '#'
    // line, comments included, gives Other and ends the section before it.
    if (line.compare(0, 13, "#NOE_distance") == 0) return Section::Distances;
    if (line.compare(0, 13, "#NMR_dihedral") == 0) return Section::Dihedrals;
    return Section::Other;
}

// Fields are taken in order; when one fails, the atoms before it have already been consumed, and
// the caller passes the whole line over.
bool atomsOf(std::string_view& text, DiscoverAtomField* atoms, int n) {
    for (int k = 0; k < n; ++k)
        if (!GetAtom(text, atoms[k])) return false;
    return true;
}

// A comment line that holds a restraint: an atom field after its "!".
bool commentedRestraint(const std::string& line) {
    std::string_view rest(line);
    // Drops the '!': run calls this only for lines whose first character is '!'.
    rest.remove_prefix(1);
    DiscoverAtomField atom;
    return GetAtom(rest, atom);
}

class DiscoverReader {
public:
    explicit DiscoverReader(DiscoverSections sections) : sections_(sections) {}
    int run(std::FILE* in);

private:
    const DiscoverSections sections_;
    // Set once at construction, the first index this read can add; run uses them so that the
    // closing steps touch only new records.
    const int firstNoe_ = noecount + 1, firstAco_ = acocount + 1;
    RestraintsBeforeRead before_;
    int commentedOut_ = 0;
    int withoutLowerBound_ = 0;  // distance lines whose lower bound is negative: none
    std::string lastNamed_;      // the residue named last, and its line: named once a line

    // Dihedral sections are always read, distance sections only in the full read; None (lines
    // before any header) and Other are never read.
    bool reads(Section s) const {
        return s == Section::Dihedrals || (s == Section::Distances && sections_ == DiscoverSections::All);
    }
    void header(const std::string& line, Section s, int lineNo) const;
    AtomDesc group(const DiscoverAtomField& at, const char* atomName, int line);
    void distance(std::string_view text, int line);
    void dihedral(std::string_view text, int line);
    static void passOver(const char* what, int line) {
        std::printf("  > CNSTR_rdr: ** line %d of the DISCOVER file: %s, passed over\n", line, what);
    }
};

void DiscoverReader::header(const std::string& line, Section s, int lineNo) const {
    if (reads(s)) return;
    // The first word is the header's name, and it exists because the line begins with '#'.
    const std::vector<std::string> w = Fields(line);
    std::printf("  > CNSTR_rdr: ** line %d of the DISCOVER file: section %s not read%s\n", lineNo, w[0].c_str(),
                s == Section::Distances ? " by a read of dihedral restraints" : "");
}

// The group of an atom field, its residue compared with the model's (or the
// sequence's): a residue of another name, or one not held, is named.
AtomDesc DiscoverReader::group(const DiscoverAtomField& at, const char* atomName, int line) {
    AtomDesc g = MoleculeGroup(at.molecule, at.chain, at.resNum, atomName);
    const std::string base = DiscoverResidueBase(at.resName);
    // The name keeps three letters of the base, so "GLYN" and "LYS+" become GLY and LYS.
    g.resName = base.substr(0, 3).c_str();
    // The key joins line and residue, for example "12 5A", so the residue check runs once for
    // consecutive atoms of one residue on a line.
    const std::string residue = Formatted("%d %d%s", line, at.resNum, g.chain.c_str());
    // With neither a model nor a sequence there is nothing to compare, and the group is returned
    // unchecked.
    if ((!IsThereAModel() && !HaveSequence) || residue == lastNamed_) return g;
    lastNamed_ = residue;
    const std::string held = SequenceResidueName(g.chain[0], at.resNum);
    if (held.empty())
        std::printf("  > CNSTR_rdr: ** line %d of the DISCOVER file: residue %s %d%s not in the model\n", line,
                    at.resName.c_str(), at.resNum, g.chain.c_str());
    else if (!same(held, base.c_str()) && !(base == "PCA" && same(held, "GLU")))
        std::printf("  > CNSTR_rdr: ** line %d of the DISCOVER file: residue %s %d%s is %s in the model\n", line,
                    at.resName.c_str(), at.resNum, g.chain.c_str(), held.c_str());
    return g;
}

void DiscoverReader::distance(std::string_view text, int line) {
    DiscoverAtomField at[2];
    float lower = 0, upper = 0;
    // Atoms are read before the numbers because GetAtom leaves `text` at the bounds.
    if (!atomsOf(text, at, 2)) return passOver("an atom field that cannot be read", line);
    if (!twoNumbers(text, lower, upper)) return passOver("no lower and upper bound", line);
    // Deposited files begin every line with -1.000: a restraint without a
    // lower bound, which the program holds as 0.
    if (lower < 0) {
        lower = 0;
        ++withoutLowerBound_;
    }
    AtomDesc groups[2];
    for (int k = 0; k < 2; ++k) {
        std::string name = at[k].atomName;
        ConvertAtomsToIUPAC(name, DiscoverResidueBase(at[k].resName));
        // Distance atom names are renamed from DISCOVER's hydrogen names and cut to the capacity
        // of an atom name before the group is built.
        groups[k] = group(at[k], name.substr(0, AtomName::capacity()).c_str(), line);
    }
    std::string why;
    if (!AppendBoundedPair(groups[0], groups[1], lower, upper, NAMES_AS_READ, line, why)) passOver(why.c_str(), line);
}

// The lower and the upper angle, in degrees.
void DiscoverReader::dihedral(std::string_view text, int line) {
    DiscoverAtomField at[4];
    float lower = 0, upper = 0;
    if (!atomsOf(text, at, 4)) return passOver("an atom field that cannot be read", line);
    if (!twoNumbers(text, lower, upper)) return passOver("no lower and upper angle", line);
    std::array<AtomDesc, 4> groups;
    // Dihedral atom names go in as read, without the renaming done for distance atoms.
    for (int k = 0; k < 4; ++k) groups[k] = group(at[k], at[k].atomName.c_str(), line);
    if (!AppendNamedDihedral(groups, DihedralFromLimits(lower, upper)))
        passOver("an atom name too long for its neighbour mark", line);
}

int DiscoverReader::run(std::FILE* in) {
    // Rewinding makes the read start at the file's first line wherever the stream was left.
    std::rewind(in);
    std::string raw;
    int lineNo = 0;
    Section section = Section::None;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw[0] == '#') {
            section = sectionOf(raw);
            header(raw, section, lineNo);
            continue;
        }
        // Blank lines and every line of an unread section, including those before the first
        // header, are skipped before the '!' test; that makes raw[0] valid below.
        if (!reads(section) || Fields(raw).empty()) continue;
        if (raw[0] == '!') {
            if (commentedRestraint(raw)) ++commentedOut_;
            continue;
        }
        // Room is checked in the list that this line's section fills; a full list ends the read at
        // once with 0 and skips the closing reports.
        if (!RestraintFits(section == Section::Distances ? noecount : acocount)) {
            before_.Refuse("  > CNSTR_rdr:", lineNo);
            return 0;
        }
        if (section == Section::Distances) distance(raw, lineNo);
        else
            dihedral(raw, lineNo);
    }
    if (commentedOut_ > 0)
        std::printf("  > CNSTR_rdr: %d restraints commented out with '!' in the DISCOVER file, not read\n",
                    commentedOut_);
    if (withoutLowerBound_ > 0)
        std::printf("  > CNSTR_rdr: %d distance restraints with a negative lower bound in the DISCOVER file, held "
                    "without a lower bound\n",
                    withoutLowerBound_);
    // The second argument tells whether this read added any record to the list.
    CloseDihedralRead(firstAco_, acocount >= firstAco_);
    // Distances are closed only in the full read, as only that read appends them.
    if (sections_ == DiscoverSections::All) CloseDistanceRead(firstNoe_, noecount >= firstNoe_);
    SayAnglesAndDistancesRead(firstAco_, firstNoe_);
    return noecount + acocount + sanicount + jcoupcount;
}

// The text of `t` up to the first of `stops` (or its end).
std::string_view upTo(std::string_view t, const char* stops) {
    const size_t end = t.find_first_of(stops);
    return t.substr(0, end == std::string_view::npos ? t.size() : end);
}

}  // namespace

bool GetAtom(std::string_view& text, DiscoverAtomField& atom) {
    std::string_view t = text;
    // The colon after the molecule number is searched from the start, so leading blanks and tabs
    // are passed over.
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) return false;
    // The molecule number ends the blanks and tabs before the colon; a
    // field that is no number leaves the first molecule.
    size_t start = colon;
    while (start > 0 && t[start - 1] != ' ' && t[start - 1] != '\t') --start;
    int molecule = 1;
    // The molecule is the run of non-blank characters just before the colon; an empty or
    // non-numeric run resets it to 1, so ":ALA_5:CA" gives molecule 1.
    if (!IntField(std::string(t.substr(start, colon - start)), molecule)) molecule = 1;
    t.remove_prefix(colon + 1);
    const size_t bar = t.find('_');
    // The underscore must come after at least one character and inside the first word; otherwise
    // the field is rejected.
    if (bar == std::string_view::npos || bar == 0 || upTo(t, " \t").size() < bar) return false;
    const std::string name(t.substr(0, bar));
    t.remove_prefix(bar + 1);
    size_t digits = 0;
    // A '-' counts only as the first character, so "-3" is a residue number but "-" alone fails in
    // IntField.
    while (digits < t.size() && (std::isdigit(static_cast<unsigned char>(t[digits])) || (digits == 0 && t[0] == '-')))
        ++digits;
    int number = 0;
    // At most nine digits are accepted, which keeps the number within an int.
    if (digits == 0 || digits > 9 || !IntField(std::string(t.substr(0, digits)), number)) return false;
    t.remove_prefix(digits);
    // The chain letter, if any, stands between the number and the colon.
    const std::string_view chain = upTo(t, ": \t");
    // The chain is a single letter or digit, or nothing: "12A:" gives 'A' and "12:" a blank.
    if (chain.size() > 1 || (chain.size() == 1 && !std::isalnum(static_cast<unsigned char>(chain[0])))) return false;
    t.remove_prefix(chain.size());
    if (t.empty() || t[0] != ':') return false;
    t.remove_prefix(1);
    const std::string_view atomName = upTo(t, " \t");
    if (atomName.empty()) return false;
    atom.molecule = molecule;
    atom.resName = name.substr(0, 5);
    atom.resNum = number;
    atom.chain = chain.empty() ? ' ' : chain[0];
    atom.atomName = std::string(atomName.substr(0, 5));
    t.remove_prefix(atomName.size());
    // `text` changes only here, so on every failure above the caller's text is left as it was.
    text = t;
    return true;
}

std::string DiscoverResidueBase(const std::string& resName) {
    std::string base;
    for (char c : resName) base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!base.empty() && (base.back() == '+' || base.back() == '-')) base.pop_back();
    if (base == "PGLU") return "PCA";
    // PGLU is handled before this four-letter terminus strip, so it maps to PCA; "GLYN" gives GLY
    // and "ALAC" ALA.
    if (base.size() == 4 && (base.back() == 'N' || base.back() == 'C')) base.pop_back();
    return base;
}

void ConvertAtomsToIUPAC(std::string& atom, const std::string& resName) {
    struct Rename {
        const char *from, *to;
    };
    // Each rename list stops at its first match, so an atom is renamed at most once per list.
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
    // These X names are renamed whatever the residue, before the generic X-to-* step below; for
    // example "HDRX" becomes "HD1*".
    apply({{"HDRX", "HD1*"}, {"HDSX", "HD2*"}, {"HGRX", "HG1*"}, {"HGSX", "HG2*"}, {"HRX", "QR"}});
    // Any X left in the first six characters becomes '*', so "HBX" turns into "HB*".
    for (size_t i = 0; i < atom.size() && i < 6; ++i)
        if (atom[i] == 'X') atom[i] = '*';
    if (atom == "HN1") atom = "HN";
}

// Each call builds a fresh reader, so the counts and first indices belong to that read alone.
int read_constraints_discover(std::FILE* in) { return DiscoverReader(DiscoverSections::All).run(in); }

int read_aco_discover(std::FILE* in) { return DiscoverReader(DiscoverSections::DihedralsOnly).run(in); }

}  // namespace quillon
