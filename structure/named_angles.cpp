#include "structure/named_angles.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <strings.h>

#include "model/atom_index.h"
#include "core/coordinate_math.h"
#include "model/geometry.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/models_held.h"
#include "model/state.h"

namespace quillon {

namespace {

struct AtomSpec {
    const char* residue;
    const char* name;
};

bool measurable(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

// False, after ProcessAnyAtom's message, when a specification cannot be
// held; checked once, not for every candidate atom.
template <size_t N>
bool specificationsFit(const std::array<AtomSpec, N>& specs, int firstModel, int lastModel) {
    for (int m = firstModel; m <= lastModel; ++m) {
        if (!measurable(m)) continue;
        for (const AtomSpec& s : specs)
            if (!ProcessAnyAtom(0, s.residue, s.name, 1, MODELS[m])) return false;
        return true;
    }
    return true;
}

// Calls visit with every tuple of pairwise different atoms of the model that
// match the specifications, nested in their order; the first specification
// gives the anchor residue ("#" its atom's own) of "#" and "i1" in the
// others, whose atoms are found once per anchor.
template <size_t N>
void forEachMatch(int model, const std::array<AtomSpec, N>& specs,
                  const std::function<void(const std::array<int, N>&)>& visit) {
    const int held = HeldAnchor();
    std::map<int, std::array<std::vector<int>, N>> byAnchor;
    std::array<int, N> chosen{};
    for (int first : AtomsMatching(model, specs[0].residue, specs[0].name, held, true)) {
        const int anchor = AnchorOf(specs[0].residue, MODELS[model].PDB[first], held);
        auto known = byAnchor.find(anchor);
        if (known == byAnchor.end()) {
            std::array<std::vector<int>, N> atoms;
            for (size_t d = 1; d < N; ++d) atoms[d] = AtomsMatching(model, specs[d].residue, specs[d].name, anchor);
            known = byAnchor.emplace(anchor, std::move(atoms)).first;
        }
        const std::array<std::vector<int>, N>& atoms = known->second;
        chosen[0] = first;
        std::function<void(size_t)> level = [&](size_t depth) {
            if (depth == N) {
                visit(chosen);
                return;
            }
            for (int a : atoms[depth]) {
                bool repeated = false;
                for (size_t d = 0; d < depth; ++d) repeated = repeated || chosen[d] == a;
                if (repeated) continue;
                chosen[depth] = a;
                level(depth + 1);
            }
        };
        level(1);
    }
}

// Runs measure over the chosen models, each as key_model with the atom
// bound of the geometry routines covering all of its atoms; key_model is
// given back afterwards.
template <size_t N>
void measureModels(int first, int last, const std::array<AtomSpec, N>& specs,
                   const std::function<void(int, const std::array<int, N>&)>& measure) {
    const ScopedKeyModel keep;
    for (int m : ModelsMeasuredIn(first, last, "ANGLES")) {
        if (!measurable(m)) continue;
        key_model = m;
        forEachMatch<N>(m, specs, [&](const std::array<int, N>& atoms) { measure(m, atoms); });
    }
}

std::string atomLabel(int model, int atom) {
    const PDBRecord& a = MODELS[model].PDB[atom];
    char buf[48];
    std::snprintf(buf, sizeof buf, "[%s %3s %-4s]", a.chain.c_str(), a.numberText().c_str(), a.atomName.c_str());
    return buf;
}

// The average of a standard angle, written as a line of a geometry library
// when the names are given in lower case as below.
const char* libraryLabel(const char* a1, const char* a2, const char* a3) {
    static const struct {
        const char* names[3];
        const char* label;
    } kLabels[] = {
        {{"h", "n", "ca"}, "             h*n*ct     "},   {{"n", "ca", "ha"}, "             n*ct*hc    "},
        {{"n", "ca", "cb"}, "             n*ct*ct    "},  {{"n", "ca", "c"}, "             n*ct*c     "},
        {{"ca", "cb", "hb"}, "             ct*ct*hc   "}, {{"ca", "c", "n"}, "             ct*c*n     "},
        {{"c", "n", "h"}, "             c*n*h      "},
    };
    for (const auto& l : kLabels)
        if (std::strcmp(a1, l.names[0]) == 0 && std::strcmp(a2, l.names[1]) == 0 && std::strcmp(a3, l.names[2]) == 0)
            return l.label;
    return nullptr;
}

void writeLine(std::FILE* out, const char* fileLine, const char* screenLine) {
    if (out) std::fputs(fileLine, out);
    std::fputs(screenLine, stdout);
}

}  // namespace

bool ModelRangeOf(const char* text, int& first, int& last) {
    if (text && std::strcmp(text, "*") == 0) {
        if (AverageModel < 1) return false;
        first = 1;
        last = total_models;
        return true;
    }
    const int n = text ? std::atoi(text) : 0;
    if (n < 0 || n > AverageModel) return false;
    first = last = n;
    return true;
}

int any_angle(const char* models, const char* res1, const char* atom1, const char* res2, const char* atom2,
              const char* res3, const char* atom3, std::FILE* out, int list) {
    int first = 0, last = 0;
    if (!ModelRangeOf(models, first, last)) {
        std::printf("> ANY_ANGLE: no such model in memory ");
        return 0;
    }
    const std::array<AtomSpec, 3> specs = {{{res1, atom1}, {res2, atom2}, {res3, atom3}}};
    if (!specificationsFit(specs, first, last)) return 0;
    // Single precision, as the statistics have always been kept.
    int count = 0;
    float sum = 0.0f, lowest = 9999.09f, highest = -9999.09f;
    measureModels<3>(first, last, specs, [&](int m, const std::array<int, 3>& a) {
        const float angle = static_cast<float>(angulo(a[0], a[1], a[2]) / kDegree);
        if (list) {
            char line[160];
            std::snprintf(line, sizeof line, "  MDL %2d %s  %s  %s ANGLE:%8.2f\n", m, atomLabel(m, a[0]).c_str(),
                          atomLabel(m, a[1]).c_str(), atomLabel(m, a[2]).c_str(), angle);
            writeLine(out, line, line);
        }
        ++count;
        sum += angle;
        if (angle <= lowest) lowest = angle;
        if (angle >= highest) highest = angle;
    });
    // No angle has no mean, and no extremes to print.
    if (count == 0) return 0;
    const float average = sum / static_cast<float>(count);
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "\n  Number of angles: %d (SUMM: %.3f, AVGE: %.3f) [Lwst: %.3f, Hghst: %.3f] \n", count, sum, average,
                  lowest, highest);
    std::fputs(summary, stdout);
    if (!out) return count;
    if (list) std::fputs(summary, out);
    else if (const char* label = libraryLabel(atom1, atom2, atom3))
        std::fprintf(out, "%s%10.1f\n", label, average);
    return count;
}

int any_dihedral(const char* models, const char* res1, const char* atom1, const char* res2, const char* atom2,
                 const char* res3, const char* atom3, const char* res4, const char* atom4, std::FILE* out) {
    int first = 0, last = 0;
    if (!ModelRangeOf(models, first, last)) {
        std::printf("> ANY_DIHE: no such model in memory ");
        return 0;
    }
    const std::array<AtomSpec, 4> specs = {{{res1, atom1}, {res2, atom2}, {res3, atom3}, {res4, atom4}}};
    if (!specificationsFit(specs, first, last)) return 0;
    int count = 0;
    measureModels<4>(first, last, specs, [&](int m, const std::array<int, 4>& a) {
        const float angle = static_cast<float>(dihang(a[0], a[1], a[2], a[3]) / kDegree);
        const std::string atoms = atomLabel(m, a[0]) + "  " + atomLabel(m, a[1]) + "  " + atomLabel(m, a[2]) + "  " +
                                  atomLabel(m, a[3]);
        char fileLine[200], screenLine[200];
        std::snprintf(fileLine, sizeof fileLine, " MDL %2d %s DIH:%8.2f\n", m, atoms.c_str(), angle);
        std::snprintf(screenLine, sizeof screenLine, "   MDL %2d %s DIH:%8.2f\n", m, atoms.c_str(), angle);
        writeLine(out, fileLine, screenLine);
        ++count;
    });
    return count;
}

namespace {

// The four name columns searched for: a blank and the first three letters
// of the name, its neighbour mark dropped ("C-" and "C" both search " C  ");
// the N-terminal "HT1" is "1H  ".
std::string searchName(const char* name) {
    std::string letters;
    for (const char* c = name ? name : ""; *c; ++c)
        if (*c != '+' && *c != '-' && *c != ' ') letters += *c;
    if (strcasecmp(letters.c_str(), "HT1") == 0) return "1H  ";
    std::string search = " " + letters.substr(0, 3);
    search.resize(4, ' ');
    return search;
}

}  // namespace

float CalcDihFromAtomNames(int model, const std::array<ResidueKey, 4>& residue,
                           const std::array<const char*, 4>& names) {
    const std::array<std::string, 4> search = {searchName(names[0]), searchName(names[1]), searchName(names[2]),
                                               searchName(names[3])};
    if (DEBUG > 0)
        std::printf("   ~~CalcDihFromAtomNames(): using [ %4s %4s %4s %4s] \n", search[0].c_str(), search[1].c_str(),
                    search[2].c_str(), search[3].c_str());
    if (!measurable(model)) return kUndefinedAngle;
    const ScopedKeyModel keep(model);
    const ModelRecord& m = MODELS[model];
    // The last atom of the model that qualifies, as a walk through the
    // model would leave it.
    std::array<int, 4> atom = {0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
        for (int i : AtomsOfResidue(model, residue[j].resNum)) {
            const PDBRecord& a = m.PDB[i];
            if (residue[j].takes(ResidueKeyOf(a)) && strncasecmp(a.atomName.c_str(), search[j].c_str(), 4) == 0)
                atom[j] = i;
        }
    for (int a : atom)
        if (a == 0) return kUndefinedAngle;
    return static_cast<float>(dihang(atom[0], atom[1], atom[2], atom[3]) / kDegree);
}

}  // namespace quillon
