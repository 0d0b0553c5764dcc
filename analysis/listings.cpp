/*
 * Writes text listings of the session's data: the dihedrals of the measured models (computed
 * afresh), the dihedral records, the atom indices that distance restraints and RDCs resolved to,
 * the dihedral (ACO) restraints, the distance restraints in use that a pattern or a pair of
 * residues select, and the restraints and RDCs not in use. Every listing walks its records from
 * index 1 and stops at the first record not present. Most listings page through a Pager, whose
 * LinePrinted returning false ends the listing. A pattern word becomes a Pattern, and each listing
 * has its own rule for what the pattern's text is compared against. An empty list makes most
 * listings fail the command with a message.
 */
#include "analysis/listings.h"
#include "core/failure.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/paging.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "restraints/classify.h"
#include "restraints/restraint_builder.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

// Angle values equal to this are undefined: they are left blank or printed as a bare column name.
constexpr float kUndefinedAngle = 999.0f;

// Used only to find the angle prefixes whatever their case. The lowered copy has the same length,
// so positions found in it hold for the original.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A pattern word: "*" for every record, also when empty. The restraint
// listings also take a word beginning "rec" for every record and a leading
// "!" for the records that do not match.
struct Pattern {
    std::string text;
    bool negated = false;

    // A null or empty word becomes "*". The "rec" test runs before the "!" is stripped, so "!rec"
    // becomes a negated pattern with text "rec", not "*". The text is never empty at the "!" test.
    Pattern(const char* word, bool restraintListing) {
        text = word ? word : "";
        if (text.empty() || (restraintListing && StartsWithNoCase(text, "rec"))) text = "*";
        if (restraintListing && text[0] == '!') {
            negated = true;
            text.erase(0, 1);
        }
    }
    bool all() const { return text == "*"; }
};

// Records start at index 1, so a list is empty when it holds only slot 0 or when slot 1 is not
// present.
bool listEmpty(const std::vector<NoeRecord>& list) { return list.size() < 2 || !list[1].present; }

template <typename Visit>
void forEachRestraint(const std::vector<NoeRecord>& list, Visit visit) {
    // A visitor returning false ends the walk; this is how a pager refusal stops a listing.
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (!visit(list[i], static_cast<int>(i))) return;
}

// Group k of a side, or its last group when the side holds fewer.
const AtomDesc& groupOf(const std::vector<AtomDesc>& side, int k) {
    // A static default lets an empty side still give a reference. k is clamped into the side: -1
    // gives group 0, and 5 on a side of three groups gives group 2.
    static const AtomDesc none;
    if (side.empty()) return none;
    return side[std::min<size_t>(static_cast<size_t>(std::max(k, 0)), side.size() - 1)];
}

// Page lengths: the terminal height less the lines a listing keeps.
int pageLength(int reserved) { return ScreenPageLength(reserved, 40); }
// Half the terminal's rows when interactive and at least one; otherwise 20 (a single row gives 0,
// so 20).
int halfScreenPageLength() { return Interactive && Rows / 2 >= 1 ? Rows / 2 : 20; }

std::string side(const AtomDesc& d) {
    return Formatted("%3s%2s %3s %-4s", d.resName.c_str(), d.chain.c_str(), d.numberText().c_str(), d.atomName.c_str());
}

std::string bounds(const NoeRecord& r, bool shown) {
    // Thirteen blanks take the width of " %5.2f %5.2f " (1 + 5 + 1 + 5 + 1), so the columns after
    // it stay in line.
    return shown ? Formatted(" %5.2f %5.2f ", r.lower, r.upper) : std::string(13, ' ');
}

// ------------------------------------------------------------ dihedrals ---

struct AngleColumn {
    const char* name;
    // A member pointer, so that one loop both computes and prints every angle by column.
    float DihedralRecord::*field;
    bool alwaysShown;  // written also when undefined in the full listing
};

// The order is fixed: angleColumnOf maps its tokens onto these positions, and printResidueAngles
// walks them by index 0 to 7.
const AngleColumn kAngleColumns[] = {
    {"PHI", &DihedralRecord::phi, true},     {"PSI", &DihedralRecord::psi, true},
    {"OMEGA", &DihedralRecord::omega, true}, {"CHI1", &DihedralRecord::chi1, false},
    {"CHI2", &DihedralRecord::chi2, false},  {"CHI3", &DihedralRecord::chi3, false},
    {"CHI4", &DihedralRecord::chi4, false},  {"CHI5", &DihedralRecord::chi5, false},
};

// The column a word names (phi 671 ... chi5 678); -1 for every column.
int angleColumnOf(const char* what) {
    const int token = GetToken(what);
    // For example, token 673 gives column 2, OMEGA; any other token lists every column.
    return token >= 671 && token <= 678 ? token - 671 : -1;
}

// Any residue whose name holds HOH anywhere is skipped, both when computing and when listing.
bool isWater(const DihedralRecord& d) { return std::strstr(d.resName.c_str(), "HOH") != nullptr; }

void computeDihedrals(const std::vector<int>& models) {
    for (int m : models) {
        ModelRecord& model = MODELS[m];
        // Bounded by both nres and the size of DIH, so a model holding fewer dihedral records than
        // residues is not read past its end.
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r) {
            DihedralRecord& d = model.DIH[r];
            if (isWater(d)) continue;
            for (const AngleColumn& c : kAngleColumns) d.*c.field = DihedralResModel(m, r, c.name, d.resName.c_str());
        }
    }
}

// The label goes before the first angle written only. In the full listing, PHI, PSI and OMEGA are
// named even when undefined, while chi angles appear only when defined; a single chosen column is
// always named. A residue with no angle written gets an empty line.
void printResidueAngles(std::FILE* out, int model, const DihedralRecord& d, int column) {
    const std::string label = Formatted("   Mod %3d [%s %s%4d]", model, d.resName.c_str(), d.chain.c_str(), d.resNum);
    const bool single = column >= 0;
    bool first = true;
    for (int c = 0; c < 8; ++c) {
        if (single && c != column) continue;
        const AngleColumn& col = kAngleColumns[c];
        const float value = d.*col.field;
        const char* lead = first ? label.c_str() : "";
        if (value != kUndefinedAngle) {
            std::fprintf(out, "%s  %s %7.2f", lead, col.name, value);
        } else if (col.alwaysShown || single) {
            std::fprintf(out, "%s  %s        ", lead, col.name);
        } else {
            continue;
        }
        first = false;
    }
    std::fprintf(out, "\n");
}

// A value of the dihedral record: " %6.1f", blanks when undefined.
void recordAngle(std::FILE* out, float value) {
    // Seven blanks take the width of " %6.1f".
    if (value == kUndefinedAngle) std::fprintf(out, "       ");
    else
        std::fprintf(out, " %6.1f", value);
}

// ------------------------------------------------------ resolved atoms ---

void printGroups(std::FILE* out, const std::vector<AtomDesc>& groups, int count) {
    // All groups' names come first, then every group's atom indices inside one bracket. iat[0]
    // holds the count, the indices start at 1, and at most MAXDESCATOMS are read.
    for (int g = 0; g < count; ++g) {
        const AtomDesc& d = groups[g];
        std::fprintf(out, "(%3s %s%d %s)", d.resName.c_str(), d.chain.c_str(), d.resNum, d.atomName.c_str());
    }
    std::fprintf(out, " [");
    for (int g = 0; g < count; ++g)
        for (int k = 1; k <= groups[g].iat[0] && k <= MAXDESCATOMS; ++k) std::fprintf(out, "%d ", groups[g].iat[k]);
    // The backspace steps back over the last index's trailing space before the bracket is closed,
    // as seen on a terminal.
    std::fprintf(out, "\b]");
}

// The first side's indices are padded to this many five-wide columns, so that the second side
// starts in the same column on every line.
constexpr int kRdcIndexColumns = 11;

// One side of an RDC: its groups, then its atom indices in columns of five.
void printRdcSide(std::FILE* out, const std::vector<AtomDesc>& groups, int count, bool padded) {
    for (int g = 0; g < count; ++g) {
        const AtomDesc& d = groups[g];
        std::fprintf(out, "%3s%3d%4s ", d.resName.c_str(), d.resNum, d.atomName.c_str());
    }
    std::fprintf(out, "\b) [");
    int columns = 0;
    for (int g = 0; g < count; ++g)
        for (int k = 1; k <= groups[g].iat[0] && k <= MAXDESCATOMS; ++k, ++columns)
            std::fprintf(out, "%5d", groups[g].iat[k]);
    // Only the first side is padded; the second ends the line. Padding is added only while fewer
    // than eleven indices were written, so a longer side pushes its partner right.
    if (!padded) {
        std::fprintf(out, "] \n");
        return;
    }
    std::fprintf(out, "]");
    for (; columns < kRdcIndexColumns; ++columns) std::fprintf(out, "     ");
    std::fprintf(out, "\b(");
}

// The RDCs held, from the first to record sanicount: their numbers are
// those of their lists (a file's ids, or counted within a medium), which
// need not end at sanicount.
template <typename Visit>
void forEachRdc(Visit visit) {
    // Stops at sanicount even when RDC holds more present records.
    for (size_t i = 1; i < RDC.size() && RDC[i].present && i <= static_cast<size_t>(sanicount); ++i)
        if (!visit(RDC[i])) return;
}

// ----------------------------------------------------- distance restraints ---

bool atomNameHas(const NoeRecord& r, const std::string& text) {
    // Only the first group of each side is searched.
    return ContainsNoCase(groupOf(r.atom1, 0).atomName.str(), text) ||
           ContainsNoCase(groupOf(r.atom2, 0).atomName.str(), text);
}

bool textsHave(const NoeRecord& r, const std::string& text) {
    return ContainsNoCase(r.annotation, text) || ContainsNoCase(r.rangeClass.str(), text);
}

// A restraint not in use is never shown. The ambiguous-only mode ignores the text. A negated
// pattern skips restraints whose atom names or texts hold it, without looking at residue names. A
// plain pattern also takes an exact, case-blind match of either side's first residue name.
bool restraintShown(const NoeRecord& r, const Pattern& p, bool ambiguousOnly) {
    if (!r.active) return false;
    if (ambiguousOnly) return IsAmbiguous(r);
    if (p.all()) return true;
    if (p.negated) return !atomNameHas(r, p.text) && !textsHave(r, p.text);
    return atomNameHas(r, p.text) || strcasecmp(groupOf(r.atom1, 0).resName.c_str(), p.text.c_str()) == 0 ||
           strcasecmp(groupOf(r.atom2, 0).resName.c_str(), p.text.c_str()) == 0 || textsHave(r, p.text);
}

// The lines of one shown restraint; false when the user ended the listing.
bool printRestraintLines(std::FILE* out, const NoeRecord& r, int shown, Pager& pager) {
    const bool ambiguous = IsAmbiguous(r);
    // With combination 1, every group of one side is paired with every group of the other, one
    // line each, and the bracket shows the target and its distances to both bounds. Otherwise
    // there is one line per alternative, pairing group k with group k (clamped), and the bracket
    // shows nalt.
    if (r.combination == 1) {
        for (int i = 0; i < GroupsHeld(r.atom1, r.ngroups1); ++i)
            for (int j = 0; j < GroupsHeld(r.atom2, r.ngroups2); ++j) {
                std::fprintf(out, " %5d %5d-> %s - %s%s\t #%s [%5.2f %5.2f %5.2f] [%-20s] (%s) \n", shown, r.number,
                             side(r.atom1[i]).c_str(), side(r.atom2[j]).c_str(),
                             bounds(r, !ambiguous || i == 0).c_str(), r.annotation.c_str(), TargetOrMiddle(r),
                             TargetOrMiddle(r) - r.lower, r.upper - TargetOrMiddle(r), r.rangeClass.c_str(),
                             r.bbCode.c_str());
                if (!pager.LinePrinted()) return false;
            }
        return true;
    }
    for (int k = 0; k < std::max(r.nalt, 1); ++k) {
        std::fprintf(out, " %5d %5d-> %s - %s%s\t #%s [%2d %5d %5d] [%-20s] (%s) \n", shown, r.number,
                     side(groupOf(r.atom1, k)).c_str(), side(groupOf(r.atom2, k)).c_str(),
                     bounds(r, !ambiguous || k == 0).c_str(), r.annotation.c_str(), r.nalt, 0, 0, r.rangeClass.c_str(),
                     r.bbCode.c_str());
        if (!pager.LinePrinted()) return false;
    }
    return true;
}

// A residue word names one residue, by its number and insertion code (24
// is not 24B), or the residues whose names hold it.
bool residueMatches(const AtomDesc& d, const char* residue) {
    // A word not starting with a letter is read as a residue; when it cannot be read, nothing
    // matches. A word starting with a letter matches residue names that contain it, ignoring case.
    if (!std::isalpha(static_cast<unsigned char>(residue[0]))) {
        const std::optional<ResidueKey> named = TypedResidue(residue);
        return named && named->takes(ResidueKeyOf(d));
    }
    return ContainsNoCase(d.resName.str(), residue);
}

// "any" and "all" stand for every atom.
bool atomMatches(const AtomDesc& d, const char* atom) {
    return std::strcmp(atom, "any") == 0 || std::strcmp(atom, "all") == 0 || ContainsNoCase(d.atomName.str(), atom);
}

bool pairMatches(const AtomDesc& a, const AtomDesc& b, const char* residue, const char* atom) {
    // The residue may match on one side and the atom on the other: the two tests are not tied to
    // the same atom.
    return (residueMatches(a, residue) || residueMatches(b, residue)) && (atomMatches(a, atom) || atomMatches(b, atom));
}

}  // namespace

void PrintDihedrals(const char* what, std::FILE* out) {
    const std::vector<int> models = ModelsMeasured("PrintDihedrals", out);
    computeDihedrals(models);
    // Any word other than one of the eight angle names lists every column.
    const int column = angleColumnOf(what);
    for (int m : models) {
        const ModelRecord& model = MODELS[m];
        std::fprintf(out, "\n Dihedrals for model: %3d[Mdl_no: %3d] \n", m, NumberReadAs(m));
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r)
            if (!isWater(model.DIH[r])) printResidueAngles(out, m, model.DIH[r], column);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n\n");
}

void PrintDihRecords(std::FILE* out) {
    if (acocount <= 0) return;
    for (int m : ModelsMeasured("PrintDihRecords", out)) {
        const ModelRecord& model = MODELS[m];
        std::fprintf(out, "\n Model: %3d\n", m);
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r) {
            const DihedralRecord& d = model.DIH[r];
            std::fprintf(out, "     [%3d %3d %3d %2d %s]", d.resOrder, d.resNum, d.resNumRead, d.natoms,
                         d.resName.c_str());
            std::fprintf(out, "  %-5s%-5s%s  %-16s", d.threeLetter.c_str(), d.chain.c_str(), d.oneLetter.c_str(),
                         d.fullName.c_str());
            for (float v : {d.phi, d.psi, d.omega, d.chi1, d.chi2, d.chi3, d.chi4, d.chi5, d.planO, d.planH, d.chiral})
                recordAngle(out, v);
            // Unlike the other values, scChiral is written seven wide with two decimals.
            if (d.scChiral == kUndefinedAngle) std::fprintf(out, "       ");
            else
                std::fprintf(out, " %7.2f", d.scChiral);
            std::fprintf(out, "\n");
        }
    }
}

void PrintNoeIATdata(const std::vector<NoeRecord>& list, std::FILE* out) {
    if (listEmpty(list)) {
        FailCommand("\n  ** PrintNoeIATdata(): First read a constraint file \n");
        return;
    }
    Pager pager(out, halfScreenPageLength());
    // Each restraint writes two lines but counts as one for the pager.
    forEachRestraint(list, [&](const NoeRecord& r, int i) {
        const int n1 = GroupsHeld(r.atom1, r.ngroups1), n2 = GroupsHeld(r.atom2, r.ngroups2);
        std::fprintf(out, " %4d  atom1(%d): ", i, n1);
        printGroups(out, r.atom1, n1);
        std::fprintf(out, "\n       atom2(%d): ", n2);
        printGroups(out, r.atom2, n2);
        std::fprintf(out, "\n");
        return pager.LinePrinted();
    });
}

void PrintRdcIATdata(std::FILE* out) {
    // Without an RDC count, nothing is written and the command does not fail; the message appears
    // only when a count is set but slot 1 is not present.
    if (sanicount < 1) return;
    if (RDC.size() < 2 || !RDC[1].present) {
        FailCommand("\n  ** PrintRdcIATdata(): First read a constraint file \n");
        return;
    }
    Pager pager(out, pageLength(4));
    forEachRdc([&](const RdcRecord& r) {
        // The pager is asked before each RDC, so ending the listing stops before the next record
        // is written.
        if (!pager.LinePrinted()) return false;
        std::fprintf(out, "  %4d (", r.number);
        printRdcSide(out, r.atom1, GroupsHeld(r.atom1, r.ngroups1), true);
        printRdcSide(out, r.atom2, GroupsHeld(r.atom2, r.ngroups2), false);
        return true;
    });
}

// Which dihedral restraints a pattern names: a pattern holding "ph", "ps"
// or "ch" names the angles that begin with those two letters, and a letter
// before them a chain; any other pattern names a chain by its first letter.
struct AcoFilter {
    char chain = 0;
    std::string angle;

    // The earliest of the three prefixes wins: "Aphi" gives chain 'A' and angle "ph", "psi" gives
    // angle "ps" with no chain, and "B" gives chain 'B'.
    explicit AcoFilter(const std::string& text) {
        size_t at = std::string::npos;
        for (const char* a : {"ph", "ps", "ch"}) at = std::min(at, lowered(text).find(a));
        if (at == std::string::npos) {
            chain = text[0];
            return;
        }
        angle = text.substr(at, 2);
        if (at > 0) chain = text[0];
    }
    bool matches(const AcoAlternative& alt, const AtomDesc& second) const {
        // The chain is compared with the first letter of the chain of the alternative's second
        // atom.
        if (chain && (second.chain.empty() || second.chain[0] != chain)) return false;
        return angle.empty() || strncasecmp(alt.angleName.c_str(), angle.c_str(), 2) == 0;
    }
};

void PrintACORecords(std::FILE* out, const char* pattern) {
    if (acocount < 1 || ACO.size() < 2 || !ACO[1].present) {
        FailCommand("\n **PrintACORecords(): First read some ACO file \n");
        return;
    }
    const Pattern p(pattern, true);
    const AcoFilter filter(p.text);
    Pager pager(out, pageLength(4));
    for (size_t i = 1; i < ACO.size() && ACO[i].present; ++i) {
        const AcoRecord& r = ACO[i];
        // Alternatives are numbered from 1, at least one per record, and alternative k reads group
        // k - 1 of each side.
        for (int k = 1; k <= std::max(r.nalt, 1); ++k) {
            const AcoAlternative& alt = r.alt(k);
            const AtomDesc& second = groupOf(r.atom2, k - 1);
            // A record is shown when its match differs from the negation: a plain pattern shows
            // the matches, a "!" pattern the rest.
            if (!p.all() && filter.matches(alt, second) == p.negated) continue;
            std::fprintf(out, "%5d-> [%-4s %s %3s] %-5s {%-4s %-4s %-4s %-4s} %6.1f %6.1f   weight: %6.1f\n", r.number,
                         alt.resName.c_str(), second.chain.c_str(), AlternativeResidueText(r, k).c_str(),
                         alt.angleName.c_str(), groupOf(r.atom1, k - 1).atomName.c_str(), second.atomName.c_str(),
                         groupOf(r.atom3, k - 1).atomName.c_str(), groupOf(r.atom4, k - 1).atomName.c_str(), alt.lower,
                         alt.upper, alt.weight);
            if (!pager.LinePrinted()) return;
        }
    }
}

void PrintNoeRecords(const std::vector<NoeRecord>& list, std::FILE* out, const char* pattern) {
    if (listEmpty(list)) {
        FailCommand("\n  ** PrintNoeRecords(): First read a constraint file \n");
        return;
    }
    const Pattern p(pattern, true);
    // The test runs on the text after the "!" is stripped, so "!amb" also lists only ambiguous
    // restraints.
    const bool ambiguousOnly = StartsWithNoCase(p.text, "amb");
    Pager pager(out, pageLength(5));
    int shown = 0;
    forEachRestraint(list, [&](const NoeRecord& r, int) {
        if (!restraintShown(r, p, ambiguousOnly)) return true;
        return printRestraintLines(out, r, ++shown, pager);
    });
    // When nothing is selected, the message goes to standard output, not to `out`, and the command
    // is marked failed.
    if (shown > 0) return;
    std::printf("\n  ** PrintNoeRecords(): no restraint in use is selected by `%s': nothing listed\n",
                pattern && *pattern ? pattern : "*");
    MarkCommandFailed();
}

int PrintNoeRes(const std::vector<NoeRecord>& list, std::FILE* out, const char* residue, const char* other) {
    if (listEmpty(list)) {
        FailCommand("\n  ** PrintNoeRes(): First read a constraint file \n");
        return 0;
    }
    // When both words read as residues, restraints between those two residues are listed in either
    // order. Otherwise the first word is a residue word and the second an atom word.
    const std::optional<ResidueKey> r1 = TypedResidue(residue), r2 = TypedResidue(other);
    const bool betweenResidues = r1 && r2;
    if (betweenResidues)
        std::printf("\n Looking for restraints between resi '%s' and resi '%s' in NOE structure \n", residue, other);
    else
        std::printf("\n Looking for resi '%s' and '%s' atom name in NOE structure \n", residue, other);
    auto matches = [&](const AtomDesc& a, const AtomDesc& b) {
        if (!betweenResidues) return pairMatches(a, b, residue, other);
        const ResidueKey x = ResidueKeyOf(a), y = ResidueKeyOf(b);
        return (r1->takes(x) && r2->takes(y)) || (r2->takes(x) && r1->takes(y));
    };
    const char* first = " %5d-> %s - %s %5.2f %5.2f \t # %s [%5.2f %5.2f %5.2f] Code: %-15s\n";
    int listed = 0;
    forEachRestraint(list, [&](const NoeRecord& r, int) {
        bool anyLine = false;
        // Only the first matching pair of a restraint with combination 1 carries its number; the
        // later pairs are indented under it. A restraint counts as listed once, however many of
        // its pairs match.
        for (const auto& pair : RestraintPairs(r)) {
            const AtomDesc& a = groupOf(r.atom1, pair.first);
            const AtomDesc& b = groupOf(r.atom2, pair.second);
            if (!matches(a, b)) continue;
            const float t = TargetOrMiddle(r);
            if (r.combination == 1 && anyLine)
                std::fprintf(out, "         %s - %s %5.2f %5.2f \t # %s [%5.2f %5.2f %5.2f] Code: %-15ss\n",
                             side(a).c_str(), side(b).c_str(), r.lower, r.upper, r.annotation.c_str(), t, t - r.lower,
                             r.upper - t, r.rangeClass.c_str());
            else
                std::fprintf(out, first, r.number, side(a).c_str(), side(b).c_str(), r.lower, r.upper,
                             r.annotation.c_str(), t, t - r.lower, r.upper - t, r.rangeClass.c_str());
            anyLine = true;
        }
        if (anyLine) ++listed;
        return true;
    });
    std::printf(" %d restraint(s) listed\n", listed);
    return listed;
}

void PrintNoeRemoved(const std::vector<NoeRecord>& list, const char* pattern, std::FILE* out) {
    if (listEmpty(list)) {
        FailCommand("\n  ** PrintNoeRemoved(): First read a constraint file \n");
        return;
    }
    // Here a pattern takes neither "rec" nor "!": only "*" or an empty word stands for every
    // record.
    const Pattern p(pattern, false);
    if (DEBUG > 1) std::printf(" ** Showing only NOE that match '%s' pattern \n", p.text.c_str());
    Pager pager(out, pageLength(4));
    int shown = 0;
    forEachRestraint(list, [&](const NoeRecord& r, int) {
        // Restraints in use are skipped; of the rest, the pattern is searched for in the
        // annotation only.
        if (r.active || !(p.all() || ContainsNoCase(r.annotation, p.text))) return true;
        const AtomDesc& a = groupOf(r.atom1, 0);
        const AtomDesc& b = groupOf(r.atom2, 0);
        std::fprintf(out, " %5d-> %3s%2s %3d %-4s - %3s %2s %3d %-4s %5.2f %5.2f \t #%s\n", r.number, a.resName.c_str(),
                     a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum,
                     b.atomName.c_str(), r.lower, r.upper, r.annotation.c_str());
        // Counted before the pager is asked, so the total includes the line after which the user
        // stopped.
        ++shown;
        return pager.LinePrinted();
    });
    std::fprintf(out, " ====== TOTAL ======:  %d \n", shown);
}

void PrintRdcRemoved(const char* pattern, std::FILE* out) {
    if (sanicount < 1) return;
    if (RDC.size() < 2 || !RDC[1].present) {
        FailCommand("\n  ** PrintRDCRemoved(): First read a constraint file \n");
        return;
    }
    const Pattern p(pattern, false);
    Pager pager(out, pageLength(4));
    forEachRdc([&](const RdcRecord& r) {
        // RDCs in use are skipped; the pattern is searched for in each RDC's echo text.
        if (r.active || !(p.all() || ContainsNoCase(r.echo, p.text))) return true;
        const AtomDesc& a = groupOf(r.atom1, 0);
        const AtomDesc& b = groupOf(r.atom2, 0);
        std::fprintf(out, " %5d-> %3s%2s %3d %-4s - %3s %2s %3d %-4s %10.2f %5.2f %5.2f %2d\t #%s\n", r.number,
                     a.resName.c_str(), a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(),
                     b.chain.c_str(), b.resNum, b.atomName.c_str(), r.value, r.error, r.weight, r.medium,
                     r.echo.c_str());
        return pager.LinePrinted();
    });
}

}  // namespace quillon
