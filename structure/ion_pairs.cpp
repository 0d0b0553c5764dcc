/*
 * Finds oppositely charged side-chain groups within each model, classes each close pair, and
 * totals each residue pair over the ensemble. FindChargedGroups walks each measured model's atoms.
 * At each new charged residue it opens a ChargedGroupRecord and feeds every atom of that residue
 * to GetCA_Centroid, which builds the centroid and records the CA and the bonding oxygens or
 * nitrogens. AssignIonPairs pairs the opposite-charge groups of one model, keeps those that
 * measurePair finds in reach, and folds each kept pair into a summary keyed by its two residues.
 * PrintPairs turns each summary's sums into means through GetTypeS, so it belongs once after each
 * AssignIonPairs.
 */
#include "structure/ion_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/coordinate_math.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

namespace {

// Distances at or below it make a bridge, of the centroids or of an O-N pair.
constexpr float kBridge = 4.0f;
// How far apart the centroids, and the first nitrogen from either oxygen, of
// a pair may lie.
constexpr float kCentroidReach = 10.0f, kOxygenReach = 12.5f;
// A summary is listed when its pair was found in more models than this.
constexpr int kListedAbove = 5;

enum class Charge { None, Acid, Base };

// Case-insensitive: any name starting with HI counts as a base, so HIS and other histidine names
// such as HID or HIE all match.
Charge chargeOf(const char* resName) {
    if (strcasecmp(resName, "ASP") == 0 || strcasecmp(resName, "GLU") == 0) return Charge::Acid;
    if (strcasecmp(resName, "ARG") == 0 || strcasecmp(resName, "LYS") == 0 || strncasecmp(resName, "HI", 2) == 0)
        return Charge::Base;
    return Charge::None;
}

// The atoms of a residue's charged group: the names that add `share` of
// their coordinates to the centroid, and the names of the first and second
// oxygen or nitrogen.
struct GroupAtoms {
    std::vector<const char*> centroid;
    float share;
    const char *first, *second;
    bool acid;
};

const GroupAtoms* groupAtomsOf(const char* resName) {
    // Each listed atom adds its share, so the centroid is the mean of the group only when every
    // listed atom appears exactly once in the residue.
    static const GroupAtoms asp{{" CG  ", " OD1 ", " OD2 "}, 1.0f / 3, " OD1 ", " OD2 ", true};
    static const GroupAtoms glu{{" CD  ", " OE1 ", " OE2 "}, 1.0f / 3, " OE1 ", " OE2 ", true};
    static const GroupAtoms arg{{" NE  ", " CZ  ", " NH1 ", " NH2 "}, 1.0f / 4, " NH1 ", " NH2 ", false};
    static const GroupAtoms his{{" CG  ", " ND1 ", " CD2 ", " CE1 ", " NE2 "}, 1.0f / 5, " ND1 ", " NE2 ", false};
    // Lysine's NZ is both its whole centroid and its only nitrogen; measurePair gives its
    // second-nitrogen distances 999 instead of measuring them.
    static const GroupAtoms lys{{" NZ  "}, 1.0f, " NZ  ", "", false};
    if (std::strcmp(resName, "ASP") == 0) return &asp;
    if (std::strcmp(resName, "GLU") == 0) return &glu;
    if (std::strcmp(resName, "ARG") == 0) return &arg;
    if (std::strcmp(resName, "LYS") == 0) return &lys;
    if (std::strncmp(resName, "HI", 2) == 0) return &his;
    return nullptr;
}

void copy3(float to[3], const float from[3]) { std::copy(from, from + 3, to); }

// Adds one atom to its residue's group (GetCA_Centroid).
void GetCA_Centroid(ChargedGroupRecord& g, const PDBRecord& a) {
    const char* name = a.atomName.c_str();
    if (const GroupAtoms* atoms = groupAtomsOf(g.resName.c_str())) {
        for (const char* n : atoms->centroid)
            if (std::strcmp(name, n) == 0)
                for (int c = 0; c < 3; ++c) g.centroid[c] += atoms->share * a.xyz[c];
        // acid picks which pair of fields receives the coordinates: oxygens for ASP and GLU,
        // nitrogens for the bases.
        if (std::strcmp(name, atoms->first) == 0) copy3(atoms->acid ? g.oxygen1 : g.nitrogen1, a.xyz);
        if (std::strcmp(name, atoms->second) == 0) copy3(atoms->acid ? g.oxygen2 : g.nitrogen2, a.xyz);
    }
    if (std::strcmp(name, " CA  ") == 0) copy3(g.ca, a.xyz);
    // Recomputed after every atom, so after the residue's last atom the vector holds the final
    // centroid minus the CA.
    for (int c = 0; c < 3; ++c) g.vector[c] = g.centroid[c] - g.ca[c];
}

double gap(const float a[3], const float b[3]) { return Distance(PointOf(a), PointOf(b)); }

// 180 minus the angle between the two CA-to-centroid vectors, in degrees.
float thetaOf(const ChargedGroupRecord& p, const ChargedGroupRecord& n) {
    const Vec3 u = PointOf(p.vector), v = PointOf(n.vector);
    const double norms = std::sqrt(Dot(u, u) * Dot(v, v));
    // Clamping keeps acos in range against rounding. A zero-length vector takes cosine 1, which
    // yields theta 180, the same as parallel vectors; antiparallel vectors yield 0.
    const double cosine = norms > 0 ? std::clamp(Dot(u, v) / norms, -1.0, 1.0) : 1.0;
    return static_cast<float>(180.0 - std::acos(cosine) / kDegree);
}

// The pair of groups i and k, or false when they are too far apart.
bool measurePair(const ChargedGroupRecord& i, const ChargedGroupRecord& k, IonPairRecord& pair) {
    const bool iBase = chargeOf(i.resName) == Charge::Base;
    // p is always the base and n the acid, whichever order i and k come in. Nitrogens are
    // therefore taken from p and oxygens from n.
    const ChargedGroupRecord &p = iBase ? i : k, &n = iBase ? k : i;
    pair.rCC = static_cast<float>(gap(p.centroid, n.centroid));
    pair.theta = thetaOf(p, n);
    pair.rO1N1 = static_cast<float>(gap(p.nitrogen1, n.oxygen1));
    pair.rO2N1 = static_cast<float>(gap(p.nitrogen1, n.oxygen2));
    const bool lysine = std::strcmp(p.resName.c_str(), "LYS") == 0;
    pair.rO1N2 = lysine ? 999.0f : static_cast<float>(gap(p.nitrogen2, n.oxygen1));
    pair.rO2N2 = lysine ? 999.0f : static_cast<float>(gap(p.nitrogen2, n.oxygen2));
    // Only the first nitrogen's distances gate the pair. For example, rCC 9.5 with rO1N1 12.0 is
    // kept, but raising rO2N1 to 13.0 rejects the pair.
    if (pair.rCC > kCentroidReach || pair.rO1N1 > kOxygenReach || pair.rO2N1 > kOxygenReach) return false;
    // Position and sides follow the table order (i first), not the charge order used for the
    // distances.
    pair.position = i.position;
    pair.side1 = i;
    pair.side2 = k;
    pair.type = GetTypeIp(pair.rCC, pair.rO1N1, pair.rO1N2, pair.rO2N1, pair.rO2N2);
    return true;
}

bool oppositeCharges(const ChargedGroupRecord& a, const ChargedGroupRecord& b) {
    const Charge x = chargeOf(a.resName), y = chargeOf(b.resName);
    return x != Charge::None && y != Charge::None && x != y;
}

bool sameResidues(const IonPairSummary& s, const IonPairRecord& p) {
    return s.side1.sameAs(p.side1) && s.side2.sameAs(p.side2);
}

// The summary of the pair's residues; -1 when there is none yet.
int GetSummId(const std::vector<IonPairSummary>& summaries, const IonPairRecord& p) {
    for (const IonPairSummary& s : summaries)
        if (sameResidues(s, p)) return s.serial;
    return -1;
}

void raiseClassCount(IonPairSummary& s, char letter) {
    switch (letter) {
        case 's': ++s.nSalt; break;
        case 'n': ++s.nNO; break;
        case 'c': ++s.nCC; break;
        default: ++s.nLR; break;
    }
}

void addToSummary(std::vector<IonPairSummary>& summaries, const IonPairRecord& p) {
    int id = GetSummId(summaries, p);
    if (id < 0) {
        IonPairSummary s;
        // serial is the index in summaries, which is why GetSummId's result can index the vector
        // directly below.
        s.serial = id = static_cast<int>(summaries.size());
        s.side1 = p.side1;
        s.side2 = p.side2;
        s.type = p.type;
        // The presence record is sized to the whole ensemble so that any model position can be
        // marked.
        s.presence = ModelPresence(total_models);
        s.rCC = s.rO1N1 = s.rO1N2 = s.rO2N1 = s.rO2N2 = s.theta = 0;
        summaries.push_back(s);
    }
    IonPairSummary& s = summaries[id];
    ++s.count;
    s.rCC += p.rCC;
    s.rO1N1 += p.rO1N1;
    s.rO1N2 += p.rO1N2;
    s.rO2N1 += p.rO2N1;
    s.rO2N2 += p.rO2N2;
    s.theta += p.theta;
    const char letter = IonPairLetter(p.type);
    // The letter comes from this model's own class, while the summary's type stays the first
    // pair's until GetTypeS reclasses it from the means.
    s.presence.Mark(p.position, letter);
    raiseClassCount(s, letter);
}

}  // namespace

bool TooManyModelsForIonPairs() {
    if (total_models <= SBMODELS) return false;
    std::fprintf(stderr, "\n\n >> **Too many models** to analyze. Greater than SBMODELS (%d) ", SBMODELS);
    std::fprintf(stderr, "\n >> adjust SBMODELS in FindIonPairs and recompile\n\n");
    return true;
}

std::vector<ChargedGroupRecord> FindChargedGroups() {
    std::vector<ChargedGroupRecord> groups;
    for (int m : ModelsMeasured("ION_pairs")) {
        const ModelRecord& model = MODELS[m];
        bool inGroup = false;
        // Atoms are numbered from 1. A residue begins wherever an atom differs in residue from the
        // one before it.
        for (int i = 1; i <= AtomsHeld(model); ++i) {
            const PDBRecord& a = model.PDB[i];
            const bool newResidue = i == 1 || !SameResidue(a, model.PDB[i - 1]);
            if (newResidue) {
                // inGroup stays set for the rest of the residue, so every one of its atoms reaches
                // GetCA_Centroid.
                inGroup = chargeOf(a.resName) != Charge::None;
                if (!inGroup) continue;
                ChargedGroupRecord g;
                g.serial = static_cast<int>(groups.size());
                g.position = m;
                // Assigning through the base reference fills only the ResidueKey part of the
                // record.
                static_cast<ResidueKey&>(g) = ResidueKeyOf(a);
                g.resOrder = a.resIndex;
                g.resName = a.resName;
                groups.push_back(g);
            }
            if (inGroup) GetCA_Centroid(groups.back(), a);
        }
    }
    return groups;
}

const char* GetTypeIp(float rCC, float rO1N1, float rO1N2, float rO2N1, float rO2N2) {
    // As wide as the records' class field.
    static const char kClass[4][15] = {"Salt bridge", " C-C bridge", " N-O bridge", "LR ion-pair"};
    // Bonding is a strict test (< 4) but the centroid test is inclusive (<= 4): an O-N distance of
    // exactly 4.0 is not bonded.
    const bool bonded = rO1N1 < kBridge || rO1N2 < kBridge || rO2N1 < kBridge || rO2N2 < kBridge;
    // For example, rCC 3.8 with rO1N1 2.9 gives a salt bridge; rCC 3.8 with every O-N at 4.0 or
    // more gives a C-C bridge; rCC 6.0 with rO2N2 3.5 gives an N-O bridge.
    if (rCC <= kBridge) return bonded ? kClass[0] : kClass[1];
    return bonded ? kClass[2] : kClass[3];
}

char IonPairLetter(const char* type) {
    // The tests match the texts of GetTypeIp; any other text, including the long-range class,
    // falls through to 'i'.
    if (std::strstr(type, "Salt")) return 's';
    if (std::strstr(type, "N-O")) return 'n';
    if (std::strstr(type, "C-C")) return 'c';
    return 'i';
}

void AssignIonPairs(IonPairTables& t) {
    t.pairs.clear();
    t.summaries.clear();
    const std::vector<ChargedGroupRecord>& g = t.groups;
    for (size_t i = 0; i < g.size(); ++i) {
        // Groups come model by model, so the partners of i end at the first
        // group of another model.
        for (size_t k = i + 1; k < g.size() && g[k].position == g[i].position; ++k) {
            IonPairRecord pair;
            // Checking charges first means measurePair only ever sees one acid and one base, which
            // its choice of p and n relies on.
            if (!oppositeCharges(g[i], g[k]) || !measurePair(g[i], g[k], pair)) continue;
            pair.serial = static_cast<int>(t.pairs.size());
            t.pairs.push_back(pair);
            addToSummary(t.summaries, pair);
        }
    }
}

void GetTypeS(IonPairSummary& s) {
    // A summary with no pairs keeps its zero sums and its first type.
    if (s.count < 1) return;
    // Every measure, including theta, becomes its mean over the pairs that were counted.
    for (float* sum : {&s.rCC, &s.rO1N1, &s.rO1N2, &s.rO2N1, &s.rO2N2, &s.theta}) *sum /= static_cast<float>(s.count);
    s.type = GetTypeIp(s.rCC, s.rO1N1, s.rO1N2, s.rO2N1, s.rO2N2);
}

void PrintIoG(std::FILE* out, const std::vector<ChargedGroupRecord>& groups) {
    const auto print3 = [out](const float v[3]) {
        for (int c = 0; c < 3; ++c) std::fprintf(out, "%8.3f", v[c]);
    };
    for (const ChargedGroupRecord& g : groups) {
        std::fprintf(out, "\n Model: %3d %s", g.position, g.chain.c_str());
        std::fprintf(out, " %3s %3s", g.numberText().c_str(), g.resName.c_str());
        std::fprintf(out, "  CA: ");
        print3(g.ca);
        std::fprintf(out, "  Centroid:");
        print3(g.centroid);
        std::fprintf(out, "  Vcent-ca:");
        print3(g.vector);
    }
    std::fprintf(out, "\n");
}

void PrintPairs(std::FILE* out, IonPairTables& t) {
    std::fprintf(out, "\n Number of possible ion pairs: %d", static_cast<int>(t.pairs.size()));
    // The per-pair list is printed only when DEBUG is negative; the count above it is always
    // printed.
    if (DEBUG < 0) {
        for (const IonPairRecord& p : t.pairs) {
            std::fprintf(out, "\n Model: %3d", p.position);
            std::fprintf(out, "  %3s %s %3s -- %3s %s %3s ", p.side1.resName.c_str(), p.side1.chain.c_str(),
                         p.side1.numberText().c_str(), p.side2.resName.c_str(), p.side2.chain.c_str(),
                         p.side2.numberText().c_str());
            std::fprintf(out, "  %-12s ", p.type.c_str());
            std::fprintf(out, "  [%7.2f   %7.2f %7.2f %7.2f %7.2f %7.2f]", p.theta, p.rCC, p.rO1N1, p.rO1N2, p.rO2N1,
                         p.rO2N2);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out,
                 "\n\n ~~~~~~  Summary ~~~~~    s: salt bridge, n: n-o bridge, c: c-c bridge, i: long range ion pair");
    std::fprintf(out, "\n  No      Res1       Res2  %70s   theta     rCC  rO1N1  rO1N2  rO2N1  rO2N2", " ");
    int listed = 0;
    for (IonPairSummary& s : t.summaries) {
        // Every summary is averaged and reclassed, including those that are not listed below.
        GetTypeS(s);
        // With the threshold at 5, a pair found in 5 models is left out and one found in 6 is
        // listed.
        if (s.count <= kListedAbove) continue;
        // The printed number counts only listed summaries, so it can differ from serial.
        std::fprintf(out, "\n %3d   [%3s %s%3s] [%3s %s%3s]", ++listed, s.side1.resName.c_str(), s.side1.chain.c_str(),
                     s.side1.numberText().c_str(), s.side2.resName.c_str(), s.side2.chain.c_str(),
                     s.side2.numberText().c_str());
        // The presence string keeps the width of a 40-model ensemble, so the
        // columns after it line up whatever the ensemble.
        std::fprintf(out, " %12s %-40s", s.type.c_str(), s.presence.text().c_str());
        std::fprintf(out, "%2ds %2dn %2dc %2di", s.nSalt, s.nNO, s.nCC, s.nLR);
        std::fprintf(out, " [%6.2f %7.2f%7.2f%7.2f%7.2f%7.2f]", s.theta, s.rCC, s.rO1N1, s.rO1N2, s.rO2N1, s.rO2N2);
    }
    std::fprintf(out, "\n\n");
}

}  // namespace quillon
