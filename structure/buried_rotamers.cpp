/*
 * Sorts the chi1 and chi2 angles of buried residues into staggered wells and writes tables that
 * compare each model with a reference model. MatchBuriedRotamers first runs storeWells on each
 * measured model, which recomputes the dihedrals and stores a well string in every residue record.
 * The tables and RotamerAgreement only read those stored strings, so their figures hold only after
 * that step. The residues to tabulate are chosen again for each model by the buried flag and
 * residue name. Agreement compares the records at the same index in the model and in the
 * reference.
 */
#include "structure/buried_rotamers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/coordinate_math.h"
#include "model/models_held.h"
#include "model/state.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

constexpr int kResiduesPerLine = 15;

// Glycine has no chi and alanine's methyl no staggered choice: flagged, never tabulated.
bool tabulated(const DihedralRecord& r) { return r.present && r.buried && r.resName != "GLY" && r.resName != "ALA"; }

// The residue record indices a model tabulates, in record order.
std::vector<int> tabulatedResidues(int model) {
    std::vector<int> found;
    const ModelRecord& m = MODELS[model];
    for (int r = 1; r <= ResiduesHeld(m); ++r)
        if (tabulated(m.DIH[r])) found.push_back(r);
    return found;
}

float angleOf(const DihedralRecord& r, Chi chi) { return chi == Chi::One ? r.chi1 : r.chi2; }
const char* wellOf(const DihedralRecord& r, Chi chi) {
    return chi == Chi::One ? r.chi1Rotamer.c_str() : r.chi2Rotamer.c_str();
}

void storeWells(int model) {
    StoreDihedralsByName(model);
    ModelRecord& m = MODELS[model];
    for (int r = 1; r <= ResiduesHeld(m); ++r) {
        DihedralRecord& res = m.DIH[r];
        // Water is skipped, but every other present residue gets its wells, buried or not, so the
        // stored strings can be read for any residue.
        if (!res.present || res.resName == "HOH") continue;
        res.chi1Rotamer = RotamerWell(res.chi1);
        res.chi2Rotamer = RotamerWell(res.chi2);
    }
}

// Continues a line of the table after every 15th residue.
void breakAfter(int written, std::FILE* out) {
    // After the 15th, 30th and each later multiple of 15 cells, the line continues with a
    // four-blank indent, which is the width of the "Mod " or "%3d " row prefix.
    if (written % kResiduesPerLine == 0) std::fprintf(out, "\n    ");
}

// A percentage in six columns; "nan" where there was nothing to count.
void writePercent(std::FILE* out, const char* before, const std::optional<double>& percent) {
    // The '%' is passed through %c so that it prints as a literal percent sign.
    if (percent) std::fprintf(out, "%s%6.1f%c", before, *percent, '%');
    else
        std::fprintf(out, "%s%6s%c", before, "nan", '%');
}

void writeTable(const std::vector<int>& models, int reference, Chi chi, std::FILE* out) {
    std::fprintf(out, "\n --- For Chi%d", chi == Chi::One ? 1 : 2);
    std::fprintf(out, "\nMod ");
    int written = 0;
    // The column heads come from model 1's tabulated residues, while each row lists its own
    // model's tabulated residues in record order.
    for (int r : tabulatedResidues(1)) {
        const DihedralRecord& res = MODELS[1].DIH[r];
        std::fprintf(out, "     %3d%3s", res.resNum, res.resName.c_str());
        breakAfter(++written, out);
    }
    std::fprintf(out, "\n");
    for (int k : models) {
        std::fprintf(out, "%3d ", k);
        written = 0;
        for (int r : tabulatedResidues(k)) {
            const DihedralRecord& res = MODELS[k].DIH[r];
            // "%7.1f(%s)" with a two-character well is 11 characters wide, for example "
            // -65.3(g+)". An undefined angle gets 11 blanks, so the later cells keep their
            // columns.
            if (AngleDefined(angleOf(res, chi))) std::fprintf(out, "%7.1f(%s)", angleOf(res, chi), wellOf(res, chi));
            else
                std::fprintf(out, "%11s", "");
            breakAfter(++written, out);
        }
        writePercent(out, " ", RotamerAgreement(k, reference, chi));
        std::fprintf(out, "\n");
    }
}

}  // namespace

const char* RotamerWell(float chi) {
    if (!AngleDefined(chi)) return "  ";
    // The wells are 120 degrees apart with a half-width of 32, so they cannot overlap. For
    // example, -75 gives |-75+60| = 15, which is "g+", and -100 falls outside all three wells.
    if (std::fabs(chi + 60.0f) <= 32.0f) return "g+";
    if (std::fabs(chi - 60.0f) <= 32.0f) return "g-";
    // Taking |chi| first covers both ends of the circle: -170 gives ||-170|-180| = 10, which is "t
    // ".
    if (std::fabs(std::fabs(chi) - 180.0f) <= 32.0f) return "t ";
    return "  ";
}

std::optional<double> RotamerAgreement(int model, int reference, Chi chi) {
    const ModelRecord& ref = MODELS[reference];
    int defined = 0, agreeing = 0;
    for (int r : tabulatedResidues(model)) {
        const DihedralRecord& res = MODELS[model].DIH[r];
        if (!AngleDefined(angleOf(res, chi))) continue;
        ++defined;
        // A residue the reference lacks has no well to agree with.
        if (r <= ResiduesHeld(ref) && std::string(wellOf(res, chi)) == wellOf(ref.DIH[r], chi)) ++agreeing;
    }
    // Returns nothing when no residue had a defined angle; writePercent then prints "nan" instead
    // of dividing by zero.
    if (defined == 0) return std::nullopt;
    // For example, 7 agreeing out of 9 defined gives 77.8.
    return 100.0 * agreeing / defined;
}

bool AnyTabulatedResidue() {
    for (int m : ModelsWithAtoms())
        if (!tabulatedResidues(m).empty()) return true;
    return false;
}

void MatchBuriedRotamers(int reference, std::FILE* out) {
    if (reference < 1 || reference > total_models) return;
    const std::vector<int> models = ModelsMeasured("ROTAMER", out);
    // The wells must be stored for every listed model before either table or any agreement is
    // computed, since all of these read them.
    for (int m : models) storeWells(m);
    writeTable(models, reference, Chi::One, out);
    writeTable(models, reference, Chi::Two, out);
    std::fprintf(out, "\n Summary   Mod     CHI1      CHI2  ");
    for (int k : models) {
        std::fprintf(out, "\n       %6d", k);
        writePercent(out, "   ", RotamerAgreement(k, reference, Chi::One));
        writePercent(out, "   ", RotamerAgreement(k, reference, Chi::Two));
    }
    std::fprintf(out, "\n");
}

}  // namespace quillon
