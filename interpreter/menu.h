// The command loop.
#pragma once

namespace quillon {

// Reads and runs commands until quit or the end of input; returns the exit status.
int menu();

}  // namespace quillon
