#include "interpreter/cmd_quit.h"

#include <cstdio>

#include "core/failure.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "interpreter/menu.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

// A file of that name that this run did not write is the user's.
void removeIfWritten(const char* name) {
    if (ScratchWritten(name)) std::remove(name);
}

}  // namespace

void RemoveScratchFiles() {
    removeIfWritten("DELETE.ME");
    if (DEBUG <= 0) removeIfWritten("RandomDistances");
    removeIfWritten(kTmpHistFile);
}

void ExitCommand(int) {
    NoteInHistory(" Exit %s", Cmnd.c_str());
    RemoveScratchFiles();
    const int status = ReportFailures();
    std::printf("\nQuillon>  *END* of program detected, BYE! ...\n");
    EndSession(status);
}

}  // namespace quillon
