/*
 * Clusters the core rows by Ward's method and turns the merge costs into a domain count and a
 * partition of the core atoms. ensemble::Kernwell builds cube-root profiles with coreVectors and
 * clusters them with WardClustering. It passes MergeCosts through ErrorSumSeries, weights an
 * outlier test with PriorFactor and NormalTail in DomainsFromSeries, and then replays merges with
 * Partition until that many clusters remain. Each merge is kept as a cluster numbered after the
 * rows, so Partition needs no new costs. Ties between candidates are broken by the order they were
 * made, which fixes the merge sequence for a given input.
 */
#include "Kernwell/domains.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Kernwell/core_atoms.h"
#include "Kernwell/ensemble.h"
#include "model/gathered_coords.h"
#include "model/state.h"

namespace quillon {

namespace {

// The domain tables of the program hold domains 1 to 9.
constexpr unsigned kMaxDomains = 9;

struct Candidate {
    float cost;
    std::uint32_t first, second;  // the clusters merged: first's rows come first
};

}  // namespace

// Example: with a length of 10, the vector loop adds values 0 to 7 into the lanes, and the tail
// loop adds values 8 and 9 after the lanes are summed.
float SquaredDistance(const float* a, const float* b, std::size_t length) {
    // Eight running sums side by side, so that the loop can run on vectors.
    float lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
        for (int l = 0; l < 8; ++l) {
            const float d = a[i + l] - b[i + l];
            lanes[l] += d * d;
        }
    float sum = 0;
    for (float lane : lanes) sum += lane;
    for (; i < length; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

// Works in double so that the products and the subtraction round only once, at the final cast to
// float.
float WardUpdate(std::size_t nX, std::size_t nY1, std::size_t nY2, float costXY1, float costXY2, float costY1Y2) {
    const double x = static_cast<double>(nX), y1 = static_cast<double>(nY1), y2 = static_cast<double>(nY2);
    return static_cast<float>(((x + y1) * costXY1 + (x + y2) * costXY2 - x * costY1Y2) / (x + y1 + y2));
}

WardClustering::WardClustering(const std::vector<float>& vectors, std::size_t n, std::size_t length)
    : rows_(n), clusters_(n) {
    if (n < 2) return;
    const std::uint64_t rowCount = n;
    // Candidates in the order they were made: pairs of rows (i, j) in row
    // order, then pairs (new cluster, older cluster).
    auto madeBefore = [rowCount](const Candidate& a, const Candidate& b) {
        // Row pairs map to low * n + high, all below n * n. A pair with a made cluster (id n or
        // more) maps past n * n in blocks of 2n per made id, which is wide enough for any partner
        // below 2n - 1. Example with n = 3: (1, 2) gives 5, and (3, 2) gives 9 + 0 + 2 = 11.
        auto order = [rowCount](const Candidate& c) -> std::uint64_t {
            const std::uint64_t low = std::min(c.first, c.second), high = std::max(c.first, c.second);
            if (high < rowCount) return low * rowCount + high;
            return rowCount * rowCount + (high - rowCount) * 2 * rowCount + low;
        };
        return order(a) < order(b);
    };
    // The heap's top is the cheapest candidate, the earliest made among equals.
    auto later = [&](const Candidate& a, const Candidate& b) {
        // The heap puts the largest element by this comparator on top, so a candidate that costs
        // more, or was made later at equal cost, counts as smaller.
        return a.cost > b.cost || (a.cost == b.cost && madeBefore(b, a));
    };

    // Costs between the clusters alive, by slot: a merged cluster takes the
    // slot of its first child.
    const PackedTriangle pairs(n);
    std::vector<float> cost(pairs.size());
    std::vector<Candidate> heap;
    heap.reserve(pairs.size() + n * 8);
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const float c = SquaredDistance(&vectors[i * length], &vectors[j * length], length);
            cost[pairs(i, j)] = c;
            heap.push_back({c, i, j});
        }
    std::make_heap(heap.begin(), heap.end(), later);

    // slot and alive cover every id that can exist: n rows plus n - 1 merges. live stays in id
    // order because erase keeps order and new ids are appended.
    std::vector<std::uint32_t> slot(2 * n - 1), live(n);
    std::vector<char> alive(2 * n - 1, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        slot[i] = live[i] = i;
        alive[i] = 1;
    }
    clusters_.reserve(2 * n - 1);
    while (live.size() > 1) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Candidate chosen = heap.back();
        heap.pop_back();
        // Candidates of clusters already merged stay in the heap and are skipped when popped.
        if (!alive[chosen.first] || !alive[chosen.second]) continue;
        const std::uint32_t a = chosen.first, b = chosen.second, made = static_cast<std::uint32_t>(clusters_.size());
        IVM_row_set merged;
        merged.left = a;
        merged.right = b;
        merged.rows = clusters_[a].rows + clusters_[b].rows;
        merged.mergeDistance = chosen.cost;
        merged.merged = true;
        clusters_.push_back(merged);
        alive[a] = alive[b] = 0;
        live.erase(std::remove_if(live.begin(), live.end(), [&](std::uint32_t id) { return id == a || id == b; }),
                   live.end());
        // The made cluster takes over the first child's slot, so its costs overwrite that child's
        // entries. b's slot is not read again because b is no longer alive.
        slot[made] = slot[a];
        for (std::uint32_t x : live) {
            const float c = WardUpdate(clusters_[x].rows, clusters_[a].rows, clusters_[b].rows,
                                       cost[pairs(slot[x], slot[a])], cost[pairs(slot[x], slot[b])], chosen.cost);
            cost[pairs(slot[x], slot[made])] = c;
            // The new cluster is the candidate's first member, so if this merge is chosen it
            // becomes the left child and its rows come first.
            heap.push_back({c, made, x});
            std::push_heap(heap.begin(), heap.end(), later);
        }
        // Appended only after the loop, so the new cluster is never paired with itself.
        live.push_back(made);
        alive[made] = 1;
    }
}

std::vector<float> WardClustering::MergeCosts() const {
    std::vector<float> costs;
    for (std::size_t id = rows_; id < clusters_.size(); ++id) costs.push_back(clusters_[id].mergeDistance);
    return costs;
}

std::vector<std::vector<std::size_t>> WardClustering::Partition(std::size_t count) const {
    std::vector<char> alive(clusters_.size(), 0);
    std::fill(alive.begin(), alive.begin() + static_cast<std::ptrdiff_t>(rows_), 1);
    // Replaying the first rows_ - count merges leaves count roots. Example: 4 rows and a count of
    // 2 replay ids 4 and 5. A count of 0 replays every merge, and a count at or above rows_
    // replays none.
    const std::size_t merges = rows_ > count ? rows_ - count : 0;
    for (std::size_t t = 0; t < merges && rows_ + t < clusters_.size(); ++t) {
        const IVM_row_set& c = clusters_[rows_ + t];
        alive[c.left] = alive[c.right] = 0;
        alive[rows_ + t] = 1;
    }
    std::vector<std::vector<std::size_t>> parts;
    // Parts follow the id order of their roots. The right child is pushed first, so the left
    // child's rows are listed first.
    for (std::size_t id = 0; id < clusters_.size(); ++id) {
        if (!alive[id]) continue;
        std::vector<std::size_t> rows, stack{id};
        while (!stack.empty()) {
            const std::size_t top = stack.back();
            stack.pop_back();
            if (!clusters_[top].merged) {
                rows.push_back(top);
                continue;
            }
            stack.push_back(clusters_[top].right);
            stack.push_back(clusters_[top].left);
        }
        parts.push_back(rows);
    }
    return parts;
}

std::vector<float> ErrorSumSeries(const std::vector<float>& mergeCosts) {
    std::vector<float> series;
    float sum = 0;
    for (float cost : mergeCosts) {
        // Sums not above FLT_MIN, such as sums from leading zero costs, are left out, so the
        // series can be shorter than the costs. Example: costs 0, 2, 4 give sums 0, 1, 3 and the
        // series 0, log 3.
        sum = static_cast<float>(sum + 0.5 * cost);
        if (sum > FLT_MIN) series.push_back(std::log(sum));
    }
    return series;
}

float PriorFactor(std::size_t n, float epsilon, float criticalPrecision, float prior) {
    // The test is negated so that a NaN epsilon also gives n. Example: prior 0.33 and n = 10 below
    // the critical precision give 10 * 0.67 / 0.33, about 20.3.
    if (!(epsilon < criticalPrecision)) return static_cast<float>(n);
    const float ratio = static_cast<float>((1.0 - prior) / prior);
    return static_cast<float>(n) * ratio;
}

float NormalTail(float z) {
    if (z < 1.0f) return 0.51f;
    if (!(z < 5.0f)) return 2.867e-7f;
    float sum = 0;
    // A left sum of the standard normal density from z up to 5 in steps of 0.01, added to the
    // fixed tail.
    for (float t = z; t < 5.0f; t += 0.01f) sum += static_cast<float>(std::exp(-0.5 * t * t));
    return 2.867e-7f + 0.01f * 0.39894226f * sum;
}

unsigned DomainsFromSeries(const std::vector<float>& series, float factor, float& pSingleDomain) {
    const std::size_t n = series.size();
    if (n < 2) return 1;
    double sum = 0, squares = 0;
    for (float v : series) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const float mean = static_cast<float>(sum / n);
    // The sample variance from the running sums. Rounding can leave it at zero or below for equal
    // values, which the next test catches.
    const double spread = static_cast<double>(n) / (n - 1) * (squares / n - static_cast<double>(mean) * mean);
    // Values all alike have no outlier.
    if (!(spread > 0)) return 1;
    const float deviation = static_cast<float>(std::sqrt(spread));
    unsigned domains = 1;
    // Example: five values, the last with z = 3 (tail near 0.0014), and factor 5 give p of about
    // 0.007, so the count becomes two. A next value with z = 0.5 gives p = 5 * 0.51 and stops the
    // count at 2. If every value fails, the count is n.
    for (std::size_t i = n - 1; i >= 1; --i) {
        const float p = factor * NormalTail((series[i] - mean) / deviation);
        if (i == n - 1) pSingleDomain = p;
        if (p >= 0.5f) return domains;
        ++domains;
    }
    return static_cast<unsigned>(n);
}

std::vector<float> ensemble::coreVectors() const {
    const std::size_t kc = coreRows.size();
    std::vector<float> row(atoms.size()), vectors(kc * kc);
    for (std::size_t c = 0; c < kc; ++c) {
        CopyRow(coreRows[c], row.data());
        // Row c of the kc-by-kc matrix holds the cube roots of core row c's entries at the core
        // columns.
        for (std::size_t d = 0; d < kc; ++d) vectors[c * kc + d] = std::pow(row[coreRows[d]], 1.0f / 3.0f);
    }
    return vectors;
}

unsigned ensemble::Kernwell(char mode, float& epsilonOut, float& pSingleDomain) {
    epsilonOut = Kernwell(mode);
    // Atoms outside the core keep domain 0, and without core rows every atom does.
    domainAtoms.clear();
    for (atom* a : atoms) a->domain = 0;
    const std::size_t kc = coreRows.size();
    unsigned domains = 0;
    std::vector<std::vector<std::size_t>> clusters;
    if (kc > 0) {
        const WardClustering ward(coreVectors(), kc, kc);
        const std::vector<float> series = ErrorSumSeries(ward.MergeCosts());
        domains = DomainsFromSeries(series, PriorFactor(series.size(), epsilon, criticalPrecision, prior),
                                    pSingleDomain);
        if (domains > kMaxDomains) {
            std::printf("  --Kernwell(): %u domains found, more than the %u the domain tables hold: clustered to %u\n",
                        domains, kMaxDomains, kMaxDomains);
            domains = kMaxDomains;
        }
        // Here domains is at least 1 and at most the core rows, so Partition gives one part per
        // domain, numbered from 1.
        clusters = ward.Partition(domains);
    }
    std::printf("  --Kernwell(): Found %u domains: \n", domains);
    std::string description;
    for (unsigned d = 1; d <= clusters.size(); ++d) {
        const std::vector<std::size_t>& members = clusters[d - 1];
        std::printf("                domain %u (Size:%5zu)", d, members.size());
        std::vector<std::size_t> byAtom;
        for (std::size_t c : members) {
            atom* a = atoms[coreRows[c]];
            domainAtoms.emplace(d, a);
            a->domain = d;
            if (DEBUG == -12) {
                a->WriteAtomDesc(description);
                std::printf("\n%36s%s", "", description.c_str());
            }
            byAtom.push_back(coreRows[c]);
        }
        // Members arrive in cluster order. Sorting their atom indices lists the residues in atom
        // order.
        std::sort(byAtom.begin(), byAtom.end());
        std::vector<atom*> inOrder;
        for (std::size_t r : byAtom) inOrder.push_back(atoms[r]);
        const std::vector<std::string> listed = ListedResidues(inOrder, mode);
        if (DEBUG == -11) PrintListing("  --Kernwell(): 2nd pass: ", listed);
        std::printf(" Core: %s\n", ResidueText(listed).c_str());
    }
    return domains;
}

}  // namespace quillon
