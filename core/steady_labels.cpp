#include "core/steady_labels.h"

namespace quillon {

namespace {

uint64_t period = 1;
bool inCommand = false;
bool commandSteady = false;
int steadyScopes = 0;

}  // namespace

void CommandBegins() {
    // A command begun inside another follows code of the outer one that may
    // have changed labels.
    if (inCommand) ++period;
    inCommand = true;
    commandSteady = false;
}

void CommandEnds() {
    if (!commandSteady) ++period;
    inCommand = false;
    commandSteady = false;
}

SteadyLabels::SteadyLabels() {
    ++steadyScopes;
    if (inCommand) commandSteady = true;
}

SteadyLabels::~SteadyLabels() { --steadyScopes; }

uint64_t SteadyLabelsPeriod() { return inCommand && commandSteady && steadyScopes > 0 ? period : 0; }

}  // namespace quillon
