// Which models of the ensemble hold atoms. A model without atoms (one that
// `initial N` emptied) takes part in no figure and no file of the ensemble:
// the commands that go over every model take the models these give and say
// which they left out.
#pragma once
#include <cstdio>
#include <vector>

namespace quillon {

// The models 1..total_models that hold atoms, in order.
std::vector<int> ModelsWithAtoms();
// The line under `tag`, on `out`, that names the models 1..total_models
// without atoms, which the command leaves out; nothing when every model
// holds atoms.
void SayModelsWithoutAtomsLeftOut(const char* tag, std::FILE* out = stdout);

}  // namespace quillon
