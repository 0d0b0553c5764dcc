// The command interpreter: the input is a script, the standard input of a
// batch session (command lines and the answers to their questions), run
// after a model and its restraints are read. Lines that name a path (hold a
// '/') are left out, so that a script writes only in the scratch directory,
// and no program is found to plot with.
#include <cstdlib>
#include <sstream>

#include "fuzz_session.h"

namespace {

std::string withoutPaths(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find('/') == std::string::npos) kept += line + "\n";
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    ::setenv("PATH", "", 1);
    RunScript("read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb\n"
              "read constraints xplor " QUILLON_FUZZ_DATA_DIR "/restraints.tbl\n" +
              withoutPaths(data, size));
    return 0;
}
