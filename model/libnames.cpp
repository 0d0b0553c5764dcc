#include "model/libnames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/fetch_ahead.h"
#include "core/fileio.h"
#include "model/formats.h"
#include "model/library.h"
#include "model/naming_rules.h"
#include "model/nomenclature.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

unsigned char AlreadyAssignedNoes = 0, AlreadyAssignedRdcs = 0;
unsigned char ErrorsInNoes = 0, ErrorsInRdcs = 0;
int LibRecords = 0;

namespace {
const ResetHook forgetAssignments(ResetScope::StartUpOnly, [] {
    AlreadyAssignedNoes = AlreadyAssignedRdcs = 0;
    ErrorsInNoes = ErrorsInRdcs = 0;
});

// A name as compared: blanks around it do not count, case does not matter.
std::string bareUpper(const char* text) {
    std::string s = Trimmed(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The one-letter name of DA, DC ... RU (A, C ... U), under which a distance
// restraint's group is looked for when its own name finds no record.
PackedName noeLookupResidue(const AtomDesc& d) {
    static const char* const nucleotides[] = {"DA", "DC", "DG", "DT", "DU", "RA", "RC", "RG", "RT", "RU"};
    for (const char* n : nucleotides)
        if (std::strcmp(d.resName.c_str(), n) == 0) return PackedLibraryName(d.resName.c_str() + 1);
    return PackedBareName(d.resName.c_str());
}

// The record of a distance restraint's group: under its residue's own name
// (DNA's DA has its own records: CHARMM names its H2'' as RNA names the
// single H2'), else under the one-letter name of a nucleotide.
int findNoeLibraryRecord(const AtomDesc& d, const PackedName& name, LibraryFieldMask fields, int limit = 0) {
    const PackedName own = PackedBareName(d.resName.c_str());
    if (const int record = FirstLibraryRecord(own, name, fields, limit)) return record;
    const PackedName shortened = noeLookupResidue(d);
    return shortened == own ? 0 : FirstLibraryRecord(shortened, name, fields, limit);
}

// Whether the library record a group's name found stands for the atoms the
// name selects: a name with wildcards read by XPLOR's rule takes the record
// only where the record's group is what XPLOR selects by the name in the
// record's residue (a guanine's H2* is H2', H21 and H22 by XPLOR's rule, not
// the amino group the record H2* stands for), and is matched by that rule
// otherwise. A record of no group (the terminal HT#) is taken.
bool recordFitsWildcards(const AtomDesc& d, int record) {
    if (!record || d.wildcards != WildcardRule::Xplor) return true;
    const std::string_view name = TrimmedView(d.atomName.c_str());
    const LibRecord& group = Lib[static_cast<size_t>(record)];
    if (!HoldsXplorWildcard(name) || HasNoName(group.iupac.c_str()) || group.resName == "ANY") return true;
    const std::string resName = Trimmed(group.resName.c_str());
    const std::vector<std::string> selected = XplorSelectedAtoms(resName, name);
    for (const std::string& atom : IupacAtomsOfResidue(resName)) {
        const bool byXplor = std::find(selected.begin(), selected.end(), atom) != selected.end();
        if (byXplor != LibraryNameStandsFor(group.iupac.c_str(), resName.c_str(), atom.c_str())) return false;
    }
    return true;
}

// The record found for a group, unless its wildcards select other atoms.
int recordForGroup(const AtomDesc& d, int record) { return recordFitsWildcards(d, record) ? record : 0; }

// XPLOR calls the amide proton HN; its restraints may still write H.
PackedName lookupName(const AtomDesc& d, int code) {
    static const PackedName h = PackedLibraryName("H"), hn = PackedLibraryName("HN");
    const PackedName name = PackedBareName(d.atomName.c_str());
    return code == FMT_XPLOR && name == h ? hn : name;
}

// The record naming a group of a distance restraint in the fields given:
// FirstLibraryRecord of its lookup residue and name, kept by the bytes of the
// group's residue and atom name, for lists name the same few hundred atoms
// thousands of times. Forgotten whenever the library changes.
class NoeRecordMemo {
public:
    int recordOf(const AtomDesc& d, int code, LibraryFieldMask fields) {
        if (builtFor_ != LibraryGeneration || kept_ > kMostKept) forgetAll();
        const Key key = keyOf(d, code, fields);
        size_t at = slotOf(key);
        for (; slots_[at].used; at = (at + 1) & (slots_.size() - 1))
            if (slots_[at].key == key) return slots_[at].record;
        const int record = recordForGroup(d, findNoeLibraryRecord(d, lookupName(d, code), fields));
        slots_[at] = Slot{key, record, true};
        if (++kept_ * 2 > slots_.size()) grow();
        return record;
    }

private:
    // A bound on the names kept, far above what a real list holds.
    static constexpr size_t kMostKept = 1 << 16;
    static constexpr int kFirstSlotBits = 10;

    // The residue's bytes and the use, then the atom's bytes.
    struct Key {
        uint64_t first, second;
        bool operator==(const Key& o) const { return first == o.first && second == o.second; }
    };
    // The table is open: a key lies at its slot or in the used slots after it.
    struct Slot {
        Key key{0, 0};
        int record = 0;
        bool used = false;
    };

    // The bytes of a field in one word, gathered in registers: a word
    // copied in pieces to memory and read back whole waits for the pieces.
    template <size_t N>
    static uint64_t wordOf(const FixedStr<N>& field) {
        static_assert(N >= 4 && N <= 8, "a field that fits a word");
        uint32_t first4 = 0;
        std::memcpy(&first4, field.c_str(), 4);
        uint64_t word = first4;
        for (size_t i = 4; i < N; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(field[i])) << (8 * i);
        return word;
    }

    // Every byte of both fields (equal bytes are equal names), the fields
    // searched, whether XPLOR's H is looked up as HN and the rule of the
    // name's wildcards.
    static Key keyOf(const AtomDesc& d, int code, LibraryFieldMask fields) {
        static_assert(sizeof d.resName <= 5 && sizeof d.atomName <= 8, "names that fit the key");
        return Key{wordOf(d.resName) | static_cast<uint64_t>(fields) << 40 |
                       static_cast<uint64_t>(code == FMT_XPLOR) << 56 |
                       static_cast<uint64_t>(d.wildcards == WildcardRule::Xplor) << 57,
                   wordOf(d.atomName)};
    }

    // The high bits of a product: they depend on every bit of both words.
    size_t slotOf(const Key& k) const {
        constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(((k.first * kMix) ^ k.second) * kMix >> (64 - slotBits_));
    }

    void forgetAll() {
        slotBits_ = kFirstSlotBits;
        slots_.assign(size_t{1} << slotBits_, Slot());
        kept_ = 0;
        builtFor_ = LibraryGeneration;
    }

    void grow() {
        std::vector<Slot> kept(size_t{1} << ++slotBits_);
        kept.swap(slots_);
        for (const Slot& s : kept) {
            if (!s.used) continue;
            size_t at = slotOf(s.key);
            while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = s;
        }
    }

    int builtFor_ = -1;
    int slotBits_ = kFirstSlotBits;
    std::vector<Slot> slots_;
    size_t kept_ = 0;
};

int noeRecordOf(const AtomDesc& d, int code, LibraryFieldMask fields) {
    static NoeRecordMemo memo;
    return memo.recordOf(d, code, fields);
}

// Whether a mapping of names other than the fields of the file's convention
// finds a group's name: a library name in another nomenclature (the HN of a
// DISCOVER file, the IUPAC names an ECEPP file gives the protons), a
// pseudo-atom or wildcard name that stands for library atoms by their IUPAC
// or XPLOR names (HD* of LEU, HN* of the amide H), and an atom of the model
// of that name (a ligand's, a C-terminal amide's NT). The library's answer is kept by residue and name, as lists name
// the same atoms thousands of times; forgotten whenever the library changes.
class OtherNaming {
public:
    bool finds(const AtomDesc& d, int code) {
        if (builtFor_ != LibraryGeneration) {
            byLibrary_.clear();
            builtFor_ = LibraryGeneration;
        }
        const std::string key = std::to_string(code == FMT_XPLOR) + '|' + Trimmed(d.resName.c_str()) + '|' +
                                Trimmed(d.atomName.c_str());
        auto kept = byLibrary_.find(key);
        if (kept == byLibrary_.end()) kept = byLibrary_.emplace(key, inLibrary(d, code)).first;
        if (kept->second) return true;
        return IsThereAModel() && ResidueHoldsAtomNamed(1, d);
    }

private:
    static bool inLibrary(const AtomDesc& d, int code);

    int builtFor_ = -1;
    std::unordered_map<std::string, bool> byLibrary_;
};

bool OtherNaming::inLibrary(const AtomDesc& d, int code) {
    const PackedName residue = noeLookupResidue(d);
    if (FirstLibraryRecord(residue, lookupName(d, code), EveryNameField())) return true;
    const std::string name = Trimmed(d.atomName.c_str());
    auto standsForOne = [&](const std::vector<int>& records) {
        for (int rec : records)
            for (const char* held : {Lib[rec].iupac.c_str(), Lib[rec].xplor.c_str()})
                if (!HasNoName(held) && NameStandsFor(name.c_str(), d.resName.c_str(), held)) return true;
        return false;
    };
    return standsForOne(LibraryRecordsOf(residue)) || standsForOne(AnyResidueLibraryRecords());
}

bool namedOtherwise(const AtomDesc& d, int code) {
    static OtherNaming naming;
    return naming.finds(d, code);
}

bool sequenceHasResidue(int order) {
    if (order < 1 || static_cast<size_t>(order) >= SeqRes.size()) return false;
    const char* name = SeqRes[order].c_str();
    while (*name == ' ') ++name;  // asked twice for every group: no call for it
    return *name != '\0';
}

// An error file opened at the first error of one check and closed at its end.
class ErrorFile {
public:
    explicit ErrorFile(const char* name) : name_(name) {}
    // The file holds every error of the check when the check ends.
    ~ErrorFile() { CloseWritten(file_); }
    ErrorFile(const ErrorFile&) = delete;
    ErrorFile& operator=(const ErrorFile&) = delete;

    std::FILE* get() {
        if (!tried_) file_ = OpenOutput(name_, OnExisting::Number);
        tried_ = true;
        return file_.get();
    }
    // The name written to (a numbered one when the plain name was taken);
    // empty while nothing was written.
    std::string written() const { return file_ ? file_.name() : std::string(); }

private:
    const char* name_;
    OwnedFile file_;
    bool tried_ = false;
};

void flushBoth() {
    std::fflush(stderr);
    std::fflush(stdout);
}

// What an RDC left out for naming a residue the sequence lacks says.
constexpr const char* kRdcNotInSequence = " -- some atom do not match residue number";
constexpr const char* kRdcNotInCoordinates = " # _NOT_ matched in coords";

// What the check of names appends to a distance restraint one of whose
// sides names a residue the sequence lacks.
constexpr const char* kNoeSide1NotMatched = " ** atom1 _NOT_ matched in sequence or coords ** ";
constexpr const char* kNoeSide2NotMatched = " ** atom2 _NOT_ matched in sequence or coords** ";

// A note said once: a restraint checked again while its residues are still
// lacking, or one out of use for another reason, holds it already.
void appendOnce(std::string& text, const char* note) {
    if (text.find(note) == std::string::npos) text += note;
}

void eraseNotes(std::string& text, std::initializer_list<const char*> notes) {
    for (const char* note : notes)
        for (size_t at; (at = text.find(note)) != std::string::npos;) text.erase(at, std::strlen(note));
}

// A restraint naming a residue the sequence lacks is left out, to be taken
// up again once the models hold the residue (one out already keeps its
// reason).
void leaveNoeOutsideSequence(NoeRecord& r) {
    PutOutOfUse(r, OutOfUse::ResidueLacking);
    NOEmatched = 0;
}

// What the check of a side of a distance restraint found.
enum class SideCheck { Named, NameNotInLibrary, OutsideSequence };

// Checks one side of a distance restraint; a group outside the sequence
// ends the check of the restraint. A name that no mapping of the program
// finds is counted in `unnamed`.
// The groups of a check that name an atom of one end of a chain on a
// residue that is not that end, counted and the first named.
struct ChainEndsElsewhere {
    int count = 0;
    std::string first;

    void add(const AtomDesc& d) {
        if (count++ == 0)
            first = Formatted("%s %s %d %s", Trimmed(d.resName.c_str()).c_str(), Trimmed(d.chain.c_str()).c_str(),
                              d.resNum, Trimmed(d.atomName.c_str()).c_str());
    }
    void report() const {
        if (count > 0)
            std::printf("  ** WARNING ** %d atom groups name an atom of one end of a chain on a residue that is not "
                        "that end (the first %s): they name no atom\n",
                        count, first.c_str());
    }
};

SideCheck checkNoeSide(NoeRecord& r, int side, int code, LibraryFieldMask fields, ErrorFile& errors, int& unnamed,
                       ChainEndsElsewhere& elsewhere) {
    SideCheck found = SideCheck::Named;
    std::vector<AtomDesc>& groups = side == 1 ? r.atom1 : r.atom2;
    const int n = GroupsHeld(groups, side == 1 ? r.ngroups1 : r.ngroups2);
    for (int g = 0; g < n; ++g) {
        const AtomDesc& d = groups[g];
        if (!sequenceHasResidue(d.resOrder)) {
            leaveNoeOutsideSequence(r);
            // A restraint the user took out keeps the note saying so.
            if (r.outOfUse == OutOfUse::ResidueLacking)
                r.annotation = side == 1 ? " --  atom1 do not match residue number"
                                         : " -- atom2 do not match residue number";
            flushBoth();
            return SideCheck::OutsideSequence;
        }
        if (NamesChainEndElsewhere(IsThereAModel() ? 1 : 0, d)) {
            elsewhere.add(d);
            continue;
        }
        if (noeRecordOf(d, code, fields) || namedOtherwise(d, code)) continue;
        found = SideCheck::NameNotInLibrary;
        ++unnamed;
        r.annotation = std::string(side == 1 ? " -- atom1 name not found in Lib "
                                             : " -- atom2 name not found in Lib ") +
                       d.atomName2.c_str();
        if (std::FILE* f = errors.get()) {
            std::fprintf(f, " CheckNOELibraryNames(): *** Error in Atom%d name in NOE", side);
            std::fprintf(f, " #%5d  Atom: '%-4s'  Res: %3s  ResNo: %3d \n", r.number, d.atomName.c_str(),
                         d.resName.c_str(), d.resNum);
        }
        if (VERBOSE) {
            std::fprintf(stderr, " CheckNOELibraryNames(): *** Error in Atom%d name", side);
            std::fprintf(stderr, " in NOE #%4d  Atom: '%-4s'  Res: %3s  ResNo: %3d \n", r.number, d.atomName.c_str(),
                         d.resName.c_str(), d.resNum);
        }
        ErrorsInNoes = 1;
    }
    if (found != SideCheck::Named) flushBoth();
    return found;
}

// One line on the restraints of a check that the sequence held does not
// take, so that restraints read against another protein say so at once.
void reportUnmatchedNoes(int checked, int outside, int unnamed, int otherKind, const std::string& errorFile) {
    if (outside == 0 && unnamed == 0 && otherKind == 0) return;
    std::printf("  ** WARNING ** of %d restraints, %d name residues the sequence held lacks and %d atoms its "
                "residues lack",
                checked, outside, unnamed);
    if (!errorFile.empty()) std::printf(" (listed in `%s')", errorFile.c_str());
    if (otherKind > 0) std::printf("; %d name residues of another kind than it holds: not measured", otherKind);
    std::printf("\n");
}

void reportRdcNameError(std::FILE* f, const char* fileText, const char* errText, const RdcRecord& r,
                        const AtomDesc& d) {
    if (f) std::fprintf(f, fileText, r.number, d.atomName.c_str(), d.resName.c_str(), d.resNum);
    if (VERBOSE) std::fprintf(stderr, errText, r.number, d.atomName.c_str(), d.resName.c_str(), d.resNum);
    ErrorsInRdcs = 1;
}

// The name of the slot-0 residue at an order index, when the working model has one.
const char* workingResidueName(int order) {
    if (MODELS.empty()) return nullptr;
    const ModelRecord& m = MODELS[0];
    if (order < 1 || order > m.nres || static_cast<size_t>(order) >= m.DIH.size()) return nullptr;
    return m.DIH[order].resName.c_str();
}

const char* sequenceResidueName(int order) { return sequenceHasResidue(order) ? SeqRes[order].c_str() : nullptr; }

void nameGroups(std::vector<AtomDesc>& groups, int declared, const char* (*nameOf)(int)) {
    const int n = GroupsHeld(groups, declared);
    for (int g = 0; g < n; ++g) {
        const char* name = nameOf(groups[g].resOrder);
        if (!name) continue;
        AtomDesc& d = groups[g];
        KeepReadLabels(d);
        // A residue the file names as one of another kind keeps that name:
        // the restraint is not measured on it.
        d.resName = OtherResidueKind(d.resNameRead.c_str(), name) ? d.resNameRead.c_str() : name;
    }
}

// Whether the last group names the models' last residue, whole: where 9A,
// 9B and 9C end the chain, a group on 9 is not at its end. A blank chain
// (a restraint's or a model's) names a residue of any chain.
inline bool lastGroupIsLastResidue(const std::vector<AtomDesc>& groups, int declared, const ResidueKey& last) {
    const int n = GroupsHeld(groups, declared);
    if (n <= 0) return false;
    const ResidueKey group = ResidueKeyOf(groups[n - 1]);
    return group.takes(last) || last.takes(group);
}

// The records of residue ANY that name the protons of an N-terminal NH3+
// group (XPLOR HT1-HT3 and HT#, ROSETTA 1H-3H).
bool namesTerminalProton(int record) {
    const LibRecord& rec = Lib[static_cast<size_t>(record)];
    return rec.resName == "ANY" && rec.xplor.startsWithNoCase("HT");
}

// Such a record names a group of the first residue of a chain of amino
// acids only: a ligand's or a sugar's H1-H3 keep their names. No record names
// a group that names a chain end's atom on a residue inside its chain (OT1
// of an amino acid that no C-terminus holds is no carbonyl O).
bool takesRecord(const AtomDesc& d, int record) {
    const int slot = IsThereAModel() ? 1 : 0;
    return record && (!namesTerminalProton(record) || StartsPeptideChain(slot, d)) && !NamesChainEndElsewhere(slot, d);
}

// Assigns the first matching library record's names to every group of one
// side that has none yet.
void assignGroups(std::vector<AtomDesc>& groups, int declared, int code, LibraryFieldMask fields,
                  bool shortenNucleotides, int limit) {
    const int n = GroupsHeld(groups, declared);
    for (int g = 0; g < n; ++g) {
        AtomDesc& d = groups[g];
        if (d.libAssigned) continue;
        const int rec = shortenNucleotides && limit == 0 ? noeRecordOf(d, code, fields)
                        : shortenNucleotides
                            ? recordForGroup(d, findNoeLibraryRecord(d, lookupName(d, code), fields, limit))
                            : recordForGroup(d, FirstLibraryRecord(PackedBareName(d.resName.c_str()),
                                                                   lookupName(d, code), fields, limit));
        if (takesRecord(d, rec)) {
            d.nameColumns = LibraryNameColumns(rec);
            d.libAssigned = 1;
        }
    }
}

// Clears the groups' library marks; false when one lies outside the sequence.
bool clearAndCheckSide(std::vector<AtomDesc>& groups, int declared) {
    const int n = GroupsHeld(groups, declared);
    bool inSequence = true;
    for (int g = 0; g < n; ++g) {
        groups[g].libAssigned = 0;
        if (!sequenceHasResidue(groups[g].resOrder)) inSequence = false;
    }
    return inSequence;
}

// Gives the groups of a distance restraint the residue names of the working
// model's sequence.
void nameNoeGroups(NoeRecord& r) {
    if (DEBUG > 1 && !r.atom1.empty() && !r.atom2.empty()) {
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const char* na = workingResidueName(a.resOrder);
        const char* nb = workingResidueName(b.resOrder);
        std::printf("   AssignSequenceNameToNoe():  [%3s] to res1: %4d,  [%3s] to res2: %4d -- NOE number: %4d\n",
                    na ? na : "", a.resNum, nb ? nb : "", b.resNum, r.number);
    }
    nameGroups(r.atom1, r.ngroups1, workingResidueName);
    nameGroups(r.atom2, r.ngroups2, workingResidueName);
    const ResidueKey last = LastResidueKey();
    r.lastRes1 = lastGroupIsLastResidue(r.atom1, r.ngroups1, last);
    r.lastRes2 = lastGroupIsLastResidue(r.atom2, r.ngroups2, last);
}

// The check of distance restraints against the sequence and the library,
// restraint by restraint, and its closing line.
class NoeNameCheck {
public:
    explicit NoeNameCheck(int code)
        : code_(code), fields_(MaskOfFields(LibraryFieldsFor(code, LibUse::NoeCheck))), errors_("ErrorsInNoes") {}

    void check(NoeRecord& r) {
        ++checked_;
        SideCheck found = checkNoeSide(r, 1, code_, fields_, errors_, unnamed_, elsewhere_);
        // What was printed before the check goes out ahead of its error
        // lines on stderr; a side that reports nothing has nothing to flush.
        if (checked_ == 1) flushBoth();
        if (found != SideCheck::OutsideSequence) {
            const SideCheck second = checkNoeSide(r, 2, code_, fields_, errors_, unnamed_, elsewhere_);
            if (second != SideCheck::Named) found = second;
        }
        outside_ += found == SideCheck::OutsideSequence;
        otherKind_ += found != SideCheck::OutsideSequence && namesOtherResidue(r);
    }
    void report() const {
        reportUnmatchedNoes(checked_, outside_, unnamed_, otherKind_, errors_.written());
        elsewhere_.report();
    }

private:
    // A group names its residue as one of another kind than the working
    // model holds under its number (the file's name kept).
    static bool namesOtherResidue(NoeRecord& r) {
        bool other = false;
        ForEachGroupHeld(r, [&other](const AtomDesc& d) {
            const char* held = workingResidueName(d.resOrder);
            other = other || (held && OtherResidueKind(d.resName.c_str(), held));
        });
        return other;
    }

    int code_;
    LibraryFieldMask fields_;
    ErrorFile errors_;
    int checked_ = 0, outside_ = 0, unnamed_ = 0, otherKind_ = 0;
    ChainEndsElsewhere elsewhere_;
};

// Gives the groups of a distance restraint the names of their library
// records, unless a group lies outside the sequence.
void assignNoeNames(NoeRecord& noe, int code, LibraryFieldMask fields) {
    if (!clearAndCheckSide(noe.atom1, noe.ngroups1)) {
        leaveNoeOutsideSequence(noe);
        appendOnce(noe.annotation, kNoeSide1NotMatched);
        return;
    }
    if (!clearAndCheckSide(noe.atom2, noe.ngroups2)) {
        leaveNoeOutsideSequence(noe);
        appendOnce(noe.annotation, kNoeSide2NotMatched);
        return;
    }
    if (DEBUG >= 2 && noe.number % 100 == 0)
        std::printf(" > util(AssignLibraryNames): Assigning Noe %6d \n", noe.number);
    assignGroups(noe.atom1, noe.ngroups1, code, fields, true, 0);
    assignGroups(noe.atom2, noe.ngroups2, code, fields, true, 0);
    AlreadyAssignedNoes = 1;
}

}  // namespace

int LoadAtomLibrary(const char* openNote, const char* readNote, const char* closeNote) {
    if (!Lib.empty() && MaxLib >= 0) return LibRecords = MaxLib;
    if (DEBUG > 0) std::printf("%s\n", openNote);
    OwnedFile in(libfopen("GenCons.Lib", "r"));
    if (!in) return MaxLib;
    if (DEBUG > 0) std::printf("%s\n", readNote);
    int n = GetLibraryData(in.get());
    if (DEBUG > 0) std::printf("%s\n", closeNote);
    in.Close();
    return LibRecords = n;
}

void TakeUpAgain(NoeRecord& r) {
    if (OutFor(r.outOfUse, OutOfUse::ResidueLacking) && DropOutOfUse(r, OutOfUse::ResidueLacking)) {
        r.annotation = r.savedAnnotation;
        return;
    }
    eraseNotes(r.annotation, {kNoeSide1NotMatched, kNoeSide2NotMatched});
}

void TakeUpAgain(RdcRecord& r) {
    DropOutOfUse(r, OutOfUse::ResidueLacking);
    eraseNotes(r.echo, {kRdcNotInCoordinates, kRdcNotInSequence});
}

void AssignSequenceNameToNOE() {
    if (DEBUG > 0) std::printf("  > util: AssignSequenceNameToNOE(): ... assigning names");
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) nameNoeGroups(NOE[i]);
}

void AssignSequenceNameToRDC() {
    if (DEBUG > 0) std::printf(" > util: AssignSequenceNameToRDC(): ... assigning names");
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size(); ++i) {
        RdcRecord& r = RDC[i];
        if (DEBUG > 1 && !r.atom1.empty() && !r.atom2.empty()) {
            const char* na = sequenceResidueName(r.atom1[0].resOrder);
            const char* nb = sequenceResidueName(r.atom2[0].resOrder);
            std::printf("   AssignSequenceNameToRDC():  '%s' to res#1: %4d   '%s' to res#2: %4d\n", na ? na : "",
                        r.atom1[0].resNum, nb ? nb : "", r.atom2[0].resNum);
        }
        nameGroups(r.atom1, r.ngroups1, sequenceResidueName);
        nameGroups(r.atom2, r.ngroups2, sequenceResidueName);
        const ResidueKey last = LastResidueKey();
        r.lastRes1 = lastGroupIsLastResidue(r.atom1, r.ngroups1, last);
        r.lastRes2 = lastGroupIsLastResidue(r.atom2, r.ngroups2, last);
    }
}

void CheckNoeLibraryNames(std::vector<NoeRecord>& list, int first, int /*libCount*/, int code) {
    NoeNameCheck check(code);
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < list.size() && list[i].present; ++i)
        check.check(list[i]);
    check.report();
}

namespace {

// An atom of a residue the library does not know (a modified amino acid's N
// and H) is found by the name the models give it, as a distance restraint's
// is.
bool heldByOwnResidue(const AtomDesc& d) {
    return !IsLibraryResidue(Trimmed(d.resName.c_str()).c_str()) && IsThereAModel() && ResidueHoldsAtomNamed(1, d);
}

}  // namespace

void CheckRdcLibraryNames(int /*libCount*/, int code, int first) {
    const LibraryFieldMask fields = MaskOfFields(LibraryFieldsFor(code, LibUse::RdcCheck));
    ErrorFile errors("ErrorsInRdcs");
    for (size_t i = static_cast<size_t>(std::max(first, 1));
         i < RDC.size() && RDC[i].present && i <= static_cast<size_t>(sanicount); ++i) {
        RdcRecord& r = RDC[i];
        const int n1 = GroupsHeld(r.atom1, r.ngroups1), n2 = GroupsHeld(r.atom2, r.ngroups2);
        bool outside = false;
        for (int g1 = 0; g1 < n1 && !outside; ++g1) {
            for (int g2 = 0; g2 < n2 && !outside; ++g2) {
                const AtomDesc& a = r.atom1[g1];
                const AtomDesc& b = r.atom2[g2];
                if (!sequenceHasResidue(a.resOrder) || !sequenceHasResidue(b.resOrder)) {
                    PutOutOfUse(r, OutOfUse::ResidueLacking);
                    if (r.outOfUse == OutOfUse::ResidueLacking) r.echo = kRdcNotInSequence;
                    RDCmatched = 0;
                    outside = true;
                    break;
                }
                const bool found1 = FirstLibraryRecord(PackedBareName(a.resName.c_str()), lookupName(a, code),
                                                       fields) != 0 ||
                                    heldByOwnResidue(a);
                const bool found2 = FirstLibraryRecord(PackedBareName(b.resName.c_str()), lookupName(b, code),
                                                       fields) != 0 ||
                                    heldByOwnResidue(b);
                if (!found1 || !found2) {
                    PutOutOfUse(r, OutOfUse::TakenOut);
                    r.echo = " -- some of the atom names not found in Lib";
                }
                if (!found1)
                    reportRdcNameError(errors.get(),
                                       " ChecRdckLibraryNames(): *** Error in Atom1 name in RDC #%4d  Atom: '%-4s'  "
                                       "Res: %3s  ResNo: %3d \n",
                                       " CheckRdcLibraryNames(): *** Error in Atom1 name in RDC #%4d  Atom: '%-4s'  "
                                       "Res: %3s  ResNo: %3d \n",
                                       r, a);
                if (!found2)
                    reportRdcNameError(errors.get(),
                                       " CheckRdcLibraryNames(): *** Error in Atom2 name in RDC #%4d  Atom: '%-4s'  "
                                       "Res: %3s  ResNo: %3d \n",
                                       " CheckRdcLibraryNames(): *** Error in Atom2 name in RDC #%4d  Atom: '%-4s'  "
                                       "Res: %3s  ResNo: %3d \n",
                                       r, b);
                flushBoth();
            }
        }
    }
}

void AssignNoeLibraryNames(NoeRecord& noe, int /*libCount*/, int code, const char* /*label*/) {
    assignNoeNames(noe, code, MaskOfFields(LibraryFieldsFor(code, LibUse::NoeAssign)));
}

std::string IupacNameOfGroup(const AtomDesc& d, int code) {
    if (d.libAssigned) return HasNoName(d.nameColumns[NOM_IUPAC].c_str()) ? "" : Trimmed(d.nameColumns[NOM_IUPAC]);
    // By the rule the assignment takes a record by: an XPLOR name of a chain's
    // end on a residue that is not that end (an amide's HT1, an inner OT1)
    // has no IUPAC name, and keeps the name it holds.
    const int rec = noeRecordOf(d, code, MaskOfFields(LibraryFieldsFor(code, LibUse::NoeAssign)));
    if (!takesRecord(d, rec) || HasNoName(Lib[rec].iupac.c_str())) return "";
    return Trimmed(Lib[rec].iupac);
}

void AssignRdcLibraryNames(RdcRecord& rdc, int libCount, int code, const char* /*label*/) {
    const bool in1 = clearAndCheckSide(rdc.atom1, rdc.ngroups1);
    const bool in2 = clearAndCheckSide(rdc.atom2, rdc.ngroups2);
    if (!in1 || !in2) {
        RDCmatched = 0;
        PutOutOfUse(rdc, OutOfUse::ResidueLacking);
        appendOnce(rdc.echo, kRdcNotInCoordinates);
        return;
    }
    if (DEBUG >= 2 && rdc.number % 100 == 0)
        std::printf(" > util(AssignLibraryNames): Assigning Rdc %6d \n", rdc.number);
    const LibraryFieldMask fields = MaskOfFields(LibraryFieldsFor(code, LibUse::RdcAssign));
    const bool walkEndsAtCount = libCount >= 1 && libCount <= MaxLib;
    const int limit = walkEndsAtCount ? libCount : 0;
    assignGroups(rdc.atom1, rdc.ngroups1, code, fields, false, limit);
    assignGroups(rdc.atom2, rdc.ngroups2, code, fields, false, limit);
    if (walkEndsAtCount) {
        const int n1 = GroupsHeld(rdc.atom1, rdc.ngroups1), n2 = GroupsHeld(rdc.atom2, rdc.ngroups2);
        for (int g1 = 0; g1 < n1; ++g1) {
            for (int g2 = 0; g2 < n2; ++g2) {
                const AtomDesc& a = rdc.atom1[g1];
                const AtomDesc& b = rdc.atom2[g2];
                if (a.libAssigned && b.libAssigned) continue;
                std::printf("\n AssignLibraryName(): RDC %5d -> [%3s %3d %-4s]  [%3s %3d %-4s]", rdc.number,
                            a.resName.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.resNum,
                            b.atomName.c_str());
                if (!a.libAssigned) std::printf(" * Atom 1 _NOT_ assigned");
                if (!b.libAssigned) std::printf(" * Atom 2 _NOT_ assigned");
            }
        }
    }
    AlreadyAssignedRdcs = 1;
}

void LibraryStepsForNoes(int first, int libCount, int code, const char* assigningNote) {
    if (DEBUG > 0) {
        // Each step's traces together, step after step.
        AssignSequenceNameToNOE();
        CheckNoeLibraryNames(NOE, first, libCount, code);
        if (assigningNote) std::printf("%s\n", assigningNote);
        for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i)
            AssignNoeLibraryNames(NOE[i], libCount, code, "NMR");
        return;
    }
    // Each restraint goes through the three steps at once: they read and
    // write the same groups, and a list of tens of thousands of restraints
    // leaves the caches between one walk over it and the next. The checked
    // restraints, `first` to the last, are those the check walks.
    NoeNameCheck check(code);
    const LibraryFieldMask assignFields = MaskOfFields(LibraryFieldsFor(code, LibUse::NoeAssign));
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) {
        FetchGroupsAhead(NOE, static_cast<size_t>(i));
        nameNoeGroups(NOE[i]);
        if (i >= first) check.check(NOE[i]);
        assignNoeNames(NOE[i], code, assignFields);
    }
    check.report();
}

void LibraryStepsForRdcs(int first, int libCount, int code, const char* assigningNote) {
    AssignSequenceNameToRDC();
    CheckRdcLibraryNames(libCount, code, first);
    if (DEBUG > 0 && assigningNote) std::printf("%s\n", assigningNote);
    for (int i = std::max(first, 1); i <= sanicount && static_cast<size_t>(i) < RDC.size(); ++i)
        AssignRdcLibraryNames(RDC[i], libCount, code, "NMR");
}

void WarnNotMatched(const char* kind) {
    std::printf("\n  ** WARNING ** _NOT_ all the constraints matched sequence\n");
    std::printf("  ** WARNING ** type 'see %s remo'  to see not matched\n", kind);
}

// ------------------------------------------------------- missing atoms ---

namespace {

struct MissingRecord {
    int serial = 0, resNum = 0, resOrder = 0;
    FixedStr<2> chain;
    FixedStr<5> resName;
    FixedStr<6> atomName;
    bool found = false;
};

// The first word of a name column (" HB2 " gives "HB2").
std::string firstWord(const char* text) {
    std::string s = text;
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = s.find(' ', b);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

bool nameIsOneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

// Atoms a structure may lack without anything being wrong: the amide H of the
// first residue, protons of charged states and the hydroxyl/thiol protons.
bool mayBeAbsent(const MissingRecord& r) {
    const char* res = r.resName.c_str();
    const char* at = r.atomName.c_str();
    if (r.resOrder == 1 && strcasecmp(at, "H") == 0) return true;
    if (strcasecmp(res, "ASP") == 0 && nameIsOneOf(at, {"2HD", "HD2"})) return true;
    if (strcasecmp(res, "GLU") == 0 && nameIsOneOf(at, {"1HE", "HE1", "2HE", "HE2"})) return true;
    if (strcasecmp(res, "LYS") == 0 && nameIsOneOf(at, {"3HZ", "HZ3"})) return true;
    if (strcasecmp(res, "ARG") == 0 && nameIsOneOf(at, {"1HH1", "2HH1"})) return true;
    if (strcasecmp(res, "THR") == 0 && nameIsOneOf(at, {"1HG1"})) return true;
    if (StartsWithNoCase(res, "HI") && nameIsOneOf(at, {"HE2", "HD1"})) return true;
    if (strcasecmp(res, "CYS") == 0 && nameIsOneOf(at, {"HG"})) return true;
    return false;
}

bool usedForMissingAtoms(const LibRecord& rec) {
    return std::strcmp(rec.keyword.c_str(), "ATOM") == 0 && !rec.pdb.startsWithNoCase("xx") &&
           !rec.pdb.startsWithNoCase("OXT");
}

int listMissingAtoms(int slot) {
    ModelRecord& m = MODELS[slot];
    // Atoms of the model by residue name, in model order.
    std::unordered_map<std::string, std::vector<int>> atomsOfResidue;
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i)
        atomsOfResidue[bareUpper(m.PDB[i].resName)].push_back(i);

    std::vector<MissingRecord> list;
    // A library may name one atom in two records (spellings of the same
    // proton); the atom is looked for once.
    std::unordered_set<std::string> looked;
    for (size_t k = 1; k < Lib.size() && Lib[k].present; ++k) {
        const LibRecord& rec = Lib[k];
        if (!usedForMissingAtoms(rec)) continue;
        auto atoms = atomsOfResidue.find(bareUpper(rec.resName));
        if (atoms == atomsOfResidue.end()) continue;
        const std::string libName = bareUpper(rec.pdb);
        if (!looked.insert(atoms->first + "|" + libName).second) continue;
        int previousOrder = -1;
        for (int i : atoms->second) {
            PDBRecord& a = m.PDB[i];
            if (a.resIndex != previousOrder) {
                MissingRecord r;
                r.serial = static_cast<int>(list.size()) + 1;
                r.chain = a.chain;
                r.resName = rec.resName;
                r.resNum = a.resNum;
                r.resOrder = a.resIndex;
                r.atomName = rec.pdb;
                list.push_back(r);
                previousOrder = a.resIndex;
            }
            // A terminal oxygen stands for every atom of its residue.
            const bool terminal = std::strstr(a.atomName.c_str(), "OT") || std::strstr(a.atomName.c_str(), "OXT");
            if (bareUpper(firstWord(a.names[NOM_PDB].c_str()).c_str()) == libName || terminal) {
                list.back().found = true;
                a.libMatched = 1;
            }
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const MissingRecord& x, const MissingRecord& y) { return x.resNum < y.resNum; });

    std::printf("\n Searching Model %3d\n", slot);
    int missing = 0;
    for (const MissingRecord& r : list) {
        if (r.found || mayBeAbsent(r)) continue;
        std::printf("  *Missing Atom*  ->  Model %3d Chain %s Res %3s %3d[%3d] Atom %4s\n", slot, r.chain.c_str(),
                    r.resName.c_str(), r.resNum, r.resOrder, r.atomName.c_str());
        ++missing;
    }
    return missing;
}

}  // namespace

int CheckPDBNames(int /*libCount*/, const char* modelWord) {
    int first = 1, last = total_models;
    if (!(modelWord[0] == 'a' || modelWord[0] == 'A' || modelWord[0] == '*')) {
        first = last = std::atoi(modelWord);
        if (first < 1 || static_cast<size_t>(first) >= MODELS.size()) return -1;
    }
    int missing = 0;
    for (int slot = first; slot <= last && static_cast<size_t>(slot) < MODELS.size(); ++slot)
        missing += listMissingAtoms(slot);
    return missing;
}

// --------------------------------------------------------- library listings ---

namespace {

// A library listing: the title and header, then the records 1..last of one
// table that `printIfWanted` prints. A listing of every residue pauses after
// each page and repeats the header.
struct LibraryListing {
    const char* title;
    const char* headers[2];
    const char* pausePrompt;
};

template <typename Record, typename Print>
void listLibraryTable(const LibraryListing& listing, const std::vector<Record>& table, int last, const char* residue,
                      Print printIfWanted) {
    const std::string res = (residue && *residue) ? residue : "all";
    const bool every = res == "*" || res == "all";
    const int page = ScreenPageLength(6, 40);
    auto header = [&] { std::printf("%s\n%s\n", listing.headers[0], listing.headers[1]); };
    std::printf("%s", listing.title);
    header();
    for (int i = 1; static_cast<size_t>(i) < table.size() && table[i].present; ++i) {
        const Record& r = table[i];
        if (every || strcasecmp(res.c_str(), r.resName.c_str()) == 0) printIfWanted(r);
        if (i == last) break;
        if (every && i % page == 0) {
            if (PauseListing(listing.pausePrompt)) break;
            header();
        }
    }
}

}  // namespace

void SeeLibraryData(const char* residue, const char* kind) {
    LoadAtomLibrary(" > reading_all: .. Opening Library Data ..", " > reading_all: .. Getting Library Data ..",
                    " > reading_all: .. Closing Library Data ..");
    const LibraryListing listing{
        "\n Names stored in Library",
        {"\n ->                       DISM    DIAN   DYAN   CYAN   CONG   XPLR    PDB   ECEPP  IUPAC  ROSETTA",
         " ->  -------------------  ----    ----   ----   ----   ----   ----    ---   -----  -----  ------"},
        kPagePrompt};
    const bool everyKind = StartsWithNoCase(kind, "all");
    listLibraryTable(listing, Lib, MaxLib, residue, [&](const LibRecord& r) {
        if (!everyKind && strncasecmp(r.keyword.c_str(), kind, 3) != 0) return;
        std::printf(" -> %4d Res.: %5s %3s   %-6s %-6s %-6s %-6s %-6s %-6s %-6s %-6s %-6s %-6s\n", r.number,
                    r.keyword.c_str(), r.resName.c_str(), r.disman.c_str(), r.diana.c_str(), r.dyana.c_str(),
                    r.cyana.c_str(), r.congen.c_str(), r.xplor.c_str(), r.pdb.c_str(), r.ecepp.c_str(), r.iupac.c_str(),
                    r.rosetta.c_str());
    });
}

void SeeDihedralLibraryData(const char* residue) {
    LoadAtomLibrary(" > readin_all: .. Opening Library Data ..", " > reading_all: .. Getting Library Data ..",
                    " > reading_all: .. Closing Library Data ..");
    const LibraryListing listing{"\n Dihedral names stored in Library",
                                 {"\n ->                 ANGLE AT1   AT2   AT3   AT4       ",
                                  " -> --------------- ----- ----  ----  ----  ---       "},
                                 "\n  -- Type <return> or 'q' or 'e' <return> to quit -- "};
    listLibraryTable(listing, DihLib, DihLibRecords, residue, [](const DihLibRecord& r) {
        std::printf(" -> %3d Res.: %3s   %-5s %-5s %-5s %-5s %-5s\n", r.number, r.resName.c_str(), r.angleName.c_str(),
                    r.atoms[0].c_str(), r.atoms[1].c_str(), r.atoms[2].c_str(), r.atoms[3].c_str());
    });
}

}  // namespace quillon
