#include "restraints/shift_chains.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/residues.h"
#include "model/state.h"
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

uint64_t residueKey(char chain, int number) {
    return (static_cast<uint64_t>(static_cast<unsigned char>(chain)) << 32) | static_cast<uint32_t>(number);
}

// The chains of the sequence held, and its residues by chain and number and
// by number alone (the first chain that has it; also by the number as read,
// as CYANA numbers the chains of a dimer on one line).
class HeldSequence {
public:
    explicit HeldSequence(const ModelRecord& m) : m_(m) {
        for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
            const DihedralRecord& res = m.DIH[r];
            const char id = ChainLetter(res.chain[0]);
            auto at = chainAt_.emplace(id, chains_.size());
            if (at.second) chains_.push_back({id, {}});
            chains_[at.first->second].residues.push_back(r);
            if (!residueAt_.emplace(residueKey(id, res.resNum), r).second)
                repeated_.emplace(residueKey(id, res.resNum), r);
            firstNumbered_.emplace(res.resNum, r);
            firstRead_.emplace(res.resNumRead, r);
        }
    }

    const std::vector<SequenceChain>& chains() const { return chains_; }
    const DihedralRecord& residue(int r) const { return m_.DIH[r]; }
    bool holds(char chain) const { return chainAt_.count(chain) != 0; }
    // The ordinal of a chain, from 1, as NMR-STAR numbers entity assemblies.
    int ordinal(char chain) const { return static_cast<int>(chainAt_.at(chain)) + 1; }

    int residueOf(char chain, int number) const {
        const auto r = residueAt_.find(residueKey(chain, number));
        return r == residueAt_.end() ? 0 : r->second;
    }
    // Whether the chain holds a residue of the number and, when the shift
    // names its residue, of that name.
    bool holdsResidueOf(char chain, const CSRecord& s) const {
        const int r = residueOf(chain, s.resNum);
        if (r == 0) return false;
        const std::string named = Trimmed(s.resName);
        return named.empty() || named == Trimmed(m_.DIH[r].resName);
    }
    // The residue of a shift: of its chain where the sequence has the
    // chain, else by number alone for a shift of no chain or a sequence of
    // one chain unnamed; 0 when none.
    int residueOfShift(const CSRecord& s) const {
        if (s.resNum == -1111) return 0;
        const char chain = ChainLetter(s.chain[0]);
        if (holds(chain)) return residueOf(chain, s.resNum);
        const bool unnamed = chains_.size() == 1 && chains_[0].id == ' ';
        return chain == ' ' || unnamed ? residueNumbered(s.resNum) : 0;
    }
    // Whether residue `r`, or another of its chain and number (residues
    // told apart by insertion codes, 24 ASP and 24B GLN), is named as a
    // residue of the kind `name` names.
    bool namedAlike(int r, const std::string& name) const {
        auto alike = [&](int k) { return !OtherResidueKind(name.c_str(), Trimmed(m_.DIH[k].resName).c_str()); };
        if (alike(r)) return true;
        const auto others = repeated_.equal_range(residueKey(ChainLetter(m_.DIH[r].chain[0]), m_.DIH[r].resNum));
        return std::any_of(others.first, others.second, [&](const auto& other) { return alike(other.second); });
    }
    int residueNumbered(int number) const {
        auto r = firstNumbered_.find(number);
        if (r != firstNumbered_.end()) return r->second;
        r = firstRead_.find(number);
        return r == firstRead_.end() ? 0 : r->second;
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
    std::unordered_map<uint64_t, int> residueAt_;
    std::unordered_multimap<uint64_t, int> repeated_;  // the residues after the first of a chain and number
    std::unordered_map<int, int> firstNumbered_, firstRead_;
};

// A shift that names no chain goes to the residue of its number; one of a
// chain of the sequence points at the residue of that chain.
void placeShifts(const HeldSequence& sequence, int first) {
    for (int i = first; i < cshiftcount; ++i) {
        CSRecord& s = CS[i];
        const char chain = ChainLetter(s.chain[0]);
        if (sequence.holds(chain)) {
            if (const int r = sequence.residueOf(chain, s.resNum)) s.resOrder = r;
        } else if (chain == ' ') {
            const int r = sequence.residueNumbered(s.resNum);
            if (r == 0) continue;
            s.chain = sequence.residue(r).chain;
            s.resNum = sequence.residue(r).resNum;
            s.resOrder = r;
        }
    }
}

// The shifts of chain `from` again for chain `to`, residue by residue: a
// residue the chain lacks keeps its place relative to the first residue.
// A shift whose residue `to` does not hold (a residue the model leaves
// out, or a shift without a residue number) gets no copy: it is added to
// `leftOut` (the residue numbers of those rows).
int copyShifts(const HeldSequence& sequence, const SequenceChain& from, const SequenceChain& to, int first, int end,
               std::vector<int>& leftOut) {
    std::unordered_map<int, size_t> position;
    for (size_t k = 0; k < from.residues.size(); ++k) position.emplace(sequence.residue(from.residues[k]).resNum, k);
    const int shift = sequence.residue(to.residues[0]).resNum - sequence.residue(from.residues[0]).resNum;
    int copies = 0;
    for (int i = first; i < end; ++i) {
        if (ChainLetter(CS[i].chain[0]) != from.id) continue;
        const auto p = CS[i].resNum == -1111 ? position.end() : position.find(CS[i].resNum);
        const int r = p != position.end()     ? to.residues[p->second]
                      : CS[i].resNum != -1111 ? sequence.residueOf(to.id, CS[i].resNum + shift)
                                              : 0;
        if (r == 0) {
            leftOut.push_back(CS[i].resNum);
            continue;
        }
        CSRecord copy = CS[i];
        const int number = sequence.residue(r).resNum;
        const int moved = number - copy.resNum;
        copy.resNum = number;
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

// "72-76 80" of the residue numbers 72 ... 76 and 80, in order, each once;
// "without a residue number" for the rows that give none.
std::string residuesNamed(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string text;
    bool unnumbered = false;
    for (size_t k = 0; k < numbers.size();) {
        if (numbers[k] == -1111) {
            unnumbered = true;
            ++k;
            continue;
        }
        size_t last = k;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!text.empty()) text += ' ';
        text += std::to_string(numbers[k]);
        if (last > k) text += '-' + std::to_string(numbers[last]);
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
std::string ChainsOf(const std::vector<ShiftChainNames>& names, char ShiftChainNames::*naming) {
    std::string chains;
    for (const ShiftChainNames& n : names)
        if (n.*naming != ' ' && chains.find(n.*naming) == std::string::npos) chains += n.*naming;
    return chains;
}

// The residues of shifts by chain, named chain by chain: "A 13-23 B 5"; a
// shift of no chain is of chain A, as the writers write it.
std::string residuesByChain(const std::vector<std::pair<char, int>>& residues) {
    auto letter = [](char chain) { return chain == ' ' ? 'A' : chain; };
    std::string chains, text;
    for (const auto& r : residues)
        if (chains.find(letter(r.first)) == std::string::npos) chains += letter(r.first);
    for (char chain : chains) {
        std::vector<int> numbers;
        for (const auto& r : residues)
            if (letter(r.first) == chain) numbers.push_back(r.second);
        if (!text.empty()) text += ' ';
        text += std::string(1, chain) + ' ' + residuesNamed(numbers);
    }
    return text;
}

// The residues of another name named: this many, the others counted.
constexpr int kOtherNamesShown = 5;

// Measures the shifts from `first` on; each one of another name is marked
// in `other` when it is given.
ShiftResidues measureShifts(int first, std::vector<bool>* other) {
    ShiftResidues found;
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres < 1 || first >= cshiftcount) return found;
    const HeldSequence sequence(*held);
    std::vector<std::pair<char, int>> outside;
    std::unordered_set<uint64_t> otherResidues;
    for (int i = first; i < cshiftcount; ++i) {
        const CSRecord& s = CS[i];
        if (s.resNum == -1111) continue;
        const char chain = ChainLetter(s.chain[0]);
        const int r = sequence.residueOfShift(s);
        if (r == 0) {
            ++found.outside;
            outside.emplace_back(chain, s.resNum);
            continue;
        }
        const std::string named = Trimmed(s.resName);
        if (named.empty() || sequence.namedAlike(r, named)) continue;
        const std::string heldName = Trimmed(sequence.residue(r).resName);
        ++found.otherName;
        if (other) (*other)[i - first] = true;
        if (!otherResidues.insert(residueKey(chain, s.resNum)).second) continue;
        if (++found.otherNameResidues > kOtherNamesShown) continue;
        if (!found.otherNamed.empty()) found.otherNamed += ", ";
        found.otherNamed += std::string(1, ChainLetter(sequence.residue(r).chain[0])) + ' ' + std::to_string(s.resNum) +
                            ' ' + named + " (" + heldName + " held)";
    }
    found.outsideResidues = residuesByChain(outside);
    return found;
}

}  // namespace

ShiftResidues ShiftsAgainstSequence(int first) { return measureShifts(first, nullptr); }

ShiftResidues LeaveOutShiftsOfOtherResidues(int first) {
    if (first >= cshiftcount) return ShiftResidues();
    std::vector<bool> other(static_cast<size_t>(cshiftcount - first), false);
    const ShiftResidues found = measureShifts(first, &other);
    if (found.otherName == 0) return found;
    int kept = first;
    for (int i = first; i < cshiftcount; ++i) {
        if (other[i - first]) continue;
        if (kept != i) CS[kept] = std::move(CS[i]);
        ++kept;
    }
    for (int i = kept; i <= cshiftcount && static_cast<size_t>(i) < CS.size(); ++i) CS[i] = CSRecord();
    cshiftcount = kept;
    ShiftTrue = cshiftcount > 0 ? 1 : 0;
    return found;
}

void ReportShiftResidues(const ShiftResidues& found, const char* lead, const char* done) {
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

void SettleShiftChains(int first, const std::vector<ShiftChainNames>& names) {
    const size_t count = std::min(names.size(), static_cast<size_t>(std::max(cshiftcount - first, 0)));
    auto disagree = [](const ShiftChainNames& n) {
        return n.author != ' ' && n.assembly != ' ' && n.author != n.assembly;
    };
    if (std::none_of(names.begin(), names.begin() + count, disagree)) return;
    // The rows whose residue, by number and name, the sequence held has on
    // the chain of each naming: a peptide's residues numbered 1-13 are on
    // a longer chain too, but not of the same names.
    int byAuthor = 0, byAssembly = 0;
    const ModelRecord* held = ResiduesHeld();
    if (held) {
        const HeldSequence sequence(*held);
        for (size_t k = 0; k < count; ++k) {
            const CSRecord& shift = CS[first + static_cast<int>(k)];
            if (names[k].author != ' ' && sequence.holdsResidueOf(names[k].author, shift)) ++byAuthor;
            if (names[k].assembly != ' ' && sequence.holdsResidueOf(names[k].assembly, shift)) ++byAssembly;
        }
    }
    // Where the sequence tells neither apart, the author's naming is the
    // one the model's chains are named by.
    const bool author = held && byAuthor >= byAssembly;
    for (size_t k = 0; k < count; ++k) {
        const char chain = author && names[k].author != ' ' ? names[k].author : names[k].assembly;
        if (chain != ' ') CS[first + static_cast<int>(k)].chain = std::string(1, chain);
    }
    const std::string authors = chainsNamed(ChainsOf(names, &ShiftChainNames::author));
    const std::string assemblies = chainsNamed(ChainsOf(names, &ShiftChainNames::assembly));
    std::printf("\n    the rows name %s by author (Auth_asym_ID) and %s by entity assembly: ", authors.c_str(),
                assemblies.c_str());
    if (!held) std::printf("no sequence held, the entity assemblies' chains taken \n");
    else if (byAuthor == byAssembly)
        std::printf("the author's chains taken, as the sequence held has the residues (numbers and names) of %d rows "
                    "either way \n",
                    byAuthor);
    else
        std::printf("the %s chains taken, as the sequence held has the residues (numbers and names) of %d rows so "
                    "(%d by %s) \n",
                    author ? "author's" : "entity assemblies'", author ? byAuthor : byAssembly,
                    author ? byAssembly : byAuthor, author ? "entity assembly" : "author");
}

void PlaceShiftsOnChains(int first) {
    const ModelRecord* held = ResiduesHeld();
    if (!held || first >= cshiftcount) return;
    const HeldSequence sequence(*held);
    if (sequence.chains().size() >= 2) placeShifts(sequence, first);
}

SharedShifts ShareShiftsAmongChains(int first) {
    SharedShifts shared;
    const ModelRecord* held = ResiduesHeld();
    if (!held || first >= cshiftcount) return shared;
    const HeldSequence sequence(*held);
    if (sequence.chains().size() < 2) return shared;
    placeShifts(sequence, first);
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
    std::vector<int> leftOut;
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
