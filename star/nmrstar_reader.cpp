#include "star/nmrstar_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/chain_codes.h"
#include "model/atom_index.h"
#include "core/failure.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/formats.h"
#include "model/libnames.h"
#include "model/library.h"
#include "model/read_undo.h"
#include "model/residues.h"
#include "model/working_sequence.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/restraint_builder.h"
#include "star/mmcif_reader.h"
#include "star/nef_rows.h"
#include "star/nmrstar_rows.h"
#include "restraints/shift_reader.h"
#include "star/shift_list_reader.h"
#include "star/star_frame_reader.h"
#include "star/star_scanner.h"

namespace quillon {

using namespace rows;

namespace {

const char* const kCaller = "scanNMRSTAR():";

enum class FrameKind { None, Sequence, Assembly, Shifts, Distances, Torsions, Coordinates, Rdcs, Peaks };

// The kind a frame's category names, by the first substring found.
FrameKind KindOf(std::string_view category) {
    if (Contains(category, "spectral_peak_list")) return FrameKind::Peaks;
    if (Contains(category, "assigned_chemical_shifts")) return FrameKind::Shifts;
    if (Contains(category, "general_distance_constraints")) return FrameKind::Distances;
    if (Contains(category, "conformer_family_coord_set")) return FrameKind::Coordinates;
    if (Contains(category, "torsion_angle_constraints")) return FrameKind::Torsions;
    if (Contains(category, "RDC_constraints") || Contains(category, "RDCs")) return FrameKind::Rdcs;
    if (Contains(category, "entity")) return FrameKind::Sequence;
    // The wwPDB's restraint files give the sequence in the assembly frame.
    if (category == "assembly") return FrameKind::Assembly;
    return FrameKind::None;
}

bool IsCategory(std::string_view category, const char* name) {
    return category.size() == std::strlen(name) && strncasecmp(category.data(), name, category.size()) == 0;
}

// The loop categories whose rows a section reads; other loops of its frame
// are no part of it.
bool OwnLoop(FrameKind kind, std::string_view category) {
    auto is = [&](const char* name) { return IsCategory(category, name); };
    switch (kind) {
        // An upload's sequence part may be a loop of _Entity_comp_index
        // alone; in an entity frame that loop numbers the frame's residues
        // (compIndexNumbersResidues).
        case FrameKind::Sequence: return is("_Entity_poly_seq") || is("_Entity_comp_index");
        case FrameKind::Assembly: return is("_Chem_comp_assembly");
        case FrameKind::Shifts: return is("_Atom_chem_shift");
        case FrameKind::Distances: return is("_Gen_dist_constraint");
        case FrameKind::Torsions: return is("_Torsion_angle_constraint");
        case FrameKind::Rdcs: return is("_RDC_constraint") || is("_RDC");
        case FrameKind::Coordinates: return is("_Atom_site");
        default: return false;
    }
}

// The kind whose own loop a category is; None for any other loop.
FrameKind KindOfLoop(std::string_view category) {
    for (FrameKind kind : {FrameKind::Sequence, FrameKind::Assembly, FrameKind::Shifts, FrameKind::Distances,
                           FrameKind::Torsions, FrameKind::Rdcs, FrameKind::Coordinates})
        if (OwnLoop(kind, category)) return kind;
    return FrameKind::None;
}

// The frame category a kind found by its loop is listed under.
const char* CategoryOfKind(FrameKind kind) {
    switch (kind) {
        case FrameKind::Sequence: return "entity";
        case FrameKind::Assembly: return "assembly";
        case FrameKind::Shifts: return "assigned_chemical_shifts";
        case FrameKind::Distances: return "general_distance_constraints";
        case FrameKind::Torsions: return "torsion_angle_constraints";
        case FrameKind::Rdcs: return "RDC_constraints";
        case FrameKind::Coordinates: return "conformer_family_coord_set";
        default: return "";
    }
}

// The warning for a tag the keyword library does not know.
void WarnTag(FrameKind kind, const std::string& tag, int line) {
    switch (kind) {
        case FrameKind::Sequence:
        case FrameKind::Assembly:
            std::printf("      NMR-STAR scanner: '%s' word not recognized in sequence saveframe ", tag.c_str());
            std::printf(" line %6d \n", line);
            break;
        case FrameKind::Distances:
            std::printf("      NMRSTAR scanner: '%s'  word not recognized in distance restraint, line %6d \n",
                        tag.c_str(), line);
            break;
        case FrameKind::Torsions:
            std::printf("      NMR-STAR scanner: '%s'  word not recognized in dihedral restraint, line %6d \n",
                        tag.c_str(), line);
            break;
        case FrameKind::Shifts:
            std::printf("      NMR-STAR scanner: '%s'  word not recognized in CSH %6d \n", tag.c_str(), line);
            break;
        case FrameKind::Rdcs:
            std::printf("     ** NMR-STAR scanner: '%s'  word not recognized in RDC %6d \n", tag.c_str(), line);
            break;
        case FrameKind::Coordinates:
            std::printf("      NMR-STAR scanner: '%s'  word not recognized in Coords %6d \n", tag.c_str(), line);
            break;
        default: break;
    }
}

// Whether a tag's item (the name after its category) is `item`, case ignored.
bool ItemIs(const std::string& tag, const char* item) {
    const size_t dot = tag.find('.');
    return dot != std::string::npos && strcasecmp(tag.c_str() + dot + 1, item) == 0;
}

// What the row interpreters of each kind need of a loop's tags: an atom is
// named by any of its name columns and placed by any of its number columns.
StarFrameReader::LoopNeeds NeedsOf(FrameKind kind) {
    const std::vector<const char*> name = {"Auth_atom_ID_%", "Atom_ID_%", "PDB_atom_name_%", "Atom_name_%"};
    const std::vector<const char*> number = {"Auth_seq_ID_%", "Seq_ID_%", "Comp_index_ID_%", "PDB_residue_no_%",
                                             "Sequence_code_%"};
    switch (kind) {
        case FrameKind::Sequence: return {0, {{"Mon_ID", "Comp_ID"}}};
        case FrameKind::Assembly: return {0, {{"Comp_ID", "Auth_comp_ID"}}};
        case FrameKind::Shifts: return {0, {{"Atom_ID", "Auth_atom_ID"}, {"Val"}}};
        case FrameKind::Distances: return {2, {name, number}};
        case FrameKind::Torsions: return {4, {name, number}};
        case FrameKind::Rdcs: return {2, {name, number, {"RDC_val", "Val", "Target_value"}}};
        default: return {};
    }
}

// ---------------------------------------------------------------- reader ---

const StarFrameReader::Words kStarWords = {"NMR-STAR scanner", "NMR-STAR", "torsion",
                                           "   > NMR-PARSER parser: .. assigning library names "};

class StarReader : public StarFrameReader {
public:
    StarReader(const StarSelection& selection, int ifmt, std::string file)
        : StarFrameReader(kStarWords, ifmt, std::move(file)), sel_(selection) {}

private:
    void blockBegin(std::string_view name) override;
    void frameBegin(std::string_view name) override;
    void item(const StarToken& tag, const StarToken& value) override;
    void loopBegin(const std::vector<StarToken>& tags, int line) override;
    void row(const std::vector<StarToken>& values, int line) override;
    void frameEnd() override;
    void endOfFile() override;

    void makeRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const override;
    bool restraintId(const std::vector<std::string_view>& values, int& id) const override {
        return idColumn_ >= 0 && IntegerOf(values[idColumn_], id);
    }
    bool readsLoop(std::string_view category) const override { return KindOfLoop(category) != FrameKind::None; }
    std::string kindsAskedFor() const override {
        return KindsNamed({{sel_.sequence, "sequence"},
                           {sel_.shifts, "chemical shifts"},
                           {sel_.distances, "distance restraints"},
                           {sel_.dihedrals, "dihedral restraints"},
                           {sel_.rdcs, "RDCs"},
                           {sel_.coordinates, "coordinates"},
                           {sel_.peaks, "peak lists"}});
    }
    bool passedOverAsked() const override { return sequencePassedOver_; }
    // Records keep their rows in NMR-STAR blocks as well.
    void keepRowBlock(NoeRecord& r, size_t k) override { StarBlock(r.star, k) = r.nef[k]; }
    void keepRowBlock(AcoRecord& r, size_t k) override { StarBlock(r.star, k) = r.nef[k]; }
    void interpretDistances(int first) override { parse_starNOE(first, ifmt_); }
    void makeRoomForRows(size_t rows) override {
        if (kind_ == FrameKind::Distances) MakeRoomForRecords(NOE, noecount, rows);
    }
    void interpretDihedrals(int first) override { parse_starACO(first, ifmt_); }
    // The names are IUPAC names once interpreted.
    int libraryNaming() const override { return FMT_DISCOVER_NAMES; }
    void distancesNamed(int first) override { BuildNEFnoerecords(NOE, first); }

    bool takes(FrameKind kind) const;
    void openOrPassOver();
    void openSection();
    void endSection();
    void beginLooseFrame(std::string_view category);
    void closeLooseFrame();
    void sectionOfLoop(std::string_view category);
    void beginSequence();

    bool nextResidue(int line);
    void addResidue(int number, char insertion, const std::string& name, char chain);
    void sequenceRow(const std::vector<std::string_view>& values, int line);
    char compIndexResidue(SeqStarRecord& s, const std::vector<std::string_view>& values);
    bool compIndexNumbersResidues() const;
    void assemblyRow(const std::vector<std::string_view>& values, int line);
    bool compIndexLoop(const std::vector<StarToken>& tags);
    void compIndexRow(const std::vector<std::string_view>& values);
    void numberByAuthor();
    bool entityAssemblyLoop(const std::vector<StarToken>& tags);
    void entityAssemblyRow(const std::vector<std::string_view>& values);
    bool sequenceOfAssembly();
    void guessNamingOfFrame();

    StarSelection sel_;
    // A sequence frame asked for was met while the residues held stay.
    bool sequencePassedOver_ = false;
    // The shifts the file's lists read, those that replaced shifts held
    // already included.
    int shiftsRead_ = 0;
    int firstShift_ = cshiftcount;  // the slot of the first shift the file's lists read
    // Distance restraints were held when the file's first shift list was
    // read: their NEF names are made again at the end, by the shifts, as
    // restraints read after the shifts are named (an HD1% that the shifts
    // assign stays HD1%, not the HDx% of a name no shift told apart).
    bool restraintsBeforeShifts_ = false;

    FrameKind kind_ = FrameKind::None;
    std::string list_;
    bool inFrame_ = false;
    // The kind of the section was found by its loop, not by its frame's
    // category: another loop of a known category begins another section.
    bool foundByLoop_ = false;
    // Outside every save frame, what stands for a frame: the items of a
    // frame's category (NMR-STAR in CIF syntax) or a loop of a known
    // category (a shift upload's loop in the data block).
    bool looseFrame_ = false;
    std::string looseCategory_;  // of the items that began the loose frame
    std::string blockName_;      // of the data block read

    // The sequence: numbered from 1 in every call.
    bool sequenceStarted_ = false;
    bool sequenceFrame_ = false;  // the open frame gives residues
    int resno_ = 0, chainNumber_ = 0;
    int assemblyResidues_ = 0;      // read from an assembly frame's residue rows
    int entityRowsOfAssembly_ = 0;  // entity rows of the open frame that the assembly gave already

    // The author's codes of the open entity frame's residues (its
    // _Entity_comp_index loop, "101", "24B"), by entity and index: the
    // frame's residues are numbered by them when it ends, as the shift and
    // restraint rows of the file name them by author. The frame's first row
    // of seqstar.
    std::unordered_map<uint64_t, std::string> authorCodes_;
    size_t frameFirstRow_ = 1;
    bool compIndexLoop_ = false;
    // The open loop of residues is an _Entity_comp_index loop of its own.
    bool compIndexSequence_ = false;
    int compIdColumn_ = -1, compAuthorColumn_ = -1, compEntityColumn_ = -1;

    // The entity assemblies of the assembly frame (the molecules of the
    // entry): the ID that shift and restraint rows name a chain by, and the
    // entity whose sequence the molecule has.
    struct EntityAssembly {
        std::string id;
        int entity = 0;
    };
    std::vector<EntityAssembly> entityAssemblies_;
    bool entityAssemblyLoop_ = false;  // the loop read is the assembly's list of them
    int entityAssemblyIdColumn_ = -1, entityColumn_ = -1;
    std::unique_ptr<AtomSiteLoop> coordinates_;  // the atom-site rows of a conformer frame
};

bool StarReader::takes(FrameKind kind) const {
    switch (kind) {
        // A sequence replaces only a sequence read from NMR-STAR, and never
        // the residues of models held.
        case FrameKind::Sequence:
        case FrameKind::Assembly:
            return sel_.sequence && !IsThereAModel() && (!HaveSequence || sequenceStarted_ || StarSequenceHeld());
        case FrameKind::Shifts: return sel_.shifts;
        case FrameKind::Distances: return sel_.distances;
        case FrameKind::Torsions: return sel_.dihedrals;
        case FrameKind::Rdcs: return sel_.rdcs;
        case FrameKind::Peaks: return sel_.peaks;
        case FrameKind::Coordinates: return sel_.coordinates;
        default: return false;
    }
}

// A data block ends what stood for a frame in the block before it.
void StarReader::blockBegin(std::string_view name) {
    closeLooseFrame();
    blockName_ = std::string(name);
}

void StarReader::frameBegin(std::string_view name) {
    closeLooseFrame();
    inFrame_ = true;
    framename_ = std::string(name);
    framecode_ = framename_;
    kind_ = FrameKind::None;
    open_ = ownLoop_ = false;
    forgetTensor();
}

void StarReader::item(const StarToken& tag, const StarToken& value) {
    const bool framecode = Contains(tag.text, ".Sf_framecode"), category = Contains(tag.text, ".Sf_category");
    if (!inFrame_ && (framecode || category)) beginLooseFrame(StarCategory(tag.text));
    if (takeTensorItem(tag.text, value)) return;
    if (framecode) {
        framecode_ = std::string(value.text);
        if (!inFrame_) framename_ = framecode_;
    } else if (category) {
        const FrameKind kind = KindOf(value.text);
        if (kind == FrameKind::None || open_) return;
        kind_ = kind;
        foundByLoop_ = false;
        list_ = std::string(value.text);
        openOrPassOver();
    }
}

// Outside save frames (NMR-STAR in CIF syntax: a data block for each frame,
// or one block that holds the frames' items and loops one after another)
// the items of a frame's category stand for the frame: those of another
// category end it and begin the next.
void StarReader::beginLooseFrame(std::string_view category) {
    if (looseFrame_ && category == looseCategory_) return;
    closeLooseFrame();
    looseFrame_ = true;
    looseCategory_ = std::string(category);
    // Named by its data block until its frame code names it.
    framename_ = framecode_ = blockName_;
    forgetTensor();
}

void StarReader::closeLooseFrame() {
    if (!looseFrame_) return;
    looseFrame_ = false;
    looseCategory_.clear();
    endSection();
}

// A loop of a known category is read as a section of its kind wherever it
// stands: in a frame whose category names no kind (or that has none, as
// the shift frames of deposited uploads), or outside every frame. Its
// frame's category, when it names a kind, rules instead.
void StarReader::sectionOfLoop(std::string_view category) {
    const FrameKind kind = KindOfLoop(category);
    if (kind == FrameKind::None || (kind_ != FrameKind::None && !foundByLoop_)) return;
    if (inFrame_) {
        if (kind_ != FrameKind::None) endSection();
    } else if (!looseFrame_ || foundByLoop_) {
        // A loop of its own, named by no frame.
        closeLooseFrame();
        looseFrame_ = true;
        framename_.clear();
        framecode_.clear();
    }
    kind_ = kind;
    foundByLoop_ = true;
    list_ = CategoryOfKind(kind);
    openOrPassOver();
}

// A sequence the read asked for but does not take, as the residues held
// stay, is said once.
void StarReader::openOrPassOver() {
    if (takes(kind_)) return openSection();
    const bool sequence = kind_ == FrameKind::Sequence || kind_ == FrameKind::Assembly;
    if (!sequence || !sel_.sequence || sequencePassedOver_) return;
    sequencePassedOver_ = true;
    std::printf("      NMR-STAR scanner: the file's sequence is not read: %s \n",
                IsThereAModel() ? "the models held keep their residues" : "the sequence held, of another file, stays");
}

void StarReader::openSection() {
    startSection();
    switch (kind_) {
        case FrameKind::Sequence: beginSequence(); break;
        case FrameKind::Distances:
            ++lista;
            std::printf("\n --- Distance restraint extraction for %s --- \n", framename_.c_str());
            break;
        case FrameKind::Torsions:
            ++lista;
            std::printf("\n --- Dihedral restraints (ACO) data extraction for %s --- \n", framename_.c_str());
            break;
        case FrameKind::Shifts:
            ++lista;
            std::printf("\n --- Chemical Shift extraction --- ");
            break;
        case FrameKind::Peaks:
            ++lista;
            std::printf("\n --- Peak list data extraction --- \n");
            break;
        case FrameKind::Coordinates:
            ++lista;
            std::printf("\n --- Coordinate extraction --- \n");
            break;
        case FrameKind::Rdcs:
            ++lista;
            std::printf("\n --- RDC data extraction --- \n");
            NextMedium();
            break;
        default: break;
    }
}

// An assembly frame gives the sequence only when it holds an assembly loop.
void StarReader::beginSequence() {
    sequenceFrame_ = true;
    std::printf("\n --- Sequence data extraction --- \n");
    authorCodes_.clear();
    if (!sequenceStarted_) {
        sequenceStarted_ = true;
        resno_ = chainNumber_ = 0;
        std::vector<SeqStarRecord>(1).swap(seqstar);
        std::vector<SeqNefRecord>(1).swap(seqnef);
        StartSequence();
    }
    frameFirstRow_ = seqstar.size();
}

void StarReader::loopBegin(const std::vector<StarToken>& tags, int line) {
    ownLoop_ = entityAssemblyLoop_ = compIndexLoop_ = compIndexSequence_ = false;
    if (tags.empty()) return;
    if (entityAssemblyLoop(tags) || compIndexLoop(tags)) return;
    sectionOfLoop(StarCategory(tags[0].text));
    if (!open_ || !OwnLoop(kind_, StarCategory(tags[0].text))) return;
    if (kind_ == FrameKind::Assembly && !sequenceFrame_) beginSequence();
    if (CheckNcol(static_cast<int>(tags.size()), kCaller) != 0) {
        std::printf("      NMR-STAR scanner: the rows of the loop at line %6d are passed over \n", line);
        return;
    }
    if (!tagsServeRows(tags, NeedsOf(kind_), line)) return;
    holdTags(tags);
    atomColumns_.clear();
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string& name = (*tags_)[i];
        if (!IsBMRBkeyword(name.c_str())) WarnTag(kind_, name, tags[i].line);
        if (ContainsNoCase(name, "atom_name") || ContainsNoCase(name, "atom_id_"))
            atomColumns_.push_back(static_cast<int>(i));
    }
    idColumn_ = StarColumn(tags, "ID");
    if (kind_ == FrameKind::Coordinates) coordinates_ = std::make_unique<AtomSiteLoop>(tags);
    if (kind_ == FrameKind::Sequence) {
        compIndexSequence_ = IsCategory(StarCategory(tags[0].text), "_Entity_comp_index");
        seqstar[0].row.ntags = static_cast<int>(tags.size());
    }
    ownLoop_ = true;
}

void StarReader::row(const std::vector<StarToken>& values, int line) {
    if (!ownLoop_) return;
    if (entityAssemblyLoop_) {
        entityAssemblyRow(rowTexts_);
        return;
    }
    if (compIndexLoop_) {
        compIndexRow(rowTexts_);
        return;
    }
    if (kind_ == FrameKind::Coordinates) {
        coordinates_->addRow(values);
        return;
    }
    const std::vector<std::string_view>& texts = rowTexts_;
    if (!rowFits(line)) return;
    traceRow(texts);
    switch (kind_) {
        case FrameKind::Sequence: sequenceRow(texts, line); break;
        case FrameKind::Assembly: assemblyRow(texts, line); break;
        case FrameKind::Distances: distanceRow(texts, line); break;
        case FrameKind::Torsions: dihedralRow(texts, line); break;
        case FrameKind::Shifts: holdRow(texts, line); break;
        case FrameKind::Rdcs: holdRdcRow(texts, line); break;
        default: break;
    }
}

void StarReader::frameEnd() {
    inFrame_ = false;
    endSection();
}

// What a section read is interpreted and said when its frame ends.
void StarReader::endSection() {
    foundByLoop_ = false;
    if (!open_) {
        kind_ = FrameKind::None;
        return;
    }
    switch (kind_) {
        case FrameKind::Sequence:
        case FrameKind::Assembly:
            // An assembly frame after the entities gives their molecules.
            if (!sequenceFrame_) {
                sequenceOfAssembly();
                break;
            }
            numberByAuthor();
            EndSequence(resno_, chainNumber_);
            BuildNEFseqrecords();
            if (entityRowsOfAssembly_ > 0)
                std::printf("  %9d residues of the entity are those of the assembly read: not added again \n",
                            entityRowsOfAssembly_);
            entityRowsOfAssembly_ = 0;
            std::printf("  %9d residues read \n", resno_);
            sequenceOfAssembly();
            std::printf(" --- End of frame for sequence data --- \n");
            break;
        case FrameKind::Distances:
            guessNamingOfFrame();
            std::printf(" %9d distance restr. read from '%s' %s\n", ctpart_, list_.c_str(), framename_.c_str());
            std::printf(" --- End of frame for distance restraints --- \n");
            break;
        case FrameKind::Torsions:
            std::printf(" %9d ACO read from '%s' %s\n", ctpart_, list_.c_str(), framename_.c_str());
            std::printf(" --- End of frame for ACOs --- \n");
            break;
        case FrameKind::Shifts: {
            if (shiftsRead_ == 0) restraintsBeforeShifts_ = noecount >= 1;
            const int read = held_.empty() ? 0 : parse_starCSH(held_, ifmt_, file_);
            shiftsRead_ += read;
            traceHeldRows();
            std::printf(" from '%s' %s\n", list_.c_str(), framename_.c_str());
            if (read > 0) SayHeldInAll("    ", read, cshiftcount, "chemical shifts");
            std::printf(" --- End of frame for Chemical shifts --- \n");
            break;
        }
        case FrameKind::Coordinates:
            // A frame without rows makes no model, nor does a table of atoms
            // without coordinates (entries list their atoms so): the rest of
            // the file is read as it would be without it.
            if (coordinates_ && coordinates_->rows() > 0 && !coordinates_->givesCoordinates())
                std::printf("      NMR-STAR scanner: loop _Atom_site of '%s' gives no coordinates (Cartn_x, Cartn_y, "
                            "Cartn_z): its %d atoms make no model and are left out \n",
                            framename_.c_str(), static_cast<int>(coordinates_->rows()));
            else if (!coordinates_ || coordinates_->rows() == 0 || !parse_starCRD(*coordinates_))
                std::printf("   %4d models, each has %2d chains, %4d residues, %7d atoms, %7d total atom records \n", 0,
                            0, 0, 0, 0);
            coordinates_.reset();
            std::printf(" --- End of frame for Coordinates --- \n");
            break;
        case FrameKind::Peaks:
            std::printf(" from %s '%s' \n", list_.c_str(), framename_.c_str());
            std::printf(" *** Not worked right now *** \n");
            std::printf(" --- End of frame for Peak List --- \n");
            break;
        case FrameKind::Rdcs:
            if (!held_.empty()) parse_starRDC(held_, ifmt_);
            std::printf(" %6d RDCs read from %s '%s' \n", static_cast<int>(held_.size()), list_.c_str(),
                        framename_.c_str());
            std::printf("     from %s '%s' \n", list_.c_str(), framename_.c_str());
            std::printf(" --- End of frame for RDCs --- \n");
            break;
        default: break;
    }
    closeSection();
    sequenceFrame_ = false;
    kind_ = FrameKind::None;
}

// -------------------------------------------------------------- sequence ---

// Counts the residue of a row; false beyond the residues a sequence holds.
bool StarReader::nextResidue(int line) {
    if (resno_ + 1 >= MAXRES) {
        if (resno_ + 1 == MAXRES)
            std::printf("      NMR-STAR scanner: more than %d residues, the rest passed over, line %6d \n", MAXRES - 1,
                        line);
        resno_ = MAXRES;
        return false;
    }
    ++resno_;
    return true;
}

// An assembly row names the residue by its author chain and number, or by
// its entity assembly and index; it keeps no NMR-STAR sequence row (the
// entity frame written holds _Entity_poly_seq rows).
void StarReader::assemblyRow(const std::vector<std::string_view>& values, int line) {
    if (assemblyResidues_ == 0 && resno_ > 0) {
        std::printf("      NMR-STAR scanner: the assembly's residues replace the %d residues of the entities read "
                    "before it \n",
                    resno_);
        StartSequence();
        resno_ = chainNumber_ = 0;
    }
    if (!nextResidue(line)) return;
    const std::vector<std::string>& tags = *tags_;
    auto value = [&](const char* item) -> const std::string_view* {
        for (size_t i = 0; i < tags.size() && i < values.size(); ++i)
            if (ItemIs(tags[i], item) && Usable(values[i])) return &values[i];
        return nullptr;
    };
    char chain = ' ';
    if (const std::string_view* v = value("Auth_asym_ID")) chain = ChainOfCode(*v);
    else if (const std::string_view* e = value("Entity_assembly_ID"))
        chain = ChainOfEntity(*e);
    int number = 0;
    char insertion = ' ';
    if (const std::string_view* v = value("Auth_seq_ID")) {
        IntegerOf(*v, number);
        insertion = InsertionCodeIn(InsertionCodeOf(*v));
    } else if (const std::string_view* c = value("Comp_index_ID")) {
        IntegerOf(*c, number);
    }
    std::string name;
    if (const std::string_view* v = value("Comp_ID")) name = v->substr(0, 3);
    else if (const std::string_view* a = value("Auth_comp_ID"))
        name = a->substr(0, 3);
    addResidue(number, insertion, name, chain);
    ++assemblyResidues_;
}

// An entity's rows after the assembly's residue rows are the residues of
// the assembly again: they are kept as the entity's rows and add no residue.
void StarReader::sequenceRow(const std::vector<std::string_view>& values, int line) {
    const bool assembled = assemblyResidues_ > 0;
    if (!assembled && !nextResidue(line)) return;
    const std::vector<std::string>& tags = *tags_;
    SeqStarRecord& s = seqstar.emplace_back();
    s.frameCode = framecode_;
    s.row = rowBlock(values, line, assembled ? static_cast<int>(seqstar.size()) - 1 : resno_);
    char chain = compIndexSequence_ ? compIndexResidue(s, values) : ' ';
    for (size_t i = 0; i < tags.size() && i < values.size() && !compIndexSequence_; ++i) {
        const std::string& tag = tags[i];
        const std::string_view v = values[i];
        if (Contains(tag, "_Entity_poly_seq.Entity_ID")) {
            int entity = 0;
            if (IntegerOf(v, entity)) s.entity = static_cast<int16_t>(entity);
            if (!Contains(v, "AXI")) chain = ChainOfEntity(v);
        } else if (Contains(tag, "_Entity_poly_seq.Num")) {
            IntegerOf(v, s.number);
        } else if (Contains(tag, "_Entity_poly_seq.Comp_index_ID")) {
            IntegerOf(v, s.order);
        } else if (Contains(tag, "_Entity_poly_seq.Mon_ID")) {
            s.resName.assign(v.data(), std::min<size_t>(v.size(), 3));
        } else if (Contains(tag, "_Entity_poly_seq.Entry_ID")) {
            s.entry.assign(v.data(), v.size());
        }
    }
    s.chain = std::string(1, chain);
    if (assembled) ++entityRowsOfAssembly_;
    else
        addResidue(s.number, ' ', s.resName.c_str(), chain);
}

// The key of an entity's residue of index `index`.
uint64_t EntityIndexKey(int entity, int index) {
    return static_cast<uint64_t>(static_cast<uint32_t>(entity)) << 32 | static_cast<uint32_t>(index);
}

// A row of an _Entity_comp_index loop of its own (a shift upload's sequence
// part): the residue of index ID named Comp_ID, of entity Entity_ID (the
// list's one entity, 1, where the loop names none), numbered by its author
// where Auth_seq_ID gives a number. The row is kept as the entity's residue
// row (_Entity_poly_seq), as the entity frame written holds it. The chain
// of the entity.
char StarReader::compIndexResidue(SeqStarRecord& s, const std::vector<std::string_view>& values) {
    const std::vector<std::string>& tags = *tags_;
    std::string_view entity = "1", author;
    for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
        const std::string_view v = values[i];
        if (ItemIs(tags[i], "ID")) IntegerOf(v, s.order);
        else if (ItemIs(tags[i], "Comp_ID"))
            s.resName.assign(v.data(), std::min<size_t>(v.size(), 3));
        else if (ItemIs(tags[i], "Entity_ID") && Usable(v))
            entity = v;
        else if (ItemIs(tags[i], "Auth_seq_ID") && Usable(v))
            author = v;
        else if (ItemIs(tags[i], "Entry_ID"))
            s.entry.assign(v.data(), v.size());
    }
    int number = 0;
    if (IntegerOf(entity, number)) s.entity = static_cast<int16_t>(number);
    s.number = s.order;
    if (!author.empty()) authorCodes_[EntityIndexKey(s.entity, s.order)] = std::string(author);
    s.row.clearTags();
    s.row.add("_Entity_poly_seq.Entity_ID", std::string(entity));
    s.row.add("_Entity_poly_seq.Num", std::to_string(s.number));
    s.row.add("_Entity_poly_seq.Comp_index_ID", std::to_string(s.order));
    s.row.add("_Entity_poly_seq.Mon_ID", s.resName.str());
    return Contains(entity, "AXI") ? ' ' : ChainOfEntity(entity);
}

// The residue counted last (resno_) added to the sequence.
void StarReader::addResidue(int number, char insertion, const std::string& name, char chain) {
    AddSequenceResidue(resno_, number, insertion, name, FixedStr<2>(std::string(1, chain)), chainNumber_);
    ModelRecord& m = MODELS[0];
    if (resno_ == 1) m.firstResNum = number;
    m.lastResNum = number;
}

// An entity frame's _Entity_comp_index loop gives the author's numbers of
// its residues, as does one after a loop of residues (_Entity_poly_seq)
// outside an entity frame; one of its own is the sequence.
bool StarReader::compIndexNumbersResidues() const {
    return open_ && kind_ == FrameKind::Sequence &&
           (!foundByLoop_ || (!compIndexSequence_ && seqstar.size() > frameFirstRow_));
}

bool StarReader::compIndexLoop(const std::vector<StarToken>& tags) {
    if (!compIndexNumbersResidues() || !IsCategory(StarCategory(tags[0].text), "_Entity_comp_index")) return false;
    compIdColumn_ = StarColumn(tags, "ID");
    compAuthorColumn_ = StarColumn(tags, "Auth_seq_ID");
    compEntityColumn_ = StarColumn(tags, "Entity_ID");
    if (compIdColumn_ < 0 || compAuthorColumn_ < 0) return true;
    holdTags(tags);
    compIndexLoop_ = ownLoop_ = true;
    return true;
}

void StarReader::compIndexRow(const std::vector<std::string_view>& values) {
    const size_t needed = static_cast<size_t>(std::max({compIdColumn_, compAuthorColumn_, compEntityColumn_}));
    int index = 0, entity = 0;
    if (values.size() <= needed || !Usable(values[compAuthorColumn_]) || !IntegerOf(values[compIdColumn_], index))
        return;
    if (compEntityColumn_ >= 0) IntegerOf(values[compEntityColumn_], entity);
    authorCodes_[EntityIndexKey(entity, index)] = std::string(values[compAuthorColumn_]);
}

// The residues of the entity frame that ends, named by their author's
// codes, number and insertion code (24B): its rows keep the numbers as
// their Num, so that the sequence written names the residues as its shifts
// do.
void StarReader::numberByAuthor() {
    if (authorCodes_.empty() || assemblyResidues_ > 0) return;
    ModelRecord& m = MODELS[0];
    int numbered = 0;
    for (size_t k = frameFirstRow_; k < seqstar.size() && k < m.DIH.size(); ++k) {
        SeqStarRecord& row = seqstar[k];
        auto code = authorCodes_.find(EntityIndexKey(row.entity, row.order));
        if (code == authorCodes_.end()) code = authorCodes_.find(EntityIndexKey(0, row.order));
        int number = 0;
        if (code == authorCodes_.end() || !IntegerOf(code->second, number)) continue;
        m.DIH[k].insertion = m.DIH[k].insertionRead = InsertionCodeIn(InsertionCodeOf(code->second));
        if (number == row.number) continue;
        row.number = m.DIH[k].resNum = m.DIH[k].resNumRead = number;
        for (int i = 0; i < row.row.ntags; ++i)
            if (ItemIs(row.row.tag(i), "Num")) row.row.setValue(i, std::to_string(number));
        ++numbered;
    }
    if (numbered == 0) return;
    m.firstResNum = m.DIH[1].resNum;
    m.lastResNum = m.DIH[resno_].resNum;
    std::printf("  %9d residues numbered as their author numbers them (_Entity_comp_index.Auth_seq_ID) \n", numbered);
}

// The assembly frame's list of its entity assemblies is read while the
// frame gives the sequence; its rows are no residues.
bool StarReader::entityAssemblyLoop(const std::vector<StarToken>& tags) {
    if (!open_ || kind_ != FrameKind::Assembly || !IsCategory(StarCategory(tags[0].text), "_Entity_assembly"))
        return false;
    entityAssemblyIdColumn_ = StarColumn(tags, "ID");
    entityColumn_ = StarColumn(tags, "Entity_ID");
    if (entityAssemblyIdColumn_ < 0 || entityColumn_ < 0) return true;
    entityAssemblies_.clear();
    holdTags(tags);
    entityAssemblyLoop_ = ownLoop_ = true;
    return true;
}

void StarReader::entityAssemblyRow(const std::vector<std::string_view>& values) {
    const size_t needed = static_cast<size_t>(std::max(entityAssemblyIdColumn_, entityColumn_));
    if (values.size() <= needed || !Usable(values[entityAssemblyIdColumn_])) return;
    EntityAssembly a;
    a.id = std::string(values[entityAssemblyIdColumn_]);
    if (!IntegerOf(values[entityColumn_], a.entity)) return;
    entityAssemblies_.push_back(a);
}

// A homo-oligomer's entry gives the sequence of its entity once and its
// molecules as entity assemblies of that entity: the sequence held is then
// one chain for each entity assembly, lettered as the shift and restraint
// rows name their chain (by entity assembly), each with the residues of its
// entity. Entries whose entity assemblies are their entities, one each and
// numbered alike, keep the chains of the entities as read; the entities no
// assembly names follow with their own chains. True when it made them.
bool StarReader::sequenceOfAssembly() {
    if (!sequenceStarted_ || entityAssemblies_.empty() || assemblyResidues_ > 0 || !StarSequenceHeld()) return false;
    if (std::all_of(entityAssemblies_.begin(), entityAssemblies_.end(), [](const EntityAssembly& a) {
            return ChainOfEntity(a.id) == ChainOfEntity(std::to_string(a.entity));
        }))
        return false;
    std::unordered_map<int, std::vector<size_t>> rowsOfEntity;
    for (size_t r = 1; r < seqstar.size(); ++r) rowsOfEntity[seqstar[r].entity].push_back(r);
    // The insertion codes the entity's author codes gave its residues
    // (numberByAuthor), which each chain's residues keep.
    const ModelRecord& entities = MODELS[0];
    std::vector<char> insertions(seqstar.size(), ' ');
    for (size_t r = 1; r < seqstar.size() && r < entities.DIH.size(); ++r) insertions[r] = entities.DIH[r].insertion;
    StartSequence();
    resno_ = chainNumber_ = 0;
    bool full = false;
    auto add = [&](size_t r, char chain) {
        if (resno_ + 1 >= MAXRES) {
            if (!full)
                std::printf("      NMR-STAR scanner: the entity assemblies hold more than %d residues, the rest "
                            "passed over \n",
                            MAXRES - 1);
            full = true;
            return;
        }
        ++resno_;
        addResidue(seqstar[r].number, insertions[r], seqstar[r].resName.c_str(), chain);
    };
    std::unordered_set<int> assembled;
    std::string chains;
    for (const EntityAssembly& a : entityAssemblies_) {
        const auto rows = rowsOfEntity.find(a.entity);
        if (rows == rowsOfEntity.end()) continue;  // an entity without a polymer sequence: a ligand, an ion
        const char chain = ChainOfEntity(a.id);
        for (size_t r : rows->second) add(r, chain);
        assembled.insert(a.entity);
        chains += ' ';
        chains += chain;
    }
    for (size_t r = 1; r < seqstar.size(); ++r)
        if (!assembled.count(seqstar[r].entity)) add(r, seqstar[r].chain[0]);
    EndSequence(resno_, chainNumber_);
    BuildNEFseqrecords();
    std::printf("  %9d residues in the entity assemblies (chains%s) \n", resno_, chains.c_str());
    return true;
}

// ------------------------------------------------------------ restraints ---

void StarReader::makeRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const {
    fillRowBlock(b, values, line, number);
    b.frameName = framename_;
    b.frameCode = framecode_;
}

// The naming convention a distance frame's name tells.
void StarReader::guessNamingOfFrame() {
    if (ContainsNoCase(framename_, "cya") || ContainsNoCase(framename_, "dya")) ifmt_ = NEF_NAMES_CYANA;
    if (ContainsNoCase(framename_, "cns") || ContainsNoCase(framename_, "xpl")) ifmt_ = NEF_NAMES_XPLOR;
    if (ContainsNoCase(framename_, "ros")) ifmt_ = NEF_NAMES_ROSETTA;
}

// ---------------------------------------------------------- end of file ---

void StarReader::endOfFile() {
    closeLooseFrame();
    beginSummary();
    if (shiftsRead_ >= 1) {
        const SharedShifts shared = ShareStarShifts(firstShift_, file_);
        std::printf("    > NMR-STAR parser: %5d Chemical shifts read \n", shiftsRead_);
        SayHeldInAll("    > NMR-STAR parser: ", shiftsRead_, cshiftcount, "chemical shifts");
        ReportSharedShifts(shared);
        SayShiftsWithoutSequence(shiftsRead_, "    > NMR-STAR parser: ");
        if (restraintsBeforeShifts_) BuildNEFnoerecords(NOE, 1, ReadRows::Kept);
    }
    summarizeRestraints(sel_.rdcs, sel_.dihedrals, sel_.distances);
    SayChainCodesHeld("      NMR-STAR scanner:");
}

// NMR-STAR 2.1 names its tags without a category ("_Saveframe_category",
// "_Atom_shift_assign_ID"), NMR-STAR 3 as category.item.
bool IsStar21Text(const std::string& text) {
    StarScanner scan(text);
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
        if (e == StarEvent::Item) return scan.Tag().text.find('.') == std::string_view::npos;
        if (e == StarEvent::LoopBegin && !scan.Tags().empty())
            return scan.Tags()[0].text.find('.') == std::string_view::npos;
    }
    return false;
}

// Of an NMR-STAR 2.1 file the shifts are read, as read shifts reads them.
// The one loop of an NMR-STAR 2.1 file read: its atom shifts.
bool isStar21ShiftLoop(std::string_view category) { return IsCategory(category, "_Atom_shift_assign_ID"); }

void ReadStar21(const std::string& text, const StarSelection& selection, const std::string& file) {
    std::printf("      NMR-STAR scanner: an NMR-STAR 2.1 file: only its chemical shifts are read \n");
    // Shifts replacing those held count as read: a file read again reads.
    StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    const int read = selection.shifts ? ReadStarShifts(text, file) : -1;
    if (read == kShiftLoopRefused) {
        before.refuse();
        return;
    }
    before.keep();
    if (read > 0) {
        TakeUpShiftsRead();
        std::printf("\n    > NMR-STAR parser: %5d Chemical shifts read \n", read);
        SayHeldInAll("    > NMR-STAR parser: ", read, cshiftcount, "chemical shifts");
        return;
    }
    std::printf("      NMR-STAR scanner: nothing was read from this NMR-STAR 2.1 file \n");
    TellLoopsNotTaken(text, "NMR-STAR scanner", isStar21ShiftLoop);
    MarkCommandFailed();
}

}  // namespace

StarSelection StarSelectionOf(const char* what) {
    const std::string word = what ? what : "";
    const bool all = Contains(word, "all");
    const bool restraints = strncasecmp(word.c_str(), "cons", 4) == 0;
    StarSelection s;
    s.sequence = Contains(word, "seq") || all;
    s.shifts = Contains(word, "shi") || all;
    s.distances = Contains(word, "noe") || all || restraints;
    s.dihedrals = Contains(word, "aco") || Contains(word, "dih") || all || restraints;
    s.rdcs = Contains(word, "rdc") || all || restraints;
    s.coordinates = Contains(word, "coo") || all;
    s.peaks = Contains(word, "peak") || all;
    return s;
}

int CheckNcol(int ncol, const char* caller) {
    if (ncol <= MAXCOLS - 1) return 0;
    std::printf("\n\n **ERR** in %s,  ncol > MAXCOLS [%d], increase MAXCOLS and recompile \n\n", caller, MAXCOLS);
    return -1;
}

namespace {

void AppendStarLines(std::FILE* in, std::string& text) {
    std::vector<char> buffer(4097);
    const int size = static_cast<int>(buffer.size()) - 1;
    for (int n; (n = starlin(buffer.data(), size, in)) > 0;) {
        text.append(buffer.data(), static_cast<size_t>(n));
        if (n < size) text += '\n';
    }
}

}  // namespace

// Deposited files come in UTF-16 too (with its byte-order mark): the bytes
// are decoded first, so that their line ends are found as any other's.
bool ReadStarLines(std::FILE* in, std::string& text) {
    std::string raw;
    const bool whole = ReadStarText(in, raw);
    DecodeUtf16(raw);
    if (raw.empty()) return whole;
    std::FILE* decoded = fmemopen(raw.data(), raw.size(), "r");
    if (!decoded) return false;
    AppendStarLines(decoded, text);
    std::fclose(decoded);
    return whole;
}

namespace {

// Whether the next character of the stream is c; it stays unread.
bool NextIs(std::FILE* stream, int c) {
    const int next = std::fgetc(stream);
    if (next != EOF) std::ungetc(next, stream);
    return next == c;
}

}  // namespace

int starlin(char* buffer, int size, std::FILE* stream) {
    if (size < 1) return 0;
    int n = 0;
    while (n < size) {
        const int c = std::fgetc(stream);
        if (c == EOF) return n;
        // A carriage return alone (files of old Mac editors) ends its line
        // as a line feed does; that of CR LF is a blank before the LF.
        const bool loneCr = c == '\r' && !NextIs(stream, '\n');
        if (c == '\n' || loneCr) {
            buffer[n++] = ' ';
            if (n < size) buffer[n] = '\0';
            return n;
        }
        buffer[n++] = c == '\r' ? ' ' : static_cast<char>(c);
    }
    return n;
}

std::string scanNMRSTAR(std::FILE* stream, const char* what, const char* filename, const std::string& file) {
    const char* const lead = "      NMR-STAR scanner:";
    std::string text;
    if (!ReadStarLines(stream, text))
        std::printf("%s the file could not be read to its end; what was read is taken\n", lead);
    // Of a file of several joined only the NMR-STAR files are read.
    JoinedText taken;
    switch (
        ShareOfJoinedHead(text, nullptr, {{FileKind::NmrStar}, "NMR-STAR data", lead, false}, BaseName(file), taken)) {
        case JoinedShare::Refused: RefuseReadInProgress(); return file;
        case JoinedShare::All:
        case JoinedShare::Some: text = std::move(taken.text); break;
        case JoinedShare::NotJoined: break;
    }
    // A file refused so refuses the read it is part of.
    if (RefusedAsOtherKind(KindOfFileHead(text), {FileKind::NmrStar}, lead, BaseName(file))) {
        RefuseReadInProgress();
        return file;
    }
    const std::string name = NameOfRead(taken, file);
    const ChainCodesOfRead read;
    if (IsStar21Text(text)) {
        ReadStar21(text, StarSelectionOf(what), name);
        SayChainCodesHeld(lead);
        return name;
    }
    StarScanner scan(text);
    StarReader(StarSelectionOf(what), NamingOfWord(filename), name).run(scan);
    return name;
}

}  // namespace quillon
