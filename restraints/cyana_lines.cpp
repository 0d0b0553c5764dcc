/*
 * Shared by the CYANA-family readers: line clean-up (tab expansion, trailing blanks, the DIANA
 * carried columns), splitting into words and checked numbers, placing file residue numbers into
 * chains, and the rules for limit and dihedral lines. LimitLineRule gathers the working model's
 * residue names when it is built and, on request, the library's family atom names. It then judges
 * each distance line and tallies the reasons for refused lines, which tell() reports once at the
 * end. Dihedral lines go through ParseFamilyDihedral and then AppendFamilyDihedral, which looks
 * the angle up in DihLib, places its four atoms by residue and chain, and appends the restraint to
 * ACO.
 */
#include "restraints/cyana_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "model/atom_index.h"
#include "model/residues.h"
#include "core/columns.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "restraints/cyana_numbering.h"
#include "restraints/restraint_builder.h"

namespace quillon {

// A capacity of 0 or 1 gives empty text. A tab pads to the next multiple of 8, and the limit stops
// the padding too: "ab\tc" gives "ab", six blanks, then "c".
std::string detab(std::string_view text, size_t capacity) {
    std::string out;
    if (capacity <= 1) return out;
    const size_t limit = capacity - 1;
    for (char c : text) {
        if (out.size() >= limit) break;
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8 != 0 && out.size() < limit);
        } else {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

std::string WithoutTrailingBlanks(std::string_view text) {
    size_t end = text.size();
    // Only the end is trimmed, so tabs and blanks inside the text stay.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(0, end));
}

void CarriedLine::take(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    // A line whose first word begins in columns 0 to 6 replaces the carried text.
    if (first < 7) {
        text_ = line;
        return;
    }
    // Otherwise the leading `first` columns come from the previous text, padded with blanks when
    // it was shorter, and the new line follows from its first word. A line of ten blanks then "HB"
    // keeps the previous line's first ten columns before "HB".
    std::string kept = text_.substr(0, std::min(first, text_.size()));
    kept.resize(first, ' ');
    text_ = kept + line.substr(first);
}

// Runs of blanks or tabs separate words, and leading or trailing ones give no empty word; an empty
// line gives no words.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) out.emplace_back(line.substr(b, i - b));
    }
    return out;
}

bool IntField(const std::string& field, int& value) {
    if (field.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(field.c_str(), &end, 10);
    // The whole field must be read, so "12A" fails. Values beyond plus or minus 1,000,000 are
    // refused, so the cast to int cannot overflow.
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    value = static_cast<int>(v);
    return true;
}

bool RealField(const std::string& field, float& value) {
    double v = 0;
    // The negated range test also refuses NaN, since every comparison with NaN is false, and keeps
    // the value within float range.
    if (!FieldDouble(field, v) || !(v > -1e30 && v < 1e30)) return false;
    value = static_cast<float>(v);
    return true;
}

// A word shorter than three characters is returned whole.
std::string FamilyResidueName(const std::string& word) { return word.substr(0, 3); }

void FixDimer(int resNum, AtomDesc& group) {
    group.chain = "A";
    // With the dimer numbering, residue CyanaOffset + 5 becomes chain B residue 5. The chain
    // number is raised from whatever the group held before the call.
    if (DimerNumbering() && resNum > CyanaOffset) {
        group.chain = "B";
        ++group.chainNumber;
        resNum -= CyanaOffset;
    } else if (IsMonomer) {
        group.chain = " ";
    }
    group.resNum = resNum;
}

namespace {

// The first working-model residue numbered resNum in the chain (any chain
// for a blank), or null.
const DihedralRecord* workingResidue(int resNum, char chain = ' ') {
    // No model, or a first model with no residues, gives null; otherwise the first match in
    // ResiduesNumbered's order is taken.
    if (MODELS.empty() || MODELS[0].nres <= 0) return nullptr;
    for (int r : ResiduesNumbered(0, resNum)) {
        const DihedralRecord& res = MODELS[0].DIH[r];
        if (chain == ' ' || res.chain[0] == chain) return &res;
    }
    return nullptr;
}

}  // namespace

// The group is placed as the family numbers its residues (PlaceFamilyNumber):
// a residue the working model holds under the file's number is taken as it
// is, and stays placed by its number when the models change.
AtomDesc FamilyGroup(int resNum, const std::string& resWord, const std::string& atom) {
    AtomDesc g = RestraintGroup(' ', "", resNum, atom.c_str());
    g.resName = FamilyResidueName(resWord).c_str();
    const FamilyPlace place = PlaceFamilyNumber(resNum);
    // Numbered: the first residue with that number. LaterChain: the chain, chain number and number
    // of the residue found. Dimer: FixDimer. Unplaced: blank chain and the file's number as read.
    switch (place.how) {
        case FamilyPlace::Numbered: PlaceOnNumber(g, ChainPlacement::FirstNumbered, ' '); break;
        case FamilyPlace::LaterChain:
            g.chain = place.residue->chain;
            g.chainNumber = place.residue->chainNumber;
            g.resNum = place.residue->resNum;
            break;
        case FamilyPlace::Dimer: FixDimer(resNum, g); break;
        case FamilyPlace::Unplaced: break;
    }
    return g;
}

bool SetFamilyKey(AtomDesc& group) {
    const std::string key = Formatted("%s%s%d%s", group.chain.c_str(), group.resName.c_str(), group.resNum,
                                      group.atomName.c_str());
    // For example, chain "A", residue ALA 12, atom HA give "AALA12HA". A key that is too long
    // leaves the old key in place.
    if (key.size() > decltype(group.key)::capacity()) return false;
    group.key = key;
    return true;
}

bool SameFamilyAtom(const AtomDesc& a, const AtomDesc& b) {
    return ResidueKeyOf(a) == ResidueKeyOf(b) && strcasecmp(a.atomName.c_str(), b.atomName.c_str()) == 0;
}

bool IsOldGlycineHA1(const AtomDesc& g) {
    return Contains(g.resName.c_str(), "GLY") && Contains(g.atomName.c_str(), "HA1");
}

bool RenameOldGlycine(AtomDesc& g, bool say) {
    if (!Contains(g.resName.c_str(), "GLY")) return false;
    // HA2 is tested first, so one call never turns HA1 into HA3: HA1 becomes HA2 and is not looked
    // at again.
    const char* to = Contains(g.atomName.c_str(), "HA2")   ? "HA3"
                     : Contains(g.atomName.c_str(), "HA1") ? "HA2"
                                                           : nullptr;
    if (!to) return false;
    if (say) std::printf(" %-3s %-4s to %s \n", g.resName.c_str(), g.atomName.c_str(), to);
    g.atomName = to;
    g.atomName2 = to;
    // The key is rebuilt only for a group that already had one, so a group without a key keeps
    // none.
    if (!Trimmed(g.key.c_str()).empty()) SetFamilyKey(g);
    return true;
}

// ------------------------------------------------------- limit lines ---

namespace {

std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

LimitLineRule::LimitLineRule(bool familyNames) : familyNames_(familyNames) {
    // Residues 1 to nres of the first model, bounded by the size of DIH, are stored by their first
    // three letters, upper-cased, so a file's "CYSS" and the model's "cys" match.
    if (!MODELS.empty())
        for (int r = 1; r <= MODELS[0].nres && static_cast<size_t>(r) < MODELS[0].DIH.size(); ++r)
            heldResidues_.insert(upperCased(FamilyResidueName(Trimmed(MODELS[0].DIH[r].resName.c_str()))));
    if (!familyNames) return;
    // The library is walked from entry 1 and stops at the first entry that is not present.
    for (size_t i = 1; i < Lib.size() && Lib[i].present; ++i)
        for (const auto* name : {&Lib[i].dyana, &Lib[i].dyanaAlias, &Lib[i].diana, &Lib[i].cyana, &Lib[i].cyanaAlias})
            if (!name->empty()) familyAtoms_.insert(upperCased(Trimmed(name->c_str())));
}

bool LimitLineRule::knownResidue(const std::string& word) const {
    return IsResidueName(word) || heldResidues_.count(upperCased(FamilyResidueName(word))) > 0;
}

bool LimitLineRule::passOver(const char* why, const std::string& word, int lineNo, bool eachWord) {
    // A reason is found by its format text and, with eachWord, also by its word (case ignored), so
    // two unknown residues make two entries. Returning false lets take() return the call directly.
    auto it = std::find_if(reasons_.begin(), reasons_.end(), [&](const Reason& r) {
        return r.why == why && (!eachWord || strcasecmp(r.firstWord.c_str(), word.c_str()) == 0);
    });
    if (it == reasons_.end()) {
        reasons_.push_back({why, 0, lineNo, word});
        it = reasons_.end() - 1;
    }
    ++it->count;
    return false;
}

namespace {
// Counted for each residue name apart: a file that names two residues the
// sequence lacks (CYANA's ALS and ABU) says both.
const char* const kResidueNotHeld = "`%s' is a residue neither the atom library nor the sequence holds";
}  // namespace

bool LimitLineRule::take(const std::vector<std::string>& f, int lineNo, LimitLine& l) {
    int n1 = 0, n2 = 0;
    // Fewer than three words, or no number first, marks no limit line and gives false without a
    // count.
    if (f.size() < 3 || !IntField(f[0], n1)) return false;
    if (!knownResidue(f[1])) {
        // An unknown first residue is counted only when the line otherwise has the shape of a
        // limit line (seven words, a number in word 3 and in word 6); the && keeps other lines
        // silent.
        const bool limitLike = f.size() >= 7 && IntField(f[3], n2) && RealField(f[6], l.bound);
        return limitLike && passOver(kResidueNotHeld, f[1], lineNo, true);
    }
    if (f.size() < 7) return passOver("fewer than two atoms and a bound after residue `%s'", f[1], lineNo);
    if (!IntField(f[3], n2)) return passOver("`%s' is no residue number", f[3], lineNo);
    if (!knownResidue(f[4])) return passOver(kResidueNotHeld, f[4], lineNo, true);
    // Words 2 and 5 are the atoms, each after its residue word.
    for (size_t at : {2, 5}) {
        if (f[at].size() > AtomName::capacity()) return passOver("atom name `%s' is too long to hold", f[at], lineNo);
        // The family-name check applies only to residues the library knows, not to those held only
        // in the sequence, such as a ligand.
        if (familyNames_ && IsResidueName(f[at - 1]) && !familyAtoms_.count(upperCased(f[at])))
            return passOver("`%s' is no CYANA atom name", f[at], lineNo);
    }
    if (!RealField(f[6], l.bound)) return passOver("bound `%s' is no number", f[6], lineNo);
    l.a = FamilyGroup(n1, f[1], f[2]);
    l.b = FamilyGroup(n2, f[4], f[5]);
    l.rest.clear();
    // The words after the bound are joined by single blanks.
    for (size_t i = 7; i < f.size(); ++i) l.rest += (l.rest.empty() ? "" : " ") + f[i];
    // Leading '#', blanks and tabs are cut, so "# peak 12" keeps "peak 12". When only such
    // characters remain, npos is clamped to the size and all of it is erased.
    l.rest.erase(0, std::min(l.rest.size(), l.rest.find_first_not_of("# \t")));
    return true;
}

void LimitLineRule::tell(const char* tag) const {
    for (const Reason& r : reasons_) {
        std::string why = r.why;
        // Each reason holds exactly one %s, which is replaced by the first word: "`%s' is no
        // residue number" with "X" reads "`X' is no residue number".
        why.replace(why.find("%s"), 2, r.firstWord);
        std::printf("%s ** %d line(s) passed over, the first (line %d): %s\n", tag, r.count, r.firstLine, why.c_str());
    }
}

bool IsACO(const std::string& word) {
    // Prefixes match any case (chi1, CHI21), while omega must be the whole word.
    return StartsWithAnyNoCase(word, {"phi", "psi", "chi"}) || strcasecmp(word.c_str(), "omega") == 0;
}

bool ParseFamilyDihedral(const std::vector<std::string>& fields, FamilyDihedral& d) {
    // Words 0 to 4 are residue number, residue name, angle, lower and upper bound. An unreadable
    // weight in word 5 becomes 0, which AppendFamilyDihedral takes as 1.
    if (fields.size() < 5 || !IntField(fields[0], d.resNum) || !RealField(fields[3], d.lower) ||
        !RealField(fields[4], d.upper))
        return false;
    d.resName = FamilyResidueName(fields[1]);
    d.angle = fields[2];
    d.weight = 0;
    if (fields.size() > 5 && !RealField(fields[5], d.weight)) d.weight = 0;
    return true;
}

namespace {

// A dihedral atom in residue resNum of the chain (blank: the first residue
// so numbered), named as the working model names that residue when it holds
// it, else `name`.
AtomDesc dihedralGroup(int resNum, char chain, const std::string& atom, const std::string& name) {
    // A blank chain is written as A with chain number 1 and B as 2, and the blank also marks
    // first-numbered placement. A working-model residue, when found, overrides the chain, chain
    // number and name.
    AtomDesc g = RestraintGroup(chain == ' ' ? 'A' : chain, "", resNum, atom.c_str());
    g.chainNumber = chain == 'B' ? 2 : 1;
    g.resName = name.c_str();
    KeepReadLabels(g);
    if (chain == ' ') g.placement = ChainPlacement::FirstNumbered;
    if (const DihedralRecord* res = workingResidue(resNum, chain)) {
        g.chain = res->chain;
        g.chainNumber = res->chainNumber;
        g.resName = res->resName;
    }
    return g;
}

// -1, 0 or 1: the residue of a library dihedral atom relative to the
// residue of the angle.
int neighbourOffset(const std::string& atom) {
    if (atom.empty()) return 0;
    // For example, "C-" gives -1, "N+" gives 1, and any other ending gives 0.
    return atom.back() == '-' ? -1 : atom.back() == '+' ? 1 : 0;
}

}  // namespace

AcoRecord& AppendFamilyDihedral(const FamilyDihedral& d) {
    const int shift = CyanaResidueShift(d.angle.c_str());
    // With a shift of 1, file residue 10 becomes residue 9, and the file's residue name then
    // belongs to residue 10.
    int residue = d.resNum - shift;
    char chain = ' ';
    const FamilyPlace place = PlaceFamilyNumber(residue);
    // Only a later chain or the dimer numbering moves the chain and number; otherwise the chain
    // stays blank and the shifted number stands.
    if (place.how == FamilyPlace::LaterChain || place.how == FamilyPlace::Dimer) {
        chain = place.chain;
        residue = place.resNum;
    }
    // OMEGA of the file's residue is the angle of the residue before: its
    // name comes from the model when the model holds it.
    std::string resName = d.resName;
    if (shift)
        if (const DihedralRecord* res = workingResidue(residue, chain)) resName = res->resName.str();

    const int dih = DihToNames(resName.c_str(), d.angle.c_str());
    std::array<AtomDesc, 4> groups;
    for (int k = 0; k < 4; ++k) {
        // An angle unknown to DihLib gives empty atom names, so every offset is 0.
        const std::string atom = static_cast<size_t>(dih) < DihLib.size() ? DihLib[dih].atoms[k].str() : "";
        const int offset = neighbourOffset(atom);
        // Atoms in a neighbouring residue take the file's name; those of the angle's own residue
        // take the resolved name.
        groups[k] = dihedralGroup(residue + offset, chain, atom, offset == 0 ? resName : d.resName);
        // This puts the resolved name back over the model residue's name that dihedralGroup may
        // have set.
        if (offset == 0) groups[k].resName = resName.c_str();
    }
    AcoRecord& r = AppendDihedralRestraint(groups);
    for (int k = 0; k < 4; ++k) r.chainNumbers[k] = groups[k].chainNumber;
    AcoAlternative& a = r.alt(1);
    a.resNum = residue;
    a.resName = resName.c_str();
    // The library's angle name is used when the entry is present; otherwise the file's word is
    // kept.
    a.angleName = static_cast<size_t>(dih) < DihLib.size() && DihLib[dih].present ? DihLib[dih].angleName.c_str()
                                                                                  : d.angle.c_str();
    r.resName = a.resName;
    r.angleName = a.angleName;
    DihedralValues v = DihedralFromLimits(d.lower, d.upper);
    v.weight = d.weight == 0.0f ? 1.0f : d.weight;
    SetDihedralValues(r, v);
    // The order of the record is set only when a model exists.
    if (IsThereAModel()) SetAcoOrden(r);
    return r;
}

}  // namespace quillon
