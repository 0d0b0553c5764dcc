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
#include "model/libnames.h"
#include "model/nomenclature.h"
#include "core/number_words.h"
#include "model/residues.h"
#include "model/state.h"
#include "model/models_held.h"
#include "core/text.h"

namespace quillon {

AtomSpecRecord* ResAt = nullptr;

namespace {

constexpr const char* kWildcards = "*#%+";

bool isWildcard(char c) { return c != '\0' && std::strchr(kWildcards, c) != nullptr; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// ASCII only: atom names hold nothing else, and this runs for every atom compared.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Column i of a stored name; a short name counts as padded with blanks.
char column(const char* name, int i) {
    for (int k = 0; k < i; ++k)
        if (!name[k]) return ' ';
    return name[i] ? name[i] : ' ';
}

bool isBlankChain(char c) { return c == '\0' || c == ' '; }

// Blank or "*" in a description means any chain.
bool chainPasses(const FixedStr<2>& wanted, const FixedStr<2>& actual) {
    const char w = wanted[0];
    if (isBlankChain(w) || w == '*') return true;
    return w == actual[0];
}

bool sameChain(const FixedStr<2>& a, const FixedStr<2>& b) {
    const char x = a[0], y = b[0];
    return (isBlankChain(x) && isBlankChain(y)) || x == y;
}

// Whether an atom found by the residue number a description names lies in
// that residue: of its chain (a blank or "*" for any) and insertion code.
bool inResidueNamed(const AtomDesc& d, const PDBRecord& a) {
    return chainPasses(d.chain, a.chain) && a.insertion == d.insertion;
}

bool modelHasAtoms(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 &&
           MODELS[model].PDB.size() > 1;
}

// A converted name and how it is compared with the atoms' names.
struct NamePattern {
    char text[6] = {0, 0, 0, 0, 0, 0};
    int length = 0;              // characters compared
    bool firstFromAtom = false;  // the first character is not compared
    bool namesAtom = false;      // false: the name matches no atom
    bool wholeName = false;      // text is a bare name, compared with the atom's name without blanks
    bool stem = false;           // a whole name that ended at a wildcard: the atom's name begins with it

    bool xplorGlob = false;  // text is a name with XPLOR's wildcards, matched as XPLOR matches it

    bool matches(const char* atomName) const {
        if (!namesAtom) return false;
        if (xplorGlob) return XplorWildcardMatch(text, TrimmedView(atomName));
        if (wholeName) return matchesWholeName(atomName);
        for (int i = firstFromAtom ? 1 : 0; i < length; ++i)
            if (upper(text[i]) != upper(column(atomName, i))) return false;
        return true;
    }

    // The same for an atom of a model, whose other names an XPLOR
    // wildcard name may match too (H% takes the amide H, XPLOR's HN).
    bool matches(const PDBRecord& atom) const {
        if (!xplorGlob || !namesAtom) return matches(atom.atomName);
        return RestraintNamesOfAtom(atom).any([&](std::string_view n) { return XplorWildcardMatch(text, n); });
    }

private:
    // The prime belongs to the name it follows: a wildcard after an unprimed
    // stem stands for the base's numbered atoms (H4* for H41 and H42, not the
    // sugar's H4'), after a primed one for the primes (H2'* for H2' and H2'').
    bool matchesWholeName(const char* atomName) const {
        int i = 0;
        while (atomName[i] == ' ') ++i;
        int k = 0;
        for (; k < length; ++k, ++i)
            if (atomName[i] == '\0' || upper(atomName[i]) != upper(text[k])) return false;
        if (stem) return atomName[i] != '\'' || (length > 0 && text[length - 1] == '\'');
        return atomName[i] == '\0' || atomName[i] == ' ';
    }
};

// The common rule: the prefix ends at the first terminator or wildcard; the
// first column is not compared when columns 3 to 5 hold either.
NamePattern commonPattern(const char* converted) {
    NamePattern p;
    std::memcpy(p.text, converted, 5);
    p.text[5] = '\0';
    p.namesAtom = p.text[0] != '\0';
    p.length = 5;
    for (int i = 0; i < 5; ++i)
        if (p.text[i] == '\0' || isWildcard(p.text[i])) {
            p.length = i;
            break;
        }
    for (int i = 2; i < 5 && !p.firstFromAtom; ++i) p.firstFromAtom = p.text[i] == '\0' || isWildcard(p.text[i]);
    return p;
}

// A name of a residue that the atom library does not know (a ligand, a cap,
// a beta-amino acid) or of a nucleotide, whose names keep the form they are
// written in: it names the atom of exactly that name, or with a wildcard the
// atoms whose names begin with what comes before it, wherever the reader
// placed the name in its columns (a PDB file's H2'' from column 13, an
// mmCIF file's from 14).
NamePattern wholeNamePattern(const char* name) {
    NamePattern p;
    p.wholeName = true;
    int n = 0;
    while (n < 5 && name[n] == ' ') ++n;
    for (; n < 5 && name[n] && name[n] != ' '; ++n) {
        if (isWildcard(name[n])) {
            p.stem = true;
            break;
        }
        p.text[p.length++] = name[n];
    }
    p.namesAtom = p.length > 0;
    return p;
}

// A name written with XPLOR's wildcards, which names what XPLOR would select
// by it in any kind of residue: H% the names of two characters that begin
// with H, HD1# HD1 and the names that add digits to it, C%' the primed
// carbons of a sugar, * every atom.
NamePattern xplorPattern(const char* name) {
    NamePattern p;
    p.xplorGlob = true;
    const std::string_view bare = TrimmedView(name);
    p.length = static_cast<int>(std::min<size_t>(bare.size(), 5));
    std::memcpy(p.text, bare.data(), static_cast<size_t>(p.length));
    p.namesAtom = p.length > 0;
    return p;
}

// How the names of a residue are compared with restraint names: by the
// library's rules of each convention (amino acids), as whole names
// (nucleotides, whose names no reader renumbers), or as the atoms' own
// names (residues the library does not know).
enum class ResidueNaming { Library, Nucleotide, Own };

// The naming of the model's residue that the description's number and chain
// name: the chain counts, as a complex numbers its protein and its RNA alike
// (residue 1 of chain A an amino acid, of chain B a nucleotide).
ResidueNaming modelResidueNaming(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (!inResidueNamed(d, a)) continue;
        const char* name = a.resName.c_str();
        if (!IsLibraryResidue(name)) return ResidueNaming::Own;
        return IsNucleicName(name) ? ResidueNaming::Nucleotide : ResidueNaming::Library;
    }
    return ResidueNaming::Own;
}

// Whether the model's residue that the description's number and chain name
// is a residue of another kind than the one the description names.
bool namesOtherResidue(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (inResidueNamed(d, a)) return OtherResidueKind(d.resName.c_str(), a.resName.c_str());
    }
    return false;
}

// The converted form of a restraint name. A name that begins with a digit is
// already in the models' column form and is taken as it is; any other goes
// through FromDianaToIUPAC, which also pads and upper-cases it in place.
void convertName(char* converted, char* name, const char* resName) {
    if (isDigit(name[0])) {
        std::memcpy(converted, PrepareAtom(name), 6);
        converted[5] = '\0';
        return;
    }
    FromDianaToIUPAC(converted, name, resName);
}

// The pattern of a restraint name (converted in place as convertName
// does) in a residue of the given naming.
NamePattern patternOf(char* name, const char* resName, ResidueNaming naming) {
    char converted[6];
    convertName(converted, name, resName);
    return naming == ResidueNaming::Nucleotide ? wholeNamePattern(name) : commonPattern(converted);
}

// The pattern of the name a description holds as read: a name with
// XPLOR's wildcards matches as XPLOR matches it (the names the library
// gives a group, HB# or a base's H4%, have been looked up before), any
// other as patternOf gives it, or in a residue the library does not know
// as the atom's own name.
NamePattern storedPattern(AtomDesc& d, ResidueNaming naming) {
    if (naming == ResidueNaming::Own)
        return HoldsXplorWildcard(d.atomName.c_str()) ? xplorPattern(d.atomName) : wholeNamePattern(d.atomName);
    NamePattern p = patternOf(d.atomName.data(), d.resName, naming);
    return HoldsXplorWildcard(d.atomName.c_str()) ? xplorPattern(d.atomName) : p;
}

// The IUPAC library name of a description, converted, for a second attempt
// when the name as stored finds nothing. False when it has none.
bool libraryPattern(const AtomDesc& d, ResidueNaming naming, NamePattern& p) {
    const AtomName& iupac = d.nameColumns[NOM_IUPAC];
    if (HasNoName(iupac)) return false;
    AtomName copy = iupac;
    p = patternOf(copy.data(), d.resName, naming);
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
        if ((anyChain ? !chainPasses(d.chain, a.chain) : !sameChain(d.chain, a.chain)) || a.insertion != d.insertion)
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

// The proton an XPLOR/CHARMM name of an N-terminal NH3+ group names: '1',
// '2' or '3' for HT1..HT3, '*' for the group (HT#, HT*, HT%); 0 for any
// other name.
char terminalProtonOf(const AtomName& name) {
    const std::string_view n = TrimmedView(name.c_str());
    if (n.size() != 3 || (n[0] != 'H' && n[0] != 'h') || (n[1] != 'T' && n[1] != 't')) return 0;
    if (n[2] >= '1' && n[2] <= '3') return n[2];
    return isWildcard(n[2]) ? '*' : 0;
}

// The same for a description in any program's names: ROSETTA's and the old
// PDB's 1H-3H are the protons the library calls HT1-HT3 in XPLOR.
char terminalProtonOf(const AtomDesc& d) {
    if (const char which = terminalProtonOf(d.atomName)) return which;
    return d.libAssigned ? terminalProtonOf(d.nameColumns[NOM_XPLOR]) : 0;
}

// The names a read gives the protons of an NH3+ group, whatever the file
// called them (H1 or 1H is read as H, the amide H): H2 and H3 in either
// column form.
bool holdsAmmonium(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (inResidueNamed(d, a) && (a.atomName.startsWithNoCase("2H  ") || a.atomName.startsWithNoCase(" H2 ")))
            return true;
    }
    return false;
}

// The carboxyl oxygen an XPLOR/CHARMM name of a C-terminus names: '1' or
// '2' for OT1 and OT2, '*' for the group; 0 for any other name.
char terminalOxygenOf(const AtomName& name) {
    const std::string_view n = TrimmedView(name.c_str());
    if (n.size() != 3 || (n[0] != 'O' && n[0] != 'o') || (n[1] != 'T' && n[1] != 't')) return 0;
    if (n[2] == '1' || n[2] == '2') return n[2];
    return isWildcard(n[2]) ? '*' : 0;
}

// Whether the description's residue ends a chain of amino acids in a
// carboxyl group: the last of its chain, not amidated (a C-terminal amide's
// residue holds NT beside its N).
bool endsInCarboxyl(int model, const AtomDesc& d) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return false;
    const ModelRecord& m = MODELS[model];
    for (int k : ResiduesNumbered(model, d.resNum)) {
        if (!chainPasses(d.chain, m.DIH[k].chain) || m.DIH[k].insertion != d.insertion) continue;
        const bool last = k == m.nres || static_cast<size_t>(k + 1) >= m.DIH.size() ||
                          m.DIH[k + 1].chainNumber != m.DIH[k].chainNumber;
        if (!last) return false;
        for (int i : AtomsOfResidue(model, d.resNum))
            if (inResidueNamed(d, m.PDB[i]) && m.PDB[i].atomName.startsWithNoCase(" NT ")) return false;
        return true;
    }
    return false;
}

// Whether the residue holds an atom the description's name gives by the
// atom's own names (a C-terminal amide's HT1 and HT2).
bool holdsOwnAtomNamed(int model, AtomDesc& d, ResidueNaming naming) {
    const NamePattern p = storedPattern(d, naming);
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (inResidueNamed(d, a) && p.matches(a)) return true;
    }
    return false;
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
    const bool ammonium = holdsAmmonium(model, d);
    if (!ammonium && !StartsPeptideChain(model, d)) return;
    for (int k = 0; k < 3; ++k) {
        if (ammonium && which != '*' && which != '1' + k) continue;
        if (!ammonium && k > 0) break;
        for (const char* name : kNames[k])
            if (name) collect(model, d, commonPattern(name), true, false, list);
    }
    if (!ammonium && list.matched > 0 && (which == '2' || which == '3') &&
        firstReport(Formatted("terminal|%s|%d|%s", d.chain.c_str(), d.resNum, d.atomName.c_str())))
        std::printf("  > iatNoe(): ** residue %d holds one N-terminal proton: %s is taken as that proton\n", d.resNum,
                    Trimmed(d.atomName).c_str());
}

// Whether a description names an atom of a chain's end, XPLOR's HT1-HT3 or
// HT# of an N-terminus or OT1 and OT2 of a carboxyl C-terminus, on a residue
// that is not that end of its chain and holds no atom of that name of its
// own (as a C-terminal amide holds HT1 and HT2): such a name names no atom.
bool namesChainEndElsewhere(int model, AtomDesc& d, ResidueNaming naming) {
    if (terminalProtonOf(d)) return !StartsPeptideChain(model, d) && !holdsOwnAtomNamed(model, d, naming);
    if (terminalOxygenOf(d.atomName)) return !endsInCarboxyl(model, d) && !holdsOwnAtomNamed(model, d, naming);
    return false;
}

// A description in a residue the library knows, looked up by its library
// names and the rules of the naming conventions (see resolveDescription).
// A nucleotide has neither an amide proton nor an NH3+ group, and its
// names are whole names: H2' is H2' alone, never H2'' (see wholeNamePattern).
template <typename Slots>
void collectInLibraryResidue(Resolver kind, int model, AtomDesc& d, ResidueNaming naming, AtomList<Slots>& list) {
    const bool aminoAcid = naming == ResidueNaming::Library;
    if (aminoAcid && namesChainEndElsewhere(model, d, naming)) return;
    const bool hnAlias = kind == Resolver::Rdc && aminoAcid;
    NamePattern byLibrary;
    const bool libraryFirst = d.libAssigned && libraryPattern(d, naming, byLibrary);
    if (libraryFirst) collect(model, d, byLibrary, true, hnAlias, list);
    const char terminal = aminoAcid ? terminalProtonOf(d) : 0;
    if (list.matched == 0 && terminal) collectTerminalProtons(model, d, terminal, list);
    if (list.matched == 0) {
        NamePattern asStored = storedPattern(d, naming);
        if (kind == Resolver::Noe && aminoAcid && isFirstAmide(d)) asStored = commonPattern("1H   ");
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
        if (!inResidueNamed(d, a)) continue;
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
    collect(model, d, storedPattern(d, ResidueNaming::Own), true, false, list);
    if (list.matched > 0) return;
    const std::string_view name = TrimmedView(d.atomName.c_str());
    const bool amide = name == "H" || name == "HN" || name == "h" || name == "hn";
    if (!amide || !holdsBackboneNitrogen(model, d)) return;
    const char* held = name.size() == 1 ? "HN" : "H";
    collect(model, d, wholeNamePattern(held), true, false, list);
    if (list.matched > 0) d.atomName = held;
}

// One description of a distance restraint or RDC. The models hold their
// names in the IUPAC column form, so a description the library has named is
// looked up by its IUPAC library name first: a restraint switched to another
// program's names (PDB 2HB for IUPAC HB3, DISMAN HB2 for HB3) still finds
// the atoms it named as read. Then the name as stored, and for a description
// without library names its IUPAC column as a last try. In a residue the
// library does not know, a name is the atom's own name (wholeNamePattern);
// in a nucleotide the names the library gives are whole names too.
void resolveAfresh(Resolver kind, int serial, int model, AtomDesc& d, int& matched) {
    const bool store = kind == Resolver::Rdc || d.firstOccurrence;
    AtomList<AtomIndexList> list{d.iat, MAXDESCATOMS, store};
    // Never an atom of a residue of another kind than the one named.
    if (!namesOtherResidue(model, d)) {
        const ResidueNaming naming = modelResidueNaming(model, d);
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

}  // namespace

bool XplorWildcardMatch(std::string_view pattern, std::string_view name) {
    size_t k = 0;
    for (; k < pattern.size(); ++k) {
        const char c = pattern[k];
        if (c == '*' || c == '#') {
            for (size_t skip = 0;; ++skip) {
                if (XplorWildcardMatch(pattern.substr(k + 1), name.substr(skip))) return true;
                if (skip == name.size() || (c == '#' && !isDigit(name[skip]))) return false;
            }
        }
        if (name.empty()) return false;
        if ((c == '+' && !isDigit(name[0])) || (c != '%' && c != '+' && upper(c) != upper(name[0]))) return false;
        name.remove_prefix(1);
    }
    return name.empty();
}

bool HoldsXplorWildcard(std::string_view name) { return name.find_first_of(kWildcards) != std::string_view::npos; }

std::vector<std::string> ModelAtomsSelected(int model, const AtomDesc& d) {
    std::vector<std::string> names;
    if (!modelHasAtoms(model)) return names;
    const NamePattern p = xplorPattern(d.atomName.c_str());
    const ModelRecord& m = MODELS[model];
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = m.PDB[i];
        if (!inResidueNamed(d, a) || !p.matches(a)) continue;
        std::string name = Trimmed(a.atomName.c_str());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

RestraintNamesOfAtom::RestraintNamesOfAtom(const PDBRecord& atom) {
    add(atom.atomName.c_str());
    add(atom.names[NOM_XPLOR].c_str());
    add(atom.names[NOM_IUPAC].c_str());
    // The models' names of a library residue are IUPAC names; the library
    // gives the XPLOR name (HN) where no command has assigned the columns.
    if (IsLibraryResidue(Trimmed(atom.resName.c_str()).c_str()))
        add(NameOfIupacAtom(TrimmedView(atom.resName.c_str()), WrittenAtomName(atom.atomName.c_str()), NOM_XPLOR)
                .c_str());
}

RestraintNamesOfAtom::RestraintNamesOfAtom(const char* xplor, const char* iupac) {
    add(xplor);
    add(iupac);
}

void RestraintNamesOfAtom::add(const char* name) {
    const std::string_view bare = TrimmedView(name);
    if (bare.empty() || bare.size() > 5) return;
    const auto held = [&](std::string_view n) {
        for (int k = 0; k < count_; ++k)
            if (std::string_view(names_[k].data(), lengths_[k]) == n) return true;
        return false;
    };
    const auto keep = [&](std::string_view n) {
        if (count_ == static_cast<int>(names_.size()) || held(n)) return;
        std::memcpy(names_[count_].data(), n.data(), n.size());
        lengths_[count_++] = static_cast<int>(n.size());
    };
    keep(bare);
    // The column form puts a hydrogen's digit first (1HB); restraints write it last.
    if (bare.size() > 1 && isDigit(bare[0])) {
        char turned[5];
        std::memcpy(turned, bare.data() + 1, bare.size() - 1);
        turned[bare.size() - 1] = bare[0];
        keep(std::string_view(turned, bare.size()));
    }
}

bool NameStandsFor(const char* name, const char* resName, const char* libraryName) {
    // A name with XPLOR's wildcards by the rule resolution takes it by (* a
    // whole residue, nucleotide or amino acid).
    if (HoldsXplorWildcard(TrimmedView(name)))
        return XplorWildcardMatch(TrimmedView(name), WrittenAtomName(libraryName)) ||
               XplorWildcardMatch(TrimmedView(name), TrimmedView(libraryName));
    return LibraryNameStandsFor(name, resName, libraryName);
}

bool LibraryNameStandsFor(const char* name, const char* resName, const char* libraryName) {
    AtomName asked = name, held = libraryName;
    char atom[6];
    convertName(atom, held.data(), resName);
    const ResidueNaming naming = IsNucleicName(resName) ? ResidueNaming::Nucleotide : ResidueNaming::Library;
    return patternOf(asked.data(), resName, naming).matches(atom);
}

namespace {

// An amino acid of the library, or a residue the library does not know
// whose atoms hold a backbone (a modified amino acid): not a nucleotide, a
// sugar or another ligand.
bool isAminoAcid(int model, const DihedralRecord& residue) {
    const std::string name = Trimmed(residue.resName.c_str());
    if (IsLibraryResidue(name.c_str())) return !IsNucleicName(name);
    bool n = false, ca = false;
    for (int i : AtomsOfResidue(model, residue.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (a.chainNumber != residue.chainNumber || ResidueKeyOf(a) != ResidueKeyOf(residue)) continue;
        n = n || a.atomName.startsWithNoCase(" N  ");
        ca = ca || a.atomName.startsWithNoCase(" CA ");
    }
    return n && ca;
}

}  // namespace

bool NamesChainEndElsewhere(int model, const AtomDesc& d) {
    if (!modelHasAtoms(model) || (!terminalProtonOf(d) && !terminalOxygenOf(d.atomName))) return false;
    if (namesOtherResidue(model, d) || modelResidueNaming(model, d) != ResidueNaming::Library) return false;
    AtomDesc named = d;  // the name is converted in place as it is matched
    return namesChainEndElsewhere(model, named, ResidueNaming::Library);
}

bool StartsPeptideChain(int model, const AtomDesc& d) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return false;
    const ModelRecord& m = MODELS[model];
    for (int k : ResiduesNumbered(model, d.resNum)) {
        if (!chainPasses(d.chain, m.DIH[k].chain) || m.DIH[k].insertion != d.insertion) continue;
        const bool first = k == 1 || m.DIH[k - 1].chainNumber != m.DIH[k].chainNumber;
        return first && isAminoAcid(model, m.DIH[k]);
    }
    return false;
}

bool ResidueHoldsAtomNamed(int model, const AtomDesc& d) {
    if (!modelHasAtoms(model)) return false;
    const NamePattern p = wholeNamePattern(d.atomName);
    const ModelRecord& m = MODELS[model];
    for (int i : AtomsOfResidue(model, d.resNum))
        if (inResidueNamed(d, m.PDB[i]) && p.matches(m.PDB[i].atomName)) return true;
    return false;
}

namespace {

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
    return passResolutions && DEBUG == 0 && !(kind == Resolver::Noe && terminalProtonOf(d));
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
    if (!modelHasAtoms(model)) {
        std::printf("   iatNoe(): ** No model (or atoms), jumping back, nothing is done\n");
        return;
    }
    ForEachGroupHeld(r, [&](AtomDesc& d) { resolveDescription(Resolver::Noe, r.number, model, d); });
}

bool ResolveNoeGroups(NoeRecord& r, int model, ResolvedGroups& groups) {
    groups.side1.clear();
    groups.side2.clear();
    if (!modelHasAtoms(model)) return false;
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
        if (!modelHasAtoms(m)) continue;
        layouts[m] = m > 1 && layouts[m - 1] >= 0 && resolveAlike(MODELS[m - 1], MODELS[m]) ? layouts[m - 1] : next++;
        visit(m, layouts[m]);
    }
    return layouts;
}

void iatRdc(RdcRecord& r, int model) {
    if (!modelHasAtoms(model)) {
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
    if (!modelHasAtoms(model)) {
        std::printf("   iatACO(): ** No model (or atoms), jumping back, nothing is done\n");
        return;
    }
    forEveryDihedralAtom(r, [&](AtomDesc& d, int k, int a) {
        // Neighbour marks compare as blanks; the first column never counts.
        // A nucleotide's or an unknown residue's name is a whole name: C2 of
        // a base is not its sugar's C2'.
        NamePattern p;
        convertName(p.text, d.atomName.data(), d.resName);
        p.text[5] = '\0';
        for (char* c = p.text; *c; ++c)
            if (*c == '+' || *c == '-' || (k == 4 && *c == '!')) *c = ' ';
        if (modelResidueNaming(model, d) != ResidueNaming::Library) {
            p = wholeNamePattern(p.text);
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
    if (!modelHasAtoms(1)) {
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
            convertName(converted, rec.obsName[k].data(), rec.resName);
            if (rec.resOrder == 1 && std::strncmp(rec.obsName[k], "HN", 2) == 0) std::memcpy(converted, "1H   ", 6);
            if (DEBUG > 0)
                std::printf("  iatExpectedAtoms(): pass %2d looking at: %s from [%3s %s %3d %s]", k, converted,
                            rec.resName.c_str(), rec.obsName[k].c_str(), rec.resNum, rec.chain.c_str());
            AtomList<std::array<int, kPerName + 1>> found{rec.obsIat[k], kPerName, true};
            collect(1, d, commonPattern(converted), false, false, found);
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
                                       : chainPasses(d.chain, res.chain);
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

void KeepReadLabels(AtomDesc& d) {
    if (d.readLabelsKept) return;
    d.chainRead = d.chain;
    d.resNameRead = d.resName;
    d.readLabelsKept = 1;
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
    s.resNum = p.number;
    s.insertion = p.insertion;
    if (p.r0 == '*' || (p.r0 == '#' && first)) {
        if (p.r0 == '#') s.anchorResidue = a.resIndex;
        s.resNum = a.resNum;
        s.insertion = a.insertion;
    } else if (namesAnchor(p)) {
        const ResidueKey anchored = anchoredResidue(model, p, s.anchorResidue);
        s.resNum = anchored.resNum;
        s.insertion = anchored.insertion;
    }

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
        std::printf("    ProcessAnyAtom(): OrigAt: `%s %s' %6d  -- ResAt: `%s %s' %6d %6d,  Index %6d \n",
                    a.chain.c_str(), a.atomName.c_str(), a.resNum, s.chain.c_str(), s.atomName.c_str(), s.resNum,
                    s.nameLength, atom);
    return 1;
}

namespace {

// Whether the atom lies in the residue ResAt names, in its chain.
bool inSpecifiedResidue(const PDBRecord& atom) {
    return atom.resNum == ResAt->resNum && atom.insertion == ResAt->insertion && sameChain(atom.chain, ResAt->chain);
}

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
        return inSpecifiedResidue(a) && wholeNamePattern(atomSpec).matches(a.atomName);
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
    convertName(converted, copy.data(), resName);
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
    return r.chain[0] == '*' || residue.chain == '*' || ChainLetter(r.chain[0]) == ChainLetter(residue.chain);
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
    if (s && modelHasAtoms(target)) {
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
    if (!s || !modelHasAtoms(target)) return -1;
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
    for (int i = 0; i < 5; ++i) key += column(a.atomName.c_str(), i);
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
    if (target == source || !modelHasAtoms(target)) return;
    const ModelRecord& m = MODELS[target];
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (!a.selected || (ranges == SelectedInRanges::Only && !InResidueRanges(a, target))) continue;
        queues_[counterpartKey(a)].atoms.push_back(i);
    }
}

int SelectedCounterparts::of(int atom) {
    const PDBRecord* s = atomAt(source_, atom);
    if (!s || !modelHasAtoms(target_)) return -1;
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
