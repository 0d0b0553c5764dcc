#include "interpreter/read_driver.h"

#include <cstdio>

#include "coords/charmm_reader.h"
#include "coords/disman_reader.h"
#include "coords/insight_reader.h"
#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "coords/sequence_reader.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/libnames.h"
#include "model/library.h"
#include "model/read_undo.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "restraints/restraint_builder.h"
#include "restraints/amber_reader.h"
#include "restraints/nef_blocks.h"
#include "restraints/disman_reader.h"
#include "star/nef_reader.h"
#include "star/mmcif_reader.h"
#include "star/nmrstar_reader.h"
#include "structure/rdc_dmax.h"

namespace quillon {

void CloseReadInput() {
    if (fpi) std::fclose(fpi);
    fpi = nullptr;
}

namespace {

const char* const kNeedSequence = "\n  > reading_all(): * First you *HAVE TO* read a sequence file ";

// ------------------------------------------------------------ coordinates ---

// After any coordinate reader: the working slot holds model 1.
void afterCoordinates() {
    CloseReadInput();
    AfterCoordinateRead();
    std::fflush(stderr);
    std::fflush(stdout);
}

// Who tells a file of another reader's kind (a PDB or mmCIF file, an XPLOR
// table): the PDB reader itself, or the driver for the readers of other
// programs' columns, before they read a line of it as their own.
enum class KindCheck { ByReader, Here };

// Whether the file open for a coordinate reader is another reader's (a PDB
// or STAR file, another program's coordinates, an XPLOR table, a list of a
// program's columns, a file of several restraint files joined): said, with
// the command that reads it. `own`: the kind the reader takes.
bool refusedAsOtherCoordinates(FileKind own) {
    const char* const lead = "  > READER:";
    return RefusedAsJoined(JoinedPartsOfStream(fpi, true), {{own}, "coordinates", lead, false}, NamFile) ||
           RefusedAsOtherKind(KindOfStream(fpi, KindOfFileHead), {own}, lead, NamFile);
}

// A coordinate reader on the file, of the kind `own` of file; a file
// refused leaves memory as it was. `saysBack`: the reader's debug line
// follows; `xplorForm` (0 or 1): the form a PDB file is read in (XplorFmt),
// the read's.
void readCoordinates(const std::string& file, bool (*reader)(std::FILE*), FileKind own, KindCheck check,
                     bool saysBack = false, int xplorForm = -1) {
    if (!locate_file(file.c_str())) return;
    if (check == KindCheck::Here && refusedAsOtherCoordinates(own)) {
        CloseReadInput();
        return;
    }
    CoordinateFileName named(NamFile);
    const StateBeforeRead before(StateBeforeRead::Unsettled::GiveBack);
    if (xplorForm >= 0) XplorFmt = static_cast<unsigned char>(xplorForm);
    if (!reader(fpi)) {
        CloseReadInput();
        return;
    }
    KeepReadInProgress();
    named.keep();
    afterCoordinates();
    named.sayModelsHeld();
    if (DEBUG > 0 && saysBack) std::printf("  > READER_drv: Going back to MAIN ... \n");
}

void readPdbCoordinates(const std::string& file, int xplorForm) {
    return readCoordinates(
        file, [](std::FILE* in) { return read_coords_pdb(in, " "); }, FileKind::Pdb, KindCheck::ByReader, false,
        xplorForm);
}

// How a read says a word names no format: the text around the word.
struct UnknownFormat {
    const char* before;
    const char* after;
};

// The format of a read for one use: the word of the line, or the answer to
// `question` (lower-cased) when the line has none. A word of no format of
// the use is said and refused; exit ends the command. The row chosen gives
// the history line its note; false, with nothing chosen, when the command
// ends.
bool takeFormat(FormatUse use, std::string& format, const Choices& question, const UnknownFormat& unknown,
                FormatChoice& choice) {
    const AnswerTest known = [use, &unknown](std::string& word) {
        const int token = GetToken(word);
        if (token == TOKEN_QUIT || FormatOfToken(use, token)) return true;
        std::printf("%s`%s'%s", unknown.before, word.c_str(), unknown.after);
        return false;
    };
    if (IsAbsent(format)) {
        format.clear();
        if (!AskJudged(question, format, known)) return false;
        do_lower_case(format);
    } else if (!known(format)) {
        RefuseAnswer(format);
        return false;
    }
    const int token = GetToken(format);
    if (token == TOKEN_QUIT) {
        AppendToHistory(" *** exit *** ");
        return false;
    }
    choice = FormatOfToken(use, token);
    AppendToHistory(choice.word->note);
    return true;
}

void coordinatesPath(std::string& format, const std::string& file) {
    AppendToHistory(" coordinates ");
    FormatChoice choice;
    if (!takeFormat(
            READ_COORDINATES, format,
            {"  > ReadWriteDriver(): File type (", {"pdb", "disman", "congen", "charmm", "insight"}, "|", ") ? : "},
            {"  > ReadWriteDriver(): *FORMAT* ", " *NOT* available \n"}, choice))
        return;
    switch (choice.code()) {
        case FMT_PDB:
            std::printf(" reading PDB file \n");
            std::fflush(stdout);
            return readPdbCoordinates(file, 0);
        case FMT_XPLOR: return readPdbCoordinates(file, 1);
        case FMT_DISMAN_UPL:
            std::printf(" reading DISMAN file\n");
            std::fflush(stdout);
            return readCoordinates(file, read_coords_disman, FileKind::DismanCoordinates, KindCheck::Here);
        case FMT_CONGEN:
        case FMT_CHARMM:
            return readCoordinates(file, read_coords_congen, FileKind::CharmmCoordinates, KindCheck::Here, true);
        case FMT_DISCOVER:
            return readCoordinates(file, read_coords_insight, FileKind::InsightArchive, KindCheck::Here, true);
        default:
            // A coordinate word whose reader is not built.
            FormatNotAvailableYet((std::string("reading ") + choice.format->name + " coordinate files").c_str());
            return;
    }
}

// ------------------------------------------------------------- restraints ---

// A format word that does not fit the kind of data: said, and the command
// ends (the program goes on).
int unfitFormat(const char* error) {
    std::fprintf(stderr, "\n\n Error (%s) \n", error);
    MarkCommandFailed();
    return 0;
}

// The format code of distance restraints and RDCs; 0 when the command ends.
int restraintCode(int kindToken, std::string& format) {
    const FormatUse use = kindToken == TOKEN_LOL   ? READ_LOWER_BOUNDS
                          : kindToken == TOKEN_RDC ? READ_RDCS
                                                   : READ_DISTANCES;
    FormatChoice choice;
    if (!takeFormat(use, format,
                    {"  > RDR_cnstr: Format(",
                     {"congen", "discover", "impact", "disman", "diana", "dyana", "xplor", "cns"},
                     "|",
                     ")? : "},
                    {"\n  > READING_all: ** Format ", " is UNKNOWN or *NOT* implemented \n"}, choice))
        return 0;
    if (choice.word->unfit) return unfitFormat(choice.word->unfit);
    return choice.code();
}

// What the reader of a format code takes: the list of a program's columns
// (a CYANA, DIANA or DISMAN reader of upper limits takes limits and the
// upper-limit files of a file of several, a CYANA or PALES RDC reader RDC
// tables, the CYANA dihedral reader angles), an XPLOR reader XPLOR tables,
// the AMBER reader the namelists of the kind of data the command word
// (`kindToken`) names; the readers of other forms take none, and of a file
// of several only the files of no kind known.
ReaderOfKinds readerOf(int code, int kindToken) {
    const char* const lead = "  > CNSTR_rdr:";
    switch (code) {
        case FMT_DIANA_UPL:
        case FMT_DYANA_UPL:
        case FMT_DISMAN_UPL: return {{FileKind::CyanaLimits, FileKind::CyanaUpperLimits}, "upper limits", lead};
        case FMT_DIANA_LOL:
        case FMT_DYANA_LOL:
        case FMT_DISMAN_LOL: return {{FileKind::CyanaLimits, FileKind::CyanaLowerLimits}, "lower limits", lead};
        case FMT_CYANA_RDC:
        case FMT_PALES_RDC: return {{FileKind::CyanaRdcs}, "RDCs", lead};
        case FMT_DYANA_ACO: return {{FileKind::CyanaAngles}, "dihedral restraints", lead};
        case FMT_XPLOR:
        case FMT_XPLOR_ACO:
        case FMT_XPLOR_HOMOLOGY: return {{FileKind::Xplor}, "XPLOR/CNS restraints", lead};
        case FMT_AMBER:
            return kindToken == TOKEN_RDC
                       ? ReaderOfKinds{{FileKind::AmberRdcs}, "AMBER RDC namelists", lead}
                       : ReaderOfKinds{{FileKind::AmberRestraints}, "AMBER restraint namelists", lead};
        case FMT_DISCOVER: return {{FileKind::DiscoverRestraints}, "DISCOVER restraints", lead};
        case FMT_ECEPP:
        case FMT_ECEPP_DISTANCES: return {{FileKind::EceppRestraints}, "ECEPP restraints", lead};
        case FMT_ROSETTA3: return {{FileKind::RosettaRestraints}, "ROSETTA constraints", lead};
        case FMT_JCOUP_DYANA: return {{}, "J couplings", lead};
        case FMT_NEF: return {{FileKind::Nef}, "NEF data", lead, false};
        case FMT_STAR: return {{FileKind::NmrStar}, "NMR-STAR data", lead, false};
        default: return {{}, "restraints of the form read", lead};
    }
}

// The stream of a text, for the readers that read a stream: a scratch
// file, removed when it is closed; null, said, when none can be made.
std::FILE* streamOfText(const std::string& text) {
    std::FILE* stream = std::tmpfile();
    if (stream && std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0) {
        std::rewind(stream);
        return stream;
    }
    if (stream) std::fclose(stream);
    std::printf("  > READER: ** no scratch file to hold the part of `%s' read: nothing read\n", NamFile.c_str());
    MarkCommandFailed();
    return nullptr;
}

// The reader's share of the file open for it, when it joins several: one
// whose files are all of other kinds is named with the commands that read
// them, the command failed and the file closed (false); of the others the
// reader is given the files it takes, those it passes over said, and what
// it reads is named after the one file it takes. With `headOnly` (a reader
// of large files), the file joins several only when one of its first lines
// begins a file of several, as a joined file begins so.
bool takeShareOfJoined(const ReaderOfKinds& reader, bool headOnly = false) {
    JoinedText taken;
    switch (ShareOfJoinedStream(fpi, reader, NamFile, taken, headOnly)) {
        case JoinedShare::NotJoined: return true;
        case JoinedShare::All: NamFile = NameOfRead(taken, NamFile); return true;
        case JoinedShare::Refused: CloseReadInput(); return false;
        case JoinedShare::Some: break;
    }
    std::FILE* parts = streamOfText(taken.text);
    CloseReadInput();
    if (!parts) return false;
    fpi = parts;
    NamFile = NameOfRead(taken, NamFile);
    NoteInputName(fpi, NamFile);
    return true;
}

// A file of another reader's kind (a PDB, STAR or XPLOR file, an AMBER
// file, told by its first lines; a list of another program's columns, told
// by most of them), or of several joined that holds none of the reader's
// kind, is named with the command that reads it before a reader takes its
// lines as its own (a CYANA reader of RDCs would take the two atoms and the
// bound of every upper limit as a coupling): the command fails, nothing
// read. The NEF and NMR-STAR readers tell STAR text apart themselves, from
// the whole of it. Only the head of the file is read here, the whole of it
// only for the readers that look for the files of a file of several
// throughout (the AMBER reader's files, large, look at their head).
bool refusedAsOtherKind(int code, int kindToken) {
    const ReaderOfKinds reader = readerOf(code, kindToken);
    if (!takeShareOfJoined(reader, code == FMT_AMBER)) return true;
    const bool star = code == FMT_NEF || code == FMT_STAR;
    if (!RefusedAsOtherKind(KindOfStream(fpi, star ? KindOfLineList : KindOfFileHead), reader.own,
                            "  > READING_all:", NamFile))
        return false;
    CloseReadInput();
    return true;
}

// A file that gave nothing (empty, binary, or lines of no form the reader
// takes) is no restraint file: said after the reader's count, and the
// command failed.
void warnNoRestraint() {
    std::printf("  > READING_all: ** Warning: file `%s' gave no restraint\n", NamFile.c_str());
    MarkCommandFailed();
}

// A read of one kind of restraint (read rdc, read upl, read aco) whose file
// gave restraints of other kinds only, as an XPLOR reader reads every
// statement of its file: the file is refused (the read undone by `before`),
// named with what it gives and the command that reads it; true when it is.
bool refusedAsOtherKinds(StateBeforeRead& before, int kindToken, const std::string& format, int distances,
                         int dihedrals, int rdcs) {
    const bool rdcAsked = kindToken == TOKEN_RDC, dihedralsAsked = kindToken == TOKEN_ACO;
    const bool distancesAsked = kindToken == TOKEN_UPL || kindToken == TOKEN_NOES || kindToken == TOKEN_LOL;
    if (!(rdcAsked && rdcs == 0) && !(distancesAsked && distances == 0) && !(dihedralsAsked && dihedrals == 0))
        return false;
    std::string gives;
    auto add = [&gives](int n, const char* what) {
        if (n <= 0) return;
        if (!gives.empty()) gives += " and ";
        gives += std::to_string(n) + what;
    };
    add(distances, " distance restraints");
    add(dihedrals, " dihedral restraints");
    add(rdcs, " RDCs");
    if (gives.empty()) return false;
    std::printf("  > READING_all: ** `%s' holds no %s: it gives %s, which read constraints %s %s reads: the file is "
                "refused, what was held stays as it was\n",
                NamFile.c_str(),
                rdcAsked         ? "RDC"
                : dihedralsAsked ? "dihedral restraint"
                                 : "distance restraint",
                gives.c_str(), format.c_str(), NamFile.c_str());
    before.refuse();
    MarkCommandFailed();
    return true;
}

// Resolves the restraints read last in model 1, now that their atoms carry
// their library names, and tells how many atom groups found no atom.
void resolveNewRestraints(int firstNoe, int firstRdc) {
    if (!IsThereAModel() || (firstNoe > noecount && firstRdc > sanicount)) return;
    int unresolved = 0;
    auto count = [&unresolved](const std::vector<AtomDesc>& side, int n, bool skipRepeats) {
        for (int k = 0; k < n && static_cast<size_t>(k) < side.size(); ++k)
            if (side[k].iat[0] == 0 && !(skipRepeats && !side[k].firstOccurrence)) ++unresolved;
    };
    for (int i = firstNoe; i <= noecount; ++i) {
        iatNoe(NOE[i], 1);
        count(NOE[i].atom1, NOE[i].ngroups1, true);
        count(NOE[i].atom2, NOE[i].ngroups2, true);
    }
    for (int i = firstRdc; i <= sanicount; ++i) {
        iatRdc(RDC[i], 1);
        count(RDC[i].atom1, RDC[i].ngroups1, false);
        count(RDC[i].atom2, RDC[i].ngroups2, false);
    }
    std::printf("   %5d restraint atom groups not found in model 1\n", unresolved);
}

// What every restraint read is followed by: the naming code of the file
// and the checks of the restraints against the sequence.
void afterRestraints(int code, int firstNoe, int firstRdc) {
    const int libCount = LoadAtomLibrary("  > reading_all(): .. Opening Library Data ..",
                                         "  > reading_all: .. Getting Library Data ..",
                                         "  > reading_all: .. Closing Library Data ..");
    const int naming = CodeCons = NamingCode(code);
    if (DEBUG > 0) std::printf("  > reading_all: .. assigning residue names \n");
    const char* assigning = "  > reading_all: .. assigning library names ";
    if (noecount >= 1) {
        // Only the restraints of this file are checked; all get their names.
        LibraryStepsForNoes(firstNoe, libCount, naming, assigning);
        if (!NOEmatched) WarnNotMatched("noe");
    }
    if (sanicount >= firstRdc) {
        LibraryStepsForRdcs(firstRdc, libCount, naming, assigning);
        if (!RDCmatched) WarnNotMatched("rdc");
    }
    resolveNewRestraints(firstNoe, firstRdc);
    if (sanicount >= firstRdc) CalcRDC_DI(firstRdc);
}

// What every restraint read ends with, whatever kind it was asked for (an
// XPLOR reader reads every statement of its file): each kind the file gave
// is held as a read of that kind holds it, named by the file's convention,
// its atoms resolved and the file its source, once the read (`before`) is
// kept; a file that gave none of the kind asked for is refused, named with
// what it gives. `first...`: the first record of each list the read made
// new.
void holdWhatWasRead(StateBeforeRead& before, int kindToken, const std::string& format, int code, int firstNoe,
                     int firstAco, int firstRdc) {
    const int distances = noecount - firstNoe + 1, dihedrals = acocount - firstAco + 1, rdcs = sanicount - firstRdc + 1;
    // A lower-limit file changes the restraints held; an AMBER file makes no
    // restraint: it is listed. read lol of a form whose restraints give both
    // bounds (XPLOR, NEF ...) reads distance restraints, as read upl does.
    const bool merged = MergesLowerLimits(code);
    const bool none = merged              ? LowerLimitsTaken() == 0
                      : code == FMT_AMBER ? AmberNamelists().empty()
                                          : distances <= 0 && dihedrals <= 0 && rdcs <= 0;
    if (none) {
        warnNoRestraint();
        before.refuse();
        return;
    }
    if (!merged && code != FMT_AMBER && refusedAsOtherKinds(before, kindToken, format, distances, dihedrals, rdcs))
        return;
    before.keep();
    // A file that gave no restraint of any list (an AMBER file's namelists)
    // leaves the restraints held, their names and source as they were.
    if (!merged && distances <= 0 && dihedrals <= 0 && rdcs <= 0) return;
    (kindToken == TOKEN_RDC ? NoF_rdc : kindToken == TOKEN_ACO ? NoF_aco : NoF_rst) = NamFile;
    if (distances > 0) NoF_rst = NamFile;
    if (dihedrals > 0) NoF_aco = NamFile;
    if (rdcs > 0) NoF_rdc = NamFile;
    if (kindToken != TOKEN_ACO || distances > 0 || rdcs > 0) {
        afterRestraints(code, firstNoe, firstRdc);
        return;
    }
    // Distance restraints read before still wait for their library names.
    if (ConsTrue && !AlreadyAssignedNoes) {
        if (Lib.empty() || MaxLib < 0) GetLibraryData();
        if (DEBUG > 0) std::printf("  > reading_all: .. assigning residue names after ACO \n");
    }
}

// The first restraint of a list that a read made new: record 1 when a file
// that replaces the list (CONGEN, IMPACT, ECEPP) replaced it, else the first
// after those held before; a refused file replaced nothing.
int firstNew(bool replacing, bool replaced, int countBefore) { return replacing && replaced ? 1 : countBefore + 1; }

// The restraint file open on fpi read by the format switch's reader of
// `code`, on the working model (slot 0, key_model while the read lasts),
// its NEF rows naming their atoms by the file's convention (the distances
// beside an ECEPP file's angles too); a file the reader refuses, or that a
// reader inside it refused, is given back whole by `before`. True when it
// was read.
bool readOrRefuse(StateBeforeRead& before, int code, const std::string& word, const std::string& format) {
    CodeCons = NamingCode(code);
    const bool read = readwrite(code, fpi, word.c_str(), format.c_str());
    CloseReadInput();
    if (read && !before.refused()) return true;
    before.refuse();
    return false;
}

// Opens the file of restraints, which name their residues by the sequence
// held: false, the file closed, when it cannot be opened or no sequence is
// held (said on `said`).
bool openedBesideSequence(const std::string& file, std::FILE* said) {
    if (!locate_file(file.c_str())) return false;
    if (HaveSequence) return true;
    std::fprintf(said, "%s", kNeedSequence);
    MarkCommandFailed();
    CloseReadInput();
    return false;
}

void restraintsPath(const std::string& word, std::string& format, const std::string& file) {
    const int kindToken = GetToken(word);
    AppendToHistory(" constraints");
    const int code = restraintCode(kindToken, format);
    if (code == 0) return;
    if (!openedBesideSequence(file, stdout)) return;
    if (refusedAsOtherKind(code, kindToken)) return;
    const ScopedKeyModel working(0);
    StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    const bool replaces = FindFormat(code)->replacesLists;
    const int noesBefore = noecount, acosBefore = acocount, firstRdc = sanicount + 1;
    if (!readOrRefuse(before, code, word, format)) return;
    holdWhatWasRead(before, kindToken, format, code,
                    firstNew(replaces, RestraintsBeforeRead::DistancesReplaced(), noesBefore),
                    firstNew(replaces, RestraintsBeforeRead::DihedralsReplaced(), acosBefore), firstRdc);
}

// The format code of dihedral restraints; 0 when the command ends.
int dihedralCode(std::string& format) {
    FormatChoice choice;
    if (!takeFormat(READ_DIHEDRALS, format, {"  > RDR_aco: Format(", {"congen", "diana", "xplor", "cns"}, "|", ")? : "},
                    {"\n  > READING_all: *Format ", " is *NOT* implemented \n"}, choice))
        return 0;
    // A word whose format the switch does not read (mmCIF files hold no
    // dihedral restraints).
    if (!FormatCodeKnown(choice.code())) {
        std::printf("  > CNSTR_rdr: We *never* should get here,  please report this!, Err 31416 \n");
        MarkCommandFailed();
        return 0;
    }
    return choice.code();
}

void dihedralsPath(const std::string& word, std::string& format, const std::string& file) {
    AppendToHistory(" constraints");
    const int code = dihedralCode(format);
    if (code == 0) return;
    if (!openedBesideSequence(file, stderr)) return;
    if (refusedAsOtherKind(code, TOKEN_ACO)) return;
    const ScopedKeyModel working(0);
    StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    const int acosBefore = acocount, noesBefore = noecount, firstRdc = sanicount + 1;
    const int namingBefore = CodeCons;
    if (!readOrRefuse(before, code, word, format)) return;
    const bool replaces = FindFormat(code)->replacesLists;
    const int firstNoe = firstNew(replaces, RestraintsBeforeRead::DistancesReplaced(), noesBefore);
    // A file of angles alone leaves the naming code of the distances held.
    if (noecount < firstNoe) CodeCons = namingBefore;
    holdWhatWasRead(before, TOKEN_ACO, format, code, firstNoe,
                    firstNew(replaces, RestraintsBeforeRead::DihedralsReplaced(), acosBefore), firstRdc);
}

void couplingsPath(const std::string& word, const std::string& format, const std::string& file) {
    AppendToHistory(" J Coupling ");
    if (!locate_file(file.c_str()) || refusedAsOtherKind(FMT_JCOUP_DYANA, TOKEN_JCOUP)) return;
    StateBeforeRead read(StateBeforeRead::Unsettled::Keep);
    key_model = 1;
    const int before = jcoupcount;
    const bool taken = readwrite(FMT_JCOUP_DYANA, fpi, word.c_str(), format.c_str());
    CloseReadInput();
    if (taken && !read.refused() && jcoupcount == before) {
        std::printf("  > READING_all: ** Warning: file `%s' gave no J coupling\n", NamFile.c_str());
        read.refuse();
        MarkCommandFailed();
    }
}

// ---------------------------------------------------------------- sequence ---

// The residue count of model 1 is the sequence's while model 1 holds no
// atoms; a model read from coordinates keeps its own residues.
void sequencePath(const std::string& file) {
    AppendToHistory(" sequence ");
    if (!locate_file(file.c_str())) return;
    if (!takeShareOfJoined({{FileKind::CyanaSequence}, "sequence", "  >READ_sequence:"})) return;
    StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    NoF_seq = NamFile;
    key_model = 1;
    const int residues = reading_sequence(fpi);
    CloseReadInput();
    if (residues <= 0) {
        before.refuse();
        MarkCommandFailed();
        return;
    }
    before.keep();
    if (MODELS.size() < 2) MODELS.resize(2);
    if (MODELS[1].natoms == 0) MODELS[1].nres = residues;
    HaveSequence = 1;
    SetAminoCodes();
    // The NEF and NMR-STAR sequence frames are written from these rows: the
    // sequence read replaces those of any sequence read before it (those of
    // models held stay), left unmarked as built so that models read later
    // make their own as before.
    if (residues > 0 && (!NEFseqrecords || !IsThereAModel())) {
        BuildNEFseqrecords();
        NEFseqrecords = 0;
    }
}

}  // namespace

namespace {

// The restraints a STAR file gave take its name as their source (that of
// the one STAR file read of a file of several).
void readStarShaped(std::string (*scan)(std::FILE*, const char*, const char*, const std::string&), std::FILE* stream,
                    const std::string& file, const std::string& what, const std::string& convention) {
    const int noesBefore = noecount, rdcsBefore = sanicount, acosBefore = acocount;
    const std::string source = BaseName(scan(stream, what.c_str(), convention.c_str(), file));
    if (sanicount > rdcsBefore) CalcRDC_DI(rdcsBefore + 1);
    if (noecount > noesBefore) NoF_rst = source;
    if (sanicount > rdcsBefore) NoF_rdc = source;
    if (acocount > acosBefore) NoF_aco = source;
}

}  // namespace

void ReadNefStream(std::FILE* stream, const std::string& file, const std::string& what, const std::string& convention) {
    // Restraints are matched against the sequence held: without one (and
    // without the file's own) they would all be read as names of nothing.
    const NefSelection wanted = SelectionOf(what.c_str());
    if (!HaveSequence && !wanted.sequence && (wanted.distances || wanted.dihedrals || wanted.rdcs)) {
        std::printf("  > READER: ** no sequence held for the restraints of `%s' to name: nothing read (`read nef %s "
                    "all' reads its sequence too)\n",
                    file.c_str(), file.c_str());
        MarkCommandFailed();
        return;
    }
    readStarShaped(scanNef, stream, file, what, convention);
}

void ReadStarStream(std::FILE* stream, const std::string& file, const std::string& what, const std::string& naming) {
    readStarShaped(scanNMRSTAR, stream, file, what, naming);
}

namespace {

// Whether the word names a kind of data the driver reads; said when it
// does not.
bool namesAKind(std::string& word) {
    switch (GetToken(word)) {
        case TOKEN_COORDINATES:
        case TOKEN_SEQUENCE:
        case TOKEN_NOES:
        case TOKEN_UPL:
        case TOKEN_LOL:
        case TOKEN_RDC:
        case TOKEN_CONSTRAINTS:
        case TOKEN_ACO:
        case TOKEN_JCOUP:
        case TOKEN_NEF:
        case TOKEN_MMCIF: return true;
        default: std::printf("  > READER: *Read Option* `%s' *NOT* available \n", word.c_str()); return false;
    }
}

}  // namespace

void reading(const std::string& kind, std::string& format, const std::string& file) {
    // A kind word that is absent from the line is asked for; one that is
    // given and wrong is refused.
    std::string word = kind.substr(0, CMNDLEN - 1);
    const Choices kinds{"  > READER: ",
                        {{"coordinates", "Coords"},
                         {"constraints"},
                         {"noes", ""},
                         {"upl", ""},
                         {"lol", ""},
                         {"rdc", ""},
                         {"aco"},
                         {"jcoup", ""},
                         {"nef", ""},
                         {"mmcif", ""},
                         {"sequence"}},
                        ", ",
                        " file? :_ ",
                        nullptr,
                        " or "};
    if (IsAbsent(word)) {
        word.clear();
        if (!AskJudged(kinds, word, namesAKind)) return;
        do_lower_case(word);
    } else if (!namesAKind(word)) {
        RefuseAnswer(word);
        return;
    }
    switch (GetToken(word)) {
        case TOKEN_COORDINATES: coordinatesPath(format, file); return;
        case TOKEN_SEQUENCE: sequencePath(file); return;
        case TOKEN_NOES:
        case TOKEN_UPL:
        case TOKEN_LOL:
        case TOKEN_RDC:
        case TOKEN_CONSTRAINTS: restraintsPath(word, format, file); return;
        case TOKEN_ACO: dihedralsPath(word, format, file); return;
        case TOKEN_JCOUP: couplingsPath(word, format, file); return;
        case TOKEN_NEF:
            // The word "nef" itself selects no kind of data: the whole file is read.
            AppendToHistory(" nef ");
            if (!locate_file(file.c_str())) return;
            ReadNefStream(fpi, NamFile, "all", format);
            CloseReadInput();
            return;
        case TOKEN_MMCIF:
            AppendToHistory(" cif ");
            if (!locate_file(file.c_str())) return;
            {
                CoordinateFileName named(NamFile);
                scanCIF(fpi, "all", "mmCIF");
                named.keepWhenModelsAdded();
                named.sayModelsHeld();
            }
            CloseReadInput();
            return;
        default: return;
    }
}

}  // namespace quillon
