#include "interpreter/cmd_evaluate.h"

#include <cstdio>
#include <string>
#include <strings.h>

#include "core/state.h"
#include "core/text.h"
#include "interpreter/cmd_expect.h"
#include "interpreter/evaluate_driver.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

// The evaluations of their own that this version does not offer yet.
bool notBuiltYet(const std::string& word) {
    if (word.find("net") != std::string::npos) return true;
    for (const char* w : {"pack", "dar", "proc", "rama", "kab", "hbo", "homa", "gyr", "ine"})
        if (strncasecmp(word.c_str(), w, std::char_traits<char>::length(w)) == 0) return true;
    return false;
}

}  // namespace

void EvaluateCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory(" %s", Cmnd.c_str());
    if (notBuiltYet(Option1)) {
        std::printf("Quillon> the `evaluate %s' command is not available yet in this version\n", Option1.c_str());
        return;
    }
    if (StartsWithNoCase(Option1, "expe")) return EvaluateExpected();
    std::printf("Quillon> evalting %60s\n", Cmnd.c_str());
    DriverEvaluate(Cmnd);
}

}  // namespace quillon
