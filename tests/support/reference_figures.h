// Runs tests/py/reference_model_info.py (numpy) on a PDB file and keeps its
// figures: an independent computation to check model information and
// dihedrals against.
#pragma once
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quillon_test {

struct ReferenceFigures {
    bool ok = false;
    std::map<char, int> counts;  // by element C H O N S
    double weight = 0, rog = 0, centre[3] = {0, 0, 0};
    std::map<std::pair<int, std::string>, double> dihedral;  // (residue number, angle) -> degrees

    bool hasDihedral(int res, const std::string& angle) const { return dihedral.count({res, angle}) > 0; }
};

inline ReferenceFigures ComputeReferenceFigures(const std::string& pdbPath) {
    ReferenceFigures f;
    const std::string script = std::string(QUILLON_TEST_DATA) + "/../py/reference_model_info.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + pdbPath + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return f;
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    f.ok = ::pclose(p) == 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        w >> key;
        if (key == "counts") {
            for (char e : std::string("CHONS")) w >> f.counts[e];
        } else if (key == "weight") {
            w >> f.weight;
        } else if (key == "centre") {
            w >> f.centre[0] >> f.centre[1] >> f.centre[2];
        } else if (key == "rog") {
            w >> f.rog;
        } else if (key == "dihedral") {
            int res;
            std::string angle;
            double value;
            w >> res >> angle >> value;
            f.dihedral[{res, angle}] = value;
        }
    }
    return f;
}

}  // namespace quillon_test
