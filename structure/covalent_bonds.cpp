#include "structure/covalent_bonds.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/text.h"
#include "model/residues.h"
#include "model/state.h"
#include "structure/disulfides.h"

namespace quillon {

namespace {

// ------------------------------------------------------- covalent table ---

// A name pattern of the table: three characters compared with the first
// three of a four-character name, a leading 'n' standing for any of blank,
// 1, 2 or 3; a four-character pattern (" OXT") is compared whole.
bool matches(const char* pattern, const AtomName& name) {
    const char* n = name.c_str();
    if (std::strlen(n) < 3) return false;
    if (std::strlen(pattern) == 4) return std::strncmp(pattern, n, 4) == 0;
    const bool leadOk = pattern[0] == 'n' ? std::strchr(" 123", n[0]) != nullptr && n[0] != '\0' : n[0] == pattern[0];
    return leadOk && n[1] == pattern[1] && n[2] == pattern[2];
}

struct BondRule {
    const char* first[9];
    const char* second[10];
    int step;                                      // the second atom's residue number less the first's
    const char* residues[2] = {nullptr, nullptr};  // the residues the bond is made in; none: every residue
};

// The first atom of a rule comes earlier in the atom list than the second.
const BondRule kBonds[] = {
    {{" N "}, {" CD"}, 0, {"PRO", "HYP"}},  // the proline ring closes on the backbone N
    {{" N "}, {" H ", " HN", " H1", " H2", " H3", "1H ", "2H ", "3H ", " CA"}, 0},
    {{" H ", " HN", " H1", " H2", " H3", "1H ", "2H ", "3H "}, {" N "}, 0},
    {{" CA"}, {" C ", " CB", "nHA"}, 0},
    {{" C "}, {" O ", " OXT"}, 0},
    {{" C "}, {" N "}, 1},
    {{" N "}, {" C "}, -1},
    {{" CB"}, {" CG", " OG", " SG", "nHB"}, 0},
    {{" CG"}, {" CD", " ND", " OD", " SD", "nHG"}, 0},
    {{" CD"}, {" CE", " NE", " OE", " SE", "nHD"}, 0},
    {{" CE"}, {" CZ", " NE", " NZ", " OZ", " SZ", "nHE"}, 0},
    {{" CZ"}, {" CH", " NH", " OH", " SH", "nHZ"}, 0},
    {{" CH"}, {"nHH"}, 0},
    {{" ND"}, {" CE", "nHD"}, 0},
    {{" NE"}, {" CE", " CZ", "nHE"}, 0},
    {{" NZ"}, {" CZ", "nHZ"}, 0},
    {{" NH"}, {"nHH"}, 0},
    {{" OG"}, {" HG", "1HG"}, 0},
    {{" OD"}, {"2HD"}, 0},
    {{" OE"}, {"2HE"}, 0},
    {{" OH"}, {" HH"}, 0},
    {{" SG"}, {" HG"}, 0},
    {{" SD"}, {" CE"}, 0},
};

// The residues every bond of which the table gives: the amino acids and
// their protonation states, and hydroxyproline (the table's ring N-CD).
const char* const kResiduesOfTable[] = {"ALA", "ARG", "ASH", "ASN", "ASP", "CYM", "CYS", "CYX", "GLH", "GLN", "GLU",
                                        "GLY", "HID", "HIE", "HIP", "HIS", "HSD", "HSE", "HSP", "HYP", "ILE", "LEU",
                                        "LYN", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"};

template <size_t N>
bool anyMatches(const char* const (&patterns)[N], const AtomName& name) {
    for (const char* p : patterns)
        if (p && matches(p, name)) return true;
    return false;
}

bool madeIn(const BondRule& rule, const PDBRecord& a) {
    if (!rule.residues[0]) return true;
    for (const char* residue : rule.residues)
        if (residue && a.resName == residue) return true;
    return false;
}

// Whether the second atom's residue is `step` residues after the first's
// in the model's order of residues (-1, 0 or 1), whatever their numbers:
// 9A follows 9, and after 175C comes 179 where the file numbers so.
bool residueAtStep(const PDBRecord& first, const PDBRecord& second, int step) {
    return second.resIndex == first.resIndex + step;
}

// Bonded neighbours lie in one chain: chains numbered alike share residue
// numbers, not bonds.
bool bondedInOrder(const PDBRecord& first, const PDBRecord& second) {
    if (!(first.chain == second.chain)) return false;
    for (const BondRule& rule : kBonds)
        if (residueAtStep(first, second, rule.step) && anyMatches(rule.first, first.atomName) &&
            anyMatches(rule.second, second.atomName) && madeIn(rule, first))
            return true;
    return false;
}

// ------------------------------------------------------------- elements ---

struct Radius {
    const char* symbol;
    float radius;
};

// Covalent radii (A), Cordero et al., Dalton Trans. 2008, 2832; D as H.
const Radius kRadii[] = {
    {"H", 0.31f},  {"D", 0.31f},  {"HE", 0.28f}, {"LI", 1.28f}, {"BE", 0.96f}, {"B", 0.84f},  {"C", 0.76f},
    {"N", 0.71f},  {"O", 0.66f},  {"F", 0.57f},  {"NE", 0.58f}, {"NA", 1.66f}, {"MG", 1.41f}, {"AL", 1.21f},
    {"SI", 1.11f}, {"P", 1.07f},  {"S", 1.05f},  {"CL", 1.02f}, {"AR", 1.06f}, {"K", 2.03f},  {"CA", 1.76f},
    {"SC", 1.70f}, {"TI", 1.60f}, {"V", 1.53f},  {"CR", 1.39f}, {"MN", 1.39f}, {"FE", 1.32f}, {"CO", 1.26f},
    {"NI", 1.24f}, {"CU", 1.32f}, {"ZN", 1.22f}, {"GA", 1.22f}, {"GE", 1.20f}, {"AS", 1.19f}, {"SE", 1.20f},
    {"BR", 1.20f}, {"KR", 1.16f}, {"RB", 2.20f}, {"SR", 1.95f}, {"Y", 1.90f},  {"ZR", 1.75f}, {"NB", 1.64f},
    {"MO", 1.54f}, {"TC", 1.47f}, {"RU", 1.46f}, {"RH", 1.42f}, {"PD", 1.39f}, {"AG", 1.45f}, {"CD", 1.44f},
    {"IN", 1.42f}, {"SN", 1.39f}, {"SB", 1.39f}, {"TE", 1.38f}, {"I", 1.39f},  {"XE", 1.40f}, {"CS", 2.44f},
    {"BA", 2.15f}, {"LA", 2.07f}, {"CE", 2.04f}, {"PR", 2.03f}, {"ND", 2.01f}, {"SM", 1.98f}, {"EU", 1.98f},
    {"GD", 1.96f}, {"TB", 1.94f}, {"DY", 1.92f}, {"HO", 1.92f}, {"ER", 1.89f}, {"TM", 1.90f}, {"YB", 1.87f},
    {"LU", 1.87f}, {"HF", 1.75f}, {"TA", 1.70f}, {"W", 1.62f},  {"RE", 1.51f}, {"OS", 1.44f}, {"IR", 1.41f},
    {"PT", 1.36f}, {"AU", 1.36f}, {"HG", 1.32f}, {"TL", 1.45f}, {"PB", 1.46f}, {"BI", 1.48f}, {"U", 1.96f},
};

// The element of an atom: the file's symbol, else the letter of a name
// laid out as a one-letter element's (" C1 ", "1HB "), else the symbol the
// atom's properties gave it.
std::string elementOf(const PDBRecord& a) {
    if (!a.elementRead.empty()) return a.elementRead.c_str();
    const char* n = a.atomName.c_str();
    if ((n[0] == ' ' || std::isdigit(static_cast<unsigned char>(n[0]))) &&
        std::isalpha(static_cast<unsigned char>(n[1])))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(n[1]))));
    std::string symbol = Trimmed(a.element.c_str());
    for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return symbol;
}

uint64_t pairKey(int i, int k) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(i, k))) << 32) | static_cast<uint32_t>(std::max(i, k));
}

}  // namespace

bool BondedPair(const PDBRecord& a, const PDBRecord& b) { return bondedInOrder(a, b) || bondedInOrder(b, a); }

bool BondsOfTable(const ResidueName& name) {
    for (const char* residue : kResiduesOfTable)
        if (name == residue) return true;
    return false;
}

float CovalentRadius(std::string_view element) {
    for (const Radius& r : kRadii)
        if (element == r.symbol) return r.radius;
    return 0;
}

CovalentBonds::CovalentBonds(int model) : m_(MODELS[model]) {
    const int n = AtomsHeld(m_);
    ofTable_.assign(n + 1, 1);
    radius_.assign(n + 1, kRadiusNotTaken);
    const PDBRecord* residueOf = nullptr;  // the first atom of the residue being walked
    bool tableResidue = true;
    for (int i = 1; i <= n; ++i) {
        const PDBRecord& a = m_.PDB[i];
        if (!residueOf || !SameResidue(*residueOf, a) || !(residueOf->resName == a.resName)) {
            residueOf = &a;
            tableResidue = BondsOfTable(a.resName);
        }
        ofTable_[i] = tableResidue;
    }
    if (m_.fileBonds)
        for (const auto& pair : *m_.fileBonds) fileBonds_.insert(pairKey(pair[0], pair[1]));
    const PeptideEnds ends = PeptideEndsOf(m_);
    firstN_ = ends.firstN;
    lastC_ = ends.lastC;
}

float CovalentBonds::radiusOf(int i) const {
    if (radius_[i] == kRadiusNotTaken) radius_[i] = CovalentRadius(elementOf(m_.PDB[i]));
    return radius_[i];
}

bool CovalentBonds::bonded(int i, int k, float d) const {
    const PDBRecord &a = m_.PDB[i], &b = m_.PDB[k];
    if (!fileBonds_.empty() && fileBonds_.count(pairKey(i, k))) return true;
    if (DisulfideBond(a, b, d)) return true;
    const bool closesRing = firstN_ != 0 && ((i == firstN_ && k == lastC_) || (i == lastC_ && k == firstN_));
    if (closesRing && d >= 0 && d < kLongestClosingBond) return true;
    if (ofTable_[i] && ofTable_[k]) return BondedPair(a, b);
    const float ri = radiusOf(i), rk = radiusOf(k);
    return ri > 0 && rk > 0 && d >= kBondFloor && d <= ri + rk + kBondTolerance;
}

}  // namespace quillon
