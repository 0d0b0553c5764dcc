// The entry of the well-defined-core analysis, called by the interpreter as
// a program started from a shell is: word 0 "kernwell", word 1 the
// coordinate file name (its base name names the output files), then option
// words (-all, -bb, -heavy, -noe, -trace, -selected; -p PRIOR, -e PRECISION;
// one task: -r N onto model N, -bi N the bias of model N, -x N the jackknife
// chi-square of model N; by default the models go onto their mean).
//
// One run builds the models afresh from MODELS, finds the core and its
// domains, runs its task and leaves CoreRes, the domain tables, the domain
// numbers, coordinates and B factors in MODELS and its output files.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Kernwell/ensemble.h"
#include "Kernwell/pdb.h"

namespace quillon {

// What the option words ask for.
struct KernwellRun {
    char mode = KW_BB;
    char task = 'A';  // A onto the mean, R onto model N, B the bias of model N, X the jackknife of model N
    long model = 0;   // N
    float prior = 0.33f, criticalPrecision = 0.37f;
};

// The options of words 2 on; nothing, after the line that refuses it and
// with the command failed, for a word of no option and for a value option
// without a number in its range (a prior between 0 and 1, a model number).
std::optional<KernwellRun> ReadKernwellOptions(const std::vector<std::string>& words);

// The usage text, on the standard error stream.
void print_help();

// One Pdb per model of MODELS, in order, up to the first model without
// atoms; atoms becomes the atom list of the first. False, with none, at a
// model whose atoms the core's PDB files could not hold (GetLineKernwell()).
bool GetPdbData(std::vector<Pdb>& models, std::vector<atom*>& atoms);

// Runs the analysis with these words. An ensemble of fewer than two models
// with atoms, or a task naming a model the run does not hold, is refused
// with its line: nothing is changed and the command is marked failed.
// True when the analysis ran (not for the usage text or a refusal).
bool KWmain(const std::vector<std::string>& words);

// The name an output file begins with: the file name of the path cut before
// its last "." (the whole name when it has none).
std::string KernwellBaseName(const std::string& path);

}  // namespace quillon
