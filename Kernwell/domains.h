// The domains of the well-defined core: the core rows of the variance matrix
// clustered agglomeratively by Ward's criterion (atoms whose variance
// profiles over the core are alike form one rigid domain), and the number
// of domains from the series of the logarithms of the clustering's error sum
// of squares, by an outlier test weighted by the prior.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

// The Ward merge cost of two single rows: the squared distance of their
// transformed vectors.
float SquaredDistance(const float* a, const float* b, std::size_t length);

// The Lance-Williams update for Ward's method on squared distances: the cost
// of merging X with the cluster made of Y1 and Y2, from the costs of X with
// each and the cost of merging Y1 with Y2 (n: the numbers of rows).
float WardUpdate(std::size_t nX, std::size_t nY1, std::size_t nY2, float costXY1, float costXY2, float costY1Y2);

// One cluster of rows (IVM_row_set): a single row (no children) or the
// merge of two earlier clusters, numbered in the order they were made: the
// rows 0..n-1 first, then one for each merge.
struct IVM_row_set {
    std::uint32_t left = 0, right = 0;  // the children of a merged cluster
    std::size_t rows = 1;
    float mergeDistance = 0;  // the cost of the merge that made it
    bool merged = false;
};

// Ward clustering of n rows down to one cluster. Candidate merges are taken
// by cost, and among equal costs in the order they were made: the pairs of
// single rows in row order, then, after each merge, the pairs of the new
// cluster with every remaining cluster in the order those were made.
class WardClustering {
public:
    // n vectors of `length` values, row after row.
    WardClustering(const std::vector<float>& vectors, std::size_t n, std::size_t length);
    // The clusters made, the rows first; cluster n + t is merge t.
    const std::vector<IVM_row_set>& clusters() const { return clusters_; }
    std::size_t rows() const { return rows_; }
    // The costs of the merges, in merge order.
    std::vector<float> MergeCosts() const;
    // The clusters left when `count` remain (1 to the number of rows), in the
    // order they were made; each as its rows, first child's rows first.
    std::vector<std::vector<std::size_t>> Partition(std::size_t count) const;

private:
    std::size_t rows_;
    std::vector<IVM_row_set> clusters_;
};

// The Ward error sum of squares after each merge (half of each cost added)
// as the series of its logarithms; a sum of 0 adds nothing.
std::vector<float> ErrorSumSeries(const std::vector<float>& mergeCosts);

// The weight of the tail probabilities of a series of n values: n, or
// n (1 - prior) / prior when epsilon is below the critical precision.
float PriorFactor(std::size_t n, float epsilon, float criticalPrecision, float prior);

// The upper tail of the standard normal beyond z as the analysis sums it:
// 0.51 below 1, a fixed small tail from 5 on (and for not a number), in
// between a sum in steps of 0.01 up to 5.
float NormalTail(float z);

// The number of domains the series asks for: its values tested from the last
// towards the second as outliers of the series; each value that fails the
// test (factor times its tail below 0.5) adds a domain. pSingleDomain gets
// the probability of the last value; a series of fewer than two values
// gives one domain and leaves it as it was.
unsigned DomainsFromSeries(const std::vector<float>& series, float factor, float& pSingleDomain);

}  // namespace quillon
