/*
 * Finds the well-defined core of the ensemble from per-atom rows of values compared against
 * squared thresholds. thresholdOfMinimumKurtosis scans a grid of thresholds and keeps the one
 * whose per-row counts have the lowest excess kurtosis. countsBelow then gives each atom its count
 * at that threshold as its order parameter. SplitCounts cuts the counts into two classes with the
 * least within-class sum of squares: the upper class becomes coreRows and its lowest count becomes
 * critical_OP. ListedResidues and ResidueText turn the core atoms into CoreRes.
 */
#include "Kernwell/core_atoms.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "Kernwell/ensemble.h"
#include "core/columns.h"
#include "core/pdb_columns.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

namespace {

// Exact integers for the sums of squared deviations of the class split:
// counts reach the number of kept atoms, their fourth-order products do not
// fit 64 bits.
using Wide = __int128;

// A sum of squared deviations as a fraction, compared exactly.
struct Fraction {
    Wide numerator, denominator;
    // Cross-multiplying keeps the comparison exact. It is valid because every denominator used is
    // a positive size or product of sizes: 1/2 < 2/3 since 1*3 < 2*2.
    bool operator<(const Fraction& o) const { return numerator * o.denominator < o.numerator * denominator; }
};

// The sum of squared deviations from their mean of `size` counts of sum s and
// sum of squares q: (size q - s^2) / size.
Fraction deviations(Wide size, Wide s, Wide q) { return {size * q - s * s, size}; }

Fraction sumOf(const Fraction& a, const Fraction& b) {
    // In SplitCounts the denominator becomes k (n - k). Nothing is reduced, and the 128-bit type
    // leaves room for the products.
    return {a.numerator * b.denominator + b.numerator * a.denominator, a.denominator * b.denominator};
}

// The first index of the grid whose square lies above v.
std::size_t firstAbove(const std::vector<float>& squares, float v) {
    // Grid values sit near 0.01 (k + 1), so floor(100 sqrt v) lands on or next to the answer, and
    // the two loops correct float drift. For v = 0.0005 the estimate is 2; squares[1] = 0.0004 is
    // not above v and squares[2] = 0.0009 is, giving 2. The result is squares.size() when no
    // square lies above v.
    const double estimate = std::floor(std::sqrt(static_cast<double>(v)) * 100.0);
    std::size_t k = static_cast<std::size_t>(std::min(static_cast<double>(squares.size()), std::max(0.0, estimate)));
    while (k > 0 && squares[k - 1] > v) --k;
    while (k < squares.size() && !(squares[k] > v)) ++k;
    return k;
}

// Excess kurtosis of the counts (population form); not a number when all
// counts are equal.
double kurtosis(const std::uint32_t* counts, std::size_t n) {
    double sum = 0;
    for (std::size_t r = 0; r < n; ++r) sum += counts[r];
    const double mean = sum / static_cast<double>(n);
    double second = 0, fourth = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const double d = counts[r] - mean, d2 = d * d;
        second += d2;
        fourth += d2 * d2;
    }
    // Equal counts make second 0 and the result 0/0, not a number, which a less-than test never
    // picks.
    return static_cast<double>(n) * fourth / (second * second) - 3.0;
}

// A number of a description, in hybrid-36 past its columns' decimals.
int fieldValue(const std::string& description, int first, int last) {
    long long wide = 0;
    const std::string_view field = Columns(description, first, last);
    return Hybrid36Value(field, wide) ? static_cast<int>(wide) : LeadingInt(field);
}

}  // namespace

std::vector<float> ThresholdGrid(float maxSD) {
    std::vector<float> grid;
    // The negated test also rejects NaN. Example: maxSD 0.035 gives 0.01, 0.02 and 0.03. Repeated
    // float addition lets later values stray from exact hundredths.
    if (!(maxSD > 0.01f)) return grid;
    float t = 0.01f;
    do {
        grid.push_back(t);
        t += 0.01f;
    } while (t < maxSD);
    return grid;
}

ClassSplit SplitCounts(const std::vector<std::size_t>& counts) {
    ClassSplit split;
    const std::size_t n = counts.size();
    if (n < 2) return split;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting row indexes rather than counts keeps each count's row for upperRows; stability
    // orders equal counts by row.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return counts[a] < counts[b]; });
    Wide totalSum = 0, totalSquares = 0;
    for (std::size_t c : counts) {
        totalSum += c;
        totalSquares += static_cast<Wide>(c) * c;
    }
    Wide lowerSum = 0, lowerSquares = 0;
    std::size_t bestSplit = 1;
    Fraction best{0, 0};
    // k is the size of the lower class, 1 to n - 1, so neither class is empty, and the strict <
    // keeps the first k on ties. Example: counts {1, 2, 10, 11}. k = 1 gives 146/3, k = 2 gives
    // 1/2 + 1/2 = 1, and k = 3 again about 48.7. So k = 2, critical is 10, and the rows of 10 and
    // 11 form the upper class.
    for (std::size_t k = 1; k < n; ++k) {
        const Wide c = counts[order[k - 1]];
        lowerSum += c;
        lowerSquares += c * c;
        const Fraction ss = sumOf(deviations(k, lowerSum, lowerSquares),
                                  deviations(n - k, totalSum - lowerSum, totalSquares - lowerSquares));
        if (best.denominator == 0 || ss < best) {
            best = ss;
            bestSplit = k;
        }
    }
    split.critical = counts[order[bestSplit]];
    split.upperRows.assign(order.begin() + static_cast<std::ptrdiff_t>(bestSplit), order.end());
    std::sort(split.upperRows.begin(), split.upperRows.end());

    Wide seen = 0, sum = 0, squares = 0;
    // Walks the lower class from its smallest count. Example {1, 1, 10}: seen 3, sum 12, squares
    // 102, and 12*3 = 36 < 306 - 144 = 162, so minimal is 10.
    for (std::size_t k = 0; k < bestSplit; ++k) {
        const Wide c = counts[order[k]];
        ++seen;
        sum += c;
        squares += c * c;
        // mean < variance, multiplied by seen^2: sum seen < squares seen - sum^2
        if (seen >= 3 && sum * seen < squares * seen - sum * sum) {
            split.minimal = counts[order[k]];
            break;
        }
    }
    return split;
}

std::vector<std::string> ListedResidues(const std::vector<atom*>& atoms, char mode) {
    std::vector<const atom*> listed;
    if (mode == KW_SELECTED || mode == KW_TRACE) {
        listed.assign(atoms.begin(), atoms.end());
    } else if (atoms.size() >= 2) {
        // pending starts from whether a residue's first atom is backbone and flips at each further
        // backbone atom; the atom that closes a pair is listed. For N, CA, C, O the CA is listed.
        // A residue whose given atoms hold fewer than two backbone atoms is not listed.
        int current = atoms[0]->resSeq;
        bool pending = atoms[0]->isBBAtom();
        for (std::size_t i = 1; i < atoms.size(); ++i) {
            const atom* a = atoms[i];
            if (a->resSeq != current) {
                current = a->resSeq;
                pending = a->isBBAtom();
            } else if (a->isBBAtom()) {
                if (pending) listed.push_back(a);
                pending = !pending;
            }
        }
    }
    std::vector<std::string> descriptions(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) listed[i]->WriteAtomDesc(descriptions[i]);
    std::sort(descriptions.begin(), descriptions.end());
    return descriptions;
}

std::string ResidueText(const std::vector<std::string>& descriptions) {
    // Fields of a description (1-based columns): 7 chain, 9-12 residue
    // index, 14-17 residue number, 18 insertion code.
    enum State { Start, ItemWritten, RangeOpen };
    // Duplicate indexes from several atoms of one residue are skipped, and runs are decided by
    // residue index, not residue number. Example indexes 3, 4, 5, 9 on chain A: "A:3" is written,
    // then ".." opens a range, 5 stays inside it, and 9 closes it with "A:5" and adds ",A:9".
    State state = Start;
    std::string text, previousItem;
    int previousIndex = 0;
    for (const std::string& d : descriptions) {
        const int index = fieldValue(d, 9, 12);
        if (index == previousIndex) continue;
        const std::string item = std::string(1, d.size() > 6 ? d[6] : ' ') + ":" +
                                 ResidueNumberText(fieldValue(d, 14, 17), d.size() > 17 ? d[17] : ' ');
        const bool next = index == previousIndex + 1;
        if (state == Start) {
            text += item;
            state = ItemWritten;
        } else if (state == ItemWritten) {
            text += next ? ".." : "," + item;
            state = next ? RangeOpen : ItemWritten;
        } else if (!next) {
            text += previousItem + "," + item;
            state = ItemWritten;
        }
        previousIndex = index;
        previousItem = item;
    }
    // A range still open at the end needs its last item.
    if (state == RangeOpen) text += previousItem;
    return text;
}

void PrintListing(const char* title, const std::vector<std::string>& descriptions) {
    std::printf("\n%s%5zu\n", title, descriptions.size());
    // Entries are numbered from 0 and right-aligned in 25 columns.
    for (std::size_t i = 0; i < descriptions.size(); ++i) std::printf("%5zu%25s\n", i, descriptions[i].c_str());
    std::printf("\n");
}

float ensemble::Kernwell(char mode) {
    coreRows.clear();
    if (rows.size() < 2) {
        std::printf("  --Kernwell(): fewer than two atoms to judge: no core\n");
        // With fewer than two rows no split is possible, so the smallest threshold is reported and
        // neither a core nor a residue text is kept.
        epsilon = 0.01f;
        CoreRes.clear();
        return epsilon;
    }
    epsilon = thresholdOfMinimumKurtosis();
    // Counts are taken against epsilon squared, matching the squared grid; the count of row i is
    // stored on atoms[i].
    const std::vector<std::size_t> counts = countsBelow(epsilon * epsilon);
    for (std::size_t i = 0; i < atoms.size(); ++i) atoms[i]->orderParameter = counts[i];
    const ClassSplit split = SplitCounts(counts);
    critical_OP = static_cast<float>(split.critical);
    // critical_OP is always replaced, but minimal_OP only when a minimal count exists.
    if (split.minimal) minimal_OP = static_cast<float>(*split.minimal);
    coreRows = split.upperRows;

    std::vector<atom*> core;
    for (std::size_t r : coreRows) core.push_back(atoms[r]);
    const std::vector<std::string> descriptions = ListedResidues(core, mode);
    if (DEBUG == -11) PrintListing("  --Kernwell(): 1st pass: ", descriptions);
    const std::string text = ResidueText(descriptions);
    if (VERBOSE) std::printf("  --Kernwell(): Total Core Residues:\t%s\n", text.c_str());
    // A text of 4096 characters or more leaves CoreRes as it was.
    if (text.size() < 4096) CoreRes = text;
    else
        std::printf(" Cannot copy CoreRes\n");
    return epsilon;
}

float ensemble::thresholdOfMinimumKurtosis() const {
    // FLT_MIN lies below the grid's start, so when no row raises maxSD the grid is empty and the
    // default 0.01 is returned.
    float maxSD = FLT_MIN;
    for (const IVM_row& row : rows) maxSD = std::max(maxSD, row.Get95PercentileStdDev());
    const std::vector<float> grid = ThresholdGrid(maxSD);
    std::vector<float> squares(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) squares[k] = grid[k] * grid[k];

    // The counts of every row below each threshold, a block of thresholds at
    // a time: one pass over the rows per block.
    const std::size_t n = rows.size();
    // Each block holds at most 2^22 / n thresholds, so counts stays near 2^22 entries. With n =
    // 1000 that is 4194 thresholds per pass over the rows.
    const std::size_t block = std::max<std::size_t>(1, std::min(grid.size(), (std::size_t{1} << 22) / n));
    std::vector<float> row(n);
    std::vector<std::uint32_t> counts(block * n);
    std::vector<std::uint32_t> histogram(block);
    double best = DBL_MAX;
    float chosen = 0.01f;
    for (std::size_t first = 0; first < grid.size(); first += block) {
        const std::size_t last = std::min(grid.size(), first + block);
        for (std::size_t r = 0; r < n; ++r) {
            CopyRow(r, row.data());
            std::fill(histogram.begin(), histogram.end(), 0u);
            for (std::size_t j = 0; j < n; ++j) {
                if (j == r) continue;
                const std::size_t k = firstAbove(squares, row[j]);
                // A value already below a threshold before this block goes to bin 0, so the
                // running total includes it from the block's first threshold. A value below none
                // of the block's thresholds is dropped.
                if (k < last) ++histogram[k < first ? 0 : k - first];
            }
            std::uint32_t below = 1;  // the row's own pair
            for (std::size_t b = 0; b < last - first; ++b) {
                below += histogram[b];
                // counts is laid out threshold by threshold, so each threshold's n counts are
                // contiguous for kurtosis.
                counts[b * n + r] = below;
            }
        }
        for (std::size_t b = 0; b < last - first; ++b) {
            const double k = kurtosis(&counts[b * n], n);
            // The strict < keeps the lowest threshold on ties and never picks a NaN kurtosis; with
            // no usable threshold, 0.01 stays.
            if (k < best) {
                best = k;
                chosen = grid[first + b];
            }
        }
    }
    return chosen;
}

std::vector<std::size_t> ensemble::countsBelow(float limit) const {
    const std::size_t n = rows.size();
    std::vector<float> row(n);
    std::vector<std::size_t> counts(n);
    for (std::size_t r = 0; r < n; ++r) {
        CopyRow(r, row.data());
        // the row's own pair (0) included
        counts[r] = static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [&](float v) { return v < limit; }));
    }
    return counts;
}

}  // namespace quillon
