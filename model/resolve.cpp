#include "model/resolve.h"

#include <algorithm>
#include <limits>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "model/atom_index.h"
#include "model/naming_rules.h"
#include "model/nomenclature.h"
#include "core/number_words.h"
#include "model/residues.h"
#include "model/state.h"
#include "model/models_held.h"
#include "core/text.h"

namespace quillon {

AtomSpecRecord* ResAt = nullptr;

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isBlankChain(char c) { return c == '\0' || c == ' '; }
bool sameChain(const FixedStr<2>& a, const FixedStr<2>& b) {
    const char x = a[0], y = b[0];
    return (isBlankChain(x) && isBlankChain(y)) || x == y;
}

// The IUPAC library name of a description, converted, for a second attempt
// when the name as stored finds nothing. False when it has none.
bool libraryPattern(const AtomDesc& d, ResidueNaming naming, NamePattern& p) {
    const AtomName& iupac = d.nameColumns[NOM_IUPAC];
    if (HasNoName(iupac)) return false;
    AtomName copy = iupac;
    p = PatternOfName(copy.data(), d.resName, naming);
    return p.namesAtom;
}

// The atom list of one description, filled up to its capacity; matches
// beyond it are reported once per description and not stored.
template <typename Slots>
struct AtomList {
    Slots& slots;  // slots[0] the count, slots[1..capacity] indices
    int capacity;
    bool store;
    int stored = 0, matched = 0;

    void add(int atom) {
        ++matched;
        if (store && stored < capacity) slots[++stored] = atom;
    }
    void close() { slots[0] = stored; }
};

// Each overflowing or stand-in group is reported once, until a reset.
std::set<std::string> reportedOnce;
const ResetHook forgetReported(ResetScope::FullReset, [] { reportedOnce.clear(); });

bool firstReport(const std::string& key) { return reportedOnce.insert(key).second; }

void reportOverflow(const char* who, int serial, const char* chain, int resNum, const char* name, int matched,
                    int capacity) {
    char key[96];
    std::snprintf(key, sizeof key, "%s|%d|%s|%d|%s", who, serial, chain, resNum, name);
    if (!firstReport(key)) return;
    std::printf("  > %s(): ** %d atoms match [%s %d %s] of restraint %d, only the first %d are kept\n", who, matched,
                chain, resNum, name, serial, capacity);
}

// Walks the atoms of the description's residue in model order and adds the
// ones whose chain and name match; each match leaves its chain number in the
// description. With hnAlias the names H and HN of the amide proton stand for
// each other.
template <typename Slots>
void collect(int model, AtomDesc& d, NamePattern p, bool anyChain, bool hnAlias, AtomList<Slots>& list) {
    const ModelRecord& m = MODELS[model];
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = m.PDB[i];
        if ((anyChain ? !ChainPasses(d.chain, a.chain) : !sameChain(d.chain, a.chain)) || a.insertion != d.insertion)
            continue;
        if (hnAlias) {
            if (std::strncmp(p.text, " H  ", 4) == 0 && a.atomName.startsWithNoCase(" HN ")) p.text[2] = 'N';
            else if (std::strncmp(p.text, " HN ", 4) == 0 && a.atomName.startsWithNoCase(" H  "))
                p.text[2] = ' ';
        }
        if (!p.matches(a)) continue;
        d.chainNumber = a.chainNumber;
        list.add(i);
    }
}

enum class Resolver { Noe, Rdc };

// The amide proton of the first residue is the N-terminal 1H of the models,
// whatever program's name the restraint gives it (HN, H); a name with
// wildcards (HN*) selects by its rule.
bool isFirstAmide(const AtomDesc& d) {
    if (d.resOrder != 1 || HoldsXplorWildcard(TrimmedView(d.atomName.c_str()))) return false;
    if (std::strncmp(d.atomName, "HN", 2) == 0) return true;
    return d.libAssigned && Trimmed(d.nameColumns[NOM_IUPAC]) == "H";
}

// HT1, HT2, HT3 and HT# of a residue that holds an NH3+ group: its
// protons, however the models name them. An N-terminal residue that holds
// one proton only (1H read as H) gives it to HT# and HT1, and to HT2 and
// HT3 with a warning once per group.
template <typename Slots>
void collectTerminalProtons(int model, AtomDesc& d, char which, AtomList<Slots>& list) {
    static const char* const kNames[3][3] = {{" H   ", "1H   ", " H1  "},
                                             {"2H   ", " H2  ", nullptr},
                                             {"3H   ", " H3  ", nullptr}};
    const bool ammonium = HoldsAmmonium(model, d);
    if (!ammonium && !StartsPeptideChain(model, d)) return;
    for (int k = 0; k < 3; ++k) {
        if (ammonium && which != '*' && which != '1' + k) continue;
        if (!ammonium && k > 0) break;
        for (const char* name : kNames[k])
            if (name) collect(model, d, CommonNamePattern(name), true, false, list);
    }
    if (!ammonium && list.matched > 0 && (which == '2' || which == '3') &&
        firstReport(Formatted("terminal|%s|%d|%s", d.chain.c_str(), d.resNum, d.atomName.c_str())))
        std::printf("  > iatNoe(): ** residue %d holds one N-terminal proton: %s is taken as that proton\n", d.resNum,
                    Trimmed(d.atomName).c_str());
}

// A description in a residue the library knows, looked up by its library
// names and the rules of the naming conventions (see resolveDescription).
// A nucleotide has neither an amide proton nor an NH3+ group, and its
// names are whole names: H2' is H2' alone, never H2'' (see WholeNamePattern).
template <typename Slots>
void collectInLibraryResidue(Resolver kind, int model, AtomDesc& d, ResidueNaming naming, AtomList<Slots>& list) {
    const bool aminoAcid = naming == ResidueNaming::Library;
    if (aminoAcid && NamesChainEndElsewhere(model, d, naming)) return;
    const bool hnAlias = kind == Resolver::Rdc && aminoAcid;
    NamePattern byLibrary;
    const bool libraryFirst = d.libAssigned && libraryPattern(d, naming, byLibrary);
    if (libraryFirst) collect(model, d, byLibrary, true, hnAlias, list);
    const char terminal = aminoAcid ? TerminalProtonOf(d) : 0;
    if (list.matched == 0 && terminal) collectTerminalProtons(model, d, terminal, list);
    if (list.matched == 0) {
        NamePattern asStored = StoredNamePattern(d, naming);
        if (kind == Resolver::Noe && aminoAcid && isFirstAmide(d)) asStored = CommonNamePattern("1H   ");
        collect(model, d, asStored, true, hnAlias, list);
    }
    NamePattern second;
    if (list.matched == 0 && !libraryFirst && libraryPattern(d, naming, second))
        collect(model, d, second, true, hnAlias, list);
}

// Whether the residue the description names holds an amino acid's N and CA
// (a modified amino acid the library does not know).
bool holdsBackboneNitrogen(int model, const AtomDesc& d) {
    bool n = false, ca = false;
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (!InResidueNamed(d, a)) continue;
        n = n || a.atomName.startsWithNoCase(" N  ");
        ca = ca || a.atomName.startsWithNoCase(" CA ");
    }
    return n && ca;
}

// A description in a residue the library does not know names the atom of
// its own name; in a modified amino acid the amide proton answers to H and
// to HN alike, as in the library's residues (XPLOR and the CYANA family write
// HN where the models hold H), and the description takes the model's name,
// which every form written from it then gives (NEF's H).
template <typename Slots>
void collectInOwnResidue(int model, AtomDesc& d, AtomList<Slots>& list) {
    collect(model, d, StoredNamePattern(d, ResidueNaming::Own), true, false, list);
    if (list.matched > 0) return;
    const std::string_view name = TrimmedView(d.atomName.c_str());
    const bool amide = name == "H" || name == "HN" || name == "h" || name == "hn";
    if (!amide || !holdsBackboneNitrogen(model, d)) return;
    const char* held = name.size() == 1 ? "HN" : "H";
    collect(model, d, WholeNamePattern(held), true, false, list);
    if (list.matched > 0) d.atomName = held;
}

// One description of a distance restraint or RDC. The models hold their
// names in the IUPAC column form, so a description the library has named is
// looked up by its IUPAC library name first: a restraint switched to another
// program's names (PDB 2HB for IUPAC HB3, DISMAN HB2 for HB3) still finds
// the atoms it named as read. Then the name as stored, and for a description
// without library names its IUPAC column as a last try. In a residue the
// library does not know, a name is the atom's own name (WholeNamePattern);
// in a nucleotide the names the library gives are whole names too.
void resolveAfresh(Resolver kind, int serial, int model, AtomDesc& d, int& matched) {
    const bool store = kind == Resolver::Rdc || d.firstOccurrence;
    AtomList<AtomIndexList> list{d.iat, MAXDESCATOMS, store};
    // Never an atom of a residue of another kind than the one named.
    if (!NamesOtherResidue(model, d)) {
        const ResidueNaming naming = ModelResidueNaming(model, d);
        if (naming == ResidueNaming::Own) collectInOwnResidue(model, d, list);
        else
            collectInLibraryResidue(kind, model, d, naming, list);
    }
    list.close();
    d.iat.trim();
    matched = list.matched;
    if (list.matched > MAXDESCATOMS && store)
        reportOverflow(kind == Resolver::Noe ? "iatNoe" : "iatRdc", serial, d.chain, d.resNum, d.atomName, list.matched,
                       MAXDESCATOMS);
}

// Everything resolveAfresh reads of a description, with the model and the
// resolver; bytes past a name's end are zero, so keys compare as bytes.
struct DescriptionKey {
    int model, resNum, resOrder;
    char kind, firstOccurrence, libAssigned, wildcards, insertion;
    char chain[2], resName[5], atomName[6], iupac[6];

    bool operator==(const DescriptionKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// The name up to its end; the zero-filled key keeps the bytes after it zero.
template <size_t N>
void copyName(char (&to)[N], const FixedStr<N>& from) {
    const char* text = from.c_str();
    for (size_t i = 0; i < N && text[i]; ++i) to[i] = text[i];
}

DescriptionKey keyOf(Resolver kind, int model, const AtomDesc& d) {
    DescriptionKey k;
    std::memset(&k, 0, sizeof k);
    k.model = model;
    k.resNum = d.resNum;
    k.resOrder = d.resOrder;
    k.kind = static_cast<char>(kind);
    k.firstOccurrence = static_cast<char>(d.firstOccurrence);
    k.libAssigned = static_cast<char>(d.libAssigned);
    k.wildcards = static_cast<char>(d.wildcards);
    k.insertion = d.insertion;
    copyName(k.chain, d.chain);
    copyName(k.resName, d.resName);
    copyName(k.atomName, d.atomName);
    copyName(k.iupac, d.nameColumns[NOM_IUPAC]);
    return k;
}

// FNV-1a over the key's 32-bit words (its size is a whole number of them).
struct DescriptionKeyHash {
    size_t operator()(const DescriptionKey& k) const {
        static_assert(sizeof k % sizeof(uint32_t) == 0, "the key hashes as whole words");
        uint32_t words[sizeof k / sizeof(uint32_t)];
        std::memcpy(words, &k, sizeof k);
        uint64_t h = 1469598103934665603ull;
        for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// What a resolution leaves in the description: its atoms, the chain number
// of its last match (untouched without one) and its name as converted.
struct Resolution {
    AtomIndexList iat;
    uint16_t chainNumber;
    bool matched;
    AtomName atomName;
};

// The resolutions of the pass in progress (ResolutionPass); null outside one.
std::unordered_map<DescriptionKey, Resolution, DescriptionKeyHash>* passResolutions = nullptr;

// A resolution that may say something (an overflow, an N-terminal stand-in,
// the tracing of names) is made every time, so that it is said as before.
bool mayRemember(Resolver kind, const AtomDesc& d) {
    return passResolutions && DEBUG == 0 && !(kind == Resolver::Noe && TerminalProtonOf(d));
}

// A description already resolved in this pass against the same model is
// copied from the first resolution.
void resolveDescription(Resolver kind, int serial, int model, AtomDesc& d) {
    int matched = 0;
    if (!mayRemember(kind, d)) {
        resolveAfresh(kind, serial, model, d, matched);
        return;
    }
    const DescriptionKey key = keyOf(kind, model, d);
    const auto found = passResolutions->find(key);
    if (found != passResolutions->end()) {
        const Resolution& kept = found->second;
        d.iat = kept.iat;
        if (kept.matched) d.chainNumber = kept.chainNumber;
        d.atomName = kept.atomName;
        return;
    }
    resolveAfresh(kind, serial, model, d, matched);
    if (matched <= MAXDESCATOMS)
        passResolutions->emplace(key, Resolution{d.iat, d.chainNumber, matched > 0, d.atomName});
}

// The atoms of a description as the pass holds them, resolved into the
// pass first where it holds none: the description's own list and chain
// number are left as they were, its name converted. Null for a resolution
// the pass does not hold (more atoms than a group keeps).
const AtomIndexList* atomsInPass(Resolver kind, int serial, int model, AtomDesc& d) {
    const DescriptionKey key = keyOf(kind, model, d);
    auto found = passResolutions->find(key);
    if (found != passResolutions->end()) {
        d.atomName = found->second.atomName;
        return &found->second.iat;
    }
    AtomIndexList own;
    own.swap(d.iat);
    const uint16_t chainNumber = d.chainNumber;
    int matched = 0;
    resolveAfresh(kind, serial, model, d, matched);
    if (matched <= MAXDESCATOMS)
        found = passResolutions->emplace(key, Resolution{std::move(d.iat), d.chainNumber, matched > 0, d.atomName})
                    .first;
    d.iat.swap(own);
    d.chainNumber = chainNumber;
    return matched <= MAXDESCATOMS ? &found->second.iat : nullptr;
}

// What resolveDescription reads of a model is the same in both.
bool resolveAlike(const ModelRecord& a, const ModelRecord& b) {
    const size_t atoms = static_cast<size_t>(a.natoms);
    if (a.natoms != b.natoms || a.PDB.size() <= atoms || b.PDB.size() <= atoms) return false;
    for (int i = 1; i <= a.natoms; ++i)
        if (!SameForResolution(a.PDB[i], b.PDB[i])) return false;
    return true;
}

void traceList(const char* kind, int serial, int side, int index, const AtomDesc& d) {
    std::printf(" %s %d -- at%d: %d Iats AT%d (%d)  [", kind, serial, side, index, side, d.iat[0]);
    for (int k = 1; k <= d.iat[0]; ++k) std::printf("%6d ", d.iat[k]);
    std::printf("]\n");
}

// Calls fn(description, atom position 1..4, alternative) for the four atoms
// of every alternative of a dihedral restraint.
template <typename Fn>
void forEveryDihedralAtom(AcoRecord& r, Fn fn) {
    for (int a = 0; a < r.nalt; ++a)
        for (int k = 1; k <= 4; ++k) {
            std::vector<AtomDesc>& side = r.group(k);
            if (static_cast<size_t>(a) < side.size()) fn(side[a], k, a);
        }
}

}  // namespace

// ------------------------------------------------------------ resolvers ---

ResolutionPass::ResolutionPass() : owner_(passResolutions == nullptr) {
    if (owner_) passResolutions = new std::unordered_map<DescriptionKey, Resolution, DescriptionKeyHash>();
}

ResolutionPass::~ResolutionPass() {
    if (!owner_) return;
    delete passResolutions;
    passResolutions = nullptr;
}

void iatNoe(NoeRecord& r, int model) {
    if (!ModelHoldsAtoms(model)) {
        std::printf("   iatNoe(): ** No model (or atoms), jumping back, nothing is done\n");
        return;
    }
    ForEachGroupHeld(r, [&](AtomDesc& d) { resolveDescription(Resolver::Noe, r.number, model, d); });
}

bool ResolveNoeGroups(NoeRecord& r, int model, ResolvedGroups& groups) {
    groups.side1.clear();
    groups.side2.clear();
    if (!ModelHoldsAtoms(model)) return false;
    bool remembered = true;
    ForEachGroupHeld(r, [&](const AtomDesc& d) { remembered = remembered && mayRemember(Resolver::Noe, d); });
    if (!remembered) return false;
    auto resolveSide = [&](std::vector<AtomDesc>& side, int declared, std::vector<const AtomIndexList*>& atoms) {
        for (int g = 0; g < GroupsHeld(side, declared); ++g) {
            const AtomIndexList* found = atomsInPass(Resolver::Noe, r.number, model, side[g]);
            if (!found) return false;
            atoms.push_back(found);
        }
        return true;
    };
    return resolveSide(r.atom1, r.ngroups1, groups.side1) && resolveSide(r.atom2, r.ngroups2, groups.side2);
}

std::vector<int> ResolutionLayouts(int count) {
    return ResolutionLayouts(count, [](int, int) {});
}

std::vector<int> ResolutionLayouts(int count, const std::function<void(int, int)>& visit) {
    std::vector<int> layouts(static_cast<size_t>(std::max(count, 0)) + 1, -1);
    int next = 0;
    for (int m = 1; m <= count; ++m) {
        if (!ModelHoldsAtoms(m)) continue;
        layouts[m] = m > 1 && layouts[m - 1] >= 0 && resolveAlike(MODELS[m - 1], MODELS[m]) ? layouts[m - 1] : next++;
        visit(m, layouts[m]);
    }
    return layouts;
}

void iatRdc(RdcRecord& r, int model) {
    if (!ModelHoldsAtoms(model)) {
        std::printf("   iatRdc(): ** No model (or atoms), jumping back, nothing is done\n");
        return;
    }
    std::vector<AtomDesc>* sides[2] = {&r.atom1, &r.atom2};
    const int counts[2] = {r.ngroups1, r.ngroups2};
    for (int s = 0; s < 2; ++s) {
        std::vector<AtomDesc>& side = *sides[s];
        for (int g = 0; g < GroupsHeld(side, counts[s]); ++g) {
            AtomDesc& d = side[g];
            if (d.resName == "ILE" && d.atomName == "CD") d.atomName = "CD1";
            resolveDescription(Resolver::Rdc, r.number, model, d);
            if (DEBUG == -4) traceList("Rdc", r.number, s + 1, g, d);
        }
    }
}

void iatACO(AcoRecord& r, int model) {
    if (!ModelHoldsAtoms(model)) {
        std::printf("   iatACO(): ** No model (or atoms), jumping back, nothing is done\n");
        return;
    }
    forEveryDihedralAtom(r, [&](AtomDesc& d, int k, int a) {
        // Neighbour marks compare as blanks; the first column never counts.
        // A nucleotide's or an unknown residue's name is a whole name: C2 of
        // a base is not its sugar's C2'.
        NamePattern p;
        ConvertRestraintName(p.text, d.atomName.data(), d.resName);
        p.text[5] = '\0';
        for (char* c = p.text; *c; ++c)
            if (*c == '+' || *c == '-' || (k == 4 && *c == '!')) *c = ' ';
        if (ModelResidueNaming(model, d) != ResidueNaming::Library) {
            p = WholeNamePattern(p.text);
        } else {
            p.length = static_cast<int>(std::strlen(p.text));
            p.firstFromAtom = true;
            p.namesAtom = p.length > 0;
        }
        AtomList<AtomIndexList> list{d.iat, MAXDESCATOMS, true};
        collect(model, d, p, true, false, list);
        list.close();
        d.iat.trim();
        if (list.matched > MAXDESCATOMS)
            reportOverflow("iatACO", r.number, d.chain, d.resNum, d.atomName, list.matched, MAXDESCATOMS);
        if (DEBUG == -3) traceList("ACO", r.number, k, a, d);
    });
}

void iatExpectedAtoms(std::vector<NoeAtRecord>& list, int /*model*/) {
    if (!ModelHoldsAtoms(1)) {
        std::printf("    iatExpectedAtoms(): ** No model, nothing done!\n");
        return;
    }
    constexpr int kPerName = 6;
    for (size_t n = 1; n < list.size() && list[n].present; ++n) {
        NoeAtRecord& rec = list[n];
        AtomDesc d;  // the residue, chain and name of one observable atom
        d.resNum = rec.resNum;
        d.insertion = rec.insertion;
        d.chain = rec.chain;
        d.resName = rec.resName;
        const int names = std::min(rec.nobs, MAXOBSATOMS);
        for (int k = 0; k < names; ++k) {
            char converted[6];
            ConvertRestraintName(converted, rec.obsName[k].data(), rec.resName);
            if (rec.resOrder == 1 && std::strncmp(rec.obsName[k], "HN", 2) == 0) std::memcpy(converted, "1H   ", 6);
            if (DEBUG > 0)
                std::printf("  iatExpectedAtoms(): pass %2d looking at: %s from [%3s %s %3d %s]", k, converted,
                            rec.resName.c_str(), rec.obsName[k].c_str(), rec.resNum, rec.chain.c_str());
            AtomList<std::array<int, kPerName + 1>> found{rec.obsIat[k], kPerName, true};
            collect(1, d, CommonNamePattern(converted), false, false, found);
            found.close();
            if (found.matched > kPerName)
                reportOverflow("iatExpectedAtoms", rec.resNum, rec.chain, rec.resNum, rec.obsName[k], found.matched,
                               kPerName);
            rec.chainNumber = d.chainNumber;
        }
        if (DEBUG > 0) std::printf("\n");
        // A record cannot hold more names than these; it used to end the
        // program, now its extra names are left unresolved.
        if (rec.nobs > MAXOBSATOMS) {
            std::fprintf(stderr, "\n\n ** Error in iatExpectedAtoms ...  ");
            std::fprintf(stderr, " ** [%3s %s %3d] NuAts: %2d \n", rec.resName.c_str(), rec.chain.c_str(), rec.resNum,
                         rec.nobs);
        }
    }
}

// ----------------------------------------------------- residue order index ---

namespace {

// The model whose residues give the order indices: model 1 once a model is
// loaded, the working slot before.
int orderModel() { return IsThereAModel() ? 1 : 0; }

bool modelHasResidues(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].nres > 0;
}

// First residue record numbered like the description whose chain passes:
// any chain for a blank or "*" one, or with exactChain the same chain (a
// blank one in models without chain names).
const DihedralRecord* residueFor(int model, const AtomDesc& d, bool exactChain) {
    const ModelRecord& m = MODELS[model];
    for (int r : ResiduesNumbered(model, d.resNum)) {
        const DihedralRecord& res = m.DIH[r];
        const bool passes = exactChain ? (d.chain[0] != '*' && sameChain(d.chain, res.chain))
                                       : ChainPasses(d.chain, res.chain);
        if (passes && res.insertion == d.insertion) return &res;
    }
    return nullptr;
}

template <typename Fn>
void forEveryDescription(std::vector<AtomDesc>& side, int count, Fn fn) {
    for (int g = 0; g < GroupsHeld(side, count); ++g) fn(side[g]);
}

}  // namespace

void SetNoeOrden(NoeRecord& r) {
    const int model = orderModel();
    if (!modelHasResidues(model)) {
        std::printf("   SetNoeOrden(): ** No model (or atoms), jumping back, orden not set\n");
        return;
    }
    auto set = [&](AtomDesc& d) {
        KeepReadLabels(d);
        const bool unnamed = isBlankChain(d.chain[0]) || d.chain[0] == '*';
        if (const DihedralRecord* res = residueFor(model, d, false)) {
            d.resOrder = res->resOrder;
            d.chain = res->chain;
            if (unnamed && d.placement == ChainPlacement::AsNamed) d.placement = ChainPlacement::FirstNumbered;
        }
    };
    forEveryDescription(r.atom1, r.ngroups1, set);
    forEveryDescription(r.atom2, r.ngroups2, set);
}

void SetRdcOrden(RdcRecord& r) {
    const int model = orderModel();
    if (!modelHasResidues(model)) {
        std::printf("   SetRdcOrden(): ** No model (or atoms), jumping back, orden not set\n");
        return;
    }
    auto set = [&](AtomDesc& d) {
        KeepReadLabels(d);
        if (const DihedralRecord* res = residueFor(model, d, false)) d.resOrder = res->resOrder;
    };
    forEveryDescription(r.atom1, r.ngroups1, set);
    forEveryDescription(r.atom2, r.ngroups2, set);
}

void SetAcoOrden(AcoRecord& r) {
    if (!modelHasResidues(1)) {
        std::printf("   SetAcoOrden(): ** No model (or atoms), jumping back, orden not set\n");
        return;
    }
    forEveryDihedralAtom(r, [&](AtomDesc& d, int k, int) {
        KeepReadLabels(d);
        const DihedralRecord* res = residueFor(1, d, true);
        if (!res) return;
        d.resOrder = res->resOrder;
        r.resOrders[k - 1] = res->resOrder;
        r.chains[k - 1] = res->chain;
        // The dihedral belongs to the residue of its second atom.
        if (k == 2) r.resOrder = res->resOrder;
    });
}

void PlaceOnNumber(AtomDesc& d, ChainPlacement how, char fallback) {
    const char text[2] = {fallback, '\0'};
    d.chain = text;
    d.chainNumber = 1;
    KeepReadLabels(d);
    d.placement = how;
    const int model = orderModel();
    if (how == ChainPlacement::AsNamed || !modelHasResidues(model)) return;
    const DihedralRecord* chosen = nullptr;
    for (int k : ResiduesNumbered(model, d.resNum)) {
        const DihedralRecord& res = MODELS[model].DIH[k];
        if (res.insertion != d.insertion) continue;
        if (chosen && res.chainNumber != chosen->chainNumber) return;
        chosen = &res;
        if (how == ChainPlacement::FirstNumbered) break;
    }
    if (!chosen) return;
    d.chain = chosen->chain;
    d.chainNumber = chosen->chainNumber;
}

void TakeReadLabelsBack(AtomDesc& d, bool names) {
    d.resOrder = 0;
    d.iat.clear();
    if (!d.readLabelsKept) return;
    if (names) {
        // The library names belong to the residue name the models gave.
        d.resName = d.resNameRead;
        for (AtomName& n : d.nameColumns) n.clear();
        d.libAssigned = 0;
    }
    if (d.placement != ChainPlacement::AsNamed) PlaceOnNumber(d, d.placement, d.chainRead[0]);
}

// ------------------------------------------------------ atom specification ---

namespace {

// The one parsed specification, made on first use.
AtomSpecRecord& specRecord() {
    static AtomSpecRecord record;
    if (!ResAt) ResAt = &record;
    return *ResAt;
}

}  // namespace

namespace {

// A name of four letters (HD21, as IUPAC and the files write it) in the form
// the models hold it (1HD2, WrapAtomName); compared whole, over four columns
// when it took that form.
void digitFirst(char n[6], const FixedStr<5>& resName) {
    PDBRecord named;
    for (int i = 0; i < 5; ++i) n[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[i])));
    named.atomName = n;
    named.resName = resName;
    WrapAtomName(named);
    std::snprintf(n, 6, "%-5.5s", named.atomName.c_str());
}

}  // namespace

namespace {

// Where the residue part of a specification starts: after its chain ("A:",
// ":" for a blank chain, or a leading letter other than i), else at its
// start.
size_t residueStart(const std::string& typed) {
    const size_t colon = typed.find(':');
    if (colon != std::string::npos) return colon + 1;
    return !typed.empty() && std::isalpha(static_cast<unsigned char>(typed[0])) && typed[0] != 'i' ? 1 : 0;
}

// The residue part of a specification: its first two characters, and the
// residue number and insertion code it names.
struct ResiduePart {
    char r0 = '\0', r1 = '\0';
    int number = 0;
    char insertion = ' ';
};

ResiduePart residuePart(const char* residueSpec) {
    const std::string typed = residueSpec ? residueSpec : "";
    const size_t start = std::min(residueStart(typed), typed.size());
    ResiduePart p;
    p.r0 = start < typed.size() ? typed[start] : '\0';
    p.r1 = start + 1 < typed.size() ? typed[start + 1] : '\0';
    const std::string rest = typed.substr(start);
    if (!ResidueNumberIn(rest, p.number, p.insertion))
        p.number = static_cast<int>(std::strtol(rest.c_str(), nullptr, 10));
    return p;
}

bool namesAnchor(const ResiduePart& p) { return p.r0 == '#' || ((p.r0 == 'i' || p.r0 == 'I') && p.r1 == '1'); }

// The residue number of an anchor the model does not hold: no atom's.
constexpr int kNoResidue = std::numeric_limits<int>::min();

// The residue "#" names (the anchor, a residue's place in the model) or
// "i1" (the residue after it in the chain).
ResidueKey anchoredResidue(const ModelRecord& m, const ResiduePart& p, int anchor) {
    if (anchor < 1 || anchor > ResiduesHeld(m)) return {kNoResidue, ' ', ' '};
    return p.r0 == '#' ? ResidueKeyOf(m.DIH[anchor]) : ResidueBeside(m, anchor, 1);
}

}  // namespace

bool IsResidueSpec(const std::string& typed) {
    if (typed == "i1" || typed == "I1") return true;
    const std::string rest = typed.substr(std::min(residueStart(typed), typed.size()));
    int number = 0;
    char insertion = ' ';
    return rest == "*" || rest == "#" || TypedResidueIn(rest, number, insertion);
}

int ProcessAnyAtom(int first, const char* resSpec, const char* atomSpec, int atom, const ModelRecord& model) {
    AtomSpecRecord& s = specRecord();
    s.chain.clear();
    s.atomName.clear();
    const std::string typed = resSpec ? resSpec : "";
    const std::string name = atomSpec ? atomSpec : "";
    if (typed.size() > 7 || (!isDigit(name.empty() ? '\0' : name[0]) && name.size() > 4)) {
        std::printf("  > ProcessAnyAtom(): ** residue '%s' or atom '%s' too long, at most 7 and 4 characters\n",
                    typed.c_str(), name.c_str());
        return 0;
    }
    if (atom < 1 || atom > model.natoms || static_cast<size_t>(atom) >= model.PDB.size()) return 0;
    const PDBRecord& a = model.PDB[atom];

    // The chain, then the residue: the atom's own for "*", the anchor ("#",
    // the atom's own in a first specification) or the residue after it in
    // the model ("i1"), else the number and insertion code written.
    if (typed.find(':') != std::string::npos) s.chain = std::string(1, typed[0] == ':' ? ' ' : typed[0]);
    else if (residueStart(typed) == 1)
        s.chain = std::string(1, typed[0]);
    else
        s.chain = a.chain;
    const ResiduePart p = residuePart(typed.c_str());
    const FixedStr<2> chain = s.chain;
    ResidueKey& named = s;
    if (p.r0 == '*' || (p.r0 == '#' && first)) {
        if (p.r0 == '#') s.anchorResidue = a.resIndex;
        named = ResidueKeyOf(a);
    } else if (namesAnchor(p)) {
        named = anchoredResidue(model, p, s.anchorResidue);
    } else {
        named = MakeResidueKey(p.number, chain[0], p.insertion);
    }
    s.chain = chain;  // the chain typed, or the atom's, also for a residue found by its anchor

    // Atom name in the name columns, and how many of them are compared. A
    // name starting with a letter starts in the second column; one of four
    // letters (an IUPAC name, HD21) fills the fifth, so it is compared whole.
    char n[6] = {' ', ' ', ' ', ' ', ' ', '\0'};
    const char lead = name.empty() ? '\0' : name[0];
    const bool fromFirstColumn = lead == '*' || lead == '#' || lead == '%' || isDigit(lead);
    if (fromFirstColumn) {
        for (size_t i = 0; i < 4 && i < name.size(); ++i) n[i] = name[i];
    } else {
        for (size_t i = 0; i < 4 && i < name.size(); ++i) n[i + 1] = name[i];
    }
    s.nameLength = !fromFirstColumn && name.size() == 4 ? 5 : 4;
    if (!(lead == '*' || lead == '#' || lead == '%'))
        for (int i = 1; i <= 4; ++i)
            if (n[i] == '*') {
                s.nameLength = i;
                break;
            }
    if (s.nameLength == 5) {
        digitFirst(n, a.resName);
        if (n[4] == ' ') s.nameLength = 4;
    }
    // A hydrogen group written as the program prints it (HB*, HD2*) takes
    // every digit the old names put in the first column (1HD2, 2HD2).
    const char own = a.atomName[0];
    const bool hydrogenGroup = n[0] == ' ' && (n[1] == 'H' || n[1] == 'h') && s.nameLength < 5 &&
                               n[s.nameLength] == '*';
    if (hydrogenGroup || lead == '*') n[0] = own;
    else if ((lead == '#' || lead == '%') && isDigit(own))
        n[0] = own;
    if (s.nameLength < 5) n[4] = '\0';  // the fifth column only for a name that fills it
    s.atomName = n;

    if (DEBUG >= 7)
        std::printf("    ProcessAnyAtom(): OrigAt: `%s %s' %6s  -- ResAt: `%s %s' %6s %6d,  Index %6d \n",
                    a.chain.c_str(), a.atomName.c_str(), a.numberText().c_str(), s.chain.c_str(), s.atomName.c_str(),
                    s.numberText().c_str(), s.nameLength, atom);
    return 1;
}

namespace {

// Whether the atom lies in the residue ResAt names, in its chain.
bool inSpecifiedResidue(const PDBRecord& atom) { return ResidueKeyOf(atom) == ResAt->residueKey(); }

}  // namespace

bool AtomMatchesSpec(const PDBRecord& atom) {
    if (!ResAt || !inSpecifiedResidue(atom)) return false;
    return strncasecmp(atom.atomName, ResAt->atomName, ResAt->nameLength) == 0;
}

bool SpecUsesAnchor(const char* residueSpec) { return namesAnchor(residuePart(residueSpec)); }

int HeldAnchor() { return ResAt ? ResAt->anchorResidue : 0; }

int AnchorOf(const char* residueSpec, const PDBRecord& atom, int anchor) {
    return residuePart(residueSpec).r0 == '#' ? atom.resIndex : anchor;
}

bool AtomMatches(int model, int atom, const char* residueSpec, const char* atomSpec, int anchor) {
    specRecord().anchorResidue = anchor;
    if (!ProcessAnyAtom(0, residueSpec, atomSpec, atom, MODELS[model])) return false;
    const PDBRecord& a = MODELS[model].PDB[atom];
    // A nucleotide's atom is named by its whole name (H2' is not H2''),
    // wherever its reader placed it in the name columns.
    if (atomSpec && IsNucleicName(a.resName.c_str()) && std::isalpha(static_cast<unsigned char>(atomSpec[0])))
        return inSpecifiedResidue(a) && WholeNamePattern(atomSpec).matches(a.atomName);
    return AtomMatchesSpec(a);
}

namespace {

// The name an atom specification stands for in a residue whose atoms it
// names none of as written: the library's IUPAC name of it (HN is H, CYANA's
// QD1 the HD1 methyl, an IUPAC HB2 the 2HB the models hold) in the form a
// specification gives the models' names; empty when the library has no
// other name for it.
std::string libraryNameInModelForm(const char* resName, const char* atomSpec) {
    const std::string iupac = IupacNameOfAnyName(resName, atomSpec, CodeCons);
    if (iupac.empty()) return iupac;
    AtomName copy = iupac;
    char converted[6];
    ConvertRestraintName(converted, copy.data(), resName);
    const std::string form = Trimmed(converted);
    return strcasecmp(form.c_str(), atomSpec) == 0 ? std::string() : form;
}

}  // namespace

std::vector<int> AtomsMatching(int model, const char* residueSpec, const char* atomSpec, int anchor, bool first) {
    std::vector<int> atoms;
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return atoms;
    const ModelRecord& m = MODELS[model];
    const ResiduePart p = residuePart(residueSpec);
    const auto test = [&](int a, const char* name) {
        if (AtomMatches(model, a, residueSpec, name, first ? AnchorOf(residueSpec, m.PDB[a], anchor) : anchor))
            atoms.push_back(a);
    };
    // The atoms of each residue are tried with the name as written, then,
    // when it names none of them, with the library's name of it.
    std::unordered_map<std::string, std::string> libraryForms;  // by residue name
    std::vector<int> run;
    const auto testRun = [&] {
        const size_t before = atoms.size();
        for (int a : run) test(a, atomSpec);
        if (atoms.size() == before && !run.empty()) {
            const char* resName = m.PDB[run.front()].resName.c_str();
            auto known = libraryForms.find(resName);
            if (known == libraryForms.end())
                known = libraryForms.emplace(resName, libraryNameInModelForm(resName, atomSpec)).first;
            if (!known->second.empty())
                for (int a : run) test(a, known->second.c_str());
        }
        run.clear();
    };
    const auto add = [&](int a) {
        if (!run.empty() && !SameResidue(m.PDB[run.back()], m.PDB[a])) testRun();
        run.push_back(a);
    };
    if (p.r0 == '*' || (p.r0 == '#' && first)) {
        for (int a = 1; a <= m.natoms && static_cast<size_t>(a) < m.PDB.size(); ++a) add(a);
    } else if (namesAnchor(p)) {
        for (int a : AtomsOfResidue(model, anchoredResidue(m, p, anchor).resNum)) add(a);
    } else {
        for (int a : AtomsOfResidue(model, p.number)) add(a);
    }
    testRun();
    return atoms;
}

// ---------------------------------------------------------- residue ranges ---

bool RangeTakes(const ResidueRange& r, const ResidueKey& residue) {
    if (!WithinRangeEnds(r, residue.resNum, residue.insertion)) return false;
    return r.chain[0] == '*' || residue.chainLetter() == '*' || ChainLetter(r.chain[0]) == residue.chainLetter();
}

namespace {

// The default range is_allowed sets up while no range is in force, with the
// change count of model 1 it was taken from: once the models held change
// (renumbered, read again) it is taken again, so that a command that names no
// range measures the residues the models hold now, not those of an earlier one.
struct DefaultRange {
    ResidueRange range;
    uint64_t generation = 0;
    bool installed = false;
};
DefaultRange defaultRange;

bool isDefaultInForce() {
    const ResidueRange& r = RNG[1];
    return defaultRange.installed && ResRanges == 1 && r.first == defaultRange.range.first &&
           r.last == defaultRange.range.last && r.lastInsertion == defaultRange.range.lastInsertion &&
           r.chain == defaultRange.range.chain;
}

// Down to the lowest residue number and up to the highest, whatever order
// the chains come in.
void installDefaultRange(int model) {
    int first = FirstResidue, last = LastResidue;
    if (ResidueSpan('*', first, last)) {
        first = std::min(first, FirstResidue);
        last = std::max(last, LastResidue);
    }
    ResRanges = 1;
    ResidueRange& r = RNG[1];
    InitRanges(r);
    r.first = first;
    r.last = last;
    r.chain = "*";
    defaultRange = {r, ModelGeneration(1), true};
    if (model >= 0 && static_cast<size_t>(model) < MODELS.size()) {
        ModelRecord& m = MODELS[model];
        m.nbbRanges = 1;
        m.bbRanges = OneRange(r);
    }
}

}  // namespace

int is_allowed(const ResidueKey& residue, int model) {
    if (ResRanges < 1 || (isDefaultInForce() && ModelGeneration(1) != defaultRange.generation))
        installDefaultRange(model);
    for (int k = 1; k <= ResRanges && k <= MAXRANGES; ++k)
        if (RangeTakes(RNG[k], residue)) return 0;
    return -1;
}

bool InResidueRanges(const PDBRecord& atom, int model) { return is_allowed(ResidueKeyOf(atom), model) == 0; }

// ------------------------------------------------------------ counterparts ---

namespace {

const PDBRecord* atomAt(int model, int atom) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return nullptr;
    const ModelRecord& m = MODELS[model];
    if (atom < 1 || atom > m.natoms || static_cast<size_t>(atom) >= m.PDB.size()) return nullptr;
    return &m.PDB[atom];
}

void printMissingCounterpart(const char* who, const char* tag, int source, const PDBRecord& a, int target) {
    if (tag && std::strncmp(tag, "rm", 2) == 0) std::fprintf(stderr, " >Rmsd calcs ");
    if (tag && std::strncmp(tag, "op", 2) == 0) std::fprintf(stderr, " >Opt Rotate ");
    std::fprintf(stderr, " %s(): *Oops* atom -- mdl: %d,  %s%-3d, %s  _NOT_ found in Model %3d\n", who,
                 MODELS[source].serial, a.resName.c_str(), a.resNum, a.atomName.c_str(), target);
}

// First selected atom of the target with the source atom's name and chain
// that the filter accepts. The pairing routines call this once per atom of
// a selection and rely on "first in model order", so it walks the model.
template <typename Accept>
int firstSelectedCounterpart(int target, const PDBRecord& s, Accept accept) {
    const ModelRecord& m = MODELS[target];
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (a.selected && accept(a) && SameAtomName(a.atomName, s.atomName) && a.chain == s.chain) return i;
    }
    return -1;
}

}  // namespace

int FindSameAtom(int target, int source, int atom) {
    if (target == source) return atom;
    const PDBRecord* s = atomAt(source, atom);
    int found = -1;
    // By chain, residue number and name: models that number their residues
    // alike pair the residues they share, whichever others one lacks.
    if (s && ModelHoldsAtoms(target)) {
        for (int i : AtomsOfResidue(target, s->resNum)) {
            const PDBRecord& a = MODELS[target].PDB[i];
            if (a.chain == s->chain && a.insertion == s->insertion && SameAtomName(a.atomName, s->atomName)) {
                found = i;
                break;
            }
        }
    }
    if (found > 0 && (DEBUG > 12 || DEBUG == -1)) {
        const PDBRecord& a = MODELS[target].PDB[found];
        std::printf(" > FindSameAtom(): Found %3d %s%-3d %s -  %3d %s%-3d %s \n", MODELS[source].serial,
                    s->resName.c_str(), s->resNum, s->atomName.c_str(), MODELS[target].serial, a.resName.c_str(),
                    a.resNum, a.atomName.c_str());
    }
    if (found < 0 && s)
        std::printf(" FindSameAtom(): Atom _NOT_ Found %3d %s%-3d [%s] \n", MODELS[source].serial, s->resName.c_str(),
                    s->resNum, s->atomName.c_str());
    std::fflush(stdout);
    return found;
}

namespace {
// The counterpart among the target's selected atoms that the filter accepts,
// with the messages of the calling routine.
template <typename Accept>
int selectedCounterpart(const char* who, const char* traceWho, int target, int source, int atom, const char* tag,
                        bool sourceMustBeSelected, Accept accept) {
    if (target == source) return atom;
    const PDBRecord* s = atomAt(source, atom);
    if (!s || !ModelHoldsAtoms(target)) return -1;
    const int found = (!sourceMustBeSelected || s->selected) ? firstSelectedCounterpart(target, *s, accept) : -1;
    if (found < 0) {
        printMissingCounterpart(who, tag, source, *s, target);
        return -1;
    }
    if (DEBUG == -1) {
        const PDBRecord& a = MODELS[target].PDB[found];
        std::printf(" > %s(): Looking: %3d %s%-3d %s, Found: %3d %s%-3d %s \n", traceWho, atom, s->resName.c_str(),
                    s->resNum, s->atomName.c_str(), found, a.resName.c_str(), a.resNum, a.atomName.c_str());
    }
    return found;
}
}  // namespace

int FindSameSelectedAtom(int target, int source, int atom, const char* tag) {
    return selectedCounterpart("FindSameSelectedAtom", "FindSameSelected", target, source, atom, tag, false,
                               [](const PDBRecord& a) { return a.written == 0; });
}

int FindSameTraceAtom(int target, int source, int atom, const char* tag) {
    return selectedCounterpart("FindSameTraceAtom", "FindSameTraceAtom", target, source, atom, tag, true,
                               [](const PDBRecord&) { return true; });
}

namespace {
// Chain and five name columns: what FindSameSelectedAtom compares.
std::string counterpartKey(const PDBRecord& a) {
    std::string key = a.chain.c_str();
    key += '|';
    for (int i = 0; i < 5; ++i) key += NameColumn(a.atomName.c_str(), i);
    return key;
}

void clearPairedMarks(int model) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    for (PDBRecord& a : MODELS[model].PDB) a.written = 0;
}
}  // namespace

SelectedCounterparts::SelectedCounterparts(int target, int source, const char* tag, SelectedInRanges ranges)
    : target_(target), source_(source), tag_(tag ? tag : "") {
    clearPairedMarks(target);
    clearPairedMarks(source);
    if (target == source || !ModelHoldsAtoms(target)) return;
    const ModelRecord& m = MODELS[target];
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (!a.selected || (ranges == SelectedInRanges::Only && !InResidueRanges(a, target))) continue;
        queues_[counterpartKey(a)].atoms.push_back(i);
    }
}

int SelectedCounterparts::of(int atom) {
    const PDBRecord* s = atomAt(source_, atom);
    if (!s || !ModelHoldsAtoms(target_)) return -1;
    int found = -1;
    if (target_ == source_) {
        found = atom;
    } else {
        auto q = queues_.find(counterpartKey(*s));
        if (q != queues_.end() && q->second.next < q->second.atoms.size()) found = q->second.atoms[q->second.next++];
    }
    if (found < 0) {
        printMissingCounterpart("FindSameSelectedAtom", tag_.c_str(), source_, *s, target_);
        return -1;
    }
    MODELS[target_].PDB[found].written = 1;
    return found;
}

}  // namespace quillon
