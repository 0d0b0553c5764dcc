#include "model/naming_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <strings.h>
#include <unordered_map>

#include "model/atom_index.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

constexpr const char* kWildcards = "*#%+";

bool isWildcard(char c) { return c != '\0' && std::strchr(kWildcards, c) != nullptr; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// ASCII only: atom names hold nothing else, this runs for every atom
// compared, and the C locale's strcasecmp folds no other letter either.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isBlankChain(char c) { return c == '\0' || c == ' '; }

// The atom-name fields of a library record; a set of them is a mask of bits
// in this order.
constexpr LibraryField kNameFields[] = {&LibRecord::ecepp,      &LibRecord::diana,      &LibRecord::spare,
                                        &LibRecord::dyana,      &LibRecord::dyanaAlias, &LibRecord::cyana,
                                        &LibRecord::cyanaAlias, &LibRecord::congen,     &LibRecord::xplor,
                                        &LibRecord::xplorAlias, &LibRecord::disman,     &LibRecord::dismanAlias,
                                        &LibRecord::rosetta,    &LibRecord::pdb,        &LibRecord::iupac};
static_assert(std::size(kNameFields) <= 8 * sizeof(LibraryFieldMask), "a bit for every name field");

using LibraryNameRow = std::array<AtomName, NOM_COUNT>;

// A residue's packed name and an atom's, as one key of a hashed map.
struct ResidueAtom {
    uint64_t residue, atom;
    bool operator==(const ResidueAtom& o) const { return residue == o.residue && atom == o.atom; }
};
struct ResidueAtomHash {
    size_t operator()(const ResidueAtom& k) const {
        return std::hash<uint64_t>()(k.residue * 0x9E3779B97F4A7C15ull ^ k.atom);
    }
};

// The records of the atom-name library by upper-cased residue and atom name,
// with the fields of each record that give the name, built again whenever the
// library is loaded or forgotten. The first match in library order wins, the
// residue's own records and the "ANY" records taken together, as a walk over
// the library would find it.
class LibraryNameIndex {
public:
    // The first record (up to `limit` when above 0) of the residue or of
    // residue ANY naming the atom in a field of the mask; 0 when none does.
    int first(const PackedName& residue, const PackedName& atom, LibraryFieldMask fields, int limit) {
        rebuildIfStale();
        if (!atom.fits || atom.word == 0 || fields == 0) return 0;
        int found = 0;
        if (residue.fits) found = firstOf(byResidue_, ResidueAtom{residue.word, atom.word}, fields);
        const int any = firstOf(anyResidue_, atom.word, fields);
        if (any > 0 && (found == 0 || any < found)) found = any;
        return limit > 0 && found > limit ? 0 : found;
    }

    // The records of a residue and those of residue ANY, in library order.
    const std::vector<int>& recordsOf(const PackedName& residue) {
        rebuildIfStale();
        static const std::vector<int> none;
        if (!residue.fits) return none;
        const auto found = recordsByResidue_.find(residue.word);
        return found == recordsByResidue_.end() ? none : found->second;
    }
    const std::vector<int>& anyResidueRecords() {
        rebuildIfStale();
        return anyRecords_;
    }

    // The names of a record in every nomenclature, as CopyAtomNames gives them.
    const LibraryNameRow& columnsOf(int record) {
        rebuildIfStale();
        return columns_[static_cast<size_t>(record)];
    }

private:
    // A record and the fields of it that give one name.
    struct Naming {
        int record;
        LibraryFieldMask fields;
    };
    using Namings = std::vector<Naming>;  // in library order

    template <typename Map, typename Key>
    static int firstOf(const Map& map, const Key& key, LibraryFieldMask fields) {
        auto found = map.find(key);
        if (found == map.end()) return 0;
        for (const Naming& n : found->second)
            if (n.fields & fields) return n.record;
        return 0;
    }

    static void add(Namings& list, int record, LibraryFieldMask bit) {
        if (list.empty() || list.back().record != record) list.push_back({record, 0});
        list.back().fields |= bit;
    }

    void rebuildIfStale() {
        if (builtFor_ == LibraryGeneration) return;
        builtFor_ = LibraryGeneration;
        byResidue_.clear();
        anyResidue_.clear();
        recordsByResidue_.clear();
        anyRecords_.clear();
        columns_.assign(1, LibraryNameRow());
        static const PackedName any = PackedLibraryName("ANY");
        AtomDesc copied;
        for (size_t i = 1; i < Lib.size() && Lib[i].present; ++i) {
            const LibRecord& rec = Lib[i];
            CopyAtomNames(copied, rec);
            columns_.push_back(copied.nameColumns);
            const PackedName residue = PackedBareName(rec.resName.c_str());
            if (residue == any) anyRecords_.push_back(static_cast<int>(i));
            else if (residue.fits)
                recordsByResidue_[residue.word].push_back(static_cast<int>(i));
            for (size_t bit = 0; bit < std::size(kNameFields); ++bit) {
                const char* name = (rec.*kNameFields[bit]).c_str();
                if (HasNoName(name)) continue;
                const uint64_t atom = PackedLibraryName(name).word;  // library names fit a word
                const LibraryFieldMask mask = static_cast<LibraryFieldMask>(1u << bit);
                if (residue == any) add(anyResidue_[atom], static_cast<int>(i), mask);
                else
                    add(byResidue_[ResidueAtom{residue.word, atom}], static_cast<int>(i), mask);
            }
        }
    }

    int builtFor_ = -1;
    std::unordered_map<ResidueAtom, Namings, ResidueAtomHash> byResidue_;
    std::unordered_map<uint64_t, Namings> anyResidue_;
    std::unordered_map<uint64_t, std::vector<int>> recordsByResidue_;
    std::vector<int> anyRecords_;
    std::vector<LibraryNameRow> columns_;  // by record number
};

LibraryNameIndex& libraryNameIndex() {
    static LibraryNameIndex index;
    return index;
}

// An ATOM record's IUPAC word as a name of the atom: the word holds a
// numbered proton as the label normalisation leaves it, number first (2HB,
// 1HD2).
std::string iupacAtomName(const LibRecord& rec) { return WrittenAtomName(rec.iupac.c_str()); }

// The atoms of one residue; a record that repeats an atom under another
// IUPAC word (TRP HD, the C-terminal O') has the PDB name of the record
// before it.
std::vector<std::string> residueAtoms(std::string_view resName) {
    std::vector<std::string> names;
    std::vector<std::string> pdbNames;
    for (size_t i = 1; i < Lib.size() && Lib[i].present; ++i) {
        const LibRecord& rec = Lib[i];
        if (rec.keyword != "ATOM" || TrimmedView(rec.resName.c_str()) != resName) continue;
        const std::string pdb = Trimmed(rec.pdb);
        if (HasNoName(rec.iupac.c_str()) || std::find(pdbNames.begin(), pdbNames.end(), pdb) != pdbNames.end())
            continue;
        pdbNames.push_back(pdb);
        names.push_back(iupacAtomName(rec));
    }
    return names;
}

}  // namespace

// ------------------------------------------------ the atom-name library ---

PackedName PackedLibraryName(std::string_view text) {
    PackedName p;
    if (text.size() > sizeof p.word) {
        p.fits = false;
        return p;
    }
    for (size_t i = 0; i < text.size(); ++i)
        p.word |= static_cast<uint64_t>(static_cast<unsigned char>(upper(text[i]))) << (8 * i);
    return p;
}

PackedName PackedBareName(std::string_view text) { return PackedLibraryName(TrimmedView(text)); }

LibraryFieldMask MaskOfFields(const std::vector<LibraryField>& fields) {
    LibraryFieldMask mask = 0;
    for (LibraryField f : fields)
        for (size_t bit = 0; bit < std::size(kNameFields); ++bit)
            if (kNameFields[bit] == f) mask |= static_cast<LibraryFieldMask>(1u << bit);
    return mask;
}

LibraryFieldMask EveryNameField() { return static_cast<LibraryFieldMask>((1u << std::size(kNameFields)) - 1); }

const std::vector<LibraryField>& LibraryFieldsFor(int code, LibUse use) {
    static const std::vector<LibraryField> none;
    const Format* f = FindFormat(code);
    if (!f) return none;
    switch (use) {
        case LibUse::NoeCheck: return f->library.noeCheck;
        case LibUse::RdcCheck: return f->library.rdcCheck;
        case LibUse::NoeAssign: return f->library.noeAssign;
        case LibUse::RdcAssign: return f->library.rdcAssign;
    }
    return none;
}

int FirstLibraryRecord(const PackedName& residue, const PackedName& name, LibraryFieldMask fields, int limit) {
    return libraryNameIndex().first(residue, name, fields, limit);
}

const std::vector<int>& LibraryRecordsOf(const PackedName& residue) { return libraryNameIndex().recordsOf(residue); }

const std::vector<int>& AnyResidueLibraryRecords() { return libraryNameIndex().anyResidueRecords(); }

const std::array<AtomName, NOM_COUNT>& LibraryNameColumns(int record) { return libraryNameIndex().columnsOf(record); }

const std::vector<std::string>& IupacAtomsOfResidue(std::string_view resName) {
    static std::unordered_map<std::string, std::vector<std::string>> byResidue;
    static int builtFor = -1;
    if (builtFor != LibraryGeneration) {
        byResidue.clear();
        builtFor = LibraryGeneration;
    }
    const std::string key(TrimmedView(resName));
    auto found = byResidue.find(key);
    if (found == byResidue.end()) found = byResidue.emplace(key, residueAtoms(key)).first;
    return found->second;
}

std::string NameOfIupacAtom(std::string_view resName, std::string_view iupac, Nomenclature nom) {
    static const LibraryFieldMask iupacField = MaskOfFields({&LibRecord::iupac});
    const int record = FirstLibraryRecord(PackedBareName(resName), PackedBareName(iupac), iupacField);
    if (!record) return std::string(iupac);
    const char* name = Lib[record].name(nom).c_str();
    return HasNoName(name) ? std::string(iupac) : Trimmed(name);
}

std::string IupacNameOfAnyName(std::string_view resName, std::string_view name, int code) {
    static const LibraryFieldMask iupac = MaskOfFields({&LibRecord::iupac});
    const PackedName residue = PackedBareName(resName), atom = PackedBareName(name);
    for (const LibraryFieldMask fields :
         {iupac, MaskOfFields(LibraryFieldsFor(code, LibUse::NoeAssign)), EveryNameField()}) {
        const int record = FirstLibraryRecord(residue, atom, fields);
        if (record) return HasNoName(Lib[record].iupac.c_str()) ? std::string() : Trimmed(Lib[record].iupac);
    }
    return std::string();
}

std::string DismanNameAsHeld(const std::string& residue, const std::string& name) {
    const int rec = FirstLibraryRecord(PackedBareName(residue), PackedBareName(name),
                                       MaskOfFields({&LibRecord::disman}));
    if (rec == 0 || strcasecmp(Lib[rec].disman.c_str(), Lib[rec].dismanAlias.c_str()) == 0) return name;
    return Lib[rec].dismanAlias.c_str();
}

// ---------------------------------------------------- XPLOR's wildcards ---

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

std::vector<std::string> XplorSelectedAtoms(std::string_view resName, std::string_view name) {
    std::vector<std::string> selected;
    for (const std::string& atom : IupacAtomsOfResidue(resName)) {
        const std::string xplor = NameOfIupacAtom(resName, atom, NOM_XPLOR);
        if (RestraintNamesOfAtom(xplor.c_str(), atom.c_str()).any([&](std::string_view n) {
                return XplorWildcardMatch(name, n);
            }))
            selected.push_back(atom);
    }
    return selected;
}

std::vector<std::string> ModelAtomsSelected(int model, const AtomDesc& d) {
    std::vector<std::string> names;
    if (!ModelHoldsAtoms(model)) return names;
    const NamePattern p = XplorNamePattern(d.atomName.c_str());
    const ModelRecord& m = MODELS[model];
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = m.PDB[i];
        if (!InResidueNamed(d, a) || !p.matches(a)) continue;
        std::string name = Trimmed(a.atomName.c_str());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

// ------------------------------------------- names compared with atoms ---

bool ModelHoldsAtoms(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 &&
           MODELS[model].PDB.size() > 1;
}

bool ChainPasses(const FixedStr<2>& wanted, const FixedStr<2>& actual) {
    const char w = wanted[0];
    if (isBlankChain(w) || w == '*') return true;
    return w == actual[0];
}

bool InResidueNamed(const AtomDesc& d, const PDBRecord& a) {
    return ChainPasses(d.chain, a.chain) && a.insertion == d.insertion;
}

ResidueNaming ModelResidueNaming(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (!InResidueNamed(d, a)) continue;
        const char* name = a.resName.c_str();
        if (!IsLibraryResidue(name)) return ResidueNaming::Own;
        return IsNucleicName(name) ? ResidueNaming::Nucleotide : ResidueNaming::Library;
    }
    return ResidueNaming::Own;
}

bool NamesOtherResidue(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (InResidueNamed(d, a)) return OtherResidueKind(d.resName.c_str(), a.resName.c_str());
    }
    return false;
}

char NameColumn(const char* name, int i) {
    for (int k = 0; k < i; ++k)
        if (!name[k]) return ' ';
    return name[i] ? name[i] : ' ';
}

bool NamePattern::matches(const char* atomName) const {
    if (!namesAtom) return false;
    if (xplorGlob) return XplorWildcardMatch(text, TrimmedView(atomName));
    if (wholeName) return matchesWholeName(atomName);
    for (int i = firstFromAtom ? 1 : 0; i < length; ++i)
        if (upper(text[i]) != upper(NameColumn(atomName, i))) return false;
    return true;
}

bool NamePattern::matches(const PDBRecord& atom) const {
    if (!xplorGlob || !namesAtom) return matches(atom.atomName);
    return RestraintNamesOfAtom(atom).any([&](std::string_view n) { return XplorWildcardMatch(text, n); });
}

// The prime belongs to the name it follows: a wildcard after an unprimed
// stem stands for the base's numbered atoms (H4* for H41 and H42, not the
// sugar's H4'), after a primed one for the primes (H2'* for H2' and H2'').
bool NamePattern::matchesWholeName(const char* atomName) const {
    int i = 0;
    while (atomName[i] == ' ') ++i;
    int k = 0;
    for (; k < length; ++k, ++i)
        if (atomName[i] == '\0' || upper(atomName[i]) != upper(text[k])) return false;
    if (stem) return atomName[i] != '\'' || (length > 0 && text[length - 1] == '\'');
    return atomName[i] == '\0' || atomName[i] == ' ';
}

NamePattern CommonNamePattern(const char* converted) {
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

NamePattern WholeNamePattern(const char* name) {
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

NamePattern XplorNamePattern(const char* name) {
    NamePattern p;
    p.xplorGlob = true;
    const std::string_view bare = TrimmedView(name);
    p.length = static_cast<int>(std::min<size_t>(bare.size(), 5));
    std::memcpy(p.text, bare.data(), static_cast<size_t>(p.length));
    p.namesAtom = p.length > 0;
    return p;
}

void ConvertRestraintName(char* converted, char* name, const char* resName) {
    if (isDigit(name[0])) {
        std::memcpy(converted, PrepareAtom(name), 6);
        converted[5] = '\0';
        return;
    }
    FromDianaToIUPAC(converted, name, resName);
}

NamePattern PatternOfName(char* name, const char* resName, ResidueNaming naming) {
    char converted[6];
    ConvertRestraintName(converted, name, resName);
    return naming == ResidueNaming::Nucleotide ? WholeNamePattern(name) : CommonNamePattern(converted);
}

NamePattern StoredNamePattern(AtomDesc& d, ResidueNaming naming) {
    if (naming == ResidueNaming::Own)
        return HoldsXplorWildcard(d.atomName.c_str()) ? XplorNamePattern(d.atomName) : WholeNamePattern(d.atomName);
    NamePattern p = PatternOfName(d.atomName.data(), d.resName, naming);
    return HoldsXplorWildcard(d.atomName.c_str()) ? XplorNamePattern(d.atomName) : p;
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
    ConvertRestraintName(atom, held.data(), resName);
    const ResidueNaming naming = IsNucleicName(resName) ? ResidueNaming::Nucleotide : ResidueNaming::Library;
    return PatternOfName(asked.data(), resName, naming).matches(atom);
}

bool ResidueHoldsAtomNamed(int model, const AtomDesc& d) {
    if (!ModelHoldsAtoms(model)) return false;
    const NamePattern p = WholeNamePattern(d.atomName);
    const ModelRecord& m = MODELS[model];
    for (int i : AtomsOfResidue(model, d.resNum))
        if (InResidueNamed(d, m.PDB[i]) && p.matches(m.PDB[i].atomName)) return true;
    return false;
}

// ------------------------------------------------------- a chain's ends ---

namespace {

// The proton an XPLOR/CHARMM name of an N-terminal NH3+ group names, as
// TerminalProtonOf gives it, of the name alone.
char terminalProtonOf(const AtomName& name) {
    const std::string_view n = TrimmedView(name.c_str());
    if (n.size() != 3 || (n[0] != 'H' && n[0] != 'h') || (n[1] != 'T' && n[1] != 't')) return 0;
    if (n[2] >= '1' && n[2] <= '3') return n[2];
    return isWildcard(n[2]) ? '*' : 0;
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
        if (!ChainPasses(d.chain, m.DIH[k].chain) || m.DIH[k].insertion != d.insertion) continue;
        const bool last = k == m.nres || static_cast<size_t>(k + 1) >= m.DIH.size() ||
                          m.DIH[k + 1].chainNumber != m.DIH[k].chainNumber;
        if (!last) return false;
        for (int i : AtomsOfResidue(model, d.resNum))
            if (InResidueNamed(d, m.PDB[i]) && m.PDB[i].atomName.startsWithNoCase(" NT ")) return false;
        return true;
    }
    return false;
}

// Whether the residue holds an atom the description's name gives by the
// atom's own names (a C-terminal amide's HT1 and HT2).
bool holdsOwnAtomNamed(int model, AtomDesc& d, ResidueNaming naming) {
    const NamePattern p = StoredNamePattern(d, naming);
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (InResidueNamed(d, a) && p.matches(a)) return true;
    }
    return false;
}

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

char TerminalProtonOf(const AtomDesc& d) {
    if (const char which = terminalProtonOf(d.atomName)) return which;
    return d.libAssigned ? terminalProtonOf(d.nameColumns[NOM_XPLOR]) : 0;
}

bool HoldsAmmonium(int model, const AtomDesc& d) {
    for (int i : AtomsOfResidue(model, d.resNum)) {
        const PDBRecord& a = MODELS[model].PDB[i];
        if (InResidueNamed(d, a) && (a.atomName.startsWithNoCase("2H  ") || a.atomName.startsWithNoCase(" H2 ")))
            return true;
    }
    return false;
}

bool StartsPeptideChain(int model, const AtomDesc& d) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return false;
    const ModelRecord& m = MODELS[model];
    for (int k : ResiduesNumbered(model, d.resNum)) {
        if (!ChainPasses(d.chain, m.DIH[k].chain) || m.DIH[k].insertion != d.insertion) continue;
        const bool first = k == 1 || m.DIH[k - 1].chainNumber != m.DIH[k].chainNumber;
        return first && isAminoAcid(model, m.DIH[k]);
    }
    return false;
}

bool NamesChainEndElsewhere(int model, AtomDesc& d, ResidueNaming naming) {
    if (TerminalProtonOf(d)) return !StartsPeptideChain(model, d) && !holdsOwnAtomNamed(model, d, naming);
    if (terminalOxygenOf(d.atomName)) return !endsInCarboxyl(model, d) && !holdsOwnAtomNamed(model, d, naming);
    return false;
}

namespace {

// The question of a group that names a chain end's atom, kept apart from
// the test every group of every restraint meets (made inline, its copy of
// the group made that test's frame a large one).
[[gnu::noinline]] bool chainEndNamedElsewhere(int model, const AtomDesc& d) {
    if (NamesOtherResidue(model, d) || ModelResidueNaming(model, d) != ResidueNaming::Library) return false;
    AtomDesc named = d;  // the name is converted in place as it is matched
    return NamesChainEndElsewhere(model, named, ResidueNaming::Library);
}

}  // namespace

bool NamesChainEndElsewhere(int model, const AtomDesc& d) {
    if (!ModelHoldsAtoms(model) || (!TerminalProtonOf(d) && !terminalOxygenOf(d.atomName))) return false;
    return chainEndNamedElsewhere(model, d);
}

}  // namespace quillon
