/*
 * Reads a NEF file into the program's records: scanNef checks the file's head, takes the NEF part
 * of a joined file, refuses text of another kind, and runs a NefReader over a scanner that reads
 * the file in pieces. NefReader answers the StarFrameReader's calls for each frame, item, loop and
 * row. frameBegin and the sf_category item set the frame's kind, and loopBegin decides whether a
 * loop is the frame's own and finds its columns. row hands each row to the sequence, shift,
 * restraint, RDC, spectrum or link code, and frameEnd closes the section with a summary. Some
 * state outlives a frame: peaks_ counts the peaks held so far and shiftRowsRead_ feeds the note at
 * end of file.
 */
#include "star/nef_reader.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/atom_index.h"
#include "model/chain_codes.h"
#include "core/columns.h"
#include "core/failure.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/libnames.h"
#include "model/library.h"
#include "model/residues.h"
#include "model/read_undo.h"
#include "model/working_sequence.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/shift_chains.h"
#include "star/nef_rows.h"
#include "star/star_frame_reader.h"

namespace quillon {

using namespace rows;

namespace {

// ---------------------------------------------------------------- frames ---

enum class FrameKind { None, Sequence, Shifts, Distances, Dihedrals, Rdcs, Spectrum, PeakLinks };

// The kind a frame category names (also found in a frame's name).
FrameKind KindOf(std::string_view category) {
    // Each test looks for a substring and the first match wins, so the whole frame name works as
    // well as a category: "nef_distance_restraint_list_noes" gives Distances.
    if (Contains(category, "_dihedral_restraint_")) return FrameKind::Dihedrals;
    if (Contains(category, "_distance_restraint_")) return FrameKind::Distances;
    if (Contains(category, "_rdc_restraint_")) return FrameKind::Rdcs;
    if (Contains(category, "_chemical_shift_list")) return FrameKind::Shifts;
    if (Contains(category, "_molecular_system")) return FrameKind::Sequence;
    if (Contains(category, "nef_nmr_spectrum")) return FrameKind::Spectrum;
    if (Contains(category, "nef_peak_restraint_links")) return FrameKind::PeakLinks;
    return FrameKind::None;
}

// The categories a frame name begins with; the rest of the name, after the
// category and "_", names the list.
const char* const kFrameCategories[] = {"nef_chemical_shift_list",
                                        "nef_distance_restraint_list",
                                        "nef_dihedral_restraint_list",
                                        "nef_rdc_restraint_list",
                                        "nef_peak_restraint_links",
                                        "nef_nmr_spectrum",
                                        "nef_nmr_meta"};

// The loop category whose rows a section reads; loops of other categories
// in its frame are no part of it.
const char* OwnLoop(FrameKind kind) {
    // Spectrum and None have no single own loop: a spectrum frame's loops are judged by
    // openSpectrumLoop, and loopBegin never reaches here for None because takes(None) is false.
    switch (kind) {
        case FrameKind::Sequence: return "_nef_sequence";
        case FrameKind::Shifts: return "_nef_chemical_shift";
        case FrameKind::Distances: return "_nef_distance_restraint";
        case FrameKind::Dihedrals: return "_nef_dihedral_restraint";
        case FrameKind::Rdcs: return "_nef_rdc_restraint";
        case FrameKind::PeakLinks: return "_nef_peak_restraint_link";
        default: return "";
    }
}

// The kind as it is named in the scanner's messages and summaries; empty for None and Spectrum.
const char* KindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::Sequence: return "sequence";
        case FrameKind::Shifts: return "chem. shift";
        case FrameKind::Distances: return "distance restraint";
        case FrameKind::Dihedrals: return "dihedral restraint";
        case FrameKind::Rdcs: return "RDC";
        case FrameKind::PeakLinks: return "peak-restraint link";
        default: return "";
    }
}

// The loops of a spectrum frame.
enum class SpectrumLoop { None, Dimensions, Transfers, Peaks };

// The lengths must be equal, so the match is whole and only case is ignored:
// "_nef_spectrum_dimension_transfer" is Transfers, not Dimensions, although it begins with that
// name.
SpectrumLoop SpectrumLoopOf(std::string_view category) {
    auto is = [category](const char* name) {
        return category.size() == std::strlen(name) && strncasecmp(category.data(), name, category.size()) == 0;
    };
    if (is("_nef_spectrum_dimension")) return SpectrumLoop::Dimensions;
    if (is("_nef_spectrum_dimension_transfer")) return SpectrumLoop::Transfers;
    if (is("_nef_peak")) return SpectrumLoop::Peaks;
    return SpectrumLoop::None;
}

// A number of a row, 0 for a null or a text that is no number. Nulls are
// answered at once: peak rows are full of them.
float NumberOf(std::string_view value) {
    float number = 0;
    if (!IsNull(value)) StrtofPrefix(value, number);
    return number;
}

// The integer a value begins with as atoi reads it (strtol's value made an
// int); the value is a view into the text read, with no NUL after it.
int AtoiOf(std::string_view value) {
    long number = 0;
    if (!IsNull(value)) StrtolPrefix(value, number);
    return static_cast<int>(number);
}

// What the row interpreters of each kind need of a loop's tags.
StarFrameReader::LoopNeeds NeedsOf(FrameKind kind) {
    // Restraint kinds name their atoms by the numbered '%' patterns, with the count beside them (2
    // for distances and RDCs, 4 for dihedrals). Sequence, shift and link loops ask for plain items
    // with a count of 0.
    const std::vector<const char*> atom[] = {{"sequence_code_%"}, {"residue_name_%"}, {"atom_name_%"}};
    switch (kind) {
        case FrameKind::Sequence: return {0, {{"sequence_code"}, {"residue_name"}}};
        case FrameKind::Shifts: return {0, {{"sequence_code"}, {"residue_name"}, {"atom_name"}, {"value"}}};
        case FrameKind::Distances: return {2, {atom[0], atom[1], atom[2]}};
        case FrameKind::Dihedrals: return {4, {atom[0], atom[1], atom[2]}};
        case FrameKind::Rdcs: return {2, {atom[0], atom[1], atom[2], {"target_value"}}};
        case FrameKind::PeakLinks:
            return {0, {{"nmr_spectrum_id"}, {"peak_id"}, {"restraint_list_id"}, {"restraint_id"}}};
        default: return {};
    }
}

// ---------------------------------------------------------------- reader ---

const StarFrameReader::Words kNefWords = {"NEF scanner", "NEF", "dihedral",
                                          "   > NEF parser: .. assigning library names "};

// The NEF form of the STAR frame reader. The base drives the scan and holds the rows, the tags and
// the restraint counters, while this class chooses frames and loops and turns the rows of each
// kind into records.
class NefReader : public StarFrameReader {
public:
    // The selection is copied. ifmt is the naming convention of the read, and it is passed on to
    // the distance and dihedral parsers.
    NefReader(const NefSelection& selection, int ifmt, std::string file)
        : StarFrameReader(kNefWords, ifmt, std::move(file)), sel_(selection) {}

private:
    void frameBegin(std::string_view name) override;
    void item(const StarToken& tag, const StarToken& value) override;
    void loopBegin(const std::vector<StarToken>& tags, int line) override;
    void row(const std::vector<StarToken>& values, int line) override;
    void frameEnd() override;
    void endOfFile() override;

    void makeRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const override;
    bool restraintId(const std::vector<std::string_view>& values, int& id) const override;
    // Every loop of NEF's own categories has a reader; those of a program's
    // own (_ccpn_...) have none.
    bool readsLoop(std::string_view category) const override { return StartsWithNoCase(category, "_nef_"); }
    // NEF keeps every loop in a save frame, whose category tells its kind.
    bool readsLoopsOutsideFrames() const override { return false; }
    std::string kindsAskedFor() const override {
        return KindsNamed({{sel_.sequence, "sequence"},
                           {sel_.shifts, "chemical shifts"},
                           {sel_.distances, "distance restraints"},
                           {sel_.dihedrals, "dihedral restraints"},
                           {sel_.rdcs, "RDCs"},
                           {sel_.spectra, "spectra"}});
    }
    void takeFrameValues(SharedText& origin, SharedText& potentialType) const override;
    void interpretDistances(int first) override { parseNOE(first, ifmt_); }
    // Distances are made into records row by row, so room is made ahead for NOE. Shift and RDC
    // rows are held and parsed only at frame end, so they need no room here.
    void makeRoomForRows(size_t rows) override {
        if (kind_ == FrameKind::Distances) MakeRoomForRecords(NOE, noecount, rows);
        // Rows past the capacity of the peaks are passed over.
        if (kind_ == FrameKind::Spectrum && spectrumLoop_ == SpectrumLoop::Peaks)
            MakeRoomForRecords(PK, peaks_, std::min<size_t>(rows, MAXPEAKS));
    }
    void interpretDihedrals(int first) override { parseACO(first, ifmt_); }

    bool takes(FrameKind kind) const;
    void openSection();
    bool columnsFit(const std::vector<StarToken>& values, int line);
    void noteTags(const std::vector<StarToken>& tags, int line);

    void sequenceRow(const std::vector<std::string_view>& values, int line);
    void closeSequence();

    void startSpectrum();
    void spectrumHeader(const StarToken& tag, const StarToken& value);
    bool openSpectrumLoop(std::string_view category);
    void spectrumRow(const std::vector<std::string_view>& values, int line);
    void dimensionRow(const std::vector<std::string_view>& values, int line);
    void findPeakColumns();
    void peakRow(const std::vector<std::string_view>& values, int line);
    // Fills a fresh block with a peak row as read.
    void makePeakBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const;
    void closeSpectrum();

    void findLinkColumns();
    void linkRow(const std::vector<std::string_view>& values, int line);

    NefSelection sel_;
    int shiftRowsRead_ = 0;  // of the file's shift lists

    // The current frame.
    FrameKind kind_ = FrameKind::None;
    // Shared by the records of the frame.
    SharedText origin_, potential_;
    // The frame's category, taken from its name or replaced by its sf_category value. It is
    // printed in the summaries and kept as the frame code of spectra and peaks.
    std::string listText_;

    // Columns of the current loop whose values have a length limit.
    std::vector<int> residueColumns_;

    // The sequence frame.
    int nres_ = 0;
    // The chain count that AddSequenceResidue and EndSequence share over one sequence frame.
    int chainNumber_ = 0;
    bool modelsKeepResidues_ = false;

    // The spectrum frame: its header is open until its first loop. Peaks
    // follow those held, one per peak id (the rows that repeat the id of the
    // row before assign the same peak).
    bool headerOpen_ = false, headerCutNoted_ = false, peaksFullNoted_ = false;
    bool peakHeld_ = false;  // the last peak id met made a peak of this loop
    SpectrumLoop spectrumLoop_ = SpectrumLoop::None;
    // With spectra already held, new peaks follow the last peak of the current one, so PK numbers
    // go on from there.
    int peaks_ = spectract > 0 ? Spct[spectract].lastPeak : 0;
    // Every row of the peak loops, rows that repeat an id included; it is printed at the close, so
    // it can exceed the peaks made.
    int peakRows_ = 0;
    std::string lastPeakId_;
    std::vector<std::string> items_;  // the loop's items, after the category, in lower case
    // The columns of a peak loop that give a peak its id and its values,
    // found once a loop, in the order of the columns.
    enum class PeakField { Index, Height, Volume, Position };
    struct PeakColumn {
        int column;
        PeakField field;
        int dimension;  // of a position
    };
    // The column of peak_id, -1 when the loop has none.
    int peakIdColumn_ = -1;
    std::vector<PeakColumn> peakColumns_;

    // The peak-restraint link frame: the columns of the spectrum, the peak
    // id, the restraint list and the restraint id, and the links it gave.
    std::array<int, 4> linkColumns_{};
    int linksRead_ = 0;
};

// A frame is read only when its kind was selected; any other frame still runs through frameBegin
// and frameEnd, but it opens no section.
bool NefReader::takes(FrameKind kind) const {
    switch (kind) {
        case FrameKind::Sequence: return sel_.sequence;
        case FrameKind::Shifts: return sel_.shifts;
        case FrameKind::Distances: return sel_.distances;
        case FrameKind::Dihedrals: return sel_.dihedrals;
        case FrameKind::Rdcs: return sel_.rdcs;
        case FrameKind::Spectrum: return sel_.spectra;
        // The links join peaks to restraints: they come with the restraints.
        case FrameKind::PeakLinks: return sel_.distances || sel_.dihedrals || sel_.rdcs;
        default: return false;
    }
}

// The frame's name is its frame code, which the records keep as their
// category; after the frame's category and "_" it names the list.
void NefReader::frameBegin(std::string_view name) {
    // Both names start as the whole name. framename_ then keeps only what follows the category and
    // '_': "nef_distance_restraint_list_noes" gives listText_ "nef_distance_restraint_list" and
    // framename_ "noes", and a name that is the category alone gives an empty framename_.
    framecode_ = framename_ = std::string(name);
    listText_.clear();
    for (const char* category : kFrameCategories) {
        const size_t at = name.find(category);
        if (at == std::string_view::npos) continue;
        listText_ = category;
        const size_t rest = at + std::strlen(category) + 1;
        framename_ = rest < name.size() ? std::string(name.substr(rest)) : std::string();
        break;
    }
    // This is a first guess from the name; the sf_category item overrides it once it comes.
    kind_ = KindOf(name);
    open_ = ownLoop_ = false;
    // The defaults for a frame that names no origin or potential type; takeFrameValues hands them
    // to the restraint records.
    origin_ = ".";
    potential_ = "undefined";
    forgetTensor();
}

// Every item of a frame comes here. Only sf_category and a few named items change state; the rest
// are ignored.
void NefReader::item(const StarToken& tag, const StarToken& value) {
    const std::string_view t = tag.text;
    if (Contains(t, ".sf_category")) {
        // The category value replaces both the kind and listText_. The section opens at once when
        // the kind is selected, so the spectrum header items that follow reach spectrumHeader.
        kind_ = KindOf(value.text);
        listText_ = std::string(value.text);
        if (takes(kind_)) openSection();
    }
    // A spectrum's items go to the header only once its section is open, so header items that come
    // before sf_category are not kept. For other frames a tensor item is taken first and goes no
    // further, which is why that branch is empty.
    if (kind_ == FrameKind::Spectrum && open_) {
        spectrumHeader(tag, value);
    } else if (takeTensorItem(t, value)) {
    } else if (Contains(t, "restraint_list.restraint_origin")) {
        origin_ = value.IsNull() ? "." : std::string(value.text);
    } else if (Contains(t, "list.potential_type")) {
        potential_ = value.IsNull() ? "undefined" : std::string(value.text);
    }
}

// Both the sf_category item and the first loop call this; the guard on open_ makes sure the
// section starts and prints only once per frame.
void NefReader::openSection() {
    if (open_) return;
    startSection();
    switch (kind_) {
        case FrameKind::Sequence:
            std::printf("\n ---- Sequence data extraction ---- ");
            nres_ = chainNumber_ = 0;
            // seqnef is reset to a single entry. Entry 0 holds the loop's tag count (set in
            // loopBegin), and rows go from index 1 up to nres_.
            std::vector<SeqNefRecord>(1).swap(seqnef);
            // Models read before keep their own residues: the sequence of a
            // NEF file describes the restraints, not the coordinates.
            modelsKeepResidues_ = IsThereAModel() != 0;
            if (modelsKeepResidues_) {
                std::printf(
                    "\n      NEF scanner: the models held keep their residues; the rows are kept for NEF output");
            } else {
                // The NEF sequence replaces the one held, the NMR-STAR rows
                // of an earlier read included.
                StartSequence();
                std::vector<SeqStarRecord>(1).swap(seqstar);
            }
            break;
        case FrameKind::Shifts:
            // lista counts the lists read. A spectrum frame counts one at each of its peak loops
            // instead (openSpectrumLoop).
            ++lista;
            std::printf("\n ---- Chemical Shift extraction ---- ");
            break;
        case FrameKind::Distances:
            ++lista;
            std::printf("\n ---- Distance restraint extraction ---- ");
            break;
        case FrameKind::Dihedrals:
            ++lista;
            std::printf("\n ---- Dihedral restraints (ACO) data extraction ---- ");
            break;
        case FrameKind::Rdcs:
            ++lista;
            std::printf("\n ---- RDC data extraction ---- ");
            // Each RDC frame calls NextMedium once, as it opens.
            NextMedium();
            break;
        case FrameKind::Spectrum: startSpectrum(); break;
        case FrameKind::PeakLinks:
            std::printf("\n ---- Peak-restraint links extraction ---- ");
            // The count is per link frame and is printed at frameEnd.
            linksRead_ = 0;
            break;
        default: break;
    }
}

// Tags the keyword library does not know are reported; they still become
// columns of the rows.
void NefReader::noteTags(const std::vector<StarToken>& tags, int line) {
    // The report does not change the row: an unknown tag is still kept as a column.
    for (const StarToken& tag : tags) {
        const std::string word(tag.text);
        if (IsBMRBkeyword(word.c_str())) continue;
        if (kind_ == FrameKind::Sequence)
            std::printf("      NEF scanner:  '%s'  word not recognized in sequence saveframe,  line %6d \n",
                        word.c_str(), tag.line);
        else if (kind_ == FrameKind::Rdcs)
            std::printf("     NEF scanner: '%s'  word not recognized in RDC, line %d \n", word.c_str(), tag.line);
        else if (kind_ == FrameKind::Spectrum)
            std::printf("      NEF scanner: '%s' not recognized in spectra, line %6d \n", word.c_str(), tag.line);
        else
            std::printf("      NEF scanner: '%s'  word not recognized in %s, line %6d \n", word.c_str(),
                        KindName(kind_), line);
    }
}

// ownLoop_ is cleared first, so the rows of a loop refused by any check below are dropped by
// row(). The checks go in order: kind selected, loop of the frame's own category, no more than
// MAXCOLS tags, tags that serve the kind's rows; only then are the columns found.
void NefReader::loopBegin(const std::vector<StarToken>& tags, int line) {
    ownLoop_ = false;
    if (!takes(kind_)) return;
    openSection();
    // The loop's category is read from its first tag.
    const std::string_view category = StarCategory(tags[0].text);
    // For a spectrum, openSpectrumLoop also closes the header and sets spectrumLoop_, even for a
    // loop it does not know and refuses. For other kinds the category must equal OwnLoop in full,
    // with case ignored.
    const bool own = kind_ == FrameKind::Spectrum ? openSpectrumLoop(category)
                                                  : category.size() == std::strlen(OwnLoop(kind_)) &&
                                                        !strncasecmp(category.data(), OwnLoop(kind_), category.size());
    if (!own) {
        std::printf("      NEF scanner: loop '%.*s' of %s frame '%s' passed over, line %6d \n",
                    static_cast<int>(category.size()), category.data(), KindName(kind_), framename_.c_str(), line);
        return;
    }
    if (tags.size() > static_cast<size_t>(MAXCOLS)) {
        std::printf("      NEF scanner: loop of %d tags, more than %d, passed over, line %6d \n",
                    static_cast<int>(tags.size()), MAXCOLS, line);
        return;
    }
    if (!tagsServeRows(tags, NeedsOf(kind_), line)) return;
    noteTags(tags, line);
    holdTags(tags);
    items_.clear();
    // items_ holds the lower-case items after the category. The peak and link columns are looked
    // for in every loop that is kept, and link rows alone read linkColumns_.
    for (const std::string& tag : *tags_) items_.push_back(LowerItem(tag));
    findPeakColumns();
    findLinkColumns();
    atomColumns_.clear();
    residueColumns_.clear();
    idColumn_ = -1;
    int indexColumn = -1;
    for (size_t i = 0; i < tags.size(); ++i) {
        const int c = static_cast<int>(i);
        const std::string_view tag = tags[i].text;
        // The item is the tag after its category and '.', for example "atom_name_1" from
        // "_nef_distance_restraint.atom_name_1". The min keeps a tag with no item from going out
        // of range.
        const std::string_view item = tag.substr(std::min(tag.size(), StarCategory(tag).size() + 1));
        if (item == "restraint_id") idColumn_ = c;
        if (item == "restraint_index") indexColumn = c;
        // The match is by substring, so atom_name_1, atom_name_2 and so on all become columns
        // whose length columnsFit checks.
        if (Contains(item, "atom_name")) atomColumns_.push_back(c);
        if (Contains(item, "residue_name")) residueColumns_.push_back(c);
    }
    // Some Xplor-NIH versions number restraints in restraint_index.
    if (idColumn_ < 0) idColumn_ = indexColumn;
    // Entry 0 of seqnef, made in openSection, records how many tags the sequence rows have.
    if (kind_ == FrameKind::Sequence) seqnef[0].row.ntags = static_cast<int>(tags.size());
    ownLoop_ = true;
}

// A row whose names exceed the fields that hold them is refused whole.
bool NefReader::columnsFit(const std::vector<StarToken>& values, int line) {
    // Null values always pass. A residue name of five characters, such as "ABCDE", is more than
    // the limit of 4, so the whole row is refused and no handler sees it.
    auto tooLong = [&](const std::vector<int>& columns, size_t most, const char* what) {
        for (int c : columns) {
            if (values[c].IsNull() || values[c].text.size() <= most) continue;
            std::printf("      NEF scanner: %s '%.*s' longer than %d characters, row refused, line %6d \n", what,
                        static_cast<int>(values[c].text.size()), values[c].text.data(), static_cast<int>(most), line);
            return true;
        }
        return false;
    };
    if (tooLong(atomColumns_, AtomName::capacity(), "atom name")) return false;
    if (tooLong(residueColumns_, 4, "residue name")) return false;
    return true;
}

// The handlers read the row's texts in rowTexts_, while columnsFit checks the tokens.
void NefReader::row(const std::vector<StarToken>& values, int line) {
    const std::vector<std::string_view>& texts = rowTexts_;
    if (!ownLoop_ || !rowFits(line) || !columnsFit(values, line)) return;
    // Only distance and dihedral rows are traced as they come; shift rows are traced at frame end
    // through traceHeldRows.
    if (kind_ == FrameKind::Distances || kind_ == FrameKind::Dihedrals) traceRow(texts);
    switch (kind_) {
        case FrameKind::Sequence: sequenceRow(texts, line); break;
        case FrameKind::Distances: distanceRow(texts, line); break;
        case FrameKind::Dihedrals: dihedralRow(texts, line); break;
        // Shift and RDC rows are held and parsed at frame end. Distance and dihedral rows become
        // records at once.
        case FrameKind::Shifts: holdRow(texts, line); break;
        case FrameKind::Rdcs: holdRdcRow(texts, line); break;
        case FrameKind::Spectrum: spectrumRow(texts, line); break;
        case FrameKind::PeakLinks: linkRow(texts, line); break;
        default: break;
    }
}

// A frame whose section never opened (not selected, or no sf_category and no loop) only resets its
// kind.
void NefReader::frameEnd() {
    if (!open_) {
        kind_ = FrameKind::None;
        return;
    }
    switch (kind_) {
        case FrameKind::Sequence:
            closeSequence();
            std::printf("  %9d residues read \n", nres_);
            std::printf(" ---- End of frame for sequence data --- \n");
            break;
        case FrameKind::Shifts:
            // The count is summed over all shift frames, for the note at end of file.
            shiftRowsRead_ += static_cast<int>(held_.size());
            if (!held_.empty()) parseCSH(held_, ifmt_, file_);
            traceHeldRows();
            std::printf(" ---- End of frame for ChemicalShifts --- \n");
            break;
        case FrameKind::Distances:
            std::printf("  %9d restr. read from %s %s\n", ctpart_, listText_.c_str(), framename_.c_str());
            std::printf(" ---- End of frame for distance restraints --- \n");
            break;
        case FrameKind::Dihedrals:
            std::printf("  %9d ACO read from %s %s\n", ctpart_, listText_.c_str(), framename_.c_str());
            std::printf(" ---- End of frame for ACOs --- \n");
            break;
        case FrameKind::Rdcs:
            if (!held_.empty()) parseRDC(held_, ifmt_);
            std::printf(" ---- End of frame for RDCs --- \n");
            break;
        case FrameKind::Spectrum: closeSpectrum(); break;
        case FrameKind::PeakLinks:
            std::printf("  %9d peak-restraint links read \n", linksRead_);
            std::printf(" ---- End of frame for peak-restraint links --- \n");
            break;
        default: break;
    }
    // closeSection comes after each summary, so the summaries still see the section's counters,
    // such as ctpart_.
    closeSection();
    kind_ = FrameKind::None;
}

// -------------------------------------------------------------- sequence ---

void NefReader::sequenceRow(const std::vector<std::string_view>& values, int line) {
    const std::vector<std::string>& tags = *tags_;
    // Up to MAXRES - 1 residues are kept. The row that would make MAXRES prints the notice once,
    // and later rows only count up. With MAXRES 1000, rows 1 to 999 are kept, row 1000 gives the
    // notice, and closeSequence brings nres_ back to 999.
    if (nres_ + 1 >= MAXRES) {
        if (nres_ + 1 == MAXRES)
            std::printf("      NEF scanner: more than %d residues, the rest passed over, line %6d \n", MAXRES - 1,
                        line);
        ++nres_;
        return;
    }
    ++nres_;
    // The row block is numbered by its residue index, and index and seqIndex are both that same
    // running number.
    SeqNefRecord& s = seqnef.emplace_back();
    s.row = rowBlock(values, line, nres_);
    s.index = s.seqIndex = nres_;
    char chain = ' ';
    int resNum = 0;
    char insertion = ' ';
    std::string resName, linking;
    for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
        const std::string_view v = values[i];
        const bool null = v == "." || v == "?";
        // A null chain code, or one containing "AXI", leaves the chain as ' '. The sequence code
        // gives the residue number it begins with, and the insertion code is taken from the rest
        // of it.
        if (Contains(tags[i], "_nef_sequence.chain_code") && !null && !Contains(v, "AXI")) chain = NefChainOf(v);
        if (Contains(tags[i], "_nef_sequence.sequence_code") && !null) {
            resNum = AtoiOf(v);
            insertion = InsertionCodeIn(InsertionCodeOf(v));
        }
        // The residue name and linking are taken as written, nulls included.
        if (Contains(tags[i], "_nef_sequence.residue_name")) resName = v;
        if (Contains(tags[i], "_nef_sequence.linking")) linking = v;
    }
    s.chain = std::string(1, chain);
    s.resName = resName;
    // With models held, the row stays only in seqnef, kept for NEF output.
    if (modelsKeepResidues_) return;

    AddSequenceResidue(nres_, resNum, insertion, resName, s.chain, chainNumber_);
    ModelRecord& m = MODELS[0];
    // The first "start" row with a nonzero number sets firstResNum; a chain that starts at 0
    // leaves it at 0, so a later start can still set it. Each "end" row overwrites lastResNum, so
    // the last one wins.
    if (Contains(linking, "start") && m.firstResNum == 0) m.firstResNum = resNum;
    if (Contains(linking, "end")) m.lastResNum = resNum;
}

void NefReader::closeSequence() {
    // This brings back the count that sequenceRow let run past the limit.
    nres_ = std::min(nres_, MAXRES - 1);
    NEFseqrecords = 1;
    if (modelsKeepResidues_) return;
    EndSequence(nres_, chainNumber_);
}

// -------------------------------------------------------------- spectra ---

void NefReader::startSpectrum() {
    std::printf("\n ---- SPECTRUM detected: reading spectrum data and peaks ---- \n");
    std::printf("      -- reading spectrum '%s' \n", framename_.c_str());
    // The new spectrum is Spct[spectract] from here on: the header, dimension, transfer and peak
    // code all reach it by that index.
    SpectrumRecord& s = AppendRecord(Spct, spectract);
    ++spectract;
    std::printf("      -- re-allocating space for %2d spectra \n", spectract);
    s.present = true;
    s.number = spectract;
    // Say 40 peaks were held: firstPeak becomes 41 and lastPeak stays 40. closeSpectrum then gives
    // a count of 0 if no peak comes, or 5 if lastPeak reaches 45.
    s.firstPeak = peaks_ + 1;
    s.lastPeak = peaks_;
    InitNEF(s.nef);
    s.nef.frameName = framename_;
    s.nef.frameCode = listText_;
    // The header stays open until the frame's first loop, and headerCutNoted_ lets the cap notice
    // show once per spectrum.
    headerOpen_ = true;
    headerCutNoted_ = false;
    spectrumLoop_ = SpectrumLoop::None;
    peakRows_ = 0;
}

// Every header item is printed and then, up to the cap, kept as a tag and value pair.
void NefReader::spectrumHeader(const StarToken& tag, const StarToken& value) {
    if (!headerOpen_) return;
    SpectrumRecord& s = Spct[spectract];
    const std::string t(tag.text), v(value.text);
    std::printf("         %s %s\n", t.c_str(), v.c_str());
    // The per-dimension vectors are sized to dimensions + 1, so that dimension d is held at index
    // d and entry 0 is unused. A negative count becomes 0, and so does one over MAXCOLS, which
    // also marks the command as failed. A second num_dimensions item resets them all.
    if (Contains(t, ".num_dimensions")) {
        // Entries 1..dimensions of every per-dimension field; a peak row
        // holds no more positions than a row has columns.
        s.dimensions = std::max(0, std::atoi(v.c_str()));
        if (s.dimensions > MAXCOLS) {
            std::printf("      NEF scanner: spectrum '%s' gives %s dimensions, more than a row can hold: taken as 0, "
                        "line %6d \n",
                        framename_.c_str(), v.c_str(), tag.line);
            MarkCommandFailed();
            s.dimensions = 0;
        }
        s.dimensionIds.assign(s.dimensions + 1, 0);
        s.frequency.assign(s.dimensions + 1, 0.0f);
        s.width.assign(s.dimensions + 1, 0.0f);
        s.axisCode.assign(s.dimensions + 1, "");
        s.folding.assign(s.dimensions + 1, "");
    }
    if (Contains(t, ".experiment_type")) s.experimentType = v;
    // The cap limits only the stored pairs. num_dimensions and experiment_type are taken before
    // it, even from items past the cap.
    if (s.headerTags.size() >= static_cast<size_t>(MAXSPECTRUMTAGS)) {
        if (!headerCutNoted_)
            std::printf("      NEF scanner: spectrum '%s' has more than %d header tags: the first ones are kept, "
                        "line %6d \n",
                        framename_.c_str(), MAXSPECTRUMTAGS, tag.line);
        headerCutNoted_ = true;
        return;
    }
    s.headerTags.push_back(t);
    s.headerValues.push_back(v);
}

// The first loop closes the header; a peak loop is a list of its own.
bool NefReader::openSpectrumLoop(std::string_view category) {
    // Each loop of a spectrum resets ctpart_, so its row count numbers that loop's blocks from 1
    // and tells its first peak row from the rest.
    headerOpen_ = false;
    spectrumLoop_ = SpectrumLoopOf(category);
    ctpart_ = 0;
    switch (spectrumLoop_) {
        case SpectrumLoop::Dimensions: std::printf("      -- in dimension loop -- \n"); break;
        case SpectrumLoop::Transfers: std::printf("      -- in transfer loop -- \n"); break;
        case SpectrumLoop::Peaks:
            std::printf("      -- in peak list extraction -- \n");
            ++lista;
            // The peak that runs on starts fresh with each peak loop, so a row at the start of a
            // loop cannot extend a peak of an earlier loop.
            lastPeakId_.clear();
            peakHeld_ = false;
            break;
        default: return false;
    }
    return true;
}

void NefReader::spectrumRow(const std::vector<std::string_view>& values, int line) {
    switch (spectrumLoop_) {
        case SpectrumLoop::Dimensions: dimensionRow(values, line); break;
        case SpectrumLoop::Transfers: {
            // Transfer rows are only kept as row blocks, numbered by their place in the loop.
            NefDesc b = rowBlock(values, line, ctpart_ + 1);
            b.frameName = framename_;
            Spct[spectract].transferRows.push_back(std::move(b));
            ++ctpart_;
            break;
        }
        case SpectrumLoop::Peaks: peakRow(values, line); break;
        default: break;
    }
}

// The dimension comes from the first item that contains "dimension_id". It must lie in
// 1..dimensions: with num_dimensions 2, a row of dimension 3 is refused and the command is marked
// as failed.
void NefReader::dimensionRow(const std::vector<std::string_view>& values, int line) {
    SpectrumRecord& s = Spct[spectract];
    int d = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (Contains(items_[i], "dimension_id")) {
            d = AtoiOf(values[i]);
            break;
        }
    if (d < 1 || d > s.dimensions) {
        std::printf("      NEF scanner: dimension %s of spectrum '%s' lies outside its %d dimensions, row refused, "
                    "line %6d \n",
                    std::to_string(d).c_str(), framename_.c_str(), s.dimensions, line);
        MarkCommandFailed();
        return;
    }
    // The fields of a kept row are stored under their dimension's index, and the row is also kept
    // whole as a block.
    s.dimensionIds[d] = d;
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string item = items_[i];
        if (item == "axis_code") s.axisCode[d] = values[i];
        else if (item == "spectral_width")
            s.width[d] = NumberOf(values[i]);
        else if (item == "spectrometer_frequency")
            s.frequency[d] = NumberOf(values[i]);
        else if (item == "folding")
            s.folding[d] = values[i];
    }
    NefDesc b = rowBlock(values, line, ctpart_ + 1);
    b.frameName = framename_;
    s.dimensionRows.push_back(std::move(b));
    ++ctpart_;
}

// A column "position_N" gives the position in dimension N, so "position_2" gives 2.
// "position_unc_1" is not taken, because the character after "position_" is no digit, and a bare
// "position_" has the string's terminating NUL there.
void NefReader::findPeakColumns() {
    peakIdColumn_ = -1;
    peakColumns_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string& item = items_[i];
        const int c = static_cast<int>(i);
        if (item == "peak_id") peakIdColumn_ = c;
        if (item == "index") peakColumns_.push_back({c, PeakField::Index, 0});
        else if (item == "height")
            peakColumns_.push_back({c, PeakField::Height, 0});
        else if (item == "volume")
            peakColumns_.push_back({c, PeakField::Volume, 0});
        else if (item.compare(0, 9, "position_") == 0 && std::isdigit(static_cast<unsigned char>(item[9])))
            peakColumns_.push_back({c, PeakField::Position, std::atoi(item.c_str() + 9)});
    }
}

// A row whose id equals the row just before it, past the loop's first row, adds an assignment row
// to the last peak. Ids 1, 1, 2 give two peaks, the first with one extra assignment row, but ids
// 1, 2, 1 give three peaks.
void NefReader::peakRow(const std::vector<std::string_view>& values, int line) {
    const std::string_view id = peakIdColumn_ >= 0 ? values[peakIdColumn_] : std::string_view();
    const bool samePeak = ctpart_ > 0 && id == lastPeakId_;
    ++ctpart_;
    ++peakRows_;
    lastPeakId_ = id;
    if (samePeak) {
        // The repeat is kept only when its peak was made; the repeats of a peak passed over at the
        // cap are dropped with it.
        if (peakHeld_) makePeakBlock(PK[peaks_].assignmentRows.emplace_back(), values, line, peaks_);
        return;
    }
    peakHeld_ = false;
    // At MAXPEAKS - 1 peaks the new ids are passed over. The notice and the failure mark come
    // once, and peaksFullNoted_ is not reset between spectra.
    if (peaks_ + 1 >= MAXPEAKS) {
        if (!peaksFullNoted_) {
            std::printf("      NEF scanner: more than %d peaks held, the rest passed over, line %6d \n", MAXPEAKS - 1,
                        line);
            MarkCommandFailed();
        }
        peaksFullNoted_ = true;
        return;
    }
    const SpectrumRecord& s = Spct[spectract];
    PeakRecord& p = AppendRecord(PK, peaks_);
    ++peaks_;
    p.present = true;
    p.spectrum = s.number;
    p.dimensions = s.dimensions;
    p.peakId = AtoiOf(id);
    // Positions are indexed by dimension from 1, and a column for a dimension past the spectrum's
    // is ignored.
    p.position.assign(s.dimensions + 1, 0.0f);
    for (const PeakColumn& c : peakColumns_) {
        const std::string_view v = values[c.column];
        switch (c.field) {
            case PeakField::Index: p.index = AtoiOf(v); break;
            case PeakField::Height: p.height = NumberOf(v); break;
            case PeakField::Volume: p.volume = NumberOf(v); break;
            case PeakField::Position:
                if (c.dimension >= 1 && c.dimension <= s.dimensions) p.position[c.dimension] = NumberOf(v);
                break;
        }
    }
    // The first row of a peak becomes the peak's own block; its repeats go to assignmentRows.
    makePeakBlock(p.nef, values, line, peaks_);
    peakHeld_ = true;
}

// Peak blocks are numbered by their peak and carry the frame's name and code, as the spectrum's
// other blocks do.
void NefReader::makePeakBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const {
    makeRowBlock(b, values, line, number);
    b.frameName = framename_;
    b.frameCode = listText_;
}

// The printed count is of rows, not peaks. peakCount is taken from firstPeak and the final peaks_,
// so it counts only the peaks this frame added.
void NefReader::closeSpectrum() {
    SpectrumRecord& s = Spct[spectract];
    std::printf("  %9d peaks read from %s %s\n", peakRows_, listText_.c_str(), framename_.c_str());
    std::printf("     ---- End of frame for peak list --- \n");
    s.lastPeak = peaks_;
    s.peakCount = s.lastPeak - s.firstPeak + 1;
    headerOpen_ = false;
    spectrumLoop_ = SpectrumLoop::None;
}

// ------------------------------------------------------------ peak links ---

void NefReader::findLinkColumns() {
    // The match is exact on the lower-case item; if a name comes twice, the last column wins.
    static const char* const kItems[] = {"nmr_spectrum_id", "peak_id", "restraint_list_id", "restraint_id"};
    linkColumns_.fill(-1);
    for (size_t i = 0; i < items_.size(); ++i)
        for (size_t k = 0; k < linkColumns_.size(); ++k)
            if (items_[i] == kItems[k]) linkColumns_[k] = static_cast<int>(i);
}

// A link names its peak and its restraint by frame code and id; a row whose
// ids are no whole numbers is refused.
void NefReader::linkRow(const std::vector<std::string_view>& values, int line) {
    // The peak and restraint ids must be whole numbers that fit an int, or the row is refused and
    // the command marked as failed. The spectrum and restraint list are kept as text, the frame
    // codes the link names.
    long long peak = 0, restraint = 0;
    const std::string_view peakText = values[linkColumns_[1]], restraintText = values[linkColumns_[3]];
    if (!FieldInteger(peakText, peak) || !FieldInteger(restraintText, restraint) || peak < INT_MIN || peak > INT_MAX ||
        restraint < INT_MIN || restraint > INT_MAX) {
        std::printf("      NEF scanner: peak-restraint link of peak '%.*s' and restraint '%.*s' refused: the ids are "
                    "whole numbers, line %6d \n",
                    static_cast<int>(peakText.size()), peakText.data(), static_cast<int>(restraintText.size()),
                    restraintText.data(), line);
        MarkCommandFailed();
        return;
    }
    PeakRestraintLink& link = PeakLinks.emplace_back();
    link.spectrum = values[linkColumns_[0]];
    link.peakId = static_cast<int>(peak);
    link.restraintList = values[linkColumns_[2]];
    link.restraintId = static_cast<int>(restraint);
    ++linksRead_;
}

// ------------------------------------------------------------ restraints ---

void NefReader::makeRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const {
    fillRowBlock(b, values, line, number);
}

// The id of a restraint row; false when the loop gives none (each row is
// then a restraint of its own).
bool NefReader::restraintId(const std::vector<std::string_view>& values, int& id) const {
    // The id is the integer the value begins with, so "12" gives 12. Without an id column, or with
    // no number at its start, this answers false.
    long n = 0;
    if (idColumn_ < 0 || !StrtolPrefix(values[idColumn_], n)) return false;
    id = static_cast<int>(n);
    return true;
}

// The frame's origin and potential type, or the defaults set in frameBegin, are handed to the
// restraint records.
void NefReader::takeFrameValues(SharedText& origin, SharedText& potentialType) const {
    origin = origin_;
    potentialType = potential_;
}

// ---------------------------------------------------------- end of file ---

void NefReader::endOfFile() {
    // The shift rows of all frames are checked against the sequence held, and the restraint
    // summary is printed only when beginSummary allows it.
    SayShiftsWithoutSequence(shiftRowsRead_, "    > NEF parser: ");
    if (beginSummary()) summarizeRestraints(sel_.rdcs, sel_.dihedrals, sel_.distances);
    SayChainCodesHeld("      NEF scanner:");
}

}  // namespace

// A null word reads as empty. Prefixes are compared with case ignored: "no" picks distances, "ac"
// dihedrals and "pe" spectra, while "co" picks distances, RDCs and dihedrals. "seq", "shi" and
// "rdc" may come anywhere in the word. Only the exact word "all" adds the sequence and shifts to
// the "al" prefix, so "ALL" picks spectra, distances, RDCs and dihedrals but no sequence or
// shifts.
NefSelection SelectionOf(const char* what) {
    const char* w = what ? what : "";
    const std::string word = w;
    const bool all = word == "all";
    NefSelection s;
    s.spectra = StartsWithAnyNoCase(w, {"pe", "al"});
    s.sequence = Contains(word, "seq") || all;
    s.shifts = Contains(word, "shi") || all;
    s.distances = StartsWithAnyNoCase(w, {"no", "co", "al"});
    s.rdcs = Contains(word, "rdc") || StartsWithAnyNoCase(w, {"co", "al"});
    s.dihedrals = StartsWithAnyNoCase(w, {"ac", "co", "al"});
    return s;
}

// Returns the name the read is known by, or the file name as given when the file is refused.
std::string scanNef(std::FILE* stream, const char* what, const char* convention, const std::string& file) {
    const char* const lead = "      NEF scanner:";
    std::string head;
    // whole stays true only while every piece of the head and of any joined text has been read in
    // full; the append callback clears it on the first failure.
    bool whole = ReadStarHead(stream, head);
    // Of a file of several joined only the NEF files are read.
    JoinedText taken;
    const JoinedShare share = ShareOfJoinedHead(
        head, [stream, &whole](std::string& text) { whole = AppendStarText(stream, text) && whole; },
        {{FileKind::Nef}, "NEF data", lead, false}, BaseName(file), taken);
    const bool joined = share != JoinedShare::NotJoined;
    // NEF's frames may begin with any program's prefix, as mmCIF's tags do:
    // STAR text of tags in lower case is another reader's only when its
    // first tag is of the mmCIF dictionary. A file refused so refuses the
    // read it is part of (read shifts nef names its file as it begins).
    const std::string_view text = joined ? std::string_view(taken.text) : std::string_view(head);
    const std::vector<FileKind> own = FirstTagOfMmcifDictionary(text)
                                          ? std::vector<FileKind>{FileKind::Nef}
                                          : std::vector<FileKind>{FileKind::Nef, FileKind::Mmcif};
    // A refused share or a file of another kind refuses the whole read in progress, and nothing is
    // scanned.
    if (share == JoinedShare::Refused || RefusedAsOtherKind(KindOfFileHead(text), own, lead, BaseName(file))) {
        RefuseReadInProgress();
        return file;
    }
    // The file is scanned a piece at a time: a large list is never held whole.
    const std::unique_ptr<StarScanner> scan = joined ? std::make_unique<StarScanner>(taken.text)
                                                     : std::make_unique<StarScanner>(stream, std::move(head));
    const std::string name = NameOfRead(taken, file);
    // Held for the length of the run, which ends before it goes out of scope.
    const ChainCodesOfRead read;
    NefReader(SelectionOf(what), NamingOfWord(convention), name).run(*scan);
    // A short read is only reported, and the records made from what was read are kept.
    if (!whole || !scan->ReadWhole())
        std::printf("%s the file could not be read to its end; what was read is taken\n", lead);
    return name;
}

}  // namespace quillon
