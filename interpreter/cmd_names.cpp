/*
 * Switches the held models' atom names and chain layout to another program's convention, and moves
 * the residue numbers of models, distance restraints, RDCs, dihedral restraints or shifts.
 * ToCommand rechecks every model's labels and, for most forms, sets stereospecific and library
 * names first. It then calls that form's converter and finally updates each model's atom names.
 * RenumberCommand finds one offset, from model 1's first residue of the chain or from the shifts.
 * numbersFit checks every as-read number plus that offset against the PDB columns before anything
 * changes; only then are the current numbers set and the NEF records built from them remade.
 */
#include "interpreter/cmd_names.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <strings.h>

#include "coords/labels.h"
#include "coords/stereo_names.h"
#include "model/atom_index.h"
#include "core/columns.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/messages.h"
#include "model/models_held.h"
#include "model/nomenclature.h"
#include "model/residues.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "restraints/nef_blocks.h"
#include "restraints/model_changes.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/shift_chains.h"
#include "restraints/restraint_switch.h"

namespace quillon {

namespace {

template <typename Fn>
void forEveryModel(Fn fn) {
    for (int m : EveryModelSlot()) fn(MODELS[m]);
}

// Atoms are counted from 1, and the loop stops at natoms or at the end of the vector, whichever
// comes first, so a natoms larger than the vector is never read past.
template <typename Fn>
void forEveryAtom(ModelRecord& model, Fn fn) {
    for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) fn(model.PDB[i]);
}

template <typename Fn>
void forEveryResidue(ModelRecord& model, Fn fn) {
    // Residue records are counted from 1 and bounded like the atoms: by nres and by the size of
    // DIH.
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) fn(model.DIH[r]);
}

// Stereospecific names and ring flips from the coordinates, then the
// library names of every atom.
void prepareNames() {
    FixStereoAll();
    FixPheTyr();
    forEveryModel([](ModelRecord& m) { AssignPDBNames(m, 0); });
}

// With segments set, the four-character segment id is blanked along with the chain.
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

// Only with Xmer set are the later chains renumbered; the chains are blanked in either case, and
// the NEF distance records are remade when any restraint is held.
void toCyana() {
    ToCYANA();
    forEveryModel([](ModelRecord& m) {
        if (Xmer) cyanaChains(m, CyanaOffset, false);
        blankChains(m, false);
    });
    if (noecount >= 1) BuildNEFnoerecords(NOE, 1);
}

// The offset of the second chain of a CYANA dimer: 200 when left out or 0;
// false, after the line that refuses it, for a word that is no offset.
bool dimerOffset(const std::string& word, int& offset) {
    offset = 0;
    if (!TakeWholeNumberIfGiven("to cyanadi", word, {"offset", 0, 9999}, offset)) return false;
    if (offset == 0) offset = 200;
    return true;
}

void toCyanaDimer(int offset) {
    forEveryModel([offset](ModelRecord& m) {
        cyanaChains(m, offset, true);
        blankChains(m, true);
    });
    // Shifts are moved only when more than one is held. Those outside the first shift's chain get
    // the offset and the second shift's chain name, and the loop stops at the first record not
    // present.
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

// No name preparation here; the restraints, RDCs and dihedral restraints are converted to the
// two-chain layout after the models.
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
    const int token = WordToken(word);
    // cyanadi takes an optional offset, so its line may hold three words; every other form takes
    // two.
    if (!LineEndsAfter(token == TOKEN_CYANADI ? 3 : 2, "to", "WORD, or cyanadi [OFFSET]")) return;
    NoteInHistory(" To %s  ", word.c_str());
    RecheckLabelsOfEveryModel();
    switch (token) {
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
            // DYANA output has no chain names, so they are blanked, leaving segment ids as they
            // were.
            forEveryModel([](ModelRecord& m) { blankChains(m, false); });
            break;
        case TOKEN_CYANA:
            prepareNames();
            toCyana();
            break;
        case TOKEN_CYANADI: {
            int offset = 0;
            // The offset is checked before the names are prepared, so a refused offset leaves the
            // models unchanged.
            if (!dimerOffset(Option2, offset)) return;
            prepareNames();
            toCyanaDimer(offset);
            break;
        }
        case TOKEN_DIMER:
        case TOKEN_XMER: toDimer(); break;
        // An unknown word fails the command before the atom names are updated.
        default:
            std::printf("%s[%s] is not understood\n", kPrompt, Cmnd.c_str());
            std::printf(" You will need to provide one of the following \n");
            std::printf("%skeywords: iupac, pdb, xplor, diana, dyana\n", kPrompt);
            MarkCommandFailed();
            return;
    }
    forEveryModel([](ModelRecord& m) { UpdateAtomNames(m); });
    ModelAtomsChanged(-1);
}

namespace {

// "*" takes part for every chain; any other word must match the chain exactly.
bool chainTakesPart(const char* chain, const std::string& word) { return word == "*" || word == chain; }

// The offset that makes the first residue of the chain (every chain: "*")
// of model 1 the number asked; false when model 1 has no such chain.
bool offsetOfModel(int first, const std::string& chain, long long& offset) {
    const ModelRecord& m = MODELS[1];
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (chain != "*" && strcasecmp(a.chain.c_str(), chain.c_str()) != 0) continue;
        offset = static_cast<long long>(first) - a.resNumRead;
        return true;
    }
    return false;
}

// Visits only as many groups as GroupsHeld allows for the stated count.
void descriptionNumbers(std::vector<AtomDesc>& side, int groups, const std::string& chain,
                        const std::function<void(int, int&)>& number) {
    for (int g = 0; g < GroupsHeld(side, groups); ++g)
        if (chainTakesPart(side[g].chain.c_str(), chain)) number(side[g].resNumRead, side[g].resNum);
}

// Calls number(as read, current) for each residue number of the chain that
// renumbering the records of `token` changes.
void forEachNumber(int token, const std::string& chain, const std::function<void(int, int&)>& number) {
    switch (token) {
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
            for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) {
                descriptionNumbers(NOE[i].atom1, NOE[i].ngroups1, chain, number);
                descriptionNumbers(NOE[i].atom2, NOE[i].ngroups2, chain, number);
            }
            break;
        case TOKEN_RDC:
            for (size_t i = 1; i < RDC.size() && RDC[i].present && static_cast<int>(i) <= sanicount; ++i) {
                descriptionNumbers(RDC[i].atom1, RDC[i].ngroups1, chain, number);
                descriptionNumbers(RDC[i].atom2, RDC[i].ngroups2, chain, number);
            }
            break;
        case TOKEN_ACO:
            for (size_t i = 1; i < ACO.size() && ACO[i].present && static_cast<int>(i) <= acocount; ++i) {
                AcoRecord& r = ACO[i];
                for (int k = 1; k <= 4; ++k) {
                    bool inChain = false;
                    for (AtomDesc& d : r.group(k)) {
                        if (!chainTakesPart(d.chain.c_str(), chain)) continue;
                        number(d.resNumRead, d.resNum);
                        inChain = true;
                    }
                    if (inChain) number(r.resNumsRead[k - 1], r.resNums[k - 1]);
                }
            }
            break;
        case TOKEN_COORDINATES:
            for (int m : EveryModelSlot(0)) {
                ModelRecord& model = MODELS[m];
                forEveryAtom(model, [&](PDBRecord& a) {
                    if (!chainTakesPart(a.chain.c_str(), chain)) return;
                    number(a.resNumRead, a.resNum);
                    if (a.resIndex > 0 && a.resIndex <= model.nres &&
                        static_cast<size_t>(a.resIndex) < model.DIH.size())
                        model.DIH[a.resIndex].resNum = a.resNum;
                });
            }
            break;
        default: break;
    }
}

// A dihedral restraint's alternative is named by the residue of its second
// atom: renumbered with it.
void alternativesFollowSecondAtoms() {
    for (size_t i = 1; i < ACO.size() && ACO[i].present && static_cast<int>(i) <= acocount; ++i) {
        AcoRecord& r = ACO[i];
        const std::vector<AtomDesc>& second = r.group(2);
        for (int a = 1; a <= r.nalt && static_cast<size_t>(a) <= second.size(); ++a)
            r.alt(a).resNum = second[a - 1].resNum;
    }
}

// The records built from the renumbered ones follow them.
void afterRenumbering(int token) {
    switch (token) {
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
            BuildNEFnoerecords(NOE, 1);
            RestraintsLeftOutTakenUp();
            break;
        case TOKEN_RDC:
            BuildNEFrdcrecords(1);
            RestraintsLeftOutTakenUp();
            break;
        case TOKEN_ACO:
            alternativesFollowSecondAtoms();
            BuildNEFacorecords(1);
            RestraintsLeftOutTakenUp();
            break;
        case TOKEN_COORDINATES:
            ModelAtomsChanged(-1);
            BuildNEFseqrecords();
            RestraintsAfterModelChange();
            break;
        default: break;
    }
}

// Whether there are numbers to renumber and every one, moved by the
// offset, still fits the residue-number columns of a PDB file (the
// program's own files are read back from them); false, the command failed,
// after a message saying that nothing is held or naming the first number
// that does not fit.
bool numbersFit(const std::function<void(const std::function<void(int, int&)>&)>& each, long long offset,
                const std::string& what, const std::string& chain) {
    long long lowest = 0, highest = 0;
    bool any = false;
    each([&](int read, int&) {
        // The first number seeds both bounds; later ones widen them.
        lowest = any ? std::min<long long>(lowest, read) : read;
        highest = any ? std::max<long long>(highest, read) : read;
        any = true;
    });
    if (!any) {
        std::printf("  ** renumber: no %s held in chain %s: nothing renumbered \n", what.c_str(), chain.c_str());
        MarkCommandFailed();
        return false;
    }
    for (long long read : {lowest, highest}) {
        if (!any || FitsPdbResidueColumns(read + offset)) continue;
        std::printf("  ** renumber: residue %lld would be numbered %lld, beyond the PDB columns (%lld to %lld): "
                    "nothing renumbered \n",
                    read, read + offset, kFirstPdbResidueNumber, kLastPdbResidueNumber);
        MarkCommandFailed();
        return false;
    }
    return true;
}

// The shifts held and those the reads held aside, renumbered alike, the
// first of the chain (of every chain: "*") numbered `first`; the NEF row a
// shift was read with names its new number.
void renumberShifts(int first, const std::string& chain) {
    const CSRecord* reference = FirstShiftRenumbered(chain == "*" ? '*' : chain[0]);
    if (!reference && !HaveShifts(": nothing renumbered \n")) return;
    const int readFirst = reference ? reference->resNumRead : first;
    const long long offset = static_cast<long long>(first) - readFirst;
    std::vector<CSRecord>& aside = ShiftsHeldAside();
    auto each = [&](const std::function<void(CSRecord&)>& shift) {
        for (size_t i = 0; i < CS.size() && CS[i].present; ++i)
            if (chain == "*" || CS[i].chain.str() == chain) shift(CS[i]);
        for (CSRecord& s : aside)
            if (chain == "*" || s.chain.str() == chain) shift(s);
    };
    auto numbers = [&](const std::function<void(int, int&)>& number) {
        each([&](CSRecord& s) { number(s.resNumRead, s.resNum); });
    };
    if (!numbersFit(numbers, offset, "shifts", chain)) return;
    std::printf("\n resnum orig is: %2d  renum to %2d \n", readFirst, first);
    each([&](CSRecord& s) {
        s.resNum = static_cast<int>(s.resNumRead + offset);
        // Only NEF rows that already carry a sequence code get the new number text.
        for (NefDesc& row : s.nef) {
            if (!row.valueOf("_nef_chemical_shift.sequence_code").empty())
                row.setValueOf("_nef_chemical_shift.sequence_code", s.numberText());
        }
    });
    // A nonzero count of set-aside shifts placed back is reported; zero says nothing.
    if (const int back = PlaceRenumberedShifts(chain == "*" ? '*' : chain[0]))
        std::printf("    %7d shifts held aside at their read taken back: the sequence held has their residues now \n",
                    back);
    BuildNEFshiftrecords(0);
}

// The first number of a renumbering: none given is 1; false, after a
// message, for a word that is no number the PDB columns hold.
bool firstNumber(const std::string& word, int& first) {
    first = 1;
    if (IsAbsent(word)) return true;
    if (const std::optional<int> n = WholeNumberIn(word, kResidueNumbers)) {
        first = *n;
        return true;
    }
    std::printf("  ** renumber: `%s' is no residue number (%lld to %lld): nothing renumbered \n", word.c_str(),
                kFirstPdbResidueNumber, kLastPdbResidueNumber);
    MarkCommandFailed();
    return false;
}

}  // namespace

// The first number is checked before the history note. Shifts are handled before any model is
// required, and the kind word is checked only after model 1 has yielded an offset.
void RenumberCommand(int) {
    ReadOptions();
    const std::string what = Option1;
    int first = 1;
    if (!firstNumber(Option2, first)) return;
    // With no chain word, every chain is renumbered.
    const std::string chain = IsAbsent(Option3) ? "*" : Option3;
    NoteInHistory(" renum %s %d %s", what.c_str(), first, chain.c_str());
    const int token = WordToken(what);
    if (token == TOKEN_SHIFTS) return renumberShifts(first, chain);
    long long offset = 0;
    if (!HaveModels()) return;
    if (!offsetOfModel(first, chain, offset)) {
        std::printf("  ** renumber: model 1 has no chain %s, nothing renumbered \n", chain.c_str());
        MarkCommandFailed();
        return;
    }
    const int kinds[] = {TOKEN_NOES, TOKEN_CONSTRAINTS, TOKEN_RDC, TOKEN_ACO, TOKEN_COORDINATES};
    if (std::find(std::begin(kinds), std::end(kinds), token) == std::end(kinds)) {
        std::printf("  ** renumber: `%s' is none of coordinates, noes, rdc, aco or shifts, nothing renumbered \n",
                    what.c_str());
        MarkCommandFailed();
        return;
    }
    auto each = [&](const std::function<void(int, int&)>& number) { forEachNumber(token, chain, number); };
    // Nothing changes unless every number fits, so a refusal leaves all records as they were.
    if (!numbersFit(each, offset, what, chain)) return;
    std::printf(" Renumberig '%s' chains at  %5lld \n", chain.c_str(), offset);
    // Each current number is set from its as-read number, so repeating the command with the same
    // first number gives the same numbers rather than adding the offset again.
    each([&](int read, int& n) { n = static_cast<int>(read + offset); });
    afterRenumbering(token);
}

}  // namespace quillon
