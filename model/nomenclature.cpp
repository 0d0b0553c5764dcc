#include "model/nomenclature.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "model/library.h"
#include "core/messages.h"
#include "model/models_held.h"
#include "model/state.h"
#include "model/atom_index.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"

namespace quillon {

AtomName tmpAt;
char NoStandard = 0;

namespace {
const ResetHook forgetScratch(ResetScope::StartUpOnly, [] {
    tmpAt = AtomName();
    NoStandard = 0;
});
}  // namespace

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The five name columns of a stored name, a short name padded with blanks.
std::string columns5(const char* name) {
    std::string s(5, ' ');
    for (int i = 0; i < 5 && name[i]; ++i) s[i] = name[i];
    return s;
}

// First three characters, upper-cased: the residue key of the library tests.
std::string residueKey(const char* name) {
    std::string k;
    for (int i = 0; i < 3 && name[i]; ++i) k += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    return k;
}

// The standard hash of a name, passed as a hasher of its own: with the
// standard one a table of twenty names or fewer compares the name looked for
// with each in turn, once per restraint atom resolved.
struct NameHash {
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// Tables derived from GenCons.Lib, rebuilt when the library changes, so that
// per-atom and per-restraint lookups do not walk the library.
struct LibraryTables {
    int generation = -1;
    // IsResidueName by residue name, as asked; the names are held by
    // askedNames, so that a lookup builds no string.
    std::unordered_map<std::string_view, bool, NameHash> residueKnown;
    std::deque<std::string> askedNames;
    std::unordered_map<std::string, int> atomByIupac;  // residue key + '|' + prepared IUPAC name
    std::unordered_map<std::string, int> anyByIupac;   // records of residue ANY, by prepared name
};

LibraryTables& libraryTables() {
    static LibraryTables t;
    if (t.generation == LibraryGeneration) return t;
    t = LibraryTables();
    t.generation = LibraryGeneration;
    for (int r = 1; r <= MaxLib && static_cast<size_t>(r) < Lib.size() && Lib[r].present; ++r) {
        const LibRecord& rec = Lib[r];
        if (rec.keyword != "ATOM") continue;
        const std::string name = PrepareAtom(rec.iupac);
        if (rec.resName.startsWithNoCase("ANY")) t.anyByIupac.emplace(name, r);  // the first record wins
        else
            t.atomByIupac.emplace(residueKey(rec.resName) + '|' + name, r);
    }
    return t;
}

}  // namespace

// IsResidueName walks the library; restraint names are converted once per
// restraint and model, so its answers are kept per residue name.
bool IsLibraryResidue(const char* name) {
    auto& known = libraryTables().residueKnown;
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    const bool answer = IsResidueName(name) != 0;
    LibraryTables& tables = libraryTables();  // the call may have loaded the library
    tables.residueKnown.emplace(tables.askedNames.emplace_back(name), answer);
    return answer;
}

namespace {

// First ATOM record of the library for a residue (work copy) and a name in
// the column form, in library order; 0 when there is none. A terminal atom
// takes the record of residue ANY (the terminal names) before its
// residue's own.
int libraryRecordFor(const char* residue, const std::string& name, bool terminal = false) {
    const LibraryTables& t = libraryTables();
    auto b = t.anyByIupac.find(name);
    if (terminal && b != t.anyByIupac.end()) return b->second;
    int best = 0;
    auto a = t.atomByIupac.find(residueKey(residue) + '|' + name);
    if (a != t.atomByIupac.end()) best = a->second;
    if (b != t.anyByIupac.end() && (best == 0 || b->second < best)) best = b->second;
    return best;
}

// Residue order indices of the model's residues that hold an atom of the
// name.
std::vector<bool> residuesHolding(const ModelRecord& model, const char* name) {
    std::vector<bool> holding;
    for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) {
        const PDBRecord& a = model.PDB[i];
        if (a.resIndex < 0 || columns5(a.atomName) != name) continue;
        if (holding.size() <= static_cast<size_t>(a.resIndex)) holding.resize(a.resIndex + 1, false);
        holding[a.resIndex] = true;
    }
    return holding;
}

bool holds(const std::vector<bool>& residues, const PDBRecord& a) {
    return a.resIndex >= 0 && static_cast<size_t>(a.resIndex) < residues.size() && residues[a.resIndex];
}

// A name of five columns whose fifth is not blank moves one column left.
void shiftLeftWhenFull(AtomName& n) {
    if (n[4] == ' ' || n[4] == '\0') return;
    char t[6] = {n[1], n[2], n[3], n[4], ' ', '\0'};
    n = t;
}

void fillColumns(PDBRecord& a, const LibRecord& rec) {
    static const Nomenclature order[] = {NOM_ECEPP, NOM_DIANA,  NOM_DYANA,   NOM_CYANA, NOM_CONGEN,
                                         NOM_XPLOR, NOM_DISMAN, NOM_ROSETTA, NOM_PDB,   NOM_IUPAC};
    NameColumns::Names names;
    for (Nomenclature nom : order) names[nom] = PrepareAtom(rec.name(nom));
    AtomName& x = names[NOM_XPLOR];
    shiftLeftWhenFull(x);
    if (isDigit(x[0])) x[0] = ' ';
    names[NOM_CYANA] = PrepareAtom(rec.cyana);
    shiftLeftWhenFull(names[NOM_CYANA]);
    a.names.assign(names);
}

template <typename Fn>
void forEveryAtomOfEveryModel(Fn fn) {
    for (int m : EveryModelSlot()) {
        ModelRecord& model = MODELS[m];
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) fn(model.PDB[i]);
    }
}

// ToIUPAC and ToPDB: atoms of library residues only; an atom without a name
// in the column keeps its current name.
void switchLibraryResidues(Nomenclature column, const char* who) {
    forEveryAtomOfEveryModel([&](PDBRecord& a) {
        if (!IsLibraryResidue(a.resName)) return;
        if (!HasNoName(a.names[column])) {
            a.atomName = a.names[column];
            return;
        }
        std::printf("%s(%s) **WARN** Atom [%3s %3d %4s] %s \n", kPrompt, who, a.resName.c_str(), a.resNum,
                    a.atomName.c_str(), "_not_ in lib, will use as given");
    });
}

// The copy switches: every atom takes the column; an atom without a name in
// it goes back to its name as read.
void switchEveryAtom(Nomenclature column, const char* who) {
    const bool xplor = column == NOM_XPLOR;
    forEveryAtomOfEveryModel([&](PDBRecord& a) {
        if (!HasNoName(a.names[column])) {
            a.atomName = a.names[column];
            if (xplor && a.atomName == " H   ") a.atomName = " HN  ";
            return;
        }
        std::printf(xplor ? "%s(%s)  **WARN** Atom [%3s %3d %4s] %s \n" : "%s(%s) **WARN** Atom [%3s %3d %4s] %s \n",
                    kPrompt, who, a.resName.c_str(), a.resNum, a.atomNameRead.c_str(),
                    "_not_ in lib, will use as given");
        a.atomName = a.atomNameRead;
        if (xplor) shiftLeftWhenFull(a.atomName);
    });
}

bool isNucleotide(const char* res) {
    static const char* const kNames[] = {"RA", "RC", "RG", "RT", "RU", "DA", "DC", "DG",
                                         "DT", "DU", "A",  "C",  "G",  "T",  "U"};
    for (const char* n : kNames)
        if (std::strcmp(res, n) == 0) return true;
    return false;
}

bool isAromaticResidue(const char* res) {
    return StartsWithNoCase(res, "PHE") || StartsWithNoCase(res, "TYR") || StartsWithNoCase(res, "TRP") ||
           StartsWithNoCase(res, "HI");
}

// Blank, then the first four characters of the name, missing ones blank.
void generalForm(char* out, const char* name) {
    out[0] = ' ';
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        if (!name[i]) ended = true;
        out[i + 1] = ended ? ' ' : name[i];
    }
}

// A proton name of five characters fits no rule: it is reported once per
// name (until a reset) and then names no atom.
std::set<std::string> reportedOddNames;
const ResetHook forgetReportedOddNames(ResetScope::FullReset, [] { reportedOddNames.clear(); });

void reportOddProtonName(const char* res, const char* name) {
    if (!reportedOddNames.insert(std::string(res) + '|' + name).second) return;
    std::fprintf(stderr, "\n Ummm .. something wrong in any_distance called ");
    std::fprintf(stderr, "\n from SeeNoes or SeeResidualViol with res %s atom 1 %s \n", res, name);
}

// Proton names by their first character 'H' (after the amide rule).
void protonForm(char* out, const char* name, int len, const char* res, bool nucleotide, bool& odd) {
    if ((name[2] == '*' || name[2] == '#') || (len > 3 && (name[3] == '*' || name[3] == '#')) || nucleotide ||
        NoStandard) {
        generalForm(out, name);
        return;
    }
    if (name[1] && std::strchr("DEHZ", name[1]) && isAromaticResidue(res)) {
        out[0] = ' ';
        for (int i = 0; i < 3; ++i) out[i + 1] = i < len ? name[i] : ' ';
        out[4] = ' ';
        return;
    }
    // Protons the models keep with their number last: THR HG1 and the
    // carboxyl protons ASP HD2 and GLU HE2; the hydroxyl and thiol protons
    // of SER and CYS, which some programs call HG1, are the models' HG.
    if (len == 3 && ((StartsWithNoCase(res, "THR") && std::strncmp(name, "HG1", 3) == 0) ||
                     (StartsWithNoCase(res, "ASP") && std::strncmp(name, "HD2", 3) == 0) ||
                     (StartsWithNoCase(res, "GLU") && std::strncmp(name, "HE2", 3) == 0))) {
        const char t[5] = {' ', name[0], name[1], name[2], ' '};
        std::memcpy(out, t, 5);
        return;
    }
    if (len == 3 && (StartsWithNoCase(res, "SER") || StartsWithNoCase(res, "CYS")) &&
        std::strncmp(name, "HG1", 3) == 0) {
        std::memcpy(out, " HG  ", 5);
        return;
    }
    switch (len) {
        case 1: std::memcpy(out, " H   ", 5); break;
        case 2:
            if (isDigit(name[1])) {
                out[0] = name[1];
                std::memcpy(out + 1, "H   ", 4);
            } else {
                const char t[5] = {' ', name[0], name[1], ' ', ' '};
                std::memcpy(out, t, 5);
            }
            break;
        case 3: {
            const char t[5] = {name[2], name[0], name[1], ' ', ' '};
            std::memcpy(out, t, 5);
            break;
        }
        case 4: {
            const char t[5] = {name[3], name[0], name[1], name[2], ' '};
            std::memcpy(out, t, 5);
            break;
        }
        default: odd = true;
    }
}

// The records the library walk of AssignPDBNames considers, up to the one taken.
void traceLibraryWalk(const PDBRecord& a, int taken) {
    const int last = taken ? taken : MaxLib;
    for (int r = 1; r <= last && static_cast<size_t>(r) < Lib.size() && Lib[r].present; ++r)
        if (Lib[r].keyword == "ATOM")
            std::printf(" (AssignPDBNames): Checking '%s' '%s' against '%s' '%s'\n", a.resName.c_str(),
                        a.atomName.c_str(), Lib[r].resName.c_str(), PrepareAtom(Lib[r].iupac));
}

}  // namespace

bool SameAtomName(const char* a, const char* b) { return columns5(a) == columns5(b); }

bool HasNoName(const char* column) {
    const char* s = column;
    while (*s == ' ') ++s;
    return *s == '\0' || StartsWithNoCase(s, "xx");
}

std::string WrittenAtomName(std::string_view columns) {
    std::string name(TrimmedView(columns));
    // One turn only: a name of digits alone ("12") is no numbered proton.
    if (name.size() > 1 && isDigit(name[0]) && !isDigit(name[1])) name = name.substr(1) + name[0];
    return name;
}

const char* PrepareAtom(const char* libName) {
    char t[6] = {' ', ' ', ' ', ' ', ' ', '\0'};
    const char* s = libName ? libName : "";
    if (s[0] == ' ' || isDigit(s[0])) {
        for (int i = 0; i < 5 && s[i]; ++i) t[i] = s[i];
    } else {
        for (int i = 0; i < 4 && s[i]; ++i) t[i + 1] = s[i];
    }
    tmpAt = t;
    return tmpAt.c_str();
}

namespace {

// The amide H of an N-terminal NH3+ group (a read names H1 of the first
// residue H) is the group's first proton where a convention names the three
// alike: HT1 in XPLOR and CHARMM, 1H in the old PDB names and ROSETTA.
void nameAsFirstAminoProton(PDBRecord& a) {
    const LibraryTables& t = libraryTables();
    const auto first = t.anyByIupac.find("1H   ");
    if (first == t.anyByIupac.end()) return;
    PDBRecord terminal;
    fillColumns(terminal, Lib[first->second]);
    NameColumns::Names names = a.names.all();
    for (Nomenclature nom : {NOM_XPLOR, NOM_CONGEN, NOM_PDB, NOM_ROSETTA}) names[nom] = terminal.names[nom];
    a.names.assign(names);
}

}  // namespace

void AssignPDBNames(ModelRecord& model, int /*unused*/) {
    // A residue with OXT ends the chain: its O is the first terminal oxygen
    // (OT1 in XPLOR and CHARMM), not the carbonyl O of a residue inside it.
    const std::vector<bool> carboxylTermini = residuesHolding(model, " OXT ");
    const std::vector<bool> aminoTermini = residuesHolding(model, "2H   ");
    for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) {
        PDBRecord& a = model.PDB[i];
        if (!IsLibraryResidue(a.resName)) continue;
        std::string work = a.resName.str();
        if (work.compare(0, 2, "HI") == 0) work = "HIS";
        else if (work.compare(0, 3, "ASH") == 0)
            work = "ASP";
        else if (work.compare(0, 3, "HYP") == 0)
            work = "PRO";
        const std::string name = columns5(a.atomName);
        const int r = libraryRecordFor(work.c_str(), name, name == " O   " && holds(carboxylTermini, a));
        if (DEBUG > 4) traceLibraryWalk(a, r);
        if (r == 0) continue;
        fillColumns(a, Lib[r]);
        if (name == " H   " && holds(aminoTermini, a)) nameAsFirstAminoProton(a);
        if (DEBUG > 4) std::printf(" ----> Break");
    }
}

void ToIUPAC() { switchLibraryResidues(NOM_IUPAC, "ToIUPAC"); }
void ToPDB() { switchLibraryResidues(NOM_PDB, "ToPDB"); }
void ToDYANA() { switchEveryAtom(NOM_DYANA, "ToDYANA"); }
void ToCYANA() { switchEveryAtom(NOM_CYANA, "ToCYANA"); }
void ToCONGEN() { switchEveryAtom(NOM_CONGEN, "ToCONGEN"); }
void ToROSETTA() { switchEveryAtom(NOM_ROSETTA, "ToROSETTA"); }
void ToXPLOR() { switchEveryAtom(NOM_XPLOR, "ToXPLOR"); }
void ToDISMAN() { switchEveryAtom(NOM_DISMAN, "ToDISMAN"); }
void ToECEPP() { switchEveryAtom(NOM_ECEPP, "ToECEPP"); }

void RestoreAtNames() {
    for (int m : EveryModelSlot()) {
        ModelRecord& model = MODELS[m];
        bool renamed = false;
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) {
            PDBRecord& a = model.PDB[i];
            if (a.atomName == a.atomNameRead) continue;
            a.atomName = a.atomNameRead;
            renamed = true;
        }
        if (renamed) ModelAtomsChanged(m);
    }
}

void FromDianaToIUPAC(char* result, char* name, const char* resName) {
    NoStandard = 0;
    std::memset(result, 0, 6);
    const char* res = resName ? resName : "";

    // Blank filling from the first blank; the word ends at its terminator.
    int p = 0;
    while (p < 5 && name[p] && name[p] != ' ') ++p;
    if (p < 5 && name[p] == ' ') {
        for (int i = p; i < 5; ++i) name[i] = ' ';
        name[5] = '\0';
    }
    for (int i = 0; i < 6 && name[i] && !isDigit(name[i]); ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (DEBUG > 9) std::printf("\n  FromDianaToIUPAC(): dealing with %3s atom [%4s] ", res, name);

    // The length of the word, trailing blanks of the filling not counted.
    int len = 0;
    while (len < 5 && name[len] && name[len] != ' ') ++len;

    const bool nucleotide = isNucleotide(res);
    if (std::strcmp(res, "PPA") == 0 && std::strchr(name, 'H')) NoStandard = 1;
    if (!IsLibraryResidue(res)) NoStandard = 1;

    char out[6] = {0, 0, 0, 0, 0, 0};
    bool odd = false;
    if (name[0] == 'Q') {
        if (name[1] == 'Q') {
            const char t[5] = {' ', 'H', name[2], '*', ' '};
            std::memcpy(out, t, 5);
        } else if (len == 2) {
            const char t[5] = {' ', 'H', name[1], '*', ' '};
            std::memcpy(out, t, 5);
        } else if (len == 3) {
            const char t[5] = {' ', 'H', name[1], name[2], '*'};
            std::memcpy(out, t, 5);
        }
    } else if (name[0] == 'H') {
        if (name[1] == 'N' && !nucleotide && !NoStandard) std::memcpy(out, " H   ", 5);
        else
            protonForm(out, name, len, res, nucleotide, odd);
    } else {
        generalForm(out, name);
    }
    if (odd) {
        reportOddProtonName(res, name);
        std::memset(out, 0, sizeof out);
    }

    if (nucleotide || NoStandard) {
        std::memset(out, 0, sizeof out);
        out[0] = ' ';
        for (int i = 0; i < 4 && name[i]; ++i) out[i + 1] = name[i];
    }
    out[5] = '\0';
    std::memcpy(result, out, 6);
    if (DEBUG > 9) std::printf("  -- Converted to [%4s] ", result);
}

namespace {
// Protons that the label check keeps in their ring form, number last: those
// of the aromatic rings and the carboxyl protons of ASP (HD2) and GLU (HE2).
bool keepsRingForm(const char* res) {
    return std::strcmp(res, "PHE") == 0 || std::strcmp(res, "TYR") == 0 || std::strcmp(res, "TRP") == 0 ||
           std::strncmp(res, "HI", 2) == 0 || std::strncmp(res, "ASP", 3) == 0 || std::strncmp(res, "GLU", 3) == 0;
}

// The digit-first form of a proton name (positions 1 to 5).
std::string digitFirstForm(std::string n, const char* res) {
    if (n[0] == 'H') n = ' ' + n.substr(0, 4);
    if (!(n[0] == ' ' && n[1] == 'H')) return n;
    const bool numberLast = isDigit(n[3]) && n[4] == ' ';
    if (numberLast && std::strcmp(res, "THR") != 0 && std::strchr("ABG", n[2])) {
        n[0] = n[3];
        n[3] = ' ';
        return n;
    }
    if (std::strchr("DEH", n[2])) {
        if (keepsRingForm(res)) return n;
        if (numberLast) {
            n[0] = n[3];
            n[3] = ' ';
            return n;
        }
    }
    if (isDigit(n[4])) {
        n[0] = n[4];
        n[4] = ' ';
    }
    return n;
}
}  // namespace

void WrapAtomName(PDBRecord& atom) {
    const std::string current = columns5(atom.atomName);
    const std::string n = digitFirstForm(current, atom.resName.c_str());
    if (n == current) return;
    // Ligands, sugars and nucleotides keep their names, as the label check
    // leaves them: rewritten they would match no library name.
    if (isNucleotide(atom.resName.c_str()) || !IsLibraryResidue(atom.resName.c_str())) return;
    atom.atomName = n;
}

void CopyAtomNames(AtomDesc& desc, const LibRecord& lib) {
    for (int nom = 0; nom < NOM_COUNT; ++nom) desc.nameColumns[nom] = lib.name(static_cast<Nomenclature>(nom));
}

void UpdateAtomNames(ModelRecord& model) {
    const int rows = std::min(AtomsHeld(model), static_cast<int>(model.atomLine.size()) - 1);
    for (int i = 1; i <= rows; ++i)
        if (!model.atomLine[i].empty()) model.atomLine.writeColumns(i, 12, columns5(model.PDB[i].atomName));
}

namespace {
bool dihedralResidueMatches(const DihLibRecord& rec, const char* res) {
    return strncasecmp(rec.resName, res, 3) == 0 || rec.resName.equalsNoCase("ANY");
}

template <typename Pred>
int findDihedral(Pred matches) {
    for (int r = 1; r <= DihLibRecords && static_cast<size_t>(r) < DihLib.size() && DihLib[r].present; ++r)
        if (matches(DihLib[r])) return r;
    return 0;
}

int namedDihedral(const char* resName, const char* angleName) {
    return findDihedral([&](const DihLibRecord& rec) {
        return dihedralResidueMatches(rec, resName) && rec.angleName.equalsNoCase(angleName);
    });
}
}  // namespace

bool LibraryNamesAngle(const char* resName, const char* angleName) {
    const int r = namedDihedral(resName, angleName);
    return r != 0 && r != DihLibRecords;
}

int DihToNames(const char* resName, const char* angleName) {
    const int r = namedDihedral(resName, angleName);
    if (r) return r;
    std::fprintf(stderr, "    DihToNames(): Oops [%-5s %-5s] no dihedral found, aplying UNKN \n", resName, angleName);
    return DihLibRecords;
}

int NamesToDih(const char* resName, const char* at1, const char* at2, const char* at3, const char* at4) {
    const char* atoms[4] = {at1, at2, at3, at4};
    int r = findDihedral([&](const DihLibRecord& rec) {
        if (!dihedralResidueMatches(rec, resName)) return false;
        for (int k = 0; k < 4; ++k)
            if (!rec.atoms[k].equalsNoCase(atoms[k])) return false;
        return true;
    });
    if (r) return r;
    std::fprintf(stderr, "    NamesToDih(): Oops [%-3s %-4s %-4s %-4s %-4s] no dihedral found, aplying UNKN \n",
                 resName, at1, at2, at3, at4);
    return DihLibRecords;
}

}  // namespace quillon
