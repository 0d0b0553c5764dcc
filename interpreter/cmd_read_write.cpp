#include "interpreter/cmd_read_write.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "analysis/listings.h"
#include "coords/alignment.h"
#include "coords/buried_list.h"
#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "coords/pdb_writer.h"
#include "coords/rmsd_driver.h"
#include "coords/sequence_writer.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/formats.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/geometry.h"
#include "model/models_held.h"
#include "model/pdb_records.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "restraints/program_forms.h"
#include "star/mmcif_reader.h"
#include "interpreter/cmd_fit.h"
#include "interpreter/cmd_nef_star.h"
#include "interpreter/cmd_rdc_tensor.h"
#include "interpreter/format_switch.h"
#include "interpreter/held_data.h"
#include "interpreter/line_input.h"
#include "interpreter/menu.h"
#include "interpreter/options.h"
#include "interpreter/read_driver.h"
#include "interpreter/write_driver.h"
#include "restraints/simulated_peaks.h"
#include "star/shift_list_reader.h"
#include "star/shift_writer.h"
#include "star/spectrum_writer.h"

namespace quillon {

namespace {

// Every model of a PDB file, appended to those held.
void readPdbFile() {
    std::string name = LineWord(Cmnd, 3);
    OwnedFile f = OpenAsking(name, "r");
    if (!f) return;
    NamFile = BaseName(name);
    CoordinateFileName named(NamFile);
    if (!read_coords_pdb(f.get(), "all")) return;
    named.keep();
    f.Close();
    AfterCoordinateRead();
    named.sayModelsHeld();
    SequenceRowsAfterRead("Quillon> QuillonMenu(): building NEF sequence records", nullptr);
}

// The kinds that the read driver reads, and what follows a coordinate read.
void readThroughDriver() {
    Option2 = LineWord(Cmnd, 3);
    Option3 = LineWord(Cmnd, 4);
    do_lower_case(Option2);
    if (strncasecmp(LineWord(Cmnd, 5).c_str(), "hom", 3) == 0) HomolConstraints = 1;
    reading(Option1, Option2, Option3);
    if (Option1.find("coo") != std::string::npos) ReportSequenceRows();
}

// The STAR file a read names on its line, opened plainly, so that a
// missing file never leads to questions that would take the next lines of
// a script as answers; none, after the line that says why and with the
// command failed, when the line names none or it cannot be opened.
OwnedFile openNamedStarFile(const std::string& name, const char* kind, const char* form) {
    if (IsAbsent(name)) {
        std::printf("  > READER: no %s file named: `%s' reads one\n", kind, form);
        MarkCommandFailed();
        return OwnedFile();
    }
    OwnedFile f = OpenInput(name);
    if (!f) {
        std::fprintf(stderr, "  > READER: cannot open the %s file `%s': %s\n", kind, name.c_str(),
                     std::strerror(errno));
        MarkCommandFailed();
    }
    return f;
}

// read nef FILE [what] [convention].
void readNefFile() {
    Option1 = LineWord(Cmnd, 2);
    Option2 = LineWord(Cmnd, 3);
    Option3 = IsAbsent(LineWord(Cmnd, 4)) ? "all" : LineWord(Cmnd, 4);
    Option4 = IsAbsent(LineWord(Cmnd, 5)) ? "cns" : LineWord(Cmnd, 5);
    OwnedFile f = openNamedStarFile(Option2, "NEF", "read nef FILE");
    if (!f) return;
    ReadNefStream(f.get(), Option2, Option3, Option4);
}

// read star FILE [what].
void readStarFile() {
    Option2 = LineWord(Cmnd, 3);
    Option3 = IsAbsent(LineWord(Cmnd, 4)) ? "all" : LineWord(Cmnd, 4);
    OwnedFile f = openNamedStarFile(Option2, "NMR-STAR", "read star FILE");
    if (!f) return;
    CoordinateFileName named(Option2);
    ReadStarStream(f.get(), Option2, Option3, "NMRSTAR");
    named.keepWhenModelsAdded();
    named.sayModelsHeld();
}

// read mmCIF FILE [what]: every model of the file, appended to those held.
void readMmcifFile() {
    Option2 = LineWord(Cmnd, 3);
    OwnedFile f = OpenAsking(Option2, "r");
    if (!f) return;
    CoordinateFileName named(BaseName(Option2));
    scanCIF(f.get(), IsAbsent(LineWord(Cmnd, 4)) ? "all" : LineWord(Cmnd, 4).c_str(), "mmCIF");
    named.keepWhenModelsAdded();
    named.sayModelsHeld();
    SequenceRowsAfterRead("Quillon>  QuillonMenu(): building NEF sequence records", nullptr);
}

// read shifts nef FILE, read sequence nef FILE: one kind of a NEF file.
void readNefKind(const std::string& what, std::string file, std::string* fileRecord) {
    OwnedFile f = OpenAsking(file, "r");
    if (!f) return;
    const StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    if (fileRecord) *fileRecord = file;
    ReadNefStream(f.get(), file, what, "any");
}

// A NEF file by its name (suffix .nef) or by its text: a STAR data block
// whose first tag is a NEF one.
bool isNefFile(const std::string& name) {
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".nef") == 0) return true;
    OwnedFile f = OpenInput(name);
    if (!f) return false;
    bool inDataBlock = false;
    for (std::string text; ReadWholeLine(f.get(), text);) {
        const std::string line = Trimmed(text);
        if (line.empty() || line[0] == '#') continue;
        if (!inDataBlock) {
            if (!StartsWith(line, "data_")) return false;
            inDataBlock = true;
        } else if (line[0] == '_') {
            return StartsWith(line, "_nef_");
        }
    }
    return false;
}

// read sequence [nef] FILE: word 3 is the NEF form word when it reads "nef"
// and names no file; a file is read as NEF when its name or text says so,
// else by the sequence reader.
void readSequence() {
    Option3 = LineWord(Cmnd, 3);
    if (Contains(Option3, "nef") && !WordNamesAFile(Option3)) {
        Option5 = LineWord(Cmnd, 4);
        readNefKind(Option1, Option5, nullptr);
    } else if (!IsAbsent(Option3) && isNefFile(Option3)) {
        readNefKind(Option1, Option3, nullptr);
    } else {
        reading(Option1, Option2, Option3);
    }
}

// read align WORD FILE: a pairwise alignment in PIR layout.
void readAlignment() {
    std::string name = LineWord(Cmnd, 4);
    OwnedFile f = OpenAsking(name, "r");
    if (!f) return;
    if (!ReadAlignmentPir(f.get())) MarkCommandFailed();
}

// write align WORD FILE: the alignment held, in four columns.
void writeAlignment() {
    if (!LineEndsAfter(4, "write", "align WORD FILE")) return;
    if (!HaveAlignment()) {
        std::printf("  > WRITER: ** no alignment held: first read one (read align)\n");
        MarkCommandFailed();
        return;
    }
    std::string name = LineWord(Cmnd, 4);
    OwnedFile out = OpenAsking(name, "w");
    if (!out) return;
    WriteAlignment4Col(out.get());
    CloseWritten(out);
}

// read shifts [nef|xeasy|asdp] FILE: a form word only when a file follows
// it, so that a lone path (6px8_xeasy/..., 2l9r_casd/...) is always the file.
void readShiftList() {
    Option2 = LineWord(Cmnd, 3);
    Option3 = LineWord(Cmnd, 4);
    std::string hint;
    std::string file = Option2;
    if (!IsAbsent(Option3)) {
        if (strncasecmp(Option2.c_str(), "nef", 3) == 0) return readNefKind(Option1, Option3, &NoF_shf);
        file = Option3;
        std::string word = Option2;
        do_lower_case(word);
        if (Contains(word, "xe")) hint = "xeasy";
        else if (Contains(word, "as"))
            hint = "asdp";
        else
            file = Option2;
    }
    OwnedFile f = OpenAsking(file, "r");
    if (!f) return;
    read_chemical_shift_bmrb(f.get(), hint, file);
}

}  // namespace

void ReportSequenceRows() {
    SequenceRowsAfterRead("Quillon>  QuillonMenu(): building NEF sequence records",
                          "Quillon>  QuillonMenu(): NEF sequence records already built");
}

void ReadCommand(int /*token*/) {
    InitializeOptions();
    Option1 = LineWord(Cmnd, 2);
    do_lower_case(Option1);
    NoteInHistory(" Read ");
    switch (GetToken(Option1)) {
        case TOKEN_COORDINATES:
        case TOKEN_NOES:
        case TOKEN_UPL:
        case TOKEN_LOL:
        case TOKEN_CONSTRAINTS: readThroughDriver(); break;
        case TOKEN_PDB: readPdbFile(); break;
        case TOKEN_SEQUENCE: readSequence(); break;
        case TOKEN_RDC:
        case TOKEN_ACO:
            Option2 = LineWord(Cmnd, 3);
            Option3 = LineWord(Cmnd, 4);
            do_lower_case(Option2);
            reading(Option1, Option2, Option3);
            break;
        case TOKEN_JCOUP:
            Option2 = LineWord(Cmnd, 3);
            Option3 = LineWord(Cmnd, 4);
            reading(Option1, Option2, Option3);
            break;
        case TOKEN_SHIFTS: readShiftList(); break;
        case TOKEN_STAR: readStarFile(); break;
        case TOKEN_MMCIF: readMmcifFile(); break;
        case TOKEN_NEF: readNefFile(); break;
        case TOKEN_ALIGN: readAlignment(); break;
        case TOKEN_BURIED: AssignBuried(LineWord(Cmnd, 3)); break;
        default: {
            // The kind alone: absent, it is asked; a word of no kind is refused.
            const std::string kind = Option1;
            InitializeOptions();
            reading(kind, Option2, Option3);
            break;
        }
    }
    if (DEBUG > 0) std::printf("\nQuillon> We are back at MAIN ... \n");
    std::fflush(stderr);
    std::fflush(stdout);
    std::printf("\n");
}

// ================================================================ write ===

namespace {

const char* const kCannotOpen = "   Menu(): Something wrong, cannot open output file, check permissions\n";

// The output of a listing: the file named by a word, opened with safeopen
// (which never replaces a file), or the terminal when the word is absent.
OwnedFile listingOutput(const std::string& word) {
    return IsAbsent(word) ? OwnedFile::Screen() : OpenOutput(word, OnExisting::Number);
}

// One file of alignment axes per model that holds them: Axis_NAME_01.pdb, ...
void writeAxisFiles(const std::string& name) {
    SayModelsWithoutAtomsLeftOut("WRITER");
    const int written = WriteAxisFiles(
        [&name](int m) { return Formatted(m <= 9 ? "Axis_%s_0%d.pdb" : "Axis_%s_%d.pdb", name.c_str(), m); },
        "  > WRITER:", kCannotOpen);
    if (written == 0) MarkCommandFailed();
}

// The atoms of model m as PDB lines (CurrentAtomLine()), appended to
// `text`; false, the atom and its field said, at one with a field that has
// no form in its columns.
bool appendModelAtoms(int m, std::string& text) {
    const ModelRecord& model = MODELS[m];
    std::string line;
    for (int i = 1; i <= AtomsHeld(model); ++i) {
        if (const PdbField f = CurrentAtomLine(model, i, line); f != PdbField::None) {
            const PDBRecord& a = model.PDB[i];
            SayUnfitField("WRITER:", m, i, f, LabelsHeld(a), i, a);
            return false;
        }
        (text += line) += '\n';
    }
    return true;
}

// Every model that holds atoms, with its atom lines as stored, each saying
// where its atom is now; a model without atoms is left out and said.
void writeAllModelsAsRead(const std::string& word) {
    if (!HaveModels("  > write allmo: no model read: nothing written\n") || !SomeModelHoldsAtomsToWrite()) return;
    std::string name = word;
    OwnedFile file = IsAbsent(name) ? OwnedFile::Screen() : OpenAsking(name, "w");
    if (!file) return;
    std::FILE* out = file.get();
    // Each model under its place, the number it is named by (ModelName()).
    const std::vector<int> held = ModelsWithAtoms();
    std::string text;
    for (int m : held) {
        text.clear();
        AppendFormatted(text, "MODEL      %3d\n", m);
        if (!appendModelAtoms(m, text)) return;
        text += "ENDMDL\n";
        std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fprintf(out, "END\n");
    if (file.IsScreen() || !file.Close()) return;
    std::printf("  > WRITER: %zu models written to %s\n", held.size(), name.c_str());
}

// "write phi FILE" and the like: the dihedral table of every model. Without
// a file word the name is asked; safeopen never replaces a file.
void writeDihedralTable(int token) {
    static const char* const kinds[] = {"phi", "psi", "omega", "chi1", "chi2", "chi3", "chi4", "chi5"};
    const char* kind = token == TOKEN_DIHEDRAL ? "all" : kinds[token - TOKEN_PHI];
    if (!HaveModels()) return;
    std::string name = LineWord(Cmnd, 3);
    const std::string more = LineWord(Cmnd, 4);
    if (!IsAbsent(more)) return RefuseWordOfNoKind("write", more, "the file name alone, every model is written");
    if (IsAbsent(name) && !AskIfAbsent(name, kOutputFilePrompt)) return;
    OwnedFile out = OpenOutput(name, OnExisting::Number);
    if (!out) return;
    PrintDihedrals(kind, out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

bool isListingSelector(const std::string& selector) {
    return GetToken(selector) == TOKEN_REMOVE || selector[0] == '!' ||
           ContainsAny(selector, {"mean", "fixe", "matc", "dupl", "nore", "not", "toor", "same"});
}

// "write noes|constraints|expect SELECTOR [FILE]": the restraints that a
// listing selector picks, or else a restraint file through the write driver.
void writeRestraintListing(int token) {
    std::string selector = LineWord(Cmnd, 3);
    if (!isListingSelector(selector)) {
        writing(Cmnd);
        return;
    }
    if (!LineEndsAfter(4, "write", "noes|expect SELECTOR [FILE]")) return;
    std::vector<NoeRecord>& list = token == TOKEN_EXPECT ? ExpNOE : NOE;
    const bool empty = list.size() < 2 || !list[1].present;
    if (token == TOKEN_EXPECT && empty) {
        std::printf("\n *Warning* there are no expected noes to show \n");
        return;
    }
    if (StartsWithNoCase(selector, "rem") || StartsWithNoCase(selector, "mea")) selector = "*";
    // An empty list only gets its message: no file is made for it.
    OwnedFile out = listingOutput(empty ? kAbsentWord : LineWord(Cmnd, 4));
    if (!out) return;
    if (selector == "*") PrintNoeRemoved(list, "*", out.get());
    else
        PrintNoeRecords(list, out.get(), selector.c_str());
    if (!CloseWritten(out)) MarkCommandFailed();
}

// "write rp|nnoesy|cnoesy [FILE]": a peak list simulated from the expected
// NOEs and the shifts, to the file (replaced) or the terminal; nothing is
// opened without what the list needs.
void writeSimulatedPeaks(PeakList kind, const std::string& file) {
    if (!PeakListReady(kind)) {
        MarkCommandFailed();
        return;
    }
    OwnedFile out = IsAbsent(file) ? OwnedFile::Screen() : OpenOutput(file, OnExisting::Replace);
    if (!out) {
        std::printf("%s", kCannotOpen);
        MarkCommandFailed();
        return;
    }
    WritePeakListHeader(kind, out.get());
    WritePeakListBody(kind, out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

// Writes into the file a word names (asked for again while it cannot be
// opened), or onto the terminal without one; a file left unopened or a
// write lost fails the command.
template <typename Write>
void writeToFileOrScreen(const std::string& word, Write write) {
    std::string name = word;
    OwnedFile out = IsAbsent(name) ? OwnedFile::Screen() : OpenAsking(name, "w");
    if (!out) {
        MarkCommandFailed();
        return;
    }
    write(out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

// A writer of the format switch, as writeToFileOrScreen writes: into a file,
// its frames make a file of their own and the command says what it holds.
void writeFormToFileOrScreen(const std::string& word, FormatWriter write, WriteArgs args, FormatUse use) {
    std::string name = word;
    args.newFile = !IsAbsent(name);
    OwnedFile out = args.newFile ? OpenAsking(name, "w") : OwnedFile::Screen();
    if (!out) {
        MarkCommandFailed();
        return;
    }
    if (args.newFile) {
        WriteAndSay(write, out, args, use, name);
    } else {
        StartLeftOutCount("");
        write(out.get(), args);
        if (!WriteLeftOutListing()) MarkCommandFailed();
    }
    if (!CloseWritten(out)) MarkCommandFailed();
}

// "write peaklist SPECTRUM [FILE]": the peak tables of the spectra the word
// picks (every one without it), to the file or the terminal; nothing is
// opened when it picks none.
void writePeakTables(const std::string& word, const std::string& file) {
    const std::string selection = IsAbsent(word) ? "*" : word;
    if (!PeakTablesReady(selection)) {
        MarkCommandFailed();
        return;
    }
    writeToFileOrScreen(file, [&selection](std::FILE* out) { write_peaklist(out, selection); });
}

// "write shifts [FORMAT] [FILE]": the shifts held in the form the word
// names (the plain list without it), to the file or the terminal.
void writeShiftsByWord() {
    const std::string word = LineWord(Cmnd, 3);
    const FormatWriter write = ShiftsHeldToWrite() ? WriterOfWord(WRITE_SHIFTS, IsAbsent(word) ? "lis" : word)
                                                   : nullptr;
    if (!write) {
        MarkCommandFailed();
        return;
    }
    writeFormToFileOrScreen(LineWord(Cmnd, 4), write, WriteArgs(), WRITE_SHIFTS);
}

// "write sequence [FILE] [FORMAT]": the sequence in the form the word
// names (SEQRES-like without it), to the file or the terminal ("stdout").
void writeSequenceByWord() {
    std::string format = LineWord(Cmnd, 4);
    if (IsAbsent(format)) format = "three";
    do_lower_case(format);
    if (!SequenceHeldToWrite()) return;
    const FormatWriter write = WriterOfWord(WRITE_SEQUENCE, format.substr(0, 9));
    if (!write) return;
    const std::string file = LineWord(Cmnd, 3);
    writeFormToFileOrScreen(file == "stdout" ? kAbsentWord : file, write, WriteArgs(), WRITE_SEQUENCE);
}

// The medium word of "write rdc": a number, 0 (every medium) when absent.
bool rdcMedium(const std::string& word, int& medium) {
    medium = 0;
    return TakeWholeNumberIfGiven("WRITER_rdc", word, {"RDC medium", 0, kRdcMedia.highest}, medium);
}

// "write rdc FORMAT [FILE] [MEDIUM]": the RDCs of MEDIUM (of every medium
// without it) in the form the format word names, to the terminal without
// FILE. The writer is looked up before anything is opened.
void writeRdcByWord() {
    const std::string format = LineWord(Cmnd, 3);
    const FormatChoice choice = FormatOfWord(WRITE_RDCS, format);
    if (!choice) {
        std::fprintf(stderr, "      **error** Specified format '%s' *NOT* recognized \n", format.c_str());
        MarkCommandFailed();
        return;
    }
    if (sanicount < 1) {
        std::printf("  > WRITER_rdc: ** Warning: NO RDC file read\n");
        MarkCommandFailed();
        return;
    }
    WriteArgs args;
    const FormatWriter write = WriterFor(WRITE_RDCS, choice.code());
    if (!write || !WriterReady(choice.code()) || !rdcMedium(LineWord(Cmnd, 5), args.medium)) {
        MarkCommandFailed();
        return;
    }
    writeFormToFileOrScreen(LineWord(Cmnd, 4), write, args, WRITE_RDCS);
    SayCodesLeftOut(WRITE_RDCS, choice.code());
}

// write rmsd [average|MODEL] [FILE]: the RMSD of every residue after the
// models are superposed over their well-ordered backbone; the table form
// is not built yet.
void writeResidueRmsd() {
    const std::string w3 = LineWord(Cmnd, 3);
    if (strncasecmp(w3.c_str(), "table", 5) == 0) {
        if (LineEndsAfter(5, "write rmsd", "table [RANGES] [FILE]")) RmsdTableOfLine(true);
        return;
    }
    // A number in the reference's place names a model, a held one or not
    // (ModelNamedBy judges it), never a file; before a file a word is the
    // reference.
    const bool referenceNamed = StartsWithNoCase(w3, "ave") || BeginsAsNumber(w3) || !IsAbsent(LineWord(Cmnd, 4));
    if (referenceNamed && !StartsWithNoCase(w3, "ave") && !BeginsAsNumber(w3))
        return RefuseWordOfNoKind("write rmsd", w3, "[average|N] [FILE], or table [RANGES] [FILE]");
    if (!LineEndsAfter(referenceNamed ? 4 : 3, "write rmsd", "[average|N] [FILE], or table [RANGES] [FILE]")) return;
    const std::string reference = referenceNamed ? w3 : "average";
    const std::string name = LineWord(Cmnd, referenceNamed ? 4 : 3);
    RmsdByResidueAfterBestFit(reference, IsAbsent(name) ? "" : name);
}

// True when the write line ends by word `last` (write is word 1).
bool writeEndsAfter(int last, const char* takes) { return LineEndsAfter(last, "write", takes); }

void writeByToken() {
    const int token = GetToken(Option1);
    switch (token) {
        case TOKEN_ALLMO:
            if (writeEndsAfter(3, "allmo [FILE]")) writeAllModelsAsRead(LineWord(Cmnd, 3));
            return;
        case TOKEN_HISTORY:
            if (writeEndsAfter(2, "history alone")) WriteLineHistory(kHistFile);
            return;
        case TOKEN_ALIGN: writeAlignment(); return;
        case TOKEN_RMSD: writeResidueRmsd(); return;
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
        case TOKEN_EXPECT: writeRestraintListing(token); return;
        case TOKEN_RDC:
            if (writeEndsAfter(5, "rdc FORMAT [FILE] [MEDIUM]")) writeRdcByWord();
            return;
        case TOKEN_SHIFTS:
            if (writeEndsAfter(4, "shifts [FORMAT] [FILE]")) writeShiftsByWord();
            return;
        case TOKEN_SEQUENCE:
            if (writeEndsAfter(4, "sequence [FILE] [FORMAT]")) writeSequenceByWord();
            return;
        default: break;
    }
    if (token == TOKEN_DIHEDRAL || (token >= TOKEN_PHI && token <= TOKEN_CHI5)) {
        writeDihedralTable(token);
        return;
    }
    NoteInHistory(" Write");
    writing(Cmnd);
}

}  // namespace

// Words are tested as substrings first, then by their token.
void WriteCommand(int /*token*/) {
    InitializeOptions();
    Option1 = LineWord(Cmnd, 2);
    Option2 = LineWord(Cmnd, 3);
    const bool peaks = Option1 == "rp" || ContainsAny(Option1, {"nn", "n15", "cn", "c13"});
    if (peaks && !writeEndsAfter(3, "rp|nnoesy|cnoesy [FILE]")) return;
    if (Option1 == "rp") writeSimulatedPeaks(PeakList::Expected2D, Option2);
    else if (ContainsAny(Option1, {"nn", "n15"}))
        writeSimulatedPeaks(PeakList::N15Noesy, Option2);
    else if (ContainsAny(Option1, {"cn", "c13"}))
        writeSimulatedPeaks(PeakList::C13Noesy, Option2);
    else if (ContainsAny(Option1, {"peak", "pli"})) {
        if (writeEndsAfter(4, "peaklist SPECTRUM [FILE]")) writePeakTables(Option2, LineWord(Cmnd, 4));
    } else if (ContainsAny(Option1, {"nef", "sta"})) {
        if (writeEndsAfter(3, "nef|star [FILE]")) WriteNefOrStarFile(Option1, Option2);
    } else if (StartsWithNoCase(Option1, "or") || StartsWithNoCase(Option1, "ax")) {
        if (writeEndsAfter(3, "axis NAME")) writeAxisFiles(Option2);
    } else if (StartsWithNoCase(Option1, "da")) {
        if (writeEndsAfter(3, "DaR [MEDIUM]")) WriteAlignmentTensors(Option2);
    } else {
        writeByToken();
    }
}

void CoordinatesCommand(int /*token*/) {
    const std::string word2 = LineWord(Cmnd, 2), word3 = LineWord(Cmnd, 3);
    if (GetToken(word2) == TOKEN_TO) ReissueCommand(word2 + " " + word3);
    else if (!IsAbsent(word2))
        RefuseWordOfNoKind("coordinates", word2, "to");
}

}  // namespace quillon
