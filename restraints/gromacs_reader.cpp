#include "restraints/gromacs_reader.h"

#include <vector>

#include "core/capacities.h"
#include "model/residues.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/cyana_reader.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

const char* const kTag = "  > CNSTR_rdr:";

// The name a restraint gives a model atom: the amide proton as HN, as the
// GROMACS readers of other programs' names expect it.
std::string compactName(const char* columns) {
    const std::string name = WrittenAtomName(columns);
    return name == "H" ? "HN" : name;
}

// The lines of one section of a GROMACS file, with their numbers: comments
// and empty lines left out, the words of each before any comment (";", or
// "#" as our writers put one after the numbers).
class SectionLines {
public:
    SectionLines(std::FILE* in, const char* section, bool beforeAnyHeader)
        : in_(in), section_(section), inSection_(beforeAnyHeader) {}
    bool next(std::vector<std::string>& words);
    int line() const { return lineNo_; }
    bool any() const { return any_; }

private:
    std::FILE* in_;
    const char* section_;
    bool inSection_;
    bool any_ = false;
    int lineNo_ = 0;
};

bool SectionLines::next(std::vector<std::string>& words) {
    std::string raw;
    while (ReadWholeLine(in_, raw)) {
        ++lineNo_;
        words = Fields(raw.substr(0, raw.find_first_of(";#")));
        if (words.empty()) continue;
        if (words[0][0] == '[') {
            inSection_ = ContainsNoCase(raw, section_);
            continue;
        }
        if (!inSection_) continue;
        any_ = true;
        return true;
    }
    return false;
}

// A GROMACS file names atoms of model 1: without a model it is refused.
bool modelHeld(const char* kind) {
    if (IsThereAModel() && MODELS.size() > 1) return true;
    std::printf("%s ** NO model read: the GROMACS %s file names the atoms of model 1, nothing read\n", kTag, kind);
    MarkCommandFailed();
    return false;
}

// The atom at `word` as a place in model 1; false, with a message naming the
// line, when model 1 has no such atom.
bool atomOfModel1(const std::string& word, int line, int& place) {
    if (IntField(word, place) && place >= 1 && place <= MODELS[1].natoms) return true;
    std::printf("%s ** line %d: atom %s is not an atom of model 1 (1 to %d), passed over\n", kTag, line, word.c_str(),
                MODELS[1].natoms);
    return false;
}

void noSection(const char* section) { std::printf("%s ** the file has no %s section: nothing read\n", kTag, section); }

// ------------------------------------------------------------- distances ---

// The label and bounds of a distance line that has every column of its
// form, each a number: with one missing the others would be read shifted
// (the second upper bound as the upper bound, the second type as the label).
bool distanceColumns(const std::vector<std::string>& w, int& label, float& lower, float& upper) {
    int type = 0, secondType = 0;
    float upper2 = 0, weight = 0;
    return w.size() >= 9 && IntField(w[2], type) && IntField(w[3], label) && IntField(w[4], secondType) &&
           RealField(w[5], lower) && RealField(w[6], upper) && RealField(w[7], upper2) && RealField(w[8], weight);
}

class DistanceReader {
public:
    int run(std::FILE* in);

private:
    const int first_ = noecount + 1;
    RestraintsBeforeRead before_;
    // The restraint of the label being read: its pairs and last bounds.
    int label_ = 0;
    std::vector<AtomDesc> side1_, side2_;
    float lower_ = 0, upper_ = 0;

    bool flush(int line);
};

int DistanceReader::run(std::FILE* in) {
    if (!modelHeld("distance")) return noecount;
    const char* const section = "distance_restraints";
    SectionLines lines(in, section, true);
    std::vector<std::string> w;
    while (lines.next(w)) {
        int i = 0, j = 0, label = 0;
        float lower = 0, upper = 0;
        if (!distanceColumns(w, label, lower, upper)) {
            std::printf("%s ** line %d: not the columns atom, atom, type, label, type', lower, upper, upper 2 and "
                        "weight, passed over\n",
                        kTag, lines.line());
            continue;
        }
        if (!atomOfModel1(w[0], lines.line(), i) || !atomOfModel1(w[1], lines.line(), j)) continue;
        if (label != label_ && !flush(lines.line())) return 0;
        label_ = label;
        side1_.push_back(GroupOfModel1Atom(i));
        side2_.push_back(GroupOfModel1Atom(j));
        lower_ = lower;
        upper_ = upper;
    }
    if (!flush(lines.line())) return 0;
    if (!lines.any()) noSection(section);
    int ambiguous = 0;
    for (int k = first_; k <= noecount; ++k) ambiguous += NOE[k].nalt > 1 ? 1 : 0;
    if (noecount >= first_) {
        CheckNew(first_);
        std::printf("   %5d NOE-distance constraints (%d Ambiguous descriptions) read \n", noecount - first_ + 1,
                    ambiguous);
        SayHeldInAll("   ", noecount - first_ + 1, noecount, "NOE-distance constraints");
    }
    CloseDistanceRead(first_, noecount >= first_);
    std::fflush(stdout);
    return noecount;
}

// Appends the restraint of the label read so far; false when the file
// overfills the list and is refused.
bool DistanceReader::flush(int line) {
    if (side1_.empty()) return true;
    if (!RestraintFits(noecount)) {
        before_.Refuse(kTag, line);
        return false;
    }
    const DistanceBounds bounds = DistanceBounds::FromLimits(lower_, (lower_ + upper_) / 2.0f, upper_);
    std::string why;
    if (CheckDistanceBounds(bounds, line, why)) {
        NoeRecord& r = AppendDistanceRestraint(std::move(side1_), std::move(side2_), PAIRWISE, bounds);
        r.number = label_;
        OrderGroups(r, NAMES_AS_READ);
        ResolveInModel1(r);
    } else {
        std::printf("%s ** restraint %d before line %d: %s, passed over\n", kTag, label_, line, why.c_str());
    }
    side1_.clear();
    side2_.clear();
    return true;
}

// ------------------------------------------------------------------ RDCs ---

// The next medium, the last slot at most, with a warning.
int nextMedium() {
    if (Nmedia + 1 <= MAXMEDIA - 1) return ++Nmedia;
    std::printf(" ** warning ** Nmedia %2d greater than allocated %2d ", Nmedia + 1, MAXMEDIA - 1);
    std::printf(" Making Nmedia equal to %2d \n", MAXMEDIA - 1);
    return Nmedia = MAXMEDIA - 1;
}

class RdcReader {
public:
    int run(std::FILE* in);

private:
    const int first_ = sanicount + 1;
    RestraintsBeforeRead before_;
    bool firstLine_ = true;
    int experiment_ = 0, medium_ = 0;

    void coupling(const std::vector<std::string>& w, int line);
};

int RdcReader::run(std::FILE* in) {
    if (!modelHeld("RDC")) return sanicount;
    const char* const section = "orientation_restraints";
    SectionLines lines(in, section, false);
    std::vector<std::string> w;
    while (lines.next(w)) {
        if (!RestraintFits(sanicount)) {
            before_.Refuse(kTag, lines.line());
            return 0;
        }
        coupling(w, lines.line());
    }
    if (!lines.any()) noSection(section);
    std::printf("  > read_rdc_gromacs(): %5d RDCs read for alignment media %2d \n", sanicount - first_ + 1, Nmedia);
    CloseRdcRead(first_, sanicount >= first_);
    std::fflush(stdout);
    return sanicount;
}

void RdcReader::coupling(const std::vector<std::string>& w, int line) {
    int i = 0, j = 0, experiment = 0;
    float value = 0, weight = 1;
    if (w.size() < 9 || !IntField(w[3], experiment) || !RealField(w[7], value) || !RealField(w[8], weight)) {
        std::printf("%s ** line %d: no two atoms, experiment, coupling and weight, passed over\n", kTag, line);
        return;
    }
    if (!atomOfModel1(w[0], line, i) || !atomOfModel1(w[1], line, j)) return;
    const AtomDesc a = GroupOfModel1Atom(i), b = GroupOfModel1Atom(j);
    if (ResidueKeyOf(a) == ResidueKeyOf(b) && a.atomName == b.atomName) {
        std::printf("  ** Warning RDC, _IGNORING_ same atom  constraint,");
        std::printf(" for '%s' '%s' %3d   '%s' '%s' %3d %.2f %.2f around line %5d \n", a.atomName.c_str(),
                    a.resName.c_str(), a.resNum, b.atomName.c_str(), b.resName.c_str(), b.resNum, value, 0.0, line);
        return;
    }
    // Each change of experiment is the next medium.
    if (firstLine_ || experiment != experiment_) medium_ = nextMedium();
    firstLine_ = false;
    experiment_ = experiment;
    AppendLineRdc(a, b, medium_, value, 0.0f, weight);
}

}  // namespace

AtomDesc GroupOfModel1Atom(int place) {
    const PDBRecord& atom = MODELS[1].PDB[place];
    AtomDesc d = RestraintGroup(atom.chain[0] ? atom.chain[0] : ' ', "", atom.resNum,
                                compactName(atom.atomName.c_str()).c_str());
    d.resNumRead = atom.resNumRead;
    d.resName = atom.resName;
    d.chainNumber = atom.chainNumber;
    return d;
}

int read_constraints_gromacs(std::FILE* in) { return DistanceReader().run(in); }
int read_rdc_gromacs(std::FILE* in) { return RdcReader().run(in); }

}  // namespace quillon
