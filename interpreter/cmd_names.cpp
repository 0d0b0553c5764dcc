#include "interpreter/cmd_names.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "coords/labels.h"
#include "coords/stereo_names.h"
#include "core/atom_index.h"
#include "core/fileio.h"
#include "core/messages.h"
#include "core/nomenclature.h"
#include "core/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "core/words.h"
#include "interpreter/options.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/restraint_switch.h"

namespace quillon {

namespace {

template <typename Fn>
void forEveryModel(Fn fn) {
    for (int m = 1; m <= total_models && static_cast<size_t>(m) < MODELS.size(); ++m) fn(MODELS[m]);
}

template <typename Fn>
void forEveryAtom(ModelRecord& model, Fn fn) {
    for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) fn(model.PDB[i]);
}

template <typename Fn>
void forEveryResidue(ModelRecord& model, Fn fn) {
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) fn(model.DIH[r]);
}

// Stereospecific names and ring flips from the coordinates, then the
// library names of every atom.
void prepareNames() {
    FixStereoAll();
    FixPheTyr();
    forEveryModel([](ModelRecord& m) { AssignPDBNames(m, 0); });
}

void blankChains(ModelRecord& m, bool segments) {
    forEveryAtom(m, [segments](PDBRecord& a) {
        a.chain = " ";
        if (segments) a.segId = "    ";
    });
}

// CYANA numbers the chains after the first on, by the offset, in one chain
// without a name.
void cyanaChains(ModelRecord& m, int offset, bool residuesToo) {
    if (m.natoms < 1) return;
    const std::string first = m.PDB[1].chain.str();
    forEveryAtom(m, [&](PDBRecord& a) {
        if (a.chain.str() != first) a.resNum += offset;
    });
    if (residuesToo)
        forEveryResidue(m, [&](DihedralRecord& r) {
            if (r.chain.str() != first) r.resNum += offset;
            r.chain = " ";
        });
}

void toCyana() {
    ToCYANA();
    forEveryModel([](ModelRecord& m) {
        if (Xmer) cyanaChains(m, CyanaOffset, false);
        blankChains(m, false);
    });
    if (noecount >= 1) BuildNEFnoerecords(NOE, 1);
}

void toCyanaDimer(const std::string& offsetWord) {
    int offset = std::atoi(offsetWord.c_str());
    if (offset == 0) offset = 200;
    forEveryModel([offset](ModelRecord& m) {
        cyanaChains(m, offset, true);
        blankChains(m, true);
    });
    if (cshiftcount > 1) {
        const std::string first = CS[0].chain.str();
        const std::string second = CS[1].chain.str();
        for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
            if (CS[i].chain.str() == first) continue;
            CS[i].resNum += offset;
            CS[i].chain = second;
        }
    }
    IsMonomer = 1;
}

// Residues numbered above CyanaOffset belong to chain B, numbered from 1
// again; below it to chain A.
template <typename Record>
void splitByOffset(Record& r) {
    if (r.resNumRead < CyanaOffset) {
        r.chain = "A";
        r.resNum = r.resNumRead;
    } else if (r.resNumRead > CyanaOffset) {
        r.chain = "B";
        r.resNum = r.resNumRead - CyanaOffset;
    }
}

void toDimer() {
    forEveryModel([](ModelRecord& m) {
        forEveryAtom(m, [](PDBRecord& a) { splitByOffset(a); });
        forEveryResidue(m, [](DihedralRecord& r) { splitByOffset(r); });
    });
    IsMonomer = 0;
    NoeTo(NOE, "dimer");
    RdcTo("dimer");
    AcoTo("dimer");
}

}  // namespace

void ToCommand(int) {
    ReadOptions();
    std::string word = Option1;
    do_lower_case(word);
    NoteInHistory(" To %s  ", word.c_str());
    RecheckLabelsOfEveryModel();
    switch (GetToken(word)) {
        case TOKEN_IUPAC:
            prepareNames();
            ToIUPAC();
            break;
        case TOKEN_PDB:
            prepareNames();
            ToPDB();
            break;
        case TOKEN_XPLOR:
        case TOKEN_CNS:
            prepareNames();
            ToXPLOR();
            break;
        case TOKEN_CONGEN:
            prepareNames();
            ToCONGEN();
            break;
        case TOKEN_ROSETTA:
            prepareNames();
            ToROSETTA();
            break;
        case TOKEN_DIANA:
        case TOKEN_DYANA:
            prepareNames();
            ToDYANA();
            forEveryModel([](ModelRecord& m) { blankChains(m, false); });
            break;
        case TOKEN_CYANA:
            prepareNames();
            toCyana();
            break;
        case TOKEN_CYANADI:
            prepareNames();
            toCyanaDimer(Option2);
            break;
        case TOKEN_DIMER:
        case TOKEN_XMER: toDimer(); break;
        default:
            std::printf("%s[%s] is not understood\n", kPrompt, Cmnd.c_str());
            std::printf(" You will need to provide one of the following \n");
            std::printf("%skeywords: iupac, pdb, xplor, diana, dyana\n", kPrompt);
            return;
    }
    forEveryModel([](ModelRecord& m) {
        UpdateAtomNames(m);
        UpdateAtomChaid(m);
    });
    ModelAtomsChanged(-1);
}

namespace {

bool chainTakesPart(const char* chain, const std::string& word) { return word == "*" || word == chain; }

// The offset that makes the first residue of the chain (every chain: "*")
// of model 1 the number asked; false when model 1 has no such chain.
bool offsetOfModel(int first, const std::string& chain, int& offset) {
    const ModelRecord& m = MODELS[1];
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (chain != "*" && strcasecmp(a.chain.c_str(), chain.c_str()) != 0) continue;
        offset = first - a.resNumRead;
        return true;
    }
    return false;
}

void renumberDescriptions(std::vector<AtomDesc>& side, int groups, const std::string& chain, int offset) {
    for (int g = 0; g < GroupsHeld(side, groups); ++g)
        if (chainTakesPart(side[g].chain.c_str(), chain)) side[g].resNum = side[g].resNumRead + offset;
}

void renumberNoes(const std::string& chain, int offset) {
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) {
        renumberDescriptions(NOE[i].atom1, NOE[i].ngroups1, chain, offset);
        renumberDescriptions(NOE[i].atom2, NOE[i].ngroups2, chain, offset);
    }
    BuildNEFnoerecords(NOE, 1);
}

void renumberRdcs(const std::string& chain, int offset) {
    for (size_t i = 1; i < RDC.size() && RDC[i].present && static_cast<int>(i) <= sanicount; ++i) {
        renumberDescriptions(RDC[i].atom1, RDC[i].ngroups1, chain, offset);
        renumberDescriptions(RDC[i].atom2, RDC[i].ngroups2, chain, offset);
    }
    BuildNEFrdcrecords(1);
}

void renumberDihedrals(const std::string& chain, int offset) {
    for (size_t i = 1; i < ACO.size() && ACO[i].present && static_cast<int>(i) <= acocount; ++i) {
        AcoRecord& r = ACO[i];
        for (int k = 1; k <= 4; ++k) {
            std::vector<AtomDesc>& group = r.group(k);
            for (AtomDesc& d : group) {
                if (!chainTakesPart(d.chain.c_str(), chain)) continue;
                d.resNum = d.resNumRead + offset;
                r.resNums[k - 1] = r.resNumsRead[k - 1] + offset;
            }
        }
    }
    BuildNEFacorecords(1);
}

void renumberCoordinates(const std::string& chain, int offset) {
    for (int m = 0; m <= total_models && static_cast<size_t>(m) < MODELS.size(); ++m) {
        ModelRecord& model = MODELS[m];
        forEveryAtom(model, [&](PDBRecord& a) {
            if (!chainTakesPart(a.chain.c_str(), chain)) return;
            a.resNum = a.resNumRead + offset;
            if (a.resIndex > 0 && a.resIndex <= model.nres && static_cast<size_t>(a.resIndex) < model.DIH.size())
                model.DIH[a.resIndex].resNum = a.resNum;
        });
    }
    ModelAtomsChanged(-1);
    BuildNEFseqrecords();
}

// The residue of model 1 with the chain, name and number of a shift.
int residueOfShift(const CSRecord& s) {
    if (!IsThereAModel()) return 0;
    const ModelRecord& m = MODELS[1];
    for (int r : ResiduesNumbered(1, s.resNum))
        if (Trimmed(m.DIH[r].resName) == Trimmed(s.resName) &&
            (Trimmed(m.DIH[r].chain).empty() || m.DIH[r].chain.str() == s.chain.str()))
            return r;
    return 0;
}

void renumberShifts(int first, const std::string& chain) {
    if (cshiftcount < 1) {
        std::printf("\n  **NO chemical shifts present**, first read a Chemical Shifts file: nothing renumbered \n");
        return;
    }
    const int offset = first - CS[0].resNumRead;
    std::printf("\n resnum orig is: %2d  renum to %2d \n", CS[0].resNumRead, first);
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        CSRecord& s = CS[i];
        if (chain != "*" && s.chain.str() != chain) continue;
        s.resNum = s.resNumRead + offset;
        s.resOrder = residueOfShift(s);
    }
    BuildNEFshiftrecords(0);
}

}  // namespace

void RenumberCommand(int) {
    ReadOptions();
    const std::string what = Option1;
    const int first = IsAbsent(Option2) ? 1 : std::atoi(Option2.c_str());
    const std::string chain = IsAbsent(Option3) ? "*" : Option3;
    NoteInHistory(" renum %s %d %s", what.c_str(), first, chain.c_str());
    const int token = GetToken(what);
    if (token == TOKEN_SHIFTS) return renumberShifts(first, chain);
    int offset = 0;
    if (!IsThereAModel()) {
        std::printf("%sFirst you MUST read a model with coordinates\n", kPrompt);
        return;
    }
    if (!offsetOfModel(first, chain, offset)) {
        std::printf("  ** renumber: model 1 has no chain %s, nothing renumbered \n", chain.c_str());
        return;
    }
    std::printf(" Renumberig '%s' chains at  %5d \n", chain.c_str(), offset);
    switch (token) {
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS: renumberNoes(chain, offset); break;
        case TOKEN_RDC: renumberRdcs(chain, offset); break;
        case TOKEN_ACO: renumberDihedrals(chain, offset); break;
        case TOKEN_COORDINATES: renumberCoordinates(chain, offset); break;
        default: std::printf("    ***warning*** nothing to renumber ?? \n\n"); break;
    }
}

}  // namespace quillon
