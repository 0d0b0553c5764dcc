// The start value of every global of core/session.h, written once, in the
// form of model/start_values.h: the definitions take these values, the
// reset to start-up gives every one of them back, and the full reset of the
// `initial` command gives back those marked Restart.
//
//   X(global, its start value as constructor arguments, Restart | Keep)
#pragma once

#include "core/capacities.h"
#include "core/session.h"

namespace quillon {

// What the full reset of the `initial` command does with a global: gives it
// its start value again, or keeps it as it is.
enum class OnFullReset { Restart, Keep };

}  // namespace quillon

// clang-format off
#define QUILLON_SESSION_START_VALUES(X)      \
    X(Interactive,   (1),           Keep)    \
    X(DEBUG,         (0),           Keep)    \
    X(VERBOSE,       (0),           Keep)    \
    X(Rows,          (0),           Keep)    \
    X(Cols,          (0),           Keep)    \
    X(entrada,       (""),          Restart) \
    X(NamFile,       (""),          Restart) \
    X(fpi,           (nullptr),     Keep)    \
    X(Cmnd,          (""),          Keep)    \
    X(Option1,       ("unknown"),   Keep)    \
    X(Option2,       ("unknown"),   Keep)    \
    X(Option3,       ("unknown"),   Keep)    \
    X(Option4,       ("unknown"),   Keep)    \
    X(Option5,       ("unknown"),   Keep)    \
    X(palabra,       (""),          Keep)    \
    X(history,       {},            Keep)    \
    X(count_history, (0),           Keep)
// clang-format on
