// Random distance restraints drawn from a template model: pairs of heavy
// atoms in different residues, each bounded by its template distance minus
// and plus 10 %, which become the distance-restraint list for carrying over
// to a homologous target.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace quillon {

// The largest template and the most restraints the sampling takes on.
constexpr int kMaxTemplateAtoms = 20000;
constexpr int kMaxTemplateRestraints = 200000;

// An atom pair of the model key_model (1-based indices, first < second).
using TemplatePair = std::pair<int, int>;

// Up to `wanted` distinct pairs of heavy atoms of key_model in different
// residues, from 1.9 to `longest` Angstrom apart, drawn with ran1 from
// `seed` (a copy: the caller's seed stays). The drawing gives up after
// 100 x wanted draws in a row without a new pair, so a model that offers
// fewer pairs ends it. Sorted by first and then second atom.
std::vector<TemplatePair> DrawTemplatePairs(int wanted, int64_t seed, float longest);

// Replaces the distance restraints by one restraint per pair, bounds d -+ 10 %
// of the pair's distance d in key_model, named as the model names the atoms
// and given their library names (libCount records, IUPAC).
void ReplaceNoesByPairs(const std::vector<TemplatePair>& pairs, int libCount);

}  // namespace quillon
