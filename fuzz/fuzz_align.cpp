// The PIR alignment reader: the input is read as an alignment and written
// again in four columns, then read as a sequence file (PIR and FASTA
// entries are sequence files too).
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon_fuzz;
    StartOnce();
    const std::string input = InputFile(data, size, "input.ali");
    RunSession({"read align pir " + input, "write align x out.aln", "read sequence " + input}, "\n");
    return 0;
}
