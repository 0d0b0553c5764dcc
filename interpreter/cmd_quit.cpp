#include "interpreter/cmd_quit.h"

#include <cstdio>
#include <unistd.h>

#include "core/failure.h"
#include "core/state.h"
#include "interpreter/menu.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

void removeIfPresent(const char* name) {
    if (::access(name, F_OK) == 0) std::remove(name);
}

}  // namespace

void RemoveScratchFiles() {
    removeIfPresent("DELETE.ME");
    if (DEBUG <= 0) removeIfPresent("RandomDistances");
    removeIfPresent(kTmpHistFile);
}

void ExitCommand(int) {
    NoteInHistory(" Exit %s", Cmnd.c_str());
    RemoveScratchFiles();
    ExpNOE.clear();
    NOE.clear();
    MODELS.clear();
    const int status = ReportFailures();
    std::printf("\nQuillon>  *END* of program detected, BYE! ...\n");
    EndSession(status);
}

}  // namespace quillon
