/*
 * Computes per-residue backbone and side-chain RMSD of each model against a reference model or the
 * average slot, from the superposed working coordinates. measureModel walks the reference atoms in
 * order, pairs atom k with atom k of the model when both carry the same residue key, and sums
 * squared deviations until the residue index changes; ResidueSums then stores the two RMS values
 * into the model's DIH records and resets itself. printTable reads those stored values back into a
 * paged table with one row per residue and two columns per model.
 */
#include "structure/residue_rmsd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/owned_file.h"
#include "model/residues.h"
#include "core/paging.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// Squared deviations of one residue, summed apart for the backbone and the
// side chain.
struct ResidueSums {
    float backbone = 0, sideChain = 0;
    int backboneCount = 0, sideChainCount = 0;

    // Only backbone atoms and non-hydrogen side-chain atoms are summed; an atom of any other class
    // adds nothing.
    void add(const PDBRecord& ref, const PDBRecord& a) {
        float d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const float d = ref.xyzWork[c] - a.xyzWork[c];
            d2 += d * d;
        }
        if (ref.atomClass == "backbone") {
            backbone += d2;
            ++backboneCount;
        } else if (ref.atomClass == "sidechain" && ref.atomType != "hydrogen") {
            sideChain += d2;
            ++sideChainCount;
        }
    }

    // 0/0 gives NaN: a residue without such atoms shows nan in the table.
    static float rms(float sum, int count) {
        // With no atoms summed the result is NaN explicitly, rather than the division.
        if (count == 0) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(std::sqrt(static_cast<double>(sum) / count));
    }

    void storeIn(ModelRecord& m, int residue) {
        if (residue < 0) return;
        // Grows DIH so that index residue is valid: residue 5 with a size of 3 resizes to 7.
        if (m.DIH.size() <= static_cast<size_t>(residue) + 1) m.DIH.resize(residue + 2);
        m.DIH[residue].rmsdBb = rms(backbone, backboneCount);
        m.DIH[residue].rmsdSc = rms(sideChain, sideChainCount);
        *this = ResidueSums();
    }
};

int referenceSlot(const std::string& word) {
    // strtol accepts a leading number: "3abc" selects model 3, while "0" or a number above
    // total_models falls back to the average.
    if (!StartsWithNoCase(word, "ave")) {
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        if (end != word.c_str() && n >= 1 && n <= total_models) {
            std::printf(" CalcRmsdByRes(): using model %2d as reference\n", static_cast<int>(n));
            return static_cast<int>(n);
        }
    }
    std::printf(" CalcRmsdByRes(): using model AVERAGE as reference\n");
    return AverageModel;
}

void measureModel(const ModelRecord& ref, ModelRecord& m) {
    // The first residue is the reference's first atom; with no atoms, 1 is used and the final
    // store writes NaN there.
    int current = ref.natoms > 0 ? ref.PDB[1].resIndex : 1;
    ResidueSums sums;
    for (int k = 1; k <= ref.natoms; ++k) {
        const PDBRecord& r = ref.PDB[k];
        // On a residue change the finished residue is stored under its own index before current
        // moves on.
        if (r.resIndex != current) {
            if (DEBUG == -2)
                std::printf("  > CalcRmsdByRes():  Worked residue %4d, Current %4d\n", current, r.resIndex);
            sums.storeIn(m, current);
            current = r.resIndex;
        }
        // Atoms past the model's end are not paired, but the walk goes on so residue changes in
        // the reference still store each residue.
        if (k > m.natoms) continue;
        const PDBRecord& a = m.PDB[k];
        if (ResidueKeyOf(a) == ResidueKeyOf(r)) sums.add(r, a);
    }
    // Stores the last residue, which no change of index triggers.
    sums.storeIn(m, current);
}

void printTable(std::FILE* out) {
    const std::vector<int> models = ModelsMeasured("RMSD_res", out);
    if (models.empty()) return;
    const ModelRecord& first = MODELS[models.front()];
    std::fprintf(out, "           ");
    for (int m : models) std::fprintf(out, "    Model %3d", m);
    std::fprintf(out, "\n   Residue  ");
    for (size_t k = 0; k < models.size(); ++k) std::fprintf(out, "    bb    sc ");
    std::fprintf(out, "\n  ~~~~~~~~~~  ");
    for (size_t k = 0; k < models.size(); ++k) std::fprintf(out, " ~~~~~~~~~~  ");
    std::fprintf(out, "\n");
    Pager pager(out, ScreenPageLength(5, 9999), "\n  --  Type <return> or  'q' or 'e' <return> to quit -- ");
    // Rows come from the first listed model's residues; a model lacking that record prints 9999 in
    // both columns.
    for (int r = 1; r <= first.nres && static_cast<size_t>(r) < first.DIH.size(); ++r) {
        const DihedralRecord& res = first.DIH[r];
        std::fprintf(out, " [%3s %s %3s]", res.resName.c_str(), res.chain.c_str(), res.numberText().c_str());
        for (int m : models) {
            const std::vector<DihedralRecord>& dih = MODELS[m].DIH;
            const bool held = static_cast<size_t>(r) < dih.size();
            std::fprintf(out, "  %5.2f %5.2f", held ? dih[r].rmsdBb : 9999.0f, held ? dih[r].rmsdSc : 9999.0f);
        }
        std::fprintf(out, "\n");
        // Stops when the pager reports that the reader quit.
        if (!pager.LinePrinted()) break;
    }
}

}  // namespace

void CalcRmsdByRes(const std::string& reference) {
    if (total_models < 1) return;
    const int slot = referenceSlot(reference);
    // A slot outside MODELS leaves every stored value as it was.
    if (static_cast<size_t>(slot) >= MODELS.size()) return;
    const ModelRecord& ref = MODELS[slot];
    for (int m : ModelsWithAtoms()) measureModel(ref, MODELS[m]);
}

bool WriteRMSDbyRes(const std::string& fileName) {
    if (total_models < 1) return true;
    // An empty name writes to the screen; a taken file name is numbered rather than overwritten.
    OwnedFile out = fileName.empty() ? OwnedFile::Screen() : OpenOutput(fileName, OnExisting::Number);
    if (!out) return false;
    printTable(out.get());
    return CloseWritten(out);
}

}  // namespace quillon
