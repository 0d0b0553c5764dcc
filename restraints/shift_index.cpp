#include "restraints/shift_index.h"

#include "model/state.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"

namespace quillon {

namespace {

long long residueKey(const char* chain, int resNum, char insertion) {
    const unsigned char c = static_cast<unsigned char>(NefChainCode(chain)[0]);
    const unsigned char code = static_cast<unsigned char>(insertion == '\0' ? ' ' : insertion);
    return (static_cast<long long>(code) << 40) | (static_cast<long long>(c) << 32) | static_cast<unsigned int>(resNum);
}

}  // namespace

bool ShiftListLoaded() { return cshiftcount > 0 && !CS.empty() && CS[0].present; }

void ShiftIndex::build() {
    byResidue_.clear();
    insertions_.clear();
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        insertions_.push_back(InsertionOfShift(CS[i]));
        byResidue_[residueKey(CS[i].chain, CS[i].resNum, insertions_.back())].push_back(static_cast<int>(i));
    }
    built_ = true;
}

void ShiftIndex::forget() {
    byResidue_.clear();
    insertions_.clear();
    built_ = false;
}

const std::vector<int>* ShiftIndex::shiftsOf(const char* chain, int resNum, char insertion) const {
    auto it = byResidue_.find(residueKey(chain, resNum, insertion));
    return it == byResidue_.end() ? nullptr : &it->second;
}

}  // namespace quillon
