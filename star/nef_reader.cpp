#include "star/nef_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/atom_index.h"
#include "core/libnames.h"
#include "core/library.h"
#include "core/residues.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/restraint_builder.h"
#include "star/nef_rows.h"
#include "star/row_fields.h"
#include "star/star_scanner.h"

namespace quillon {

using namespace rows;

namespace {

bool Contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

bool BeginsNoCase(const char* word, const char* prefix) { return strncasecmp(word, prefix, 2) == 0; }

bool BeginsWithAny(const char* word, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (BeginsNoCase(word, p)) return true;
    return false;
}

// ---------------------------------------------------------------- frames ---

enum class FrameKind { None, Sequence, Shifts, Distances, Dihedrals, Rdcs, Spectrum, PeakLinks };

// The kind a frame category names (also found in a frame's name).
FrameKind KindOf(std::string_view category) {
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
const char* const kFrameCategories[] = {"nef_chemical_shift_list", "nef_distance_restraint_list",
                                        "nef_dihedral_restraint_list", "nef_rdc_restraint_list",
                                        "nef_peak_restraint_links", "nef_nmr_spectrum", "nef_nmr_meta"};

// The loop category whose rows a section reads; loops of other categories
// in its frame are no part of it.
const char* OwnLoop(FrameKind kind) {
    switch (kind) {
        case FrameKind::Sequence: return "_nef_sequence";
        case FrameKind::Shifts: return "_nef_chemical_shift";
        case FrameKind::Distances: return "_nef_distance_restraint";
        case FrameKind::Dihedrals: return "_nef_dihedral_restraint";
        case FrameKind::Rdcs: return "_nef_rdc_restraint";
        default: return "";
    }
}

const char* KindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::Sequence: return "sequence";
        case FrameKind::Shifts: return "chem. shift";
        case FrameKind::Distances: return "distance restraint";
        case FrameKind::Dihedrals: return "dihedral restraint";
        case FrameKind::Rdcs: return "RDC";
        default: return "";
    }
}

int NamingOf(const char* convention) {
    const std::string word = convention ? convention : "";
    int ifmt = NEF_NAMES_XPLOR;
    if (Contains(word, "cya")) ifmt = NEF_NAMES_CYANA;
    if (Contains(word, "ros")) ifmt = NEF_NAMES_ROSETTA;
    if (Contains(word, "cns") || Contains(word, "xpl")) ifmt = NEF_NAMES_XPLOR;
    return ifmt;
}

// ---------------------------------------------------------------- reader ---

class NefReader {
public:
    NefReader(const NefSelection& selection, int ifmt)
        : sel_(selection), ifmt_(ifmt), firstNoe_(noecount + 1), firstAco_(acocount + 1) {}

    void run(std::string_view text);

private:
    // Events of the scanner.
    void frameBegin(std::string_view name);
    void item(const StarToken& tag, const StarToken& value);
    void loopBegin(const std::vector<StarToken>& tags, int line);
    void row(const std::vector<StarToken>& values, int line);
    void frameEnd();
    void endOfFile();

    bool takes(FrameKind kind) const;
    void openSection();
    bool rowFits(const std::vector<StarToken>& values, int line);
    void noteTags(const std::vector<StarToken>& tags, int line);

    // Sections.
    void sequenceRow(const std::vector<std::string>& values, int line);
    void closeSequence();
    void distanceRow(const std::vector<std::string>& values, int line);
    void dihedralRow(const std::vector<std::string>& values, int line);
    void holdRow(const std::vector<std::string>& values, int line);
    NefDesc rowBlock(const std::vector<std::string>& values, int line, int number) const;
    bool restraintId(const std::vector<std::string>& values, int& id) const;
    // True when the row is another alternative of the restraint read last.
    bool continuesRestraint(const std::vector<std::string>& values, int& id);
    void refuseRow(bool keepRestraint = false);
    template <typename Record>
    void takeFrame(Record& r, int id) const;

    NefSelection sel_;
    int ifmt_;

    // The current frame.
    FrameKind kind_ = FrameKind::None;
    bool open_ = false;
    std::string framecode_, framename_, origin_, potential_, listText_;

    // The current loop, when it is the open section's own.
    bool ownLoop_ = false;
    std::shared_ptr<const std::vector<std::string>> tags_;
    int idColumn_ = -1;
    std::vector<int> atomColumns_, residueColumns_, chainColumns_;
    bool chainCutNoted_ = false;

    // Restraint frames.
    RowIds ids_;
    int ctpart_ = 0;
    const int firstNoe_, firstAco_;
    int ambiguousNoes_ = 0, ambiguousAcos_ = 0;
    bool noesFull_ = false;

    // The sequence frame.
    int nres_ = 0;
    int chainNumber_ = 0;
    bool modelsKeepResidues_ = false;

    // Shift and RDC rows, held until their frame ends.
    std::vector<RowDesc> held_;
};

bool NefReader::takes(FrameKind kind) const {
    switch (kind) {
        case FrameKind::Sequence: return sel_.sequence;
        case FrameKind::Shifts: return sel_.shifts;
        case FrameKind::Distances: return sel_.distances;
        case FrameKind::Dihedrals: return sel_.dihedrals;
        case FrameKind::Rdcs: return sel_.rdcs;
        default: return false;   // spectra and peak links are passed over
    }
}

void NefReader::run(std::string_view text) {
    StarScanner scan(text);
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
        switch (e) {
            case StarEvent::FrameBegin: frameBegin(scan.Name()); break;
            case StarEvent::Item: item(scan.Tag(), scan.Value()); break;
            case StarEvent::LoopBegin: loopBegin(scan.Tags(), scan.Line()); break;
            case StarEvent::LoopRow: row(scan.Row(), scan.Line()); break;
            case StarEvent::LoopEnd: ownLoop_ = false; break;
            case StarEvent::FrameEnd: frameEnd(); break;
            case StarEvent::Problem:
                if (open_) std::printf("      NEF scanner: %s, line %6d \n", scan.Message().c_str(), scan.Line());
                break;
            default: break;
        }
    }
    endOfFile();
}

// The frame's name is its frame code, which the records keep as their
// category; after the frame's category and "_" it names the list.
void NefReader::frameBegin(std::string_view name) {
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
    kind_ = KindOf(name);
    open_ = ownLoop_ = false;
    origin_ = ".";
    potential_ = "undefined";
}

void NefReader::item(const StarToken& tag, const StarToken& value) {
    const std::string_view t = tag.text;
    if (Contains(t, ".sf_category")) {
        kind_ = KindOf(value.text);
        listText_ = std::string(value.text);
        if (takes(kind_)) openSection();
    } else if (Contains(t, "restraint_list.restraint_origin")) {
        origin_ = value.IsNull() ? "." : std::string(value.text);
    } else if (Contains(t, "list.potential_type")) {
        potential_ = value.IsNull() ? "undefined" : std::string(value.text);
    }
}

void NefReader::openSection() {
    if (open_) return;
    open_ = true;
    ctpart_ = 0;
    ids_.restart();
    chainCutNoted_ = false;
    held_.clear();
    switch (kind_) {
        case FrameKind::Sequence:
            std::printf("\n ---- Sequence data extraction ---- ");
            nres_ = chainNumber_ = 0;
            std::vector<SeqNefRecord>(1).swap(seqnef);
            // Models read before keep their own residues: the sequence of a
            // NEF file describes the restraints, not the coordinates.
            modelsKeepResidues_ = IsThereAModel() != 0;
            if (modelsKeepResidues_) {
                std::printf("\n      NEF scanner: the models held keep their residues; the rows are kept for NEF output");
            } else {
                StartSequence();
            }
            break;
        case FrameKind::Shifts:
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
            NextMedium();
            break;
        default: break;
    }
}

// Tags the keyword library does not know are reported; they still become
// columns of the rows.
void NefReader::noteTags(const std::vector<StarToken>& tags, int line) {
    for (const StarToken& tag : tags) {
        const std::string word(tag.text);
        if (IsBMRBkeyword(word.c_str())) continue;
        if (kind_ == FrameKind::Sequence)
            std::printf("      NEF scanner:  '%s'  word not recognized in sequence saveframe,  line %6d \n", word.c_str(),
                        tag.line);
        else if (kind_ == FrameKind::Rdcs)
            std::printf("     NEF scanner: '%s'  word not recognized in RDC, line %d \n", word.c_str(), tag.line);
        else
            std::printf("      NEF scanner: '%s'  word not recognized in %s, line %6d \n", word.c_str(), KindName(kind_),
                        line);
    }
}

void NefReader::loopBegin(const std::vector<StarToken>& tags, int line) {
    ownLoop_ = false;
    if (!takes(kind_)) return;
    openSection();
    const std::string_view category = StarCategory(tags[0].text);
    if (category.size() != std::strlen(OwnLoop(kind_)) || strncasecmp(category.data(), OwnLoop(kind_), category.size())) {
        std::printf("      NEF scanner: loop '%.*s' of %s frame '%s' passed over, line %6d \n",
                    static_cast<int>(category.size()), category.data(), KindName(kind_), framename_.c_str(), line);
        return;
    }
    if (tags.size() > static_cast<size_t>(MAXCOLS)) {
        std::printf("      NEF scanner: loop of %d tags, more than %d, passed over, line %6d \n",
                    static_cast<int>(tags.size()), MAXCOLS, line);
        return;
    }
    noteTags(tags, line);
    auto names = std::make_shared<std::vector<std::string>>();
    atomColumns_.clear();
    residueColumns_.clear();
    chainColumns_.clear();
    idColumn_ = -1;
    int indexColumn = -1;
    for (size_t i = 0; i < tags.size(); ++i) {
        names->emplace_back(tags[i].text);
        const int c = static_cast<int>(i);
        const std::string_view tag = tags[i].text;
        const std::string_view item = tag.substr(std::min(tag.size(), StarCategory(tag).size() + 1));
        if (item == "restraint_id") idColumn_ = c;
        if (item == "restraint_index") indexColumn = c;
        if (Contains(item, "atom_name")) atomColumns_.push_back(c);
        if (Contains(item, "residue_name")) residueColumns_.push_back(c);
        if (Contains(item, "chain_code")) chainColumns_.push_back(c);
    }
    // Some Xplor-NIH versions number restraints in restraint_index.
    if (idColumn_ < 0) idColumn_ = indexColumn;
    tags_ = std::move(names);
    if (kind_ == FrameKind::Sequence) seqnef[0].row.ntags = static_cast<int>(tags.size());
    ownLoop_ = true;
}

// A row whose values exceed the fields that hold them is refused whole.
bool NefReader::rowFits(const std::vector<StarToken>& values, int line) {
    for (const StarToken& v : values) {
        if (v.text.size() < static_cast<size_t>(MAXTAGLEN)) continue;
        std::printf("      NEF scanner: a value of more than %d characters, row refused, line %6d \n", MAXTAGLEN - 1,
                    line);
        return false;
    }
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
    for (int c : chainColumns_) {
        const std::string_view v = values[c].text;
        // Xplor-NIH's AXIS pseudo-residues, CCPN's unassigned "#" chains and
        // "@" references have no chain to cut.
        if (values[c].IsNull() || v.size() <= 1 || chainCutNoted_ || Contains(v, "AXI") ||
            v.find_first_of("#@") != std::string_view::npos)
            continue;
        std::printf("      NEF scanner: chain code '%.*s' taken as '%c' (chains have one character), line %6d \n",
                    static_cast<int>(v.size()), v.data(), v[0], line);
        chainCutNoted_ = true;
    }
    return true;
}

void NefReader::row(const std::vector<StarToken>& values, int line) {
    if (!ownLoop_ || !rowFits(values, line)) return;
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const StarToken& v : values) texts.emplace_back(v.text);
    switch (kind_) {
        case FrameKind::Sequence: sequenceRow(texts, line); break;
        case FrameKind::Distances: distanceRow(texts, line); break;
        case FrameKind::Dihedrals: dihedralRow(texts, line); break;
        case FrameKind::Shifts:
        case FrameKind::Rdcs: holdRow(texts, line); break;
        default: break;
    }
}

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
            if (!held_.empty()) parseCSH(held_, ifmt_);
            if (DEBUG == -1)
                for (const RowDesc& r : held_) {
                    for (const std::string& v : r.values) std::printf("%8s ", v.c_str());
                    std::printf("\n");
                }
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
        default: break;
    }
    held_.clear();
    open_ = ownLoop_ = false;
    kind_ = FrameKind::None;
}

// -------------------------------------------------------------- sequence ---

void NefReader::sequenceRow(const std::vector<std::string>& values, int line) {
    const std::vector<std::string>& tags = *tags_;
    if (nres_ + 1 >= MAXRES) {
        if (nres_ + 1 == MAXRES)
            std::printf("      NEF scanner: more than %d residues, the rest passed over, line %6d \n", MAXRES - 1,
                        line);
        ++nres_;
        return;
    }
    ++nres_;
    SeqNefRecord& s = seqnef.emplace_back();
    s.row = rowBlock(values, line, nres_);
    s.index = s.seqIndex = nres_;
    const char* chain = " ";
    int resNum = 0;
    std::string resName, linking;
    for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
        const std::string& v = values[i];
        const bool null = v == "." || v == "?";
        if (Contains(tags[i], "_nef_sequence.chain_code") && !null && !Contains(v, "AXI")) chain = v.c_str();
        if (Contains(tags[i], "_nef_sequence.sequence_code") && !null) resNum = std::atoi(v.c_str());
        if (Contains(tags[i], "_nef_sequence.residue_name")) resName = v;
        if (Contains(tags[i], "_nef_sequence.linking")) linking = v;
    }
    s.chain = FixedStr<2>(chain);
    s.resName = resName;
    if (modelsKeepResidues_) return;

    AddSequenceResidue(nres_, resNum, resName, s.chain, chainNumber_);
    ModelRecord& m = MODELS[0];
    if (Contains(linking, "start") && m.firstResNum == 0) m.firstResNum = resNum;
    if (Contains(linking, "end")) m.lastResNum = resNum;
}

void NefReader::closeSequence() {
    nres_ = std::min(nres_, MAXRES - 1);
    NEFseqrecords = 1;
    if (modelsKeepResidues_) return;
    EndSequence(nres_, chainNumber_);
}

// ------------------------------------------------------------ restraints ---

NefDesc NefReader::rowBlock(const std::vector<std::string>& values, int line, int number) const {
    NefDesc b;
    InitNEF(b);
    b.assignTags(*tags_);
    b.values = values;
    b.ntags = static_cast<int>(values.size());
    b.lineNumber = line;
    b.number = number;
    b.listId = lista;
    b.asRead = 1;
    return b;
}

// The id of a restraint row; false when the loop gives none (each row is
// then a restraint of its own).
bool NefReader::restraintId(const std::vector<std::string>& values, int& id) const {
    if (idColumn_ < 0) return false;
    const std::string& v = values[idColumn_];
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str()) return false;
    id = static_cast<int>(n);
    return true;
}

bool NefReader::continuesRestraint(const std::vector<std::string>& values, int& id) {
    const std::vector<std::string>& tags = *tags_;
    if (DEBUG == -1) {
        for (size_t i = 0; i < tags.size(); ++i) std::printf("\n       %s: %s", tags[i].c_str(), values[i].c_str());
        std::printf("\n");
    }
    const bool hasId = restraintId(values, id);
    if (!hasId) id = ctpart_ + 1;
    ++ctpart_;
    return ids_.continues(hasId, id);
}

// A row that is refused leaves no trace: the next row starts a restraint.
void NefReader::refuseRow(bool keepRestraint) {
    ids_.refuse(keepRestraint);
    --ctpart_;
}

// The new record's number and the frame it was read in.
template <typename Record>
void NefReader::takeFrame(Record& r, int id) const {
    r.listName = framename_;
    r.category = framecode_;
    r.number = id;
    r.listNumber = lista;
    r.origin = origin_;
    r.potentialType = potential_;
}

void NefReader::distanceRow(const std::vector<std::string>& values, int line) {
    for (int c : atomColumns_) {
        if (Contains(values[c], "Q")) ifmt_ = NEF_NAMES_CYANA;
        if (Contains(values[c], "1H")) ifmt_ = NEF_NAMES_ROSETTA;
    }
    int id = 0;
    if (continuesRestraint(values, id) && !noesFull_) {
        AddDistanceAlternative(NOE[noecount], rowBlock(values, line, id));
        ++ambiguousNoes_;
    } else if (noecount + 1 >= MAXNOES) {
        // The rest of the file's distance restraints are passed over; what
        // was read is kept and made usable.
        if (!noesFull_) std::printf(" \n\n ** Recompile increasing MAXNOES \n");
        noesFull_ = true;
        refuseRow();
    } else {
        takeFrame(AppendDistanceRow(rowBlock(values, line, id)), id);
    }
}

void NefReader::dihedralRow(const std::vector<std::string>& values, int line) {
    const char* chain = CyanaDimer ? "A" : " ";
    int id = 0;
    if (!continuesRestraint(values, id)) {
        AcoRecord& r = AppendDihedralRow(rowBlock(values, line, id), chain);
        takeFrame(r, id);
        StartDihedralRow(r, id);
        return;
    }
    AcoRecord& r = ACO[acocount];
    if (r.nalt >= MAXACOALT) {
        std::printf("      NEF scanner: dihedral restraint %d has %d alternatives, row refused, line %6d \n", id,
                    MAXACOALT, line);
        refuseRow(true);   // its next rows are refused as well
        return;
    }
    AddDihedralAlternative(r, rowBlock(values, line, id), chain);
    ++ambiguousAcos_;
}

void NefReader::holdRow(const std::vector<std::string>& values, int line) {
    RowDesc& r = held_.emplace_back(HeldRow(line, framecode_, framename_, tags_, values));
    r.origin = origin_;
    r.potentialType = potential_;
}

// ---------------------------------------------------------- end of file ---

void NefReader::endOfFile() {
    std::printf("\n");
    const bool newNoes = noecount >= firstNoe_, newAcos = acocount >= firstAco_;
    if (!newNoes && !newAcos && sanicount <= 0) return;
    std::printf("    Summary\n");
    LibRecords = NefAtomLibrary();
    if (sel_.rdcs && sanicount >= 1) {
        AssignSequenceNameToRDC();
        CheckRdcLibraryNames(LibRecords, ifmt_, 1);
        std::printf("    > NEF parser: %5d RDC read \n", sanicount);
    }
    if (sel_.dihedrals && newAcos) {
        parseACO(firstAco_, ifmt_);
        AcoTrue = 1;
        ReportRestraints("NEF", "ACO", acocount, ambiguousAcos_);
    }
    if (sel_.distances && newNoes) {
        parseNOE(firstNoe_, ifmt_);
        ConsTrue = 1;
        LibraryStepsForNoes(firstNoe_, LibRecords, ifmt_, "   > NEF parser: .. assigning library names ");
        if (!NOEmatched) WarnNotMatched("noe");
        ReportRestraints("NEF", "NOE", noecount, ambiguousNoes_);
        AssignRestraints(NOE, 1);
    }
    std::printf("\n");
}

}  // namespace

NefSelection SelectionOf(const char* what) {
    const char* w = what ? what : "";
    const std::string word = w;
    const bool all = word == "all";
    NefSelection s;
    s.spectra = BeginsWithAny(w, {"pe", "al"});
    s.sequence = Contains(word, "seq") || all;
    s.shifts = Contains(word, "shi") || all;
    s.distances = BeginsWithAny(w, {"no", "co", "al"});
    s.rdcs = Contains(word, "rdc") || BeginsWithAny(w, {"co", "al"});
    s.dihedrals = BeginsWithAny(w, {"ac", "co", "al"});
    return s;
}

void scanNef(std::FILE* stream, const char* what, const char* convention) {
    std::string text;
    if (!ReadStarText(stream, text))
        std::printf("      NEF scanner: the file could not be read to its end; what was read is taken\n");
    NefReader(SelectionOf(what), NamingOf(convention)).run(text);
}

}  // namespace quillon
