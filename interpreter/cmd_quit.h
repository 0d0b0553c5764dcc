// exit and quit: the scratch files are removed and the session ends.
#pragma once

namespace quillon {

void ExitCommand(int token);
// Removes the scratch files of the current directory that the program made:
// DELETE.ME, tmpHistFileQuillon and (unless debugging) RandomDistances. The
// error reports ErrorsInNoes* and ErrorsInRdcs* are the user's and stay.
void RemoveScratchFiles();

}  // namespace quillon
