// The readers of the CYANA family: the input is read, against one model, as
// an upper-limit file of CYANA and of DISMAN, as a lower-limit file, as a
// dihedral file, as CYANA and PALES RDC tables and as a J-coupling file,
// then the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.upl");
    std::vector<std::string> commands = {"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read upl cyana " + input,
                                         "read lol cyana " + input,
                                         "read upl disman " + input,
                                         "read aco cyana " + input,
                                         "read rdc cyana " + input,
                                         "read rdc pales " + input,
                                         "read jcoup dyana " + input};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "");
    return 0;
}
