// The RDC alignment tensor fitted to every model: `evaluate dar` reports
// it per medium on the screen or in a file, `write DaR` into a data file.
#pragma once
#include <string>

namespace quillon {

// What `evaluate dar` fits: the RDC code filter, the models ("all" or a
// model number) and the medium (98 or more for every medium), reported on
// the screen or in the named file.
struct AlignmentRequest {
    std::string code = "all", models = "all", file;
    int medium = 99;
};

// True when RDCs and models are held; false, after a line saying which is
// missing, with the command failed.
bool HaveRdcsAndModels();

// evaluate dar: the tensor of each chosen model in each chosen medium.
void EvaluateAlignment(const AlignmentRequest& request);

// write DaR [MEDIUM]: the tensor of every model in one medium (1 unless
// named) into "DaR<medium>_data".
void WriteAlignmentTensors(const std::string& mediumWord);

}  // namespace quillon
