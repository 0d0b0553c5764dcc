/*
 * Carries the distance restraints of a template structure (the NOE list) over to a target sequence
 * through a residue alignment, and prints the tables and alignments that govern this. Residue
 * names map to type numbers 1 to kHomologyTypes, the last of which is the gap. For each pair of
 * types, a lazily built table holds the backbone atoms plus the side-chain atoms both types have.
 * TranslateRestraints finds both residues of each restraint in a TemplateIndex of the alignment
 * records, keeps the restraint only when both records and their neighbours are aligned and both
 * atom names lie in the cell of the two target types, renumbers the residues from the first target
 * residue, and passes it to a TranslationWriter. The writer appends it in one or all of the
 * CONGEN, XPLOR and DYANA forms to the matching streams of HomologyOutputs: cgn, tbl, and upl with
 * lol.
 */
#include "analysis/homology_restraints.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include "model/chain_codes.h"
#include "model/state.h"

namespace quillon {

namespace {

// ------------------------------------------------------------------ tables ---

const char* const kTypeNames[kHomologyTypes + 1] = {"",    "GLY", "ALA", "VAL", "ILE", "LEU", "PHE", "PRO",
                                                    "MET", "TRP", "CYS", "SER", "THR", "ASN", "GLN", "TYR",
                                                    "HIS", "ASP", "GLU", "LYS", "ARG", "*  "};

// The atoms after N CA C O that each residue type has.
const char* const kSideChains[kHomologyTypes + 1] = {
    "",
    "",                                       // GLY
    "CB",                                     // ALA
    "CB CG1 CG2",                             // VAL
    "CB CG1 CG2 CD1",                         // ILE
    "CB CG CD1 CD2",                          // LEU
    "CB CG CD1 CD2 CE1 CE2 CZ",               // PHE
    "CB CG CD",                               // PRO
    "CB CG SD CE",                            // MET
    "CB CG CD1 CD2 NE1 CE2 CE3 CZ2 CZ3 CH2",  // TRP
    "CB SG",                                  // CYS
    "CB OG",                                  // SER
    "CB OG1 CG2",                             // THR
    "CB CG OD1 ND2",                          // ASN
    "CB CG CD OE1 NE2",                       // GLN
    "CB CG CD1 CD2 CE1 CE2 CZ",               // TYR
    "CB CG ND1 CD2 CE1 NE2",                  // HIS
    "CB CG OD1 OD2",                          // ASP
    "CB CG CD OE1 OE2",                       // GLU
    "CB CG CD CE NZ",                         // LYS
    "CB CG CD NE CZ NH1 NH2",                 // ARG
    "",                                       // gap
};

// Pairs of different types that share more than CB; any other pair of
// different types among ALA to ARG shares CB, a glycine nothing.
struct SharedAtoms {
    const char* first;
    const char* second;
    // Space-separated names, as in kSideChains; sharedSideChain matches a pair in either order.
    const char* atoms;
};
const SharedAtoms kShared[] = {
    {"VAL", "ILE", "CB CG1 CG2"}, {"LEU", "MET", "CB CG"},     {"LEU", "ASN", "CB CG"},
    {"LEU", "GLN", "CB CG"},      {"LEU", "ASP", "CB CG"},     {"LEU", "GLU", "CB CG"},
    {"LEU", "LYS", "CB CG"},      {"LEU", "ARG", "CB CG"},     {"PHE", "TYR", "CB CG CD1 CD2 CE1 CE2 CZ"},
    {"TRP", "HIS", "CB CG CD2"},  {"ASN", "ASP", "CB CG OD1"}, {"GLN", "GLU", "CB CG OE1"},
    {"LYS", "ARG", "CB CG CD"},
};

constexpr int kGlycine = 1;
// Ten fields fit the longest side chain, TRP's; shorter ones are filled with a filler word.
constexpr int kSideFields = 10;
const std::vector<std::string> kBackbone = {"N", "CA", "C", "O"};

// Splits on whitespace; an empty text gives no words, so cells with no side-chain atoms hold the
// backbone alone.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The side-chain atoms types i and j (1 to 20) both have.
const char* sharedSideChain(int i, int j) {
    // The same type gives its whole side chain, so GLY with GLY and gap with gap give none.
    // Otherwise glycine shares nothing, a listed pair gives its atoms (ASP with ASN gives CB CG
    // OD1 either way round), and any other pair gives CB.
    if (i == j) return kSideChains[i];
    if (i == kGlycine || j == kGlycine) return "";
    for (const SharedAtoms& s : kShared) {
        const int a = HomologyResidueType(s.first), b = HomologyResidueType(s.second);
        if ((a == i && b == j) || (a == j && b == i)) return s.atoms;
    }
    return "CB";
}

// A cell's side-chain atoms in the translation table, where the gap shares
// CB with every type but glycine.
const char* translationSideChain(int i, int j) {
    // Gap with gap also gives CB here, since neither side is glycine.
    if (i == kGapType || j == kGapType) return i == kGlycine || j == kGlycine ? "" : "CB";
    return sharedSideChain(i, j);
}

using Table = std::array<std::array<std::vector<std::string>, kHomologyTypes + 1>, kHomologyTypes + 1>;

// Built once, on the first call. Row 0 and column 0 stay empty, so only types 1 to kHomologyTypes
// may index it, which TranslationAtoms checks. Each cell is N CA C O followed by the shared
// side-chain words.
const Table& translationTable() {
    static const Table table = [] {
        Table t;
        for (int i = 1; i <= kHomologyTypes; ++i)
            for (int j = 1; j <= kHomologyTypes; ++j) {
                t[i][j] = kBackbone;
                for (std::string& w : words(translationSideChain(i, j))) t[i][j].push_back(std::move(w));
            }
        return t;
    }();
    return table;
}

// The backbone text and the ten side-chain fields of a cell, the last one
// unpadded.
std::string cellText(const char* backbone, const char* sideChain, const char* empty) {
    // Each field but the last is padded to four characters, and a name of three or more characters
    // still gets one blank. For example, an ALA cell with filler KK reads N CA C O CB followed by
    // nine KK fields, the last unpadded.
    std::vector<std::string> side = words(sideChain);
    side.resize(kSideFields, empty);
    std::string text = backbone;
    for (int k = 0; k < kSideFields; ++k) {
        text += side[k];
        if (k + 1 < kSideFields) text.append(4 - std::min<size_t>(side[k].size(), 3), ' ');
    }
    return text;
}

bool validType(int t) { return t >= 1 && t <= kHomologyTypes; }

// ------------------------------------------------------------- translation ---

// Records by template residue (chain in the six-column form, and number):
// the first record of each.
class TemplateIndex {
public:
    // emplace leaves an existing key untouched, so a template residue listed twice resolves to its
    // first record. Without chains, the chain is blanked in both stored and looked-up keys, so
    // residues of equal number in different chains share one entry.
    TemplateIndex(const std::vector<AlignedResidues>& records, bool chains) : chains_(chains) {
        for (size_t k = 0; k < records.size(); ++k)
            first_.emplace(key(records[k].templateChain, records[k].templateNumber), k);
    }
    // The record of a residue; -1 when the alignment has none.
    long find(const std::string& chain, int number) const {
        const auto it = first_.find(key(chain, number));
        return it == first_.end() ? -1 : static_cast<long>(it->second);
    }

private:
    std::pair<std::string, int> key(const std::string& chain, int number) const {
        return {chains_ ? chain : std::string(), number};
    }
    bool chains_;
    std::map<std::pair<std::string, int>, size_t> first_;
};

// A target number of 9999 makes usable() reject a record even when it is aligned.
constexpr int kUnalignedTarget = 9999;
// FirstTargetResidue returns this when no record has a non-gap target, including an empty
// alignment.
constexpr int kNoFirstResidue = -9999;
// Added to the DYANA residue numbers of the second chain of a dimer.
constexpr long kSecondChainShift = 400;

// A zero number on either side marks an unaligned record.
bool aligned(const AlignedResidues& r) { return r.templateNumber != 0 && r.targetNumber != 0; }

// A record is carried over only when it and both its neighbours are aligned.
bool usable(const std::vector<AlignedResidues>& records, long k) {
    // A record is needed on each side, so the first and last records are never used, and neither
    // is the -1 of a residue not found.
    if (k < 1 || k + 1 >= static_cast<long>(records.size())) return false;
    return aligned(records[k - 1]) && aligned(records[k]) && aligned(records[k + 1]) &&
           records[k].targetNumber != kUnalignedTarget;
}

bool holds(const std::vector<std::string>& atoms, const char* name) {
    return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

// All writes both sets of headers; the XPLOR form has none.
void writeHeaders(HomologyForm form, const HomologyOutputs& out) {
    if (form == HomologyForm::Dyana || form == HomologyForm::All) {
        std::fprintf(out.upl, "#\n# UPL file\n#\n");
        std::fprintf(out.lol, "#\n# LOL file\n#\n");
    }
    if (form == HomologyForm::Congen || form == HomologyForm::All) {
        std::fprintf(out.cgn, "*----- \n*  Title default produced by HOMA/Tarvik command\n*\n");
        std::fprintf(out.cgn, "TYPE NOE\nWEIGHT 1.0\n");
    }
}

// One restraint carried over: the target residues of both sides (numbers
// counted from the first aligned target residue) and their names.
struct Carried {
    const NoeRecord* restraint;
    const AtomDesc* side1;
    const AtomDesc* side2;
    // Each number is the target number minus the first target residue plus 1. For example, with a
    // first residue of 5, target residue 12 becomes 8.
    long residue1, residue2;
    const char *name1, *name2;
};

// Keeps DYANA state across calls, so one writer must serve a whole translation run, restraint by
// restraint in order.
class TranslationWriter {
public:
    TranslationWriter(HomologyForm form, const HomologyOutputs& out) : form_(form), out_(out) {}

    // count is the running number of the written restraint, printed as a trailing comment in every
    // form.
    void write(const Carried& c, int count) {
        if (form_ == HomologyForm::Congen || form_ == HomologyForm::All) congen(c, count);
        if (form_ == HomologyForm::Xplor || form_ == HomologyForm::All) xplor(c, count);
        if (form_ == HomologyForm::Dyana || form_ == HomologyForm::All) dyana(c, count);
    }

private:
    void congen(const Carried& c, int count) {
        std::fprintf(out_.cgn, "  CONS ATOM %1s %3ld %5s", c.side1->chain.c_str(), c.residue1,
                     c.side1->atomName.c_str());
        std::fprintf(out_.cgn, " : ATOM %1s %3ld %5s", c.side2->chain.c_str(), c.residue2, c.side2->atomName.c_str());
        std::fprintf(out_.cgn, "  LOWER %6.2f  UPPER %6.2f", c.restraint->lower, c.restraint->upper);
        std::fprintf(out_.cgn, "  ! %4d\n", count);
    }

    void xplor(const Carried& c, int count) {
        // The XPLOR form alone writes its first selection with two blanks.
        const char* const assign =
            form_ == HomologyForm::All
                ? "assign (segid %2s and resid %3ld and name %-4s) (segid %2s and resid %3ld and name %-4s) %5.2f "
                  "%5.2f %5.2f "
                : "assign (segid %2s and  resid %3ld and name %-4s) (segid %2s and resid %3ld and name %-4s) %5.2f "
                  "%5.2f %5.2f ";
        // Segids come from the first letter of each chain through CodeOfChain. The three numbers
        // are the target, the target minus the lower bound, and the upper bound minus the target.
        std::fprintf(out_.tbl, assign, CodeOfChain(c.side1->chain[0], kLongestSegid), c.residue1,
                     c.side1->atomName.c_str(), CodeOfChain(c.side2->chain[0], kLongestSegid), c.residue2,
                     c.side2->atomName.c_str(), c.restraint->target, c.restraint->targetMinusLower,
                     c.restraint->upperMinusTarget);
        std::fprintf(out_.tbl, "  ! %4d\n", count);
    }

    // A residue line before the first restraint of each new first residue;
    // residues of the second chain of a dimer (second atom in another chain
    // than the first atom of the first restraint) are shifted by 400.
    void dyana(const Carried& c, int count) {
        // The chain is compared with the first atom of NOE restraint 1, not with this restraint's
        // first atom. The same shift then also moves the residue header line.
        const long shift = std::strcmp(NOE[1].atom1[0].chain.c_str(), c.side2->chain.c_str()) == 0 ? 0
                                                                                                   : kSecondChainShift;
        // A header is written whenever the first residue differs from that of the previous written
        // restraint, so restraints get one header per first residue only when they arrive grouped
        // by it.
        if (!dyanaStarted_ || c.residue1 != lastResidue1_)
            for (std::FILE* f : {out_.upl, out_.lol}) std::fprintf(f, "%3ld %3s\n", c.residue1 + shift, c.name1);
        dyanaStarted_ = true;
        lastResidue1_ = c.residue1;
        // The same layout serves both files: UPL takes the upper bound, LOL the lower.
        const char* const line = "         %-5s%4ld %3s  %-5s%6.1f     # %4d\n";
        std::fprintf(out_.upl, line, c.side1->atomName.c_str(), c.residue2 + shift, c.name2, c.side2->atomName.c_str(),
                     c.restraint->upper, count);
        std::fprintf(out_.lol, line, c.side1->atomName.c_str(), c.residue2 + shift, c.name2, c.side2->atomName.c_str(),
                     c.restraint->lower, count);
    }

    HomologyForm form_;
    HomologyOutputs out_;
    bool dyanaStarted_ = false;
    long lastResidue1_ = 0;
};

}  // namespace

// Compares the first three characters, padded with blanks and case-sensitive. GLY and GLYX give 1,
// * becomes "*  " and gives the gap type, and any other name gives 0.
int HomologyResidueType(const std::string& name) {
    std::string key = name.substr(0, 3);
    key.resize(3, ' ');
    for (int t = 1; t <= kHomologyTypes; ++t)
        if (key == kTypeNames[t]) return t;
    return 0;
}

// Invalid types give a shared empty list, which no atom name matches.
const std::vector<std::string>& TranslationAtoms(int t1, int t2) {
    static const std::vector<std::string> none;
    return validType(t1) && validType(t2) ? translationTable()[t1][t2] : none;
}

std::string TranslationCellText(int t1, int t2) {
    if (!validType(t1) || !validType(t2)) return "";
    return cellText("N CA C O ", translationSideChain(t1, t2), "KK");
}

// Gap cells are blank here, unlike in the translation text, and the filler xx marks unused fields.
std::string ListingCellText(int t1, int t2) {
    if (!validType(t1) || !validType(t2) || t1 == kGapType || t2 == kGapType) return "";
    return cellText("N  CA C  O  ", sharedSideChain(t1, t2), "xx");
}

// Records with either name of unknown type are skipped. Blanking x touches only the filler, since
// the table's atom names are upper case.
void ListHomologousAtoms(const std::vector<AlignedResidues>& records, std::FILE* out) {
    for (const AlignedResidues& r : records) {
        const int t1 = HomologyResidueType(r.templateName), t2 = HomologyResidueType(r.targetName);
        if (!t1 || !t2) continue;
        std::string cell = ListingCellText(t1, t2);
        std::replace(cell.begin(), cell.end(), 'x', ' ');
        std::fprintf(out, " %3s %3d   %3s %3d ->  %s \n", r.templateName.c_str(), r.templateNumber,
                     r.targetName.c_str(), r.targetNumber, cell.c_str());
    }
}

// Matches the first three letters, case-insensitively; any other word, an empty one included,
// selects all forms.
HomologyForm HomologyFormOf(const std::string& word) {
    std::string w = word.substr(0, 3);
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w == "dya") return HomologyForm::Dyana;
    if (w == "xpl" || w == "x-p" || w == "cns") return HomologyForm::Xplor;
    if (w == "con") return HomologyForm::Congen;
    return HomologyForm::All;
}

// A target name of unknown type (0) also counts as the first residue; only gap records are passed
// over.
int FirstTargetResidue(const std::vector<AlignedResidues>& records) {
    for (const AlignedResidues& r : records)
        if (HomologyResidueType(r.targetName) != kGapType) return r.targetNumber;
    return kNoFirstResidue;
}

int TranslateRestraints(const std::vector<AlignedResidues>& records, int columns, HomologyForm form,
                        const HomologyOutputs& out) {
    writeHeaders(form, out);
    // Six-column alignments carry chains; other widths match template residues by number alone.
    const TemplateIndex index(records, columns == 6);
    const long first = FirstTargetResidue(records);
    TranslationWriter writer(form, out);
    int written = 0;
    // Restraints run from 1; the size check stops at the end of NOE if noecount exceeds it.
    for (int i = 1; i <= noecount && i < static_cast<int>(NOE.size()); ++i) {
        const NoeRecord& r = NOE[i];
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const long k1 = index.find(a.chain.c_str(), a.resNum), k2 = index.find(b.chain.c_str(), b.resNum);
        if (!usable(records, k1) || !usable(records, k2)) continue;
        const AlignedResidues &t1 = records[k1], &t2 = records[k2];
        // The cell is indexed by the target types of the two restrained residues, and both atom
        // names must appear in it exactly.
        const std::vector<std::string>& shared = TranslationAtoms(HomologyResidueType(t1.targetName),
                                                                  HomologyResidueType(t2.targetName));
        if (!holds(shared, a.atomName.c_str()) || !holds(shared, b.atomName.c_str())) continue;
        // written counts only the restraints that pass, so their numbers run 1, 2, 3 without gaps.
        writer.write({&r, &a, &b, t1.targetNumber - first + 1, t2.targetNumber - first + 1, t1.targetName.c_str(),
                      t2.targetName.c_str()},
                     ++written);
    }
    // END is written for the CONGEN form alone, not for All.
    if (form == HomologyForm::Congen) std::fprintf(out.cgn, "END\n");
    return written;
}

// Lists every type, then every cell of the translation table, gap rows and columns included.
void DescribeHomologyTables(std::FILE* out) {
    std::fprintf(out, "\n   The twenty naturally ocurring aminos as stored in this routine\n");
    for (int t = 1; t <= kHomologyTypes; ++t) std::fprintf(out, "        %2d  -- %s \n", t, kTypeNames[t]);
    std::fprintf(out, "\n   All possible combinations of residues for homologous atoms\n");
    for (int i = 1; i <= kHomologyTypes; ++i)
        for (int j = 1; j <= kHomologyTypes; ++j)
            std::fprintf(out, "   %4d  %4d  %-50s\n", i, j, TranslationCellText(i, j).c_str());
}

// Echoes the records in alignment order, then prints the heading that the matched restraints
// follow.
void DescribeAlignment(const std::vector<AlignedResidues>& records, std::FILE* out) {
    std::fprintf(out, "\n  ----------  Original alignment begins --------\n");
    for (const AlignedResidues& r : records)
        std::fprintf(out, "  %s %s %6d\t %s %s %6d\n", r.templateName.c_str(), r.templateChain.c_str(),
                     r.templateNumber, r.targetName.c_str(), r.targetChain.c_str(), r.targetNumber);
    std::fprintf(out, "  ------------   Original alignment ends  -------\n");
    std::fprintf(out, "\n  ------------   Constraint matchings  -------\n");
}

}  // namespace quillon
