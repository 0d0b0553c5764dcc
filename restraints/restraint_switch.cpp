#include "restraints/restraint_switch.h"

#include "core/failure.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "model/formats.h"
#include "model/library.h"
#include "model/libnames.h"
#include "model/nomenclature.h"
#include "model/resolve.h"
#include "model/state.h"
#include "model/name_words.h"
#include "core/words.h"
#include "core/tokens.h"
#include "restraints/nef_blocks.h"

namespace quillon {

namespace {

// What a target word asks for.
struct Target {
    enum Kind { Unknown, Names, AsRead, ToChains, ToDimerNumbering } kind = Unknown;
    Nomenclature column = NOM_IUPAC;
};

Target targetOf(int token, bool rdc) {
    switch (token) {
        case TOKEN_RESTORE: return {Target::AsRead, NOM_IUPAC};
        case TOKEN_DIMER:
        case TOKEN_XMER: return {Target::ToChains, NOM_IUPAC};
        case TOKEN_CYANADI: return {Target::ToDimerNumbering, NOM_IUPAC};
        default: {
            Target names{Target::Names, NOM_IUPAC};
            return NomenclatureOfWord(token, rdc, names.column) ? names : Target{};
        }
    }
}

template <typename Fn>
void forEveryGroup(std::vector<AtomDesc>& side, int declared, Fn fn) {
    for (int g = 0; g < GroupsHeld(side, declared); ++g) fn(side[g]);
}

// A group takes the name the library gives it in the column. A group the
// library never named, or whose column has no name for it ("xx"), keeps the
// name it has: a restraint is never written with an empty or "xx" name.
void takeLibraryName(AtomDesc& d, Nomenclature column) {
    if (d.libAssigned && !HasNoName(d.nameColumns[column])) d.atomName = d.nameColumns[column];
}

void takeNameAsRead(AtomDesc& d) {
    if (!d.atomName2.empty()) d.atomName = d.atomName2;
}

void renameGroup(AtomDesc& d, const Target& t) {
    if (t.kind == Target::AsRead) takeNameAsRead(d);
    else
        takeLibraryName(d, t.column);
}

// The chain of the first atom of model 1: the first molecule of a dimer.
char firstChainOfModel1() {
    if (total_models < 1 || MODELS.size() < 2 || MODELS[1].natoms < 1 || MODELS[1].PDB.size() < 2) return '\0';
    return MODELS[1].PDB[1].chain[0];
}

bool isBlankChain(const FixedStr<2>& chain) { return chain[0] == '\0' || chain[0] == ' '; }

// A chain the switch names: the models no longer place the group.
void nameChain(AtomDesc& d, const char* chain) {
    d.chain = chain;
    d.placement = ChainPlacement::AsNamed;
}

// The second molecule of a dimer: chain B, numbered from the offset.
void toSecondChain(AtomDesc& d) {
    nameChain(d, "B");
    d.resNum = d.resNumRead - CyanaOffset;
}

// Dimer numbering to chains: below the offset the first chain (for RDC and
// dihedral atoms only when they name no chain of their own), above it the
// second one; the linker residue at the offset stays.
void splitDimerNumber(AtomDesc& d, bool keepOwnChain) {
    const int r = d.resNumRead;
    if (r > CyanaOffset) {
        toSecondChain(d);
        return;
    }
    d.resNum = r;
    if (r < CyanaOffset && (!keepOwnChain || isBlankChain(d.chain))) nameChain(d, "A");
}

// Every group of the sides takes the sequence's residue name at its order
// index.
template <typename Record>
void residueNamesFromSequence(Record& r) {
    if (GroupsHeld(r.atom1, r.ngroups1) < 1 || GroupsHeld(r.atom2, r.ngroups2) < 1) return;
    auto name = [](AtomDesc& d) {
        if (d.resOrder >= 1 && static_cast<size_t>(d.resOrder) < SeqRes.size()) d.resName = SeqRes[d.resOrder];
    };
    forEveryGroup(r.atom1, r.ngroups1, name);
    forEveryGroup(r.atom2, r.ngroups2, name);
}

template <typename Fn>
void forEveryNoeGroup(std::vector<NoeRecord>& list, Fn fn) {
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        forEveryGroup(list[i].atom1, list[i].ngroups1, fn);
        forEveryGroup(list[i].atom2, list[i].ngroups2, fn);
    }
}

// After a change of numbering: order indices, sequence names, the restraint
// active again, and the library check and names under the restraints' code.
void renumberedNoes(std::vector<NoeRecord>& list) {
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        SetNoeOrden(r);
        residueNamesFromSequence(r);
        r.annotation.clear();
        PutInUse(r);
    }
    NOEmatched = 1;
    CheckNoeLibraryNames(list, 1, MaxLib, CodeCons);
    for (size_t i = 1; i < list.size() && list[i].present; ++i) AssignNoeLibraryNames(list[i], MaxLib, CodeCons, "NMR");
    if (!NOEmatched) WarnNotMatched("noe");
}

template <typename Fn>
void forEveryRdc(Fn fn) {
    ForEachHeld(RDC, sanicount, fn);
}

void renumberedRdc(RdcRecord& r) {
    SetRdcOrden(r);
    residueNamesFromSequence(r);
    PutInUse(r);
}

// The second atom of an RDC is given chain A by its current number.
void splitRdcSecondAtom(AtomDesc& d) {
    if (d.resNum < CyanaOffset && isBlankChain(d.chain)) nameChain(d, "A");
    if (d.resNumRead > CyanaOffset) toSecondChain(d);
    else
        d.resNum = d.resNumRead;
}

// ----------------------------------------------------- dihedral restraints ---

template <typename Fn>
void forEveryAco(Fn fn) {
    ForEachHeld(ACO, acocount, fn);
}

// The description of atom k (1..4) of alternative a, or null.
AtomDesc* dihedralAtom(AcoRecord& r, int k, int a) {
    std::vector<AtomDesc>& side = r.group(k);
    return static_cast<size_t>(a) < side.size() ? &side[a] : nullptr;
}

void alternativeResidueFromSecondAtom(AcoRecord& r, int a) {
    if (const AtomDesc* second = dihedralAtom(r, 2, a)) r.alt(a + 1).resNum = second->resNum;
}

void splitDihedralAlternative(AcoRecord& r, int a) {
    for (int k = 0; k < 4; ++k)
        if (r.resNumsRead[k] < CyanaOffset && isBlankChain(r.chains[k])) r.chains[k] = "A";
    for (int k = 1; k <= 4; ++k)
        if (AtomDesc* d = dihedralAtom(r, k, a)) splitDimerNumber(*d, true);
    for (int k = 0; k < 4; ++k) {
        r.resNums[k] = r.resNumsRead[k];
        if (r.resNumsRead[k] > CyanaOffset) {
            r.chains[k] = "B";
            r.resNums[k] = r.resNumsRead[k] - CyanaOffset;
        }
    }
    alternativeResidueFromSecondAtom(r, a);
    SetAcoOrden(r);
    AcoAlternative& alt = r.alt(a + 1);
    if (r.resOrder >= 1 && static_cast<size_t>(r.resOrder) < SeqRes.size()) alt.resName = SeqRes[r.resOrder];
    const char* names[4] = {"", "", "", ""};
    for (int k = 1; k <= 4; ++k)
        if (const AtomDesc* d = dihedralAtom(r, k, a)) names[k - 1] = d->atomName.c_str();
    const int rec = NamesToDih(alt.resName, names[0], names[1], names[2], names[3]);
    if (rec >= 1 && static_cast<size_t>(rec) < DihLib.size()) alt.angleName = DihLib[rec].angleName;
}

void joinDihedralAlternative(AcoRecord& r, int a, char firstChain) {
    for (int k = 1; k <= 4; ++k)
        if (AtomDesc* d = dihedralAtom(r, k, a); d && d->chain[0] != firstChain) d->resNum += CyanaOffset;
    alternativeResidueFromSecondAtom(r, a);
}

}  // namespace

void NoeTo(std::vector<NoeRecord>& list, const char* word) {
    const Target t = targetOf(WordToken(word), false);
    switch (t.kind) {
        case Target::Names:
        case Target::AsRead: forEveryNoeGroup(list, [&](AtomDesc& d) { renameGroup(d, t); }); break;
        case Target::ToChains:
            IsMonomer = 0;
            std::printf("\n     Translating CYANA dimer NOEs (if any) to match chain A/B, Offset %4d \n", CyanaOffset);
            forEveryNoeGroup(list, [](AtomDesc& d) { splitDimerNumber(d, false); });
            renumberedNoes(list);
            break;
        case Target::ToDimerNumbering: {
            const char first = firstChainOfModel1();
            forEveryNoeGroup(list, [&](AtomDesc& d) {
                if (d.chain[0] != first) d.resNum += CyanaOffset;
            });
            renumberedNoes(list);
            break;
        }
        case Target::Unknown:
            std::fprintf(stderr, "\n  *WARN* NoeTo(): noe to '%s' makes no sense \n", word);
            MarkCommandFailed();
            return;
    }
    BuildNEFnoerecords(list, 1);
    if (total_models >= 1)
        for (size_t i = 1; i < list.size() && list[i].present; ++i) iatNoe(list[i], 1);
}

void RdcTo(const char* word) {
    if (sanicount < 1) return;
    const Target t = targetOf(WordToken(word), true);
    switch (t.kind) {
        case Target::Names:
        case Target::AsRead:
            forEveryRdc([&](RdcRecord& r) {
                forEveryGroup(r.atom1, r.ngroups1, [&](AtomDesc& d) { renameGroup(d, t); });
                forEveryGroup(r.atom2, r.ngroups2, [&](AtomDesc& d) { renameGroup(d, t); });
            });
            break;
        case Target::ToChains:
            forEveryRdc([](RdcRecord& r) {
                forEveryGroup(r.atom1, r.ngroups1, [](AtomDesc& d) { splitDimerNumber(d, true); });
                forEveryGroup(r.atom2, r.ngroups2, splitRdcSecondAtom);
                renumberedRdc(r);
            });
            break;
        case Target::ToDimerNumbering: {
            const char first = firstChainOfModel1();
            // The current number: restraints read as chains and restraints
            // brought to chains from the dimer numbering both come out right.
            auto join = [&](AtomDesc& d) {
                if (d.chain[0] != first) d.resNum += CyanaOffset;
                nameChain(d, " ");
            };
            forEveryRdc([&](RdcRecord& r) {
                forEveryGroup(r.atom1, r.ngroups1, join);
                forEveryGroup(r.atom2, r.ngroups2, join);
                renumberedRdc(r);
            });
            break;
        }
        case Target::Unknown:
            std::fprintf(stderr, "\n  *WARN* RdcTo(): rdc to '%s' makes no sense \n", word);
            MarkCommandFailed();
            return;
    }
    if (total_models >= 1) forEveryRdc([](RdcRecord& r) { iatRdc(r, 1); });
}

void AcoTo(const char* word) {
    const Target t = targetOf(WordToken(word), false);
    switch (t.kind) {
        case Target::ToChains:
            IsMonomer = 0;
            forEveryAco([](AcoRecord& r) {
                for (int a = 0; a < r.nalt; ++a) splitDihedralAlternative(r, a);
            });
            break;
        case Target::ToDimerNumbering: {
            const char first = firstChainOfModel1();
            forEveryAco([&](AcoRecord& r) {
                for (int a = 0; a < r.nalt; ++a) joinDihedralAlternative(r, a, first);
            });
            break;
        }
        default:
            std::printf(" *WARN* AcoTo():  aco to %s makes no sense \n", word);
            MarkCommandFailed();
            break;
    }
}

}  // namespace quillon
