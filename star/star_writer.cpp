#include "star/star_writer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/held_residues.h"
#include "restraints/star_names.h"
#include "star/row_fields.h"
#include "star/shift_writer.h"

namespace quillon {

namespace {

// The entity frame made from the sequence when no NMR-STAR sequence was read.
const char* const kMadeEntityFrame = "entity_1";

const char* SequenceValueForm(const std::string&, std::string_view value) {
    return value.size() <= 5 ? "%5s " : " %s ";
}

const char* DistanceValueForm(const std::string&, std::string_view) { return " %-7s"; }

const char* TorsionValueForm(const std::string&, std::string_view value) { return value.size() > 4 ? "%8s " : "%5s "; }

const LoopLayout kSequenceLoop{"          %s\n", "", SequenceValueForm};
const LoopLayout kDistanceLoop{"         %s\n", "        ", DistanceValueForm};
const LoopLayout kTorsionLoop{"         %s\n", "", TorsionValueForm};

bool HasRows(const std::vector<NefDesc>& blocks) { return !blocks.empty() && blocks[0].ntags > 0; }

std::vector<const NefDesc*> Pointers(const std::vector<NefDesc>& rows) {
    std::vector<const NefDesc*> pointers;
    pointers.reserve(rows.size());
    for (const NefDesc& row : rows) pointers.push_back(&row);
    return pointers;
}

// The rows of one distance restraint that the selection picks: every
// NMR-STAR row it was read with (rows that named one group again are one
// alternative of the record, but rows of the file), else rows made from its
// NEF rows.
void AddDistanceRows(const NoeRecord& r, RowFilter wanted, std::vector<NefDesc>& rows) {
    const bool stored = HasRows(r.star);
    const std::vector<NefDesc>& source = stored ? r.star : r.nef;
    const int n = stored ? static_cast<int>(source.size()) : std::min<int>(r.nalt, static_cast<int>(source.size()));
    std::vector<const NefDesc*> picked;
    for (int k = 0; k < n; ++k)
        if (source[k].ntags > 0 && wanted(source[k])) picked.push_back(&source[k]);
    for (const NefDesc* row : picked) rows.push_back(stored ? *row : NMRStarDistanceRow(*row, picked.size() > 1));
}

// Every alternative of one torsion restraint: its NMR-STAR rows, else rows
// made from its NEF rows.
void AddTorsionRows(const AcoRecord& r, std::vector<NefDesc>& rows) {
    if (!DihedralResiduesHeld(r)) return;
    const bool stored = HasRows(r.star);
    const std::vector<NefDesc>& source = stored ? r.star : r.nef;
    const int n = std::min<int>(r.nalt, static_cast<int>(source.size()));
    for (int k = 0; k < n; ++k)
        if (source[k].ntags > 0) rows.push_back(stored ? source[k] : NMRStarTorsionRow(source[k]));
}

// The RDC row of a coupling: the NMR-STAR row it was read with, else one made
// from its NEF row.
void AddRdcRows(const RdcRecord& r, std::vector<NefDesc>& rows) {
    if (!r.active) return;
    if (HasRows(r.star)) rows.push_back(r.star[0]);
    else if (!r.nef.empty() && r.nef[0].ntags > 0)
        rows.push_back(NMRStarRdcRow(r.nef[0]));
}

// Items a frame adds after its first lines: none but for RDC lists, which
// give their tensor.
template <typename Record>
void NoFrameItems(std::FILE*, const Record&) {}

void RdcFrameItems(std::FILE* out, const RdcRecord& head) {
    PrintTensorItems(out, "   _RDC_constraint_list.", head.tensor.get(),
                     {"Tensor_magnitude", "Tensor_rhombicity", "Tensor_auth_asym_ID", "Tensor_auth_seq_ID",
                      "Tensor_auth_comp_ID"});
}

// A row made from a NEF row that gave no index (a NEF file may leave it
// out) takes its place in the loop as its Index_ID.
void NumberRowsWithoutIndex(std::vector<NefDesc>& loop) {
    for (size_t p = 0; p < loop.size(); ++p) {
        NefDesc& row = loop[p];
        for (int i = 0; i < row.ntags; ++i)
            if (rows::LowerItem(row.tag(i)) == "index_id" && row.value(i) == ".")
                row.setValue(i, std::to_string(p + 1));
    }
}

// The restraint frames of a list, one per run of records of one list name
// (`nefCategory`: the NEF category of the kind); `head` is the printf form of
// the frame's first lines, taking the frame name twice, and `items` prints
// what the frame's first record adds to them; `addRows` gives the rows of a
// record.
template <typename Record, typename AddRecordRows>
void WriteConstraintFrames(std::FILE* out, const std::vector<Record>& list, const char* nefCategory,
                           const char* category, const char* head, const LoopLayout& layout, AddRecordRows addRows,
                           void (*items)(std::FILE*, const Record&) = NoFrameItems<Record>) {
    FrameNameBook book;
    ForEachFrame(list, nefCategory, [&](size_t first, size_t last, const std::string& text) {
        std::vector<NefDesc> rows;
        for (size_t i = first; i <= last; ++i) addRows(list[i], rows);
        if (rows.empty()) return;
        NumberRowsWithoutIndex(rows);
        const std::string name = book.Unique(StarFrameName(category, text));
        std::fprintf(out, head, name.c_str(), name.c_str());
        items(out, list[first]);
        std::fprintf(out, "\n     loop_\n");
        PrintLoopBody(out, Pointers(rows), layout);
        std::fprintf(out, "     stop_\n");
        std::fprintf(out, "save_\n\n");
    });
    std::fflush(out);
}

}  // namespace

std::string StarEntityFrameName() {
    if (!rows::StarSequenceHeld() || Trimmed(seqstar[1].frameCode).empty()) return kMadeEntityFrame;
    return StarFrameName("", seqstar[1].frameCode);
}

void write_star_header(std::FILE* out) {
    std::fprintf(out, "data_Quillon_converted_file \n\n");
    std::fprintf(out, "save_entry_information \n\n");
    std::fprintf(out, "    _Entry.Sf_category            entry_information \n");
    std::fprintf(out, "    _Entry.Sf_framecode           entry_information \n");
    std::fprintf(out, "    _Entry.ID                     %s \n", StarEntityFrameName().c_str());
    std::fprintf(out, "    _Entry.Title                  . \n");
    std::fprintf(out, "save_ \n\n");
}

void WriteNmrStarText(std::FILE* out, const StarTextRequest& request) {
    write_star_header(out);
    if (request.has(STAR_SEQUENCE)) write_seq_star(out);
    if (request.has(STAR_SHIFTS) && cshiftcount >= 1) write_shifts(out, ShiftForm::NmrStarFrame);
    if (request.has(STAR_DISTANCES) && noecount >= 1) {
        if (request.duplicatesOnly) std::fprintf(out, "\n  ** Showing only duplicates ** ");
        write_constraints_star(out, request.duplicatesOnly ? "duplicates" : "*");
    }
    if (request.has(STAR_DIHEDRALS) && acocount >= 1) write_aco_star(out);
    if (request.has(STAR_RDCS) && sanicount >= 1) write_rdc_star(out);
    std::fflush(out);
}

namespace {

// The rows as read give each entity once; a sequence held with more chains
// than they have entities (a homo-oligomer: one chain per entity assembly
// of one entity) is not theirs alone.
bool StarRowsGiveEveryChain() {
    std::set<int> entities;
    for (size_t r = 1; r < seqstar.size(); ++r)
        if (seqstar[r].row.ntags > 0) entities.insert(seqstar[r].entity);
    std::set<std::string> chains;
    for (size_t r = 1; r < seqnef.size(); ++r) chains.insert(seqnef[r].chain.str());
    return chains.size() <= entities.size();
}

// The author's codes of the residues of the NEF sequence rows, where one
// carries an insertion code (24B): the entity's _Entity_comp_index rows,
// which give them back to a read; none where every code is a number.
std::vector<NefDesc> CompIndexRows() {
    std::vector<NefDesc> rows;
    bool coded = false;
    for (size_t r = 1; r < seqnef.size(); ++r) {
        if (seqnef[r].row.ntags == 0) continue;
        rows.push_back(NMRStarCompIndexRow(seqnef[r].row));
        coded = coded || !InsertionCodeOf(seqnef[r].row.valueOf("_nef_sequence.sequence_code")).empty();
    }
    if (!coded) rows.clear();
    return rows;
}

}  // namespace

void write_seq_star(std::FILE* out) {
    std::vector<NefDesc> rows, codes;
    if (rows::StarSequenceHeld() && StarRowsGiveEveryChain()) {
        for (size_t r = 1; r < seqstar.size(); ++r)
            if (seqstar[r].row.ntags > 0) rows.push_back(seqstar[r].row);
    } else {
        // A chain at a time, each its own entity, so that no chain is lost.
        for (size_t r = 1; r < seqnef.size(); ++r)
            if (seqnef[r].row.ntags > 0) rows.push_back(NMRStarSequenceRow(seqnef[r].row));
        codes = CompIndexRows();
    }
    if (rows.empty()) return;
    const std::string name = StarEntityFrameName();
    std::fprintf(out, "\n\n");
    std::fprintf(out, "save_%s \n", name.c_str());
    std::fprintf(out, "    _Entity.Sf_category       entity \n");
    std::fprintf(out, "    _Entity.Sf_framecode      %s\n\n", name.c_str());
    std::fprintf(out, "    loop_\n");
    PrintLoopBody(out, Pointers(rows), kSequenceLoop);
    std::fprintf(out, "    stop_\n");
    if (!codes.empty()) {
        std::fprintf(out, "\n    loop_\n");
        PrintLoopBody(out, Pointers(codes), kSequenceLoop);
        std::fprintf(out, "    stop_\n");
    }
    std::fprintf(out, "save_\n\n");
    std::fflush(out);
}

void write_constraints_star(std::FILE* out, const char* selection) {
    const RowFilter wanted = RowsOfSelection(selection);
    WriteConstraintFrames(out, NOE, "nef_distance_restraint_list", "general_distance_constraints",
                          "save_%s\n"
                          "    _Gen_dist_constraint_list.Sf_category       general_distance_constraints\n"
                          "    _Gen_dist_constraint_list.Sf_framecode      %s\n"
                          "    _Gen_dist_constraint_list.Details           'Generated by Quillon' \n",
                          kDistanceLoop, [wanted](const NoeRecord& r, std::vector<NefDesc>& rows) {
                              if (r.active) AddDistanceRows(r, wanted, rows);
                          });
}

void write_aco_star(std::FILE* out) {
    WriteConstraintFrames(out, ACO, "nef_dihedral_restraint_list", "torsion_angle_constraints",
                          "save_%s\n"
                          "   _Torsion_angle_constraint_list.Sf_category        torsion_angle_constraints\n"
                          "   _Torsion_angle_constraint_list.Sf_framecode       %s\n"
                          "   _Torsion_angle_constraint_list.Details            'Generated by Quillon'\n",
                          kTorsionLoop, AddTorsionRows);
}

void write_rdc_star(std::FILE* out) {
    WriteConstraintFrames(out, RDC, "nef_rdc_restraint_list", "RDC_constraints",
                          "save_%s\n"
                          "   _RDC_constraint_list.Sf_category          RDC_constraints\n"
                          "   _RDC_constraint_list.Sf_framecode         %s\n"
                          "   _RDC_constraint_list.Details              'Generated by Quillon'\n",
                          kDistanceLoop, AddRdcRows, RdcFrameItems);
}

}  // namespace quillon
