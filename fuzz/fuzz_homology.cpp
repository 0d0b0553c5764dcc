// The alignment-column reader: the input is listed as an alignment of four
// and of six columns (evaluate homa), and carries random restraints of one
// model over to a target in four columns (homa, then cambia on the
// restraints held) and in six (homa).
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.aln");
    const std::string model = QUILLON_FUZZ_DATA_DIR "/model.pdb";
    RunSession({"read pdb " + model, "evaluate homa " + input + " 4", "evaluate homa " + input + " listing.txt 6",
                "homa " + model + " " + input + " 40 0 -7 all hom 4", "cambia",
                "homa " + model + " " + input + " 40 0 -7 con chains 6"},
               input + "\n");
    return 0;
}
