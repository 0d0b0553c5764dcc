// Restraint atoms and chemical shifts built in memory, as the readers leave
// them, for tests that need restraints before (or without) a reader.
#pragma once
#include <cstdint>

#include "core/records.h"
#include "core/state.h"

namespace quillon_test {

// An atom description as read: the name as read is the current name.
inline quillon::AtomDesc RestraintAtom(const char* chain, int resNum, const char* resName, const char* name) {
    quillon::AtomDesc a;
    quillon::InitDesc(a);
    a.chain = chain;
    a.resNum = a.resNumRead = resNum;
    a.resName = resName;
    a.atomName = name;
    a.atomName2 = name;
    return a;
}

// Appends a shift to CS (records from 0 on, then the end record).
inline quillon::CSRecord& AddShift(const char* chain, int resNum, const char* resName, const char* name,
                                   float value, int ambiguityCode) {
    using namespace quillon;
    if (CS.size() < static_cast<size_t>(cshiftcount) + 2) CS.resize(cshiftcount + 2);
    CSRecord& s = CS[cshiftcount];
    s = CSRecord();
    s.present = true;
    s.chain = chain;
    s.resNum = resNum;
    s.resName = resName;
    s.atomName = name;
    s.value = value;
    s.ambiguityCode = static_cast<int16_t>(ambiguityCode);
    CS[++cshiftcount] = CSRecord();
    return CS[cshiftcount - 1];
}

}  // namespace quillon_test
