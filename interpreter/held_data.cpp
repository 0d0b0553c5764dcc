/*
 * Guards that each check one kind of held data in the shared session state and, when it is absent,
 * print a line and mark the command failed. Most build the whole test into one `||` expression, so
 * that FailCommand runs only when the data is missing.
 */
#include "interpreter/held_data.h"

#include <cstdio>

#include "core/failure.h"
#include "model/state.h"
#include "restraints/shift_index.h"

namespace quillon {

const char* const kReadModelFirst = "Quillon> First you MUST read a model with coordinates\n";
const char* const kNoModelsWarning = "\n   *Warn* no models, read first some coordinates \n";

bool HaveModels(const char* missing) { return total_models >= 1 || FailCommand(missing); }

bool HaveRestraints() {
    if (noecount > 0) return true;
    std::fprintf(stderr, " ** Warning ** no NOE present. First read a NOE file \n");
    MarkCommandFailed();
    return false;
}

const char* const kNoExpectedNoes = "\n *Warning* there are no expected noes to show \n";

bool HaveExpectedNoes(int least, const char* missing) {
    // Both the count and the ExpNOE list must exceed `least`: with least 0, one expected NOE is
    // enough.
    return (countnoexpected > least && ExpNOE.size() > static_cast<size_t>(least)) || FailCommand(missing);
}

bool HaveDihedralRestraints() { return acocount > 0 || FailCommand(" \n  ** First read a ACO file \n"); }

bool HaveRdcs() {
    // RDCs count as held when SaniTrue is set, even with sanicount zero.
    return SaniTrue || sanicount > 0 || FailCommand("\n  ** First read some RDC or SANI constraints ** \n");
}

bool HaveShifts(const char* tail) {
    if (ShiftListLoaded()) return true;
    std::printf("\n  **NO chemical shifts present**, first read a Chemical Shifts file%s", tail);
    MarkCommandFailed();
    return false;
}

bool HaveSequenceOrModels(const char* missing) { return HaveSequence || IsThereAModel() || FailCommand(missing); }

}  // namespace quillon
