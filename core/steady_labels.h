// Commands that only measure leave the atoms' labels (names, residue names,
// numbers and order, chains) as they found them. Checks of the labels that
// cost a walk over every atom of an ensemble (the atom layouts of angles)
// are then made once and remembered from one such command to the next,
// until a command that may change labels runs.
//
// The command loop brackets each command; a measuring command declares
// itself with a SteadyLabels at the top of its handler, before anything it
// does. Code run outside the loop (tests, tools) or outside a declared
// command always finds no period: its checks are made every time.
#pragma once
#include <cstdint>

namespace quillon {

void CommandBegins();
void CommandEnds();

// Declares the running command one that changes no atom label.
class SteadyLabels {
public:
    SteadyLabels();
    ~SteadyLabels();
    SteadyLabels(const SteadyLabels&) = delete;
    SteadyLabels& operator=(const SteadyLabels&) = delete;
};

// The period a check of the labels made now holds for: equal periods mean
// no label changed in between. 0 when no steady command is running.
uint64_t SteadyLabelsPeriod();

}  // namespace quillon
