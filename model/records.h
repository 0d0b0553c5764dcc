// The record types that hold models, atoms, residues, restraints, shifts and
// tag blocks, with their initialisers. Lists are 1-based vectors: slot 0 is
// allocated and unused, records 1..count, then an end record (present false).
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/atom_lines.h"
#include "model/atom_site_rows.h"
#include "core/capacities.h"
#include "core/fixed_string.h"
#include "model/model_distances.h"
#include "model/packed_values.h"
#include "core/shared_text.h"
#include "model/per_model.h"
#include "model/pooled.h"
#include "model/residue_key.h"

namespace quillon {

class StateHash;

// Index of a name column. Atom records and restraint atom groups hold the
// ten library conventions in this one order.
enum Nomenclature : int {
    NOM_ECEPP = 0,
    NOM_DYANA,
    NOM_CYANA,
    NOM_DIANA,
    NOM_DISMAN,
    NOM_XPLOR,
    NOM_CONGEN,
    NOM_ROSETTA,
    NOM_PDB,
    NOM_IUPAC,
    NOM_COUNT
};
static_assert(NOM_COUNT == std::tuple_size<NameColumns::Names>::value, "a name per convention");

// ---------------------------------------------------------------- models ---

// An atom of a model: the residue it belongs to held whole (ResidueKey:
// resNum, chain, insertion), then the rest. An ensemble holds millions of
// atoms, so no padding lies between the fields: `present`, declared first,
// sits in the byte the key leaves free after its parts (its tail padding,
// which the C++ ABI of gcc and clang lets a derived class use), then the
// four-byte fields, then the two- and one-byte ones.
struct PDBRecord : ResidueKey {
    bool present = false;
    float xyz[3] = {0, 0, 0};
    int resNumRead = 0, resIndex = 0, atomKey = 0;
    int serial = 0, serial2 = 0, spare32 = 0;
    PooledStr<7> recordName;
    // Texts that repeat in every model: held once (model/pooled.h).
    PooledStr<10> atomClass, atomType, donorAcceptor;
    // The atom's names in the library conventions, by Nomenclature: one set
    // for the atoms so named in every model.
    NameColumns names;
    float bRead = 0, occRead = 0;
    float u2 = 0, u2Crit = 0;
    float xyzRead[3] = {0, 0, 0};
    float xyzWork[3] = {0, 0, 0};
    float occupancy = 0, occKept = 0, bFactor = 0, bKept = 0;
    float mass = 0;
    int domain = 0;
    uint16_t chainNumber = 1;
    uint8_t changed = 0;
    // Residue-range marks, by the key that selects them: "cor" inDomain (an
    // atom of a well-defined-core domain), "dao" inDaop (a well-ordered
    // residue), "exp" inCoreSelection (the current expanded core), "wel"
    // inExpanded (accepted by the core expansion).
    uint8_t inCoreSelection = 0, inDaop = 0, inExpanded = 0, inDomain = 0, markSpare = 0;
    uint8_t libMatched = 0;
    uint8_t selected = 0;
    uint8_t written = 0;
    uint8_t hbonded = 0;
    AtomName atomName, atomNameRead;
    ResidueName resName;
    FixedStr<5> segId;
    FixedStr<3> element;
    FixedStr<3> elementRead;  // the file's element symbol, upper case; empty where it gives none
};
static_assert(sizeof(PDBRecord) <= 168, "an atom record holds its residue's key without growing");

// A residue of a model: its name held whole (ResidueKey: resNum, chain,
// insertion), then the rest.
struct DihedralRecord : ResidueKey {
    bool present = false;
    uint8_t selected = 0, badResidue = 0;
    // The insertion code as read, given back with the numbers as read.
    char insertionRead = ' ';
    int natoms = 0, resOrder = 0, resNumRead = 0;
    ResidueName resName;
    FixedStr<5> threeLetter;
    FixedStr<2> oneLetter;
    PooledStr<40> fullName;  // the same few names in every model: held once (model/pooled.h)
    uint16_t chainNumber = 1;
    float omega = 999.0f, phi = 999.0f, psi = 999.0f, chi1 = 999.0f, chi2 = 999.0f;
    uint8_t buried = 0;
    FixedStr<4> chi1Rotamer, chi2Rotamer;
    float chi3 = 999.0f, chi4 = 999.0f, chi5 = 999.0f;
    float planO = 999.0f, planH = 999.0f, chiral = 999.0f, scChiral = 999.0f;
    float rmsdBb = 9999.0f, rmsdSc = 9999.0f, rmsdAll = 9999.0f;
};

struct ChainRecord {
    FixedStr<2> chain;
    uint16_t chainNumber = 1;
    int nres = 0;
};

// The insertion code of a range's last end that takes every residue of its
// number, whatever its code: a whole chain, the default range.
inline constexpr char kEveryInsertion = '\x7f';

// The residues from (first, firstInsertion) to (last, lastInsertion) in
// the order of residue names (model/residues.h, WithinRangeEnds): a range
// typed 9A-9C holds 9A, 9B and 9C, one typed 2-9 ends at 9.
struct ResidueRange {
    int first = 0, last = 0;
    char firstInsertion = ' ', lastInsertion = kEveryInsertion;
    FixedStr<2> chain;
    uint16_t chainNumber = 1;
    FixedStr<8> status;
};

struct RdcAxis {
    int medium = 0;
    std::array<FixedStr<5>, 4> names;
    float points[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // origin, X, Y, Z
};

// The column names of tag blocks, shared by every block with the same names.
struct TagNames;

// A tag/value block: NEF and NMR-STAR rows, mmCIF categories. Large
// restraint lists hold hundreds of thousands of rows, so a row keeps its
// values packed in one string and points to one shared list of its column
// names.
class TagBlock {
public:
    int ntags = 0;

    // Tag and value i (0-based), "" when the block holds none there.
    const std::string& tag(int i) const;
    std::string value(int i) const;
    // Value i as it is held: valid until the block changes.
    std::string_view valueView(int i) const;
    // The value held at offset `at` of the packed values, `at` moved to the
    // next; "" at the end. Starting from 0, the values in order. Inline, as
    // the writers walk every value of every row with it.
    std::string_view nextValue(size_t& at) const {
        if (at < packed_.size() && static_cast<unsigned char>(packed_[at]) != kLongPackedValue) {
            const size_t length = static_cast<unsigned char>(packed_[at]);
            at += 1 + length;
            return std::string_view(packed_.data() + at - length, length);
        }
        return nextLongValue(at);
    }
    // Asks the processor to fetch the packed values ahead of a walk.
    void prefetchValues() const { __builtin_prefetch(packed_.data()); }
    // Every value held, in order.
    std::vector<std::string> values() const;
    int valueCount() const;
    // The value of the named tag, "" when the block lacks it.
    std::string valueOf(const std::string& tag) const;
    // Stores tag and value at index i (0-based); false beyond MAXCOLS.
    bool set(int i, const std::string& tag, const std::string& value);
    // Appends a tag/value pair; false when the block is full.
    bool add(const std::string& tag, const std::string& value);
    // Replaces value i, keeping its tag.
    void setValue(int i, const std::string& value);
    // Replaces the value of the named tag; a block without it stays as it is.
    void setValueOf(const std::string& tag, const std::string& value);
    // Takes the first `count` of a loop's column names as the block's tags
    // (the values are set apart).
    void assignTags(const std::vector<std::string>& names, size_t count = static_cast<size_t>(-1));
    // Takes the tags of another block.
    void shareTags(const TagBlock& other) { tags_ = other.tags_; }
    // The list of tags, shared by the blocks that have the same tags: a
    // reader keeps what it learnt of the columns of the list it holds.
    const std::shared_ptr<const TagNames>& tagNames() const { return tags_; }
    // Takes the first `count` of these values, as they stand, in place of
    // those held.
    void assignValues(const std::vector<std::string>& values, size_t count = static_cast<size_t>(-1));
    void assignValues(const std::vector<std::string_view>& values, size_t count = static_cast<size_t>(-1));
    // Takes values packed as a block packs them (model/packed_values.h), a
    // row a reader held so, in place of those held.
    void assignPacked(std::string_view packed) { packed_.assign(packed.data(), packed.size()); }
    void appendValue(const char* text, size_t length);
    void clearTags();

private:
    std::shared_ptr<const TagNames> tags_;
    // Each value: its length in one byte (kLongPackedValue: in the four
    // bytes that follow), then its characters.
    std::string packed_;

    std::string_view nextLongValue(size_t& at) const;

    // The offset of value i in packed_, packed_.size() when not held.
    size_t offsetOf(int i) const;
};

struct NefDesc : TagBlock {
    int lineNumber = 0;
    int number = 0;
    int listId = 1;
    uint8_t kept = 1, duplicate = 0;
    // A row kept as a NEF file gave it: written as read, never renumbered
    // or marked duplicate; rebuilding the row from the record clears it.
    uint8_t asRead = 0;
    // Texts most rows leave empty, or share with the rows of their frame.
    SharedText key, bounds, remark, frameName, frameCode, extra;
};

struct CifDesc : TagBlock {
    int field = 1;
};

// Values packed one after another as a tag block holds them, for a table
// that holds many rows in one text: a value appended, and the value at
// offset `at` ("" at the end), `at` moved past it.
void AppendPacked(std::string& packed, const char* text, size_t length);
// The values appended in order, the room for them made once.
void AppendPacked(std::string& packed, const std::vector<std::string_view>& values);
std::string_view NextPackedValue(const std::string& packed, size_t& at);

// The energy of a model whose file gave none.
inline constexpr float kNoEnergy = 9999.0f;
// The RMSD of a model that no rmsd or represent has measured.
inline constexpr float kNoModelRmsd = 9999.0f;
// The model number of a slot that holds no model read.
inline constexpr int kNoModelNumber = 9999;

// A model's table of residue ranges: rows 0..count as written (row 0
// unused), not room for MAXRANGES + 1; a model uses a few ranges, in every
// model of an ensemble of thousands.
using ResidueRangeRows = std::vector<ResidueRange>;

// Rows 0..count of a table of MAXRANGES + 1 ranges (RNG, SCRNG).
template <typename Table>
ResidueRangeRows RangeRowsOf(const Table& table, int count) {
    const long rows = std::clamp(count + 1L, 0L, long{MAXRANGES} + 1);
    return ResidueRangeRows(std::begin(table), std::begin(table) + rows);
}

// The table of the one range r.
inline ResidueRangeRows OneRange(const ResidueRange& r) { return {ResidueRange{}, r}; }

struct ModelRecord {
    // Row i: atom i's line as the PDB reader keeps it (its first 80 columns,
    // with the residue order over columns 22-26 and the residue number in
    // 81-85).
    AtomLines atomLine{AtomLines::kPdbColumns};
    bool present = false;
    uint8_t noHydrogens = 0;
    uint8_t selected = 0, atomsSelected = 0, selectedFlag3 = 0;
    std::string family;
    float energy = kNoEnergy, energyRst = 0, energyHb = 0, modelRmsd = kNoModelRmsd;
    std::vector<float> rmsdTableBb, rmsdTableSc;
    float radiusOfGyration = 0;
    uint8_t skipOnWrite = 0, badDetU = 0, badOmega = 0, badChirality = 0, badScChirality = 0, badRama = 0, badModel = 0,
            cis = 0;
    int modelNumber = kNoModelNumber, serial = 0, serialRead = 0, nres = 0, firstResNum = 0, lastResNum = 0, natoms = 0,
        labelMode = 0;
    float center[3] = {0, 0, 0};
    double gyration[6] = {0, 0, 0, 0, 0, 0};
    std::vector<std::string> resLine;
    std::vector<DihedralRecord> DIH;
    std::vector<PDBRecord> PDB;
    // Row i: atom i's row of the atom-site loop the model was read from
    // (mmCIF, NMR-STAR), and its second text line.
    AtomSiteRows cif;
    std::array<ChainRecord, MAXCHAINS + 1> chains;
    ResidueRangeRows bbRanges, scRanges;  // rows 1..nbbRanges and 1..nscRanges
    int nchains = 0, naxes = 0, nbbRanges = 0, nscRanges = 0;
    float meanAbsXyz[3] = {0, 0, 0};
    // REMARK lines in order, then the end marker "STOP".
    std::vector<std::string> remarks{"STOP"};
    std::string sequence = " ";           // a blank, then one code per residue
    std::vector<ResidueName> resNames3;   // row i: name of residue i
    std::vector<std::vector<float>> dsm;  // residue distance matrix, empty when not allocated
    std::array<RdcAxis, MAXAXES> axes;
    // The bonds the file names between atoms of the model (PDB LINK and
    // CONECT records, mmCIF _struct_conn rows): pairs of atom indices, the
    // smaller first; one list for the models of a read that name them alike
    // (model/file_bonds.h). Null when the file names none.
    std::shared_ptr<const std::vector<std::array<int, 2>>> fileBonds;

    std::string& lineOfResidue(int i);
    ResidueName& nameOfResidue(int i);
};

// The atoms 1..n and residue records 1..n of a model a walk may visit: the
// count the model declares, never more than its arrays hold, never below 0.
inline int AtomsHeld(const ModelRecord& m) {
    return std::max(0, std::min(m.natoms, static_cast<int>(m.PDB.size()) - 1));
}
inline int ResiduesHeld(const ModelRecord& m) {
    return std::max(0, std::min(m.nres, static_cast<int>(m.DIH.size()) - 1));
}

// ------------------------------------------------------------ restraints ---

// The model atoms an atom group resolved to: [0] the count, [1..count] atom
// indices (at most MAXDESCATOMS). Sized to what it holds: most groups are
// one atom or a methyl, and large restraint lists hold hundreds of
// thousands of groups. An index not held reads 0.
class AtomIndexList {
public:
    AtomIndexList() = default;
    AtomIndexList(std::initializer_list<int> values) : v_(values) {}
    int operator[](int i) const { return i >= 0 && static_cast<size_t>(i) < v_.size() ? v_[i] : 0; }
    // Slot i for writing, made when first written (i from 0 to MAXDESCATOMS).
    int& operator[](int i) {
        if (v_.size() <= static_cast<size_t>(i)) v_.resize(i + 1, 0);
        return v_[i];
    }
    // The atom indices held, in order.
    std::vector<int> atoms() const;
    void clear() { std::vector<int>().swap(v_); }
    void swap(AtomIndexList& other) noexcept { v_.swap(other.v_); }
    // Keeps the count and its indices only (nothing at all for none).
    void trim();
    // The slots exactly as held, to be saved and given back unchanged (none
    // given back holds nothing at all, as a list never written).
    const std::vector<int>& slots() const { return v_; }
    void assignSlots(const int* first, const int* last) {
        if (first == last) {
            clear();
            return;
        }
        v_.assign(first, last);
    }

private:
    std::vector<int> v_;
};

// How a read placed a restraint atom whose file named no chain: on the chain
// of the first residue numbered as the atom is, or of the only chain that
// numbers a residue so; AsNamed for a chain the file (or a command) named.
enum class ChainPlacement : uint8_t { AsNamed, FirstNumbered, OnlyNumbered };

// Whether a restraint atom's name tells by itself which member of a
// prochiral pair it is: ByShifts where the shift list's ambiguity code
// decides (names of most forms), Stereospecific for a name that does (an
// NMR-STAR HB2 or HD2*), Pair for one that names either member (HBx, HDx%).
enum class StereoNaming : uint8_t { ByShifts, Stereospecific, Pair };

// How the wildcards of a restraint atom's name select atoms: by the library's
// group the name names (Library: the program's own names, CYANA's, NEF's '%'
// for digits), or as XPLOR defines them on every residue (Xplor: a name of an
// XPLOR or CNS file, and NEF's '*', which is XPLOR's), '*' any characters,
// '%' one, '#' digits and '+' one digit, so that a guanine's H2* is H2', H21
// and H22 where the library's group H2* is the amino group alone.
enum class WildcardRule : uint8_t { Library, Xplor };

// A restraint's atom group: the residue it names held whole (ResidueKey:
// resNum, chain, insertion, the code 24B of a NEF sequence code), then the
// rest.
struct AtomDesc : ResidueKey {
    int atomSerial = 0;
    FixedStr<5> segName;
    uint16_t chainNumber = 1;
    int16_t ambiguityCode = 0;
    int resNumRead = 0, spare = 0, resOrder = 0;
    float shift = 999.0f;
    AtomIndexList iat;  // iat[0] count, iat[1..count] atom indices
    ResidueName resName;
    AtomName atomName, atomName2, nefName;
    std::array<AtomName, NOM_COUNT> nameColumns;
    uint8_t libAssigned = 0;
    FixedStr<25> key;
    uint8_t firstOccurrence = 1;
    bool present = false;
    // The chain and residue name the description held before the models
    // gave it theirs (kept once: readLabelsKept), and how its chain was
    // placed, so that a change of the models' chains or numbers gives it the
    // labels a read would give it then.
    FixedStr<2> chainRead;
    ResidueName resNameRead;
    uint8_t readLabelsKept = 0;
    ChainPlacement placement = ChainPlacement::AsNamed;
    StereoNaming stereo = StereoNaming::ByShifts;
    WildcardRule wildcards = WildcardRule::Library;
};

// The first atom a group was resolved to (an index of the model's atoms),
// 0 when none was found.
inline int FirstResolvedAtom(const AtomDesc& d) { return d.iat[0] > 0 ? d.iat[1] : 0; }

// The atom groups of one side of a restraint that a walk may visit: the
// declared count, never more than the side holds and never below 0.
inline int GroupsHeld(const std::vector<AtomDesc>& side, int declared) {
    return std::max(0, std::min(declared, static_cast<int>(side.size())));
}

// Calls fn on every group of a distance restraint a walk may visit, those
// of its first side, then those of its second (R: NoeRecord, const or not).
template <typename R, typename Fn>
void ForEachGroupHeld(R& r, Fn fn) {
    for (int g = 0; g < GroupsHeld(r.atom1, r.ngroups1); ++g) fn(r.atom1[g]);
    for (int g = 0; g < GroupsHeld(r.atom2, r.ngroups2); ++g) fn(r.atom2[g]);
}

// Why a restraint is out of use (its active flag cleared); a restraint holds
// each of its reasons apart, and is in use again once it holds none. Taken
// out by a command (noes delete, keep, clear) or for a name the library
// lacks, it stays out until the user takes it back (reset, restore noes);
// left out for naming a residue the models lack, until they hold the
// residue. A restraint the user took out while the models lacked its
// residues holds both, and neither taking back alone brings it into use.
enum class OutOfUse : uint8_t { No = 0, TakenOut = 1, ResidueLacking = 2 };

// Whether the reasons `held` include `why`.
inline bool OutFor(OutOfUse held, OutOfUse why) {
    return (static_cast<uint8_t>(held) & static_cast<uint8_t>(why)) != 0;
}

struct NoeRecord {
    bool present = false;
    int number = 0, nalt = 1, ngroups1 = 1, ngroups2 = 1, combination = 0, field6 = 1;
    uint8_t hbond = 0;
    int listNumber = 1;
    // Shared by the records of a list (SharedText): the same for thousands.
    SharedText listName, category = DefaultCategory(), origin = DefaultOrigin(), potentialType = DefaultPotential();
    uint8_t lastRes1 = 0, lastRes2 = 0;
    std::vector<AtomDesc> atom1, atom2;
    // One NEF block per alternative; NMR-STAR blocks only once rows are
    // made for them (EnsureBlocks), so a list read from other formats does
    // not hold an empty one per alternative.
    std::vector<NefDesc> nef, star;
    float target = 0, lower = 0, upper = 0, upperMinusTarget = 0, targetMinusLower = 0, weight = 1.0f, uncertainty = 0,
          auxDistance = 0;
    ModelDistances modelDistance;  // the distance in each model, 0 until measured
    std::string annotation, savedAnnotation;
    int field32 = 0;
    FixedStr<2> bbCode;
    FixedStr<20> rangeClass;
    uint8_t active = 1, spareFlag = 0, ambiguous = 0, matched = 0, duplicate = 0;
    OutOfUse outOfUse = OutOfUse::No;
    // `number` is the id the file read gave the restraint (NEF restraint_id,
    // NMR-STAR ID): the NEF rows keep it, so that peak links still find it.
    uint8_t idFromFile = 0;
    FixedStr<16> hyperName;
    float hyperMark = 0;

    // The values InitNoeRecord gives, set once: lists of restraints make
    // tens of thousands of records.
    NoeRecord();
    // Those values, but the names of the list it belongs to: a record of a
    // list read is made with them, never with the default category first.
    NoeRecord(const SharedText& list, const SharedText& listCategory);

    // The start values of a record's list texts, held once for all records.
    static const SharedText& DefaultCategory();
    static const SharedText& DefaultOrigin();
    static const SharedText& DefaultPotential();
};

struct AcoAlternative {
    int number = 0;
    ResidueName resName;
    FixedStr<6> angleName;
    int resNum = 0, spare = 0;
    float weight = 0, lower = -999.9f, upper = -999.9f, spareF = 0, target = -999.9f, uncertainty = 0;
};

struct AcoRecord {
    bool present = false;
    int number = 0;
    int nalt = 1;
    int ngroups[4] = {1, 1, 1, 1};
    std::vector<AtomDesc> atom1, atom2, atom3, atom4;
    std::vector<NefDesc> nef, star;
    int listNumber = 1, resOrder = 0;
    std::array<FixedStr<2>, 4> chains;
    std::array<uint16_t, 4> chainNumbers{{1, 1, 1, 1}};
    std::array<FixedStr<5>, 4> segNames;
    std::array<AtomName, 4> atomNames;
    std::array<int, 4> resNums{}, resNumsRead{}, resOrders{};
    BareName<6> resName;
    FixedStr<6> text2, angleName;
    float weight = 999.9f, lower = 999.9f, upper = 999.9f, target = 999.9f, uncertainty = 999.9f;
    PerModel<float> modelValue{99.99f};
    float extra1 = 99.99f, extra2 = 99.99f;
    std::string listName, category, origin, potentialType;
    // Where the residue and angle names come from: the file, or the models'
    // residue with the atom names (ByAtoms: atom 2 of the one alternative
    // and the four names marked for their neighbour residues; ByRows: the
    // residue of every alternative of the NEF or NMR-STAR rows), which
    // follow a change of the models.
    enum class Naming : uint8_t { FromFile, ByAtoms, ByRows } naming = Naming::FromFile;

    AcoRecord();
    // Alternative i (1-based), created with its defaults when first used.
    AcoAlternative& alt(int i);
    const AcoAlternative& alt(int i) const;
    std::vector<AtomDesc>& group(int k);  // k = 1..4
    const std::vector<AtomDesc>& group(int k) const;
    void clearAlternatives() { alts_.clear(); }

private:
    friend void HashState(StateHash& h, const AcoRecord& r);
    std::vector<AcoAlternative> alts_;
};

// A dihedral angle, bound or uncertainty that no reader has set: +-999.9
// (InitACO), 9999.1 (torsion bounds not yet read from NMR-STAR).
inline bool IsUnsetAngle(float value) { return value >= 999.0f || value <= -999.0f; }

// The alignment tensor an RDC list gives with its couplings (NEF's
// tensor_* items, NMR-STAR's Tensor_* ones, the orientation line of a CYANA
// table): its magnitude and rhombicity and the residue that stands for it,
// each as its file wrote it, empty where it gives none. The records of one
// list share it.
struct RdcListTensor {
    std::string magnitude, rhombicity, chain, sequence, residue;
    bool empty() const {
        return magnitude.empty() && rhombicity.empty() && chain.empty() && sequence.empty() && residue.empty();
    }
};

struct RdcRecord {
    bool present = false;
    int number = 0, field2 = 1, ngroups1 = 1, ngroups2 = 1, listNumber = 1;
    uint8_t lastRes1 = 0, lastRes2 = 0;
    std::vector<AtomDesc> atom1, atom2;
    std::vector<NefDesc> nef, star;
    float value = 0, error = 0, weight = 1.0f, dmax = 0, extra[4] = {0, 0, 0, 0};
    int medium = 1;
    std::string echo;
    FixedStr<6> rdcCode;
    std::string listName, category, origin, potentialType;
    std::shared_ptr<const RdcListTensor> tensor;  // none when the list gives none
    uint8_t active = 1;
    // Set once the value was rescaled to the N-H scale (scale_rdc): it is
    // never scaled twice.
    uint8_t scaled = 0;
    OutOfUse outOfUse = OutOfUse::No;

    RdcRecord();
    // Back-calculated value and violation per medium and model: NaN where
    // no fit made one, or the last fit of the model left the coupling out.
    float calc(int mediumIndex, int model) const;
    float viol(int mediumIndex, int model) const;
    void setCalc(int mediumIndex, int model, float v);
    void setViol(int mediumIndex, int model, float v);
    void forgetFit(int mediumIndex, int model);
    void clearPerModel();

private:
    friend void HashState(StateHash& h, const RdcRecord& r);
    std::vector<PerModel<float>> calc_, viol_;
};

// Every path that takes a restraint out of use goes through PutOutOfUse,
// which adds `why` to the reasons it holds. A distance restraint left out
// for lacking residues keeps aside the annotation it had in use, shown
// again when they come back.
void PutOutOfUse(NoeRecord& r, OutOfUse why);
void PutOutOfUse(RdcRecord& r, OutOfUse why);
// In use, whatever reasons it held.
void PutInUse(NoeRecord& r);
void PutInUse(RdcRecord& r);
// Takes `why` from the reasons a restraint is out of use; whether it is in
// use then (it held no other).
bool DropOutOfUse(NoeRecord& r, OutOfUse why);
bool DropOutOfUse(RdcRecord& r, OutOfUse why);
// The user takes a restraint back into use (reset, restore noes); one left
// out for naming residues the models lack stays out until they hold them
// (false).
bool TakeBackIntoUse(NoeRecord& r);

// Column tags of the NMR-STAR loop a shift was read from; shared by the loop's rows.
struct CsColumnTags {
    std::vector<std::string> block[3];
    // A NEF loop: its atom names are NEF's (HB%, HDx%, HBy), which the
    // other forms write as the atoms they stand for.
    bool nefNames = false;
};

// A chemical shift: its residue's name held whole (ResidueKey: resNum,
// chain, insertion; resNum -1111 for a residue off the sequence, named by
// its row's code alone), set by every shift reader, then the rest.
// `present` sits in the byte the key leaves free after its parts, as in
// PDBRecord; the one-byte flags lie together after the floats.
struct CSRecord : ResidueKey {
    bool present = false;
    std::shared_ptr<const CsColumnTags> columnTags;
    int shiftNumber = -1111, resNumRead = -1111, resOrder = -1111, authResNum = -1111, entityNumber = -1111,
        listNumber = 1;
    FixedStr<5> entity, assemblyAtom, entityAssembly;
    ResidueName resName, authResName;
    AtomName atomName, authAtomName, nefAtomName;
    FixedStr<2> atomType;
    int isotope = 0;
    uint16_t chainNumber = 1, copyNumber = 1;
    int16_t code = 1;
    int16_t ambiguityCode = 0;
    FixedStr<8> ambiguityText, assignedText, detailText;
    float value = -99.99f, error = 0;
    uint8_t nefNameSettled = 0;
    uint8_t flag = 0;
    FixedStr<2> flagText;
    std::string category, text2, summary, listName;
    // The file the shift was read from: only a read of that file again
    // replaces it, as lists of other files may share a generic name.
    std::string sourceFile;
    std::vector<NefDesc> nef, star;

    CSRecord();
};
static_assert(sizeof(CSRecord) <= 352, "a shift record holds its residue's key without growing");

// The error of a shift whose list gives none: any negative error is none,
// written "." or "?" again, never as a number.
inline constexpr float kNoShiftError = -0.001f;

struct JcoupRecord {
    bool present = false;
    FixedStr<24> type;
    FixedStr<16> name;
    int resNum = 0;
    ResidueName resName;
    AtomName atom1, atom2;
    float value = 0, value2 = 0;
    uint16_t use = 0;  // 121 ('y') when the coupling type was recognised / written
};

struct NoeAtRecord : ResidueKey {
    bool present = false;
    int nobs = 0, resOrder = 0, resNumRead = 0;
    ResidueName resName;
    uint16_t chainNumber = 1;
    std::array<AtomName, MAXOBSATOMS> obsName;
    std::array<std::array<int, 7>, MAXOBSATOMS> obsIat{};
    std::array<float, MAXOBSATOMS> obsShift{};

    NoeAtRecord();
};

// The parsed atom specification of the angle, dihedral and distance
// evaluations: the residue it names, whole (its chain, resNum and insertion
// are the key's), and the anchor residue "#" stands for, as its place in the
// model (its residue order index), whose residue after it in the chain "i1"
// names (9A after 9).
struct AtomSpecRecord : ResidueKey {
    AtomName atomName;
    int anchorResidue = 0;
    int nameLength = 0;
};

// A spectrum of a NEF file: the header of its frame, the rows of its
// dimension and transfer loops, and where its peaks lie in PK. The
// per-dimension fields hold entries 1..dimensions (entry 0 unused), so a
// spectrum of any number of dimensions fits.
struct SpectrumRecord {
    bool present = false;
    int number = 0, dimensions = 0;
    int firstPeak = 0, lastPeak = 0, peakCount = 0;
    std::vector<int> dimensionIds;
    std::vector<float> frequency, width;
    std::vector<std::string> axisCode, folding;
    std::string experimentType;
    // The frame's header tags and values in file order, the category first.
    std::vector<std::string> headerTags, headerValues;
    std::vector<NefDesc> dimensionRows, transferRows;
    NefDesc nef;  // frame name and category
};

// A peak of a spectrum: the values of its first row in the peak loop and
// that row as read; the further rows with its peak id assign it again and
// are kept as read, so that a written file holds every row.
struct PeakRecord {
    bool present = false;
    int spectrum = 0, dimensions = 0;
    int index = 0, peakId = 0;
    float volume = 0, volumeUncertainty = 0, height = 0, heightUncertainty = 0;
    std::vector<float> position;  // entries 1..dimensions
    NefDesc nef;
    std::vector<NefDesc> assignmentRows;
};

// A link between a peak and a restraint as a NEF file gives it: the frame
// codes of the spectrum and of the restraint list, with the peak's id in
// its spectrum and the restraint's id in its list.
struct PeakRestraintLink {
    std::string spectrum, restraintList;
    int peakId = 0, restraintId = 0;
};

// One residue of the sequence with its NEF row (seqnef) or NMR-STAR row (seqstar).
struct SeqNefRecord {
    FixedStr<2> chain;
    int index = 0, seqIndex = 0;
    ResidueName resName;
    NefDesc row;
};

struct SeqStarRecord {
    FixedStr<2> chain;
    int16_t entity = 0;
    int order = 0, number = 0;
    ResidueName resName;
    FixedStr<30> entry;
    std::string frameCode;
    NefDesc row;
};

// --------------------------------------------------------------- library ---

struct LibRecord {
    bool present = false;
    FixedStr<5> keyword;
    FixedStr<5> resName;
    FixedStr<6> ecepp, diana, spare, dyana, dyanaAlias, cyana, cyanaAlias, congen, xplor, xplorAlias, disman,
        dismanAlias, rosetta, pdb, iupac;
    int number = 0;

    // The name of this atom in a convention.
    const FixedStr<6>& name(Nomenclature nom) const;
};

struct DihLibRecord {
    bool present = false;
    FixedStr<5> resName;
    std::array<FixedStr<6>, 4> atoms;
    FixedStr<7> angleName;
    int number = 0;
};

struct KnownDistanceRecord {
    bool present = false;
    int number = 0;
    FixedStr<6> atom1, atom2;
    FixedStr<4> resName;
    uint8_t intra = 0, sequential = 0;
    float shortest = 0, longest = 0;
    FixedStr<20> textAbove, textBelow;
};

// ----------------------------------------------------------- initialisers ---

void InitModel(ModelRecord& m);
PDBRecord& InitPDBRecord(PDBRecord& a);
DihedralRecord& InitDihedrals(DihedralRecord& r);
void InitChains(ChainRecord& c);
void InitRanges(ResidueRange& r);
void InitDesc(AtomDesc& d);
// Keeps, the first time only, the chain and residue name a description holds
// before the models give it theirs.
void KeepReadLabels(AtomDesc& d);
void InitNEF(NefDesc& b);
void InitStar(NefDesc& b);
void InitCIF(CifDesc& b);
void InitNoeRecord(NoeRecord& r);
void InitRdcRecord(RdcRecord& r);
void InitACO(AcoRecord& r);
CSRecord& InitCSRecord(CSRecord& r);
void InitNoeAt(NoeAtRecord& r);

// Makes a record anew where it stands, from `args` as its constructor
// takes them (none: its defaults), made once in place: a list of tens of
// thousands of restraints paid for a record made apart and moved in. Should
// the constructor run out of memory, the record takes the value of
// `fallback` by a move, which cannot fail: a list the read's undo gives
// back then holds no record destroyed twice.
template <typename T, typename... Args>
void RemakeRecordFrom(T& r, T& fallback, Args&&... args) {
    static_assert(std::is_nothrow_move_constructible<T>::value, "the fallback is moved in when making fails");
    r.~T();
    try {
        ::new (static_cast<void*>(&r)) T(std::forward<Args>(args)...);
    } catch (...) {
        ::new (static_cast<void*>(&r)) T(std::move(fallback));
        throw;
    }
}

// The same where no other record may stand in: the record as it was is
// kept aside, and given back should making fail.
template <typename T, typename... Args>
void RemakeRecord(T& r, Args&&... args) {
    T kept(std::move(r));
    RemakeRecordFrom(r, kept, std::forward<Args>(args)...);
}

// Appends record count+1 to a 1-based list, with its defaults (or made from
// `args`), and keeps an end record after it. Take references after the
// call: growth moves records. A list growing by one record makes one record
// where its end record stood, which moves one place on and stays the end
// record. The arguments are taken (copied) before the list grows, so one
// may be a field of a record of the same list.
template <typename T, typename... Args>
T& AppendRecord(std::vector<T>& list, int count, Args&&... args) {
    std::tuple<std::decay_t<Args>...> taken(std::forward<Args>(args)...);
    const auto remake = [&taken](T& r) {
        std::apply([&r](auto&&... a) { RemakeRecord(r, std::move(a)...); }, std::move(taken));
    };
    const size_t made = list.size();
    const size_t slot = static_cast<size_t>(count) + 1;
    if (slot + 1 == made) {
        // Room first: the end record is moved from within the list. What
        // it left behind needs no keeping: the end record stands in.
        if (list.size() == list.capacity()) list.reserve(2 * list.size());
        list.push_back(std::move(list[slot]));
        std::apply([&](auto&&... a) { RemakeRecordFrom(list[slot], list[slot + 1], std::move(a)...); },
                   std::move(taken));
    } else {
        if (made < slot + 2) list.resize(slot + 2);  // the slots from `made` on are made with their defaults
        if (slot < made || sizeof...(Args) > 0) remake(list[slot]);
    }
    list[slot + 1].present = false;
    return list[slot];
}

// Calls fn on records 1..count of a 1-based list, those held, whatever
// numbers they carry (a file may number its restraints from any value).
template <typename T, typename Fn>
void ForEachHeld(std::vector<T>& list, int count, Fn fn) {
    for (size_t i = 1; i < list.size() && list[i].present && i <= static_cast<size_t>(count); ++i) fn(list[i]);
}

// Drops the records after `count` of a 1-based list (a read refused whole);
// record count+1 becomes its end record.
template <typename T>
void TruncateRecords(std::vector<T>& list, int count) {
    if (list.size() <= static_cast<size_t>(count) + 1) return;
    list.resize(count + 2);
    list[count + 1] = T();
    list[count + 1].present = false;
}

}  // namespace quillon
