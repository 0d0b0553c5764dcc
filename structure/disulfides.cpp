/*
 * Lists the disulfide bridges of each model named by ModelsMeasured("SS_bridges"). For each model
 * it gathers the cysteine SG atoms, measures each unordered pair of them with key_model set to
 * that model, and prints every pair that DisulfideBond accepts. The ScopedKeyModel guard is made
 * before key_model is reassigned.
 */
#include "structure/disulfides.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "model/geometry.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

namespace {

bool isCysteineSulfur(const PDBRecord& atom) {
    // strstr matches anywhere in the text, so any atom name holding "SG" in any residue name
    // holding "CY" (CYS, CYX, …) counts.
    return std::strstr(atom.atomName.c_str(), "SG") && std::strstr(atom.resName.c_str(), "CY");
}

}  // namespace

bool DisulfideBond(const PDBRecord& a, const PDBRecord& b, float d) {
    // The cutoff is inclusive: a pair exactly sscutoff apart is a bridge.
    return d >= 0 && d <= sscutoff && isCysteineSulfur(a) && isCysteineSulfur(b);  // a failed measure is negative
}

void FindSSbridges() {
    const ScopedKeyModel keep;
    for (int m : ModelsMeasured("SS_bridges")) {
        const ModelRecord& model = MODELS[m];
        // Only the sulfurs are paired, so the pairs stay few in large models.
        std::vector<int> sulfurs;
        for (int i = 1; i <= model.natoms; ++i)
            if (isCysteineSulfur(model.PDB[i])) sulfurs.push_back(i);
        // Set before the pair loop because distance is given only the two atom indices.
        key_model = m;
        for (size_t a = 0; a < sulfurs.size(); ++a) {
            // Starting b after a pairs each sulfur once with each later one and never with itself:
            // 4 sulfurs give 6 measures.
            for (size_t b = a + 1; b < sulfurs.size(); ++b) {
                const int i = sulfurs[a], k = sulfurs[b];
                const PDBRecord &p = model.PDB[i], &q = model.PDB[k];
                const float d = distance(i, k);
                if (!DisulfideBond(p, q, d)) continue;
                std::printf("  >   Model %3d %4s%2s %4s %2s- %4s%2s %4s %2s  distance %6.3f\n", m, p.resName.c_str(),
                            p.chain.c_str(), p.numberText().c_str(), p.atomName.c_str(), q.resName.c_str(),
                            q.chain.c_str(), q.numberText().c_str(), q.atomName.c_str(), d);
            }
        }
    }
}

}  // namespace quillon
