// What the first lines of a file show it to be, so that a reader handed a
// file that another reader takes says which reader that is and stops,
// before it reads a line as its own (a PDB reader given an mmCIF file would
// otherwise complain of every line).
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class FileKind {
    Unknown,             // none of those below, as far as the first lines show
    Pdb,                 // PDB records (HEADER, ATOM, HETATM, MODEL, CRYST1, REMARK n)
    Mmcif,               // STAR text whose tags are mmCIF's (_entry.id, _atom_site.Cartn_x)
    Nef,                 // STAR text whose tags are NEF's (_nef_...)
    NmrStar,             // STAR text whose tags are NMR-STAR's (_Entry.ID, _Atom_chem_shift.Val)
    Xplor,               // XPLOR/CNS restraint statements (a line that begins "assign")
    AmberRestraints,     // AMBER namelists ("&rst ... &end"), of restraints by atom number
    AmberRdcs,           // the AMBER namelist of RDCs ("&align ... &end")
    AmberTopology,       // an AMBER topology (prmtop: "%VERSION", "%FLAG", "%FORMAT" sections)
    XeasyPeaks,          // an XEASY peak list ("# Number of dimensions N" first)
    DiscoverRestraints,  // DISCOVER restraints ("!BIOSYM restraint", or a "#NOE_distance" section first)
    InsightArchive,      // INSIGHT/DISCOVER coordinates ("!BIOSYM archive")
    DismanCoordinates,   // DISMAN coordinates ("NUMBER OF RESIDUES n NUMBER OF ATOMS m" first)
    CharmmCoordinates,   // a CONGEN/CHARMM card: "*" title lines, the atom count, atom lines
    RosettaRestraints,   // ROSETTA constraints (AtomPair, AmbiguousNMRDistance, Dihedral ... first)
    // Lists of a program's columns, told only by KindOfLineList (the first
    // lines alone do not tell them, as several readers take lines of their
    // form):
    CyanaLimits,      // residue, name, atom, residue, name, atom, distance (upl, lol)
    CyanaRdcs,        // the same columns naming the two atoms of a coupling, its value (rdc)
    CyanaAngles,      // residue, name, angle, lower and upper bound (aco)
    CyanaCouplings,   // residue, name, one atom (HN of an N-HN coupling), value, error (dip)
    XeasyShifts,      // atom number, shift, error, atom, residue (prot)
    CyanaSequence,    // a residue name a line, its number after it or not (seq)
    EceppRestraints,  // serial, residue, atom twice, lower and upper bound; DIHEDRAL lines (ECEPP)
    // The files of a file of several joined, told by the suffix of the name
    // each is given there (JoinedFileParts):
    CyanaUpperLimits,  // .upl
    CyanaLowerLimits,  // .lol
};

// The lines of a file's beginning that decide its kind.
constexpr int kKindLines = 200;

// The kind of a text by its first significant lines (blank and comment
// lines skipped, and a PDB remark of no number): STAR text (a data block,
// frame, loop or tag first) is told by its first tag, NEF's beginning
// "_nef_", NMR-STAR's naming its category with a capital (mmCIF's are lower
// case); an AMBER namelist ("&rst", "&align") or topology section
// ("%VERSION", "%FLAG"), a DISCOVER restraint file or archive ("!BIOSYM"),
// a DISMAN coordinate file, a ROSETTA constraint file (its keyword) or an
// ECEPP angle (DIHEDRAL and a number) by its first line, a CONGEN/CHARMM
// card by its title, count and first atom lines, an XEASY peak list and
// a DISCOVER file without its BIOSYM line by their first comment. Any other text is an XPLOR/CNS restraint file when a
// line of its beginning starts an assign statement. `head` may be the whole text or only its beginning, in UTF-8 or in
// UTF-16 after its byte-order mark.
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

// Whether STAR text (an mmCIF kind by KindOfText: a first tag in lower
// case) names the categories of the mmCIF dictionary first (_entry,
// _atom_site, _pdbx_..., _struct..., _audit...): a NEF file, whose frames
// may begin with any program's prefix, never does.
bool FirstTagOfMmcifDictionary(std::string_view head);

// The kind of the file an open stream reads, by `kindOf` over its first
// kKindLines lines; the stream is left where it was. Unknown for a stream
// that cannot be set back (a pipe): it is left unread.
FileKind KindOfStream(std::FILE* in, FileKind (*kindOf)(std::string_view) = KindOfText);

// How users call a kind: "an mmCIF file".
const char* KindName(FileKind kind);

// The command that reads a file of the kind: "read mmcif FILE"; empty for
// Unknown and for the kinds no reader takes (CyanaCouplings, AmberTopology,
// XeasyPeaks).
std::string ReaderCommand(FileKind kind, const std::string& file);

// Whether a file of `kind` is another reader's: prints "LEAD ** `FILE' not
// read: an mmCIF file: read it with read mmcif FILE" (for a kind no reader
// takes, what takes its place instead of a command) and marks the command
// failed when it is, i.e. when `kind` is known and none of `own`.
bool RefusedAsOtherKind(FileKind kind, const std::vector<FileKind>& own, const char* lead, const std::string& file);

// ------------------------------------------------- files joined in one ---

// One file of a file of several joined, from the line "# Restraints file N:
// NAME" that begins it to the line before the next such line.
struct JoinedPart {
    std::string name;           // NAME ("?" when the line names none)
    int from = 0, to = 0;       // its first and last line, the NAME line first
    size_t begin = 0, end = 0;  // the same as offsets in the text
    // By NAME's suffix (.upl, .lol, .aco, .seq, .prot, .tbl, .str ...), else
    // by its lines (KindOfFileHead), Unknown when neither tells.
    FileKind kind = FileKind::Unknown;
};

// The files a text joins, in their order; empty for a text with no line
// "# Restraints file N: NAME". The lines before the first such line belong
// to none: every reader reads them.
std::vector<JoinedPart> JoinedFileParts(std::string_view text);

// The parts of the file a stream reads, which is left where it was; none
// for a stream that cannot be set back (a pipe), unread. It is read whole
// only when a line of it begins a file of several, and with `headOnly` only
// when one of its first kKindLines lines does (the coordinate readers,
// whose files are large, and which a joined restraint file begins so).
std::vector<JoinedPart> JoinedPartsOfStream(std::FILE* in, bool headOnly = false);

// A reader of the files of a file of several: the kinds it takes, what it
// holds ("upper limits", "RDCs") and how its lines begin ("  > CNSTR_rdr:").
// A reader of a program's columns reads the files of no kind known too
// (Unknown), as nothing tells those apart; a reader of STAR or PDB text,
// which its first lines always tell, reads none of them.
struct ReaderOfKinds {
    std::vector<FileKind> own;
    const char* what;
    const char* lead;
    bool readsUnknown = true;
};

// Whether a reader finds no part of a joined file to read: prints, in one
// line, "LEAD ** `FILE' not read: a file of 5 joined, none of a kind this
// reader takes: a.upl and b.upl: read upl cyana FILE; c.aco: read aco cyana
// FILE" and marks the command failed when it does.
bool RefusedAsJoined(const std::vector<JoinedPart>& parts, const ReaderOfKinds& reader, const std::string& file);

// What a reader takes of a file: the whole of a file that joins none
// (NotJoined) or of one all of whose parts it takes (All); none of one
// whose parts are all of other kinds (Refused, by RefusedAsJoined); or some
// (Some): each part passed over is said ("LEAD ** lines 15 to 22, the file
// `a.aco' of a file of several, hold no WHAT: passed over").
enum class JoinedShare { NotJoined, All, Some, Refused };

// What a reader reads of a file of several (All, Some).
struct JoinedText {
    // The text it reads in place of the file: the lines of the parts passed
    // over and the NAME lines left empty, so that its own lines keep their
    // numbers and no reader of lines takes an empty line for data.
    std::string text;
    // The NAME of the one file of several of its kinds it takes (else of
    // the one file it takes), which names what it reads wherever a file
    // names what is read from it (lists, models, messages); empty when it
    // takes several.
    std::string name;
};

// The name that what a reader read takes: the NAME of the one file of
// several it took, else the file's.
const std::string& NameOfRead(const JoinedText& taken, const std::string& file);

// The share of a reader of a text read whole.
JoinedShare ShareOfJoinedText(std::string_view text, const ReaderOfKinds& reader, const std::string& file,
                              JoinedText& taken);
// The same for the file a stream reads (JoinedPartsOfStream, with
// `headOnly` for a reader of large files), which is left where it was.
JoinedShare ShareOfJoinedStream(std::FILE* in, const ReaderOfKinds& reader, const std::string& file, JoinedText& taken,
                                bool headOnly = false);
// The same for the readers of large files (coordinates, STAR files), which
// have read the beginning of their file (`head`) and read on from there
// themselves: the file joins several only when one of the first kKindLines
// lines of `head` begins a file of several, as a joined file begins so;
// only then is the rest of the text read, by `readRest`, which appends it
// (what it could read is shared: the reader says where the text ended; none
// when `head` is the whole text).
JoinedShare ShareOfJoinedHead(std::string_view head, const std::function<void(std::string&)>& readRest,
                              const ReaderOfKinds& reader, const std::string& file, JoinedText& taken);

}  // namespace quillon
