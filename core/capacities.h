// Capacities of the program. They are limits that readers enforce with their
// messages; tables are sized to what they hold.
#pragma once

#include <cstddef>

namespace quillon {

// Entry `index` of a table that grows as it is written, made with those
// before it where the table is shorter; nullptr outside 0..capacity - 1.
template <typename Table>
auto SlotWithin(Table& table, int index, int capacity) -> decltype(&table[0]) {
    if (index < 0 || index >= capacity) return nullptr;
    if (static_cast<std::size_t>(index) >= table.size()) table.resize(static_cast<std::size_t>(index) + 1);
    return &table[static_cast<std::size_t>(index)];
}

constexpr int MAXMODELS = 6000;
constexpr int TOPMODELS_DEFAULT = 6001;
constexpr int MAXATOMS = 100010;
constexpr int MAXRES = 10001;
constexpr int MAXCHAINS = 100;
constexpr int MAXRANGES = 200;
constexpr int MAXREMARKMODRECS = 40;
constexpr int MAXREMARKRECS = 9900;
constexpr int MAXHEADERSLOTS = 9901;
constexpr int MAXAMINO = 150;
constexpr int MAXNOES = 200000;  // restraints of one list, every reader: MAXNOES - 1 at most
constexpr int MAXJCOUP = 50005;  // J couplings the program is sized for (shown by version)
constexpr int MAXPEAKS = 60000;
constexpr int MAXSPECTRUMTAGS = 30;  // header tags of one spectrum frame, its category included
constexpr int MAXCOLS = 150;
constexpr int MAXHHBONDS = 70006;
constexpr int MAXTAGLEN = 200;    // characters of one tag or value, terminator included
constexpr int MAXDESCATOMS = 39;  // resolved atoms of one atom group
constexpr int MAXACOALT = 300;    // alternatives of one dihedral restraint
constexpr int MAXMEDIA = 40;      // RDC media slots (1..39 used)
constexpr int MAXAXES = 5;        // alignment axes per model
constexpr int MAXOBSATOMS = 14;   // observable atoms per residue
constexpr int MAXDISULFIDES = 20;
constexpr int SEQRESSLOTS = 10051;
constexpr int KNOWNDISTSLOTS = 250;
constexpr int CMNDLEN = 512;
constexpr int MAXHISTORY = 1000;
constexpr int LINELEN = 4096;

}  // namespace quillon
