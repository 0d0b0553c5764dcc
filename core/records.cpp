/*
 * Sets the records of restraints, shifts, models and tag blocks back to their start values, and
 * gives bounds-checked access to their parts that grow. A tag block holds its tag names by
 * pointer. keepTagName looks a name up first in one process-wide set of shared names, capped at
 * 4096. Once that set is full, a new name becomes a copy owned by the block, so every tag pointer
 * stays valid while the block lives. Accessors grow their vectors when written through and give an
 * empty value or zero when read past the end.
 */
#include "core/records.h"

#include <algorithm>
#include <unordered_set>

namespace quillon {

namespace {
// Returned by reference for any index out of range or unset tag, so callers always get a live
// empty string; it lasts for the whole program.
const std::string kEmpty;

// Distinct tag names kept once: the formats read use a few hundred. Names
// come from users' files and the set is never emptied (blocks that outlive
// any reset point into it), so it stops growing at this bound.
constexpr size_t kSharedTagNames = 4096;

// The one copy of a tag name, null when the set is full and lacks it. The
// set's nodes never move.
const std::string* sharedTagName(const std::string& name) {
    // Function-local, so it is built on first use, whichever file asks first; unordered_set keeps
    // element addresses across rehashing, which the returned pointers rely on.
    static std::unordered_set<std::string> names;
    auto found = names.find(name);
    if (found != names.end()) return &*found;
    // The lookup above runs first, so a name already held is still found when the set is full;
    // only a new name gets null, and the caller then keeps its own copy.
    if (names.size() >= kSharedTagNames) return nullptr;
    return &*names.insert(name).first;
}

// Clears the names, key and library flag but not the numbering; clearSide adds chain and numbers,
// and InitDesc adds its own start values on top of this.
void clearNames(AtomDesc& d) {
    d.segName.clear();
    d.resName.clear();
    d.atomName.clear();
    d.atomName2.clear();
    d.nefName.clear();
    for (auto& n : d.nameColumns) n.clear();
    d.key.clear();
    d.libAssigned = 0;
}

void clearSide(AtomDesc& d) {
    clearNames(d);
    d.chain.clear();
    d.chainNumber = 1;
    d.resNum = d.resNumRead = d.spare = d.resOrder = 0;
    d.iat.clear();
}
}  // namespace

// ------------------------------------------------------------ atom lists ---

std::vector<int> AtomIndexList::atoms() const {
    // Slot 0 holds the count, clamped to the entries actually stored: {5, 10, 11, 12} gives n =
    // min(5, 3) = 3 and returns {10, 11, 12}; a count of zero or less returns an empty list.
    const int n = std::min<int>((*this)[0], static_cast<int>(v_.size()) - 1);
    return n > 0 ? std::vector<int>(v_.begin() + 1, v_.begin() + 1 + n) : std::vector<int>();
}

// A negative count is taken as zero and clears the list; otherwise entries past the count are
// dropped and spare capacity freed, e.g. count 2 with six stored slots resizes to 3.
void AtomIndexList::trim() {
    const int n = std::max(0, (*this)[0]);
    if (n == 0) {
        clear();
        return;
    }
    v_.resize(std::min<size_t>(v_.size(), n + 1));
    v_.shrink_to_fit();
}

// ---------------------------------------------------------------- blocks ---

const std::string& TagBlock::tag(int i) const {
    // A slot can hold a null tag pointer when set() skipped columns, so null is answered with the
    // empty string just like an out-of-range index.
    return (i >= 0 && static_cast<size_t>(i) < tags.size() && tags[i]) ? *tags[i] : kEmpty;
}

const std::string& TagBlock::value(int i) const {
    return (i >= 0 && static_cast<size_t>(i) < values.size()) ? values[i] : kEmpty;
}

// Linear scan of the first ntags columns; the first column with that tag wins, and an unknown tag
// gives the same empty string as an empty value.
const std::string& TagBlock::valueOf(const std::string& t) const {
    for (int i = 0; i < ntags; ++i)
        if (tag(i) == t) return value(i);
    return kEmpty;
}

// Indexes outside [0, MAXCOLS) are refused. tags and values always grow together, so they keep
// equal lengths: setting column 5 on an empty block leaves columns 0–4 with a null tag and an
// empty value, and ntags becomes 6.
bool TagBlock::set(int i, const std::string& t, const std::string& v) {
    if (i < 0 || i >= MAXCOLS) return false;
    if (tags.size() <= static_cast<size_t>(i)) {
        // Rows are built a column at a time and kept by the thousand: they
        // grow by a few columns, not to twice their size (at most MAXCOLS).
        if (tags.capacity() <= static_cast<size_t>(i)) {
            tags.reserve(i + 4);
            values.reserve(i + 4);
        }
        tags.resize(i + 1);
        values.resize(i + 1);
    }
    // Both the tag and the value are cut to MAXTAGLEN - 1 characters.
    tags[i] = keepTagName(t.substr(0, MAXTAGLEN - 1));
    values[i] = v.substr(0, MAXTAGLEN - 1);
    // ntags only grows here; rewriting a lower column leaves it as it was.
    ntags = std::max(ntags, i + 1);
    return true;
}

// Appends at ntags, so it fails once ntags reaches MAXCOLS.
bool TagBlock::add(const std::string& t, const std::string& v) { return set(ntags, t, v); }

// Replaces only the tag names: values and ntags are untouched. Owned names are dropped first, so
// the block keeps just the names of this list.
void TagBlock::assignTags(const std::vector<std::string>& names) {
    tags.clear();
    ownTagNames_.clear();
    tags.reserve(names.size());
    for (const auto& n : names) tags.push_back(keepTagName(n));
}

// Empties tags, values and owned names together, so none of them outlives another.
void TagBlock::clearTags() {
    ntags = 0;
    tags.clear();
    values.clear();
    ownTagNames_.clear();
}

// Owned names are held by shared pointer, so a copied block keeps them alive. A name repeated
// within one block is stored once, found by a linear scan of the owned list.
const std::string* TagBlock::keepTagName(const std::string& name) {
    if (const std::string* shared = sharedTagName(name)) return shared;
    for (const auto& own : ownTagNames_)
        if (*own == name) return own.get();
    ownTagNames_.push_back(std::make_shared<const std::string>(name));
    return ownTagNames_.back().get();
}

// Only the tags and these list fields are reset; InitStar does exactly the same.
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

std::string& ModelRecord::lineOfAtom(int i) {
    // Grows the vector to i + 1 entries, the new ones empty, so any non-negative index can be
    // written; lineOfResidue and nameOfResidue work the same way.
    if (atomLine.size() <= static_cast<size_t>(i)) atomLine.resize(i + 1);
    return atomLine[i];
}

std::string& ModelRecord::lineOfResidue(int i) {
    if (resLine.size() <= static_cast<size_t>(i)) resLine.resize(i + 1);
    return resLine[i];
}

FixedStr<5>& ModelRecord::nameOfResidue(int i) {
    if (resNames3.size() <= static_cast<size_t>(i)) resNames3.resize(i + 1);
    return resNames3[i];
}

// Keeps the atoms and dihedrals and resets only the flags. The loops are bounded both by the
// counts and by the vector sizes, so a count larger than what is stored never reads past the end.
void InitModel(ModelRecord& m) {
    m.present = true;
    m.skipOnWrite = 0;
    m.badOmega = m.badChirality = m.badScChirality = m.badRama = m.badModel = 0;
    m.selected = m.atomsSelected = m.selectedFlag3 = 0;
    for (int i = 0; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) m.PDB[i].selected = 0;
    for (int i = 0; i <= m.nres && static_cast<size_t>(i) < m.DIH.size(); ++i) m.DIH[i].selected = 0;
    m.dsm.clear();
}

// Returns the record so a call can be chained into an assignment or argument; InitDihedrals does
// the same.
PDBRecord& InitPDBRecord(PDBRecord& a) {
    a.present = false;
    a.inCoreSelection = a.inDaop = a.inExpanded = a.inDomain = a.markSpare = 0;
    a.recordName.clear();
    a.atomName.clear();
    a.atomNameRead.clear();
    for (auto& n : a.names) n.clear();
    a.resName.clear();
    a.chain.clear();
    a.segId.clear();
    a.atomClass.clear();
    a.atomType.clear();
    a.donorAcceptor.clear();
    a.element.clear();
    a.chainNumber = 1;
    a.bRead = a.occRead = a.u2 = a.u2Crit = 0;
    return a;
}

DihedralRecord& InitDihedrals(DihedralRecord& r) {
    r.present = false;
    r.selected = r.badResidue = 0;
    r.natoms = r.resOrder = r.resNum = r.resNumRead = 0;
    r.resName.clear();
    r.threeLetter.clear();
    r.oneLetter.clear();
    r.fullName.clear();
    r.chain.clear();
    r.chainNumber = 1;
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
    r.chain.clear();
    r.chainNumber = 1;
    r.status.clear();
}

// ------------------------------------------------------------ restraints ---

void InitDesc(AtomDesc& d) {
    clearNames(d);
    d.chainNumber = 1;
    d.ambiguityCode = 0;
    d.resNum = d.resNumRead = d.spare = d.resOrder = 0;
    d.shift = 999.0f;
    d.iat.clear();
    d.firstOccurrence = 1;
}

// Each side starts with one atom description, so that InitNoeRecord has an element 0 to clear.
NoeRecord::NoeRecord() : atom1(1), atom2(1), nef(1) { InitNoeRecord(*this); }

void InitNoeRecord(NoeRecord& r) {
    r.present = false;
    r.number = 0;
    r.nalt = 1;
    r.ngroups1 = r.ngroups2 = 1;
    r.combination = 0;
    r.field6 = 1;
    r.hbond = 0;
    r.listName.clear();
    r.category = "nef_distance_restraint_list";
    r.origin = ".";
    r.potentialType = "undefined";
    r.lastRes1 = r.lastRes2 = 0;
    r.target = r.lower = r.upper = r.upperMinusTarget = r.targetMinusLower = 0;
    r.weight = 1.0f;
    r.uncertainty = r.auxDistance = 0;
    r.modelDistance.reset(0.0f);
    r.annotation.clear();
    r.field32 = 0;
    r.bbCode.clear();
    r.rangeClass.clear();
    r.active = 1;
    r.spareFlag = r.ambiguous = r.matched = r.duplicate = 0;
    // Only the first description of each side is cleared; any further descriptions from an earlier
    // use remain.
    if (!r.atom1.empty()) clearSide(r.atom1[0]);
    if (!r.atom2.empty()) clearSide(r.atom2[0]);
}

RdcRecord::RdcRecord() : atom1(1), atom2(1), nef(1) { InitRdcRecord(*this); }

// Only the medium index is checked here. A medium never set reads as 0, and the model index goes
// unchecked to the per-medium store.
float RdcRecord::calc(int mediumIndex, int model) const {
    return (mediumIndex >= 0 && static_cast<size_t>(mediumIndex) < calc_.size()) ? calc_[mediumIndex][model] : 0.0f;
}

float RdcRecord::viol(int mediumIndex, int model) const {
    return (mediumIndex >= 0 && static_cast<size_t>(mediumIndex) < viol_.size()) ? viol_[mediumIndex][model] : 0.0f;
}

// A medium outside [0, MAXMEDIA) is ignored silently; otherwise the store grows to mediumIndex + 1
// media.
void RdcRecord::setCalc(int mediumIndex, int model, float v) {
    if (mediumIndex < 0 || mediumIndex >= MAXMEDIA) return;
    if (calc_.size() <= static_cast<size_t>(mediumIndex)) calc_.resize(mediumIndex + 1);
    calc_[mediumIndex].set(model, v);
}

void RdcRecord::setViol(int mediumIndex, int model, float v) {
    if (mediumIndex < 0 || mediumIndex >= MAXMEDIA) return;
    if (viol_.size() <= static_cast<size_t>(mediumIndex)) viol_.resize(mediumIndex + 1);
    viol_[mediumIndex].set(model, v);
}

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
    r.active = 1;
    r.clearPerModel();
    if (!r.atom1.empty()) clearSide(r.atom1[0]);
    if (!r.atom2.empty()) clearSide(r.atom2[0]);
}

// InitACO does not touch the atom descriptions, so the constructor clears the first one of each of
// the four groups itself.
AcoRecord::AcoRecord() : atom1(1), atom2(1), atom3(1), atom4(1), nef(1) {
    InitACO(*this);
    for (int k = 1; k <= 4; ++k) InitDesc(group(k)[0]);
}

// Writing grows the alternatives. The const overload below instead returns one shared default
// alternative for a missing index, so reading never grows anything.
AcoAlternative& AcoRecord::alt(int i) {
    if (alts_.size() <= static_cast<size_t>(i)) alts_.resize(i + 1);
    return alts_[i];
}

const AcoAlternative& AcoRecord::alt(int i) const {
    static const AcoAlternative unset;
    return (i >= 0 && static_cast<size_t>(i) < alts_.size()) ? alts_[i] : unset;
}

// Any k other than 1–3, 0 and 5 included, selects atom4.
std::vector<AtomDesc>& AcoRecord::group(int k) {
    switch (k) {
        case 1: return atom1;
        case 2: return atom2;
        case 3: return atom3;
        default: return atom4;
    }
}

// Reuses the non-const overload; group() only picks a member and changes nothing.
const std::vector<AtomDesc>& AcoRecord::group(int k) const {
    return const_cast<AcoRecord*>(this)->group(k);
}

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
    r.weight = r.lower = r.upper = r.target = r.uncertainty = 999.9f;
    r.clearAlternatives();
    r.modelValue.reset(99.99f);
    r.extra1 = r.extra2 = 99.99f;
    r.listName.clear();
    r.category = "nef_dihedral_restraint_list";
    r.origin = ".";
    r.potentialType = "undefined";
}

CSRecord::CSRecord() : nef(1), star(1) { InitCSRecord(*this); }

// Returns the record for chaining. The number fields all take one common start value.
CSRecord& InitCSRecord(CSRecord& r) {
    r.present = false;
    r.flag = 0;
    r.columnTags.reset();
    r.shiftNumber = r.resNum = r.resNumRead = r.resOrder = r.authResNum = r.entityNumber = -1111;
    r.listNumber = 1;
    r.entity.clear();
    r.assemblyAtom.clear();
    r.entityAssembly.clear();
    r.chain = " ";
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

// Every observed name is reset to five blanks, not emptied, and every observed atom index and
// shift is reset to zero.
void InitNoeAt(NoeAtRecord& r) {
    r.present = false;
    r.resNum = r.nobs = r.resOrder = r.resNumRead = 0;
    r.resName.clear();
    r.chain.clear();
    r.chainNumber = 1;
    for (auto& n : r.obsName) n = "     ";
    for (auto& l : r.obsIat) l.fill(0);
    r.obsShift.fill(0);
}

// --------------------------------------------------------------- library ---

const FixedStr<6>& LibRecord::name(Nomenclature nom) const {
    // Maps each listed nomenclature to its column; any other value returns the iupac name.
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
