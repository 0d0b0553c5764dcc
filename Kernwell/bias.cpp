/*
 * Measures how far one chosen model lies from the rest of the ensemble, domain by domain. For each
 * domain, fittedOntoMedian picks a median model other than the chosen one, fits the remaining
 * models onto it, and a mean Pdb of those others is built. CalculateBias fits the chosen model
 * onto that mean. CalculateX2 turns per-atom deviation ratios into log ratios, stores them in
 * local_X2s at slot curGlobalModel, and averages those of domain atoms. WriteLocalpValues converts
 * each atom's replicate series into a normal-tail p-value, stores it as a B factor and writes the
 * model.
 */
#include "Kernwell/bias.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "Kernwell/ensemble.h"
#include "Kernwell/task_files.h"
#include "model/state.h"

namespace quillon {

std::map<std::string, std::vector<float>> local_X2s;
std::size_t curGlobalModel = 0;

namespace {

// A full reset empties the replicate table and returns to the first replicate, so log ratios of
// one analysis never mix with a previous one.
const ResetHook forgetChiSquare(ResetScope::FullReset, [] {
    local_X2s.clear();
    curGlobalModel = 0;
});

// 1 + d1 z + ... + d6 z^6 (Abramowitz and Stegun 26.2.19)
double tailPolynomial(double z) {
    static const double d[6] = {0.049867347, 0.0211410061, 0.0032776263, 0.0000380036, 0.0000488906, 0.0000053830};
    // power steps through z, z^2, up to z^6 as the six coefficients are taken in order.
    double sum = 1.0, power = 1.0;
    for (double coefficient : d) {
        power *= z;
        sum += coefficient * power;
    }
    return sum;
}

bool enoughModels(std::size_t count) {
    // Three models leave at least one model that is neither the chosen one nor the median, so the
    // mean in fittedOntoMedian never comes from an empty list.
    if (count >= 3) return true;
    std::printf("  --Kernwell(): the bias and the chi-square of one model need at least three models\n");
    return false;
}

}  // namespace

float NormSample2pValue(const std::vector<float>& values) {
    if (values.size() < 2) return 0.5f;
    const std::size_t k = values.size() - 1;
    float sum = 0, squares = 0;
    for (std::size_t i = 0; i < k; ++i) {
        sum += values[i];
        squares += values[i] * values[i];
    }
    const float mean = sum / static_cast<float>(k);
    const float sigma = static_cast<float>(std::sqrt((squares - mean * sum) / (static_cast<double>(k) - 1.0)));
    // A z that is not a number, as when the computed spread and the difference from the mean are
    // both zero, fails both tests below and gives 0.5.
    const float z = (values.back() - mean) / sigma;
    if (z > 0) return static_cast<float>(0.5 * std::pow(tailPolynomial(z), -16.0));
    if (z < 0) return static_cast<float>(1.0 - 0.5 * std::pow(tailPolynomial(-z), -16.0));
    return 0.5f;
}

// Model numbers are 1-based; 0 and numbers past the ensemble fall back to the first model.
std::size_t ensemble::modelIndex(std::size_t modelNumber) const {
    return modelNumber >= 1 && modelNumber <= models.size() ? modelNumber - 1 : 0;
}

// The median comes from pairwise fitted deviations with the chosen model excluded. Every model
// except the median and the chosen one is moved onto the median over the domain atoms, while the
// chosen model stays where it is. The returned list holds neither of the two.
PdbList ensemble::fittedOntoMedian(const std::vector<atom*>& domain, std::size_t chosen, std::size_t& median) {
    median = medianModel(pairDeviations(domain), static_cast<float>(domain.size()), chosen);
    PdbList others;
    for (std::size_t j = 0; j < models.size(); ++j) {
        if (j == median || j == chosen) continue;
        models[median]->SuperimposeOntoThis(*models[j], domain);
        others.push_back(models[j]);
    }
    return others;
}

float ensemble::CalcDomainBias(const std::vector<atom*>& domain, std::size_t chosen) {
    std::size_t median = 0;
    const PdbList others = fittedOntoMedian(domain, chosen, median);
    // The mean is built from the fitted others only, so the chosen model does not pull the
    // reference toward itself.
    Pdb mean(others);
    const float deviation = mean.SuperimposeOntoThis(*models[chosen], domain);
    mean.SetBFactorsFromCoordErrors({models[chosen]});
    return deviation;
}

float ensemble::CalculateBias(const std::string& base, std::size_t modelNumber) {
    if (!enoughModels(models.size())) return 0.0f;
    const std::size_t chosen = modelIndex(modelNumber);
    const DomainPass pass = {"  --Kernwell(): CalculateBias()  cannot write superimposition using domain # %u to "
                             "NON-EXISTING file %s\n",
                             DomainPass::Found::Plain, false};
    const float joint = overDomains(base, pass, [&](const std::vector<atom*>& d) { return CalcDomainBias(d, chosen); });
    // The chosen model's B factors are copied to every model; then the chosen model alone is
    // written to base_b.pdb.
    writeBack(*models[chosen]);
    writeModelWithBFactors(base, *models[chosen],
                           "  --Kernwell(): CalculateBias() cannot write desired model with b-factors to "
                           "NON-EXISTING file\n");
    return JointRmsd(joint, domainAtoms.size());
}

float ensemble::CalcDomainX2(const std::vector<atom*>& domain, std::size_t chosen, std::size_t& count,
                             float& squaredDeviations) {
    std::size_t median = 0;
    const PdbList others = fittedOntoMedian(domain, chosen, median);
    if (!jackknife)
        std::printf("  --Kernwell(): jackknifing: Median model for current domain is model #%zu\n", median + 1);
    Pdb mean(others);
    // Every model, the median and the chosen one included, is fitted onto the mean, but only the
    // chosen model's deviation feeds the printed RMSD.
    for (std::size_t j = 0; j < models.size(); ++j) {
        const float deviation = mean.SuperimposeOntoThis(*models[j], domain);
        if (j == chosen) squaredDeviations += deviation;
    }
    // The loop below reads the B factors left after these calls on the chosen model and on the
    // last of the others, which serves as the spread.
    mean.SetBFactorsFromCoordErrors({models[chosen]});
    mean.SetBFactorsFromCoordErrors(others);

    std::set<std::string> inDomain;
    for (const atom* a : domain) inDomain.insert(a->GetAtomDescription());
    float sum = 0;
    std::size_t zero = 0;
    for (const auto& [key, own] : models[chosen]->atomsByName()) {
        const atom* spread = others.back()->Find(key);
        if (!spread) continue;
        // A deviation of 0 on either side has no log ratio.
        if (!(own->bFactor > 0) || !(spread->bFactor > 0)) {
            ++zero;
            continue;
        }
        // Example: own 0.4 and spread 0.2 give log 2, about 0.69; an atom closer than the spread
        // gives a negative value. The !(x > 0) tests above also skip NaN B factors.
        const float v = std::log(own->bFactor / spread->bFactor);
        // Only atoms of this domain count toward the mean, but every matched atom gets its log
        // ratio as B factor and in local_X2s.
        if (inDomain.count(key)) {
            sum += v;
            ++count;
        }
        own->bFactor = v;
        std::vector<float>& replicates = local_X2s[key];
        // An atom seen again in the same replicate, as from a later domain, keeps the smaller log
        // ratio. The first value of a replicate is appended.
        if (curGlobalModel < replicates.size()) {
            if (v < replicates[curGlobalModel]) replicates[curGlobalModel] = v;
        } else {
            replicates.push_back(v);
        }
    }
    if (zero > 0) std::printf("  --Kernwell(): %zu atoms without a deviation left out of the log ratios\n", zero);
    return sum;
}

float ensemble::CalculateX2(const std::string& base, std::size_t modelNumber, std::size_t& count) {
    // count is reset here and summed over all domains by CalcDomainX2. The result is the mean log
    // ratio over every domain atom found, or 0 when there are none.
    count = 0;
    if (!enoughModels(models.size())) return 0.0f;
    const std::size_t chosen = modelIndex(modelNumber);
    float squaredDeviations = 0;
    const DomainPass pass = {"  --Kernwell(): CalculateX2  cannot write superimposition using domain # %u to file %s\n",
                             DomainPass::Found::None, false};
    const float total = overDomains(base, pass, [&](const std::vector<atom*>& d) {
        return CalcDomainX2(d, chosen, count, squaredDeviations);
    });
    if (!jackknife)
        std::printf("  --Kernwell(): RMSD between specified model and average of other models is %g\n",
                    JointRmsd(squaredDeviations, domainAtoms.size()));
    return count > 0 ? total / static_cast<float>(count) : 0.0f;
}

void ensemble::WriteLocalpValues(const std::string& base, std::size_t chosen) {
    // chosen is a 0-based index here, unlike the 1-based modelNumber of the other entry points; an
    // index out of range writes nothing.
    if (chosen >= models.size()) return;
    OwnedFile values = OpenTaskOutput(base + ".local_pValues");
    if (!values)
        std::fprintf(stderr,
                     "  --Kernwell(): WriteLocalpValues()  cannot write p-values to separate file: program may crash "
                     "trying to do so\n");
    for (const auto& [key, a] : models[chosen]->atomsByName()) {
        const auto found = local_X2s.find(key);
        const float p = found == local_X2s.end() ? 0.5f : NormSample2pValue(found->second);
        // p = 0.5 maps to 45 and p of about 0.023 to about 88, so atoms whose last log ratio
        // stands high get high B values. Atoms without replicates take p = 0.5 and thus 45.
        a->bFactor = static_cast<float>(90.0 - 90.0 * p);
        // A failed open loses only the p-value list; the B factors are still set and the model is
        // still written.
        if (values) std::fprintf(values.get(), "%s  %g\n", key.c_str(), p);
    }
    if (values) FinishTaskOutput(values);
    writeModelWithBFactors(base, *models[chosen],
                           "  --Kernwell(): WriteLocalpValues()  cannot write desired model with p-Values to "
                           "NON-EXISTING file\n");
}

}  // namespace quillon
