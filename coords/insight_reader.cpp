/*
 * Reads an INSIGHT/DISCOVER archive, every frame becoming a model appended after those held. A
 * counting pass buffers every line and records, for each frame, the energy from the preceding
 * "input" line and the number on its marker. A reading pass then walks the buffer: for each frame
 * it skips to a "!DATE" line and parses atom lines up to "end". It folds terminal groups into
 * their neighbouring residues and builds the result into the next slot. A ModelsBeforeRead
 * snapshot is restored when any frame fails, so a refused archive leaves the models as they were.
 */
#include "coords/insight_reader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "coords/foreign_coords.h"
#include "coords/model_builder.h"
#include "coords/labels.h"
#include "core/capacities.h"
#include "core/columns.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/state.h"

namespace quillon {

namespace {

const char* const kTag = "  > INSIGHT_rdr:";
constexpr int kLinesWithoutMarker = 40000;
constexpr int kLinesBeforeFrame = 10;

bool isMarker(const std::string& line) {
    // Markers may carry up to six blanks between "!" and the word, the longer forms compared only
    // as far as "MOD".
    static const char* const forms[] = {"!MODEL", "! MODE", "!  MOD", "!   MOD", "!    MOD", "!     MOD", "!      MOD"};
    for (const char* f : forms)
        if (line.compare(0, std::strlen(f), f) == 0) return true;
    return false;
}

bool firstWordStarts(const std::string& line, const char* prefix) {
    std::string_view w[1];
    return SplitWords(line, w, 1) == 1 && w[0].compare(0, std::strlen(prefix), prefix) == 0;
}

bool isFrameEnd(const std::string& line) {
    std::string_view w[1];
    // A frame ends at a line whose first word is exactly three letters, "end" in any case.
    return SplitWords(line, w, 1) == 1 && w[0].size() == 3 && strncasecmp(w[0].data(), "end", 3) == 0;
}

// What the count of the frames learns: per frame its energy and the number
// on its marker.
struct Frame {
    // 9999 marks a frame with no "input" line before its marker.
    float energy = 9999.0f;
    int number = 0;
};

// N-terminal HN1 to HN3 become 1H to 3H, NT becomes N, and the C-terminal OT1 and OT2 become O and
// OXT; each is compared over its own length only.
const std::vector<std::pair<const char*, const char*>> kTerminalNames = {
    {" HN1", "1H  "}, {" HN2", "2H  "}, {" HN3", "3H  "}, {" NT ", " N  "}, {" OT1", " O  "}, {" OT2", " OXT"},
};

bool parseAtom(const std::string& line, ParsedAtom& a) {
    std::string_view w[4];
    if (SplitWords(line, w, 4) < 4) return false;
    for (int k = 0; k < 3; ++k) a.xyz.read(k, w[1 + k]);
    // Name columns 1-4 get a leading blank to fill the five model columns, e.g. "CA" becomes " CA
    // ".
    std::string name(Columns(line, 1, 4));
    name.resize(4, ' ');
    a.name = " " + name;
    a.resName = std::string(Columns(line, 52, 54));
    a.resName.resize(3, ' ');
    a.resNum = LeadingInt(Columns(line, 56, 61));
    // Serial stays 0; the builder identifies atoms by their place in the model.
    a.serial = 0;
    return true;
}

class InsightReader {
public:
    explicit InsightReader(std::FILE* in) : in_(in) {}
    bool run();

private:
    bool countFrames();
    bool readFrames();
    bool foldTerminalGroups(std::vector<ParsedAtom>& atoms);
    void refuse(const char* const* lines);

    std::FILE* in_;
    std::vector<std::string> lines_;
    std::vector<Frame> frames_;
};

bool InsightReader::countFrames() {
    std::printf("%s Counting models in file `%s'; Model: ", kTag, NoF_crd.c_str());
    int sinceMarker = 0, markers = 0;
    float pendingEnergy = 9999.0f;
    for (std::string line; ReadWholeLine(in_, line);) {
        // The count resets at each marker, so more than 40,000 consecutive lines without one
        // refuse the archive.
        if (++sinceMarker > kLinesWithoutMarker) {
            std::printf("%s >>> OOPS buddy!, something wrong in \n", kTag);
            std::printf("%s >>> input file, better check it!!!! \n", kTag);
            std::printf("%s \n", kTag);
            std::printf("%s ...... Exiting! ..... \n\n", kTag);
            return false;
        }
        if (line.compare(0, 5, "input") == 0) {
            std::string_view w[5];
            // The fifth word of a five-word "input" line is held as the energy of the next
            // marker's frame.
            if (SplitWords(line, w, 5) == 5) pendingEnergy = static_cast<float>(LeadingDouble(w[4]));
        } else if (isMarker(line)) {
            Frame f;
            f.energy = pendingEnergy;
            f.number = LeadingInt(Columns(line, 13, 26));
            frames_.push_back(f);
            // Each energy is used only once: a later marker with no new "input" line gets 9999.
            pendingEnergy = 9999.0f;
            sinceMarker = 0;
            std::printf("%3d\b\b\b", ++markers);
        }
        lines_.push_back(std::move(line));
    }
    // An archive without markers is read as one frame numbered 0, carrying any energy seen.
    if (frames_.empty()) frames_.push_back(Frame{pendingEnergy, 0});
    return true;
}

// Terminal groups join their neighbours: an NTER atom takes the residue of
// the atom three places after it, a CTER atom the number of the atom three
// places before it, and among the last four atoms an "OH" group the residue
// of atom n - 4 (numbered as the atom three places before it).
bool InsightReader::foldTerminalGroups(std::vector<ParsedAtom>& atoms) {
    const int n = static_cast<int>(atoms.size());
    for (int i = 0; i < n; ++i) {
        ParsedAtom& a = atoms[i];
        // Residue names hold three columns, so NTER and CTER are seen as "NTE" and "CTE".
        const bool nter = a.resName == "NTE", cter = a.resName == "CTE";  // NTER, CTER in columns 52-55
        // Only atoms among the last four of the frame can be an OH group.
        const bool oh = i >= n - 4 && a.resName.compare(0, 2, "OH") == 0;
        if (!nter && !cter && !oh) continue;
        const int j = Neighbour(atoms, i, nter ? 3 : -3);
        // Neighbour(n-1, -4) is 0-based index n-5, the atom n-4 when counted from 1; it is only
        // needed for an OH group.
        const int last = Neighbour(atoms, n - 1, -4);
        if (j < 0 || (oh && last < 0)) {
            std::printf("%s ** Check file, terminal group %s at atom %d has no residue to join\n", kTag,
                        a.resName.c_str(), i + 1);
            return false;
        }
        // An OH group takes its name from atom n-4 but its number from the atom three places
        // before it; NTER and CTER take both from j.
        a.resName = oh ? atoms[last].resName : atoms[j].resName;
        a.resNum = atoms[j].resNum;
    }
    RenameTerminalAtoms(atoms, kTerminalNames);
    return true;
}

bool InsightReader::readFrames() {
    const bool alone = frames_.size() == 1;
    size_t at = 0;
    for (size_t f = 0; f < frames_.size(); ++f) {
        int before = 0;
        // The ten-line allowance is counted again for each frame, so any stray lines between
        // frames share it.
        while (at < lines_.size() && !firstWordStarts(lines_[at], "!DATE")) {
            if (++before > kLinesBeforeFrame) {
                std::printf("\n%s >>> Comment no. greater than maximum allowed (10) \n", kTag);
                return false;
            }
            ++at;
        }
        // Running out of lines before a "!DATE" ends the read with the frames built so far; run
        // then refuses the file if none was built.
        if (at >= lines_.size()) return true;
        ++at;
        std::vector<ParsedAtom> atoms;
        for (; at < lines_.size() && !isFrameEnd(lines_[at]); ++at) {
            ParsedAtom a;
            if (parseAtom(lines_[at], a)) atoms.push_back(std::move(a));
        }
        // Steps past the "end" line so the next frame's search starts after it.
        if (at < lines_.size()) ++at;
        if (!foldTerminalGroups(atoms)) return false;

        const int slot = total_models + 1;
        total_models = key_model = slot;
        AverageModel = total_models + 1;
        std::printf("\b\b\b%3d", static_cast<int>(f + 1));
        int exceeded = 0;
        const BuildResult built = BuildParsedModel(slot, atoms, exceeded);
        if (built == BuildResult::TooManyAtoms) {
            std::printf("%s >>> More atoms (%d) than allowed (%d) \n", kTag, exceeded, MAXATOMS);
            return false;
        }
        if (built == BuildResult::TooManyResidues) {
            std::printf("%s >>> More residues (%d) than allowed (%d) \n", kTag, exceeded, MAXRES);
            return false;
        }
        if (built == BuildResult::Unwritable) return false;
        // Frames pair with counted markers in order: the f-th frame read takes the f-th marker's
        // number and energy.
        MODELS[slot].modelNumber = frames_[f].number;
        MODELS[slot].energy = frames_[f].energy;
        if (alone)
            std::printf("\n%s %4d records read, %4d atoms and %3d atoms Q DISMAN type \n\n", kTag, MODELS[slot].natoms,
                        normal_atoms, q_atoms);
        DescribeReadModel(LABELS_READ, alone);
    }
    return true;
}

bool InsightReader::run() {
    if (!countFrames()) {
        MarkCommandFailed();
        return false;
    }
    std::printf("\n%s There are %d models in file `%s' \n", kTag, static_cast<int>(frames_.size()), NoF_crd.c_str());
    std::printf("%s Reading model:    ", kTag);
    ModelsBeforeRead before;
    if (!readFrames()) {
        before.restore();
        MarkCommandFailed();
        return false;
    }
    std::printf("\n");
    // No "!DATE" line at all leaves the model count unchanged: the command fails, though no
    // restore is needed.
    if (total_models == before.totalModels()) {
        MarkCommandFailed();  // no frame started
        return false;
    }
    HaveSequence = 1;
    before.keep();
    return true;
}

}  // namespace

bool read_coords_insight(std::FILE* in) {
    // A null file returns false without marking the command as failed.
    if (!in) return false;
    InsightReader reader(in);
    return reader.run();
}

}  // namespace quillon
