/*
 * Turns command words into numbers within a range. NumberIn and WholeNumberIn parse a word with
 * the field readers and check the range. The Take functions store the value, or print the refusal,
 * mark the command failed and leave the target unchanged. The IfGiven forms succeed at once on an
 * absent word.
 */
#include "core/number_words.h"

#include <cctype>

#include <cmath>
#include <cstdio>

#include "core/columns.h"
#include "core/failure.h"
#include "core/prompts.h"
#include "core/text.h"

namespace quillon {

namespace {

bool within(double value, const NumberRange& range) {
    // Both ends are included, and a value that is not finite is refused whatever the range.
    return std::isfinite(value) && value >= range.lowest && value <= range.highest;
}

// An end of a range as a user writes it: whole ends without a point.
std::string endText(double end) {
    // For example, 9999 gives "9999", and 1e30 is past 1e15 so it gives "1e+30" rather than
    // thirty-one digits; 0.5 gives "0.5".
    return std::floor(end) == end && std::fabs(end) < 1e15 ? Formatted("%.0f", end) : Formatted("%g", end);
}

bool refuse(const char* tag, const std::string& word, const NumberRange& range, bool whole) {
    std::printf("  > %s: %s: nothing done\n", tag, NumberRefusal(word, range, whole).c_str());
    MarkCommandFailed();
    return false;
}

}  // namespace

std::optional<double> NumberIn(const std::string& word, const NumberRange& range) {
    double value = 0;
    if (FieldDouble(word, value) && within(value, range)) return value;
    return std::nullopt;
}

std::optional<int> WholeNumberIn(const std::string& word, const NumberRange& range) {
    long long value = 0;
    // The range is checked on the long long before the value is narrowed to int.
    if (FieldInteger(word, value) && within(static_cast<double>(value), range)) return static_cast<int>(value);
    return std::nullopt;
}

std::string NumberRefusal(const std::string& word, const NumberRange& range, bool whole) {
    return Formatted("`%s' is no %s%s from %s to %s", Excerpt(word).c_str(), whole ? "whole " : "", range.what,
                     endText(range.lowest).c_str(), endText(range.highest).c_str());
}

bool TakeNumber(const char* tag, const std::string& word, const NumberRange& range, double& value) {
    const std::optional<double> number = NumberIn(word, range);
    // A refused word leaves value untouched, because refuse always returns false.
    if (!number) return refuse(tag, word, range, false);
    value = *number;
    return true;
}

bool TakeNumber(const char* tag, const std::string& word, const NumberRange& range, float& value) {
    double number = 0;
    if (!TakeNumber(tag, word, range, number)) return false;
    value = static_cast<float>(number);
    return true;
}

bool TakeWholeNumber(const char* tag, const std::string& word, const NumberRange& range, int& value) {
    const std::optional<int> number = WholeNumberIn(word, range);
    if (!number) return refuse(tag, word, range, true);
    value = *number;
    return true;
}

bool TakeNumberIfGiven(const char* tag, const std::string& word, const NumberRange& range, float& value) {
    // An absent word counts as success and keeps the default; a given word must still pass.
    return IsAbsent(word) || TakeNumber(tag, word, range, value);
}

bool TakeWholeNumberIfGiven(const char* tag, const std::string& word, const NumberRange& range, int& value) {
    return IsAbsent(word) || TakeWholeNumber(tag, word, range, value);
}

// For example, "-5", ".5", "+.5" and "5x" begin as numbers; "-x", "." and "e5" do not.
bool BeginsAsNumber(const std::string& word) {
    size_t at = 0;
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
    if (at < word.size() && word[at] == '.') ++at;
    return at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]));
}

}  // namespace quillon
