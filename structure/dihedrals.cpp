#include "structure/dihedrals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/geometry.h"
#include "core/paging.h"
#include "model/residues.h"
#include "model/state.h"
#include "model/models_held.h"
#include "model/steady_labels.h"
#include "core/text.h"

namespace quillon {

namespace {

// ------------------------------------------------------ dihedrals by name ---

enum class Angle { None, Phi, Psi, Omega, Omeg2, ChiX, ChiY, Chi1, Chi2, OldChi2, Chi3, Chi4, Chi5 };

Angle angleOf(const char* name) {
    if (std::strncmp(name, "PHI", 3) == 0) return Angle::Phi;
    if (std::strncmp(name, "PSI", 3) == 0) return Angle::Psi;
    if (std::strncmp(name, "OMEG2", 5) == 0) return Angle::Omeg2;
    if (std::strncmp(name, "OMEGA", 5) == 0) return Angle::Omega;
    if (std::strcmp(name, "CHIX") == 0) return Angle::ChiX;
    if (std::strcmp(name, "CHIY") == 0) return Angle::ChiY;
    if (std::strncmp(name, "CHI1", 4) == 0) return Angle::Chi1;
    if (std::strncmp(name, "CHI2", 4) == 0) return Angle::Chi2;
    if (std::strncmp(name, "oldC", 4) == 0) return Angle::OldChi2;
    if (std::strncmp(name, "CHI3", 4) == 0) return Angle::Chi3;
    if (std::strncmp(name, "CHI4", 4) == 0) return Angle::Chi4;
    if (std::strncmp(name, "CHI5", 4) == 0) return Angle::Chi5;
    return Angle::None;
}

// The first four characters of a name as one word, letters in upper case.
// Reads four bytes: an atom name's field and the patterns' texts hold them.
uint32_t foldedWord(const char* text) {
    char folded[4];
    for (int k = 0; k < 4; ++k) {
        const char c = text[k];
        folded[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    uint32_t word;
    std::memcpy(&word, folded, 4);
    return word;
}

// An atom name to look for: four columns, or the first three ("CG" also
// finds CG1 and CG2). Compared without regard to case, as one word: the
// atoms of every angle of every residue are looked up by these.
struct Pattern {
    uint32_t word = 0, mask = 0;  // the columns compared

    Pattern() = default;
    Pattern(const char* text, int columns) : word(foldedWord(text)) {
        const unsigned char bytes[4] = {0xff, 0xff, 0xff, static_cast<unsigned char>(columns == 4 ? 0xff : 0)};
        std::memcpy(&mask, bytes, 4);
        word &= mask;
    }
    // A name shorter than the columns differs: its terminator meets a letter or a blank.
    bool matches(uint32_t name) const { return (name & mask) == word; }
};

Pattern whole(const char* four) { return {four, 4}; }
Pattern first3(const char* three) { return {three, 3}; }

// The names that fill one atom of an angle: two at most (chi2's fourth
// atom), held in place.
class Patterns {
public:
    Patterns() = default;
    Patterns(std::initializer_list<Pattern> list) {
        for (const Pattern& p : list) push_back(p);
    }
    void push_back(const Pattern& p) {
        if (count_ < list_.size()) list_[count_++] = p;
    }
    bool empty() const { return count_ == 0; }
    const Pattern* begin() const { return list_.data(); }
    const Pattern* end() const { return list_.data() + count_; }

private:
    std::array<Pattern, 4> list_{};
    size_t count_ = 0;
};

// One of the four atoms of a dihedral: a residue relative to the residue
// asked for, and the names that fill it.
struct Slot {
    int offset = 0;
    Patterns names;
    int atom = 0;
    bool fixed = false;  // filled by the ring closure of a cyclic peptide

    bool matches(const AtomName& atomName) const { return matches(foldedWord(atomName.c_str())); }
    bool matches(uint32_t foldedName) const {
        for (const Pattern& p : names)
            if (p.matches(foldedName)) return true;
        return false;
    }
};
using Slots = std::array<Slot, 4>;

class ResidueKind {
public:
    explicit ResidueKind(const char* name) : name_(name) {}
    bool is(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (strncasecmp(name_, n, 3) == 0) return true;
        return false;
    }
    bool histidine() const { return StartsWithNoCase(name_, "HI"); }

private:
    const char* name_;
};

// The gamma atom of a side chain: the fourth atom of chi1 and the third of
// the old chi2; `otherwise` for residues without a rule of their own.
Patterns gammaAtom(const ResidueKind& res, Pattern otherwise) {
    if (res.is({"THR", "TPO"})) return {whole(" OG1")};
    if (res.is({"CYS"})) return {whole(" SG ")};
    if (res.is({"SER", "SEP"})) return {whole(" OG ")};
    if (res.is({"VAL", "ILE"})) return {whole(" CG1")};
    return {otherwise};
}

// Every rule that names the residue applies; the last atom that any of them
// finds is the one used.
Patterns chi2Atom4(const ResidueKind& res) {
    Patterns p{whole(" CD ")};
    if (res.is({"ILE"})) p.push_back(first3(" CD"));
    if (res.is({"LEU", "PHE", "TRP", "TYR", "PTR"})) p.push_back(whole(" CD1"));
    if (res.is({"MET"})) p.push_back(whole(" SD "));
    if (res.histidine()) p.push_back(whole(" ND1"));
    if (res.is({"ASN", "ASP"})) p.push_back(whole(" OD1"));
    return p;
}

Patterns oldChi2Atom4(const ResidueKind& res) {
    if (res.is({"ARG"})) return {whole(" CD ")};
    if (res.is({"ASN", "ASP"})) return {whole(" OD1")};
    if (res.is({"CYS"})) return {whole(" HG ")};
    if (res.is({"GLN", "GLU"})) return {whole(" CD ")};
    if (res.histidine()) return {whole(" ND1")};
    if (res.is({"ILE", "LEU"})) return {whole(" CD1")};
    if (res.is({"LYS"})) return {whole(" CD ")};
    if (res.is({"MET"})) return {whole(" SD ")};
    if (res.is({"PHE"})) return {whole(" CD1")};
    if (res.is({"SER"})) return {whole(" HG ")};
    if (res.is({"SEP"})) return {whole(" P  ")};
    if (res.is({"THR"})) return {whole(" HG1")};
    if (res.is({"TPO"})) return {whole(" P  ")};
    if (res.is({"TRP", "TYR", "PTR"})) return {whole(" CD1")};
    if (res.is({"VAL"})) return {whole("1HG1")};
    return {first3(" CD")};
}

// The four slots of an angle; an empty name list leaves the angle undefined.
Slots slotsOf(Angle angle, const ResidueKind& res) {
    auto slot = [](int offset, Patterns names) {
        Slot s;
        s.offset = offset;
        s.names = std::move(names);
        return s;
    };
    switch (angle) {
        case Angle::Phi:
            return {slot(-1, {first3(" C ")}), slot(0, {first3(" N ")}), slot(0, {first3(" CA")}),
                    slot(0, {first3(" C ")})};
        case Angle::Psi:
            return {slot(0, {first3(" N ")}), slot(0, {first3(" CA")}), slot(0, {first3(" C ")}),
                    slot(1, {first3(" N ")})};
        case Angle::Omega:
            return {slot(0, {first3(" CA")}), slot(0, {first3(" C ")}), slot(1, {first3(" N ")}),
                    slot(1, {first3(" CA")})};
        case Angle::Omeg2:
            return {slot(0, {first3(" O ")}), slot(0, {first3(" C ")}), slot(1, {first3(" N ")}),
                    slot(1, {first3(" CA")})};
        case Angle::ChiX:
            return {slot(0, {first3(" N ")}), slot(0, {first3(" CA")}), slot(0, {first3(" CB")}),
                    slot(0, {whole(" CG2")})};
        case Angle::ChiY:
            return {slot(0, {first3(" C ")}), slot(0, {first3(" CA")}), slot(0, {first3(" CB")}),
                    slot(0, {whole(" CG2")})};
        case Angle::Chi1:
            return {slot(0, {first3(" N ")}), slot(0, {first3(" CA")}), slot(0, {first3(" CB")}),
                    slot(0, gammaAtom(res, first3(" CG")))};
        case Angle::Chi2:
            return {slot(0, {whole(" CA ")}), slot(0, {whole(" CB ")}),
                    slot(0, {res.is({"ILE"}) ? whole(" CG1") : whole(" CG ")}), slot(0, chi2Atom4(res))};
        case Angle::OldChi2:
            return {slot(0, {whole(" CA ")}), slot(0, {whole(" CB ")}), slot(0, gammaAtom(res, whole(" CG "))),
                    slot(0, oldChi2Atom4(res))};
        case Angle::Chi3: {
            Patterns last;
            if (res.is({"MET", "LYS"})) last.push_back(whole(" CE "));
            else if (res.is({"GLN", "GLU"}))
                last.push_back(whole(" OE1"));
            else if (res.is({"ARG"}))
                last.push_back(whole(" NE "));
            return {slot(0, {whole(" CB ")}), slot(0, {whole(" CG ")}),
                    slot(0, {res.is({"MET"}) ? whole(" SD ") : whole(" CD ")}), slot(0, last)};
        }
        case Angle::Chi4: {
            Patterns third, last;
            if (res.is({"LYS"})) {
                third.push_back(whole(" CE "));
                last.push_back(whole(" NZ "));
            } else if (res.is({"ARG"})) {
                third.push_back(whole(" NE "));
                last.push_back(whole(" CZ "));
            }
            return {slot(0, {whole(" CG ")}), slot(0, {whole(" CD ")}), slot(0, third), slot(0, last)};
        }
        case Angle::Chi5:
            return {slot(0, {whole(" CD ")}), slot(0, {whole(" NE ")}), slot(0, {whole(" CZ ")}),
                    slot(0, {whole(" NH1")})};
        case Angle::None: break;
    }
    return {};
}

// First atom (1..n) whose residue order index is at least r; atoms are kept
// in residue order.
int firstAtomOf(const ModelRecord& m, int n, int r) {
    auto begin = m.PDB.begin() + 1, end = m.PDB.begin() + 1 + n;
    auto it = std::lower_bound(begin, end, r, [](const PDBRecord& a, int v) { return a.resIndex < v; });
    return static_cast<int>(it - m.PDB.begin());
}

// The first atom of residue r in the given chain that a slot names.
int firstInResidue(const ModelRecord& m, int n, int r, const char* chain, const Slot& s) {
    for (int i = firstAtomOf(m, n, r); i <= n && m.PDB[i].resIndex == r; ++i)
        if (s.matches(m.PDB[i].atomName) && m.PDB[i].chain == chain) return i;
    return 0;
}

// Atoms of the bonded neighbour count only when they carry the chain of the
// residue they bond to: the residue at `offset` (relative to the one asked
// for) must carry the chain of `carrier`; without a carrier none of its atoms count.
struct ChainRule {
    int offset = 0;
    bool active = false;
    int carrier = 0;  // the atom whose chain is carried; 0: none
    bool refuses(const ModelRecord& m, const PDBRecord& a, int atOffset) const {
        return active && atOffset == offset && (!carrier || a.chain != m.PDB[carrier].chain);
    }
};

// Last atom of residue r, 0 when it has none.
int lastAtomOf(const ModelRecord& m, int n, int r) {
    int last = firstAtomOf(m, n, r + 1) - 1;
    return (last >= 1 && m.PDB[last].resIndex == r) ? last : 0;
}

// Closes the ring of a cyclic peptide: the residue before the first is the
// last one, the residue after the last is the first. Fills the neighbour's
// slots and returns true when the angle crosses the closure.
bool closeRing(const ModelRecord& m, int n, int residue, Angle angle, Slots& slots, ChainRule& rule) {
    const int lastResidue = m.PDB[n].resIndex;
    if (angle == Angle::Phi && residue == 1) {
        Slot& c = slots[0];
        c.fixed = true;
        for (int i = firstAtomOf(m, n, lastResidue); i <= n && !c.atom; ++i)
            if (c.matches(m.PDB[i].atomName)) c.atom = i;
        rule.active = true;
        rule.offset = 0;
        rule.carrier = c.atom;
        return true;
    }
    if ((angle == Angle::Psi || angle == Angle::Omega) && residue == lastResidue) {
        for (Slot& s : slots) {
            if (s.offset != 1) continue;
            s.fixed = true;
            s.atom = firstInResidue(m, n, 1, m.PDB[n].chain.c_str(), s);
        }
        return true;
    }
    return false;
}

void neighbourChainRule(const ModelRecord& m, int n, int residue, Angle angle, ChainRule& rule) {
    if (angle == Angle::Phi) rule.offset = 0;
    else if (angle == Angle::Psi || angle == Angle::Omega || angle == Angle::Omeg2)
        rule.offset = 1;
    else
        return;
    rule.active = true;
    rule.carrier = lastAtomOf(m, n, residue + rule.offset - 1);
}

// The four atoms of an angle in one residue; atom[0] is 0 when the residue
// lacks one of them or the angle is not defined for it.
struct AngleAtoms {
    int atom[4] = {0, 0, 0, 0};
    bool closed = false;  // crosses the ring closure of a cyclic peptide
};

AngleAtoms findAngleAtoms(int model, int residue, Angle angle, const char* resName) {
    AngleAtoms found;
    const ModelRecord& m = MODELS[model];
    const int n = std::min(m.natoms, static_cast<int>(m.PDB.size()) - 1);
    Slots slots = slotsOf(angle, ResidueKind(resName));
    for (const Slot& s : slots)
        if (s.names.empty()) return found;

    ChainRule rule;
    found.closed = Cyclic && closeRing(m, n, residue, angle, slots, rule);
    if (!found.closed) neighbourChainRule(m, n, residue, angle, rule);

    int lowest = residue, highest = residue;
    for (const Slot& s : slots) {
        if (s.fixed) continue;
        lowest = std::min(lowest, residue + s.offset);
        highest = std::max(highest, residue + s.offset);
    }
    for (int i = firstAtomOf(m, n, lowest); i <= n && m.PDB[i].resIndex <= highest; ++i) {
        const PDBRecord& a = m.PDB[i];
        const int offset = a.resIndex - residue;
        if (rule.refuses(m, a, offset)) continue;
        const uint32_t name = foldedWord(a.atomName.c_str());
        for (Slot& s : slots)
            if (!s.fixed && s.offset == offset && s.matches(name)) s.atom = i;
    }
    for (const Slot& s : slots)
        if (!s.atom) return found;
    for (int k = 0; k < 4; ++k) found.atom[k] = slots[k].atom;
    return found;
}

// The angle in key_model.
float measureAngle(const AngleAtoms& a, Angle angle) {
    if (!a.atom[0]) return 999.0f;
    // A peptide bond longer than 1.4 A is a chain break (the ring closure has no such test).
    if ((angle == Angle::Omega || angle == Angle::Omeg2) && !a.closed && distance(a.atom[1], a.atom[2]) > 1.4f)
        return 999.0f;
    return static_cast<float>(dihang(a.atom[0], a.atom[1], a.atom[2], a.atom[3]) / kDegree);
}

// What decides which atoms an angle takes: the names, residues and chains of
// a model's atoms, its residue records and the ring closure. Models read from
// one file share it, so the atoms found by name in one serve them all. A
// model found to match is not walked again while its label version stays.
class AtomLayout {
public:
    bool matches(const ModelRecord& m, int model) {
        if (cyclic_ != Cyclic || atoms_.size() != static_cast<size_t>(AtomsHeld(m)) ||
            residues_.size() != static_cast<size_t>(ResiduesHeld(m)))
            return false;
        const uint64_t version = LabelVersion(model);
        if (version != 0 && static_cast<size_t>(model) < matchedIn_.size() && matchedIn_[model] == version) return true;
        for (size_t i = 0; i < atoms_.size(); ++i) {
            const PDBRecord& a = m.PDB[i + 1];
            if (atoms_[i].resIndex != a.resIndex || atoms_[i].name != a.atomName || atoms_[i].chain != a.chain)
                return false;
        }
        for (size_t r = 0; r < residues_.size(); ++r) {
            const DihedralRecord& d = m.DIH[r + 1];
            if (residues_[r].present != d.present || residues_[r].order != d.resOrder || residues_[r].name != d.resName)
                return false;
        }
        remember(model, version);
        return true;
    }
    void take(const ModelRecord& m, int model) {
        cyclic_ = Cyclic;
        atoms_.resize(AtomsHeld(m));
        for (size_t i = 0; i < atoms_.size(); ++i) {
            const PDBRecord& a = m.PDB[i + 1];
            atoms_[i] = {a.resIndex, a.atomName, a.chain};
        }
        residues_.resize(ResiduesHeld(m));
        for (size_t r = 0; r < residues_.size(); ++r) {
            const DihedralRecord& d = m.DIH[r + 1];
            residues_[r] = {d.present, d.resOrder, d.resName};
        }
        matchedIn_.clear();
        remember(model, LabelVersion(model));
    }

private:
    struct Atom {
        int resIndex;
        AtomName name;
        FixedStr<2> chain;
    };
    struct Residue {
        bool present;
        int order;
        FixedStr<5> name;
    };
    void remember(int model, uint64_t version) {
        if (version == 0) return;
        if (matchedIn_.size() <= static_cast<size_t>(model)) matchedIn_.resize(model + 1, 0);
        matchedIn_[model] = version;
    }
    bool cyclic_ = false;
    std::vector<Atom> atoms_;
    std::vector<Residue> residues_;
    std::vector<uint64_t> matchedIn_;  // by model: the label version it was found to match at
};

}  // namespace

float DihedralResModel(int model, int residue, const char* dihedral, const char* resName) {
    float result = 999.0f;
    Angle angle = angleOf(dihedral);
    if (model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 && angle != Angle::None) {
        const ScopedKeyModel keep(model);
        result = measureAngle(findAngleAtoms(model, residue, angle, resName), angle);
    }
    if (DEBUG > 5)
        std::printf("    DihedralResModel(): model %2d, ResNo %3d, ResName %3s, `%s' %.1f \n", model, residue, resName,
                    dihedral, result);
    return result;
}

namespace {

struct NamedAngle {
    const char* name;
    float DihedralRecord::*field;
};

// Stores a set of named angles of every residue of a model, over the atoms
// found by name in the last atom layout seen: models read from one file
// share it, so the names are looked up once for the ensemble.
class AngleStore {
public:
    explicit AngleStore(std::vector<NamedAngle> angles) : angles_(std::move(angles)) {
        for (const NamedAngle& a : angles_) kinds_.push_back(angleOf(a.name));
    }

    void store(int model) {
        if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
        ModelRecord& m = MODELS[model];
        const int residues = std::min(m.nres, static_cast<int>(m.DIH.size()) - 1);
        if (DEBUG > 5 || m.natoms <= 0) {
            for (int r = 1; r <= residues; ++r) {
                DihedralRecord& res = m.DIH[r];
                if (!res.present) continue;
                for (const NamedAngle& a : angles_)
                    res.*a.field = DihedralResModel(model, res.resOrder, a.name, res.resName.c_str());
            }
            return;
        }
        const ScopedKeyModel keep(model);
        const bool known = layout_.matches(m, model);
        const size_t count = angles_.size();
        if (!known) {
            layout_.take(m, model);
            atoms_.assign(static_cast<size_t>(std::max(residues, 0)) * count, AngleAtoms{});
        }
        // The atoms' coordinates are asked for all at once: a model not
        // walked by the layout check is not in the cache, and misses waited
        // for one angle at a time cost more than the angles.
        if (known)
            for (const AngleAtoms& a : atoms_)
                for (int at : a.atom) __builtin_prefetch(&m.PDB[at].xyz);
        for (int r = 1; r <= residues; ++r) {
            DihedralRecord& res = m.DIH[r];
            if (!res.present) continue;
            for (size_t k = 0; k < count; ++k) {
                AngleAtoms& atoms = atoms_[static_cast<size_t>(r - 1) * count + k];
                if (!known) atoms = findAngleAtoms(model, res.resOrder, kinds_[k], res.resName.c_str());
                res.*angles_[k].field = measureAngle(atoms, kinds_[k]);
            }
        }
    }

private:
    std::vector<NamedAngle> angles_;
    std::vector<Angle> kinds_;
    AtomLayout layout_;
    std::vector<AngleAtoms> atoms_;  // residue x angle
};

}  // namespace

void StoreDihedralsByName(int model) {
    static AngleStore every({{"PHI", &DihedralRecord::phi},
                             {"PSI", &DihedralRecord::psi},
                             {"OMEGA", &DihedralRecord::omega},
                             {"CHI1", &DihedralRecord::chi1},
                             {"CHI2", &DihedralRecord::chi2},
                             {"CHI3", &DihedralRecord::chi3},
                             {"CHI4", &DihedralRecord::chi4},
                             {"CHI5", &DihedralRecord::chi5}});
    every.store(model);
}

void StorePhiPsiByName(int model) {
    static AngleStore backbone({{"PHI", &DihedralRecord::phi}, {"PSI", &DihedralRecord::psi}});
    backbone.store(model);
}

// ------------------------------------------------- backbone geometry table ---

namespace {

constexpr int kMaxValues = 10001;

// Full table rows of the last call, one per residue.
std::vector<std::string> tableRows;
const ResetHook forgetTableRows(ResetScope::FullReset, [] { tableRows.clear(); });

bool named(const PDBRecord& a, const char* four) { return std::strncmp(a.atomName.c_str(), four, 4) == 0; }
// A residue's amide nitrogen is its N; NT and NP stand for it only in a
// residue without one (a C-terminal amide's NT lies beside its N).
bool amideN(const PDBRecord& a) { return named(a, " N  ") || named(a, " NT ") || named(a, " NP "); }
bool otherAmideN(const PDBRecord& a) { return named(a, " NT ") || named(a, " NP "); }
bool amideH(const PDBRecord& a) { return named(a, " H  ") || named(a, " HN "); }
bool firstSideChainAtom(const PDBRecord& a) {
    return named(a, " CG1") || named(a, " CG ") || named(a, " OG1") || named(a, " OG ") || named(a, " SG ");
}

// Counts the values of one kind; false, after its message, past the capacity.
struct ValueCount {
    const char* message;
    int count = 0;
    bool add() {
        if (++count <= kMaxValues) return true;
        std::printf("%s", message);
        return false;
    }
};

struct Counters {
    ValueCount phi{"  > PHI_PSI_CHI_eval: * Error in phi "}, planH{"  > PHI_PSI_CHI_eval:* Error in planar h"},
        psi{"  > PHI_PSI_CHI_eval: * Error in psi "}, planO{"  > PHI_PSI_CHI_eval: * Error in planar oxygen "},
        omega{"  > PHI_PSI_CHI_eval: *** Error in omega "}, chi{"  > PHI_PSI_CHI_eval: *** Error in chi "},
        chiral{"  > PHI_PSI_CHI_eval: * Error in chiral "},
        scChiral{"  > PHI_PSI_CHI_eval: * Error in side chain chiral "};
};

// The values atom a adds to the table; false (after the message of the
// first kind past the capacity) when one kind no longer fits.
bool countValues(const PDBRecord& a, Counters& counts) {
    if (named(a, " C  ")) return counts.phi.add() && counts.planH.add();
    if (amideN(a)) return counts.psi.add() && counts.chi.add() && counts.chiral.add();
    if (named(a, " CA ")) return counts.planO.add() && counts.omega.add() && counts.scChiral.add();
    return true;
}

// Whether the values of the first n atoms of m fit the table: counted before
// anything is computed, so a model too large for it is left as it was.
bool valuesFit(const ModelRecord& m, int n) {
    Counters counts;
    for (int i = 1; i <= n; ++i)
        if (!countValues(m.PDB[i], counts)) {
            std::printf("\n  > PHI_PSI_CHI_eval: ** more than %d values of one kind in model #%d: no table made\n",
                        kMaxValues - 1, key_model);
            std::fflush(stdout);
            MarkCommandFailed();
            return false;
        }
    return true;
}

// Partner of atom i: the last atom that satisfies the test of i's residue
// (offset 0) or of the residue after it (offset 1). Found by residue, since
// programs that sort a residue's atoms by name put N after CA and C and a
// long side chain between one C and the next N.
template <typename Test>
int partner(const ModelRecord& m, int i, int n, int offset, Test test) {
    const PDBRecord& a = m.PDB[i];
    const int residue = a.resIndex + offset;
    int found = 0;
    for (int j = firstAtomOf(m, n, residue); j <= n && m.PDB[j].resIndex <= residue; ++j) {
        const PDBRecord& b = m.PDB[j];
        if (j != i && b.resIndex == residue && (offset == 0 || ResidueKeyOf(a).mayBeFollowedBy(ResidueKeyOf(b))) &&
            test(b))
            found = j;
    }
    return found;
}

// The amide nitrogen of atom i's residue (offset 0) or of the next (1).
int amideNitrogen(const ModelRecord& m, int i, int n, int offset) {
    if (const int N = partner(m, i, n, offset, [](const PDBRecord& a) { return named(a, " N  "); })) return N;
    return partner(m, i, n, offset, otherAmideN);
}

float degrees(int a, int b, int c, int d) { return static_cast<float>(dihang(a, b, c, d) / kDegree); }

void storeIfKnown(ModelRecord& m, int record, float DihedralRecord::*field, int a, int b, int c, int d) {
    if (!a || !b || !c || !d || record < 1 || record > m.nres || static_cast<size_t>(record) >= m.DIH.size()) return;
    m.DIH[record].*field = degrees(a, b, c, d);
}

void computeAtom(ModelRecord& m, int i, int n, int record) {
    const PDBRecord& a = m.PDB[i];
    const int own = 0, next = 1;  // offsets of the atom's residue and of the next
    auto is = [](const char* four) { return [four](const PDBRecord& x) { return named(x, four); }; };
    if (named(a, " C  ")) {
        int N = partner(m, i, n, next, is(" N  ")), CA = partner(m, i, n, next, is(" CA ")),
            C = partner(m, i, n, next, is(" C  ")), H = partner(m, i, n, next, amideH);
        storeIfKnown(m, record + 1, &DihedralRecord::phi, i, N, CA, C);
        storeIfKnown(m, record + 1, &DihedralRecord::planH, N, i, H, CA);
    }
    if (named(a, " N  ") || (otherAmideN(a) && partner(m, i, n, own, is(" N  ")) == 0)) {
        int CA = partner(m, i, n, own, is(" CA ")), C = partner(m, i, n, own, is(" C  ")),
            CB = partner(m, i, n, own, is(" CB ")), N1 = amideNitrogen(m, i, n, next),
            G = partner(m, i, n, own, firstSideChainAtom);
        storeIfKnown(m, record, &DihedralRecord::psi, i, CA, C, N1);
        storeIfKnown(m, record, &DihedralRecord::chi1, i, CA, CB, G);
        storeIfKnown(m, record, &DihedralRecord::chiral, CA, i, C, CB);
    }
    if (named(a, " CA ")) {
        int C = partner(m, i, n, own, is(" C  ")), O = partner(m, i, n, own, is(" O  ")),
            N1 = amideNitrogen(m, i, n, next), CA1 = partner(m, i, n, next, is(" CA "));
        storeIfKnown(m, record, &DihedralRecord::planO, C, i, N1, O);
        storeIfKnown(m, record, &DihedralRecord::omega, i, C, N1, CA1);
        bool ile = a.resName.startsWith("IL"), thr = a.resName.startsWith("TH");
        if (ile || thr) {
            int CB = partner(m, i, n, own, is(" CB ")), G1 = partner(m, i, n, own, is(ile ? " CG1" : " OG1")),
                G2 = partner(m, i, n, own, is(" CG2"));
            storeIfKnown(m, record, &DihedralRecord::scChiral, CB, G1, G2, i);
        }
    }
}

void appendValue(std::string& text, float v) {
    char buf[16];
    if (v == 999.0f) text += "        ";
    else {
        std::snprintf(buf, sizeof buf, "%8.2f", v);
        text += buf;
    }
}

void buildRows(ModelRecord& m) {
    tableRows.assign(1, std::string());
    for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
        const DihedralRecord& d = m.DIH[r];
        char head[64];
        std::snprintf(head, sizeof head, " %s %2s %3d", d.resName.c_str(), d.chain.c_str(), d.resNum);
        std::string text = head;
        for (float v : {d.phi, d.psi, d.omega, d.chi1}) appendValue(text, v);
        m.lineOfResidue(r) = text;
        for (float v : {d.planO, d.planH, d.chiral, d.scChiral}) appendValue(text, v);
        tableRows.push_back(text);
    }
}

const char* const kExpected = "\n                              180.0           0.0     0.0    29-38    sidech";
const char* const kColumns = "\n   RESIDUE     PHI     PSI    OMEGA   CHI1   PLAN_O  PLAN_H  CHIRAL   CHIRAL";

std::string ruleLine() { return " " + std::string(74, '_') + " \n"; }

void writeTable(std::FILE* out, const ModelRecord& m, int mode) {
    if (mode == 999) std::fprintf(out, "\n\n\n");
    std::fprintf(out, "\n  PHI PSI CHI for molecule: `%s', model #%d (%2d) [E:%7.3f]\n ", NoF_crd.c_str(), key_model,
                 NumberReadAs(key_model), m.energy);
    std::fprintf(out, "%s", kExpected);
    std::fprintf(out, "%s\n", kColumns);
    std::fprintf(out, "%s", ruleLine().c_str());
    for (size_t r = 1; r < tableRows.size(); ++r) std::fprintf(out, "\n %s", tableRows[r].c_str());
}

void listTable(const ModelRecord& m, int mode) {
    std::printf("%s", std::string(mode == 999 ? 3 : 50, '\n').c_str());
    std::printf("\n  PHI PSI CHI for molecule: `%s', model #%d(%2d) [E:%7.3f]\n ", NoF_crd.c_str(), key_model,
                NumberReadAs(key_model), m.energy);
    std::printf("%s", kExpected);
    std::printf("%s\n", kColumns);
    std::printf("%s", ruleLine().c_str());
    const size_t page = ScreenPageLength(4, 22);
    for (size_t r = 1; r < tableRows.size(); ++r) {
        if (mode == 1 && r % page == 0 && PauseListing("\n  > ... Hit return when ready ... or 'q'+return to exit"))
            return;
        std::printf(" %s\n", tableRows[r].c_str());
    }
}

}  // namespace

bool phi_psi_chi(std::FILE* out, int mode) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return true;
    ModelRecord& m = MODELS[key_model];
    const int n = std::min(m.natoms, static_cast<int>(m.PDB.size()) - 1);
    if (n < 1) {
        std::printf("  > PHI_PSI_CHI: * No molecule read ");
        return true;
    }
    if (!valuesFit(m, n)) return false;
    int record = 1;
    for (int i = 1; i <= n; ++i) {
        if (i > 1 && !SameResidue(m.PDB[i], m.PDB[i - 1])) ++record;
        computeAtom(m, i, n, record);
    }
    buildRows(m);
    if ((mode == 1 || mode == 999) && out) writeTable(out, m, mode);
    return true;
}

void ListDihedralTable(int mode) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return;
    ModelRecord& m = MODELS[key_model];
    buildRows(m);
    listTable(m, mode);
}

}  // namespace quillon
