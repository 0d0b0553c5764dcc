// Opens a file of the small test library in tests/data/minilib.
#pragma once
#include <cstdio>
#include <string>

namespace quillon_test {

inline std::FILE* OpenMiniLib(const std::string& name) {
    return std::fopen((std::string(QUILLON_TEST_DATA) + "/minilib/" + name).c_str(), "r");
}

}  // namespace quillon_test
