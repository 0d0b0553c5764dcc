#include "model/residues.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "model/atom_index.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "model/library.h"
#include "core/messages.h"
#include "core/number_words.h"
#include "core/paging.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"

namespace quillon {

// ---------------------------------------------------------- residue codes ---

int IsNucleic(const char* name) {
    static const char* const kNucleotides[] = {"A",  "C",  "G",  "T",  "U",  "DA", "DC", "DG",
                                               "DT", "DU", "RA", "RC", "RG", "RT", "RU"};
    for (const char* n : kNucleotides)
        if (std::strcmp(name, n) == 0) return 1;
    return 0;
}

bool IsNucleicName(std::string_view name) {
    const std::string_view bare = TrimmedView(name);
    if (bare.empty() || bare.size() > 2) return false;
    char text[3] = {bare[0], bare.size() > 1 ? bare[1] : '\0', '\0'};
    return IsNucleic(text) != 0;
}

bool IsDeoxyNucleotide(std::string_view name) {
    const std::string_view bare = TrimmedView(name);
    for (std::string_view n : {"DA", "DC", "DG", "DT", "DU", "T"})
        if (bare == n) return true;
    return false;
}

namespace {

struct SugarPairName {
    std::string_view nef, program;
};
constexpr SugarPairName kSugarPairs[] = {{"H5x", "H5'"}, {"H5y", "H5''"}, {"H2x", "H2'"}, {"H2y", "H2''"}};

}  // namespace

std::string_view SugarProtonOfNef(std::string_view nefName) {
    if (nefName.size() != 3) return {};
    const char mark = static_cast<char>(std::tolower(static_cast<unsigned char>(nefName[2])));
    for (const SugarPairName& p : kSugarPairs)
        if (nefName.compare(0, 2, p.nef, 0, 2) == 0 && mark == p.nef[2]) return p.program;
    return {};
}

std::string_view NefPairOfSugarProton(std::string_view name) {
    for (const SugarPairName& p : kSugarPairs)
        if (name == p.program) return p.nef;
    return {};
}

namespace {

// Names that look like nucleotides keep ThreeToOne quiet.
bool looksNucleic(const char* name) {
    static const char* const kParts[] = {"DA", "RA", " A", "DG", "RG", " G", "DC", "RC",
                                         " C", "DT", "RT", " T", "DU", "RU", " U"};
    for (const char* p : kParts)
        if (std::strstr(name, p)) return true;
    return IsNucleic(name) != 0;
}

}  // namespace

const char* ThreeToOne(const char* name) {
    for (int k = 1; k <= NUMaminos; ++k)
        if (thr_letter[k] == name) return one_letter[k].c_str();
    if (!looksNucleic(name) && IsResidueName(name) && !Supramol)
        std::fprintf(stderr, "\n  > ThreeToOne(): **WARNING**  Residue _UNKNOWN_ in sequence: '%s' \n", name);
    return "U";
}

const char* ResidueTableCode(std::string_view name) {
    // Compared in place: a restraint read asks it for every atom group.
    for (int k = 1; k <= NUMaminos; ++k)
        if (TrimmedView(thr_letter[k].c_str()) == name) return one_letter[k].c_str();
    return nullptr;
}

bool OtherResidueKind(const char* a, const char* b) {
    if (std::strcmp(a, b) == 0) return false;
    const std::string_view x = TrimmedView(a), y = TrimmedView(b);
    if (x.size() == y.size() && StartsWithNoCase(x, y)) return false;
    const char* cx = ResidueTableCode(x);
    const char* cy = ResidueTableCode(y);
    return cx && cy && std::strcmp(cx, cy) != 0;
}

namespace {

// The names of the protonation states and tautomers of a residue, the
// residue's own name first.
constexpr std::string_view kTautomers[][8] = {
    {"HIS", "HID", "HIE", "HIP", "HSD", "HSE", "HSP"},
    {"CYS", "CYX", "CYM"},
    {"ASP", "ASH"},
    {"GLU", "GLH"},
    {"LYS", "LYN"},
};

}  // namespace

// Its own name, in upper case, but for a tautomer (HIS of HIE) and a
// nucleotide (the base letter of DA, RA).
std::string StandardResidueName(std::string_view name) {
    std::string upper(TrimmedView(name));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& names : kTautomers)
        for (std::string_view n : names)
            if (!n.empty() && upper == n) return std::string(names[0]);
    if (upper.size() == 2 && (upper[0] == 'D' || upper[0] == 'R') && IsNucleicName(upper)) return upper.substr(1);
    return upper;
}

bool NamesOneResidue(std::string_view a, std::string_view b) {
    // Most often the names are the same: asked for every shift row.
    if (TrimmedView(a) == TrimmedView(b)) return true;
    return StandardResidueName(a) == StandardResidueName(b);
}

const char* OneToThree(const char* code) {
    static const char* const kNames[26] = {"ALA",   "ASX", "CYS",   "ASP", "GLU", "PHE",   "GLY", "HIS", "ILE",
                                           nullptr, "LYS", "LEU",   "MET", "ASN", nullptr, "PRO", "GLN", "ARG",
                                           "SER",   "THR", nullptr, "VAL", "TRP", nullptr, "TYR", "GLX"};
    if (code && code[0] >= 'A' && code[0] <= 'Z' && code[1] == '\0' && kNames[code[0] - 'A'])
        return kNames[code[0] - 'A'];
    // A sequence with an odd letter is still worth reading: report it and go on.
    std::fprintf(stderr, "\n SetAminoCodes(): ** Residue Name `%s' NOT recognized ** \n", code ? code : "");
    return "UNK";
}

int FoundInAminos(const char* name) {
    for (int k = 1; k <= NUMaminos; ++k)
        if (thr_letter[k] == name) return 1;
    return 0;
}

namespace {

// The row of the residue table that names a residue, and which of its
// names does (three letters, one letter, the full name); row 0: none.
struct AminoMatch {
    int row = 0;
    enum By { THREE, ONE, FULL } by = THREE;
};

AminoMatch matchAmino(const FixedStr<5>& name) {
    for (int k = 1; k <= NUMaminos; ++k) {
        if (name.equalsNoCase(thr_letter[k].c_str())) return {k, AminoMatch::THREE};
        if (name.equalsNoCase(one_letter[k].c_str())) return {k, AminoMatch::ONE};
        if (name.equalsNoCase(all_letter[k].c_str())) return {k, AminoMatch::FULL};
    }
    return {};
}

// True when the residue's name changed (a one-letter name becomes the three
// letters of its residue).
bool assignCodes(DihedralRecord& r, AminoMatch match) {
    const int k = match.row;
    if (k == 0) {
        r.oneLetter = "U";
        r.fullName = "Unknown";
        return false;
    }
    bool renamed = false;
    if (match.by == AminoMatch::ONE) {
        renamed = !(r.resName == thr_letter[k].c_str());
        r.resName = thr_letter[k].c_str();
    } else {
        r.oneLetter = one_letter[k].c_str();
    }
    r.threeLetter = thr_letter[k].c_str();
    if (match.by != AminoMatch::FULL) r.fullName = all_letter[k].c_str();
    return renamed;
}

}  // namespace

void SetAminoCodes() {
    if (DEBUG > 4) std::printf(" > SetAminoCodes(): starting assigning Res codes ");
    // Every model repeats the residue names of the first: each name is
    // looked up in the table once. The working slot too: a sequence read
    // without models lives there.
    std::unordered_map<std::string, AminoMatch> matches;
    for (int m : EveryModelSlot(0)) {
        ModelRecord& model = MODELS[m];
        bool renamed = false;
        for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) {
            DihedralRecord& res = model.DIH[r];
            auto known = matches.find(res.resName.str());
            if (known == matches.end()) known = matches.emplace(res.resName.str(), matchAmino(res.resName)).first;
            renamed |= assignCodes(res, known->second);
            if (DEBUG > 5)
                std::printf(" > SetAminoCodes(): assigning %s - %s %s %s \n", res.resName.c_str(),
                            res.oneLetter.c_str(), res.threeLetter.c_str(), res.fullName.c_str());
        }
        if (renamed) ModelAtomsChanged(m);
    }
    if (DEBUG > 5) std::printf(" > SetAminoCodes(): all assigned, returning");
}

// --------------------------------------------------------- atom properties ---

namespace {

// What the rules test of an atom's record name and residue name; these
// change rarely from one atom to the next, so they are taken once a run.
struct RecordFacts {
    bool het = false, atom = false, hetatm = false;
};

struct ResidueFacts {
    bool mse = false, ace = false, amino = false;
};

RecordFacts recordFactsOf(const PDBRecord& a) {
    RecordFacts f;
    f.het = a.recordName.startsWith("HET");
    f.atom = Contains(a.recordName.c_str(), "ATOM");
    f.hetatm = Contains(a.recordName.c_str(), "HETAT");
    return f;
}

ResidueFacts residueFactsOf(const PDBRecord& a) {
    ResidueFacts f;
    f.mse = Contains(a.resName.c_str(), "MSE");
    f.ace = Contains(a.resName.c_str(), "ACE");
    f.amino = FoundInAminos(a.resName.c_str()) != 0;
    return f;
}

// The facts about one atom that the class and type rules test.
struct AtomFacts {
    char name4[5];     // first four columns of the name, blank padded
    const char* name;  // the whole stored name, for the substring tests
    char c;            // second column: the element letter
    bool primed;       // the name holds an apostrophe (sugar and nucleic-acid names)
    bool het, atom, hetatm, mse, ace, amino;
};

AtomFacts factsOf(const PDBRecord& a, const RecordFacts& record, const ResidueFacts& residue) {
    AtomFacts f;
    std::memset(f.name4, ' ', 4);
    f.name4[4] = '\0';
    for (int i = 0; i < 4 && a.atomName[i]; ++i) f.name4[i] = a.atomName[i];
    f.name = a.atomName.c_str();
    // The element letter is the name's second column, where a name of four
    // characters that starts in the first (a nucleotide's HO5', HO2') has
    // none: a hydrogen the file's element column names is one.
    f.c = a.elementRead == "H" || a.elementRead == "D" ? 'H' : f.name4[1];
    f.primed = std::strchr(f.name, '\'') != nullptr;
    f.het = record.het;
    f.atom = record.atom;
    f.hetatm = record.hetatm;
    f.mse = residue.mse;
    f.ace = residue.ace;
    f.amino = residue.amino;
    return f;
}

// A four-column name against names of four columns.
bool isOneOf(const char* name4, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::memcmp(name4, n, 5) == 0) return true;
    return false;
}

const char* classOf(const AtomFacts& f) {
    const char* cls = nullptr;
    if (isOneOf(f.name4, {" N  ", " NT ", " NP ", " C  ", " CA "})) {
        if (!f.het || f.mse || (isOneOf(f.name4, {" N  ", " CA ", " C  "}) && f.amino)) cls = "backbone";
    } else if (std::memcmp(f.name4, " O  ", 5) == 0) {
        cls = "backboneO";
    }
    if (!cls) {
        if (f.c == 'H') cls = "         ";
        else if (f.het && !f.mse)
            cls = f.amino ? "sidechain" : "         ";
        else
            cls = "sidechain";
    }
    // Phosphates and sugar atoms make up the backbone of a nucleic acid.
    if (f.atom && f.c != 'H' && (f.primed || std::strchr(f.name, 'P')) &&
        ContainsAny(f.name, {" P ", "' ", "OP1", "OP2"}))
        cls = "backbone";
    return cls;
}

// Metal ions and the atoms named as nothing else; the element of a metal
// is its two-letter symbol, the other kinds keep the element they had.
void setOtherType(PDBRecord& a, const AtomFacts& f, int model) {
    if (std::strstr(f.name, "FE") ||
        (f.hetatm && ContainsAny(f.name, {"ZN", "PT", "NI", "SE", "CU", "CA", "CD", "MG", "AG", "AU"}))) {
        a.atomType = "metal";
        char el[3] = {f.name4[1], f.name4[2], '\0'};
        a.element = el;
    } else if (f.c == 'Q') {
        a.atomType = "pseudoatm";
    } else if (std::strncmp(f.name4, " LP", 3) == 0) {
        a.atomType = "lone_pair";
    } else if (std::strncmp(f.name4, " A0", 3) == 0 || std::strncmp(f.name4, " AX", 3) == 0 ||
               std::strncmp(f.name4, " AY", 3) == 0 || std::strncmp(f.name4, " AZ", 3) == 0) {
        a.atomType = "RDC_axis";
    } else {
        a.atomType = "not_class";
        if (a.recordName != "HETATM")
            std::printf("  > SetAtomProperties: *WARNING* model %2d chain %s res %s %d atom '%s' %d *Unknown*.\n",
                        model, a.chain.c_str(), a.resName.c_str(), a.resNum, a.atomName.c_str(), a.serial);
    }
}

void setTypeAndElement(PDBRecord& a, const AtomFacts& f, int model) {
    const char blankAndC[3] = {' ', f.c, '\0'};
    bool heavy = false;
    if (f.c == 'H') {
        a.atomType = "hydrogen";
        a.element = " H";
        return;
    }
    if (f.primed && ContainsAny(f.name, {"H'", "H5''", "H2''"})) {
        a.atomType = "hydrogen";
        a.element = blankAndC;
        return;
    }
    if (f.c == 'S' || f.c == 'P') {
        heavy = f.atom;
    } else if (f.c == 'C' || f.c == 'N') {
        heavy = f.atom || f.mse || f.ace || f.amino;
    } else if (f.c == 'O') {
        heavy = f.mse || f.ace || f.amino || f.atom;
        if (!heavy && std::strstr(a.resName.c_str(), "HOH")) {
            a.atomType = "water";
            a.element = " O";
            return;
        }
    }
    if (heavy) {
        a.atomType = "heavy";
        a.element = blankAndC;
        return;
    }
    setOtherType(a, f, model);
}

void appendCode(ModelRecord& model, const PDBRecord& a, bool& warned) {
    if (a.recordName == "HETATM" && IsNucleic(a.resName.c_str()) && !std::strstr(a.resName.c_str(), "MSE")) return;
    if (static_cast<int>(model.sequence.size()) - 1 >= MAXSEQCODES) {
        if (!warned) CapacityReached("SetAtomProperties", "MAXRES (one-letter sequence)", MAXSEQCODES);
        warned = true;
        return;
    }
    model.sequence += ThreeToOne(a.resName.c_str());
}

void takeFirstAndLastResidue() {
    if (MODELS.size() < 2 || MODELS[1].natoms < 1 || MODELS[1].PDB.size() <= static_cast<size_t>(MODELS[1].natoms))
        return;
    FirstResidue = MODELS[1].PDB[1].resNum;
    LastResidue = MODELS[1].PDB[MODELS[1].natoms].resNum;
}

}  // namespace

std::string_view InsertionCodeOf(std::string_view code) {
    // Most codes are numbers alone: a code ends in a letter.
    if (code.empty() || std::isdigit(static_cast<unsigned char>(code.back()))) return {};
    size_t at = code[0] == '-' ? 1 : 0;
    const size_t digits = at;
    while (at < code.size() && std::isdigit(static_cast<unsigned char>(code[at]))) ++at;
    if (at == digits || at == code.size()) return {};
    for (size_t k = at; k < code.size(); ++k)
        if (!std::isalpha(static_cast<unsigned char>(code[k]))) return {};
    return code.substr(at);
}

std::string SequenceCodeText(int resNum, std::string_view code) {
    const std::string number = std::to_string(resNum);
    const std::string_view insertion = InsertionCodeOf(code);
    if (insertion.empty() || code.substr(0, code.size() - insertion.size()) != number) return number;
    return std::string(code);
}

char InsertionCodeIn(std::string_view field) {
    const size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos || field == "?" || field == ".") return ' ';
    return std::isgraph(static_cast<unsigned char>(field[at])) ? field[at] : ' ';
}

std::string ResidueNumberText(int resNum, char insertion) {
    ResidueKey key;
    key.resNum = resNum;
    key.insertion = insertion;
    return key.numberText();
}

bool ResidueNumberIn(std::string_view text, int& resNum, char& insertion) {
    const std::string_view code = InsertionCodeOf(text);
    const std::string_view digits = text.substr(0, text.size() - code.size());
    const size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    if (code.size() > 1 || digits.size() == sign || digits.size() > 9) return false;
    for (size_t k = sign; k < digits.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return false;
    resNum = std::stoi(std::string(digits));
    insertion = code.empty() ? ' ' : code[0];
    return true;
}

// A dihedral alternative holds no key of its own: its residue is that of its
// second atom, whose atom group holds the key with its insertion code, and
// its resNum is that group's number (a key there would grow every
// alternative by four bytes).
std::string AlternativeResidueText(const AcoRecord& r, int k) {
    const char code = k >= 1 && static_cast<size_t>(k) <= r.atom2.size() ? r.atom2[k - 1].insertion : ' ';
    return ResidueNumberText(r.alt(k).resNum, code);
}

std::string WrittenRangeText(const ResidueRange& r, const char* between) {
    const std::string chain = r.chain.str();
    return chain + ":" + ResidueNumberText(r.first, r.firstInsertion) + between + chain + ":" +
           ResidueNumberText(r.last, r.lastInsertion);
}

bool TypedResidueIn(std::string_view text, int& resNum, char& insertion) {
    const std::string_view code = InsertionCodeOf(text);
    if (code.size() > 1 || (code.size() == 1 && !std::isupper(static_cast<unsigned char>(code[0])))) return false;
    const std::optional<int> n = WholeNumberIn(std::string(text.substr(0, text.size() - code.size())), kResidueNumbers);
    if (!n) return false;
    resNum = *n;
    insertion = code.empty() ? ' ' : code[0];
    return true;
}

std::optional<ResidueKey> TypedResidue(std::string_view text) {
    ResidueKey key;
    if (!TypedResidueIn(text, key.resNum, key.insertion)) return std::nullopt;
    return key;
}

namespace {

// The slot of the residues held (ResiduesHeld()).
int heldSlot() { return total_models >= 1 && MODELS.size() > 1 ? 1 : 0; }

// A group's place along its chain (PlaceAlongChain) in the residues held
// at slot `slot`; none for a group whose order index names another residue.
std::optional<int> placeInChain(const AtomDesc& d, int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= MODELS.size()) return std::nullopt;
    const ModelRecord& m = MODELS[slot];
    if (d.resOrder < 1 || d.resOrder > ResiduesHeld(m) || ResidueKeyOf(m.DIH[d.resOrder]) != ResidueKeyOf(d))
        return std::nullopt;
    return PlaceAlongChain(slot, d.resOrder);
}

}  // namespace

namespace {

// The residue record of the residues held at `slot` that a key names; 0
// for none.
int recordOf(int slot, const ResidueKey& key) {
    if (static_cast<size_t>(slot) >= MODELS.size()) return 0;
    for (int r : ResiduesNumbered(slot, key.resNum))
        if (ResidueKeyOf(MODELS[slot].DIH[r]) == key) return r;
    return 0;
}

}  // namespace

int ResidueTakenBy(int slot, const ResidueKey& key) {
    if (slot < 0 || static_cast<size_t>(slot) >= MODELS.size()) return 0;
    for (int r : ResiduesNumbered(slot, key.resNum))
        if (key.takes(MODELS[slot].DIH[r])) return r;
    return 0;
}

bool FollowsInResiduesHeld(const ResidueKey& a, const ResidueKey& b) {
    const int slot = heldSlot();
    const int first = recordOf(slot, a), second = recordOf(slot, b);
    if (first == 0 || second == 0) return a.mayBeFollowedBy(b);
    const ModelRecord& m = MODELS[slot];
    return second == first + 1 && m.DIH[second].chainNumber == m.DIH[first].chainNumber;
}

int ResidueSeparation(const AtomDesc& a, const AtomDesc& b) {
    const int slot = IsThereAModel() ? 1 : 0;
    // Asked for every pair of groups of every restraint: where every
    // residue held lies at its number, a group held or not does too.
    if (a.insertion == b.insertion && PlacesAreNumbers(slot)) return a.resNum - b.resNum;
    const std::optional<int> x = placeInChain(a, slot), y = placeInChain(b, slot);
    if (x && y) return *x - *y;
    const int numbers = a.resNum - b.resNum;
    if (numbers == 0 && a.insertion != b.insertion) return a.insertion < b.insertion ? -1 : 1;
    return numbers;
}

ResidueKey LastResidueKey() {
    if (!IsThereAModel() || MODELS[1].natoms < 1 || MODELS[1].PDB.size() <= static_cast<size_t>(MODELS[1].natoms))
        return MakeResidueKey(LastResidue, ' ', ' ');
    return ResidueKeyOf(MODELS[1].PDB[MODELS[1].natoms]);
}

ResidueKey ResidueBeside(const ModelRecord& m, int place, int step) {
    const ResidueKey here = ResidueKeyOf(m.DIH[place]);
    const int other = place + step;
    if (other >= 1 && other <= ResiduesHeld(m)) {
        const ResidueKey there = ResidueKeyOf(m.DIH[other]);
        if (step > 0 ? here.mayBeFollowedBy(there) : there.mayBeFollowedBy(here)) return there;
    }
    return {here.resNum + step, here.chainLetter(), ' '};
}

ResidueRange RangeOfResidues(const DihedralRecord& first, const DihedralRecord& last) {
    ResidueRange r;
    r.first = first.resNum;
    r.firstInsertion = first.insertion;
    r.last = last.resNum;
    r.lastInsertion = last.insertion;
    r.chain = first.chain;
    r.chainNumber = first.chainNumber;
    return r;
}

std::vector<std::string> SequenceCodesOf(const ModelRecord& m) {
    const int residues = ResiduesHeld(m);
    std::vector<std::string> codes(static_cast<size_t>(residues) + 1);
    for (int r = 1; r <= residues; ++r) codes[r] = m.DIH[r].numberText();
    return codes;
}

const ModelRecord* ResiduesHeld() {
    const size_t slot = total_models >= 1 && MODELS.size() > 1 ? 1 : 0;
    return MODELS.size() > slot ? &MODELS[slot] : nullptr;
}

std::vector<int> ResiduesOfChain(const ModelRecord& m, int k) {
    std::vector<int> residues;
    const int nres = std::min(m.nres, static_cast<int>(m.DIH.size()) - 1);
    for (int r = 1; r <= nres; ++r)
        if (m.nchains < 1 || m.DIH[r].chainNumber == k) residues.push_back(r);
    return residues;
}

bool ResidueSpan(char chain, int& first, int& last) {
    const ModelRecord* held = ResiduesHeld();
    if (!held) return false;
    const ModelRecord& m = *held;
    bool found = false;
    for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
        const DihedralRecord& res = m.DIH[r];
        if (chain != '*' && ChainLetter(res.chain[0]) != ChainLetter(chain)) continue;
        first = found ? std::min(first, res.resNum) : res.resNum;
        last = found ? std::max(last, res.resNum) : res.resNum;
        found = true;
    }
    return found;
}

ChainsNumberedAlike ChainsSharingNumbers(const ModelRecord& m) {
    ChainsNumberedAlike alike;
    // A residue's name less its chain, number and insertion code (24, 24A),
    // to the first residue of that name.
    std::unordered_map<int64_t, int> firstOfName;
    for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
        const DihedralRecord& res = m.DIH[r];
        const int64_t name = static_cast<int64_t>(res.resNum) * 256 + static_cast<unsigned char>(res.insertion);
        const int first = firstOfName.emplace(name, r).first->second;
        const DihedralRecord& other = m.DIH[first];
        if (other.chainNumber == res.chainNumber) continue;
        if (alike.shared == 0) {
            alike.first = first;
            alike.second = r;
        } else if (m.DIH[alike.first].chainNumber != other.chainNumber ||
                   m.DIH[alike.second].chainNumber != res.chainNumber) {
            continue;  // a third chain: the first pair found is said
        }
        alike.lowest = alike.shared == 0 ? res.resNum : std::min(alike.lowest, res.resNum);
        alike.highest = alike.shared == 0 ? res.resNum : std::max(alike.highest, res.resNum);
        ++alike.shared;
    }
    return alike;
}

namespace {

// Whether the atoms of the residue that starts at atom `first` hold an amino
// acid's backbone, N, CA and C: a residue given as HETATM that holds one (a
// lanthipeptide's DBB, an isoaspartate) is a modified amino acid, which the
// class and type rules take as they take the residues of the table.
bool holdsAminoBackbone(const ModelRecord& model, int first, int last) {
    bool n = false, ca = false, c = false;
    for (int i = first; i <= last && model.PDB[i].resIndex == model.PDB[first].resIndex; ++i) {
        const AtomName& name = model.PDB[i].atomName;
        n = n || name.startsWithFour(" N  ");
        ca = ca || name.startsWithFour(" CA ");
        c = c || name.startsWithFour(" C  ");
    }
    return n && ca && c;
}

}  // namespace

void SetAtomProperties(int m) {
    if (m < 0 || static_cast<size_t>(m) >= MODELS.size()) return;
    ModelRecord& model = MODELS[m];
    model.sequence = " ";
    const int n = std::min(model.natoms, static_cast<int>(model.PDB.size()) - 1);
    int previousResidue = INT_MIN;
    bool warned = false;
    RecordFacts record;
    ResidueFacts residue;
    bool modifiedAmino = false;
    for (int i = 1; i <= n; ++i) {
        PDBRecord& a = model.PDB[i];
        if (i == 1 || !SameBytes(a.recordName, model.PDB[i - 1].recordName)) record = recordFactsOf(a);
        if (i == 1 || !SameBytes(a.resName, model.PDB[i - 1].resName)) residue = residueFactsOf(a);
        if (a.resIndex != previousResidue) {
            appendCode(model, a, warned);
            if (a.resIndex >= 0) model.nameOfResidue(a.resIndex) = a.resName;
            previousResidue = a.resIndex;
            modifiedAmino = record.het && !residue.amino && holdsAminoBackbone(model, i, n);
        }
        AtomFacts f = factsOf(a, record, residue);
        f.amino = f.amino || modifiedAmino;
        a.atomClass = classOf(f);
        setTypeAndElement(a, f, m);
    }
    SetMeanAbsCoordinates(model);
    takeFirstAndLastResidue();
    if (DEBUG > 0) std::printf("  > SetAtomProperties: Going back to MAIN ... ");
}

void SetMeanAbsCoordinates(ModelRecord& model) {
    for (float& v : model.meanAbsXyz) v = 0.0f;
    const int n = std::min(model.natoms, static_cast<int>(model.PDB.size()) - 1);
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 3; ++k) model.meanAbsXyz[k] += std::fabs(model.PDB[i].xyzWork[k]) / model.natoms;
}

// ------------------------------------------------------- residue numbering ---

namespace {

// Takes the models a range text names; false after the line that refuses it.
bool modelRange(const char* range, int& first, int& last) {
    return ModelRangeNamedBy("RESET_resnum", range, first, last);
}

void renumberAtoms(ModelRecord& model, int start) {
    model.firstResNum = start;
    const int n = std::min(model.natoms, static_cast<int>(model.PDB.size()) - 1);
    if (n < 1) return;
    model.PDB[1].resNum = start;
    for (int i = 2; i <= n; ++i) {
        const PDBRecord& prev = model.PDB[i - 1];
        PDBRecord& a = model.PDB[i];
        int base = prev.resNum;
        // Without IsMonomer every chain starts again from start.
        if (!IsMonomer && a.chain != prev.chain) base = start - 1;
        // The model's residue records tell residues apart (9 and 9A are
        // two, a residue met again after others is one of its own).
        a.resNum = base + (a.resIndex != prev.resIndex ? 1 : 0);
    }
    // Each residue has a number of its own now: no code tells residues of
    // one number apart.
    for (int i = 1; i <= n; ++i) model.PDB[i].insertion = ' ';
}

}  // namespace

int resetResidueNumbers(const char* range, int start) {
    int first = 0, last = 0;
    if (!modelRange(range, first, last)) return 0;
    std::printf("  > Resetting residue numbers to %d from model %d to model %d \n", start, first, last);
    for (int m = first; m <= last && static_cast<size_t>(m) < MODELS.size(); ++m) {
        ModelRecord& model = MODELS[m];
        renumberAtoms(model, start);
        // Each residue takes its atoms' number: the chains of a dimer start
        // again from `start` in both.
        for (int i = 1; i <= AtomsHeld(model); ++i) {
            const PDBRecord& a = model.PDB[i];
            if (a.resIndex >= 1 && a.resIndex <= ResiduesHeld(model)) {
                model.DIH[a.resIndex].resNum = a.resNum;
                model.DIH[a.resIndex].insertion = ' ';
            }
        }
        ModelAtomsChanged(m);
    }
    takeFirstAndLastResidue();
    return 1;
}

int restoreResidueNumbers(const char* range) {
    int first = 0, last = 0;
    if (!modelRange(range, first, last)) return 0;
    for (int m = first; m <= last && static_cast<size_t>(m) < MODELS.size(); ++m) {
        ModelRecord& model = MODELS[m];
        const int n = AtomsHeld(model), residues = ResiduesHeld(model);
        for (int r = 1; r <= residues; ++r) {
            model.DIH[r].resNum = model.DIH[r].resNumRead;
            model.DIH[r].insertion = model.DIH[r].insertionRead;
        }
        for (int i = 1; i <= n; ++i) {
            PDBRecord& a = model.PDB[i];
            a.resNum = a.resNumRead;
            if (a.resIndex >= 1 && a.resIndex <= residues) a.insertion = model.DIH[a.resIndex].insertionRead;
        }
        // The renumbering moved the model's first residue number too.
        if (n >= 1) model.firstResNum = model.PDB[1].resNumRead;
        ModelAtomsChanged(m);
    }
    takeFirstAndLastResidue();
    return 1;
}

// ------------------------------------------------------------- cyclic chains ---

PeptideEnds PeptideEndsOf(const ModelRecord& model) {
    PeptideEnds ends;
    const int n = std::min(model.natoms, static_cast<int>(model.PDB.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const AtomName& name = model.PDB[i].atomName;
        if (!ends.firstN && std::strncmp(name.c_str(), " N ", 3) == 0) ends.firstN = i;
        if (std::strncmp(name.c_str(), " C ", 3) == 0) ends.lastC = i;
    }
    return ends;
}

int IsCyclic(const ModelRecord& model) {
    auto [firstN, lastC] = PeptideEndsOf(model);
    float d = 99.0f;
    int cyclic = 0;
    if (firstN && lastC) {
        d = distance(firstN, lastC);
        cyclic = d >= 0.0f && d < kLongestClosingBond;  // a failed measure (-111.1) is no bond
    } else {
        firstN = lastC = 0;
    }
    if (DEBUG > 0)
        std::printf("\nQuillon> IsCyclic(): First nitrogen: %d, Last carbon: %d, distance: %.3f", firstN, lastC, d);
    return cyclic;
}

FixedStr<3> ElementSymbol(std::string_view field) {
    char symbol[2];
    size_t letters = 0;
    for (char c : field) {
        if (c == ' ') continue;
        if (!std::isalpha(static_cast<unsigned char>(c)) || letters == 2) return FixedStr<3>();
        symbol[letters++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    FixedStr<3> text;
    text.assign(symbol, letters);
    return text;
}

}  // namespace quillon
