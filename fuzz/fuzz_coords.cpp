// The coordinate readers beside PDB and mmCIF, and the sequence reader: the
// input is read as an INSIGHT/DISCOVER archive, a CONGEN/CHARMM card file, a
// DISMAN file (its first model, then, when it holds several, all of them)
// and a sequence, then the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.crd");
    std::vector<std::string> commands = {"read coordinates insight " + input, "read coordinates charmm " + input,
                                         "read coordinates disman " + input, "read coordinates disman " + input,
                                         "read sequence " + input};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "1\nall\n");
    return 0;
}
