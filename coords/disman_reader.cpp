/*
 * Reads a DISMAN coordinate file into models appended after those already held. Every line is
 * buffered first while the line index of each "NUMBER" header is recorded. When there are several
 * models the user picks one or all. Each chosen model is then built from the atom lines after its
 * header through BuildParsedModel. The slot counters total_models, key_model and AverageModel are
 * moved forward before each build. A ModelsBeforeRead snapshot taken before the first build is
 * restored on any refusal, so models read earlier in the same call are dropped too.
 */
#include "coords/disman_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coords/foreign_coords.h"
#include "coords/model_builder.h"
#include "coords/labels.h"
#include "core/capacities.h"
#include "core/columns.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/state.h"

namespace quillon {

namespace {

const char* const kTag = "  > DISMAN_rdr:";
constexpr int kHeaderWithin = 100;

bool isHeader(const std::string& line) {
    // Only the first word is split off: a line opens a model when that word is exactly "NUMBER".
    std::string_view w[1];
    return SplitWords(line, w, 1) == 1 && w[0] == "NUMBER";
}

// The residue and atom-line counts of a header line.
struct Header {
    int residues = 0, atomLines = 0;
};

// Words the line lacks leave their count at 0; with atomLines 0, readModel collects no atoms for
// the model.
Header headerOf(const std::string& line) {
    std::string_view w[8];
    const int n = SplitWords(line, w, 8);
    Header h;
    if (n >= 4) h.residues = LeadingInt(w[3]);
    if (n >= 8) h.atomLines = LeadingInt(w[7]);
    return h;
}

// The atom number and the name keep their columns (a name may begin with a
// digit right after the number); residue number and name and x, y, z are the
// words after them.
bool parseAtom(const std::string& line, ParsedAtom& a) {
    std::string_view w[5];
    // Lines of ten characters or fewer, or with fewer than five words after column 10, are
    // skipped, so they never count towards the header's atom-line total.
    if (line.size() <= 10 || SplitWords(std::string_view(line).substr(10), w, 5) < 5) return false;
    a.serial = LeadingInt(Columns(line, 1, 5));
    a.resNum = LeadingInt(w[0]);
    a.resName = std::string(w[1].substr(0, 3));
    for (int k = 0; k < 3; ++k) a.xyz.read(k, w[2 + k]);
    a.name = std::string(Columns(line, 6, 10));
    // Padded to five blank-filled columns, the width models store names in, e.g. "CA" becomes "CA
    // ".
    a.name.resize(5, ' ');
    return true;
}

class DismanReader {
public:
    explicit DismanReader(std::FILE* in) : in_(in) {}
    bool run();

private:
    bool countModels();
    // The headers of the models to read (the one model, or those the
    // answer names) and whether they are all of them; false when the read
    // ends here.
    bool chooseModels(std::vector<size_t>& chosen, bool& all);
    bool readModel(size_t headerLine, bool all);

    std::FILE* in_;
    std::vector<std::string> lines_;
    std::vector<size_t> headers_;  // line indices of the model headers
};

bool DismanReader::countModels() {
    // The counter occupies three columns and is rewritten in place with backspaces as each header
    // is found.
    std::printf("%s ... Counting models in file `%s'; Model... %3d", kTag, NoF_crd.c_str(), 0);
    for (std::string line; ReadWholeLine(in_, line);) {
        if (isHeader(line)) {
            headers_.push_back(lines_.size());
            std::printf("\b\b\b%3d", static_cast<int>(headers_.size()));
        }
        lines_.push_back(std::move(line));
    }
    const int models = static_cast<int>(headers_.size());
    // Too many headers refuses the file before any model is built, so the models held are
    // untouched.
    if (models > 0 && MoreModelsThanAllowed(models)) {
        std::printf("\n More models -%d- than allowed -%d-.\n You should set TOPMODELS to a greater value. \n\n",
                    models, TOPMODELS);
        MarkCommandFailed();
        return false;
    }
    // With no header the counter shows 1, but chooseModels then refuses the file.
    if (models == 0) std::printf("\b\b\b%3d", 1);
    std::printf("\n");
    return true;
}

// Reads the model whose header is line `headerLine` into the next slot;
// false when it is refused (the caller gives the models back).
bool DismanReader::readModel(size_t headerLine, bool all) {
    const Header h = headerOf(lines_[headerLine]);
    // The global residue count is set from the header before the build that may rely on it.
    numero_de_residuos = h.residues;
    if (!all) std::printf("%s Number of records: %6d\n", kTag, h.atomLines);
    std::vector<ParsedAtom> atoms;
    // Collection stops once atomLines atoms have parsed, so lines past that count are never read
    // into this model, even when the header undercounts.
    for (size_t i = headerLine + 1; i < lines_.size() && static_cast<int>(atoms.size()) < h.atomLines; ++i) {
        ParsedAtom a;
        if (parseAtom(lines_[i], a)) atoms.push_back(std::move(a));
    }
    // The new model goes one past the last held; AverageModel is kept one slot beyond it.
    const int slot = total_models + 1;
    total_models = key_model = slot;
    AverageModel = total_models + 1;
    int exceeded = 0;
    const BuildResult built = BuildParsedModel(slot, atoms, exceeded);
    // For Unwritable no message is printed here, since BuildParsedModel has already reported the
    // cause.
    if (built != BuildResult::Built) {
        if (built == BuildResult::TooManyAtoms)
            std::printf("  > DISSMAN_rdr: *** More atoms (%d) than allowed (%d) \n", exceeded, MAXATOMS);
        else if (built == BuildResult::TooManyResidues)
            std::printf("  > DISSMAN_rdr: *** More residues (%d) than allowed (%d) \n", exceeded, MAXRES);
        return false;
    }
    // The model number is simply the slot it occupies.
    MODELS[slot].modelNumber = slot;
    if (!all)
        std::printf("%s %4d records read, %4d atoms and %3d atoms Q DISMAN type \n\n", kTag, MODELS[slot].natoms,
                    normal_atoms, q_atoms);
    DescribeReadModel(LABELS_DISMAN, !all);
    return true;
}

bool DismanReader::chooseModels(std::vector<size_t>& chosen, bool& all) {
    const int models = static_cast<int>(headers_.size());
    all = false;
    if (models <= 1) {
        // headers_[0] is only read when models is 1, so the zero-model case never indexes an empty
        // vector.
        if (models == 0 || headers_[0] >= kHeaderWithin) {
            std::printf("%s *** Something wrong ...\n", kTag);
            MarkCommandFailed();
            return false;
        }
        chosen = headers_;
        return true;
    }
    std::printf("%s There are %d models\n", kTag, models);
    const NumberRange numbers{"model number", 1, static_cast<double>(models)};
    bool left = false;
    int n = 0;
    std::string answer;
    const bool taken = AskAccepted(
        ("  > DISMAN_rdr: What model do you want [(1 to " + std::to_string(models) + ") or all] ?_ ").c_str(), answer,
        [&](std::string& a) {
            if (IsCommandLine(a)) return TakesAsText(a);
            // "e..." ends the command and "al..." takes every model; any other answer must be a
            // whole number from 1 to the model count.
            if (a.compare(0, 1, "e") == 0) return left = true;
            if (a.compare(0, 2, "al") == 0) return all = true;
            const std::optional<int> number = WholeNumberIn(a, numbers);
            if (!number) {
                std::printf("  >DISMAN_rdr: ** Model should be between 1 and %d\n", models);
                return false;
            }
            n = *number;
            return true;
        });
    if (!taken || left) return false;
    if (all) {
        chosen = headers_;
        return true;
    }
    // Numbers are 1-based: the answer 3 picks headers_[2], the third header found.
    chosen.assign(1, headers_[n - 1]);
    return true;
}

bool DismanReader::run() {
    std::vector<size_t> chosen;
    bool all = false;
    if (!countModels() || !chooseModels(chosen, all)) return false;
    // A model refused refuses the file: those read before it go too.
    ModelsBeforeRead before;
    // The progress line is printed only when reading all models into an empty store.
    if (all && total_models == 0) std::printf("%s I'm reading! file `%s' model %3d", kTag, NoF_crd.c_str(), 0);
    bool read = true;
    for (size_t h : chosen)
        if (!(read = readModel(h, all))) break;
    if (all) std::printf("\n");
    if (!read) {
        before.restore();
        MarkCommandFailed();
        return false;
    }
    // HaveSequence is set only after every chosen model was built.
    HaveSequence = 1;
    before.keep();
    return true;
}

}  // namespace

bool read_coords_disman(std::FILE* in) {
    // A null file returns false without marking the command as failed.
    if (!in) return false;
    DismanReader reader(in);
    return reader.run();
}

}  // namespace quillon
