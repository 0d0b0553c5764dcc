// Runs the reference scripts of tests/py (numpy) on a PDB file and keeps
// their figures: an independent computation to check model information,
// dihedrals and RMSDs against.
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

// What a reference script of tests/py prints for the arguments; empty when
// it failed.
inline std::string RunReferenceScript(const std::string& script, const std::string& arguments) {
    const std::string path = std::string(QUILLON_TEST_DATA) + "/../py/" + script;
    const std::string command = "/usr/bin/python3 '" + path + "' " + arguments;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "";
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    return ::pclose(p) == 0 ? text : "";
}

// Calls fact(key, rest) for every line "KEY values..." of a script's text.
template <typename Fact>
void ForEachReferenceFact(const std::string& text, Fact fact) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        w >> key;
        fact(key, w);
    }
}

inline ReferenceFigures ComputeReferenceFigures(const std::string& pdbPath) {
    ReferenceFigures f;
    const std::string text = RunReferenceScript("reference_model_info.py", "'" + pdbPath + "'");
    f.ok = !text.empty();
    ForEachReferenceFact(text, [&](const std::string& key, std::istringstream& w) {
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
    });
    return f;
}

// The RMSDs of tests/py/reference_rmsd.py between the models of a PDB file
// in residues first..last: each model fitted onto `reference`, and every
// pair as the models stand (backbone, heavy atoms).
struct ReferenceRmsds {
    bool ok = false;
    std::map<int, double> fitted;                                       // by model
    std::map<std::pair<int, int>, std::pair<double, double>> standing;  // (i, j) -> backbone, heavy
};

inline ReferenceRmsds ComputeReferenceRmsds(const std::string& pdbPath, int first, int last, int reference) {
    ReferenceRmsds f;
    const std::string text = RunReferenceScript("reference_rmsd.py", "'" + pdbPath + "' " + std::to_string(first) +
                                                                         " " + std::to_string(last) + " " +
                                                                         std::to_string(reference));
    f.ok = !text.empty();
    ForEachReferenceFact(text, [&](const std::string& key, std::istringstream& w) {
        if (key == "rmsd") {
            int model;
            w >> model >> f.fitted[model];
        } else if (key == "standing") {
            int i, j;
            w >> i >> j;
            w >> f.standing[{i, j}].first >> f.standing[{i, j}].second;
        }
    });
    return f;
}

}  // namespace quillon_test
