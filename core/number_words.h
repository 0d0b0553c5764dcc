// The numbers a command takes from the words of its line and from the
// answers to its questions, all read by one rule. A number is a whole word
// in decimal notation (a sign, digits, a point, an exponent), never the
// digits a longer word begins with, a hexadecimal number, an infinity or NaN,
// and it lies within the range of what it names (which never goes beyond
// what the value is kept in). Anything else is refused with the word and the
// range, and the command changes nothing: a typo never becomes a 0 or the
// first digits of a word.
#pragma once
#include <optional>
#include <string>

namespace quillon {

// What a number names and the values it may take, both ends included.
struct NumberRange {
    const char* what;  // "model number", "cut-off"
    double lowest;
    double highest;
};

// Ranges that several commands share: the residue numbers the columns of a
// PDB file hold, the media the RDC tables have slots for, and the cut-offs
// of the energy and the RMSD that mark models as bad.
inline constexpr NumberRange kResidueNumbers{"residue number", -999, 9999};
inline constexpr NumberRange kRdcMedia{"RDC medium", 1, 39};
inline constexpr NumberRange kEnergyCutoffs{"energy cut-off", -1e30, 1e30};
inline constexpr NumberRange kRmsdCutoffs{"RMSD cut-off in A", 0, 9999};

// Whether a word begins as a number does: a digit, or a sign or point
// before one. Where a number or a name may stand, such a word is the
// number, which its range then judges: "-5" or "5x" is refused, never a
// file name.
bool BeginsAsNumber(const std::string& word);

// The range of a number kept in a float, for options that take any number
// (and give their own meaning to those outside what they use).
constexpr NumberRange FloatRange(const char* what) { return {what, -3.4028234663852886e38, 3.4028234663852886e38}; }

// The value of a word that is a number within the range; nothing for any
// other word. A whole number is written without a point or an exponent.
std::optional<double> NumberIn(const std::string& word, const NumberRange& range);
std::optional<int> WholeNumberIn(const std::string& word, const NumberRange& range);

// Why a word is refused: "`1e308' is no cut-off from 0 to 2".
std::string NumberRefusal(const std::string& word, const NumberRange& range, bool whole);

// A number of the command's line. False, after the line
// "  > TAG: `WORD' is no WHAT from LOW to HIGH: nothing done" and with the
// command failed, for a word that is none within the range.
bool TakeNumber(const char* tag, const std::string& word, const NumberRange& range, double& value);
bool TakeNumber(const char* tag, const std::string& word, const NumberRange& range, float& value);
bool TakeWholeNumber(const char* tag, const std::string& word, const NumberRange& range, int& value);

// The same for a word that may be left out (empty or "unknown"): the value
// stays as it is (its default) when it is.
bool TakeNumberIfGiven(const char* tag, const std::string& word, const NumberRange& range, float& value);
bool TakeWholeNumberIfGiven(const char* tag, const std::string& word, const NumberRange& range, int& value);

}  // namespace quillon
