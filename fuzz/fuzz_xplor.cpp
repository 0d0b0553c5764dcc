// The XPLOR/CNS restraint reader: the input is a restraint file, read
// against one model, then the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    std::vector<std::string> commands = {"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read constraints xplor " + InputFile(data, size, "input.tbl")};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "");
    return 0;
}
