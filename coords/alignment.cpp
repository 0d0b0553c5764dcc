/*
 * Aligns the sequences of two models locally and superposes one model onto the other over the
 * aligned residues, and holds an alignment read from a PIR file. SmithWaterman drives the path:
 * AlignLocally scores the two sequences with BLOSUM62 and a linear gap penalty and traces back the
 * best local alignment. An AlignmentRecord is built for each side. The model that starts later in
 * the alignment is renumbered. Heavy atoms of equal positions are then paired, and superimpose
 * fits model b onto model a, first over the backbone and then six times over pairs within a
 * shrinking distance. The models in MODELS, key_model, the atoms' selected flags and the
 * file-level Aln are shared state that these steps read and change in that order.
 */
#include "coords/alignment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "structure/model_info.h"
#include "model/atom_index.h"
#include "core/fileio.h"
#include "model/residues.h"
#include "model/selection_presets.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"
#include "restraints/alignment_columns.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

// BLOSUM62, rows and columns in the order A R N D C Q E G H I L K M F P S T
// W Y V B Z X *.
constexpr int kLetters = 24;
// Indexed by AminoIndex on both axes; SimilarityScore reads only rows and columns below kNoIndex.
constexpr int kBlosum62[kLetters][kLetters] = {
    {4, -1, -2, -2, 0, -1, -1, 0, -2, -1, -1, -1, -1, -2, -1, 1, 0, -3, -2, 0, -2, -1, 0, -4},
    {-1, 5, 0, -2, -3, 1, 0, -2, 0, -3, -2, 2, -1, -3, -2, -1, -1, -3, -2, -3, -1, 0, -1, -4},
    {-2, 0, 6, 1, -3, 0, 0, 0, 1, -3, -3, 0, -2, -3, -2, 1, 0, -4, -2, -3, 3, 0, -1, -4},
    {-2, -2, 1, 6, -3, 0, 2, -1, -1, -3, -4, -1, -3, -3, -1, 0, -1, -4, -3, -3, 4, 1, -1, -4},
    {0, -3, -3, -3, 9, -3, -4, -3, -3, -1, -1, -3, -1, -2, -3, -1, -1, -2, -2, -1, -3, -3, -2, -4},
    {-1, 1, 0, 0, -3, 5, 2, -2, 0, -3, -2, 1, 0, -3, -1, 0, -1, -2, -1, -2, 0, 3, -1, -4},
    {-1, 0, 0, 2, -4, 2, 5, -2, 0, -3, -3, 1, -2, -3, -1, 0, -1, -3, -2, -2, 1, 4, -1, -4},
    {0, -2, 0, -1, -3, -2, -2, 6, -2, -4, -4, -2, -3, -3, -2, 0, -2, -2, -3, -3, -1, -2, -1, -4},
    {-2, 0, 1, -1, -3, 0, 0, -2, 8, -3, -3, -1, -2, -1, -2, -1, -2, -2, 2, -3, 0, 0, -1, -4},
    {-1, -3, -3, -3, -1, -3, -3, -4, -3, 4, 2, -3, 1, 0, -3, -2, -1, -3, -1, 3, -3, -3, -1, -4},
    {-1, -2, -3, -4, -1, -2, -3, -4, -3, 2, 4, -2, 2, 0, -3, -2, -1, -2, -1, 1, -4, -3, -1, -4},
    {-1, 2, 0, -1, -3, 1, 1, -2, -1, -3, -2, 5, -1, -3, -1, 0, -1, -3, -2, -2, 0, 1, -1, -4},
    {-1, -1, -2, -3, -1, 0, -2, -3, -2, 1, 2, -1, 5, 0, -2, -1, -1, -1, -1, 1, -3, -1, -1, -4},
    {-2, -3, -3, -3, -2, -3, -3, -3, -1, 0, 0, -3, 0, 6, -4, -2, -2, 1, 3, -1, -3, -3, -1, -4},
    {-1, -2, -2, -1, -3, -1, -1, -2, -2, -3, -3, -1, -2, -4, 7, -1, -1, -4, -3, -2, -2, -1, -2, -4},
    {1, -1, 1, 0, -1, 0, 0, 0, -1, -2, -2, 0, -1, -2, -1, 4, 1, -3, -2, -2, 0, 0, 0, -4},
    {0, -1, 0, -1, -1, -1, -1, -2, -2, -1, -1, -1, -1, -2, -1, 1, 5, -2, -2, 0, -1, -1, 0, -4},
    {-3, -3, -4, -4, -2, -2, -3, -2, -2, -3, -2, -3, -1, 1, -4, -3, -2, 11, 2, -3, -4, -3, -2, -4},
    {-2, -2, -2, -3, -2, -1, -2, -3, 2, -1, -1, -2, -1, 3, -3, -2, -2, 2, 7, -1, -3, -2, -1, -4},
    {0, -3, -3, -3, -1, -2, -2, -3, -3, 3, 1, -2, 1, -1, -2, -2, 0, -3, -1, 4, -3, -2, -1, -4},
    {-2, -1, 3, 4, -3, 0, 1, -1, 0, -3, -4, 0, -3, -3, -2, 0, -1, -4, -3, -3, 4, 1, -1, -4},
    {-1, 0, 0, 1, -3, 3, 4, -2, 0, -3, -3, 1, -1, -3, -1, 0, -1, -3, -2, -2, 1, 4, -1, -4},
    {0, -1, -1, -1, -2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -2, 0, 0, -2, -1, -1, -1, -1, -1, -4},
    {-4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, 1},
};
// AminoIndex returns this for any letter outside its 22-letter order, and SimilarityScore then
// scores +1 for equal letters and -1 otherwise, so rows 22 and 23 are never read.
constexpr int kNoIndex = 22;

// Atom pairs one residue position keeps, and letters one PIR sequence holds.
constexpr int kMaxPairs = 15;
// Letters beyond this in one PIR sequence are dropped with a single warning.
constexpr int kMaxPirLetters = 10000;

// ----------------------------------------------------------------- records ---

struct AtomPair {
    // atomA indexes model a's PDB and atomB model b's; superimpose skips a pair where either is 0.
    int atomA = 0, atomB = 0;
};

// One model's side of an alignment, by sequence position (from 1).
struct AlignmentRecord {
    // length excludes position 0, which the aligned letters keep as a placeholder, so positions
    // run 1..length.
    int model = 0, length = 0;
    // resNum starts as the identity, position p holding p; newResNum starts as a copy that
    // renumberLaterStart overwrites.
    std::vector<int> resNum, newResNum;
    std::string letters;  // the aligned letter or a blank
    // Filled by pairHeavyAtoms with at most kMaxPairs pairs a position; AdjustConsensus trims
    // moved lists to kMaxPairs - 1.
    std::vector<std::vector<AtomPair>> pairs;

    // Example: a letters string of size 77 gives length 76, with vectors sized 77 so that index p
    // is used directly.
    AlignmentRecord(int m, const std::string& alignedLetters) : model(m), letters(alignedLetters) {
        length = static_cast<int>(letters.size()) - 1;
        resNum.resize(length + 1);
        for (int p = 0; p <= length; ++p) resNum[p] = p;
        newResNum = resNum;
        pairs.resize(length + 1);
    }
    // A blank letter marks a residue that the traceback did not emit, so it takes no part in the
    // refinement passes.
    bool aligned(int p) const { return p >= 1 && p <= length && letters[p] != ' '; }
};

// Moves the atom pairs of a record d positions on: a position with pairs up
// to d loses them and its aligned letter, one above d takes those of p - d
// and the sequence letter there. Positions without pairs stay as they are.
void AdjustConsensus(AlignmentRecord& r, const std::string& sequence, int d) {
    // Walking down from the top means position p - d is read before it is itself overwritten; with
    // d = 3, position 10 takes the pairs of 7 while 7 still holds its own.
    for (int p = r.length; p >= 1; --p) {
        if (r.pairs[p].empty()) continue;
        if (p <= d) {
            r.pairs[p].clear();
            r.letters[p] = ' ';
            continue;
        }
        r.pairs[p] = r.pairs[p - d];
        if (r.pairs[p].size() > kMaxPairs - 1) r.pairs[p].resize(kMaxPairs - 1);
        // A source position past the end of the sequence leaves a blank, so that position counts
        // as unaligned.
        r.letters[p] = static_cast<size_t>(p - d) < sequence.size() ? sequence[p - d] : ' ';
        r.resNum[p] = r.newResNum[p];
    }
}

// --------------------------------------------------------------- printing ---

// A text broken after every hundredth character with the count so far.
void printWrapped(const std::string& text, size_t from) {
    // Counts from `from`, not from 0. After each hundredth character the count is printed and the
    // next line is indented to sit under the first column.
    size_t count = 0;
    for (size_t i = from; i < text.size(); ++i) {
        std::putchar(text[i]);
        if (++count % 100 == 0) std::printf("%6d\n             ", static_cast<int>(count));
    }
}

void printAlignment(const std::string& a, const std::string& b, const LocalAlignment& al) {
    // The raw sequences are printed from 1 because index 0 is their placeholder; the aligned
    // strings have no placeholder and start at 0.
    std::printf("\n  Initial Sequences:\n   Orig ->   ");
    printWrapped(a, 1);
    std::printf("\n Target ->   ");
    printWrapped(b, 1);
    std::printf("\n     After Alignment:\n   Orig ->   ");
    printWrapped(al.alignedA, 0);
    std::printf("\n Target ->   ");
    printWrapped(al.alignedB, 0);
    std::printf("\n\n");
}

// The letters from each start, and the first positions of both records:
// position, residue number and letter, new number and aligned letter.
void printDebug(const AlignmentRecord& ra, const AlignmentRecord& rb, const std::string& a, const std::string& b,
                const LocalAlignment& al) {
    const int shortest = std::min(ra.length, rb.length);
    std::printf("\n");
    for (int p = std::max(al.startA, 1); p <= shortest; ++p) std::putchar(a[p]);
    std::printf("\n");
    for (int p = std::max(al.startB, 1); p <= shortest; ++p) std::putchar(b[p]);
    // Starts one before the later start, but never below 1, and prints at most 11 positions.
    const int start = std::max(std::max(al.startA, al.startB) - 1, 1);
    for (int p = start; p <= shortest && p < start + 11; ++p) {
        std::printf("\n %3d  %3d%c %3d%c", p, ra.resNum[p], a[p], ra.newResNum[p], ra.letters[p]);
        std::printf("    --   %3d%c %3d%c", rb.resNum[p], b[p], rb.newResNum[p], rb.letters[p]);
    }
    std::printf("\n");
}

void seeConsensus(const AlignmentRecord& r) {
    for (int p = 1; p <= r.length; ++p) {
        // io is the old residue number, ia the new one, followed by the pair count and the working
        // coordinates of each pair's atom in model a.
        std::printf("\n io:%3d ia:%3d %2d", r.resNum[p], r.newResNum[p], static_cast<int>(r.pairs[p].size()));
        for (const AtomPair& pair : r.pairs[p]) {
            const PDBRecord& atom = MODELS[r.model].PDB[pair.atomA];
            std::printf(" %4d[", pair.atomA);
            for (int c = 0; c < 3; ++c) std::printf("%7.3f", atom.xyzWork[c]);
            std::printf("]");
        }
    }
    std::printf("\n");
}

// -------------------------------------------------------------- numbering ---

// The positions of the record that starts first that lie before the other
// record's start lose their new number and letter; the other model, and the
// models read from its file, are numbered on from d + 1.
void renumberLaterStart(AlignmentRecord& first, AlignmentRecord& later, const std::string& laterSequence, int start,
                        int d) {
    // Positions numbered below start - 1 lose their new number and letter; the rest keep their old
    // number as the new one.
    for (int p = 1; p <= first.length; ++p) {
        if (first.resNum[p] < start - 1) {
            first.newResNum[p] = 0;
            first.letters[p] = ' ';
        } else {
            first.newResNum[p] = first.resNum[p];
        }
    }
    const std::string family = MODELS[later.model].family;
    for (int m : EveryModelSlot()) {
        // With no family only the later model is renumbered; otherwise every model that shares its
        // family is renumbered as well.
        if (m != later.model && (family.empty() || MODELS[m].family != family)) continue;
        resetResidueNumbers(std::to_string(m).c_str(), d + 1);
    }
    AdjustConsensus(later, laterSequence, d);
}

// -------------------------------------------------------------- the pairs ---

// The atom of residue `resNum` of model b that pairs with atom x of model a:
// the one of the same chain and name, and for a name that occurs more than
// once in the residue, of the same order of occurrence; 0 when there is none.
int counterpartInResidue(const AlignmentRecord& ra, int resNum, int x, int b) {
    const PDBRecord& atom = MODELS[ra.model].PDB[x];
    auto sameAtom = [&atom](const PDBRecord& y) { return y.chain == atom.chain && y.atomName == atom.atomName; };
    // Counts how many earlier atoms of residue x share x's chain and name, so a repeated name
    // pairs by order. Example: the second such atom gives occurrence 1, which matches the second
    // matching atom of b.
    int occurrence = 0;
    for (int i : AtomsOfResidue(ra.model, resNum)) {
        if (i == x) break;
        occurrence += sameAtom(MODELS[ra.model].PDB[i]);
    }
    for (int j : AtomsOfResidue(b, resNum))
        if (sameAtom(MODELS[b].PDB[j]) && occurrence-- == 0) return j;
    return 0;
}

// Residue p of model a with residue p of model b: every heavy atom of a
// with the atom of b of the same chain and name.
void pairHeavyAtoms(AlignmentRecord& ra, AlignmentRecord& rb) {
    // The overflow warning is printed once per call, however many residues overflow.
    bool warned = false;
    const int shortest = std::min(ra.length, rb.length);
    for (int p = 1; p <= shortest; ++p) {
        for (int i : AtomsOfResidue(ra.model, p)) {
            const PDBRecord& x = MODELS[ra.model].PDB[i];
            // Only atoms whose type contains "hea" are paired.
            if (x.atomType.str().find("hea") == std::string::npos) continue;
            if (const int j = counterpartInResidue(ra, p, i, rb.model)) {
                if (ra.pairs[p].size() >= kMaxPairs) {
                    if (!warned)
                        std::printf("  > SmithWaterman(): ** more than %d atom pairs in residue %d: the rest "
                                    "are left out\n",
                                    kMaxPairs, p);
                    warned = true;
                    continue;
                }
                // The same pair goes to both records with model a's atom first, so either record
                // can drive the fit.
                ra.pairs[p].push_back({i, j});
                rb.pairs[p].push_back({i, j});
            }
        }
    }
}

// ---------------------------------------------------------- superposition ---

void centreBoth(int a, int b) {
    for (int m : {a, b}) {
        // key_model is set before each CenterMass call so that each of the two models is centred
        // in turn.
        key_model = m;
        CenterMass(CM_RANGES_BACKBONE);
    }
}

// Model b onto model a over the selected atoms, whose residues (those
// model a holds) become the ranges (the models centred on them again after a
// refinement pass).
void fitAndReport(int a, int b, bool centre) {
    // The ranges are taken from the current selection before it is replaced, so the report names
    // the residues actually fitted.
    const std::string ranges = GetResidueRangesOf(a, 0, "sele");
    SelectRRnew(ranges.c_str());
    if (centre) centreBoth(a, b);
    optimal_rotate(a, b, "sele");
    const float rmsd = rmsd_coords(a, b, "sele");
    const size_t paired = MatchedAtoms(a, b, "sele").size();
    std::printf(" %45s  Rmsd: %8.4f (%4zu atoms)\n", ranges.c_str(), rmsd, paired);
}

float distance(const PDBRecord& x, const PDBRecord& y) {
    double d2 = 0;
    // Accumulated in double from the working coordinates, the ones the fits move.
    for (int c = 0; c < 3; ++c) d2 += std::pow(double(x.xyzWork[c]) - y.xyzWork[c], 2);
    return static_cast<float>(std::sqrt(d2));
}

void superimpose(const AlignmentRecord& ra, const AlignmentRecord& rb, int count, const LocalAlignment& al) {
    const int a = ra.model, b = rb.model;
    // The amino codes and atom properties are set before any selection, since the backbone and
    // aligned selections below depend on them.
    SetAminoCodes();
    SetAtomProperties(a);
    SetAtomProperties(b);
    // The fit stops at the aligned length as well as at both sequence lengths.
    const int m = std::min({ra.length, rb.length, count});
    // Example: startA 3, startB 5 and m 70 give the range "5-70".
    const std::string ranges = std::to_string(std::max(al.startA, al.startB)) + "-" + std::to_string(m);
    SelectResidueRanges(ranges.c_str());
    centreBoth(a, b);
    SeleReset();
    SeleAligned(ranges.c_str(), a, b, "back");
    fitAndReport(a, b, false);
    for (int pass = 1; pass <= 6; ++pass) {
        // The cutoffs run about 8, 4, 2.67, 2, 1.6 and 1.33; the extra 0.0001 keeps a pair exactly
        // 8 apart in the first pass.
        const float cutoff = 8.0001f / pass;
        for (int p = 1; p <= m; ++p) {
            if (!ra.aligned(p) || !rb.aligned(p)) continue;
            for (const AtomPair& pair : ra.pairs[p]) {
                if (pair.atomA == 0 || pair.atomB == 0) continue;
                PDBRecord& x = MODELS[a].PDB[pair.atomA];
                PDBRecord& y = MODELS[b].PDB[pair.atomB];
                // Both atoms are deselected when they lie beyond the cutoff, so each pass fits
                // only the pairs that were close after the previous fit.
                x.selected = y.selected = distance(x, y) <= cutoff;
            }
        }
        fitAndReport(a, b, true);
    }
    // Undoes the renumbering that renumberLaterStart applied to the models.
    restoreResidueNumbers("all");
}

// ---------------------------------------------------------------- PIR file ---

std::vector<AlignedLetters> Aln;
// Swapping with an empty vector releases the capacity on a full reset, not just the entries.
const ResetHook forgetAlignment(ResetScope::FullReset, [] { std::vector<AlignedLetters>().swap(Aln); });

}  // namespace

// Example: 'W' returns 17 and 'B' returns 20; a lowercase letter gets kNoIndex.
int AminoIndex(char c) {
    static const char kOrder[] = "ARNDCQEGHILKMFPSTWYVBZ";
    for (int i = 0; kOrder[i]; ++i)
        if (kOrder[i] == c) return i;
    return kNoIndex;
}

int SimilarityScore(char a, char b) {
    const int i = AminoIndex(a), j = AminoIndex(b);
    if (i < kNoIndex && j < kNoIndex) return kBlosum62[i][j];
    return a == b ? 1 : -1;
}

// On a tie the diagonal wins, then up beats left; AlignLocally relies on this to prefer matches
// over gaps.
AlignStep ChooseStep(float diag, float up, float left) {
    if (diag >= up && diag >= left) return AlignStep::Diagonal;
    if (up > diag && up >= left) return AlignStep::Up;
    return AlignStep::Left;
}

LocalAlignment AlignLocally(const std::string& a, const std::string& b, float gapPenalty) {
    // Both strings carry a placeholder at index 0, so na and nb count residues; if either is below
    // 1, blank letters and an empty alignment with starts 0 are returned.
    const int na = static_cast<int>(a.size()) - 1, nb = static_cast<int>(b.size()) - 1;
    const float g = std::fabs(gapPenalty);
    LocalAlignment al;
    al.lettersA.assign(std::max(na, 0) + 1, ' ');
    al.lettersB.assign(std::max(nb, 0) + 1, ' ');
    if (na < 1 || nb < 1) return al;
    const int width = nb + 1;
    std::vector<float> H((na + 1) * width, 0.0f);
    // Every cell starts out pointing to itself, which is the stop mark of the traceback.
    std::vector<int> fromI((na + 1) * width), fromJ((na + 1) * width);
    for (int i = 0; i <= na; ++i)
        for (int j = 0; j <= nb; ++j) fromI[i * width + j] = i, fromJ[i * width + j] = j;
    int endI = 0, endJ = 0;
    float best = 0;
    for (int i = 1; i <= na; ++i) {
        for (int j = 1; j <= nb; ++j) {
            const float diag = H[(i - 1) * width + j - 1] + SimilarityScore(a[i], b[j]);
            const float up = H[(i - 1) * width + j] - g, left = H[i * width + j - 1] - g;
            const AlignStep step = ChooseStep(diag, up, left);
            const float value = step == AlignStep::Diagonal ? diag : step == AlignStep::Up ? up : left;
            const int cell = i * width + j;
            // A negative best score leaves the cell at 0 and pointing to itself, the
            // local-alignment floor where a new alignment may begin.
            if (value < 0) continue;  // H 0, pointing to itself
            H[cell] = value;
            fromI[cell] = step == AlignStep::Left ? i : i - 1;
            fromJ[cell] = step == AlignStep::Up ? j : j - 1;
            // The strict comparison keeps the first cell, in row-major order, that reaches the
            // best score.
            if (value > best) {
                best = value;
                endI = i;
                endJ = j;
            }
        }
    }
    // The walk stops at a cell that points to itself or into row or column 0;
    // that cell emits nothing and is the start.
    auto stops = [&](int i, int j) {
        const int cell = i * width + j;
        return (fromI[cell] == i && fromJ[cell] == j) || fromI[cell] == 0 || fromJ[cell] == 0;
    };
    int i = endI, j = endJ;
    while (!(i == 0 && j == 0) && !stops(i, j)) {
        const int cell = i * width + j;
        const int ni = fromI[cell], nj = fromJ[cell];
        // A step that leaves i unchanged consumes only b, so a gets a '-'; likewise for j and b.
        const char ca = ni == i ? '-' : a[i], cb = nj == j ? '-' : b[j];
        al.alignedA += ca;
        al.alignedB += cb;
        if (ca != '-') al.lettersA[i] = ca;
        if (cb != '-') al.lettersB[j] = cb;
        i = ni;
        j = nj;
    }
    // The stop cell emits nothing, so startA and startB are the indices just before the first
    // emitted letters.
    al.startA = i;
    al.startB = j;
    std::reverse(al.alignedA.begin(), al.alignedA.end());
    std::reverse(al.alignedB.begin(), al.alignedB.end());
    return al;
}

void SmithWaterman(int a, int b, bool quiet, float gapPenalty) {
    const std::string seqA = MODELS[a].sequence, seqB = MODELS[b].sequence;
    const LocalAlignment al = AlignLocally(seqA, seqB, gapPenalty);
    // count is the aligned length including gaps; it bounds the residues superimpose fits.
    const int count = static_cast<int>(al.alignedA.size());
    AlignmentRecord ra(a, al.lettersA), rb(b, al.lettersB);
    if (!quiet) printAlignment(seqA, seqB, al);
    // The model with the later start is renumbered by the difference. Example: startA 8 and startB
    // 3 give d = 5, with record a passed as the one starting first.
    if (al.startB < al.startA) renumberLaterStart(ra, rb, seqB, al.startA, al.startA - al.startB);
    else if (al.startA < al.startB)
        renumberLaterStart(rb, ra, seqA, al.startB, al.startB - al.startA);
    if (DEBUG > 0 && !quiet) printDebug(ra, rb, seqA, seqB, al);
    pairHeavyAtoms(ra, rb);
    if (DEBUG > 0) seeConsensus(ra);
    superimpose(ra, rb, count, al);
}

bool ReadAlignmentPir(std::FILE* in) {
    std::vector<AlignedLetters> entries;
    int sequence = -1;
    int next[2] = {0, 0}, counter[2] = {0, 0};
    bool warned = false;
    std::string line;
    for (int number = 1; ReadWholeLine(in, line); ++number) {
        // A line holding a NUL byte aborts the read and leaves the alignment held before
        // unchanged.
        if (std::any_of(line.begin(), line.end(), [](char c) { return c == '\0'; })) {
            std::printf("  > ReadAlignmentPir(): ** line %d holds a NUL byte, no text: nothing kept\n", number);
            return false;
        }
        // Header lines, blank-led lines, '*' lines and lines whose second character is ';' are
        // skipped.
        if (line.empty() || line[0] == '>' || line[0] == ' ' || line[0] == '*' || (line.size() > 1 && line[1] == ';'))
            continue;
        // A line starting with "str" switches to sequence 0 and one with "seq" to sequence 1;
        // letter lines before either are ignored.
        if (line.compare(0, 3, "str") == 0) {
            sequence = 0;
            continue;
        }
        if (line.compare(0, 3, "seq") == 0) {
            sequence = 1;
            continue;
        }
        if (sequence < 0) continue;
        for (char c : line) {
            if (c == '*') break;
            if (c == ' ' || c == '\t') continue;
            if (next[sequence] >= kMaxPirLetters) {
                if (!warned)
                    std::printf("  > ReadAlignmentPir(): ** more than %d letters in a sequence: the rest is left "
                                "out\n",
                                kMaxPirLetters);
                warned = true;
                break;
            }
            // Both sequences share one entry per column, so the vector grows to fit the longer
            // one.
            if (entries.size() <= static_cast<size_t>(next[sequence])) entries.resize(next[sequence] + 1);
            AlignedLetters& e = entries[next[sequence]++];
            e.used = true;
            // A gap gets "*" as both letter and counter and does not advance the residue counter;
            // any other letter gets the running count of its sequence.
            if (c == '-') {
                e.letter[sequence] = e.counter[sequence] = "*";
            } else {
                e.letter[sequence] = std::string(1, c);
                e.counter[sequence] = std::to_string(++counter[sequence]);
            }
        }
    }
    if (entries.empty()) {
        std::printf("  > ReadAlignmentPir(): ** no aligned sequence in the file: nothing kept\n");
        return false;
    }
    // Aln is replaced only on success, after which the columns are echoed to stdout.
    Aln = std::move(entries);
    WriteAlignmentColumns(stdout, Aln);
    return true;
}

bool HaveAlignment() { return !Aln.empty(); }

void WriteAlignment4Col(std::FILE* out) { WriteAlignmentColumns(out, Aln); }

}  // namespace quillon
