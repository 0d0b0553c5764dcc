// The lines (or statements) of a file in forms its reader does not take,
// counted by form: a file of such lines says what it holds, each form once
// with its count and its first line, instead of reading as nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class LinesPassedOver {
public:
    // One more line of the form named `form` (as the message names it), at
    // line `line` of the file, whose text is `text`.
    void Add(const std::string& form, int line, std::string_view text);
    bool Empty() const { return forms_.empty(); }

    // For each form, in the order first met: "LEAD ** 318 lines of the form
    // `AtomPair', which this reader does not take (TAKES), passed over; the
    // first at line 1: AtomPair CA 3 CA 7 BOUNDED 1.8 5.0 0.3 NOE". `units`
    // names what is counted ("lines", "statements").
    void Tell(const char* lead, const char* units, const char* takes) const;

private:
    struct Form {
        std::string name;
        int count = 0, firstLine = 0;
        std::string firstText;
    };
    std::vector<Form> forms_;
};

}  // namespace quillon
