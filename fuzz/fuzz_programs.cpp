// The readers of other programs' restraint files: the input is read, against
// one model, as a CONGEN distance and dihedral file, a DISCOVER file (all of
// it and its dihedrals alone), an IMPACT,
// a ROSETTA, an ECEPP, a GROMACS distance and RDC and an AMBER file, then
// the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.cst");
    std::vector<std::string> commands = {"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read constraints congen " + input,
                                         "read aco congen " + input,
                                         "read constraints discover " + input,
                                         "read aco discover " + input,
                                         "read constraints impact " + input,
                                         "read constraints rosetta " + input,
                                         "read constraints ecepp " + input,
                                         "read upl gromacs " + input,
                                         "read rdc gromacs " + input,
                                         "read constraints amber " + input};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "");
    return 0;
}
