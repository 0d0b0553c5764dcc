// The NMR-STAR reader: the input is an NMR-STAR file, read whole (sequence,
// shifts, restraints and conformer frames), then the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    std::vector<std::string> commands = {"read star " + InputFile(data, size, "input.str") + " all"};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "");
    return 0;
}
