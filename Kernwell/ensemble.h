// The ensemble of the well-defined-core analysis: its models, the atoms a
// mode letter keeps, and the interatomic variance matrix over them (how much
// the distance of each atom pair varies over the models). The core search
// (minimum kurtosis), the domain search (Ward clustering), the per-domain
// superposition and the bias and chi-square tasks work on it.
//
// The matrix holds one float per atom pair, computed once from the kept
// atoms' coordinates gathered into one models x atoms x 3 array; a row of the
// matrix is a view of it.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Kernwell/pdb.h"
#include "model/gathered_coords.h"

namespace quillon {

// Mode letters: the atoms an analysis uses.
constexpr char KW_ALL = 'a';       // every atom
constexpr char KW_BB = 'b';        // backbone atoms (atom::isBBAtom), the default
constexpr char KW_TRACE = 'c';     // CA atoms
constexpr char KW_HEAVY = 'h';     // atoms whose element is not H
constexpr char KW_NOE = 'n';       // hydrogen atoms
constexpr char KW_SELECTED = 's';  // selected atoms

// Whether the mode letter keeps the atom (no atom for an unknown letter).
bool KeptByMode(char mode, const atom& a);

// One atom pair over the models: the mean of its distance, the sample
// variance (divisor N - 1, the mean taken first, in double precision) and
// the smallest distance, from `count` distances `stride` apart.
struct constraint {
    constraint(const double* distances, std::size_t count, std::size_t stride);
    double mean = 0, variance = 0, minDistance = 0;
};

// The index of the 95th percentile among n sorted values: floor(0.95 n),
// n taken in single precision.
std::size_t Percentile95Index(std::size_t n);

// The RMSD over every domain atom from the sum of the domains' squared
// deviations: sqrt(sum / atoms), 0 without atoms.
float JointRmsd(float sum, std::size_t atoms);

class ensemble;

// Row i of the variance matrix: the variance of atom i's pair with every
// kept atom, in atom order, its own pair (0) included.
class IVM_row {
public:
    IVM_row(const ensemble& owner, std::size_t index) : owner_(&owner), index_(index) {}
    atom* rowAtom() const;
    std::size_t index() const { return index_; }
    std::size_t size() const;
    float variance(std::size_t j) const;
    // The whole row into out (size() values).
    void CopyTo(float* out) const;
    // The square root of the sorted row's value at floor(0.95 n).
    float Get95PercentileStdDev() const;
    // The variances to the power one third on the columns whose atoms the
    // set marks (by atom index), 0 elsewhere; one value per kept atom.
    void GetTransformedRowVector(std::vector<float>& out, const std::vector<bool>& inSet) const;

private:
    const ensemble* owner_;
    std::size_t index_;
};

class ensemble {
public:
    // The atoms of the list that the mode keeps and every model holds (by
    // key); the count of those some model lacks is printed and kept in
    // leftOut. The models stay the caller's.
    ensemble(char mode, const PdbList& models, const std::vector<atom*>& atoms, float prior, float criticalPrecision);

    // The variance of the pair of kept atoms i and j (0 for i == j).
    float Variance(std::size_t i, std::size_t j) const { return i == j ? 0.0f : variances_[triangle_(i, j)]; }
    // Row i of the matrix into out (one value per kept atom).
    void CopyRow(std::size_t i, float* out) const;
    ensemble(const ensemble&) = delete;
    ensemble& operator=(const ensemble&) = delete;

    // First pass: the threshold by minimum kurtosis, every row atom's order
    // parameter, the well-defined rows (coreRows), critical_OP and minimal_OP,
    // and the core residues in CoreRes. Returns epsilon.
    float Kernwell(char mode);
    // The whole analysis: the first pass, then the core rows clustered into
    // domains (domain numbers on the core atoms, domainAtoms, one line per
    // domain). epsilon and the single-domain probability come back through
    // the references; returns the number of domains.
    unsigned Kernwell(char mode, float& epsilonOut, float& pSingleDomain);

    // The atoms of domain d, in the order the domain search gave them.
    std::vector<atom*> DomainAtoms(unsigned domain) const;
    // The largest domain number (0: no domain).
    unsigned DomainCount() const;

    // Superposition of every model on the atoms of one domain, onto the mean
    // structure (through the median model) or onto model r (index from 0);
    // the last model takes the B factors of the spread. Returns the number
    // of atoms times the square of the models' mean RMSD.
    float SuperimposeDomain(const std::vector<atom*>& domain);
    float SuperimposeDomain(const std::vector<atom*>& domain, std::size_t reference);
    // Every domain in turn: its superposition written to base_domain_d.pdb,
    // then the models written back into MODELS (as the last domain left
    // them) and one model with its B factors to base_b.pdb. Onto the mean
    // structure, or onto model N (from 1). Returns the joint RMSD.
    float SuperimposeEnsemble(const std::string& base);
    float SuperimposeEnsemble(const std::string& base, std::size_t modelNumber);

    // Model r's sum of squared deviations over the domain from the mean of
    // the other models but their median; its B factors show each atom's.
    float CalcDomainBias(const std::vector<atom*>& domain, std::size_t chosen);
    // The bias of model N (from 1) over every domain, with the domain files,
    // the write-back and base_b.pdb; returns its joint RMSD. Needs three models.
    float CalculateBias(const std::string& base, std::size_t modelNumber);
    // The log ratios of model r's squared deviation to the others' mean
    // squared deviation, atom by atom (in its B factors and local_X2s);
    // returns their sum over the domain's atoms, counted in `count`.
    float CalcDomainX2(const std::vector<atom*>& domain, std::size_t chosen, std::size_t& count,
                       float& squaredDeviations);
    // The mean log ratio of model N (from 1) over the domains, with the
    // domain files. Needs three models.
    float CalculateX2(const std::string& base, std::size_t modelNumber, std::size_t& count);
    // The p value of every atom of model r (index from 0) from its log
    // ratios: base.local_pValues, and the model with B factors 90 - 90 p to
    // base_b.pdb.
    void WriteLocalpValues(const std::string& base, std::size_t chosen);

    PdbList models;
    std::multimap<unsigned, atom*> domainAtoms;
    std::vector<atom*> atoms;           // the kept atoms, in the order of the list
    std::vector<std::size_t> coreRows;  // the well-defined rows, in row order
    std::vector<IVM_row> rows;          // one per kept atom
    float epsilon = 0.01f;
    float prior, criticalPrecision;
    bool jackknife = false;  // the reduced ensemble of a chi-square run
    std::size_t leftOut = 0;
    // The kept atoms' counterparts, model by model: perModel[m][i] is kept
    // atom i in model m.
    std::vector<std::vector<atom*>> perModel;

private:
    void computeVariances();
    // The threshold of the grid whose counts have the smallest kurtosis
    // (0.01 when none is defined).
    float thresholdOfMinimumKurtosis() const;
    // Each row's count of variances below the limit, its own pair included.
    std::vector<std::size_t> countsBelow(float limit) const;
    // The transformed vectors of the core rows over the core columns, row
    // after row.
    std::vector<float> coreVectors() const;

    // The fitted squared deviations of every pair of models over the domain
    // (packed triangle over the models); the models stay where they are.
    std::vector<float> pairDeviations(const std::vector<atom*>& domain) const;
    // The model (other than `excluded`) with the smallest sum of RMSDs to the
    // other models but `excluded`; the first on ties.
    std::size_t medianModel(const std::vector<float>& deviations, float atomCount, std::size_t excluded) const;
    // The models but `chosen` and their median fitted onto the median.
    PdbList fittedOntoMedian(const std::vector<atom*>& domain, std::size_t chosen, std::size_t& median);
    // Index from 0 of model N; the first model for a number out of range.
    std::size_t modelIndex(std::size_t modelNumber) const;

    // What a task does for each domain besides its fit.
    struct DomainPass {
        const char* unopened;                            // message of a domain file that cannot be opened (%u, %s)
        enum class Found { None, Padded, Plain } found;  // the line of each domain
        bool bFactorsFromLast;  // the models take the last model's B factors before they are written
    };
    // Every domain: its file opened (or the message, the domain skipped),
    // fitted, reported and written. The sum of the fits' results.
    float overDomains(const std::string& base, const DomainPass& pass,
                      const std::function<float(const std::vector<atom*>&)>& fit);
    // The models written back into MODELS, after taking bSource's B factors.
    void writeBack(const Pdb& bSource);
    void writeModelWithBFactors(const std::string& base, Pdb& model, const char* unopened);

    PackedTriangle triangle_;
    std::vector<float> variances_;
};

}  // namespace quillon
