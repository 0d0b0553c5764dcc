#include "restraints/shift_chains.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/read_undo.h"
#include "model/state_fingerprint.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/columns.h"
#include "core/session.h"
#include "core/text.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// One chain of the sequence: its letter and its residues (slots of the
// residue table), in order.
struct SequenceChain {
    char id = ' ';
    std::vector<int> residues;
};

// A chain's residues of one number, whatever their insertion codes (24 ASP
// and 24B GLN), packed.
uint64_t numberInChain(char chain, int number) {
    return (static_cast<uint64_t>(static_cast<unsigned char>(chain)) << 32) | static_cast<uint32_t>(number);
}
// A residue's key packed whole, the chain aside when `chain` is false.
uint64_t packed(const ResidueKey& residue, bool chain = true) {
    const uint64_t code = static_cast<unsigned char>(InsertionLetter(residue.insertion));
    return (code << 40) | numberInChain(chain ? residue.chainLetter() : ' ', residue.resNum);
}

// The chains of the sequence held, and its residues by their key and by
// number and code alone (the first chain that has it; also by the number as
// read, as CYANA numbers the chains of a dimer on one line).
class HeldSequence {
public:
    explicit HeldSequence(const ModelRecord& m) : m_(m) {
        for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
            const DihedralRecord& res = m.DIH[r];
            const char id = ChainLetter(res.chain[0]);
            auto at = chainAt_.emplace(id, chains_.size());
            if (at.second) chains_.push_back({id, {}});
            chains_[at.first->second].residues.push_back(r);
            if (!firstOfNumber_.emplace(numberInChain(id, res.resNum), r).second)
                repeated_.emplace(numberInChain(id, res.resNum), r);
            if (residueAt_.emplace(packed(res), r).second) numbered_[packed(res, false)].push_back(r);
            firstRead_.emplace(res.resNumRead, r);
        }
    }

    const std::vector<SequenceChain>& chains() const { return chains_; }
    const DihedralRecord& residue(int r) const { return m_.DIH[r]; }
    bool holds(char chain) const { return chainAt_.count(chain) != 0; }
    // The ordinal of a chain, from 1, as NMR-STAR numbers entity assemblies.
    int ordinal(char chain) const { return static_cast<int>(chainAt_.at(chain)) + 1; }

    // The residue of the key's number and code in chain `chain`.
    int residueOf(char chain, const ResidueKey& residue) const {
        const auto r = residueAt_.find(packed(ResidueKey(residue.resNum, chain, residue.insertion)));
        return r == residueAt_.end() ? 0 : r->second;
    }
    // Whether the chain holds the residue of the key's number and code and,
    // when a name is given, of that name.
    bool holdsResidue(char chain, const ResidueKey& residue, const FixedStr<5>& name) const {
        const int r = residue.resNum == -1111 ? 0 : residueOf(chain, residue);
        const std::string named = Trimmed(name);
        return r != 0 && (named.empty() || residueNamed(r, named) != 0);
    }
    // The residue of a shift: of its chain where the sequence has the
    // chain, else by number and code alone for a shift of no chain or a
    // sequence of one chain unnamed; 0 when none.
    int residueOfShift(const CSRecord& s) const {
        if (s.resNum == -1111) return 0;
        const char chain = s.chainLetter();
        if (holds(chain)) return residueOf(chain, s);
        const bool unnamed = chains_.size() == 1 && chains_[0].id == ' ';
        return chain == ' ' || unnamed ? residueNumbered(s, Trimmed(s.resName)) : 0;
    }
    // Of residue `r` and the others of its chain and number (residues told
    // apart by insertion codes, 24 ASP and 24B GLN), the one `name` names
    // (NamesOneResidue); 0 when none.
    int residueNamed(int r, const std::string& name) const {
        auto alike = [&](int k) { return NamesOneResidue(name, m_.DIH[k].resName.c_str()); };
        if (alike(r)) return r;
        const uint64_t number = numberInChain(m_.DIH[r].chainLetter(), m_.DIH[r].resNum);
        if (alike(firstOfNumber_.at(number))) return firstOfNumber_.at(number);
        const auto others = repeated_.equal_range(number);
        for (auto other = others.first; other != others.second; ++other)
            if (alike(other->second)) return other->second;
        return 0;
    }
    // The numbers of the residues of a chain (' ': of any chain) that a
    // residue name names; the index is made at the first call.
    const std::vector<int>& numbersNamed(char chain, const std::string& name) const {
        if (byName_.empty())
            for (int r = 1; r <= m_.nres && static_cast<size_t>(r) < m_.DIH.size(); ++r) {
                const std::string standard = StandardResidueName(m_.DIH[r].resName.c_str());
                byName_[std::string(1, ChainLetter(m_.DIH[r].chain[0])) + standard].push_back(m_.DIH[r].resNum);
                byName_[" " + standard].push_back(m_.DIH[r].resNum);
            }
        static const std::vector<int> none;
        const auto found = byName_.find(std::string(1, chain) + StandardResidueName(name));
        return found == byName_.end() ? none : found->second;
    }
    // The residue of a number and code, for a shift that names no chain:
    // of the residues so named (a chain each), the first that `name` names
    // (an RNA's 1 G beside its protein's 1 GLU), else the first; then by
    // the number as read.
    int residueNumbered(const ResidueKey& residue, const std::string& name) const {
        const auto numbered = numbered_.find(packed(residue, false));
        if (numbered == numbered_.end()) {
            const auto r = firstRead_.find(residue.resNum);
            return r == firstRead_.end() ? 0 : r->second;
        }
        if (!name.empty())
            for (int r : numbered->second)
                if (const int named = residueNamed(r, name)) return named;
        return numbered->second.front();
    }
    bool sameSequence(const SequenceChain& a, const SequenceChain& b) const {
        if (a.residues.size() != b.residues.size()) return false;
        for (size_t k = 0; k < a.residues.size(); ++k)
            if (m_.DIH[a.residues[k]].resName != m_.DIH[b.residues[k]].resName) return false;
        return true;
    }

private:
    const ModelRecord& m_;
    std::vector<SequenceChain> chains_;
    std::unordered_map<char, size_t> chainAt_;
    std::unordered_map<uint64_t, int> residueAt_;      // by the whole key
    std::unordered_map<uint64_t, int> firstOfNumber_;  // the first of a chain and number
    std::unordered_multimap<uint64_t, int> repeated_;  // the residues after the first of a chain and number
    std::unordered_map<int, int> firstRead_;
    // The residues of a number and code, the first of each chain so named,
    // in order.
    std::unordered_map<uint64_t, std::vector<int>> numbered_;
    mutable std::unordered_map<std::string, std::vector<int>> byName_;
};

// The residue a row that names no chain goes to, of residue number
// `number` and, where the row names it, `name`: over a sequence of several
// chains the first residue so numbered (and named), else by the number as
// read; over a sequence of one chain its residue of that number. 0 when
// none: the row keeps no chain.
int residueOfRowWithoutChain(const HeldSequence& sequence, const ResidueKey& residue, const std::string& name) {
    if (residue.resNum == -1111 || sequence.chains().empty()) return 0;
    if (sequence.chains().size() == 1) return sequence.residueOf(sequence.chains()[0].id, residue);
    return sequence.residueNumbered(residue, name);
}

// A shift that names no chain goes to the residue of its number; one of a
// chain of the sequence points at the residue of that chain.
void placeShifts(const HeldSequence& sequence, int first) {
    for (int i = first; i < cshiftcount; ++i) {
        CSRecord& s = CS[i];
        const char chain = s.chainLetter();
        if (sequence.holds(chain)) {
            if (const int r = sequence.residueOf(chain, s)) s.resOrder = r;
        } else if (chain == ' ') {
            const int r = residueOfRowWithoutChain(sequence, s, Trimmed(s.resName));
            if (r == 0) continue;
            static_cast<ResidueKey&>(s) = sequence.residue(r);
            s.resOrder = r;
        }
    }
}

// The shifts of chain `from` again for chain `to`, residue by residue: a
// residue the chain lacks keeps its place relative to the first residue.
// A shift whose residue `to` does not hold (a residue the model leaves
// out, or a shift without a residue number) gets no copy: it is added to
// `leftOut` (the residues of those rows).
int copyShifts(const HeldSequence& sequence, const SequenceChain& from, const SequenceChain& to, int first, int end,
               std::vector<ResidueKey>& leftOut) {
    std::unordered_map<uint64_t, size_t> position;
    for (size_t k = 0; k < from.residues.size(); ++k) position.emplace(packed(sequence.residue(from.residues[k])), k);
    // A residue the chain lacks: at the same distance along the numbering.
    const int shift = sequence.residue(to.residues[0]).resNum - sequence.residue(from.residues[0]).resNum;
    int copies = 0;
    for (int i = first; i < end; ++i) {
        if (CS[i].chainLetter() != from.id) continue;
        const auto p = CS[i].resNum == -1111 ? position.end() : position.find(packed(CS[i]));
        const int r = p != position.end() ? to.residues[p->second]
                      : CS[i].resNum != -1111
                          ? sequence.residueOf(to.id, ResidueKey(CS[i].resNum + shift, to.id, CS[i].insertion))
                          : 0;
        if (r == 0) {
            leftOut.push_back(CS[i]);
            continue;
        }
        CSRecord copy = CS[i];
        const int moved = sequence.residue(r).resNum - copy.resNum;
        static_cast<ResidueKey&>(copy) = sequence.residue(r);
        for (int* n : {&copy.resNumRead, &copy.authResNum})
            if (*n != -1111) *n += moved;
        copy.resOrder = r;
        copy.chain = std::string(1, to.id);
        copy.chainNumber = static_cast<uint16_t>(sequence.ordinal(to.id));
        copy.entityAssembly = std::to_string(sequence.ordinal(to.id));
        copy.shiftNumber = cshiftcount + 1;
        // Rows of its own, built from its fields: a copy was not read.
        copy.nef.assign(1, NefDesc());
        copy.star.assign(1, NefDesc());
        CSRecord& kept = AppendShiftRecord();
        kept = std::move(copy);
        kept.present = true;
        ++copies;
    }
    return copies;
}

// "72-76 80 80A" of the residues 72 ... 76, 80 and 80A (of one chain), in
// order, each once: a run takes the residues without a code that follow
// one another; "without a residue number" for the rows that give none.
std::string residuesNamed(std::vector<ResidueKey> residues) {
    std::sort(residues.begin(), residues.end());
    residues.erase(std::unique(residues.begin(), residues.end()), residues.end());
    auto plain = [](const ResidueKey& r) { return InsertionLetter(r.insertion) == ' '; };
    std::string text;
    bool unnumbered = false;
    for (size_t k = 0; k < residues.size();) {
        if (residues[k].resNum == -1111) {
            unnumbered = true;
            ++k;
            continue;
        }
        size_t last = k;
        while (plain(residues[last]) && last + 1 < residues.size() && plain(residues[last + 1]) &&
               residues[last].mayBeFollowedBy(residues[last + 1]))
            ++last;
        if (!text.empty()) text += ' ';
        text += residues[k].numberText();
        if (last > k) text += '-' + residues[last].numberText();
        k = last + 1;
    }
    if (unnumbered) text += text.empty() ? "without a residue number" : " and rows without a residue number";
    return text;
}

// The ordinal of the chain the shifts are of, when copies are made: the
// entity assembly NMR-STAR writes for them.
void markSource(const HeldSequence& sequence, char chain, int first, int end) {
    for (int i = first; i < end; ++i) {
        CSRecord& s = CS[i];
        if (ChainLetter(s.chain[0]) != chain) continue;
        s.chainNumber = static_cast<uint16_t>(sequence.ordinal(chain));
        if (s.entityAssembly.empty()) s.entityAssembly = std::to_string(sequence.ordinal(chain));
    }
}

// "chain B" of "B", "chains B C D" of "BCD".
std::string chainsNamed(const std::string& chains) {
    std::string text = chains.size() == 1 ? "chain" : "chains";
    for (char c : chains) {
        text += ' ';
        text += c;
    }
    return text;
}

// The chain letters that occur in a naming, in the order first met.
std::string ChainsOf(const std::vector<ShiftRowNames>& names, char ShiftRowNames::*naming) {
    std::string chains;
    for (const ShiftRowNames& n : names)
        if (n.*naming != ' ' && chains.find(n.*naming) == std::string::npos) chains += n.*naming;
    return chains;
}

// The chain and the number of a row by one of its namings: its own where
// the row gives it, else the other's.
char ChainOf(const ShiftRowNames& n, bool author) {
    const char own = author ? n.author : n.assembly;
    return own != ' ' ? own : author ? n.assembly : n.author;
}
int NumberOf(const ShiftRowNames& n, bool author) {
    const int own = author ? n.authorNumber : n.sequenceNumber;
    return own != -1111 ? own : author ? n.sequenceNumber : n.authorNumber;
}
// The residue a row names by a naming of its chain and number: the
// author's insertion code goes with the author's number.
ResidueKey ResidueOf(const ShiftRowNames& n, bool authorChain, bool authorNumber) {
    const bool byAuthor = authorNumber ? n.authorNumber != -1111 : n.sequenceNumber == -1111;
    return {NumberOf(n, authorNumber), ChainOf(n, authorChain), byAuthor ? n.authorInsertion : ' '};
}

// The namings a list's rows may take, chain and number each by the author
// or the entity, in the order a tie keeps: the author's first.
struct Naming {
    bool authorChain, authorNumber;
};
constexpr Naming kNamings[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// The residues of shifts by chain, named chain by chain: "A 13-23 B 5"; a
// shift of no chain is of chain A, as the writers write it.
std::string residuesByChain(const std::vector<ResidueKey>& residues) {
    auto letter = [](const ResidueKey& r) { return r.chainLetter() == ' ' ? 'A' : r.chainLetter(); };
    std::string chains, text;
    for (const ResidueKey& r : residues)
        if (chains.find(letter(r)) == std::string::npos) chains += letter(r);
    for (char chain : chains) {
        std::vector<ResidueKey> ofChain;
        for (const ResidueKey& r : residues)
            if (letter(r) == chain) ofChain.push_back(r);
        if (!text.empty()) text += ' ';
        text += std::string(1, chain) + ' ' + residuesNamed(ofChain);
    }
    return text;
}

// The residues of another name named: this many, the others counted.
constexpr int kOtherNamesShown = 5;

// What measuring found of each shift.
enum class Found : uint8_t { Placed, Unnumbered, Outside, OtherName, Tautomer };

// "A 13 HIS as HIE": the residues of shifts named by a tautomer, each once.
void nameResidue(std::string& text, int& residues, std::unordered_set<uint64_t>& met, const ResidueKey& residue,
                 const std::string& words) {
    if (!met.insert(packed(residue)).second || ++residues > kOtherNamesShown) return;
    if (!text.empty()) text += ", ";
    text += std::string(1, residue.chainLetter()) + ' ' + residue.numberText() + ' ' + words;
}

// Measures the shifts from `first` on; what was found of each goes to
// `found` when it is given (slot k: shift first + k), and to `heldAs` the
// residue of a shift that names it otherwise than the sequence held: by a
// tautomer's name, or by its name in other letters (MXT of MxT, a residue
// outside the library, as NMR-STAR rows give it).
ShiftResidues measureShifts(int first, std::vector<Found>* found, std::vector<int>* heldAs) {
    ShiftResidues result;
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres < 1 || first >= cshiftcount) return result;
    const HeldSequence sequence(*held);
    std::vector<ResidueKey> outside;
    std::unordered_set<uint64_t> otherResidues, renamedResidues;
    int renamedCount = 0;
    auto mark = [&](int i, Found what) {
        if (found) (*found)[i - first] = what;
    };
    for (int i = first; i < cshiftcount; ++i) {
        const CSRecord& s = CS[i];
        mark(i, Found::Unnumbered);
        if (s.resNum == -1111) continue;
        const int r = sequence.residueOfShift(s);
        if (r == 0) {
            mark(i, Found::Outside);
            ++result.outside;
            outside.push_back(s);
            continue;
        }
        mark(i, Found::Placed);
        const std::string named = Trimmed(s.resName);
        if (named.empty()) continue;
        // The shift's number and code, on the chain that holds its residue.
        const ResidueKey heldAt(s.resNum, sequence.residue(r).chainLetter(), s.insertion);
        if (const int alike = sequence.residueNamed(r, named)) {
            const std::string heldName = Trimmed(sequence.residue(alike).resName);
            if (named == heldName) continue;
            if (heldAs) (*heldAs)[i - first] = alike;
            if (strcasecmp(named.c_str(), heldName.c_str()) == 0) continue;
            mark(i, Found::Tautomer);
            ++result.renamed;
            nameResidue(result.renamedResidues, renamedCount, renamedResidues, heldAt, named + " as " + heldName);
            continue;
        }
        mark(i, Found::OtherName);
        ++result.otherName;
        nameResidue(result.otherNamed, result.otherNameResidues, otherResidues, heldAt,
                    named + " (" + Trimmed(sequence.residue(r).resName) + " held)");
    }
    result.outsideResidues = residuesByChain(outside);
    if (renamedCount > kOtherNamesShown)
        result.renamedResidues += " and " + std::to_string(renamedCount - kOtherNamesShown) + " more residues";
    return result;
}

// The offset at which the names of most of a chain's shifts (slots
// `rows`) agree with the residues the sequence held names so, where most
// of them name their residues otherwise; false when there is none.
bool offsetOfChain(const HeldSequence& sequence, char chain, const std::vector<int>& rows, int named, int agreeHere,
                   ShiftResidues::Offset& offset) {
    // The rows of each residue the list names, then the votes of each for
    // the offsets that take it to a residue of its name.
    // Numbers beyond the PDB columns, which renumber shifts refuses, give
    // no offset.
    std::map<std::pair<int, std::string>, int> residues;
    for (int i : rows)
        if (!Trimmed(CS[i].resName).empty() && FitsPdbResidueColumns(CS[i].resNum))
            ++residues[{CS[i].resNum, Trimmed(CS[i].resName)}];
    std::unordered_map<int, int> votes;
    for (const auto& residue : residues)
        for (int heldNumber : sequence.numbersNamed(chain, residue.first.second))
            if (FitsPdbResidueColumns(heldNumber)) votes[heldNumber - residue.first.first] += residue.second;
    int best = 0, agree = 0;
    for (const auto& vote : votes)
        if (vote.first != 0 &&
            (vote.second > agree || (vote.second == agree && std::abs(vote.first) < std::abs(best)))) {
            best = vote.first;
            agree = vote.second;
        }
    if (2 * agree <= named || agree <= agreeHere) return false;
    offset.chain = chain;
    offset.rows = static_cast<int>(rows.size());
    offset.offset = best;
    offset.agree = agree;
    offset.agreeAsNumbered = agreeHere;
    return true;
}

// The rows of a list that names no chain, over a sequence of several, at
// the offset found: they are of the chain whose residues most of them name
// at that offset, and are held aside as its rows, but for those that fit a
// residue of another chain at their own numbers (an RNA's rows beside its
// protein's, the protein's numbered 3 higher), which stay placed.
void holdChainAtOffset(const HeldSequence& sequence, const std::vector<int>& rows, int first,
                       const std::vector<Found>& found, ShiftResidues::Offset& offset, std::vector<bool>& aside) {
    auto chainOfResidue = [&](int r) { return ChainLetter(sequence.residue(r).chain[0]); };
    std::unordered_map<char, int> votes;
    char chain = ' ';
    for (int i : rows) {
        const std::string name = Trimmed(CS[i].resName);
        const int r = CS[i].resNum == -1111
                          ? 0
                          : sequence.residueNumbered(ResidueKey(CS[i].resNum + offset.offset, ' ', CS[i].insertion),
                                                     name);
        if (r == 0 || name.empty() || sequence.residueNamed(r, name) == 0) continue;
        const int n = ++votes[chainOfResidue(r)];
        if (n > votes[chain]) chain = chainOfResidue(r);
    }
    offset.chain = chain;
    offset.rows = offset.agreeAsNumbered = 0;
    for (int i : rows) {
        const Found f = found[i - first];
        const bool fits = f == Found::Placed || f == Found::Tautomer;
        const int r = fits ? sequence.residueOfShift(CS[i]) : 0;
        if (r != 0 && chainOfResidue(r) != chain) continue;
        aside[i - first] = true;
        CS[i].chain = std::string(1, chain);
        ++offset.rows;
        if (fits && !Trimmed(CS[i].resName).empty()) ++offset.agreeAsNumbered;
    }
}

// The chains of the shifts from `first` on whose rows most name their
// residues otherwise, numbered at an offset from the sequence held: their
// rows are marked in `aside`.
std::vector<ShiftResidues::Offset> findOffsets(int first, const std::vector<Found>& found, std::vector<bool>& aside) {
    std::vector<ShiftResidues::Offset> offsets;
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres < 1) return offsets;
    const HeldSequence sequence(*held);
    std::string chains;
    std::unordered_map<char, std::vector<int>> rowsOf;
    for (int i = first; i < cshiftcount; ++i) {
        const char chain = ChainLetter(CS[i].chain[0]);
        if (chains.find(chain) == std::string::npos) chains += chain;
        rowsOf[chain].push_back(i);
    }
    for (char chain : chains) {
        const std::vector<int>& rows = rowsOf[chain];
        // The rows that name a residue: those the sequence holds of their
        // names, and those it holds of other names or lacks.
        int named = 0, unfit = 0;
        for (int i : rows) {
            const Found f = found[i - first];
            if (Trimmed(CS[i].resName).empty() || f == Found::Unnumbered) continue;
            ++named;
            if (f == Found::OtherName || f == Found::Outside) ++unfit;
        }
        ShiftResidues::Offset offset;
        if (2 * unfit <= named || !offsetOfChain(sequence, chain, rows, named, named - unfit, offset)) continue;
        if (chain == ' ' && sequence.chains().size() > 1) {
            holdChainAtOffset(sequence, rows, first, found, offset, aside);
        } else {
            for (int i : rows) aside[i - first] = true;
        }
        offsets.push_back(offset);
    }
    return offsets;
}

std::vector<CSRecord> heldAside;
// Kept, as the shifts are, by the full reset; a read refused gives back
// those it held aside, as it does those it read.
const ResetHook forgetHeldAside(ResetScope::StartUpOnly, [] { heldAside.clear(); });
const ModuleState heldAsideByReads("heldAside", heldAside, HeldByRead::Appended);

// The shifts marked move from CS to those held aside.
void holdAside(int first, const std::vector<bool>& aside) {
    int kept = first;
    for (int i = first; i < cshiftcount; ++i) {
        if (aside[i - first]) {
            CS[i].resOrder = 0;
            heldAside.push_back(std::move(CS[i]));
            continue;
        }
        if (kept != i) CS[kept] = std::move(CS[i]);
        ++kept;
    }
    for (int i = kept; i <= cshiftcount && static_cast<size_t>(i) < CS.size(); ++i) CS[i] = CSRecord();
    cshiftcount = kept;
    ShiftTrue = cshiftcount > 0 ? 1 : 0;
}

}  // namespace

ShiftResidues ShiftsAgainstSequence(int first) { return measureShifts(first, nullptr, nullptr); }

ShiftResidues LeaveOutShiftsOfOtherResidues(int first) {
    if (first >= cshiftcount) return ShiftResidues();
    const size_t count = static_cast<size_t>(cshiftcount - first);
    std::vector<Found> found(count, Found::Placed);
    std::vector<int> heldAs(count, 0);
    ShiftResidues result = measureShifts(first, &found, &heldAs);
    std::vector<bool> aside(count, false);
    result.offsets = findOffsets(first, found, aside);
    const ModelRecord* held = ResiduesHeld();
    for (size_t k = 0; k < count; ++k) {
        CSRecord& s = CS[first + static_cast<int>(k)];
        if (aside[k]) {
            // Counted with its chain's offset, not otherwise.
            if (found[k] == Found::OtherName) --result.otherName;
            if (found[k] == Found::Outside) --result.outside;
            if (found[k] == Found::Tautomer) --result.renamed;
            continue;
        }
        if (found[k] == Found::OtherName) aside[k] = true;
        if (heldAs[k] == 0) continue;
        s.resName = Trimmed(held->DIH[heldAs[k]].resName);
        for (NefDesc& row : s.nef) row.setValueOf("_nef_chemical_shift.residue_name", s.resName.str());
    }
    if (!result.offsets.empty()) {
        result.otherNamed.clear();
        result.otherNameResidues = 0;
    }
    const int firstAside = static_cast<int>(heldAside.size());
    holdAside(first, aside);
    // The shift renumber shifts takes each chain's offset from, once these
    // are held aside, and what its number is then.
    for (ShiftResidues::Offset& offset : result.offsets) {
        const CSRecord* reference = FirstShiftRenumbered(offset.chain == ' ' ? '*' : offset.chain);
        for (size_t k = firstAside; k < heldAside.size() && reference; ++k)
            if (ChainLetter(heldAside[k].chain[0]) == offset.chain && heldAside[k].resNum != -1111) {
                const CSRecord& row = heldAside[k];
                offset.firstNumber = static_cast<long long>(reference->resNumRead) + row.resNum - row.resNumRead +
                                     offset.offset;
                break;
            }
    }
    return result;
}

std::vector<CSRecord>& ShiftsHeldAside() { return heldAside; }

const CSRecord* FirstShiftRenumbered(char chain) {
    auto ofChain = [chain](const CSRecord& s) { return chain == '*' || s.chain[0] == chain; };
    for (int i = 0; i < cshiftcount && CS[i].present; ++i)
        if (ofChain(CS[i])) return &CS[i];
    for (const CSRecord& s : heldAside)
        if (ofChain(s)) return &s;
    return nullptr;
}

namespace {

// The residue of the sequence held a shift names, by chain, number and
// name; a shift without a name takes the residue's. 0 when none.
int placeShift(const HeldSequence& sequence, CSRecord& s) {
    const int r = sequence.residueOfShift(s);
    if (r == 0) return 0;
    const std::string named = Trimmed(s.resName);
    if (named.empty()) s.resName = Trimmed(sequence.residue(r).resName);
    return named.empty() ? r : sequence.residueNamed(r, named);
}

}  // namespace

int PlaceRenumberedShifts(char chain) {
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres < 1) return 0;
    const HeldSequence sequence(*held);
    auto ofChain = [&](const CSRecord& s) { return chain == '*' || s.chain[0] == chain; };
    for (int i = 0; i < cshiftcount; ++i)
        if (ofChain(CS[i])) CS[i].resOrder = placeShift(sequence, CS[i]);
    const int first = cshiftcount;
    std::vector<CSRecord> still;
    for (CSRecord& s : heldAside) {
        const int r = ofChain(s) ? placeShift(sequence, s) : 0;
        if (r == 0) {
            still.push_back(std::move(s));
            continue;
        }
        s.resOrder = r;
        AppendShiftRecord() = std::move(s);
    }
    heldAside = std::move(still);
    ShiftTrue = cshiftcount > 0 ? 1 : 0;
    return cshiftcount - first;
}

const char kSequenceReads[] =
    "read sequence FILE, read pdb FILE, read mmcif FILE, read nef FILE seq or read star FILE seq";

void SayShiftsWithoutSequence(int read, const char* lead) {
    const ModelRecord* held = ResiduesHeld();
    if (read < 1 || (held && held->nres > 0)) return;
    std::printf("%sthe file gives %d chemical shifts but no sequence, and none is held: read one to place them on its "
                "residues (%s) \n",
                lead, read, kSequenceReads);
}

void ReportShiftResidues(const ShiftResidues& found, const char* lead, const char* done) {
    for (const ShiftResidues::Offset& o : found.offsets) {
        const std::string chain = o.chain == ' ' ? std::string() : std::string(" of chain ") + o.chain;
        std::printf("%s%7d shifts%s held aside, none placed: the list numbers them unlike the sequence held, whose "
                    "residues their names agree with at an offset of %+d (%d shifts; %d at their own numbers); "
                    "renumber shifts %lld %s places them \n",
                    lead, o.rows, chain.c_str(), o.offset, o.agree, o.agreeAsNumbered, o.firstNumber,
                    o.chain == ' ' ? "*" : std::string(1, o.chain).c_str());
    }
    if (found.renamed > 0)
        std::printf("%s%7d shifts named by another name of their residue take the name the sequence held gives it "
                    "(%s)\n",
                    lead, found.renamed, found.renamedResidues.c_str());
    if (found.otherName > 0) {
        const int more = found.otherNameResidues - kOtherNamesShown;
        const std::string others = more > 0 ? " and " + std::to_string(more) + " more residues" : "";
        std::printf("%s%7d shifts left out: the sequence held names their residues otherwise (%s%s)\n", lead,
                    found.otherName, found.otherNamed.c_str(), others.c_str());
    }
    if (found.outside > 0)
        std::printf("%s%7d shifts on residues the sequence held lacks (%s): %s\n", lead, found.outside,
                    found.outsideResidues.c_str(), done);
}

namespace {

// The end of the line that says which naming of their chains or numbers
// (`kind`) the rows take: the author's or the other (`others`, counted
// `by` it), and the rows the sequence held has so (`fit`) and otherwise.
void sayNamingTaken(const char* kind, bool author, const char* others, const char* by, int fit, int other) {
    if (fit == other)
        std::printf(
            "the author's %s taken, as the sequence held has the residues (numbers and names) of %d rows either "
            "way \n",
            kind, fit);
    else
        std::printf("the %s %s taken, as the sequence held has the residues (numbers and names) of %d rows so (%d by "
                    "%s) \n",
                    author ? "author's" : others, kind, fit, other, author ? by : "author");
}

}  // namespace

void SettleShiftNaming(int first, const std::vector<ShiftRowNames>& names) {
    const size_t count = std::min(names.size(), static_cast<size_t>(std::max(cshiftcount - first, 0)));
    const auto end = names.begin() + static_cast<std::ptrdiff_t>(count);
    const bool chains = std::any_of(names.begin(), end, [](const ShiftRowNames& n) {
        return n.author != ' ' && n.assembly != ' ' && n.author != n.assembly;
    });
    const bool numbers = std::any_of(names.begin(), end, [](const ShiftRowNames& n) {
        return n.authorNumber != -1111 && n.sequenceNumber != -1111 && n.authorNumber != n.sequenceNumber;
    });
    if (!chains && !numbers) return;
    // The rows whose residue, by chain, number and name, the sequence held
    // has under each naming: a peptide's residues numbered 1-13 are on a
    // longer chain too, but not of the same names.
    int fits[4] = {0, 0, 0, 0};
    const ModelRecord* held = ResiduesHeld();
    std::optional<HeldSequence> sequence;
    if (held && held->nres > 0) sequence.emplace(*held);
    for (size_t k = 0; k < count && sequence; ++k) {
        const CSRecord& shift = CS[first + static_cast<int>(k)];
        for (int w = 0; w < 4; ++w) {
            const ResidueKey named = ResidueOf(names[k], kNamings[w].authorChain, kNamings[w].authorNumber);
            if (sequence->holdsResidue(named.chainLetter(), named, shift.resName)) ++fits[w];
        }
    }
    const bool measured = sequence.has_value();
    // Without a sequence: the author's numbers, and the chains of the
    // naming that tells more molecules apart (an upload that names every
    // row entity assembly 1, or one author chain for every molecule).
    const std::string authors = ChainsOf(names, &ShiftRowNames::author);
    const std::string assemblies = ChainsOf(names, &ShiftRowNames::assembly);
    int taken = measured || assemblies.size() <= authors.size() ? 0 : 2;
    for (int w = 1; w < 4 && measured; ++w)
        if (fits[w] > fits[taken]) taken = w;
    const Naming naming = kNamings[taken];
    for (size_t k = 0; k < count; ++k) {
        CSRecord& s = CS[first + static_cast<int>(k)];
        const ResidueKey named = ResidueOf(names[k], naming.authorChain, naming.authorNumber);
        if (named.chainLetter() != ' ') s.chain = named.chain;
        if (named.resNum == -1111) continue;
        s.resNum = named.resNum;
        s.insertion = named.insertion;
        if (measured) s.resOrder = sequence->residueOf(named.chainLetter(), named);
    }
    // What the other way of naming chains would have placed (kNamings:
    // the chain naming in the index's second bit, the number's in its first).
    const int other = fits[taken ^ 2];
    if (chains) {
        std::printf("\n    the rows name %s by author (Auth_asym_ID) and %s by entity assembly: ",
                    chainsNamed(authors).c_str(), chainsNamed(assemblies).c_str());
        if (!measured)
            std::printf("no sequence held, the %s chains taken%s \n",
                        naming.authorChain ? "author's" : "entity assemblies'",
                        authors.size() == assemblies.size() ? "" : ", which tell more molecules apart");
        else
            sayNamingTaken("chains", naming.authorChain, "entity assemblies'", "entity assembly", fits[taken], other);
    }
    if (!numbers) return;
    std::printf("\n    the rows number their residues by author (Auth_seq_ID) and otherwise by sequence (Seq_ID, "
                "Comp_index_ID): ");
    if (!measured) std::printf("no sequence held, the author's numbers taken \n");
    else
        sayNamingTaken("numbers", naming.authorNumber, "sequence", "sequence number", fits[taken], fits[taken ^ 1]);
}

void PlaceShiftsOnChains(int first) {
    const ModelRecord* held = ResiduesHeld();
    if (!held || first >= cshiftcount) return;
    placeShifts(HeldSequence(*held), first);
}

std::vector<char> ChainsOfRowsWithoutChain(bool byName) {
    std::vector<char> chains;
    const ModelRecord* held = ResiduesHeld();
    std::optional<HeldSequence> sequence;
    if (held && held->nres > 0) sequence.emplace(*held);
    for (int i = 0; i < cshiftcount && CS[i].present; ++i) {
        const CSRecord& s = CS[i];
        // Read back from a form that names neither chain nor insertion code.
        const ResidueKey read(s.resNum, ' ', ' ');
        const int r = sequence ? residueOfRowWithoutChain(*sequence, read, byName ? Trimmed(s.resName) : "") : 0;
        chains.push_back(r == 0 ? ' ' : ChainLetter(sequence->residue(r).chain[0]));
    }
    return chains;
}

SharedShifts ShareShiftsAmongChains(int first) {
    SharedShifts shared;
    const ModelRecord* held = ResiduesHeld();
    if (!held || first >= cshiftcount) return shared;
    const HeldSequence sequence(*held);
    placeShifts(sequence, first);
    if (sequence.chains().size() < 2) return shared;
    std::vector<const SequenceChain*> named;
    std::unordered_set<char> hasShift;
    for (int i = first; i < cshiftcount; ++i) hasShift.insert(ChainLetter(CS[i].chain[0]));
    for (const SequenceChain& c : sequence.chains())
        if (hasShift.count(c.id)) {
            named.push_back(&c);
            shared.named += c.id;
        }
    if (named.empty()) return shared;
    shared.measured = true;
    const int end = cshiftcount;
    // The rows of a list of one chain that no residue took (residues the
    // model leaves out) are of that chain too, whichever reader read them.
    if (named.size() == 1)
        for (int i = first; i < end; ++i)
            if (ChainLetter(CS[i].chain[0]) == ' ') CS[i].chain = std::string(1, named[0]->id);
    std::vector<ResidueKey> leftOut;
    for (const SequenceChain& c : sequence.chains()) {
        if (hasShift.count(c.id)) continue;
        if (named.size() == 1 && sequence.sameSequence(*named[0], c)) {
            leftOut.clear();
            shared.copies += copyShifts(sequence, *named[0], c, first, end, leftOut);
            shared.copiedTo += c.id;
        } else {
            shared.without += c.id;
        }
    }
    if (!shared.copiedTo.empty()) {
        shared.leftOut = static_cast<int>(leftOut.size());
        shared.leftOutResidues = residuesNamed(leftOut);
    }
    if (shared.copies > 0) markSource(sequence, named[0]->id, first, end);
    return shared;
}

void ReportSharedShifts(const SharedShifts& shared) {
    const std::string named = chainsNamed(shared.named);
    if (shared.copies > 0) {
        std::printf("    %7d Chemical shifts faked for %s, of the sequence of %s%s \n", shared.copies,
                    chainsNamed(shared.copiedTo).c_str(), shared.named.size() > 1 ? "one of " : "", named.c_str());
        std::printf("    %7d Total CS shifts \n", cshiftcount);
    }
    if (shared.leftOut > 0)
        std::printf("    %7d shifts of %s not copied to %s: their residues (%s) are not in the sequence held \n",
                    shared.leftOut, named.c_str(), chainsNamed(shared.copiedTo).c_str(),
                    shared.leftOutResidues.c_str());
    if (shared.without.empty()) return;
    std::printf("    no shifts for %s: the list names %s%s \n", chainsNamed(shared.without).c_str(), named.c_str(),
                shared.named.size() == 1 ? ", whose sequence they do not share" : "");
}

}  // namespace quillon
