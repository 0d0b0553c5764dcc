/*
 * Loads the program's reference tables from library files in the directory named by the OrvelPATH
 * environment variable: the atom-name and dihedral library, the known distances, the PDB and BMRB
 * keyword lists, and the residue names. LoadLibraries() reads them in a fixed order through
 * libfopen(), which ends the program when a file at a set path cannot be opened. OpenLibraryFile()
 * instead reports the failure and marks the command failed. Each table is a global vector indexed
 * from 1 with slot 0 left empty, and counts such as MaxLib, DihLibRecords and NUMaminos give the
 * last filled index. Reading or clearing the atom library bumps LibraryGeneration and calls
 * LabelsChanged(-1).
 */
#include "model/library.h"
#include "core/owned_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <sstream>
#include <string_view>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/mapped_text.h"
#include "core/prefault.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/text.h"
#include "core/words.h"

namespace quillon {

// Record 0 is empty, records 1..MaxLib are as read, and one empty record follows them.
std::vector<LibRecord> Lib;
std::vector<DihLibRecord> DihLib;
// MaxLib stays -9999 until a library is read.
int MaxLib = -9999, DihLibRecords = 0;
// Goes up by one on every load or clearing of Lib, so comparing it with a kept value shows whether
// the table was replaced.
int LibraryGeneration = 0;
std::vector<FixedStr<7>> PDBkeywords;
std::vector<std::string> BMRBkeywords;
int PDBrecords = 0, BMRBrecords = 0;
// Parallel 1-based tables: entry k of each belongs to residue k, for k in 1..NUMaminos.
std::vector<ResidueName> thr_letter(1);
std::vector<FixedStr<2>> one_letter(1);
std::vector<FixedStr<40>> all_letter(1);
short NUMaminos = 0;
// Filled 1..MaxDistKnown, with entry 0 empty and one empty record kept past the last.
std::vector<KnownDistanceRecord> DistKnown;
int MaxDistKnown = 0;

namespace {

// Whether a text of a Distances.Lib line is longer than the field that holds it.
bool textCut(std::initializer_list<std::pair<const char*, size_t>> fields) {
    // Each pair is a text and its field length; for example, residue "ALAX" against 3 gives true.
    for (const auto& f : fields)
        if (std::strlen(f.first) > f.second) return true;
    return false;
}

// Reads the next line worth reading: skips '#' comments and empty lines.
bool nextLibraryLine(std::FILE* in, std::string& out) {
    char buf[LINELEN + 1];
    // A line longer than LINELEN comes back in pieces, and each piece is filtered as a line of its
    // own.
    while (std::fgets(buf, sizeof buf, in)) {
        // A line under two characters holds at most its line end, so it carries no record.
        if (buf[0] == '#' || std::strlen(buf) < 2) continue;
        out = buf;
        return true;
    }
    return false;
}

// The whole of a stream.
// Calls take(line) for each line of a library file worth reading, with its
// line end, as nextLibraryLine() takes them.
template <typename Take>
void forEachLibraryLine(std::string_view file, Take take) {
    size_t start = 0;
    while (start < file.size()) {
        const size_t end = file.find('\n', start);
        // With no further '\n', the rest of the text is the last line, taken without a line end.
        const size_t next = end == std::string_view::npos ? file.size() : end + 1;
        const std::string_view line = file.substr(start, next - start);
        // Lines keep their '\n' so this filter matches nextLibraryLine(): a line of just "\n" has
        // size 1 and is skipped. line[0] exists because start is below the size.
        if (line[0] != '#' && line.size() >= 2) take(line);
        start = next;
    }
}

// Splits "A=B" (the '=' looked for in the first eleven characters).
bool splitAlias(std::string_view word, std::string_view& before, std::string_view& after) {
    const size_t eq = word.find('=');
    // For "HB2=HB1", eq is 3, giving "HB2" and "HB1". An '=' at position 11 or later makes no
    // alias.
    if (eq == std::string_view::npos || eq >= 11) return false;
    before = word.substr(0, eq);
    after = word.substr(eq + 1);
    return true;
}

// Takes a view, which needs no terminating zero, so words of the mapped file go straight into
// fixed fields.
template <size_t N>
void setField(FixedStr<N>& field, std::string_view text) {
    field.assign(text.data(), text.size());
}

// A name word "A=B" gives the name A and its alias B; a word without '=' is
// both.
void takeNameAndAlias(std::string_view word, FixedStr<6>& name, FixedStr<6>& alias) {
    std::string_view before, after;
    if (splitAlias(word, before, after)) {
        setField(name, before);
        setField(alias, after);
    } else {
        setField(name, word);
        setField(alias, word);
    }
}

// The i-th word of a record, empty past its last.
std::string_view wordOf(const std::vector<std::string_view>& w, size_t i) {
    return i < w.size() ? w[i] : std::string_view();
}

// Word 0 gives the record kind, word 2 the residue, and words 3 to 10 the names per nomenclature;
// word 1 is not read. Word 3 serves several conventions: "A=B" makes dyana and cyana A, while
// diana and both their aliases become B. A plain word sets all five.
void fillAtomRecord(LibRecord& r, const std::vector<std::string_view>& w) {
    setField(r.keyword, wordOf(w, 0));
    setField(r.resName, wordOf(w, 2));
    std::string_view before, after;
    const std::string_view dyana = wordOf(w, 3);
    if (splitAlias(dyana, before, after)) {
        setField(r.dyana, before);
        r.cyana = r.dyana;
        setField(r.diana, after);
        r.dyanaAlias = r.cyanaAlias = r.diana;
    } else {
        setField(r.dyana, dyana);
        r.diana = r.dyanaAlias = r.cyana = r.cyanaAlias = r.dyana;
    }
    setField(r.congen, wordOf(w, 4));
    takeNameAndAlias(wordOf(w, 5), r.xplor, r.xplorAlias);
    takeNameAndAlias(wordOf(w, 6), r.disman, r.dismanAlias);
    setField(r.pdb, wordOf(w, 7));
    setField(r.ecepp, wordOf(w, 8));
    setField(r.iupac, wordOf(w, 9));
    setField(r.rosetta, wordOf(w, 10));
}

// Word 4 is the angle name and words 5 to 8 its four atoms; words 1 and 3 are not read.
void fillDihedralRecord(DihLibRecord& r, const std::vector<std::string_view>& w) {
    setField(r.resName, wordOf(w, 2));
    setField(r.angleName, wordOf(w, 4));
    for (size_t k = 0; k < 4; ++k) setField(r.atoms[k], wordOf(w, 5 + k));
}

}  // namespace

// The prefix is printed before the notice, so callers set its indent.
void Copyright_Notice(const char* prefix) {
    std::printf("\n%sQuillon: protein NMR restraint conversion and structure analysis, "
                "(c) 2023 the Quillon developers",
                prefix);
}

void print_version() {
    std::printf("\n  ==== Using version: %s,  date: %s === ", kVersionText, kBuildDateText);
    std::printf("\n  To cite Quillon (and get more info) please use:                ");
    std::printf("\n  %s", std::string(97, '-').c_str());
    std::printf("\n  Quillon: converts, checks and analyses NMR restraints and ensembles of protein structures");
    std::printf("\n  The Quillon developers, Quillon user guide, distributed with the program (doc: README.md)");
    std::printf("\n  %s", std::string(97, '-').c_str());
    std::printf("\n");
    std::printf("\n  ** For more info type `help command' or `menu', you will get some help about use and commands ");
}

std::string LibraryFilePath(const char* name) {
    // Joins the directory and the name, adding '/' only when the directory lacks one. An unset
    // variable gives "", which callers take as no path; a set but empty one gives the bare name.
    const char* dir = std::getenv("OrvelPATH");
    if (!dir) return "";
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

namespace {

// Prints errno as the failed open left it, so it must run before any call that may change errno.
void reportUnreadableLibraryFile(const std::string& path) {
    std::fprintf(stderr, "\n ** ERROR **: ");
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
    std::fprintf(stderr, " ** ERROR **: Either the file does not exist or you don't have read permission \n");
    std::fprintf(stderr, " ** ERROR **: Please, check permissions and existence of file  and re-run      \n");
    std::fprintf(stderr, " ** ERROR **: also check that OrvelPATH environment variable is properly set.\n\n");
}

}  // namespace

std::FILE* libfopen(const char* name, const char* mode) {
    // Any mode other than "r" is reported here but still passed to fopen.
    if (std::strcmp(mode, "r") != 0) std::fprintf(stderr, " Mode not allowed for Library file/s \n");
    const std::string path = LibraryFilePath(name);
    // With OrvelPATH unset, the caller gets nullptr and no message; a failed open at a real path
    // ends the program below.
    if (path.empty()) return nullptr;
    if (DEBUG > 0) std::printf(" > util-libfopen():[2] Trying to open '%s'\n", path.c_str());
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) {
        reportUnreadableLibraryFile(path);
        std::fprintf(stderr, " ** ERROR **: EXITING, right now .....................................       \n\n");
        std::fflush(stdout);
        std::exit(-1);
    }
    return f;
}

OwnedFile OpenLibraryFile(const char* name) {
    const std::string path = LibraryFilePath(name);
    // With OrvelPATH unset no open runs, so this errno is what the report prints.
    errno = ENOENT;  // what an unset OrvelPATH amounts to
    OwnedFile in = path.empty() ? OwnedFile() : OpenInput(path);
    if (!in) {
        // With no path, the bare file name is shown instead.
        reportUnreadableLibraryFile(path.empty() ? name : path);
        MarkCommandFailed();
    }
    return in;
}

// Each kept line gives a residue type followed by any number of atom names. Leading blanks are
// stripped, and lines without a word are dropped. Returns false on an open or read error; after a
// read error, lines holds what was read up to then.
bool ReadObservableAtoms(std::vector<ObservableLine>& lines) {
    const std::string path = LibraryFilePath("Observable.nmr");
    OwnedFile in = path.empty() ? OwnedFile() : OpenInput(path);
    if (!in) {
        std::printf(" > AssignExpected(): Unable to open Library data file: Observable.nmr \n");
        std::printf(" > AssignExpected(): OrvelPATH is _UNSET_ or set wrong or file is missing \n\n");
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves the caller's lines as they were.
    lines.clear();
    std::string text;
    while (ReadWholeLine(in.get(), text)) {
        StripLeadingBlanks(text);
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        ObservableLine line;
        if (!(words >> line.residueType)) continue;
        for (std::string name; words >> name;) line.names.push_back(name);
        lines.push_back(std::move(line));
    }
    if (std::ferror(in.get())) {
        std::printf(" > AssignExpected(): Unable to read Library data file: Observable.nmr \n");
        return false;
    }
    return true;
}

// Reads the atom and dihedral library in two passes over the mapped text: the first counts to
// reserve room, the second parses. Records go into local vectors that are swapped in at the end,
// so Lib and DihLib keep their old contents until the read is complete.
int GetLibraryData(std::FILE* in) {
    // A nonzero DihLibRecords skips the read and returns the held count. A library read with no
    // dihedral lines leaves it 0, so a later call reads again.
    if (DihLibRecords != 0) {
        std::printf("\n ** Warning, DihLibRecords !=0, already read?? ");
        return MaxLib;
    }
    if (DEBUG > 0) std::printf(" > util - GetLibraryData(): Allocating space for Library");
    // The file's records are counted first, so that the tables are made once
    // at their size: every start of the program reads it, and growing them
    // record by record took fresh pages twice over. Its text is mapped, not
    // copied.
    const MappedText file(in);
    // Both counts start at 1 for the empty record 0.
    size_t atomCount = 1, dihedralCount = 1;
    forEachLibraryLine(file.text(), [&](std::string_view line) {
        // Counted by their first letter: the room each table takes, not the
        // records (a line the second pass finds meaningless takes none).
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        if (first == 'D') ++dihedralCount;
        else if (first == 'A' || first == 'N')
            ++atomCount;
    });
    std::vector<LibRecord> atoms(1);
    std::vector<DihLibRecord> dihedrals(1);
    // One more than counted, for the empty record appended after the last.
    atoms.reserve(atomCount + 1);
    dihedrals.reserve(dihedralCount + 1);
    // The atom table's thirty pages are written whole: made in one call
    // rather than a fault each (most of what a start spends on them).
    PrefaultRoomOf(atoms);
    std::vector<std::string_view> w;
    forEachLibraryLine(file.text(), [&](std::string_view line) {
        LineWordViews(line, w);
        // A line of blanks gives no words and no record.
        if (w.empty()) return;
        const std::string_view kind = w[0];
        // Kinds match by prefix, ignoring case, so "dihedral" or "atom" also qualify.
        if (StartsWithNoCase(kind, "DIH")) {
            DihLibRecord& r = dihedrals.emplace_back();
            fillDihedralRecord(r, w);
            // number equals the record's index; the first record read is 1.
            r.number = static_cast<int>(dihedrals.size()) - 1;
            r.present = true;
        } else if (StartsWithNoCase(kind, "ATOM") || StartsWithNoCase(kind, "NMR")) {
            LibRecord& r = atoms.emplace_back();
            fillAtomRecord(r, w);
            r.number = static_cast<int>(atoms.size()) - 1;
            r.present = true;
        } else {
            std::string text(line);
            // The line end is dropped only from the printed text.
            if (!text.empty() && text.back() == '\n') text.pop_back();
            std::printf("\n  ..... GetLibraryData(): meaningless record in Lib `%s'\n", text.c_str());
        }
    });
    // Counts exclude record 0 and are taken before the trailing empty records are added, so
    // Lib[MaxLib+1] is empty.
    DihLibRecords = static_cast<int>(dihedrals.size()) - 1;
    MaxLib = static_cast<int>(atoms.size()) - 1;
    atoms.emplace_back();
    dihedrals.emplace_back();
    Lib.swap(atoms);
    DihLib.swap(dihedrals);
    ++LibraryGeneration;
    // Called after the swap, so Lib already holds the new records.
    LabelsChanged(-1);
    if (DEBUG > 0) std::printf(" > util - GetLibraryData(): %d Records read\n", MaxLib);
    return MaxLib;
}

int GetLibraryData() {
    OwnedFile in(libfopen("GenCons.Lib", "r"));
    // With OrvelPATH unset there is no file, and the held MaxLib (-9999 before any read) is
    // returned.
    if (!in) return MaxLib;
    return GetLibraryData(in.get());
}

namespace {

// Reads a keyword library into `table` (1-based): the first word of each
// line, cut to `longest` characters. Says what it loaded after `heading`.
template <typename Keyword>
int getKeywords(std::FILE* in, const char* heading, std::vector<Keyword>& table, std::size_t longest) {
    std::printf("%s", heading);
    table.assign(1, Keyword());
    std::string text;
    while (nextLibraryLine(in, text)) {
        std::vector<std::string> w = LineWords(text);
        if (!w.empty()) table.emplace_back(w[0].substr(0, longest));
    }
    int n = static_cast<int>(table.size()) - 1;
    std::printf("    %6d keywords loaded\n", n);
    return n;
}

}  // namespace

// Six characters plus the terminator fill FixedStr<7>.
int GetPDBkeywords(std::FILE* in) { return getKeywords(in, "  -->     PDB Keyords: ", PDBkeywords, 6); }

int GetBMRBkeywords(std::FILE* in) { return getKeywords(in, "  -->     BMRBKeyords: ", BMRBkeywords, 511); }

short GetResidueNames(std::FILE* in) {
    // The file read gives the whole table, as the keyword readers' do: read
    // again, it replaces the names instead of adding them twice.
    NUMaminos = 0;
    thr_letter.assign(1, ResidueName());
    one_letter.assign(1, FixedStr<2>());
    all_letter.assign(1, FixedStr<40>());
    std::string text;
    while (nextLibraryLine(in, text)) {
        // Ends the program when one more residue would reach MAXAMINO. At most MAXAMINO-1 residues
        // are held: with NUMaminos at MAXAMINO-1, the next line exits.
        if (NUMaminos + 1 >= MAXAMINO) {
            std::fprintf(stderr, "\n **ERROR**  number of defined amino residues greater than allowed (currently %d)",
                         MAXAMINO);
            std::fprintf(
                stderr, "\n **ERROR**  Please, increase MAXAMINO and recompile (or delete some unused from Aminos.Lib");
            std::fprintf(stderr, "\n  bye, bye now");
            std::fflush(stdout);
            std::exit(-1);
        }
        ++NUMaminos;
        char three[4] = "", one[LINELEN + 1] = "";
        // The three-letter name is the first word, cut to three characters; the next word is the
        // one-letter name.
        std::sscanf(text.c_str(), "%3s %s", three, one);
        char full[LINELEN + 1];
        copy(full, text.c_str(), 11, 40);
        // copy() takes the full name from the line, and it is cut at its first line end.
        size_t nl = std::strcspn(full, "\n");
        full[nl] = '\0';
        thr_letter.resize(NUMaminos + 1);
        one_letter.resize(NUMaminos + 1);
        all_letter.resize(NUMaminos + 1);
        thr_letter[NUMaminos] = three;
        one_letter[NUMaminos] = one;
        all_letter[NUMaminos] = full;
    }
    return NUMaminos;
}

// A line holds two atom names, a residue, the shortest and longest distance, a kind word and two
// texts. Starts from two empty records, so index count is always one below the size.
void GetKnownDistances(std::FILE* in) {
    DistKnown.assign(2, KnownDistanceRecord());
    int count = 0;
    bool cutWarned = false;
    char buf[512];
    while (std::fgets(buf, sizeof buf, in)) {
        if (buf[0] == '#' || std::strlen(buf) < 2) continue;
        ++count;
        // From the line that reaches KNOWNDISTSLOTS on, nothing more is read, and that line is not
        // stored.
        if (count >= KNOWNDISTSLOTS) {
            std::printf("\n *Warning* Distances.Lib file has more lines than allowed (250)");
            std::printf("\n           Please, increase the number and recompile KnownDist");
            std::printf("\n           Program will continue but results might not be accurate");
            MaxDistKnown = KNOWNDISTSLOTS;
            return;
        }
        char a1[512] = "", a2[512] = "", res[512] = "", type[512] = "", above[512] = "", below[512] = "";
        float lo = 0, hi = 0;
        // Fields the scan does not find keep their empty or zero start values.
        std::sscanf(buf, "%s %s %s %f %f %s %s %s", a1, a2, res, &lo, &hi, type, above, below);
        // Warned once per read, naming the first line that had a name cut.
        if (!cutWarned && textCut({{a1, 5}, {a2, 5}, {res, 3}, {above, 19}, {below, 19}})) {
            std::printf("\n *Warning* Distances.Lib line %d: a name longer than its field (atoms 5, residue 3, texts "
                        "19 characters) is cut",
                        count);
            cutWarned = true;
        }
        // Valid because the vector holds one record past the last filled: two at the start and one
        // more per line.
        KnownDistanceRecord& r = DistKnown[count];
        r.number = count;
        r.atom1 = a1;
        r.atom2 = a2;
        r.resName = res;
        r.shortest = lo;
        r.longest = hi;
        r.textAbove = above;
        r.textBelow = below;
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
        // Chosen by the first letter, ignoring case: "Intra" sets intra and "seq" sets sequential.
        // Any other word sets neither, yet the record is still stored.
        if (kind == 'I') r.intra = 1;
        else if (kind == 'S')
            r.sequential = 1;
        else
            std::fprintf(stderr, "\n ** Error in Distances.Lib, Intra or Seque missing \n\n");
        // Added after the record is filled, so the next line's index count also exists.
        r.present = true;
        DistKnown.emplace_back();
    }
    MaxDistKnown = count;
}

int IsPDBkeyword(const char* word) {
    // The loop stops at PDBrecords or the table size, whichever comes first.
    for (int i = 1; i <= PDBrecords && static_cast<size_t>(i) < PDBkeywords.size(); ++i) {
        const FixedStr<7>& k = PDBkeywords[i];
        // Only the keyword's length is compared, so the word "ATOMS" matches the keyword "ATOM";
        // empty keywords never match.
        if (!k.empty() && std::strncmp(word, k.c_str(), k.size()) == 0) return 1;
    }
    return 0;
}

int IsBMRBkeyword(const char* word) {
    // Only the DEBUG value -10 prints the looked-for word.
    if (DEBUG == -10) {
        std::printf(" Looking for word: %s \n", word);
        std::fflush(stdout);
    }
    // Uses the same prefix rule and the same bounds as IsPDBkeyword().
    for (int i = 1; i <= BMRBrecords && static_cast<size_t>(i) < BMRBkeywords.size(); ++i) {
        const std::string& k = BMRBkeywords[i];
        if (!k.empty() && std::strncmp(word, k.c_str(), k.size()) == 0) return 1;
    }
    return 0;
}

// Order: known distances, atom library, PDB keywords, BMRB keywords, residue names. A file that
// fails to open at a set OrvelPATH ends the program inside libfopen(). With OrvelPATH unset, each
// open gives null and every table keeps its state.
void LoadLibraries() {
    std::printf("\n  --> ... Reading/Loading inital info: distances, keywords, amino,  ...");
    std::printf("\n");
    if (OwnedFile f{libfopen("Distances.Lib", "r")}) GetKnownDistances(f.get());
    std::printf("  -->     GenCons  Library: ");
    int n = GetLibraryData();
    std::printf(" %4d library records loaded\n", n);
    std::fflush(stdout);
    // Each count is set from its reader's return, and only when the file opened.
    if (OwnedFile f{libfopen("PDBKeywords", "r")}) PDBrecords = GetPDBkeywords(f.get());
    std::fflush(stdout);
    if (OwnedFile f{libfopen("BMRBKeywords", "r")}) BMRBrecords = GetBMRBkeywords(f.get());
    std::fflush(stdout);
    if (OwnedFile f{libfopen("Aminos.Lib", "r")}) NUMaminos = GetResidueNames(f.get());
    std::fflush(stdout);
}

// Puts every table back to its state before any load. This includes MaxLib at -9999 and
// DihLibRecords at 0, so GetLibraryData() will read again. The generation goes up just as on a
// load.
void ClearLibrariesForTests() {
    Lib.clear();
    DihLib.clear();
    MaxLib = -9999;
    DihLibRecords = 0;
    ++LibraryGeneration;
    LabelsChanged(-1);
    PDBkeywords.clear();
    BMRBkeywords.clear();
    PDBrecords = BMRBrecords = 0;
    thr_letter.assign(1, ResidueName());
    one_letter.assign(1, FixedStr<2>());
    all_letter.assign(1, FixedStr<40>());
    NUMaminos = 0;
    DistKnown.clear();
    MaxDistKnown = 0;
}

}  // namespace quillon
