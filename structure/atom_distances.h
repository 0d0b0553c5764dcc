// Distances between atoms named by residue and atom specifications, over
// the models (the distance, residue, calibration and library items of the
// evaluate command), and between the backbone protons of every model. The
// pairs are found apart from the lines that report them.
#pragma once
#include <cstdio>
#include <functional>
#include <vector>

namespace quillon {

// The cut-off of a measure that has none.
constexpr float kNoDistanceLimit = 9999.09f;

// The sums over the pairs measured within a cut-off (double precision; the
// lowest and highest start at 9999.09 and -9999.09).
struct DistanceTally {
    int count = 0;
    double sum = 0, sum6 = 0;  // the distances and their -6th powers
    float lowest = 9999.09f, highest = -9999.09f;

    void add(float d);
    // 0 without a pair, never 0 / 0.
    double average() const;
    double sixthPowerMean() const;  // sum6 / count
    double inverse6Sum() const;     // sum6^(-1/6), the r^-6 sum
};

// Two atoms of a model (indices of its PDB) and their distance.
struct MeasuredPair {
    int model = 0, first = 0, second = 0;
    float distance = 0;
};

// Whether two specifications selected atoms in any model measured.
struct SelectedAtoms {
    bool first = false, second = false;
};

// Calls visit with every pair of atoms within the cut-off that the two
// specifications select, in the models the text names ("*" every model,
// else one number from 0 to the average slot): in model order, each first
// atom in model order with its partners in model order. A specification is
// a residue ("12", "A:12", "*" any, "#" the first atom's own, "i1" the one
// after it) and an atom name ("ca", "hb*"). With allPairs every ordered pair
// of two different atoms is visited; without it each unordered pair once,
// from the atom that stands first when both orders are selected. False,
// after a message, when the text names no model or a specification does not
// fit. `selected`, when given, tells which specifications selected atoms.
bool ForEachAtomPair(const char* models, const char* res1, const char* name1, const char* res2, const char* name2,
                     bool allPairs, float cutoff, const std::function<void(const MeasuredPair&)>& visit,
                     SelectedAtoms* selected = nullptr);

// Every pair of backbone protons (H, HA, 1HA, 2HA, 3HA) of every model
// within the cut-off, each once, in model order.
void ForEachBackbonePair(float cutoff, const std::function<void(const MeasuredPair&)>& visit);

// The measure of the evaluate command: with listPairs every pair and the
// summary on the terminal and to out, or why there is no distance (a
// specification that selects no atom fails the command); without it the
// count line on the
// terminal, and to out the library line of a standard bond named in lower
// case ("n" "ca", "c" "n", "n" "h", "ca" "cb", "ca" "c", "ca" "ha").
void any_distance(const char* models, const char* res1, const char* name1, const char* res2, const char* name2,
                  std::FILE* out, int listPairs, int allPairs, float cutoff);

// The backbone protons' pairs within the cut-off written to out; below the
// limit of no cut-off their count on the terminal and to out.
void any_distance_backbone(std::FILE* out, float cutoff);

// The counts of proton pairs and of backbone-proton pairs at each cut-off
// (falling), each set of pairs found once per model: the calibration item.
void CalibrationCounts(const std::vector<float>& cutoffs, std::FILE* out);

}  // namespace quillon
