// The NEF reader: the input is a NEF file read whole after a model
// (sequence, shifts, the distance, dihedral and RDC restraint frames and the
// spectra with their peaks), then the usual next steps run, everything is
// written as NEF again and the peak tables are written.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    std::vector<std::string> commands = {"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read nef " + InputFile(data, size, "input.nef") + " all"};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    commands.push_back("write nef out.nef");
    commands.push_back("write peaklist * peaks.txt");
    RunSession(commands, "");
    return 0;
}
