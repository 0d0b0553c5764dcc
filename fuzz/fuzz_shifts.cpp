// The chemical-shift list reader: the input is a shift list (any form: the
// reader finds it from the contents), read with a model and its restraints
// held, so that the restraints' NEF rows are made again with the shifts;
// then the NEF file is written. Then the same with the model's sequence
// alone held, whose residues name the shifts of lists that name none.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.str");
    RunSession({"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                "read constraints xplor " QUILLON_FUZZ_DATA_DIR "/restraints.tbl", "read shifts " + input,
                "write nef out.nef"},
               "all\n");
    RunSession({"read sequence " QUILLON_FUZZ_DATA_DIR "/model.seq", "read shifts " + input, "write nef out.nef"},
               "171\nall\n");
    return 0;
}
