/*
 * Collects the lines a reader passes over into one entry per form name, in the order first met,
 * holding a count and the number and shortened text of the first line; Tell prints one warning per
 * form.
 */
#include "restraints/lines_passed_over.h"

#include <algorithm>
#include <cstdio>

#include "core/text.h"

namespace quillon {

namespace {

// The first line is shown up to this many characters.
constexpr size_t kShownText = 120;

}  // namespace

void LinesPassedOver::Add(const std::string& form, int line, std::string_view text) {
    // The forms are found by linear search on the name.
    auto it = std::find_if(forms_.begin(), forms_.end(), [&form](const Form& f) { return f.name == form; });
    if (it == forms_.end()) {
        // The text is cut to 120 characters and then trimmed; " ..." marks a longer line. A
        // 200-character line shows its first 120 characters, trimmed, followed by " ...".
        std::string shown = Trimmed(text.substr(0, kShownText));
        if (text.size() > kShownText) shown += " ...";
        // The count starts at 0 and is incremented just below, so the line that creates a form
        // counts as one.
        forms_.push_back(Form{form, 0, line, shown});
        it = forms_.end() - 1;
    }
    ++it->count;
}

void LinesPassedOver::Tell(const char* lead, const char* units, const char* takes) const {
    for (const Form& f : forms_)
        std::printf("%s ** %d %s of the form %s, which this reader does not take (%s), passed over; the first at line "
                    "%d: %s\n",
                    lead, f.count, units, f.name.c_str(), takes, f.firstLine, f.firstText.c_str());
}

}  // namespace quillon
