#include "restraints/nef_duplicates.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "model/state.h"

namespace quillon {

namespace {

int BlockCount(const NoeRecord& r) { return std::min<int>(r.nalt, static_cast<int>(r.nef.size())); }

// Rows a NEF file gave stay as the file wrote them, repeated pairs included.
bool RowsAsRead(const NoeRecord& r) { return !r.nef.empty() && r.nef[0].asRead; }

void SetValue(NefDesc& b, int i, int number) {
    if (i < b.ntags) b.setValue(i, std::to_string(number));
}

// A repeated row is marked for the listings. One that names again the atoms
// of an earlier alternative of its own restraint is also left out of the
// files written: in NEF names it is that alternative (the three protons of a
// methyl are one group); a repeated restraint is written, as it may be the
// stricter.
enum class Repeat { Alternative, Restraint };

void MarkDuplicate(NefDesc& later, std::string remark, Repeat repeat) {
    if (repeat == Repeat::Alternative) later.kept = 0;
    later.duplicate = 1;
    later.remark = std::move(remark);
}

void PrintPair(const char* fmt, const NefDesc& later, const NefDesc& earlier) {
    std::printf(fmt, later.value(0).c_str(), later.value(1).c_str(), later.key.c_str(), earlier.value(0).c_str(),
                earlier.value(1).c_str(), earlier.key.c_str(), later.bounds.c_str(), earlier.bounds.c_str());
}

void ResetRows(std::vector<NoeRecord>& list) {
    int running = 0;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        if (RowsAsRead(list[i])) continue;
        for (int k = 0; k < BlockCount(list[i]); ++k) {
            NefDesc& b = list[i].nef[k];
            b.kept = 1;
            b.duplicate = 0;
            b.remark.clear();
            SetValue(b, 0, ++running);
        }
    }
}

// A later alternative of one restraint naming the same atoms as an earlier one.
bool MarkRepeatedAlternatives(NoeRecord& r) {
    bool marked = false;
    int n = BlockCount(r);
    for (int i = 0; i < n; ++i) {
        if (r.nef[i].duplicate || r.nef[i].key.empty()) continue;
        for (int j = i + 1; j < n; ++j) {
            NefDesc& later = r.nef[j];
            if (later.duplicate || later.key != r.nef[i].key) continue;
            if (later.bounds == r.nef[i].bounds) {
                PrintPair("\n DupAmbig,   %4s(%4s) %15s  --  %4s(%4s) %15s  bounds: %10s -- %10s", later, r.nef[i]);
                MarkDuplicate(later, " Duplicate, " + r.nef[i].value(0) + " ", Repeat::Alternative);
            } else {
                PrintPair("\n SameAmbig,  %4s(%4s) %15s  --  %4s(%4s) %15s  diff bounds: %10s -- %10s", later,
                          r.nef[i]);
                MarkDuplicate(later, " Ambiguous with same atoms diff bounds, " + r.nef[i].value(0) + " ",
                              Repeat::Alternative);
            }
            marked = true;
        }
    }
    return marked;
}

// What makes two restraints the same: their frame, their shape and the atoms
// of every alternative in order.
std::string Signature(const NoeRecord& r) {
    int n = BlockCount(r);
    std::string sig = r.category + "\n" + std::to_string(n);
    if (n > 1) sig += '/' + std::to_string(r.ngroups1);
    for (int k = 0; k < n; ++k) {
        if (r.nef[k].key.empty()) return std::string();
        sig += '\n' + r.nef[k].key;
    }
    return sig;
}

// A later restraint whose rows all repeat an earlier restraint's rows.
bool MarkRepeatedRestraints(std::vector<NoeRecord>& list) {
    bool marked = false;
    std::unordered_map<std::string, size_t> firstWith;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (BlockCount(r) < 1 || r.nef[0].duplicate || RowsAsRead(r)) continue;
        std::string sig = Signature(r);
        if (sig.empty()) continue;
        auto found = firstWith.emplace(sig, i);
        if (found.second) continue;
        NoeRecord& earlier = list[found.first->second];
        for (int k = 0; k < BlockCount(r); ++k) {
            NefDesc& later = r.nef[k];
            const NefDesc& before = earlier.nef[k];
            if (later.duplicate) continue;
            if (later.bounds == before.bounds) {
                PrintPair("\n Duplicate,  %4s(%4s) %15s  --  %4s(%4s) %15s  bounds: %10s -- %10s", later, before);
                MarkDuplicate(later, " Duplicate, " + before.value(0) + " ", Repeat::Restraint);
            } else {
                PrintPair("\n Same atoms, %4s(%4s) %15s  --  %4s(%4s) %15s  diff bounds %s -- %s", later, before);
                MarkDuplicate(later, " Same atoms, diff bounds " + before.value(0) + " ", Repeat::Restraint);
            }
        }
        marked = true;
    }
    return marked;
}

// Index and restraint id count from 1 in every frame (run of one category).
void NumberRows(std::vector<NoeRecord>& list) {
    std::string frame = "none";
    int row = 0, restraint = 0;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (RowsAsRead(r)) continue;
        if (r.category != frame) {
            frame = r.category;
            row = restraint = 0;
        }
        int n = BlockCount(r);
        if (std::none_of(r.nef.begin(), r.nef.begin() + n, NefRowWritten)) continue;
        ++restraint;
        const int id = r.idFromFile ? r.number : restraint;
        for (int k = 0; k < n; ++k) {
            if (!NefRowWritten(r.nef[k])) continue;
            SetValue(r.nef[k], 0, ++row);
            SetValue(r.nef[k], 1, id);
        }
    }
}

}  // namespace

void RemoveNEFnoeduplicates(std::vector<NoeRecord>& list) {
    if (DEBUG == -2) std::printf("\n Locating and removing NEF duplicates");
    ResetRows(list);
    bool marked = false;
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (!RowsAsRead(list[i])) marked |= MarkRepeatedAlternatives(list[i]);
    marked |= MarkRepeatedRestraints(list);
    if (marked) std::printf("\n");
    NumberRows(list);
}

void RemoveNEFshiftduplicates() {
    std::unordered_map<std::string, size_t> firstWith;
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        if (CS[i].nef.empty()) continue;
        NefDesc& b = CS[i].nef[0];
        if (b.duplicate || b.key.empty()) continue;
        if (firstWith.emplace(b.key, i).second) continue;
        b.kept = 0;
        b.duplicate = 1;
    }
}

}  // namespace quillon
