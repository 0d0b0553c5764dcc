// check: the geometry screen of every model and the disulfide bridges;
// delete (remove): models out of the ensemble by number, range or criterion.
#pragma once

namespace quillon {

void CheckCommand(int token);
void DeleteCommand(int token);

}  // namespace quillon
