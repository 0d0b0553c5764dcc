// The contact map: a one-page PostScript drawing of a list of distance
// records (restraints, expected NOEs or contacts) over the residues of the
// current model, one symbol per record at the crossing of its two residues
// and at its mirror, its shape by the record's backbone class.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// The label interval of the axes for n' residue positions: 5 up to 80, 10
// up to 100, 20 up to 300, 50 up to 500, else 100.
int AxisStep(int positions);

// One drawn record: the residue positions of its two sides and its class
// ('a' backbone pair, 'b' one backbone atom, 'c' side chains).
struct MapSymbol {
    int i = 0, j = 0;
    char code = 'c';
};

// The symbols of records 1..count of a list: active and unambiguous records
// with both residue positions set and within `lastPosition`; a record equal
// in positions and class to the one just before it is drawn once.
std::vector<MapSymbol> MapSymbols(const std::vector<NoeRecord>& list, int count, int lastPosition);

// Asks for up to four title lines and writes the map of the list into the
// base name's file name (its directory part dropped) followed by ".ps",
// replacing a file of that name; n is the residue count of the axes. False,
// after a message, when the current model has no residues or the page could
// not be written.
bool DrawMaps(const std::string& base, int n, const std::vector<NoeRecord>& list, int count);
// The same for the list a kind word names: "noe"/"cons" the restraints,
// "exp" the expected NOEs, "coo" the close contacts; any other word draws
// nothing.
bool DrawMaps(const std::string& base, int n, const std::string& kind);

}  // namespace quillon
