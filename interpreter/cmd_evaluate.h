// evaluate: structure and restraint evaluations of the models.
#pragma once

namespace quillon {

void EvaluateCommand(int token);

}  // namespace quillon
