// The ATOM, HETATM and TER records of PDB files, written from what atoms
// hold by one rule per field, which every PDB writer asks (the coordinate
// files, write allmo, the core's files): a value that has no form in its
// columns is refused, the field named, so that the writer fails naming the
// atom; no value is written past its columns (core/pdb_columns.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.h"

namespace quillon {

// A field of an atom's record, or None.
enum class PdbField : uint8_t { None, Serial, ResName, ResNum, Coordinates, Occupancy, BFactor };

// Columns 1-79 of an ATOM or HETATM record and the line end.
constexpr int kAtomRecordColumns = 79;

// What an atom is printed as where the writer does not print what it holds.
struct PrintedLabels {
    ResidueKey residue;   // 22-27: chain, number and insertion code
    FixedStr<7> record;   // columns 1-6, right-aligned ("ATOM  ", "HETATM")
    AtomName name;        // 13-17, left-aligned
    ResidueName resName;  // 18-20, right-aligned
};

// The labels an atom holds: its record name, current name (or its name as
// read), residue name and residue (a blank chain for none). A name of four characters
// that the reader moved one column right (" H171") goes back to column 13,
// as a PDB line holds four name columns and the alternate location after
// them.
PrintedLabels LabelsHeld(const PDBRecord& a, bool nameAsRead = false);

// A residue name of at most three characters, right-aligned in the three
// columns at `to` (18-20 of an atom record); false, nothing written, for a
// longer one.
bool PutResidueName(char* to, std::string_view resName);
// A residue number in the four columns at `to` (23-26 of an atom record):
// in decimal from -999 to 9999, in hybrid-36 up to 1223055; false,
// nothing written, past them.
bool PutResidueNumber(char* to, int resNum);
// A residue's number (PutResidueNumber) in the four columns at `to` and its
// insertion code, a blank for none, in the fifth: false, nothing written,
// for a number that has no form in them.
bool PutResidueNumberAndCode(char* to, const ResidueKey& residue);
// Columns 22-27 of a line: the residue's chain (a blank for none), number
// and insertion code (PutResidueNumberAndCode).
bool PutResidueColumns(char* line, const ResidueKey& residue);
// Columns 31-54: the three coordinates, each to three decimals (fewer for
// one too wide for them).
bool PutCoordinates(char* line, const float xyz[3]);

// The record of an atom, numbered `serial` (hybrid-36 past 99999), in
// line[0, kAtomRecordColumns) with the line end after them: labels as
// given (the residue whole, its insertion code too), coordinates,
// occupancy, B factor, segment and element the atom's. The field that has no form in its columns when one
// has none (the line is then not whole).
PdbField PutAtomRecord(char* line, const PrintedLabels& labels, long long serial, const PDBRecord& a);

// The TER record after a residue, as printed (labels.resName,
// labels.residue): "TER", the serial, the residue's name, chain, number and
// insertion code (none when blank), and the line end, appended to `out`. The field without a form when one has none
// (nothing appended).
PdbField AppendTerRecord(std::string& out, long long serial, const PrintedLabels& labels);

// The line of atom k of the model as write allmo writes it (without its
// line end): the line held (model/atom_lines.h) with what the atom holds
// now in its columns, its chain, residue number and insertion code in
// 22-27 (and the number again in 81-85, where the reader keeps it) and its
// coordinates in 31-54, whatever renumbered, renamed the chains of or moved
// the atoms since the line was read (the line held keeps its text: models
// that share their lines keep sharing them); for an atom that holds no line
// (read from mmCIF or NMR-STAR) its record numbered k. The field that has
// no form in its columns when one has none.
PdbField CurrentAtomLine(const ModelRecord& model, size_t k, std::string& line);

// Why a field of an atom has no form in its columns, for the message of
// the writer that fails: "residue number -1000 has no form in columns
// 23-26 of a PDB record (-999 to 1223055)".
std::string UnfitFieldText(PdbField field, const PrintedLabels& labels, long long serial, const PDBRecord& a);

// Says, under `tag`, which atom of which model (its place, from 1) has a
// field without a form in its columns and why, and marks the command
// failed: the writer stops there.
void SayUnfitField(const char* tag, int model, int atom, PdbField field, const PrintedLabels& labels, long long serial,
                   const PDBRecord& a);

}  // namespace quillon
