// The alignment (Saupe order) tensor of one model in one alignment medium,
// fitted to the residual dipolar couplings held by linear least squares
// through a truncated singular value decomposition; the back-calculated
// couplings and their deviations are stored in the RDC records per medium
// and model.
#pragma once
#include <array>
#include <cstdio>
#include <string>

namespace quillon {

// The most couplings one fit takes.
constexpr int kMaxFittedRdcs = 1000;
// The fewest couplings that fix the five independent elements of the tensor.
constexpr int kFewestFittedRdcs = 5;

struct AlignmentFit {
    enum class Outcome {
        Fitted,
        TooFew,   // fewer than kFewestFittedRdcs rows: nothing fitted or stored
        TooMany,  // more than kMaxFittedRdcs couplings held: nothing done
    };
    Outcome outcome = Outcome::TooFew;
    int rows = 0;                       // couplings fitted, K
    std::array<double, 5> saupe{};      // Syy, Szz, Sxy, Sxz, Syz
    std::array<double, 3> principal{};  // Sxx, Syy, Szz, |Sxx| <= |Syy| <= |Szz|
    float da = 0, rhombicity = 0;       // Da in N-H Hz, R
    float q = 0, qPrime = 0, rms = 0;   // quality factors, weighted RMS (Hz)
    int svdInfo = 0;
};

// Whether an RDC code passes the code filter: "all" passes every code; else
// the code's text up to its last '*' or '#' (all of it when it holds
// neither) must begin the RDC's code.
bool RdcCodeAccepted(const char* rdcCode, const std::string& code);

// Fits the tensor of `model` to the RDCs of `medium` (1..39) whose code the
// filter accepts, and stores each fitted coupling's back-calculated value
// and deviation for that medium and model. Couplings of an unknown bond
// type, and those whose atoms give no pair in the model, are skipped with a
// warning.
// Its trace lines (DEBUG) that belong with the result go to `trace`.
AlignmentFit FitAlignmentTensor(int model, int medium, const std::string& code, std::FILE* trace = stdout);

// True for a medium an RDC can be held in (1..MAXMEDIA - 1); false, after a
// line saying so, for any other.
bool AcceptedRdcMedium(int medium);

// Fits as FitAlignmentTensor and writes the model's result line to `out`
// (with too few couplings, a line saying that nothing was fitted).
AlignmentFit::Outcome CalcDar(int model, int medium, const std::string& code, std::FILE* out);

}  // namespace quillon
