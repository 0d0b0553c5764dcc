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
    // Lists of a program's columns, told only by KindOfLineList (no reader
    // refuses them on sight, as several readers take lines of their form):
    CyanaLimits,  // residue, name, atom, residue, name, atom, distance (upl, lol)
    CyanaAngles,  // residue, name, angle, lower and upper bound (aco)
    XeasyShifts,  // atom number, shift, error, atom, residue (prot)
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

// The kind of a list of a program's columns by its data lines among the
// first kKindLines (blank lines, comment lines and comments after '#' left
// out): CyanaLimits, CyanaAngles or XeasyShifts when two thirds of them or
// more are lines of that form, else Unknown. For a reader that read nothing
// of such a file, to name it.
FileKind KindOfLineList(std::string_view head);

// The kind of the file an open stream reads, by its first kKindLines lines;
// the stream is left where it was. Unknown for a stream that cannot be set
// back (a pipe): it is left unread.
FileKind KindOfStream(std::FILE* in);

// The same by KindOfLineList.
FileKind LineListKindOfStream(std::FILE* in);

// How users call a kind: "an mmCIF file".
const char* KindName(FileKind kind);

// The command that reads a file of the kind: "read mmcif FILE"; empty for
// Unknown.
std::string ReaderCommand(FileKind kind, const std::string& file);

// Whether a file of `kind` is another reader's: prints "LEAD ** `FILE' not
// read: an mmCIF file: read it with read mmcif FILE" and marks the command
// failed when it is, i.e. when `kind` is known and none of `own`.
bool RefusedAsOtherKind(FileKind kind, std::initializer_list<FileKind> own, const char* lead, const std::string& file);

}  // namespace quillon
