// The NEF reader: the input is a NEF file read whole after a model
// (sequence, shifts and the distance, dihedral and RDC restraint frames),
// then the usual next steps run and the restraints are written as NEF again.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    std::vector<std::string> commands = {"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read nef " + InputFile(data, size, "input.nef") + " all"};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    commands.push_back("write nef out.nef");
    RunSession(commands, "");
    return 0;
}
