// Texts of decimal numbers as coordinate files print them: printf's "%.Nf"
// of N = 1 to 6 decimals, spread over the magnitudes given in turn, from a
// fixed seed so that a failure repeats.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon_test {

// `count` texts: value k lies in [-low, 1 - low) x magnitudes[k % size].
inline std::vector<std::string> PrintedDecimalTexts(int count, uint32_t seed, const std::vector<double>& magnitudes,
                                                    double low = 0.5, double span = 2.0) {
    std::vector<std::string> texts;
    uint32_t state = seed;
    for (int k = 0; k < count; ++k) {
        state = state * 1664525u + 1013904223u;
        const int decimals = 1 + static_cast<int>(state % 6);
        state = state * 1664525u + 1013904223u;
        const double magnitude = magnitudes[static_cast<size_t>(k) % magnitudes.size()];
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals,
                      (static_cast<double>(state) / 4294967296.0 * span - low) * magnitude);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace quillon_test
