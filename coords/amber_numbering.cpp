/*
 * Gives model 1's atoms AMBER-order numbers in one pass and copies them by position into every
 * model's serials. Each unnumbered heavy atom takes the next number, followed at once by the
 * hydrogens bound to it. The carbonyl C and O are held back until a later atom is neither carbonyl
 * nor an unnumbered heavy atom, or until the end.
 */
#include "coords/amber_numbering.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/coordinate_math.h"
#include "model/residues.h"
#include "core/failure.h"
#include "model/models_held.h"
#include "model/state.h"

namespace quillon {

namespace {

// A hydrogen lies within this of the heavy atom it is bound to (farther in
// cysteines, whose SG carries a longer bond).
constexpr double kBondToHydrogen = 1.19, kBondToHydrogenInCysteine = 1.35;
// How many atoms after a heavy atom are looked at for its hydrogens.
constexpr int kHydrogensLookedAt = 30;

// Matches " C  " and any other name with "C" then a blank in its second and third characters.
bool isCarbonylCarbon(const char* name) { return name[1] == 'C' && name[2] == ' '; }
// Accepts " O  " as well as names such as " OT1" and " OXT".
bool isCarbonylOxygen(const char* name) {
    return name[1] == 'O' && (name[2] == ' ' || name[2] == 'T' || name[2] == 'X');
}
bool isHeavy(const PDBRecord& a) { return std::strstr(a.atomType.c_str(), "heavy") != nullptr; }

class AmberOrder {
public:
    explicit AmberOrder(const std::vector<PDBRecord>& atoms, int count)
        : atoms_(atoms), count_(count), number_(count + 1, 0) {}
    const std::vector<int>& run();

private:
    const std::vector<PDBRecord>& atoms_;
    int count_;
    std::vector<int> number_;
    int next_ = 0;
    int carbon_ = 0, oxygen_ = 0;  // the carbonyl atoms held back

    // Index 0 means nothing is held, and a number once given is never replaced, so giving a held
    // atom twice is harmless.
    void give(int k) {
        if (k > 0 && number_[k] == 0) number_[k] = ++next_;
    }
    void hydrogensOf(int k);
};

const std::vector<int>& AmberOrder::run() {
    for (int k = 1; k <= count_; ++k) {
        const char* name = atoms_[k].atomName.c_str();
        if (isCarbonylCarbon(name)) carbon_ = k;
        else if (isCarbonylOxygen(name))
            oxygen_ = k;
        else if (isHeavy(atoms_[k]) && number_[k] == 0) {
            give(k);
            hydrogensOf(k);
        } else {
            // A hydrogen already numbered, or a heavy atom already numbered, releases the held
            // carbonyl atoms here.
            give(carbon_);
            give(oxygen_);
        }
    }
    give(carbon_);
    give(oxygen_);
    return number_;
}

void AmberOrder::hydrogensOf(int k) {
    const PDBRecord& heavy = atoms_[k];
    const double bond = std::strstr(heavy.resName.c_str(), "CYS") ? kBondToHydrogenInCysteine : kBondToHydrogen;
    // Looks at most 30 atoms ahead and stops at the first atom of another residue; the bond limit
    // is 1.19 Å, or 1.35 Å in cysteine.
    for (int j = k + 1; j <= count_ && j <= k + kHydrogensLookedAt && ResidueKeyOf(atoms_[j]) == ResidueKeyOf(heavy);
         ++j)
        if (Distance(PointOf(heavy.xyz), PointOf(atoms_[j].xyz)) <= bond) give(j);
}

}  // namespace

bool AmberIATs() {
    if (!IsThereAModel() || MODELS.size() < 2 || MODELS[1].natoms < 1) {
        std::printf("  > AmberIATs(): ** NO model read, nothing numbered\n");
        MarkCommandFailed();
        return false;
    }
    key_model = 1;
    std::printf("\n -- AmberIATs(), debug %d \n", DEBUG);
    const ModelRecord& first = MODELS[1];
    const std::vector<int> numbers = AmberOrder(first.PDB, first.natoms).run();
    for (int k = 1; k <= first.natoms; ++k)
        if (numbers[k] == 0) {
            const PDBRecord& a = first.PDB[k];
            std::printf(" not assigned  %5s %5d %5d res %3d %3s\n", a.atomName.c_str(), k, a.serial, a.resNum,
                        a.resName.c_str());
        }
    // The k-th atom of each model gets model 1's k-th number; atoms beyond model 1's count keep
    // their serials.
    for (int m : EveryModelSlot())
        for (int k = 1; k <= first.natoms && k <= MODELS[m].natoms; ++k) MODELS[m].PDB[k].serial = numbers[k];
    return true;
}

}  // namespace quillon
