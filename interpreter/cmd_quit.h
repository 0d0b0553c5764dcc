// exit and quit: the scratch files are removed and the session ends.
#pragma once

namespace quillon {

void ExitCommand(int token);
// Removes the scratch files of the current directory that this run wrote:
// DELETE.ME, tmpHistFileQuillon and (unless debugging) RandomDistances; a
// file of such a name that the run did not write is the user's and stays, as
// do the error reports ErrorsInNoes* and ErrorsInRdcs*.
void RemoveScratchFiles();

}  // namespace quillon
