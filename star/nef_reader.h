// Reader of NEF files: the sequence, chemical shifts and distance, dihedral
// and RDC restraints of a NEF file into the records, each record keeping the
// rows it came from as the file wrote them: its list name is the frame's name
// after the frame category, its category field the whole frame code (so the
// NEF writer gives the frame its name again). The links between peaks and
// restraints come with the restraints, into PeakLinks.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// What a selector word takes: "all" everything; "seq" the sequence;
// "shifts" the chemical shifts; "noe" distance restraints; "aco" dihedral
// restraints; "rdc" RDCs; "cons" (any word beginning with "co") the three
// restraint kinds; "al" and "peaks" spectra and peaks.
struct NefSelection {
    bool sequence = false, shifts = false, distances = false, dihedrals = false, rdcs = false, spectra = false;
};
NefSelection SelectionOf(const char* what);

// Reads the stream to its end; kinds the selector does not take keep their
// records, counts and flags. `convention` (the naming word or the file
// name) chooses the naming convention of the atom names: CYANA when it
// holds "cya", ROSETTA "ros", else XPLOR/CNS; pseudo-atoms (Q...) and
// ROSETTA names (1H...) in the distance rows override it. The shifts keep
// `file`, the file read, so that a read of it again replaces them. Of a
// file of several joined only its NEF files are read. The caller opens and
// closes the stream. The name what was read takes: `file`, or the NAME of
// the one NEF file of a file of several (core/file_kinds.h).
std::string scanNef(std::FILE* stream, const char* what, const char* convention, const std::string& file);

}  // namespace quillon
