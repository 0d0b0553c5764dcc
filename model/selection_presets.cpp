#include "model/selection_presets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/atom_classes.h"
#include "model/resolve.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"

namespace quillon {

namespace {

bool named(const char* what, const char* key) { return what && std::strstr(what, key) != nullptr; }

int domainNumber(const PDBRecord& a) { return static_cast<int>(a.occRead); }

bool isBackbone(const PDBRecord& a) { return std::strstr(a.atomClass.c_str(), "back") != nullptr; }

void flagModel(ModelRecord& m) { m.selected = m.atomsSelected = m.selectedFlag3 = 1; }

// Every model with atoms, from 1 on.
template <typename Visit>
void forEachModel(Visit visit) {
    for (int k : EveryModelSlot()) visit(MODELS[k]);
}

// The count of backbone atoms that carry `mark`, per residue of model m by
// residue order index.
std::vector<char> markedBackbonePerResidue(const ModelRecord& m, uint8_t PDBRecord::*mark) {
    std::vector<char> count(m.nres + 2, 0);
    for (int i = 1; i <= m.natoms; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (isBackbone(a) && a.*mark && a.resIndex >= 0 && a.resIndex <= m.nres) ++count[a.resIndex];
    }
    return count;
}

void selectRangesOf(int domain, const char* what) {
    const std::string text = GetResidueRanges(domain, what).substr(0, 511);
    SelectRRnew(text.c_str());
}

}  // namespace

void SeleDomain(int domain, char verbose) {
    SelectionMade();
    int marked = 0, models = 0;
    forEachModel([&](ModelRecord& m) {
        flagModel(m);
        ++models;
        for (int i = 1; i <= m.natoms; ++i) {
            PDBRecord& a = m.PDB[i];
            a.selected = domainNumber(a) == domain;
            marked += a.selected;
        }
    });
    const std::string ranges = GetResidueRanges(domain, "selected");
    SelectRRnew(ranges.c_str());
    if (verbose)
        std::printf(" SelectDomain(): %d atoms in %s for domain %d\n", models ? marked / models : 0, ranges.c_str(),
                    domain);
}

void SeleCore(int domain, const char* what, char verbose) {
    SelectionMade();
    SelcAtoms = " in core ";
    int counted = 0;
    forEachModel([&](ModelRecord& m) {
        flagModel(m);
        // The core found is marked on its atoms before any expansion: the
        // core's residues are counted by that mark, the others by the
        // expanded-core mark.
        const std::vector<char> expanded = markedBackbonePerResidue(m, &PDBRecord::inCoreSelection);
        const std::vector<char> core = markedBackbonePerResidue(m, &PDBRecord::inDomain);
        for (int i = 1; i <= m.natoms; ++i) {
            PDBRecord& a = m.PDB[i];
            if ((domain != 0 && domainNumber(a) != domain) || !HeavyTypeExactly(a)) continue;
            const bool residueHeld = a.resIndex >= 0 && a.resIndex <= m.nres;
            const bool twoBackbone = residueHeld && expanded[a.resIndex] >= 2;
            const bool ofDomain = domain == 0 || a.domain == domain;
            if (named(what, "dao")) a.selected = a.inDaop;
            else if (named(what, "cor"))
                a.selected = residueHeld && core[a.resIndex] >= 2;
            else if (named(what, "exp"))
                a.selected = ofDomain && a.inCoreSelection && twoBackbone;
            else if (named(what, "wel"))
                a.selected = ofDomain && a.inExpanded && twoBackbone;
            else if (named(what, "all"))
                a.selected = 1;
            counted += a.selected;
        }
    });
    selectRangesOf(domain, what);
    if (verbose) std::printf(" SelectCore(%d): %5d ats  %s ", domain, counted, BestSupRes.c_str());
}

void SeleDomainCore(int domain, const char* what, char verbose) {
    SelectionMade();
    SelcAtoms = " in core ";
    int counted = 0;
    forEachModel([&](ModelRecord& m) {
        flagModel(m);
        for (int i = 1; i <= m.natoms; ++i) {
            PDBRecord& a = m.PDB[i];
            if (!HeavyTypeExactly(a)) continue;
            if (Multidomain && InOtherDomain(domain, a.chainNumber, a.resNum)) continue;
            const bool ofDomain = domain != 0 && domainNumber(a) == domain;
            if (named(what, "dao")) {
                a.inCoreSelection = a.selected = a.inDaop;
            } else if (named(what, "cor")) {
                // Domain 0 is the core of every domain, the starting set of
                // an expansion without a domain.
                const bool inCore = domain == 0 ? domainNumber(a) >= 1 : ofDomain;
                a.inDomain = a.inCoreSelection = a.selected = inCore;
            } else if (named(what, "exp")) {
                a.inCoreSelection = a.selected = ofDomain;
            } else if (named(what, "wel") && ofDomain && a.inExpanded) {
                a.inCoreSelection = a.selected = 1;
            }
            counted += a.selected;
        }
    });
    // The ranges cover every atom selected: a fit pairs only the selected
    // atoms inside them, and the core holds residues with one atom in it.
    selectRangesOf(domain, "selected");
    if (verbose) std::printf(" SeleDomainCore(dom. %2d): %5d ats  %s ", domain, counted, BestSupRes.c_str());
}

void SeleAligned(const char* ranges, int a, int b, const char* word) {
    SelectionMade();
    SelcAtoms = " Aligned ";
    SelectResidueRanges(ranges);
    ModelRecord& ma = MODELS[a];
    ModelRecord& mb = MODELS[b];
    for (ModelRecord* m : {&ma, &mb}) {
        flagModel(*m);
        for (int i = 1; i <= m->natoms; ++i) m->PDB[i].selected = 0;
    }
    auto fits = [word](const PDBRecord& x) {
        return std::strstr(x.atomType.c_str(), word) != nullptr || std::strstr(x.atomClass.c_str(), word) != nullptr;
    };
    // The atoms of model b that fit, by chain, residue number and name, in
    // model order: a name that occurs twice in a residue pairs by order of
    // occurrence, so that both models select as many atoms of each name.
    struct Queue {
        std::vector<int> atoms;
        size_t next = 0;
    };
    std::unordered_map<std::string, Queue> inB;
    auto key = [](const PDBRecord& x) { return x.chain.str() + x.numberText() + ":" + x.atomName.str(); };
    for (int k = 1; k <= mb.natoms; ++k) {
        const PDBRecord& y = mb.PDB[k];
        if (fits(y) && InResidueRanges(y, b)) inB[key(y)].atoms.push_back(k);
    }
    for (int i = 1; i <= ma.natoms; ++i) {
        PDBRecord& x = ma.PDB[i];
        if (!fits(x)) continue;
        const auto found = inB.find(key(x));
        if (found == inB.end() || found->second.next >= found->second.atoms.size()) continue;
        x.selected = mb.PDB[found->second.atoms[found->second.next++]].selected = 1;
    }
    std::printf(" SeleAligned %s ( %s ): %s\n", word, ranges, GetResidueRangesOf(a, 0, "sele").c_str());
}

int InOtherDomain(int domain, int chain, int resNum) {
    for (int d = 1; d <= Ndomains && d < static_cast<int>(FirsD.size()); ++d)
        if (d != domain && ChD[d] == chain && FirsD[d] <= resNum && resNum <= LastD[d]) return 1;
    return 0;
}

}  // namespace quillon
