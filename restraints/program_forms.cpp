/*
 * Supplies what the writers of other programs' restraint forms share: atom names in a target
 * convention, record texts, the tally and listing of the records a write leaves out, and the
 * residue numbering of forms that name no chain. The file-scope count, listing name and listed
 * records belong to the write that is running. StartLeftOutCount resets them before a writer runs,
 * every LeftOut::add feeds them, LeftOutCounted reads the count afterwards, and
 * WriteLeftOutListing empties them into the listing file. LeftOutApart saves the count and
 * restores it, so one part of a write can be counted on its own.
 */
#include "restraints/program_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/nomenclature.h"
#include "core/owned_file.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/nef_blocks.h"
#include "restraints/restraint_builder.h"

namespace quillon {

// Tries the target convention, then the fallback. With the one-convention constructor both are the
// same, so the same column is checked twice.
const char* NameSource::libraryName(const AtomDesc& d) const {
    for (Nomenclature nom : {nom_, fallback_}) {
        const AtomName& n = d.nameColumns[nom];
        if (!HasNoName(n.c_str())) return n.c_str();
    }
    return nullptr;
}

// Takes the same path as operator() but leaves warned_ untouched and prints nothing, so tests such
// as CutByComment stay silent.
const char* NameSource::peek(const AtomDesc& d) const {
    const char* name = libraryName(d);
    return name ? name : d.atomName.c_str();
}

// A wildcard "*" keeps its own name without a warning. Any other name the library lacks is
// returned unchanged.
const char* NameSource::operator()(const AtomDesc& d) {
    if (const char* name = libraryName(d)) return name;
    if (NamesWholeResidue(d)) return d.atomName.c_str();  // every form's own wildcard
    // warned_ is keyed on the atom name alone, so the warning names only the first residue met
    // under that name.
    if (warned_.insert(d.atomName.str()).second)
        std::printf("  > WRITER: *WARN* no %s name for atom %s of %s, written as %s\n", label_, d.atomName.c_str(),
                    d.resName.c_str(), d.atomName.c_str());
    return d.atomName.c_str();
}

namespace {

// The records the write running leaves out, by reason, and where they are
// listed once it is done.
int leftOutThisWrite = 0;
// Both names are empty outside a write, and LeftOut::add lists records only while listingName is
// set.
std::string listingName, writtenName;
std::vector<std::pair<const char*, std::string>> recordsLeftOut;

// Runs from StartLeftOutCount and, through the hook below, on a full reset.
void forgetLeftOut() {
    leftOutThisWrite = 0;
    listingName.clear();
    writtenName.clear();
    recordsLeftOut.clear();
}
const ResetHook forgetLeftOutCount(ResetScope::FullReset, forgetLeftOut);

// An atom by chain, residue and name; the neighbour mark of a dihedral's
// atom ("-C", "N+") says no more than its residue number does.
std::string atomText(const ResidueKey& residue, const char* resName, const char* atomName) {
    // For chain A, residue 23, "DC" and " H5''" this gives "A:23 DC H5''". A blank chain gives "23
    // DC H5''" with no prefix.
    const char chain = residue.chainLetter();
    std::string name = Trimmed(atomName);
    // Removes every '-' and '+' in the name, so "-C" and "N+" become "C" and "N".
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '-' || c == '+'; }), name.end());
    std::string text = chain == ' ' ? "" : std::string(1, chain) + ":";
    text += residue.numberText();
    // A blank residue or atom name adds no part, and no stray space.
    for (const std::string& part : {Trimmed(resName), name})
        if (!part.empty()) text += " " + part;
    return text;
}

std::string groupText(const AtomDesc& d) { return atomText(d, d.resName.c_str(), d.atomName.c_str()); }

// The two atom groups of a pair.
std::string pairText(const AtomDesc& a, const AtomDesc& b) { return groupText(a) + " - " + groupText(b); }

// The four atom groups of a dihedral, those of one residue after the first
// joined by '-': "A:2 DC C5'-C4'-C3'-C2'", "A:3 ALA C - A:4 GLY N-CA-C".
std::string dihedralText(std::initializer_list<const AtomDesc*> groups) {
    std::string text;
    const AtomDesc* before = nullptr;
    for (const AtomDesc* d : groups) {
        // Compares only with the group just before, so a residue met again after another one
        // starts a new "chain:number name" part.
        if (before && ResidueKeyOf(*before) == ResidueKeyOf(*d)) text += "-" + Trimmed(d->atomName.c_str());
        else
            text += (before ? " - " : "") + groupText(*d);
        before = d;
    }
    return text;
}

// Stands in for an empty side, so a record with no groups still yields text instead of indexing an
// empty vector.
const AtomDesc kNoGroup{};

// A reason line of the screen without its tag and mark, for the listing.
std::string reasonText(const std::string& line) {
    // "  > WRITER: *WARN* 3 RDCs ... left out\n" becomes "3 RDCs ... left out\n". The kept newline
    // ends the "# %s" line of the listing.
    for (const char* mark : {"*WARN* ", "> WRITER: "}) {
        const size_t at = line.find(mark);
        if (at != std::string::npos) return line.substr(at + std::strlen(mark));
    }
    return line;
}

const AtomDesc& firstGroup(const std::vector<AtomDesc>& side) { return side.empty() ? kNoGroup : side[0]; }

}  // namespace

std::string RecordText(const NoeRecord& r) { return pairText(firstGroup(r.atom1), firstGroup(r.atom2)); }

std::string RecordText(const AcoRecord& r) {
    return dihedralText(
        {&firstGroup(r.group(1)), &firstGroup(r.group(2)), &firstGroup(r.group(3)), &firstGroup(r.group(4))});
}

std::string RecordText(const RdcRecord& r) { return pairText(firstGroup(r.atom1), firstGroup(r.atom2)); }

void SayResiduesWrittenWithoutCode(int residues, const std::string& first, const char* form) {
    // Prints nothing when no residue had an insertion code.
    if (residues == 0) return;
    std::printf("  > WRITER: ** %d residues named with an insertion code (the first %s) are written by their number "
                "alone: the %s form has no place for the code\n",
                residues, first.c_str(), form);
}

std::string RecordText(const CSRecord& s) { return atomText(s, s.resName.c_str(), s.atomName.c_str()); }

void StartLeftOutCount(const std::string& written) {
    forgetLeftOut();
    writtenName = written;
    // Beside the file written; the listing of a write to the screen or to
    // a device (/dev/null) goes into the working folder.
    listingName = NoPlaceBeside(written) ? std::string("left_out.quillon") : written + ".left_out";
}
int LeftOutCounted() { return leftOutThisWrite; }
const std::string& LeftOutListing() { return listingName; }

// The records and the listing name are taken before anything is written, so a second call, or a
// LeftOut::add afterwards, finds nothing to list.
bool WriteLeftOutListing() {
    const std::string name = listingName;
    std::vector<std::pair<const char*, std::string>> records;
    records.swap(recordsLeftOut);
    listingName.clear();
    // Returns true when nothing was left out or no write is running; no file is made.
    if (records.empty() || name.empty()) return true;
    OwnedFile out = OpenOutput(name, OnExisting::Replace);
    bool written = static_cast<bool>(out);
    if (written) {
        std::fprintf(out.get(), "# Records left out of %s, by reason\n",
                     writtenName.empty() ? "the write to the screen" : writtenName.c_str());
        // Reason by reason, in the order first met, each with its count.
        std::vector<const char*> reasons;
        // Reasons are told apart by pointer, not by text, both here and in the counts below.
        for (const auto& r : records)
            if (std::find(reasons.begin(), reasons.end(), r.first) == reasons.end()) reasons.push_back(r.first);
        for (const char* reason : reasons) {
            const auto count = std::count_if(records.begin(), records.end(),
                                             [reason](const auto& r) { return r.first == reason; });
            // Formatted fills the reason's %d with its count, then reasonText strips the screen
            // tag.
            std::fprintf(out.get(), "# %s", reasonText(Formatted(reason, static_cast<int>(count))).c_str());
            for (const auto& r : records)
                if (r.first == reason) std::fprintf(out.get(), "%s\n", r.second.c_str());
        }
        // A failed close counts as a failed listing.
        written = CloseWritten(out);
    }
    if (!written) std::printf("  > WRITER: **ERROR** the records left out could not be listed in %s\n", name.c_str());
    return written;
}

// If 5 records were counted when it is made and 2 more while it lives, counted() gives 2. Its
// destructor puts the count back to 5. The listing still keeps those 2.
LeftOutApart::LeftOutApart() : before_(leftOutThisWrite) {}
LeftOutApart::~LeftOutApart() { leftOutThisWrite = before_; }
int LeftOutApart::counted() const { return leftOutThisWrite - before_; }

void LeftOut::add(const char* reason, const std::string& record) {
    // Each add raises three tallies: the write's global count, this object's count per reason,
    // and, inside a write, the listing.
    ++leftOutThisWrite;
    ReasonCounts::add(reason);
    if (std::none_of(firsts_.begin(), firsts_.end(), [reason](const auto& f) { return f.first == reason; }))
        firsts_.emplace_back(reason, record);
    if (!listingName.empty()) recordsLeftOut.emplace_back(reason, record);
}

void LeftOut::add(const char* reason, const AtomDesc& a, const AtomDesc& b) { add(reason, pairText(a, b)); }

void LeftOut::report() const {
    // Names the listing only while a write is running; otherwise the suffix is empty.
    const std::string where = listingName.empty() ? "" : "; every one listed in `" + listingName + "'";
    for (const auto& [reason, count] : counts()) {
        // The reason is the printf format itself, with the count as its one argument.
        std::printf(reason, count);
        const auto first = std::find_if(firsts_.begin(), firsts_.end(),
                                        [r = reason](const auto& f) { return f.first == r; });
        std::printf("  > WRITER:   the first: %s%s\n", first->second.c_str(), where.c_str());
    }
}

void ReasonCounts::add(const char* reason) {
    // Linear search, which keeps reasons in the order first met.
    auto found = std::find_if(counts_.begin(), counts_.end(), [reason](const auto& c) { return c.first == reason; });
    if (found == counts_.end()) counts_.emplace_back(reason, 1);
    else
        ++found->second;
}

void ReasonCounts::report() const {
    for (const auto& c : counts_) std::printf(c.first, c.second);
}

bool CutByComment(NameSource& names, const AtomDesc& a, const AtomDesc& b, LeftOut& leftOut) {
    // Uses peek, so leaving a record out prints no missing-name warning as well.
    if (!std::strchr(names.peek(a), '#') && !std::strchr(names.peek(b), '#')) return false;
    leftOut.add("  > WRITER: *WARN* %d restraints left out: an atom without a name in the form, whose name holds '#' "
                "(a comment there)\n",
                a, b);
    return true;
}

bool NamesWholeResidue(const AtomDesc& d) { return TrimmedView(d.atomName.c_str()) == "*"; }

bool WholeResidueLeftOut(const AtomDesc& a, const AtomDesc& b, LeftOut& leftOut) {
    if (!NamesWholeResidue(a) && !NamesWholeResidue(b)) return false;
    leftOut.add("  > WRITER: *WARN* %d restraints left out: a whole residue, for which the form has no name\n", a, b);
    return true;
}

// Called before the output is opened, so that nothing is truncated when the form cannot be
// written.
bool ModelNumberingReady(const char* form) {
    if (IsThereAModel()) return true;
    std::printf("  > WRITER_cnstr: ** Warning: NO model read; the %s form numbers the atoms of model 1\n", form);
    return false;
}

namespace {

template <typename Record, typename Resolve>
void resolveEach(std::vector<Record>& list, Resolve resolve) {
    if (!IsThereAModel()) return;
    // Slot 0 is skipped and the walk stops at the first absent record; each record is resolved in
    // model 1.
    for (size_t i = 1; i < list.size() && list[i].present; ++i) resolve(list[i], 1);
}

}  // namespace

void ResolveListInModel1(std::vector<NoeRecord>& list) { resolveEach(list, iatNoe); }
void ResolveListInModel1(std::vector<AcoRecord>& list) { resolveEach(list, iatACO); }
void ResolveListInModel1(std::vector<RdcRecord>& list) { resolveEach(list, iatRdc); }

void ForEachActiveRestraint(const std::vector<NoeRecord>& list, const std::function<void(const NoeRecord&)>& visit) {
    // The same range rule as resolveEach; inactive records are skipped silently and not counted.
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (list[i].active) visit(list[i]);
}

bool LacksUpperBound(const NoeRecord& r, BoundsWritten bounds, LeftOut& leftOut) {
    // A lower-limit form never leaves a restraint out on this ground.
    if (bounds == BoundsWritten::LowerOnly || HasUpperBound(r)) return false;
    leftOut.add("  > WRITER: *WARN* %d restraints with a lower bound only left out: the form needs an upper bound\n",
                r);
    return true;
}

void ForEachWrittenRestraint(bool ambiguousToo, LeftOut& leftOut, const std::function<void(const NoeRecord&)>& visit,
                             BoundsWritten bounds) {
    ForEachActiveRestraint(NOE, [&](const NoeRecord& r) {
        // The ambiguity test comes first, so an ambiguous restraint with a lower bound only is
        // counted once, as ambiguous.
        if (!ambiguousToo && IsAmbiguous(r))
            leftOut.add("  > WRITER: *WARN* %d ambiguous restraints left out: the form has no alternatives\n", r);
        else if (!LacksUpperBound(r, bounds, leftOut))
            visit(r);
    });
}

bool ChainsNamed() {
    // A molecule not marked a monomer, or one of several chains, always gets its chains named.
    if (!IsMonomer || Nchains > 1) return true;
    // With models held the count comes from model 1; otherwise from slot 0, the sequence read
    // without models.
    const size_t held = IsThereAModel() ? 1 : 0;
    return held < MODELS.size() && MODELS[held].nchains > 1;
}

namespace {

// The reason lines of the records a form that names no chain leaves out,
// by form and kind of record.
struct ChainLostReasons {
    // One reason line for each kind of record, so each writer counts under a reason that names its
    // own records.
    const char *restraints, *dihedrals, *rdcs;
};
constexpr ChainLostReasons kOwnNumberLost{
    "  > WRITER: *WARN* %d restraints left out: a residue number that an earlier chain holds too, in a form that "
    "names no chain\n",
    "  > WRITER: *WARN* %d dihedral restraints left out: a residue number that an earlier chain holds too, in a form "
    "that names no chain\n",
    "  > WRITER: *WARN* %d RDCs left out: a residue number that an earlier chain holds too, in a form that names no "
    "chain\n"};
constexpr ChainLostReasons kFamilyNumberLost{
    "  > WRITER: *WARN* %d restraints left out: a residue of a later chain whose number at the CYANA offset another "
    "chain holds too, in a form that names no chain (`set offset N', N past every residue number, keeps the chains "
    "apart)\n",
    "  > WRITER: *WARN* %d dihedral restraints left out: a residue of a later chain whose number at the CYANA offset "
    "another chain holds too, in a form that names no chain (`set offset N', N past every residue number, keeps the "
    "chains apart)\n",
    "  > WRITER: *WARN* %d RDCs left out: a residue of a later chain whose number at the CYANA offset another chain "
    "holds too, in a form that names no chain (`set offset N', N past every residue number, keeps the chains "
    "apart)\n"};

const ChainLostReasons& reasonsOf(ChainlessForm form) {
    return form == ChainlessForm::CyanaFamily ? kFamilyNumberLost : kOwnNumberLost;
}

// A reader of the own-number forms places a number in the one chain that
// holds a residue so numbered, else in chain A (UnchainedGroup). A number
// the working model holds in no residue of the group's chain (restraints
// renumbered for another model) is not checked.
std::optional<int> ownNumber(const AtomDesc& d) {
    const char chain = GroupChainLetter(d);
    if (!HeldUnderNumber(chain, d.resNum)) return d.resNum;
    if (ChainLetter(UnchainedGroup(d.resNum, "").chain[0]) != chain) return std::nullopt;
    return d.resNum;
}

bool numbered(ChainlessForm form, const AtomDesc& d) { return NumberInForm(form, d).has_value(); }

}  // namespace

std::optional<int> NumberInForm(ChainlessForm form, const AtomDesc& d) {
    return form == ChainlessForm::CyanaFamily ? FamilyNumber(d) : ownNumber(d);
}

// Falls back to the residue's own number, which only applies when ChainsKept was not asked first.
int WrittenNumber(ChainlessForm form, const AtomDesc& d) { return NumberInForm(form, d).value_or(d.resNum); }

bool ChainsKept(ChainlessForm form, const NoeRecord& r, LeftOut& leftOut) {
    bool kept = true;
    // One group without a number loses the whole record, and it is counted once.
    ForEachGroupHeld(r, [&](const AtomDesc& d) { kept = kept && numbered(form, d); });
    if (!kept) leftOut.add(reasonsOf(form).restraints, r);
    return kept;
}

bool ChainsKept(ChainlessForm form, const RdcRecord& r, LeftOut& leftOut) {
    // The forms write the first group of each side.
    const bool kept = !r.atom1.empty() && !r.atom2.empty() && numbered(form, r.atom1[0]) && numbered(form, r.atom2[0]);
    if (!kept) leftOut.add(reasonsOf(form).rdcs, r);
    return kept;
}

// Checks alternative k of each of the four positions. Nothing is counted here; the caller counts
// with DihedralChainsLost.
bool ChainsKept(ChainlessForm form, const AcoRecord& r, int k) {
    for (int p = 1; p <= 4; ++p)
        if (!numbered(form, AlternativeGroup(r.group(p), r.ngroups[p - 1], k))) return false;
    return true;
}

const char* DihedralChainsLost(ChainlessForm form) { return reasonsOf(form).dihedrals; }

std::string DiscoverAtom(const AtomDesc& d, const char* resName, const char* atomName) {
    const char chain = GroupChainLetter(d);
    // A blank chain becomes an empty string, so no letter follows the number.
    const char chainText[2] = {chain == ' ' ? '\0' : chain, '\0'};
    // The N-terminal residue of a protein takes an N; a nucleotide has no
    // such form, and its reader would keep the N in the residue's name.
    const bool nTerminal = d.resNum == 1 && !IsNucleicName(resName);
    // MET at residue 1 of chain A, atom HA, gives "1:METN_1A:HA". DT at residue 1 is nucleic, so
    // it gives "1:DT_1A:H1'" with no N.
    return Formatted("1:%s%s_%d%s:%s", resName, nTerminal ? "N" : "", d.resNum, chainText, atomName);
}

}  // namespace quillon
