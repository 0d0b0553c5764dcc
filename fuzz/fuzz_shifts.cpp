// The chemical-shift list reader: the input is a shift list (any form: the
// reader finds it from the contents), read with a model and its restraints
// held, so that the restraints' NEF rows are made again with the shifts;
// then the NEF file is written.
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    RunSession({"read pdb " QUILLON_FUZZ_DATA_DIR "/model.pdb",
                "read constraints xplor " QUILLON_FUZZ_DATA_DIR "/restraints.tbl",
                "read shifts " + InputFile(data, size, "input.str"), "write nef out.nef"},
               "all\n");
    return 0;
}
