#include "model/state_fingerprint.h"

#include <algorithm>
#include <cstdlib>

#include "core/session_start_values.h"
#include "model/models_held.h"
#include "model/start_values.h"

namespace quillon {

// ---------------------------------------------------------------- records ---

void HashState(StateHash& h, const TagBlock& b) {
    HashState(h, b.ntags);
    for (int i = 0; i < b.ntags; ++i) HashState(h, b.tag(i));
    const int values = b.valueCount();
    HashState(h, values);
    for (int i = 0; i < values; ++i) HashState(h, b.valueView(i));
}

void HashState(StateHash& h, const NefDesc& d) {
    HashFields(h, static_cast<const TagBlock&>(d), d.lineNumber, d.number, d.listId, d.kept, d.duplicate, d.asRead,
               d.key, d.bounds, d.remark, d.frameName, d.frameCode, d.extra);
}

void HashState(StateHash& h, const CifDesc& d) { HashFields(h, static_cast<const TagBlock&>(d), d.field); }

void HashState(StateHash& h, const PDBRecord& a) {
    HashFields(h, a.xyz, a.resNum, a.resNumRead, a.resIndex, a.atomKey, a.serial, a.serial2, a.spare32, a.recordName,
               a.atomClass, a.atomType, a.donorAcceptor, a.names, a.bRead, a.occRead, a.u2, a.u2Crit, a.xyzRead,
               a.xyzWork, a.occupancy, a.occKept, a.bFactor, a.bKept, a.mass, a.domain, a.chainNumber, a.present,
               a.changed, a.inCoreSelection, a.inDaop, a.inExpanded, a.inDomain, a.markSpare, a.libMatched, a.selected,
               a.written, a.hbonded, a.atomName, a.atomNameRead, a.resName, a.chain, a.segId, a.element, a.elementRead,
               a.insertion);
}

void HashState(StateHash& h, const DihedralRecord& r) {
    HashFields(h, r.present, r.selected, r.badResidue, r.natoms, r.resOrder, r.resNum, r.resNumRead, r.insertion,
               r.insertionRead, r.resName, r.threeLetter, r.oneLetter, r.fullName, r.chain, r.chainNumber, r.omega,
               r.phi, r.psi, r.chi1, r.chi2, r.buried, r.chi1Rotamer, r.chi2Rotamer, r.chi3, r.chi4, r.chi5, r.planO,
               r.planH, r.chiral, r.scChiral, r.rmsdBb, r.rmsdSc, r.rmsdAll);
}

void HashState(StateHash& h, const ChainRecord& c) { HashFields(h, c.chain, c.chainNumber, c.nres); }

void HashState(StateHash& h, const ResidueRange& r) {
    HashFields(h, r.first, r.last, r.firstInsertion, r.lastInsertion, r.chain, r.chainNumber, r.status);
}

void HashState(StateHash& h, const RdcAxis& a) { HashFields(h, a.medium, a.names, a.points); }

void HashState(StateHash& h, const AtomLines& lines) {
    HashState(h, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) HashState(h, lines[i]);
}

void HashState(StateHash& h, const ModelRecord& m) {
    HashFields(h, m.atomLine, m.present, m.noHydrogens, m.selected, m.atomsSelected, m.selectedFlag3, m.family,
               m.energy, m.energyRst, m.energyHb, m.modelRmsd, m.rmsdTableBb, m.rmsdTableSc, m.radiusOfGyration,
               m.skipOnWrite, m.badDetU, m.badOmega, m.badChirality, m.badScChirality, m.badRama, m.badModel, m.cis,
               m.modelNumber, m.serial, m.serialRead, m.nres, m.firstResNum, m.lastResNum, m.natoms, m.labelMode,
               m.center, m.gyration, m.resLine, m.DIH, m.PDB, m.cif, m.chains, m.bbRanges, m.scRanges, m.nchains,
               m.naxes, m.nbbRanges, m.nscRanges, m.meanAbsXyz, m.remarks, m.sequence, m.resNames3, m.dsm, m.axes,
               m.fileBonds);
}

void HashState(StateHash& h, const AtomIndexList& l) { HashState(h, l.slots()); }

void HashState(StateHash& h, const AtomDesc& d) {
    HashFields(h, d.atomSerial, d.segName, d.chain, d.insertion, d.chainNumber, d.ambiguityCode, d.resNum, d.resNumRead,
               d.spare, d.resOrder, d.shift, d.iat, d.resName, d.atomName, d.atomName2, d.nefName, d.nameColumns,
               d.libAssigned, d.key, d.firstOccurrence, d.present, d.chainRead, d.resNameRead, d.readLabelsKept,
               d.placement, d.stereo, d.wildcards);
}

// The distances of the models held, as measured.
void HashState(StateHash& h, const ModelDistances& d) {
    HashState(h, d.held());
    if (!d.held()) return;
    for (int m : EveryModelSlotAndAverage()) HashState(h, d[m]);
}

void HashState(StateHash& h, const NoeRecord& r) {
    HashFields(h, r.present, r.number, r.nalt, r.ngroups1, r.ngroups2, r.combination, r.field6, r.hbond, r.listNumber,
               r.listName, r.category, r.origin, r.potentialType, r.lastRes1, r.lastRes2, r.atom1, r.atom2, r.nef,
               r.star, r.target, r.lower, r.upper, r.upperMinusTarget, r.targetMinusLower, r.weight, r.uncertainty,
               r.auxDistance, r.modelDistance, r.annotation, r.savedAnnotation, r.field32, r.bbCode, r.rangeClass,
               r.active, r.spareFlag, r.ambiguous, r.matched, r.duplicate, r.outOfUse, r.idFromFile, r.hyperName,
               r.hyperMark);
}

void HashState(StateHash& h, const AcoAlternative& a) {
    HashFields(h, a.number, a.resName, a.angleName, a.resNum, a.spare, a.weight, a.lower, a.upper, a.spareF, a.target,
               a.uncertainty);
}

void HashState(StateHash& h, const AcoRecord& r) {
    HashFields(h, r.present, r.number, r.nalt, r.ngroups, r.atom1, r.atom2, r.atom3, r.atom4, r.nef, r.star,
               r.listNumber, r.resOrder, r.chains, r.chainNumbers, r.segNames, r.atomNames, r.resNums, r.resNumsRead,
               r.resOrders, r.resName, r.text2, r.angleName, r.weight, r.lower, r.upper, r.target, r.uncertainty,
               r.modelValue, r.extra1, r.extra2, r.listName, r.category, r.origin, r.potentialType, r.naming, r.alts_);
}

void HashState(StateHash& h, const RdcListTensor& t) {
    HashFields(h, t.magnitude, t.rhombicity, t.chain, t.sequence, t.residue);
}

void HashState(StateHash& h, const RdcRecord& r) {
    HashFields(h, r.present, r.number, r.field2, r.ngroups1, r.ngroups2, r.listNumber, r.lastRes1, r.lastRes2, r.atom1,
               r.atom2, r.nef, r.star, r.value, r.error, r.weight, r.dmax, r.extra, r.medium, r.echo, r.rdcCode,
               r.listName, r.category, r.origin, r.potentialType, r.tensor, r.active, r.scaled, r.outOfUse, r.calc_,
               r.viol_);
}

void HashState(StateHash& h, const CsColumnTags& t) { HashFields(h, t.block, t.nefNames); }

void HashState(StateHash& h, const CSRecord& r) {
    HashFields(h, r.present, r.flag, r.columnTags, r.shiftNumber, r.resNum, r.resNumRead, r.resOrder, r.authResNum,
               r.entityNumber, r.listNumber, r.entity, r.assemblyAtom, r.entityAssembly, r.chain, r.resName,
               r.authResName, r.atomName, r.authAtomName, r.nefAtomName, r.atomType, r.isotope, r.chainNumber,
               r.copyNumber, r.code, r.ambiguityCode, r.ambiguityText, r.assignedText, r.detailText, r.value, r.error,
               r.nefNameSettled, r.flagText, r.category, r.text2, r.summary, r.listName, r.sourceFile, r.nef, r.star,
               r.insertion);
}

void HashState(StateHash& h, const JcoupRecord& r) {
    HashFields(h, r.present, r.type, r.name, r.resNum, r.resName, r.atom1, r.atom2, r.value, r.value2, r.use);
}

void HashState(StateHash& h, const NoeAtRecord& r) {
    HashFields(h, r.present, r.resNum, r.nobs, r.resOrder, r.resNumRead, r.resName, r.chain, r.insertion, r.chainNumber,
               r.obsName, r.obsIat, r.obsShift);
}

void HashState(StateHash& h, const SpectrumRecord& s) {
    HashFields(h, s.present, s.number, s.dimensions, s.firstPeak, s.lastPeak, s.peakCount, s.dimensionIds, s.frequency,
               s.width, s.axisCode, s.folding, s.experimentType, s.headerTags, s.headerValues, s.dimensionRows,
               s.transferRows, s.nef);
}

void HashState(StateHash& h, const PeakRecord& p) {
    HashFields(h, p.present, p.spectrum, p.dimensions, p.index, p.peakId, p.volume, p.volumeUncertainty, p.height,
               p.heightUncertainty, p.position, p.nef, p.assignmentRows);
}

void HashState(StateHash& h, const PeakRestraintLink& l) {
    HashFields(h, l.spectrum, l.restraintList, l.peakId, l.restraintId);
}

void HashState(StateHash& h, const SeqNefRecord& r) { HashFields(h, r.chain, r.index, r.seqIndex, r.resName, r.row); }

void HashState(StateHash& h, const SeqStarRecord& r) {
    HashFields(h, r.chain, r.entity, r.order, r.number, r.resName, r.entry, r.frameCode, r.row);
}

void HashState(StateHash& h, const ModelRange& r) { HashFields(h, r.chain, r.first, r.last); }

void HashState(StateHash& h, const ModelRangeTable& t) { HashFields(h, t.count, t.range); }

void HashState(StateHash& h, const DisulfidePair& p) {
    for (const ResidueKey* r : {&p.residue1, &p.residue2}) HashFields(h, r->resNum, r->chain, r->insertion);
}

// ---------------------------------------------------------- module state ---

namespace {

std::vector<ModuleState::Entry>& moduleStates() {
    static std::vector<ModuleState::Entry> registered;
    return registered;
}

}  // namespace

void ModuleState::add(Entry entry) { moduleStates().push_back(std::move(entry)); }

const std::vector<ModuleState::Entry>& ModuleState::All() { return moduleStates(); }

// ----------------------------------------------------------- fingerprint ---

namespace {

using Part = StateFingerprint::Part;

template <typename T>
Part partOf(const char* name, const T& value) {
    return {name, 0, {StateHashOf(value)}};
}

// A list: its length, then a hash per record.
template <typename T>
Part partOf(const char* name, const std::vector<T>& list) {
    Part p{name, 0, {list.size()}};
    p.hashes.reserve(list.size() + 1);
    for (const T& record : list) p.hashes.push_back(StateHashOf(record));
    return p;
}

// Records first..last of a record list (those its count holds; the slots
// after them hold none), after their number.
template <typename T>
Part recordsOf(const char* name, const std::vector<T>& list, int first, int last) {
    const size_t from = static_cast<size_t>(std::max(first, 0));
    const size_t to = std::min(list.size(), static_cast<size_t>(std::max(last + 1, 0)));
    Part p{name, static_cast<int>(from), {to > from ? to - from : 0}};
    for (size_t i = from; i < to; ++i) p.hashes.push_back(StateHashOf(list[i]));
    return p;
}

}  // namespace

StateFingerprint StateFingerprint::OfSession() {
    StateFingerprint f;
    auto& parts = f.parts_;
#define QUILLON_FINGERPRINT_GLOBAL(name, start, onFullReset, held) parts.push_back(partOf(#name, name));
    QUILLON_START_VALUES(QUILLON_FINGERPRINT_GLOBAL)
#undef QUILLON_FINGERPRINT_GLOBAL
#define QUILLON_FINGERPRINT_SESSION_GLOBAL(name, start, onFullReset, part) \
    if (SessionPart::part == SessionPart::Session) parts.push_back(partOf(#name, name));
    QUILLON_SESSION_START_VALUES(QUILLON_FINGERPRINT_SESSION_GLOBAL)
#undef QUILLON_FINGERPRINT_SESSION_GLOBAL
    // The record lists of model/state.h, made by InitialiseLists: every
    // model slot, the records of the others (1..count, the shifts 0..count-1).
    parts.push_back(partOf("MODELS", MODELS));
    parts.push_back(recordsOf("NOE", NOE, 1, noecount));
    parts.push_back(recordsOf("ExpNOE", ExpNOE, 1, countnoexpected));
    parts.push_back(recordsOf("ContactNOE", ContactNOE, 1, closecount));
    parts.push_back(recordsOf("MatrixNOE", MatrixNOE, 1, matrixcount));
    parts.push_back(recordsOf("ACO", ACO, 1, acocount));
    parts.push_back(recordsOf("RDC", RDC, 1, sanicount));
    parts.push_back(recordsOf("CS", CS, 0, cshiftcount - 1));
    parts.push_back(recordsOf("JCOUP", JCOUP, 1, jcoupcount));
    for (const ModuleState::Entry& state : ModuleState::All()) {
        StateHash h;
        state.hash(h);
        parts.push_back({state.name, 0, {h.value()}});
    }
    return f;
}

std::vector<std::string> StateFingerprint::changedFrom(const StateFingerprint& before) const {
    std::vector<std::string> changed;
    for (size_t i = 0; i < parts_.size() && i < before.parts_.size(); ++i) {
        const Part &now = parts_[i], &was = before.parts_[i];
        if (now.hashes == was.hashes) continue;
        if (now.hashes.size() == 1 && was.hashes.size() == 1) {
            changed.push_back(now.name);
            continue;
        }
        if (now.hashes[0] != was.hashes[0]) {
            changed.push_back(now.name + ": " + std::to_string(now.hashes[0]) + " records, were " +
                              std::to_string(was.hashes[0]));
            continue;
        }
        for (size_t r = 1; r < now.hashes.size(); ++r)
            if (now.hashes[r] != was.hashes[r]) {
                changed.push_back(now.name + " record " + std::to_string(r - 1 + now.first));
                break;
            }
    }
    return changed;
}

bool ReadsChecked() {
    static const bool checked = std::getenv("QUILLON_CHECK_READS") != nullptr;
    return checked;
}

}  // namespace quillon
