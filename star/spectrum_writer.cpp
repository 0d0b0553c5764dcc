/*
 * Writes the held spectra and their peaks out, either as NEF nef_nmr_spectrum save frames or as
 * plain peak tables, without changing any record. SelectedSpectra turns a selection word into
 * spectrum numbers, and both writers walk that list. A spectrum's peaks are the present entries of
 * PK between its firstPeak and lastPeak that name its number. The NEF writer gives each frame a
 * name that is unique within the call and, when given targets, records each frame name and peak id
 * there. PeakTablesReady is asked before write_peaklist: it warns, lists the choices and says
 * whether anything would be written.
 */
#include "star/spectrum_writer.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>

#include "model/state.h"
#include "star/star_output.h"

namespace quillon {

namespace {

const char* const kSpectrumCategory = "nef_nmr_spectrum";

const char* SpectrumValueForm(const std::string&, std::string_view value) {
    // The tag is not used. A value shorter than 6 characters is padded to 5 columns and a longer
    // one to 9, so "1.25" takes 5 and "600.13300" takes 9.
    return value.size() < 6 ? " %-5s" : " %-9s";
}

const LoopLayout kSpectrumLoop{"         %s\n", "        ", SpectrumValueForm};

// Only digits count, so "-1" and "+2" are not numbers and are matched as parts of frame names
// instead.
bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Spectrum 0 is never held. A number must lie in 1..spectract, index Spct and be marked present.
bool Held(int n) { return n >= 1 && n <= spectract && n < static_cast<int>(Spct.size()) && Spct[n].present; }

// The peaks of spectrum s, each peak's row followed by the rows that assign
// it again.
std::vector<const NefDesc*> PeakRows(const SpectrumRecord& s) {
    std::vector<const NefDesc*> rows;
    // The range stops quietly at the end of PK. Entries in the range that are absent or belong to
    // another spectrum are skipped.
    for (int i = s.firstPeak; i <= s.lastPeak && i < static_cast<int>(PK.size()); ++i) {
        const PeakRecord& p = PK[i];
        if (!p.present || p.spectrum != s.number) continue;
        rows.push_back(&p.nef);
        // The pointers point into PK, so the rows are printed before PK changes.
        for (const NefDesc& again : p.assignmentRows) rows.push_back(&again);
    }
    return rows;
}

// A loop of the frame; a spectrum that holds no row of it (a one-dimensional
// spectrum has no transfer) gets the loop's tags and no row.
void WriteLoop(std::FILE* out, const std::vector<NefDesc>& blocks, std::initializer_list<const char*> tagsWhenEmpty) {
    std::fprintf(out, "\n     loop_\n");
    if (blocks.empty()) {
        for (const char* tag : tagsWhenEmpty) std::fprintf(out, kSpectrumLoop.tagForm, tag);
        std::fputc('\n', out);
    } else {
        std::vector<const NefDesc*> rows;
        for (const NefDesc& b : blocks) rows.push_back(&b);
        PrintLoopBody(out, rows, kSpectrumLoop);
    }
    std::fprintf(out, "     stop_\n");
}

// The frame of one spectrum under the save-frame name `name`, which its
// frame code line repeats.
void WriteSpectrumFrame(std::FILE* out, const SpectrumRecord& s, const std::string& name) {
    std::fprintf(out, "\nsave_%s\n\n", name.c_str());
    for (size_t i = 0; i < s.headerTags.size(); ++i) {
        const std::string& tag = s.headerTags[i];
        // A tag ending in ".sf_framecode" takes the written name instead of the read value, so the
        // frame code matches the save_ line even after FrameNameBook renamed it.
        const bool frameCode = tag.size() > 13 && tag.compare(tag.size() - 13, 13, ".sf_framecode") == 0;
        const std::string value = frameCode ? name : s.headerValues[i];
        std::fprintf(out, "    %-50s %s\n", tag.c_str(), StarValue(value).c_str());
    }
    WriteLoop(out, s.dimensionRows,
              {"_nef_spectrum_dimension.dimension_id", "_nef_spectrum_dimension.axis_unit",
               "_nef_spectrum_dimension.axis_code"});
    WriteLoop(out, s.transferRows,
              {"_nef_spectrum_dimension_transfer.dimension_1", "_nef_spectrum_dimension_transfer.dimension_2",
               "_nef_spectrum_dimension_transfer.transfer_type"});
    const std::vector<const NefDesc*> peaks = PeakRows(s);
    // Unlike the dimension and transfer loops, a spectrum with no peaks gets no peak loop at all,
    // not even its tags.
    if (!peaks.empty()) {
        std::fprintf(out, "\n     loop_\n");
        PrintLoopBody(out, peaks, kSpectrumLoop);
        std::fprintf(out, "     stop_\n");
    }
    std::fprintf(out, "save_\n\n");
}

void PrintChoices() {
    std::printf("\n Quillon> choices for peak lists are ");
    std::printf("\n idx          name          #dim  #peaks  from# -  to#");
    std::printf("\n ---  -------------------   ----  ------  -------------");
    for (int n = 1; n <= spectract && n < static_cast<int>(Spct.size()); ++n) {
        const SpectrumRecord& s = Spct[n];
        std::printf("\n %2d   %-20s  %2d   %5d   %5d - %5d", s.number, s.nef.frameName.c_str(), s.dimensions,
                    s.peakCount, s.firstPeak, s.lastPeak);
    }
    std::printf("\n");
}

void WritePeakTable(std::FILE* out, const SpectrumRecord& s) {
    std::fprintf(out, "#dimensions %d \n", s.dimensions);
    std::fprintf(out, "#id axis    frequency     SW        folding \n");
    // Dimensions are counted from 1, so each per-dimension array needs dimensions+1 entries.
    for (int d = 1; d <= s.dimensions; ++d)
        std::fprintf(out, "#%d %4s %12.2f %12.6f   %s \n", s.dimensionIds[d], s.axisCode[d].c_str(), s.frequency[d],
                     s.width[d], s.folding[d].c_str());
    for (int i = s.firstPeak; i <= s.lastPeak && i < static_cast<int>(PK.size()); ++i) {
        const PeakRecord& p = PK[i];
        if (!p.present || p.spectrum != s.number) continue;
        std::fprintf(out, "%6d", p.index);
        for (int d = 1; d <= p.dimensions && d < static_cast<int>(p.position.size()); ++d)
            std::fprintf(out, "%12.5f ", p.position[d]);
        std::fprintf(out, "%16.8e \n", p.height);
    }
}

}  // namespace

std::vector<int> SelectedSpectra(const std::string& selection) {
    std::vector<int> chosen;
    if (IsNumber(selection)) {
        // Leading zeros are allowed, so "007" picks spectrum 7. An overlong number clamps to
        // LONG_MAX, which fails the check against spectract before any cast.
        const long n = std::strtol(selection.c_str(), nullptr, 10);
        if (n <= spectract && Held(static_cast<int>(n))) chosen.push_back(static_cast<int>(n));
        return chosen;
    }
    // The match is a plain substring search on the frame name, so "noe" picks every frame whose
    // name holds it.
    const bool every = selection.empty() || selection == "*";
    for (int n = 1; n <= spectract; ++n)
        if (Held(n) && (every || Spct[n].nef.frameName.find(selection) != std::string::npos)) chosen.push_back(n);
    return chosen;
}

void write_spectra(std::FILE* out, const std::string& selection, LinkTargets* targets) {
    FrameNameBook book;
    for (int n : SelectedSpectra(selection)) {
        const SpectrumRecord& s = Spct[n];
        const std::string readCode = StarFrameName(kSpectrumCategory, s.nef.frameName);
        // readCode is the frame name a reader would see. Unique changes it only when an earlier
        // frame of this call already took it.
        const std::string name = book.Unique(readCode);
        WriteSpectrumFrame(out, s, name);
        if (!targets) continue;
        // targets maps the read frame name to the written one, so links to the read name can be
        // pointed at the frame as written.
        targets->addFrame(readCode, name);
        for (int p = s.firstPeak; p <= s.lastPeak && static_cast<size_t>(p) < PK.size(); ++p)
            targets->addId(name, PK[p].peakId);
    }
    std::fflush(out);
}

bool PeakTablesReady(const std::string& selection) {
    // Only spectrum 1 is checked here: when it is absent, nothing is written even if later spectra
    // are held.
    if (spectract < 1 || !Held(1)) {
        std::printf("Quillon> **Warn** no spectra or peak list available \n");
        return false;
    }
    // The list of choices is printed only when DEBUG is 0 or more.
    if (DEBUG >= 0) PrintChoices();
    if (!SelectedSpectra(selection).empty()) return true;
    std::printf("Quillon> **Warn** no spectrum selected by '%s': no peak list written \n", selection.c_str());
    return false;
}

void write_peaklist(std::FILE* out, const std::string& selection) {
    for (int n : SelectedSpectra(selection)) WritePeakTable(out, Spct[n]);
    std::fflush(out);
}

}  // namespace quillon
