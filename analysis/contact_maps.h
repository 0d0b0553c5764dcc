// The contact map: a one-page PostScript drawing of a list of distance
// records (restraints, expected NOEs or contacts) over the residues of the
// current model, one symbol per record at the crossing of its two residues
// and at its mirror, its shape by the record's backbone class.
#pragma once
#include <array>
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

// Up to four title lines of a map, ended early by a line that is "*".
using MapTitles = std::array<std::string, 4>;

// Names the page the base name's map goes into and asks its title lines.
// False, the command marked as failed, when the current model has no
// residues (after a message) or when the command ends at the question (no
// answer, exit, or a command line, which runs next). A command asks them
// before it writes anything.
bool AskMapTitles(const std::string& base, MapTitles& titles);
// Writes the map of the list under its titles into the base name's file
// name (its directory part dropped) followed by ".ps", replacing a file of
// that name; n is the residue count of the axes. False, after a message,
// when the page could not be written.
bool DrawMaps(const std::string& base, int n, const std::vector<NoeRecord>& list, int count, const MapTitles& titles);

}  // namespace quillon
