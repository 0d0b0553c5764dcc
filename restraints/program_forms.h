// What the writers of other programs' restraint forms share: the names of
// an atom group in a program's convention, the count of the restraints a
// write leaves out, the walk over the distance restraints written, the atom
// numbers of model 1 that the AMBER, GROMACS and AMMP forms print, the CYANA
// residue numbering, the XPLOR selection, the ECEPP residue numbering and
// the DISCOVER atom text. The distance, dihedral and RDC writers use it; the
// readers of those forms take the numbering back through it.
#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"
#include "restraints/cyana_numbering.h"
#include "restraints/xplor_selection.h"

namespace quillon {

// The name of a group in a target convention. Where the library gave none,
// the name in the fallback convention when one is given (a form that names
// some atoms its own way and the others as IUPAC does), else the current
// name, with one warning per name and write.
class NameSource {
public:
    NameSource(Nomenclature nom, const char* label) : nom_(nom), fallback_(nom), label_(label) {}
    NameSource(Nomenclature nom, Nomenclature fallback, const char* label)
        : nom_(nom), fallback_(fallback), label_(label) {}
    const char* operator()(const AtomDesc& d);
    // The name operator() writes, without its warning.
    const char* peek(const AtomDesc& d) const;

private:
    Nomenclature nom_, fallback_;
    const char* label_;

    // The target's name, else the fallback's; null when neither has one.
    const char* libraryName(const AtomDesc& d) const;
    std::set<std::string> warned_;
};

// Records of one write counted by reason; report() gives one warning line
// per reason met, in the order first met. A reason is a printf format taking
// the count ("  > WRITER: *WARN* %d restraints ... written by ...\n").
class ReasonCounts {
public:
    void add(const char* reason);
    void report() const;

protected:
    const std::vector<std::pair<const char*, int>>& counts() const { return counts_; }

private:
    std::vector<std::pair<const char*, int>> counts_;
};

// The records one write leaves out ("  > WRITER: *WARN* %d RDCs ... left
// out\n"), counted by reason and among the records of the write left out
// (LeftOutCounted), each named by its atoms (chain:residue name atom). The
// report names the first of each reason under its count and says where
// every one is listed: the listing of the write (LeftOutListing). A record
// written all the same, with a change the form asks for, is a
// ReasonCounts of its own.
class LeftOut : public ReasonCounts {
public:
    template <typename Record>
    void add(const char* reason, const Record& r) {
        add(reason, RecordText(r));
    }
    void add(const char* reason, const AtomDesc& a, const AtomDesc& b);  // a pair of atoms
    void add(const char* reason, const std::string& record);
    void report() const;

private:
    std::vector<std::pair<const char*, std::string>> firsts_;  // the first record of each reason
};

// A record as the counts of records left out name it, by its atoms (of its
// first pair or alternative): "A:23 DC H5'' - B:30 DG H1'", a dihedral's
// atoms of one residue joined by '-' ("A:2 DC C5'-C4'-C3'-C2'"), a shift's
// atom; no chain where it has none.
std::string RecordText(const NoeRecord& r);
std::string RecordText(const AcoRecord& r);
std::string RecordText(const RdcRecord& r);
std::string RecordText(const CSRecord& s);

// A form of another program names a residue by its number alone: the
// write says how many residues it named with an insertion code, the first
// ("A 24B") and the form's name, as the file names 24 and 24B alike.
void SayResiduesWrittenWithoutCode(int residues, const std::string& first, const char* form);

// The CYANA family takes '#' as the start of a comment: a group written
// under a name holding it (an XPLOR group the family has no name for, such
// as HIS HD#) would cut its line. True when a pair names such a group; the
// writer then leaves the restraint out, counted in `leftOut`.
bool CutByComment(NameSource& names, const AtomDesc& a, const AtomDesc& b, LeftOut& leftOut);

// Whether a group is a whole residue: an XPLOR selection without an atom
// name, held under the name "*".
bool NamesWholeResidue(const AtomDesc& d);
// The CYANA family names no group of a whole residue, and its readers take
// no line that does: true when a pair names one; the writer then leaves the
// restraint out, counted in `leftOut`.
bool WholeResidueLeftOut(const AtomDesc& a, const AtomDesc& b, LeftOut& leftOut);

// The records that every LeftOut of the write running has counted, whatever
// its reasons: the write paths start the count before a writer runs and take
// it after, to say how many records the file holds. The records are listed,
// by reason, in the file written's name followed by ".left_out" (when the
// write goes to the screen or to what is no regular file, /dev/null, in
// left_out.quillon of the working folder); WriteLeftOutListing()
// writes that file once the write is done, when a record was left out.
void StartLeftOutCount(const std::string& written);
int LeftOutCounted();
// The name of the listing of the write running; empty outside a write.
const std::string& LeftOutListing();
// False, after saying so, when the listing could not be written.
bool WriteLeftOutListing();

// While one is alive, the records left out are counted apart from those of
// the rest of the write: the dihedral restraints that an ECEPP distance file
// ends with are none of the distance restraints it says it wrote.
class LeftOutApart {
public:
    LeftOutApart();
    ~LeftOutApart();
    LeftOutApart(const LeftOutApart&) = delete;
    LeftOutApart& operator=(const LeftOutApart&) = delete;
    // The records left out since it was made.
    int counted() const;

private:
    int before_;
};

// False, after a warning naming the form, when no model is held: the form
// numbers the atoms by their place in model 1. Asked before the output file
// is opened, so that nothing is emptied for nothing.
bool ModelNumberingReady(const char* form);

// The atoms of every record held, resolved in model 1 (when a model is
// held) for a form that prints their numbers there: whatever model an
// analysis resolved them in last, the file is the same.
void ResolveListInModel1(std::vector<NoeRecord>& list);
void ResolveListInModel1(std::vector<AcoRecord>& list);
void ResolveListInModel1(std::vector<RdcRecord>& list);

// The active distance restraints of a list, in list order.
void ForEachActiveRestraint(const std::vector<NoeRecord>& list, const std::function<void(const NoeRecord&)>& visit);

// What a form writes of a restraint's bounds: its upper bound (with the
// lower one or alone), or its lower bound alone (the lower-limit files).
enum class BoundsWritten { Upper, LowerOnly };

// True when a form that writes upper bounds must leave the restraint out:
// it has a lower bound only (HasUpperBound), counted in `leftOut`.
bool LacksUpperBound(const NoeRecord& r, BoundsWritten bounds, LeftOut& leftOut);

// The distance restraints a form writes: the active ones of NOE. A form
// without alternatives (`ambiguousToo` false) passes the ambiguous ones
// over, counted in `leftOut`, and a form of upper bounds those with a lower
// bound only.
void ForEachWrittenRestraint(bool ambiguousToo, LeftOut& leftOut, const std::function<void(const NoeRecord&)>& visit,
                             BoundsWritten bounds = BoundsWritten::Upper);

// Whether a form with a chain field (the segid of XPLOR/CNS and CHARMM)
// fills it: the molecule held, in the models or in the sequence read
// without them (a NEF or NMR-STAR file), has more than one chain or is not
// marked a monomer. A single chain is written by residue alone.
bool ChainsNamed();

// The forms without a chain field, by how their readers place the residue
// number they give: the residue's own number, placed in the one chain that
// holds a residue so numbered (IMPACT, ECEPP, ROSETTA; AMMP, whose atom
// serials hold the residue number: UnchainedGroup), or the CYANA family's
// numbering, later chains at CyanaOffset steps (CYANA, DYANA, DIANA,
// DISMAN, PALES: FamilyNumber).
enum class ChainlessForm { OwnNumber, CyanaFamily };

// The one rule by which every writer of a form that names no chain numbers
// the residue of a group, distances, lower limits, dihedrals and RDCs
// alike: the number its reader places back on that residue, in its own
// chain; empty when no number is, on a model whose chains share residue
// numbers, and the writer then leaves the record out (ChainsKept).
std::optional<int> NumberInForm(ChainlessForm form, const AtomDesc& d);

// Whether every group a record is written with has a number in the form
// (every pair of a distance restraint, the two atoms of an RDC, the four
// of alternative k of a dihedral restraint); a record that has not is
// counted in `leftOut`, with the form's reason.
bool ChainsKept(ChainlessForm form, const NoeRecord& r, LeftOut& leftOut);
bool ChainsKept(ChainlessForm form, const RdcRecord& r, LeftOut& leftOut);
bool ChainsKept(ChainlessForm form, const AcoRecord& r, int k);
// The reason a dihedral restraint left out by ChainsKept is counted under.
const char* DihedralChainsLost(ChainlessForm form);

// The number a form writes for a group that ChainsKept passed.
int WrittenNumber(ChainlessForm form, const AtomDesc& d);

// ECEPP counts the N-terminal cap as residue 1: its residue numbers are one
// above the program's, in its files written and read alike.
constexpr int kEceppResidueShift = 1;
inline int EceppResidue(int resNum) { return resNum + kEceppResidueShift; }
inline int ResidueFromEcepp(int eceppResidue) { return eceppResidue - kEceppResidueShift; }

// An atom as DISCOVER names it, "1:RES_numberCHAIN:ATOM": the chain letter
// follows the residue number, and the residue name of residue 1 (the
// N-terminal one of a protein) carries the suffix N ("1:METN_1A:HA",
// "1:SER_2B:HA", "1:DT_1A:H1'").
std::string DiscoverAtom(const AtomDesc& d, const char* resName, const char* atomName);

}  // namespace quillon
