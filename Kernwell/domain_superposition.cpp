/*
 * Fits the ensemble's models domain by domain and writes each fit. overDomains walks domains 1 to
 * DomainCount, opening one output per domain, running a fit callback on DomainAtoms and writing
 * all models as they then stand. Because the fits move models in place, each file holds the models
 * as fitted on its own domain. pairDeviations and medianModel choose the model with the smallest
 * summed RMSD to the rest, and the SuperimposeDomain overloads fit onto that median or onto a
 * given reference. writeBack and writeModelWithBFactors end a pass by spreading one model's B
 * factors and writing base_b.pdb.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Kernwell/ensemble.h"
#include "Kernwell/task_files.h"
#include "Kernwell/write_back.h"
#include "core/failure.h"

namespace quillon {

std::vector<atom*> ensemble::DomainAtoms(unsigned domain) const {
    std::vector<atom*> found;
    const auto range = domainAtoms.equal_range(domain);
    for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
    return found;
}

// Domains are multimap keys, so the largest key serves as the count; 0 when no atom has a domain.
unsigned ensemble::DomainCount() const { return domainAtoms.empty() ? 0 : domainAtoms.rbegin()->first; }

std::vector<float> ensemble::pairDeviations(const std::vector<atom*>& domain) const {
    // Each model's domain atoms, centred on their own mean, once.
    std::vector<std::vector<float>> centred(models.size());
    for (std::size_t m = 0; m < models.size(); ++m) {
        std::vector<atom*> found;
        for (const atom* a : domain)
            if (atom* same = models[m]->Find(a->GetAtomDescription())) found.push_back(same);
        Vec3 sum;
        for (const atom* a : found) sum = sum + PointOf(a->xyz);
        // An empty list keeps the zero sum as its centre rather than dividing by zero.
        const Vec3 centre = found.empty() ? sum : sum / static_cast<double>(found.size());
        for (const atom* a : found) {
            centred[m].push_back(static_cast<float>(a->xyz[0] - centre.x));
            centred[m].push_back(static_cast<float>(a->xyz[1] - centre.y));
            centred[m].push_back(static_cast<float>(a->xyz[2] - centre.z));
        }
    }
    const PackedTriangle pairs(models.size());
    std::vector<float> deviations(pairs.size());
    for (std::size_t i = 0; i < models.size(); ++i)
        for (std::size_t j = i + 1; j < models.size(); ++j)
            deviations[pairs(i, j)] = FittedSquaredDeviation(centred[i], centred[j]);
    return deviations;
}

// Each candidate's score is the sum of its RMSDs, sqrt(deviation / atomCount), to every other
// model except excluded; passing models.size() excludes none. Example with RMSDs A-B 1, A-C 2 and
// B-C 1.5: A scores 3, B 2.5 and C 3.5, so B is chosen. The strict < keeps the first on ties, and
// 0 is returned when no candidate remains.
std::size_t ensemble::medianModel(const std::vector<float>& deviations, float atomCount, std::size_t excluded) const {
    const PackedTriangle pairs(models.size());
    float best = FLT_MAX;
    std::size_t median = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (i == excluded) continue;
        float score = 0;
        for (std::size_t j = 0; j < models.size(); ++j)
            if (j != i && j != excluded) score += std::sqrt(deviations[pairs(i, j)] / atomCount);
        if (score < best) {
            best = score;
            median = i;
        }
    }
    return median;
}

float ensemble::SuperimposeDomain(const std::vector<atom*>& domain) {
    const float a = static_cast<float>(domain.size());
    const std::size_t median = medianModel(pairDeviations(domain), a, models.size());
    std::printf("  --Kernwell(): Median model for current domain is model #%zu\n", median + 1);
    for (std::size_t j = 0; j < models.size(); ++j)
        if (j != median) models[median]->SuperimposeOntoThis(*models[j], domain);
    Pdb mean(models);
    float total = 0;
    for (Pdb* model : models) total += std::sqrt(mean.SuperimposeOntoThis(*model, domain) / a);
    mean.SetBFactorsFromCoordErrors(models);
    const float meanRmsd = total / static_cast<float>(models.size());
    // The mean per-model RMSD, squared and multiplied by the atom count, lets callers treat the
    // result as a sum of squares. For a = 100 with RMSDs 1.0 and 2.0 the mean is 1.5 and the
    // result 225, which overDomains prints as sqrt(225 / 100) = 1.5.
    return meanRmsd * meanRmsd * a;
}

float ensemble::SuperimposeDomain(const std::vector<atom*>& domain, std::size_t reference) {
    const float a = static_cast<float>(domain.size());
    float total = 0;
    for (std::size_t j = 0; j < models.size(); ++j)
        if (j != reference) total += std::sqrt(models[reference]->SuperimposeOntoThis(*models[j], domain) / a);
    // B factors are set before the size check, so a single model still gets them. The reference's
    // own RMSD is not in the mean, hence models.size() - 1.
    models[reference]->SetBFactorsFromCoordErrors(models);
    if (models.size() < 2) return 0.0f;
    const float meanRmsd = total / static_cast<float>(models.size() - 1);
    return meanRmsd * meanRmsd * a;
}

void ensemble::writeBack(const Pdb& bSource) {
    // Domain tables are cleared first. Each model then takes the source's B factors and is passed
    // to BackToQuillon along with the first model.
    ClearDomainTables();
    for (Pdb* p : models) {
        p->SetBFactorsFromModel(bSource);
        BackToQuillon(*p, *models.front());
    }
}

// Example: domains of 100 and 50 atoms returning 225 and 50 give sqrt(275 / 150), about 1.35.
float JointRmsd(float sum, std::size_t atoms) { return atoms == 0 ? 0.0f : std::sqrt(sum / static_cast<float>(atoms)); }

float ensemble::overDomains(const std::string& base, const DomainPass& pass,
                            const std::function<float(const std::vector<atom*>&)>& fit) {
    float sum = 0;
    for (unsigned d = 1; d <= DomainCount(); ++d) {
        const std::string name = DomainFileName(base, d);
        OwnedFile out = OpenTaskOutput(name);
        // An unopened file skips the domain entirely: no fit, no move of the models and no term in
        // the sum.
        if (!out) {
            std::fprintf(stderr, pass.unopened, d, name.c_str());
            continue;
        }
        const std::vector<atom*> domain = DomainAtoms(d);
        const float r = fit(domain);
        sum += r;
        const double rmsd = std::sqrt(r / static_cast<float>(domain.size()));
        // Found::None prints nothing for the domain.
        if (pass.found == DomainPass::Found::Padded)
            std::printf("  --Kernwell(): found %5zu atoms in domain %u, [RMSD (core): %g]\n", domain.size(), d, rmsd);
        else if (pass.found == DomainPass::Found::Plain)
            std::printf("  --Kernwell(): found %zu atoms in domain %u, [RMSD (core): %g]\n", domain.size(), d, rmsd);
        if (pass.bFactorsFromLast)
            for (Pdb* p : models) p->SetBFactorsFromModel(*models.back());
        // A file that cannot be written whole is not kept.
        if (WriteModels(out, models, "END \n")) FinishTaskOutput(out);
    }
    return sum;
}

void ensemble::writeModelWithBFactors(const std::string& base, Pdb& model, const char* unopened) {
    // A failed open only reports the given message; no file is written.
    if (OwnedFile out = OpenTaskOutput(base + "_b.pdb")) {
        if (WriteModels(out, {&model}, "END\n")) FinishTaskOutput(out);
    } else {
        std::fprintf(stderr, "%s", unopened);
    }
}

float ensemble::SuperimposeEnsemble(const std::string& base) {
    const DomainPass pass = {"  --Kernwell(): SuperimposeEnsemble() cannot write superimposition using domain # %u to "
                             "NON-EXISTING file %s\n",
                             DomainPass::Found::Padded, true};
    const float joint = overDomains(base, pass, [this](const std::vector<atom*>& d) { return SuperimposeDomain(d); });
    // The last model's B factors are copied to every model, and copied again to the first model
    // just before it is written.
    writeBack(*models.back());
    models.front()->SetBFactorsFromModel(*models.back());
    writeModelWithBFactors(base, *models.front(),
                           "  --Kernwell(): SuperimposeEnsemble()  cannot write first model with b-factors to "
                           "NON-EXISTING file\n");
    return JointRmsd(joint, domainAtoms.size());
}

float ensemble::SuperimposeEnsemble(const std::string& base, std::size_t modelNumber) {
    // The same 1-based mapping as modelIndex: 0 or a number past the end picks the first model.
    const std::size_t reference = modelNumber >= 1 && modelNumber <= models.size() ? modelNumber - 1 : 0;
    const DomainPass pass = {"  --Kernwell(): SuperimposeEnsemble() cannot write superimposition using domain # %u to "
                             "NON-EXISTING file %s\n",
                             DomainPass::Found::Plain, false};
    const float joint = overDomains(base, pass,
                                    [&](const std::vector<atom*>& d) { return SuperimposeDomain(d, reference); });
    writeBack(*models.back());
    models[reference]->SetBFactorsFromModel(*models.back());
    writeModelWithBFactors(base, *models[reference],
                           "  --Kernwell(): SuperimposeEnsemble() cannot write desired model with b-factors to "
                           "NON-EXISTING file\n");
    return JointRmsd(joint, domainAtoms.size());
}

}  // namespace quillon
