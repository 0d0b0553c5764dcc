// Ion pairs: the charged side-chain groups of every model, the oppositely
// charged groups of one model close enough to interact, each pair classed by
// the 4 A scheme (salt bridge, N-O bridge, C-C bridge, long-range pair), and
// a summary of every residue pair over the ensemble.
#pragma once
#include <cstdio>
#include <vector>

#include "core/fixed_string.h"
#include "model/residue_key.h"
#include "structure/model_presence.h"

namespace quillon {

// The largest ensemble the ion-pair analysis takes.
constexpr int SBMODELS = 41;

// A charged residue: its residue whole (chain, resNum and insertion are
// the key's) and its name; a fresh one is UNK 9999 of chain U.
struct ChargedResidue : ResidueKey {
    FixedStr<5> resName;  // in the byte the key leaves after its parts

    explicit ChargedResidue(const char* name = "UNK") : ResidueKey(9999, 'U', ' '), resName(name) {}
    // The same residue, under the same name.
    bool sameAs(const ChargedResidue& o) const { return residueKey() == o.residueKey() && resName == o.resName; }
};

// The charged group of one residue of one model: the centroid of its charged
// atoms, its CA, and the oxygens (acids) or nitrogens (bases) that can bond.
struct ChargedGroupRecord : ChargedResidue {
    int serial = 9999;    // position in the table, from 0
    int position = 9999;  // the model's place in the ensemble, 1..total_models, its name
    int resOrder = 9999;
    float centroid[3] = {0, 0, 0}, ca[3] = {0, 0, 0}, vector[3] = {0, 0, 0};  // vector: centroid - CA
    float oxygen1[3] = {999, 999, 999}, oxygen2[3] = {999, 999, 999};         // 999 when absent
    float nitrogen1[3] = {999, 999, 999}, nitrogen2[3] = {999, 999, 999};
};

// Two oppositely charged groups of one model; group 1 comes first in the
// group table. Distances in A (999 where the base has no second nitrogen),
// theta in degrees.
struct IonPairRecord {
    int serial = 9999, position = 9999;
    ChargedResidue side1, side2;
    FixedStr<15> type{"           "};
    float rCC = 999, rO1N1 = 999, rO1N2 = 999, rO2N1 = 999, rO2N2 = 999, theta = 999;
};

// One residue pair over the ensemble: where and how often each class was
// found, and the sums of its measures (their means once GetTypeS has run).
struct IonPairSummary {
    int serial = 9999;
    ChargedResidue side1{"UNK "}, side2{"UNK "};
    FixedStr<15> type{"           "};
    ModelPresence presence{0};  // the class letter at each model position
    int count = 0, nSalt = 0, nNO = 0, nCC = 0, nLR = 0;
    float rCC = 999, rO1N1 = 999, rO1N2 = 999, rO2N1 = 999, rO2N2 = 999, theta = 999;
};

struct IonPairTables {
    std::vector<ChargedGroupRecord> groups;
    std::vector<IonPairRecord> pairs;
    std::vector<IonPairSummary> summaries;
};

// True, after the two messages on the error stream, when the ensemble has
// more models than SBMODELS.
bool TooManyModelsForIonPairs();

// The charged groups of models 1..total_models, in model and atom order.
std::vector<ChargedGroupRecord> FindChargedGroups();

// The class of a pair from its centroid distance and its four O-N
// distances: "Salt bridge", " C-C bridge", " N-O bridge" or "LR ion-pair".
const char* GetTypeIp(float rCC, float rO1N1, float rO1N2, float rO2N1, float rO2N2);
// 's', 'n', 'c' or 'i' for a class text.
char IonPairLetter(const char* type);

// The pairs of the groups and their summaries over the ensemble.
void AssignIonPairs(IonPairTables& t);

// Replaces the sums of a summary by their means and classes the means.
void GetTypeS(IonPairSummary& s);

// The group table (its coordinates).
void PrintIoG(std::FILE* out, const std::vector<ChargedGroupRecord>& groups);
// The pairs (every one when DEBUG is negative) and the summaries of the
// residue pairs found in more than 5 models, whose sums become means.
void PrintPairs(std::FILE* out, IonPairTables& t);

}  // namespace quillon
