#include "interpreter/cmd_nef_star.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "coords/model_builder.h"
#include "coords/amber_numbering.h"
#include "coords/sequence_writer.h"
#include "core/failure.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "core/text.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "interpreter/read_driver.h"
#include "interpreter/write_driver.h"
#include "restraints/program_forms.h"
#include "star/mmcif_reader.h"
#include "star/nef_writer.h"
#include "star/star_writer.h"

namespace quillon {

namespace {

bool isNef(const std::string& word2) { return Contains(word2, "nef"); }

void writeText(std::FILE* out, bool nef, const char* nefVersion, const StarTextRequest& request) {
    if (nef) WriteNefText(out, nefVersion, request);
    else
        WriteNmrStarText(out, request);
}

// What a NEF or NMR-STAR file holds, kind by kind, as the write command
// says it; only the shift writer leaves rows out by reasons of its own.
void sayKindsWritten(const StarTextRequest& request, const std::string& file, bool nef) {
    const struct {
        StarContent content;
        FormatUse use;
        bool held;
    } kinds[] = {{STAR_SEQUENCE, WRITE_SEQUENCE, true},
                 {STAR_SHIFTS, WRITE_SHIFTS, cshiftcount >= 1},
                 {STAR_DISTANCES, WRITE_DISTANCES, noecount >= 1},
                 {STAR_DIHEDRALS, WRITE_DIHEDRALS, acocount >= 1},
                 {STAR_RDCS, WRITE_RDCS, sanicount >= 1}};
    for (const auto& k : kinds) {
        if (!request.has(k.content) || !k.held) continue;
        // A NEF file written without a sequence holds the residues its shifts name.
        if (k.use == WRITE_SEQUENCE && nef && SequenceModel().nres < 1)
            std::printf("  > WRITER: %d residues written to %s\n", ResiduesOfMolecularSystem(), file.c_str());
        else
            SayWritten(k.use, WriteArgs(), file, k.use == WRITE_SHIFTS ? LeftOutCounted() : 0);
    }
}

// What the form holds no place for is counted, not passed over in silence.
void sayKindsLeftOut(const StarTextRequest& request) {
    if (request.has(STAR_SPECTRA) || spectract < 1) return;
    int peaks = 0;
    for (int s = 1; s <= spectract && static_cast<size_t>(s) < Spct.size(); ++s) peaks += Spct[s].peakCount;
    std::printf("  > WRITER: *WARN* %d spectra (%d peaks) left out: the NMR-STAR file holds no spectra; write nef "
                "writes them\n",
                spectract, peaks);
}

// The kinds whose key the kinds word of "see nef|star" contains.
unsigned kindsOfWord(const std::string& word) {
    unsigned kinds = 0;
    if (Contains(word, "se")) kinds |= STAR_SEQUENCE;
    if (Contains(word, "sh")) kinds |= STAR_SHIFTS;
    if (ContainsAny(word, {"res", "dis", "noe"})) kinds |= STAR_DISTANCES;
    if (ContainsAny(word, {"aco", "dih"})) kinds |= STAR_DIHEDRALS;
    if (Contains(word, "rdc")) kinds |= STAR_RDCS;
    if (Contains(word, "pe")) kinds |= STAR_SPECTRA;
    return kinds;
}

// --------------------------------------------------------------- parse ---

using StarReader = void (*)(std::FILE* in, const std::string& file, const std::string& what,
                            const std::string& convention);

// A file form of parse; its reader stays null until that reader is built.
struct ParseForm {
    const char* reading;  // what the not-available line names
    StarReader read;
    bool namesCoordinates;  // the file word names the coordinates when models are read
};

// As "read nef" reads: the RDCs read get their dipolar constants.
const ParseForm kParseNef{"reading NEF files", ReadNefStream, false};
const ParseForm kParseNmrStar{"reading NMR-STAR files", ReadStarStream, true};
void parseCif(std::FILE* in, const std::string&, const std::string& what, const std::string& naming) {
    scanCIF(in, what.c_str(), naming.c_str());
}

const ParseForm kParseCif{"reading mmCIF files", parseCif, true};

// A file not named or that cannot be opened is said, and fails the command.
void parseFile(const ParseForm& form, const std::string& file, const std::string& what, const std::string& convention) {
    if (!form.read) {
        FormatNotAvailableYet(form.reading);
        return;
    }
    if (IsAbsent(file)) {
        FailCommand("  > PARSER: no file named: `parse FORM FILE' parses one\n");
        return;
    }
    OwnedFile in = OpenInput(file);
    if (!in) {
        std::printf("  > PARSER: cannot open `%s': %s\n", file.c_str(), std::strerror(errno));
        MarkCommandFailed();
        return;
    }
    if (!form.namesCoordinates) return form.read(in.get(), file, what, convention);
    CoordinateFileName named(file);
    form.read(in.get(), file, what, convention);
    named.keepWhenModelsAdded();
    named.sayModelsHeld();
}

// Whether the form has a frame to write beyond its header: a sequence row,
// or a record of a kind the request holds.
bool holdsFrames(const StarTextRequest& request) {
    const auto rowsIn = [](const auto& records) {
        for (size_t r = 1; r < records.size(); ++r)
            if (records[r].row.ntags > 0) return true;
        return false;
    };
    return (request.has(STAR_SEQUENCE) && (rowsIn(seqnef) || rowsIn(seqstar))) ||
           (request.has(STAR_SHIFTS) && cshiftcount >= 1) || (request.has(STAR_DISTANCES) && noecount >= 1) ||
           (request.has(STAR_DIHEDRALS) && acocount >= 1) || (request.has(STAR_RDCS) && sanicount >= 1) ||
           (request.has(STAR_SPECTRA) && spectract >= 1);
}

}  // namespace

void WriteNefOrStarFile(const std::string& word2, const std::string& fileWord) {
    StarTextRequest request;
    // NMR-STAR has frames for what was read but the spectra.
    if (!isNef(word2)) request.kinds = STAR_EVERYTHING & ~STAR_SPECTRA;
    if (!holdsFrames(request)) {
        FailCommand(isNef(word2) ? "  > WRITER: ** nothing held to write in a NEF file (read a sequence, shifts or "
                                   "restraints first): nothing written\n"
                                 : "  > WRITER: ** nothing held to write in an NMR-STAR file (read a sequence, "
                                   "shifts or restraints first): nothing written\n");
        return;
    }
    std::string name = fileWord;
    OwnedFile out = IsAbsent(name) ? OwnedFile::Screen() : OpenAsking(name, "w");
    if (!out) return;
    neftime();
    StartLeftOutCount(IsAbsent(name) ? "" : name);
    writeText(out.get(), isNef(word2), "1.1", request);
    // What the file holds is said once it is written whole.
    if (!CloseWritten(out)) {
        MarkCommandFailed();
        return;
    }
    sayKindsWritten(request, name, isNef(word2));
    sayKindsLeftOut(request);
    if (!WriteLeftOutListing()) MarkCommandFailed();
}

void SeeNefOrStar(const std::string& word2, const std::string& kindsWord, const std::string& selectorWord) {
    const std::string kinds = IsAbsent(kindsWord) ? "none" : kindsWord;
    std::string selector = IsAbsent(selectorWord) ? "*" : selectorWord;
    const bool all = Contains(kinds, "all");
    const bool leadingDigit = !selector.empty() && std::isdigit(static_cast<unsigned char>(selector[0]));
    if (all || (!leadingDigit && !Contains(selector, "du"))) selector = "*";
    neftime();
    if (Contains(kinds, "none")) {
        std::printf("Quillon> Please use 'see [nef|star]  [seq|pea|shi|aco|rdc ...]' ");
        return;
    }
    StarTextRequest request;
    if (!all) request.kinds = kindsOfWord(kinds);
    request.duplicatesOnly = Contains(selector, "du");
    if (!request.duplicatesOnly) request.spectra = selector;
    writeText(stdout, isNef(word2), "0.91", request);
}

void ParseCommand(int /*token*/) {
    InitializeOptions();
    Option1 = LineWord(Cmnd, 2);
    Option2 = LineWord(Cmnd, 3);
    Option3 = LineWord(Cmnd, 4);
    Option4 = LineWord(Cmnd, 5);
    if (IsAbsent(Option3)) Option3 = "all";
    if (IsAbsent(Option4)) Option4 = "cns";
    const std::string& format = Option1;
    if (Contains(format, "amb")) {
        AmberIATs();
    } else if (ContainsAny(format, {"ne", "bmr"})) {
        parseFile(kParseNef, Option2, Option3, Option4);
    } else if (Contains(format, "star")) {
        parseFile(kParseNmrStar, Option2, Option3, Option4);
    } else if (Contains(format, "cif")) {
        parseFile(kParseCif, Option2, Option3, Option4);
        if (HaveSequence) ReportSequenceRows();
    } else if (IsAbsent(format)) {
        FailCommand("  > parse: no form named; the words it takes: nef, bmrb, star, cif or amber\n");
    } else {
        RefuseWordOfNoKind("parse", format, "nef, bmrb, star, cif or amber");
    }
}

}  // namespace quillon
