// Linked into every test program (not into the support library, whose
// unused objects a program leaves out): the reads of the tests are checked
// (model/state_fingerprint.h), those the program under test makes in batch
// mode as well, as it inherits the environment.
#include <cstdlib>

namespace {

const bool readsChecked = ::setenv("QUILLON_CHECK_READS", "1", 1) == 0;

}  // namespace
