// The coordinate readers beside PDB and mmCIF, the sequence reader and the
// buried-residue list: the input is read as an INSIGHT/DISCOVER archive, a
// CONGEN/CHARMM card file, a DISMAN file (its first model, then, when it
// holds several, all of them) and a sequence, then as the buried residues of
// a real ensemble, whose rotamers are tabulated, and the usual next steps run.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.crd");
    std::vector<std::string> commands = {"read coordinates insight " + input,
                                         "read coordinates charmm " + input,
                                         "read coordinates disman " + input,
                                         "read coordinates disman " + input,
                                         "read sequence " + input,
                                         "read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                                         "read buried " + input,
                                         "rotamer 1 rotamers.txt"};
    commands.insert(commands.end(), kNextSteps.begin(), kNextSteps.end());
    RunSession(commands, "1\nall\n");
    return 0;
}
