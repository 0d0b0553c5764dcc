// What the bias and the jackknife chi-square of one model share with the
// driver: the per-atom log ratios of the replicates of one chi-square
// analysis, and the normal tail of the last of a sample of values.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quillon {

// Per atom key, the log ratios of the replicates of one chi-square analysis
// in replicate order (the chosen model's last); emptied before each analysis.
extern std::map<std::string, std::vector<float>> local_X2s;
// The replicate being computed: 0 to R - 1 for the models of the reduced
// ensemble, then R for the chosen model.
extern std::size_t curGlobalModel;

// The probability that a normal value exceeds the last value, the mean and
// spread taken from the values before it (Abramowitz and Stegun 26.2.19);
// 0.5 for fewer than two values and for a last value at the mean.
float NormSample2pValue(const std::vector<float>& values);

}  // namespace quillon
