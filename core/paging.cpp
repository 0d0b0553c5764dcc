#include "core/paging.h"

#include <cctype>
#include <string>

#include "core/failure.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "core/session.h"

namespace quillon {

const char* const kPagePrompt = "\n   -- Type <return> or 'q' or 'e' <return> to quit -- ";

int ScreenPageLength(int reserved, int fallback) {
    if (!Interactive || Rows == 0) return fallback;
    int length = Rows - reserved;
    return length >= 1 ? length : fallback;
}

bool PauseListing(const char* prompt) {
    // The answer may end the listing or the command: a file written while
    // the screen lists would be cut there, so a command writes and closes
    // its file before its listing pauses, and none pauses while one is open.
    if (!Interactive || OutputFileOpen()) return false;
    std::string answer;
    if (!ReadAnswer(prompt, answer)) return true;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(answer.empty() ? ' ' : answer[0])));
    // q and e, which the pause offers, stop the listing ("quit" and "exit"
    // too); any other command line ends the command and runs next.
    if (first == 'q' || IsExitAnswer(answer)) return true;
    if (IsCommandLine(answer)) {
        RefuseAnswer(answer);
        return true;
    }
    return first == 'e';
}

Pager::Pager(std::FILE* out, int pageLength, const char* prompt)
    : pauses_(out == stdout && Interactive), pageLength_(pageLength > 0 ? pageLength : 1), prompt_(prompt) {}

bool Pager::LinePrinted() {
    if (stopped_) return false;
    if (!pauses_ || ++count_ % pageLength_ != 0) return true;
    stopped_ = PauseListing(prompt_);
    return !stopped_;
}

}  // namespace quillon
