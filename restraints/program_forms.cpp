#include "restraints/program_forms.h"

#include <algorithm>
#include <cstring>

#include "core/nomenclature.h"
#include "core/residues.h"
#include "core/resolve.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/restraint_builder.h"

namespace quillon {

const char* NameSource::libraryName(const AtomDesc& d) const {
    for (Nomenclature nom : {nom_, fallback_}) {
        const AtomName& n = d.nameColumns[nom];
        if (!HasNoName(n.c_str())) return n.c_str();
    }
    return nullptr;
}

const char* NameSource::peek(const AtomDesc& d) const {
    const char* name = libraryName(d);
    return name ? name : d.atomName.c_str();
}

const char* NameSource::operator()(const AtomDesc& d) {
    if (const char* name = libraryName(d)) return name;
    if (warned_.insert(d.atomName.str()).second)
        std::printf("  > WRITER: *WARN* no %s name for atom %s of %s, written as %s\n", label_, d.atomName.c_str(),
                    d.resName.c_str(), d.atomName.c_str());
    return d.atomName.c_str();
}

namespace {

int leftOutThisWrite = 0;
const ResetHook forgetLeftOutCount(ResetScope::FullReset, [] { leftOutThisWrite = 0; });

}  // namespace

void StartLeftOutCount() { leftOutThisWrite = 0; }
int LeftOutCounted() { return leftOutThisWrite; }

LeftOutApart::LeftOutApart() : before_(leftOutThisWrite) {}
LeftOutApart::~LeftOutApart() { leftOutThisWrite = before_; }
int LeftOutApart::counted() const { return leftOutThisWrite - before_; }

void LeftOut::add(const char* reason) {
    ++leftOutThisWrite;
    ReasonCounts::add(reason);
}

void ReasonCounts::add(const char* reason) {
    auto found = std::find_if(counts_.begin(), counts_.end(), [reason](const auto& c) { return c.first == reason; });
    if (found == counts_.end()) counts_.emplace_back(reason, 1);
    else
        ++found->second;
}

void ReasonCounts::report() const {
    for (const auto& c : counts_) std::printf(c.first, c.second);
}

bool CutByComment(NameSource& names, const AtomDesc& a, const AtomDesc& b, LeftOut& leftOut) {
    if (!std::strchr(names.peek(a), '#') && !std::strchr(names.peek(b), '#')) return false;
    leftOut.add("  > WRITER: *WARN* %d restraints left out: an atom without a name in the form, whose name holds '#' "
                "(a comment there)\n");
    return true;
}

bool ModelNumberingReady(const char* form) {
    if (IsThereAModel()) return true;
    std::printf("  > WRITER_cnstr: ** Warning: NO model read; the %s form numbers the atoms of model 1\n", form);
    return false;
}

namespace {

template <typename Record, typename Resolve>
void resolveEach(std::vector<Record>& list, Resolve resolve) {
    if (!IsThereAModel()) return;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) resolve(list[i], 1);
}

}  // namespace

void ResolveListInModel1(std::vector<NoeRecord>& list) { resolveEach(list, iatNoe); }
void ResolveListInModel1(std::vector<AcoRecord>& list) { resolveEach(list, iatACO); }
void ResolveListInModel1(std::vector<RdcRecord>& list) { resolveEach(list, iatRdc); }

void ForEachActiveRestraint(const std::vector<NoeRecord>& list, const std::function<void(const NoeRecord&)>& visit) {
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (list[i].active) visit(list[i]);
}

bool LacksUpperBound(const NoeRecord& r, BoundsWritten bounds, LeftOut& leftOut) {
    if (bounds == BoundsWritten::LowerOnly || HasUpperBound(r)) return false;
    leftOut.add("  > WRITER: *WARN* %d restraints with a lower bound only left out: the form needs an upper bound\n");
    return true;
}

void ForEachWrittenRestraint(bool ambiguousToo, LeftOut& leftOut, const std::function<void(const NoeRecord&)>& visit,
                             BoundsWritten bounds) {
    ForEachActiveRestraint(NOE, [&](const NoeRecord& r) {
        if (!ambiguousToo && IsAmbiguous(r))
            leftOut.add("  > WRITER: *WARN* %d ambiguous restraints left out: the form has no alternatives\n");
        else if (!LacksUpperBound(r, bounds, leftOut))
            visit(r);
    });
}

bool ChainsNamed() {
    if (!IsMonomer || Nchains > 1) return true;
    const size_t held = IsThereAModel() ? 1 : 0;
    return held < MODELS.size() && MODELS[held].nchains > 1;
}

bool NumberFindsChain(const AtomDesc& d) { return UnchainedGroup(d.resNum, "").chainNumber == GroupChainNumber(d); }

bool ChainsKeptByNumbers(const NoeRecord& r, LeftOut& leftOut) {
    const auto found = [](const std::vector<AtomDesc>& side) {
        return std::all_of(side.begin(), side.end(), NumberFindsChain);
    };
    if (found(r.atom1) && found(r.atom2)) return true;
    leftOut.add("  > WRITER: *WARN* %d restraints left out: a residue number that an earlier chain holds too, in a "
                "form that names no chain\n");
    return false;
}

std::string DiscoverAtom(const AtomDesc& d, const char* resName, const char* atomName) {
    const char chain = GroupChainLetter(d);
    const char chainText[2] = {chain == ' ' ? '\0' : chain, '\0'};
    // The N-terminal residue of a protein takes an N; a nucleotide has no
    // such form, and its reader would keep the N in the residue's name.
    const bool nTerminal = d.resNum == 1 && !IsNucleicName(resName);
    return Formatted("1:%s%s_%d%s:%s", resName, nTerminal ? "N" : "", d.resNum, chainText, atomName);
}

}  // namespace quillon
