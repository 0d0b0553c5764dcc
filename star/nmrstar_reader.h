// Reader of NMR-STAR 3 files (BMRB entries, the wwPDB's restraint files and
// the files this program writes): the sequence, chemical shifts and
// distance, torsion and RDC restraints, each restraint and shift keeping
// the row it was read from in its NMR-STAR block. Frames are known by their
// ".Sf_category" value; only the rows of a frame's own loop are read. A
// loop of a known category is read as a section of its kind wherever it
// stands, in a frame whose category names no kind or outside every frame,
// and in CIF syntax (data blocks, no save frames) the items of a frame's
// category stand for the frame. An entry whose
// entity assemblies repeat an entity (a homo-oligomer) gets one chain per
// entity assembly, lettered as its shift and restraint rows name them, and
// an entity's residues are numbered by the author's numbers its
// _Entity_comp_index gives, as the rows name them.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// What a selector word takes: "all" everything; "seq" the sequence;
// "shi" shifts; "noe" distance restraints; "aco" or "dih" torsion
// restraints; "rdc" RDCs; "cons" (a word beginning so) the three
// restraint kinds; "coo" coordinate frames; "peak" peak lists (announced).
struct StarSelection {
    bool sequence = false, shifts = false, distances = false, dihedrals = false, rdcs = false, coordinates = false,
         peaks = false;
};
StarSelection StarSelectionOf(const char* what);

// Reads the stream to its end. Kinds the selector does not take keep their
// records, counts and flags; the sequence is read while none is known or
// the one held came from an NMR-STAR file, and numbered from 1 in every
// call. `filename` guesses the naming convention of the atom names (CYANA
// "cya", ROSETTA "ros", else XPLOR/CNS). The shifts keep `file`, the file
// read, so that a read of it again replaces them. Of a file of several
// joined only its NMR-STAR files are read. The caller opens and closes the
// stream. The name what was read takes: `file`, or the NAME of the one
// NMR-STAR file of a file of several (core/file_kinds.h).
std::string scanNMRSTAR(std::FILE* stream, const char* what, const char* filename, const std::string& file);

// The column guard of loop rows: 0 for at most 149 fields; more are
// refused with a message naming the caller (-1).
int CheckNcol(int ncol, const char* caller);

// Reads characters until a line end, the end of the stream or `size`
// characters: the line end (a line feed, or a carriage return alone) is
// stored as a blank followed by a terminator, the carriage return of CR LF
// as a blank before it. Returns the number of characters stored
// (that blank included); no terminator is added at the end of the stream or
// when `size` characters were stored; 0 for a size below 1.
int starlin(char* buffer, int size, std::FILE* stream);

// The whole stream as text, read line by line with starlin: every line ends
// in a line feed, so files with Windows or old Mac line ends read as any
// other; a UTF-16 file (known by its byte-order mark) is decoded first.
// False after a read error (what was read is kept).
bool ReadStarLines(std::FILE* in, std::string& text);

}  // namespace quillon
