/*
 * Prints the records held as NEF text. Each writer gathers the NEF rows its records keep, groups
 * them into frames by the list they were read under, and prints a frame head, a loop and its rows
 * through PrintLoopBody. WriteNefText hands one LinkTargets to the distance, dihedral, RDC and
 * spectra writers, and the restraint writers record in it the frame names they gave and the
 * restraint ids they wrote. WritePeakLinks runs last and keeps only links whose peak and restraint
 * both appear. Without a sequence held, the molecular system is built from the residues that the
 * shift rows name.
 */
#include "star/nef_writer.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/columns.h"
#include "model/library.h"
#include "model/state.h"
#include "core/text.h"
#include "model/residues.h"
#include "restraints/held_residues.h"
#include "restraints/shift_chains.h"
#include "star/shift_writer.h"
#include "star/spectrum_writer.h"

namespace quillon {

namespace {

// Distance values are all left-aligned in seven columns, whatever their tag or length.
const char* DistanceValueForm(const std::string&, std::string_view) { return " %-7s"; }

// Dihedral values of up to four characters take five right-aligned columns and longer ones take
// eight; the tag is not looked at.
const char* DihedralValueForm(const std::string&, std::string_view value) { return value.size() > 4 ? "%8s " : "%5s "; }

// An RDC value takes eight columns when it is longer than five characters or its tag contains
// "value", so every value column keeps one width; other values take five.
const char* RdcValueForm(const std::string& tag, std::string_view value) {
    return value.size() > 5 || tag.find("value") != std::string::npos ? " %8s" : " %5s";
}

const char* SequenceValueForm(const std::string&, std::string_view) { return "%8s "; }

const LoopLayout kDistanceLoop{"         %s\n", "        ", DistanceValueForm};
const LoopLayout kDihedralLoop{"         %s\n", "", DihedralValueForm};
const LoopLayout kRdcLoop{"         %s\n", "  ", RdcValueForm};
const LoopLayout kSequenceLoop{"          %s\n", "", SequenceValueForm};

// The frame values that the records leave empty are filled in the text only.
std::string PotentialType(const std::string& stored) { return StarValue(stored.empty() ? "undefined" : stored); }
std::string Origin(const std::string& stored) { return StarValue(stored); }

// The save line and the category, frame-code, potential-type and origin
// lines of a restraint frame.
template <typename Record>
void PrintRestraintFrameHead(std::FILE* out, const char* category, const std::string& name, const Record& head) {
    std::fprintf(out, "save_%s\n", name.c_str());
    std::fprintf(out, "    _%s.sf_category       %s\n", category, category);
    std::fprintf(out, "    _%s.sf_framecode      %s\n", category, name.c_str());
    std::fprintf(out, "    _%s.potential_type    %s\n", category, PotentialType(head.potentialType).c_str());
    std::fprintf(out, "    _%s.restraint_origin  %s\n", category, Origin(head.origin).c_str());
}

// The rows of alternatives 0..n-1 of a record that have tags.
void AddRows(const std::vector<NefDesc>& blocks, int n, RowFilter wanted, std::vector<const NefDesc*>& rows) {
    // n is capped by the number of blocks kept, so an alternative count above the rows held reads
    // no block past the end. The pointers taken point into the record's own vector, which must
    // stay unchanged until the frame is printed.
    const int count = std::min<int>(n, static_cast<int>(blocks.size()));
    for (int k = 0; k < count; ++k)
        if (blocks[k].ntags > 0 && wanted(blocks[k])) rows.push_back(&blocks[k]);
}

bool AnyRow(const NefDesc&) { return true; }

// A frame a restraint list is written in: its records first..last, the
// name it is given and the rows it holds.
struct RestraintFrame {
    // Indices into the list, both inclusive.
    size_t first, last;
    std::string name;
    std::vector<const NefDesc*> rows;
};

// The frames of a list that have rows to write; `addRows` gives the rows of
// a record.
template <typename Record, typename AddRecordRows>
std::vector<RestraintFrame> RestraintFrames(const std::vector<Record>& list, const char* category,
                                            AddRecordRows addRows) {
    std::vector<RestraintFrame> frames;
    FrameNameBook book;
    ForEachFrame(list, category, [&](size_t first, size_t last, const std::string& text) {
        RestraintFrame frame{first, last, {}, {}};
        for (size_t i = first; i <= last; ++i) addRows(list[i], frame.rows);
        // A run whose records give no row is dropped before it is named, so it takes no name in
        // the book.
        if (frame.rows.empty()) return;
        frame.name = book.Unique(StarFrameName(category, text));
        frames.push_back(std::move(frame));
    });
    return frames;
}

// Each frame under the frame codes its records were read under, with the
// restraint ids its rows give.
template <typename Record>
void AddLinkTargets(const std::vector<Record>& list, const std::vector<RestraintFrame>& frames, const char* loop,
                    LinkTargets* targets) {
    if (!targets) return;
    const std::string idTag = std::string(loop) + ".restraint_id";
    // Each run of equal read categories maps once to the written name: records with categories A,
    // A, B, A give calls for A, B and A again.
    for (const RestraintFrame& frame : frames) {
        for (size_t i = frame.first; i <= frame.last; ++i)
            if (i == frame.first || list[i].category != list[i - 1].category)
                targets->addFrame(list[i].category, frame.name);
        for (const NefDesc* row : frame.rows) {
            long long id = 0;
            // Only ids that parse as integers and fit in an int are recorded; a row whose id does
            // not parse is still written but cannot be a link target.
            if (FieldInteger(row->valueOf(idTag), id) && id >= INT_MIN && id <= INT_MAX)
                targets->addId(frame.name, static_cast<int>(id));
        }
    }
}

// The distance or dihedral frames of a list, after the line that counts its
// list names and frame codes; `addRows` gives the rows of a record.
template <typename Record, typename AddRecordRows>
void WriteRestraintFrames(std::FILE* out, const std::vector<Record>& list, const char* category, const char* loop,
                          const char* countLine, const LoopLayout& layout, AddRecordRows addRows,
                          LinkTargets* targets) {
    int names = 0, codes = 0;
    CountFrameChanges(list, names, codes);
    // The count line goes to stdout, not to `out`, and is printed even when no frame has rows.
    std::printf(countLine, names, codes);
    const std::vector<RestraintFrame> frames = RestraintFrames(list, category, addRows);
    for (const RestraintFrame& frame : frames) {
        // The head's potential type and origin come from the frame's first record only.
        PrintRestraintFrameHead(out, category, frame.name, list[frame.first]);
        std::fprintf(out, "\n     loop_\n");
        PrintLoopBody(out, frame.rows, layout);
        std::fprintf(out, "     stop_\n");
        std::fprintf(out, "save_\n\n");
    }
    // Targets are added after the frames are printed, and only for frames that had rows.
    AddLinkTargets(list, frames, loop, targets);
    std::fflush(out);
}

// A link is written where both its peak and its restraint are.
bool LinkWritten(const PeakRestraintLink& link, const LinkTargets& targets, std::string& spectrum,
                 std::string& restraintList) {
    // writtenName maps the name a spectrum or list was read under to the name it was written
    // under; null means nothing of it was written. The peak id and restraint id must also be among
    // the ids recorded for those frames.
    const std::string* peakFrame = targets.writtenName(link.spectrum);
    const std::string* restraintFrame = targets.writtenName(link.restraintList);
    if (!peakFrame || !restraintFrame || !targets.holds(*peakFrame, link.peakId) ||
        !targets.holds(*restraintFrame, link.restraintId))
        return false;
    spectrum = *peakFrame;
    restraintList = *restraintFrame;
    return true;
}

}  // namespace

void WritePeakLinks(std::FILE* out, const LinkTargets& targets) {
    // With no links held, nothing is printed, not even the count line.
    if (PeakLinks.empty()) return;
    // Rows are gathered first because the frame is written only when at least one link passes; the
    // counts reach the terminal either way.
    std::string rows;
    int written = 0;
    // Points into PeakLinks; only the first link left out is named, the rest are counted.
    const PeakRestraintLink* firstLeftOut = nullptr;
    for (const PeakRestraintLink& link : PeakLinks) {
        std::string spectrum, restraintList;
        if (!LinkWritten(link, targets, spectrum, restraintList)) {
            if (!firstLeftOut) firstLeftOut = &link;
            continue;
        }
        // Links carry the written frame names, not the names read, so they match the frame codes
        // of this text.
        AppendFormatted(rows, "         %s %d %s %d\n", StarValue(spectrum).c_str(), link.peakId,
                        StarValue(restraintList).c_str(), link.restraintId);
        ++written;
    }
    std::printf("   PEAK LINKS -- %d peak-restraint links written \n", written);
    if (firstLeftOut)
        std::printf("   PEAK LINKS -- %d peak-restraint links left out: the peak or the restraint they join is not "
                    "written (the first: peak %d of %s - restraint %d of %s) \n",
                    static_cast<int>(PeakLinks.size()) - written, firstLeftOut->peakId, firstLeftOut->spectrum.c_str(),
                    firstLeftOut->restraintId, firstLeftOut->restraintList.c_str());
    if (written == 0) return;
    std::fprintf(out, "save_nef_peak_restraint_links\n");
    std::fprintf(out, "    _nef_peak_restraint_links.sf_category   nef_peak_restraint_links\n");
    std::fprintf(out, "    _nef_peak_restraint_links.sf_framecode  nef_peak_restraint_links\n\n");
    std::fprintf(out, "    loop_\n");
    for (const char* item : {"nmr_spectrum_id", "peak_id", "restraint_list_id", "restraint_id"})
        std::fprintf(out, "         _nef_peak_restraint_link.%s\n", item);
    std::fprintf(out, "\n%s", rows.c_str());
    std::fprintf(out, "    stop_\n");
    std::fprintf(out, "save_\n\n");
    std::fflush(out);
}

namespace {}  // namespace

void neftime() {
    const std::time_t now = std::time(nullptr);
    // strftime with "%F_%T" writes the date and time joined by an underscore, nineteen characters,
    // well inside the buffer.
    char text[72];
    std::tm local{};
    // A failed time() returns -1; that, a failed localtime_r or a strftime result that does not
    // fit all lead to the fallback text.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local) ||
        std::strftime(text, sizeof text, "%F_%T", &local) == 0) {
        std::fprintf(stderr, " neftime(): Falla toma de tiempo \n ");
        nf_time = " **Sin tiempo** ";
    } else {
        nf_time = text;
    }
    // The uuid is the same moment's seconds count as text.
    nf_uuid = std::to_string(static_cast<long long>(now));
    std::fflush(stdout);
    std::fflush(stderr);
}

void write_nef_header(std::FILE* out, const char* version) {
    std::fprintf(out, "data_Quillon_converted_file \n\n");
    std::fprintf(out, "save_nef_nmr_meta_data \n");
    std::fprintf(out, "    _nef_nmr_meta_data.sf_category           nef_nmr_meta_data \n");
    std::fprintf(out, "    _nef_nmr_meta_data.sf_framecode          nef_nmr_meta_data \n");
    std::fprintf(out, "    _nef_nmr_meta_data.format_name           nmr_exchange_format \n");
    std::fprintf(out, "    _nef_nmr_meta_data.format_version        %s \n", version);
    std::fprintf(out, "    _nef_nmr_meta_data.program_name          Quillon \n");
    std::fprintf(out, "    _nef_nmr_meta_data.program_version       %s \n", StarValue(kVersionText).c_str());
    std::fprintf(out, "    _nef_nmr_meta_data.creation_date         %s \n", StarValue(nf_time).c_str());
    std::fprintf(out, "    _nef_nmr_meta_data.uuid                  %s \n", StarValue(nf_uuid).c_str());
    std::fprintf(out, "    _nef_nmr_meta_data.coordinate_file_name  . \n");
    std::fprintf(out, "save_ \n\n");
}

void WriteNefText(std::FILE* out, const char* version, const StarTextRequest& request) {
    write_nef_header(out, version);
    if (request.has(STAR_SEQUENCE)) write_seq_nef(out);
    if (request.has(STAR_SHIFTS) && cshiftcount >= 1) write_shifts(out, ShiftForm::Nef);
    // One LinkTargets collects what each writer wrote; the peak links come last because they need
    // all of it.
    LinkTargets targets;
    if (request.has(STAR_DISTANCES) && noecount >= 1) {
        // The marker is written into the NEF text itself, before the distance frames; in this mode
        // no peak links follow.
        if (request.duplicatesOnly) std::fprintf(out, "\n  ** Showing only duplicates ** ");
        write_constraints_nef(out, request.duplicatesOnly ? "duplicates" : "*", &targets);
    }
    if (request.has(STAR_DIHEDRALS) && acocount >= 1) write_aco_nef(out, &targets);
    if (request.has(STAR_RDCS) && sanicount >= 1) write_rdc_nef(out, &targets);
    if (request.has(STAR_SPECTRA) && spectract >= 1) write_spectra(out, request.spectra, &targets);
    if (!request.duplicatesOnly) WritePeakLinks(out, targets);
    std::fflush(out);
}

namespace {

// A residue a shift row names: its chain and sequence codes, number and
// insertion code, and name.
struct ShiftResidue {
    std::string chain, code, name;
    ResidueKey residue;
};

// The residues the shifts held name, as their NEF rows name them, a chain
// at a time in the order the list first names each chain, and in a chain
// by number and insertion code; those off the sequence (NEF's @2, 28-1)
// are none. Empty, with the reason in `why`, where a residue is named by
// its number alone (an XEASY list) or by two names.
std::vector<ShiftResidue> ResiduesOfShifts(std::string& why) {
    std::vector<std::string> chains;
    std::map<std::pair<std::string, std::string>, ShiftResidue> residues;
    // The scan stops at the first shift slot not marked present; shifts without a kept NEF row are
    // skipped.
    for (int i = 0; i < cshiftcount && CS[i].present; ++i) {
        if (CS[i].nef.empty()) continue;
        if (CS[i].resNum == -1111) continue;
        const NefDesc& row = CS[i].nef[0];
        ShiftResidue r{Trimmed(row.valueOf("_nef_chemical_shift.chain_code")),
                       Trimmed(row.valueOf("_nef_chemical_shift.sequence_code")),
                       Trimmed(row.valueOf("_nef_chemical_shift.residue_name")), CS[i]};
        const std::string named = r.chain + " " + r.code;
        // An empty or null residue name ends the whole scan with an empty result: chain A, code 12
        // gives "the shifts name residue A 12 by its number alone".
        if (r.name.empty() || r.name == "." || r.name == "?") {
            why = "the shifts name residue " + named + " by its number alone";
            return {};
        }
        // Keyed by the chain and code texts as written, so "12" and "012" are different residues.
        const auto at = residues.emplace(std::make_pair(r.chain, r.code), r);
        // A chain is listed when its first residue is inserted, keeping the order the list first
        // names chains.
        if (at.second && std::find(chains.begin(), chains.end(), r.chain) == chains.end()) chains.push_back(r.chain);
        // A second row for the same key with another name also empties the result: A 12 read as
        // ALA, then GLY, gives "both ALA and GLY".
        if (!at.second && at.first->second.name != r.name) {
            why = "the shifts name residue " + named + " both " + at.first->second.name + " and " + r.name;
            return {};
        }
    }
    // The map orders codes as text ("10" before "9"), so each chain's residues are re-sorted by
    // the ResidueKey taken from the shift record.
    std::vector<ShiftResidue> ordered;
    for (const std::string& chain : chains) {
        const size_t from = ordered.size();
        for (const auto& residue : residues)
            if (residue.first.first == chain) ordered.push_back(residue.second);
        std::sort(ordered.begin() + static_cast<std::ptrdiff_t>(from), ordered.end(),
                  [](const ShiftResidue& a, const ShiftResidue& b) { return a.residue < b.residue; });
    }
    return ordered;
}

// The molecular system of a NEF file of shifts whose sequence is not held:
// the rows of the residues the shifts name, linked within each chain.
std::vector<NefDesc> MolecularSystemOfShifts() {
    std::string why;
    const std::vector<ShiftResidue> residues = ResiduesOfShifts(why);
    // An empty result with no reason means no shift gave a usable row; nothing is printed then.
    if (residues.empty()) {
        if (!why.empty())
            std::printf("  > WRITER: ** no molecular system written, which a NEF file holds: no sequence is held and "
                        "%s; read one (%s)\n",
                        why.c_str(), kSequenceReads);
        return {};
    }
    std::vector<NefDesc> rows(residues.size());
    for (size_t k = 0; k < residues.size(); ++k) {
        const ShiftResidue& r = residues[k];
        // First and last are judged by neighbours in the ordered list, which keeps each chain's
        // residues together.
        const bool first = k == 0 || residues[k - 1].chain != r.chain;
        const bool last = k + 1 == residues.size() || residues[k + 1].chain != r.chain;
        NefDesc& row = rows[k];
        // The index runs from 1 across all chains, not per chain.
        row.add("_nef_sequence.index", Formatted("%d", static_cast<int>(k) + 1));
        row.add("_nef_sequence.chain_code", r.chain);
        row.add("_nef_sequence.sequence_code", r.code);
        row.add("_nef_sequence.residue_name", r.name);
        // Chain A with three residues and chain B with one give start, middle, end, then single.
        row.add("_nef_sequence.linking", first && last ? "single" : first ? "start" : last ? "end" : "middle");
        row.add("_nef_sequence.residue_variant", ".");
        row.add("_nef_sequence.cis_peptide", ".");
    }
    std::printf("  > WRITER: no sequence held: the molecular system written holds the %zu residues the shifts name\n",
                rows.size());
    return rows;
}

// The sequence rows held.
std::vector<const NefDesc*> SequenceRows() {
    std::vector<const NefDesc*> rows;
    // Counting starts at 1, so slot 0 of seqnef is never written; rows without tags are skipped.
    for (size_t r = 1; r < seqnef.size(); ++r)
        if (seqnef[r].row.ntags > 0) rows.push_back(&seqnef[r].row);
    return rows;
}

}  // namespace

int ResiduesOfMolecularSystem() {
    // Gives the count write_seq_nef writes, chosen the same way, but prints nothing when the
    // shifts give no residues and returns 0.
    const size_t held = SequenceRows().size();
    if (held > 0 || cshiftcount < 1) return static_cast<int>(held);
    std::string why;
    return static_cast<int>(ResiduesOfShifts(why).size());
}

void write_seq_nef(std::FILE* out) {
    std::vector<const NefDesc*> rows = SequenceRows();
    // A NEF file holds its molecular system: without a sequence, that of
    // the residues the shifts name.
    std::vector<NefDesc> ofShifts;
    // The rows built from shifts live in ofShifts, which stays in scope until the loop is printed,
    // since `rows` holds pointers into it.
    if (rows.empty() && cshiftcount >= 1) ofShifts = MolecularSystemOfShifts();
    for (const NefDesc& row : ofShifts) rows.push_back(&row);
    // With neither sequence rows nor usable shifts, no frame is written.
    if (rows.empty()) return;
    std::fprintf(out, "\n\n");
    std::fprintf(out, "save_nef_molecular_system\n");
    std::fprintf(out, "    _nef_molecular_system.sf_category   nef_molecular_system\n");
    std::fprintf(out, "    _nef_molecular_system.sf_framecode  nef_molecular_system\n\n");
    std::fprintf(out, "    loop_\n");
    PrintLoopBody(out, rows, kSequenceLoop);
    std::fprintf(out, "    stop_\n");
    std::fprintf(out, "save_\n\n");
    std::fflush(out);
}

void write_constraints_nef(std::FILE* out, const char* selection, LinkTargets* targets) {
    const RowFilter wanted = RowsOfSelection(selection);
    WriteRestraintFrames(
        out, NOE, "nef_distance_restraint_list", "_nef_distance_restraint",
        "   NOE -- distance constraint framenames: %d, framecodes: %d \n", kDistanceLoop,
        [wanted](const NoeRecord& r, std::vector<const NefDesc*>& rows) {
            // Inactive records give no rows; active ones give each alternative's row that has tags
            // and passes the selection's filter.
            if (r.active) AddRows(r.nef, r.nalt, wanted, rows);
        },
        targets);
}

void write_aco_nef(std::FILE* out, LinkTargets* targets) {
    WriteRestraintFrames(
        out, ACO, "nef_dihedral_restraint_list", "_nef_dihedral_restraint",
        "   ACO -- dihedral constraint framenames: %d, framecodes: %d \n", kDihedralLoop,
        [](const AcoRecord& r, std::vector<const NefDesc*>& rows) {
            // Dihedrals are kept when DihedralResiduesHeld accepts them, with every alternative;
            // there is no activity check or selection.
            if (DihedralResiduesHeld(r)) AddRows(r.nef, r.nalt, AnyRow, rows);
        },
        targets);
}

void write_rdc_nef(std::FILE* out, LinkTargets* targets) {
    const char* category = "nef_rdc_restraint_list";
    // RDC frames use the same grouping but are printed here, as their head carries tensor items
    // before the loop; no count line is printed.
    const std::vector<RestraintFrame> frames = RestraintFrames(RDC, category,
                                                               [](const RdcRecord& r,
                                                                  std::vector<const NefDesc*>& rows) {
                                                                   // Only the first NEF block of each active RDC record
                                                                   // is written.
                                                                   if (r.active) AddRows(r.nef, 1, AnyRow, rows);
                                                               });
    for (size_t f = 0; f < frames.size(); ++f) {
        const RdcRecord& head = RDC[frames[f].first];
        PrintRestraintFrameHead(out, category, frames[f].name, head);
        PrintTensorItems(out, "    _nef_rdc_restraint_list.", head.tensor.get(),
                         {"tensor_magnitude", "tensor_rhombicity", "tensor_chain_code", "tensor_sequence_code",
                          "tensor_residue_name"});
        std::fprintf(out, "\n    loop_\n");
        PrintLoopBody(out, frames[f].rows, kRdcLoop);
        std::fprintf(out, "        stop_\n");
        std::fprintf(out, "save_\n");
        // Two blank lines separate frames and one follows the last.
        std::fprintf(out, f + 1 < frames.size() ? "\n\n" : "\n");
    }
    AddLinkTargets(RDC, frames, "_nef_rdc_restraint", targets);
    std::fflush(out);
}

}  // namespace quillon
