/*
 * Keeps shared lists of tag-block column names, the packed form of tag values, and the
 * initialisers and small helpers of the record types. TagBlock::set and assignTags build each name
 * list by extending a shorter one through ExtendedTagNames, starting from one static root, so
 * blocks given the same names in the same order hold the same list. Values sit in one string per
 * block: a length byte, or the kLongPackedValue mark followed by a four-byte little-endian length,
 * then the characters; PackedValueAt decodes an entry and every reader walks entries from offset
 * 0. A restraint keeps its reasons for being out of use as bits, and comes back into use only when
 * none is left. RDC fits are kept per medium and per model, with NaN meaning no fit.
 */
#include "model/records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

namespace quillon {

// A list of column names: its parent's names and one more. Lists are found
// again through their parent, so that blocks with the same columns share
// one list; a list lives while a block or a longer list holds it.
struct TagNames {
    // The parent is held strongly so that the `last` strings that `names` points into stay alive
    // as long as this list does.
    std::shared_ptr<const TagNames> parent;
    std::string last;
    // Pointers into the `last` field of each ancestor, in order. They stay valid because the chain
    // of parents is held through `parent`.
    std::vector<const std::string*> names;  // the parent's names, then &last
    // Mutable because lists are shared as const while this cache still grows. The pointers are
    // weak, so a parent never keeps its longer lists alive; only blocks and longer lists do.
    mutable std::vector<std::weak_ptr<const TagNames>> longer;
};

namespace {
// tag() returns a reference, so an index it does not hold needs an object that outlives the call.
const std::string kEmpty;

// ------------------------------------------------------------ tag names ---

// Names come from users' files: a list remembers at most this many longer
// lists, and makes any other one afresh for each block.
constexpr size_t kLongerLists = 64;

// Every list is built from this empty list, so two equal sequences of names follow the same chain
// of cached lists.
const std::shared_ptr<const TagNames>& RootTagNames() {
    static const std::shared_ptr<const TagNames> root = std::make_shared<TagNames>();
    return root;
}

// Finds the cached list that extends `list` by `name`, or makes a new one. Dead weak entries are
// erased during the search; k does not advance after an erase. Assigning {"a","b"} twice therefore
// gives the same list the second time, as long as some block still holds it.
std::shared_ptr<const TagNames> ExtendedTagNames(const std::shared_ptr<const TagNames>& list, const std::string& name) {
    auto& longer = list->longer;
    for (size_t k = 0; k < longer.size();) {
        std::shared_ptr<const TagNames> held = longer[k].lock();
        if (!held) {
            longer.erase(longer.begin() + static_cast<long>(k));
            continue;
        }
        if (held->last == name) return held;
        ++k;
    }
    // Allocated apart from its count, so that a remembered list that is gone
    // leaves no more than the count behind.
    std::shared_ptr<TagNames> made(new TagNames);
    made->parent = list;
    made->last = name;
    made->names.reserve(list->names.size() + 1);
    // The new list copies its parent's pointers and then adds its own `last`. Its `names` holds
    // only pointers, so the copy does not repeat the strings.
    made->names = list->names;
    made->names.push_back(&made->last);
    // The cache stops at 64 entries. Past that, each call makes a list of its own that no other
    // block shares.
    if (longer.size() < kLongerLists) longer.push_back(made);
    return made;
}

// ---------------------------------------------------------- packed values ---

struct PackedValue {
    // `start` is the offset of the value's first character and `length` its number of characters.
    size_t start, length;
};

// `at` must point at the first byte of an entry. Any first byte other than the mark is the length
// itself: {3,'a','b','c'} at 0 gives {1,3}. With the mark, the next four bytes give the length,
// lowest byte first, and the characters begin at at+5.
PackedValue PackedValueAt(const std::string& packed, size_t at) {
    const unsigned char mark = static_cast<unsigned char>(packed[at]);
    if (mark != kLongPackedValue) return {at + 1, mark};
    uint32_t length = 0;
    for (int b = 0; b < 4; ++b)
        length |= static_cast<uint32_t>(static_cast<unsigned char>(packed[at + 1 + b])) << (8 * b);
    return {at + 5, length};
}

// Packs the first `count` values in place of those held, sized once and
// written in place: the rows of a large loop are many.
template <typename Text>
void PackValues(std::string& packed, const std::vector<Text>& vals, size_t count) {
    // `count` is limited to the values given. A first pass adds up the sizes, so the string is
    // resized once, then each PutPacked writes from the position where the previous one ended.
    packed.clear();
    count = std::min(count, vals.size());
    size_t bytes = 0;
    for (size_t k = 0; k < count; ++k) bytes += PackedSize(vals[k].size());
    packed.resize(bytes);
    char* out = packed.data();
    for (size_t k = 0; k < count; ++k) out = PutPacked(out, vals[k].data(), vals[k].size());
}

// Resets the names, the library flag and the labels kept from the read, and sets placement, stereo
// and wildcards back to their defaults. It leaves chain, numbers, insertion and shift as they are.
void clearNames(AtomDesc& d) {
    d.segName.clear();
    d.resName.clear();
    d.atomName.clear();
    d.atomName2.clear();
    d.nefName.clear();
    for (auto& n : d.nameColumns) n.clear();
    d.key.clear();
    d.libAssigned = 0;
    d.chainRead.clear();
    d.resNameRead.clear();
    d.readLabelsKept = 0;
    d.placement = ChainPlacement::AsNamed;
    d.stereo = StereoNaming::ByShifts;
    d.wildcards = WildcardRule::Library;
}

// Also resets chain, numbers and the resolved atoms. It does not touch insertion, shift,
// ambiguityCode or firstOccurrence, which InitDesc does set.
void clearSide(AtomDesc& d) {
    clearNames(d);
    d.chain.clear();
    d.chainNumber = 1;
    d.resNum = d.resNumRead = d.spare = d.resOrder = 0;
    d.iat.clear();
}
}  // namespace

// Grows the string by exactly the packed size of one value and writes that value at the old end.
void AppendPacked(std::string& packed, const char* text, size_t length) {
    const size_t at = packed.size();
    packed.resize(at + PackedSize(length));
    PutPacked(&packed[at], text, length);
}

// The same two-pass approach as PackValues: total size first, then one resize, then the writes.
void AppendPacked(std::string& packed, const std::vector<std::string_view>& values) {
    size_t bytes = 0;
    for (const std::string_view value : values) bytes += PackedSize(value.size());
    const size_t at = packed.size();
    packed.resize(at + bytes);
    char* out = &packed[at];
    for (const std::string_view value : values) out = PutPacked(out, value.data(), value.size());
}

// At the end it returns an empty view and leaves `at` unchanged. An empty value also gives an
// empty view, so callers must tell the two apart by comparing `at` with the string's size.
std::string_view NextPackedValue(const std::string& packed, size_t& at) {
    if (at >= packed.size()) return std::string_view();
    const PackedValue v = PackedValueAt(packed, at);
    at = v.start + v.length;
    return std::string_view(packed).substr(v.start, v.length);
}

// ------------------------------------------------------------ atom lists ---

std::vector<int> AtomIndexList::atoms() const {
    // The count in slot 0 is limited to the slots actually held. For v_ = {3,10,11}, n = min(3,2)
    // = 2, giving {10,11}. A count of zero or less gives an empty vector.
    const int n = std::min<int>((*this)[0], static_cast<int>(v_.size()) - 1);
    return n > 0 ? std::vector<int>(v_.begin() + 1, v_.begin() + 1 + n) : std::vector<int>();
}

void AtomIndexList::trim() {
    // A negative count counts as none and frees the storage. Otherwise slots 0..n are kept,
    // dropping any that were written past the count.
    const int n = std::max(0, (*this)[0]);
    if (n == 0) {
        clear();
        return;
    }
    v_.resize(std::min<size_t>(v_.size(), n + 1));
    v_.shrink_to_fit();
}

// ---------------------------------------------------------------- blocks ---

std::vector<std::string> TagBlock::values() const {
    std::vector<std::string> out;
    for (size_t at = 0; at < packed_.size();) {
        const PackedValue v = PackedValueAt(packed_, at);
        out.emplace_back(packed_, v.start, v.length);
        at = v.start + v.length;
    }
    return out;
}

// n grows by one for each entry decoded; an empty block gives 0.
int TagBlock::valueCount() const {
    int n = 0;
    for (size_t at = 0; at < packed_.size(); ++n) {
        const PackedValue v = PackedValueAt(packed_, at);
        at = v.start + v.length;
    }
    return n;
}

const std::string& TagBlock::tag(int i) const {
    // A block without a list (tags_ null) or an index outside the list gives the shared empty
    // string.
    return (tags_ && i >= 0 && static_cast<size_t>(i) < tags_->names.size()) ? *tags_->names[i] : kEmpty;
}

size_t TagBlock::offsetOf(int i) const {
    // A negative index maps to the end, and so does an index beyond the values held. valueView
    // then gives "".
    if (i < 0) return packed_.size();
    size_t at = 0;
    for (; i > 0 && at < packed_.size(); --i) {
        const PackedValue v = PackedValueAt(packed_, at);
        at = v.start + v.length;
    }
    return at;
}

std::string TagBlock::value(int i) const { return std::string(valueView(i)); }

std::string_view TagBlock::valueView(int i) const {
    size_t at = offsetOf(i);
    return nextValue(at);
}

std::string_view TagBlock::nextLongValue(size_t& at) const { return NextPackedValue(packed_, at); }

// Searches the first ntags tags; if a name appears twice, the first one wins.
std::string TagBlock::valueOf(const std::string& t) const {
    for (int i = 0; i < ntags; ++i)
        if (tag(i) == t) return value(i);
    return std::string();
}

void TagBlock::setValueOf(const std::string& t, const std::string& v) {
    for (int i = 0; i < ntags; ++i)
        if (tag(i) == t) return setValue(i, v);
}

// Tag and value are both cut to MAXTAGLEN-1 characters. If i equals the number of names held, the
// list is extended through the cache (the path add takes). If i lies beyond, or the name differs,
// the whole list is rebuilt, with empty names filling any gap: tags {a,b} with set(4,"x") give
// {a,b,"","",x}. If the name is the same, the list is kept.
bool TagBlock::set(int i, const std::string& t, const std::string& v) {
    if (i < 0 || i >= MAXCOLS) return false;
    const std::string name = t.substr(0, MAXTAGLEN - 1);
    // `held` counts the names in the list, which may differ from ntags.
    const size_t held = tags_ ? tags_->names.size() : 0;
    if (static_cast<size_t>(i) == held) {
        tags_ = ExtendedTagNames(tags_ ? tags_ : RootTagNames(), name);
    } else if (static_cast<size_t>(i) > held || *tags_->names[i] != name) {
        std::vector<std::string> names(std::max(held, static_cast<size_t>(i) + 1));
        for (size_t k = 0; k < held; ++k) names[k] = *tags_->names[k];
        names[i] = name;
        assignTags(names);
    }
    setValue(i, v.substr(0, MAXTAGLEN - 1));
    // ntags only ever grows here; setting an earlier index keeps the count.
    ntags = std::max(ntags, i + 1);
    return true;
}

// Uses ntags as the next index, so it fails once ntags reaches MAXCOLS.
bool TagBlock::add(const std::string& t, const std::string& v) { return set(ntags, t, v); }

// Walks to value i, appending empty values wherever the packed string runs out. On an empty block,
// setValue(2,"x") leaves "", "", "x". An existing entry is re-encoded and its bytes are replaced,
// so the new value may be longer or shorter than the old one.
void TagBlock::setValue(int i, const std::string& v) {
    if (i < 0) return;
    size_t at = 0;
    for (; i > 0; --i) {
        if (at >= packed_.size()) AppendPacked(packed_, "", 0);
        const PackedValue held = PackedValueAt(packed_, at);
        at = held.start + held.length;
    }
    if (at >= packed_.size()) {
        AppendPacked(packed_, v.data(), v.size());
        return;
    }
    const PackedValue held = PackedValueAt(packed_, at);
    std::string entry;
    AppendPacked(entry, v.data(), v.size());
    packed_.replace(at, held.start + held.length - at, entry);
}

// Walks from the root through the extension cache, one name at a time, so blocks with equal names
// share one list. A count of 0 leaves no list at all. ntags and the values are left unchanged.
void TagBlock::assignTags(const std::vector<std::string>& names, size_t count) {
    std::shared_ptr<const TagNames> list = RootTagNames();
    count = std::min(count, names.size());
    for (size_t k = 0; k < count; ++k) list = ExtendedTagNames(list, names[k]);
    tags_ = count > 0 ? list : nullptr;
}

// Replaces only the values; the tags and ntags are left as they are.
void TagBlock::assignValues(const std::vector<std::string>& vals, size_t count) { PackValues(packed_, vals, count); }

void TagBlock::assignValues(const std::vector<std::string_view>& vals, size_t count) {
    PackValues(packed_, vals, count);
}

void TagBlock::appendValue(const char* text, size_t length) { AppendPacked(packed_, text, length); }

// Drops this block's reference to the name list; the list is freed once no block or longer list
// holds it.
void TagBlock::clearTags() {
    ntags = 0;
    tags_.reset();
    packed_.clear();
}

// Resets tags, values and the row's flags and texts. lineNumber, number, frameName, frameCode and
// extra are kept.
void InitNEF(NefDesc& b) {
    b.clearTags();
    b.listId = 1;
    b.kept = 1;
    b.duplicate = 0;
    b.asRead = 0;
    b.key.clear();
    b.bounds.clear();
    b.remark.clear();
}

void InitStar(NefDesc& b) { InitNEF(b); }

void InitCIF(CifDesc& b) {
    b.clearTags();
    b.field = 1;
}

// ---------------------------------------------------------------- models ---

std::string& ModelRecord::lineOfResidue(int i) {
    // Grows the rows so that index i exists; the added rows are empty strings.
    if (resLine.size() <= static_cast<size_t>(i)) resLine.resize(i + 1);
    return resLine[i];
}

ResidueName& ModelRecord::nameOfResidue(int i) {
    if (resNames3.size() <= static_cast<size_t>(i)) resNames3.resize(i + 1);
    return resNames3[i];
}

// Clears the flags and selection marks, including the `selected` mark of atoms 0..natoms and
// residues 0..nres, within the sizes of the vectors. It also drops the distance matrix. Atoms,
// coordinates and counts are kept.
void InitModel(ModelRecord& m) {
    m.present = true;
    m.skipOnWrite = 0;
    m.badOmega = m.badChirality = m.badScChirality = m.badRama = m.badModel = 0;
    m.selected = m.atomsSelected = m.selectedFlag3 = 0;
    for (int i = 0; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) m.PDB[i].selected = 0;
    for (int i = 0; i <= m.nres && static_cast<size_t>(i) < m.DIH.size(); ++i) m.DIH[i].selected = 0;
    m.dsm.clear();
}

// Clears names, marks and the values read. Coordinates, serials and the residue key are kept. The
// record is returned so that calls can be chained.
PDBRecord& InitPDBRecord(PDBRecord& a) {
    a.present = false;
    a.inCoreSelection = a.inDaop = a.inExpanded = a.inDomain = a.markSpare = 0;
    a.recordName.clear();
    a.atomName.clear();
    a.atomNameRead.clear();
    a.names.clear();
    a.resName.clear();
    a.chain.clear();
    a.segId.clear();
    a.atomClass.clear();
    a.atomType.clear();
    a.donorAcceptor.clear();
    a.element.clear();
    a.elementRead.clear();
    a.chainNumber = 1;
    a.insertion = ' ';
    a.bRead = a.occRead = a.u2 = a.u2Crit = 0;
    return a;
}

DihedralRecord& InitDihedrals(DihedralRecord& r) {
    r.present = false;
    r.selected = r.badResidue = 0;
    r.natoms = r.resOrder = r.resNum = r.resNumRead = 0;
    r.insertion = r.insertionRead = ' ';
    r.resName.clear();
    r.threeLetter.clear();
    r.oneLetter.clear();
    r.fullName.clear();
    r.chain.clear();
    r.chainNumber = 1;
    // 999 marks an angle that has not been measured, and 9999 an RMSD that has not been measured.
    r.omega = r.phi = r.psi = r.chi1 = r.chi2 = 999.0f;
    r.chi3 = r.chi4 = r.chi5 = 999.0f;
    r.planO = r.planH = r.chiral = r.scChiral = 999.0f;
    r.buried = 0;
    r.chi1Rotamer = "   ";
    r.chi2Rotamer = "   ";
    r.rmsdBb = r.rmsdSc = r.rmsdAll = 9999.0f;
    return r;
}

void InitChains(ChainRecord& c) {
    c.chain.clear();
    c.chainNumber = 1;
    c.nres = 0;
}

void InitRanges(ResidueRange& r) {
    r.first = r.last = 0;
    r.firstInsertion = ' ';
    // The default range ends on every insertion code of its last number.
    r.lastInsertion = kEveryInsertion;
    r.chain.clear();
    r.chainNumber = 1;
    r.status.clear();
}

// ------------------------------------------------------------ restraints ---

void InitDesc(AtomDesc& d) {
    // A fuller reset than clearSide: it also sets the insertion to a blank, the shift to its 999
    // sentinel and firstOccurrence.
    clearNames(d);
    d.chainNumber = 1;
    d.ambiguityCode = 0;
    d.resNum = d.resNumRead = d.spare = d.resOrder = 0;
    d.insertion = ' ';
    d.shift = 999.0f;
    d.iat.clear();
    d.firstOccurrence = 1;
}

void KeepReadLabels(AtomDesc& d) {
    // Only the first call copies. Later calls keep the labels from before the models replaced
    // chain and resName.
    if (d.readLabelsKept) return;
    d.chainRead = d.chain;
    d.resNameRead = d.resName;
    d.readLabelsKept = 1;
}

// Each side starts with one group and one NEF block, so [0] exists for InitNoeRecord and
// clearSide.
NoeRecord::NoeRecord() : atom1(1), atom2(1), nef(1) {}

NoeRecord::NoeRecord(const SharedText& list, const SharedText& listCategory)
    : listName(list), category(listCategory), atom1(1), atom2(1), nef(1) {}

// Function-local statics, made on the first call and then shared by every record that takes the
// defaults.
const SharedText& NoeRecord::DefaultCategory() {
    static const SharedText category("nef_distance_restraint_list");
    return category;
}

const SharedText& NoeRecord::DefaultOrigin() {
    static const SharedText origin(".");
    return origin;
}

const SharedText& NoeRecord::DefaultPotential() {
    static const SharedText potential("undefined");
    return potential;
}

// Only the first group of each side is cleared. Further groups, the NEF and NMR-STAR blocks,
// listNumber, savedAnnotation and hyperName keep what they hold.
void InitNoeRecord(NoeRecord& r) {
    r.present = false;
    r.number = 0;
    r.nalt = 1;
    r.ngroups1 = r.ngroups2 = 1;
    r.combination = 0;
    r.field6 = 1;
    r.hbond = 0;
    r.listName.clear();
    r.category = NoeRecord::DefaultCategory();
    r.origin = NoeRecord::DefaultOrigin();
    r.potentialType = NoeRecord::DefaultPotential();
    r.lastRes1 = r.lastRes2 = 0;
    r.target = r.lower = r.upper = r.upperMinusTarget = r.targetMinusLower = 0;
    r.weight = 1.0f;
    r.uncertainty = r.auxDistance = 0;
    r.modelDistance.reset();
    r.annotation.clear();
    r.field32 = 0;
    r.bbCode.clear();
    r.rangeClass.clear();
    r.active = 1;
    r.spareFlag = r.ambiguous = r.matched = r.duplicate = r.idFromFile = 0;
    r.outOfUse = OutOfUse::No;
    if (!r.atom1.empty()) clearSide(r.atom1[0]);
    if (!r.atom2.empty()) clearSide(r.atom2[0]);
}

RdcRecord::RdcRecord() : atom1(1), atom2(1), nef(1) { InitRdcRecord(*this); }

namespace {

// NaN marks a missing fit. Since NaN never compares equal, tests use std::isnan.
constexpr float kNotFitted = std::numeric_limits<float>::quiet_NaN();

// A medium index outside the table gives NaN; the model index is passed on to PerModel.
float fitted(const std::vector<PerModel<float>>& table, int mediumIndex, int model) {
    return (mediumIndex >= 0 && static_cast<size_t>(mediumIndex) < table.size()) ? table[mediumIndex][model]
                                                                                 : kNotFitted;
}

void setFitted(std::vector<PerModel<float>>& table, int mediumIndex, int model, float v) {
    if (mediumIndex < 0 || mediumIndex >= MAXMEDIA) return;
    // Grows the table up to the medium, filling new media with NaN for every model. A medium index
    // that is negative or not below MAXMEDIA is ignored.
    if (table.size() <= static_cast<size_t>(mediumIndex)) table.resize(mediumIndex + 1, PerModel<float>(kNotFitted));
    table[mediumIndex].set(model, v);
}

}  // namespace

float RdcRecord::calc(int mediumIndex, int model) const { return fitted(calc_, mediumIndex, model); }

float RdcRecord::viol(int mediumIndex, int model) const { return fitted(viol_, mediumIndex, model); }

void RdcRecord::setCalc(int mediumIndex, int model, float v) { setFitted(calc_, mediumIndex, model, v); }

void RdcRecord::setViol(int mediumIndex, int model, float v) { setFitted(viol_, mediumIndex, model, v); }

void RdcRecord::forgetFit(int mediumIndex, int model) {
    // Skips when both values are already NaN, so forgetting a fit never adds a table row for a
    // medium that was never fitted.
    if (std::isnan(calc(mediumIndex, model)) && std::isnan(viol(mediumIndex, model))) return;
    setCalc(mediumIndex, model, kNotFitted);
    setViol(mediumIndex, model, kNotFitted);
}

// Dropping both tables makes every later calc and viol return NaN.
void RdcRecord::clearPerModel() {
    calc_.clear();
    viol_.clear();
}

void InitRdcRecord(RdcRecord& r) {
    r.present = false;
    r.number = 0;
    r.field2 = 1;
    r.ngroups1 = r.ngroups2 = 1;
    r.listNumber = 1;
    r.lastRes1 = r.lastRes2 = 0;
    r.value = r.error = r.dmax = 0;
    r.weight = 1.0f;
    for (float& e : r.extra) e = 0;
    r.medium = 1;
    r.echo.clear();
    r.rdcCode.clear();
    r.listName.clear();
    r.category = "nef_rdc_restraint_list";
    r.origin = ".";
    r.potentialType = "undefined";
    r.tensor.reset();
    r.active = 1;
    r.scaled = 0;
    r.outOfUse = OutOfUse::No;
    r.clearPerModel();
    if (!r.atom1.empty()) clearSide(r.atom1[0]);
    if (!r.atom2.empty()) clearSide(r.atom2[0]);
}

namespace {

// Clears `active` and ORs in the reason, so reasons add up: TakenOut (1) followed by
// ResidueLacking (2) holds 3.
template <typename Record>
void takeOutOfUse(Record& r, OutOfUse why) {
    r.active = 0;
    r.outOfUse = static_cast<OutOfUse>(static_cast<uint8_t>(r.outOfUse) | static_cast<uint8_t>(why));
}

// Drops every reason at once.
template <typename Record>
void takeIntoUse(Record& r) {
    r.active = 1;
    r.outOfUse = OutOfUse::No;
}

// Clears only the bits of `why`. Holding 3 and dropping TakenOut leaves 2, returns false, and
// `active` stays 0.
template <typename Record>
bool dropOutOfUse(Record& r, OutOfUse why) {
    r.outOfUse = static_cast<OutOfUse>(static_cast<uint8_t>(r.outOfUse) & ~static_cast<uint8_t>(why));
    if (r.outOfUse != OutOfUse::No) return false;
    takeIntoUse(r);
    return true;
}

}  // namespace

void PutOutOfUse(NoeRecord& r, OutOfUse why) {
    // The annotation is saved only while the record is active. A second reason added later
    // therefore cannot overwrite the saved annotation with one written while the record was out of
    // use.
    if (why == OutOfUse::ResidueLacking && r.active) r.savedAnnotation = r.annotation;
    takeOutOfUse(r, why);
}

void PutOutOfUse(RdcRecord& r, OutOfUse why) { takeOutOfUse(r, why); }

void PutInUse(NoeRecord& r) { takeIntoUse(r); }

void PutInUse(RdcRecord& r) { takeIntoUse(r); }

bool DropOutOfUse(NoeRecord& r, OutOfUse why) { return dropOutOfUse(r, why); }

bool DropOutOfUse(RdcRecord& r, OutOfUse why) { return dropOutOfUse(r, why); }

// Drops only TakenOut, so a record also held out for ResidueLacking stays out.
bool TakeBackIntoUse(NoeRecord& r) { return DropOutOfUse(r, OutOfUse::TakenOut); }

// Each of the four groups starts with one description, which InitDesc then resets fully.
AcoRecord::AcoRecord() : atom1(1), atom2(1), atom3(1), atom4(1), nef(1) {
    InitACO(*this);
    for (int k = 1; k <= 4; ++k) InitDesc(group(k)[0]);
}

AcoAlternative& AcoRecord::alt(int i) {
    // Grows the alternatives so that index i exists; the added ones take AcoAlternative's
    // defaults.
    if (alts_.size() <= static_cast<size_t>(i)) alts_.resize(i + 1);
    return alts_[i];
}

const AcoAlternative& AcoRecord::alt(int i) const {
    // Reading an alternative that is not held never grows the list; it gets one shared default
    // alternative.
    static const AcoAlternative unset;
    return (i >= 0 && static_cast<size_t>(i) < alts_.size()) ? alts_[i] : unset;
}

std::vector<AtomDesc>& AcoRecord::group(int k) {
    // Any k other than 1, 2 or 3 selects atom4.
    switch (k) {
        case 1: return atom1;
        case 2: return atom2;
        case 3: return atom3;
        default: return atom4;
    }
}

const std::vector<AtomDesc>& AcoRecord::group(int k) const { return const_cast<AcoRecord*>(this)->group(k); }

void InitACO(AcoRecord& r) {
    r.present = false;
    r.number = 0;
    r.nalt = 1;
    for (int& g : r.ngroups) g = 1;
    r.listNumber = 1;
    r.resOrder = 0;
    for (auto& c : r.chains) c.clear();
    r.chainNumbers = {{1, 1, 1, 1}};
    for (auto& s : r.segNames) s.clear();
    for (auto& a : r.atomNames) a.clear();
    r.resNums = {};
    r.resNumsRead = {};
    r.resOrders = {};
    r.resName.clear();
    r.text2.clear();
    r.angleName.clear();
    // 999.9 marks an angle or bound that has not been set (see IsUnsetAngle), and 99.99 a model
    // value that has not been measured.
    r.weight = r.lower = r.upper = r.target = r.uncertainty = 999.9f;
    r.clearAlternatives();
    r.modelValue.reset(99.99f);
    r.extra1 = r.extra2 = 99.99f;
    r.listName.clear();
    r.category = "nef_dihedral_restraint_list";
    r.origin = ".";
    r.potentialType = "undefined";
    r.naming = AcoRecord::Naming::FromFile;
}

CSRecord::CSRecord() : nef(1), star(1) { InitCSRecord(*this); }

CSRecord& InitCSRecord(CSRecord& r) {
    r.present = false;
    r.flag = 0;
    r.columnTags.reset();
    // -1111 marks a number that no reader has set.
    r.shiftNumber = r.resNum = r.resNumRead = r.resOrder = r.authResNum = r.entityNumber = -1111;
    r.listNumber = 1;
    r.entity.clear();
    r.assemblyAtom.clear();
    r.entityAssembly.clear();
    r.chain = " ";
    r.insertion = ' ';
    r.resName.clear();
    r.authResName.clear();
    r.atomName.clear();
    r.authAtomName.clear();
    r.nefAtomName.clear();
    r.atomType.clear();
    r.isotope = 0;
    r.chainNumber = 1;
    r.copyNumber = 1;
    r.code = 1;
    r.ambiguityCode = 0;
    r.ambiguityText = "?";
    r.assignedText = "?";
    r.detailText = "?";
    r.value = -99.99f;
    r.error = 0;
    r.nefNameSettled = 0;
    r.flagText = ".";
    r.category = "nef_chemical_shift_list";
    r.text2 = ".";
    r.summary.clear();
    r.listName.clear();
    return r;
}

NoeAtRecord::NoeAtRecord() { InitNoeAt(*this); }

void InitNoeAt(NoeAtRecord& r) {
    r.present = false;
    r.resNum = r.nobs = r.resOrder = r.resNumRead = 0;
    r.resName.clear();
    r.chain.clear();
    r.insertion = ' ';
    r.chainNumber = 1;
    // Observed names start as five blanks, and every atom index list is zeroed.
    for (auto& n : r.obsName) n = "     ";
    for (auto& l : r.obsIat) l.fill(0);
    r.obsShift.fill(0);
}

// --------------------------------------------------------------- library ---

const FixedStr<6>& LibRecord::name(Nomenclature nom) const {
    // Returns the main name for each convention; the alias and spare fields are never returned.
    // NOM_IUPAC, and any value not listed, gives iupac.
    switch (nom) {
        case NOM_ECEPP: return ecepp;
        case NOM_DYANA: return dyana;
        case NOM_CYANA: return cyana;
        case NOM_DIANA: return diana;
        case NOM_DISMAN: return disman;
        case NOM_XPLOR: return xplor;
        case NOM_CONGEN: return congen;
        case NOM_ROSETTA: return rosetta;
        case NOM_PDB: return pdb;
        default: return iupac;
    }
}

}  // namespace quillon
