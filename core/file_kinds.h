// What the first lines of a file show it to be, so that a reader handed a
// file that another reader takes says which reader that is and stops,
// before it reads a line as its own (a PDB reader given an mmCIF file would
// otherwise complain of every line).
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillon {

enum class FileKind {
    Unknown,  // none of those below, as far as the first lines show
    Pdb,      // PDB records (HEADER, ATOM, HETATM, MODEL, CRYST1, REMARK n)
    Mmcif,    // STAR text whose tags are mmCIF's (_entry.id, _atom_site.Cartn_x)
    Nef,      // STAR text whose tags are NEF's (_nef_...)
    NmrStar,  // STAR text whose tags are NMR-STAR's (_Entry.ID, _Atom_chem_shift.Val)
    Xplor,    // XPLOR/CNS restraint statements (a line that begins "assign")
    // Lists of a program's columns, told only by KindOfLineList (the first
    // lines alone do not tell them, as several readers take lines of their
    // form):
    CyanaLimits,     // residue, name, atom, residue, name, atom, distance (upl, lol)
    CyanaRdcs,       // the same columns naming the two atoms of a coupling, its value (rdc)
    CyanaAngles,     // residue, name, angle, lower and upper bound (aco)
    CyanaCouplings,  // residue, name, one atom (HN of an N-HN coupling), value, error (dip)
    XeasyShifts,     // atom number, shift, error, atom, residue (prot)
};

// The lines of a file's beginning that decide its kind.
constexpr int kKindLines = 200;

// The kind of a text by its first significant lines (blank and comment
// lines skipped): STAR text (a data block, frame, loop or tag first) is
// told by its first tag, NEF's beginning "_nef_", NMR-STAR's naming its
// category with a capital (mmCIF's are lower case). Any other text is an
// XPLOR/CNS restraint file when a line of its beginning starts an assign
// statement. `head` may be the whole text or only its beginning.
FileKind KindOfText(std::string_view head);

// A PDB restraint file joins several files, each after a line "# Restraints
// file N: NAME": the NAME of such a line ("?" when it names none), "" for
// any other line.
std::string JoinedFileSection(std::string_view line);

// The kind of a list of a program's columns by its data lines among the
// first kKindLines (blank lines, comment lines, comments after '#' and the
// DATA, VARS and FORMAT lines of a PALES header left out): one of the list
// kinds when two thirds of them or more are lines of its form, else
// Unknown; Unknown too for a file of several joined (the reader of each
// reads its own). A line of a limit's columns is of an RDC table when its value
// is negative or its atoms are those of a coupling (N and H of a residue,
// CA and HA, C of one residue and N of the next ...); a line of an angle's
// columns is of a coupling list when its third word names no angle.
FileKind KindOfLineList(std::string_view head);

// The kind of a text by KindOfText, else, for a text of no kind it tells,
// by KindOfLineList: for the readers that take no list of columns.
FileKind KindOfFileHead(std::string_view head);

// The kind of the file an open stream reads, by its first kKindLines lines;
// the stream is left where it was. Unknown for a stream that cannot be set
// back (a pipe): it is left unread.
FileKind KindOfStream(std::FILE* in);

// The same by KindOfLineList.
FileKind LineListKindOfStream(std::FILE* in);

// How users call a kind: "an mmCIF file".
const char* KindName(FileKind kind);

// The command that reads a file of the kind: "read mmcif FILE"; empty for
// Unknown and for the kinds no reader takes (CyanaCouplings).
std::string ReaderCommand(FileKind kind, const std::string& file);

// Whether a file of `kind` is another reader's: prints "LEAD ** `FILE' not
// read: an mmCIF file: read it with read mmcif FILE" (for a kind no reader
// takes, what is missing instead of a command) and marks the command
// failed when it is, i.e. when `kind` is known and none of `own`.
bool RefusedAsOtherKind(FileKind kind, std::initializer_list<FileKind> own, const char* lead, const std::string& file);

}  // namespace quillon
