// The mmCIF coordinate reader: the input is an mmCIF file, read whole
// (every model), then a small restraint file is resolved in it and the
// usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    std::vector<std::string> commands = {"read mmCIF " + InputFile(data, size, "input.cif"),
                                         "read constraints xplor " QUILLON_FUZZ_DATA_DIR "/restraints.tbl"};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "");
    return 0;
}
