/*
 * Reads a CYANA or PALES RDC table into RDC through RdcTableReader. Comment and header lines are
 * skipped. An orientation line records a tensor for its medium. Any other line with at least seven
 * fields and two residue names becomes a coupling through AppendLineRdc. Lines of other shapes are
 * counted and reported once at the end. After the loop, the tensors gathered are given to this
 * file's couplings, so an orientation line may come before or after the couplings of its medium.
 * first_ and base_ are taken from sanicount and Nmedia when the reader is built, so it must be
 * built just before run.
 */
#include "restraints/cyana_rdc_reader.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/capacities.h"
#include "model/residues.h"
#include "model/formats.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

constexpr int kLastMedium = MAXMEDIA - 1;

// A medium beyond the last slot is the last one, with a warning.
int cappedMedium(int medium) {
    if (medium <= kLastMedium) return medium;
    std::printf(" **warn** Nmedia %2d greater than allocated %2d ", medium, kLastMedium);
    std::printf(" Making Nmedia equal to %2d \n", kLastMedium);
    return kLastMedium;
}

// Callers pass a non-empty raw and non-empty words, since both first characters are read
// unchecked; a first word starting with DATA, VARS or FORM, in any case, marks a header.
bool isHeaderOrComment(const std::string& raw, const std::vector<std::string>& words) {
    return raw[0] == '*' || raw[0] == '#' || words[0][0] == '#' ||
           StartsWithAnyNoCase(words[0], {"DATA", "VARS", "FORM"});
}

// Field i as a number when the line has it, else the default.
bool optionalReal(const std::vector<std::string>& f, size_t i, float fallback, float& value) {
    // True with the fallback when the line has no field i; false only when the field is there but
    // is not a number, which makes line() pass the whole line over.
    value = fallback;
    return i >= f.size() || RealField(f[i], value);
}

class RdcTableReader {
public:
    explicit RdcTableReader(int code) : code_(code) {}
    int run(std::FILE* in);

private:
    int code_;
    // Index of the first coupling this file appends; giveTensors and the closing counts touch only
    // couplings from here on.
    int first_ = sanicount + 1;
    // Medium of column 1 for this file: 1 when no coupling is held at all, else one past the media
    // already used, capped, so each file opens media of its own.
    int base_ = sanicount == 0 ? 1 : cappedMedium(Nmedia + 1);
    int lineNo_ = 0;
    int passedOver_ = 0, firstPassedOver_ = 0;
    std::string firstPassedOverText_;
    RestraintsBeforeRead before_;

    void line(const std::vector<std::string>& f);
    bool orientation(const std::vector<std::string>& f);
    void giveTensors();
    void passOver(const std::string& raw);
    void tellPassedOver() const;

    // The tensor of each medium its orientation line gave.
    std::map<int, std::shared_ptr<const RdcListTensor>> tensors_;
};

// An orientation line of a CYANA table (orientation, magnitude, rhombicity
// and the number of the residue that stands for the tensor): the tensor of
// the orientation's medium.
bool RdcTableReader::orientation(const std::vector<std::string>& f) {
    int number = 0, residue = 0;
    float magnitude = 0, rhombicity = 0;
    // Only the CYANA format has orientation lines. A line is one only with three or four fields, a
    // medium number of 1 or more, two reals and an optional integer residue; the field texts are
    // kept as read.
    if (code_ != FMT_CYANA_RDC || f.size() < 3 || f.size() > 4 || !IntField(f[0], number) || number < 1 ||
        !RealField(f[1], magnitude) || !RealField(f[2], rhombicity) || (f.size() == 4 && !IntField(f[3], residue)))
        return false;
    RdcListTensor t;
    t.magnitude = f[1];
    t.rhombicity = f[2];
    if (f.size() == 4) t.sequence = f[3];
    // Medium number 1 maps to base_, the same medium line() gives a coupling whose tenth column is
    // 1; a later line for the same medium replaces the earlier tensor.
    tensors_[cappedMedium(base_ + number - 1)] = std::make_shared<const RdcListTensor>(std::move(t));
    return true;
}

void RdcTableReader::giveTensors() {
    // A coupling whose medium had no orientation line is left untouched.
    for (int i = first_; i <= sanicount && static_cast<size_t>(i) < RDC.size(); ++i) {
        const auto t = tensors_.find(RDC[i].medium);
        if (t != tensors_.end()) RDC[i].tensor = t->second;
    }
}

// A line that is not in the form of an RDC table.
void RdcTableReader::passOver(const std::string& raw) {
    // The count is tested before it grows, so only the first line passed over is remembered.
    if (passedOver_++ == 0) {
        firstPassedOver_ = lineNo_;
        firstPassedOverText_ = Trimmed(raw);
    }
}

// Lines of another form pass over in silence one by one; said once, with the
// first of them and the form expected, so that a file of another layout
// does not read as an empty one.
void RdcTableReader::tellPassedOver() const {
    if (passedOver_ == 0) return;
    std::printf("  > CNSTR_rdr: ** %d line(s) not in the form of an RDC table passed over, the first (line %d): `%s'\n",
                passedOver_, firstPassedOver_, firstPassedOverText_.c_str());
    std::printf("  > CNSTR_rdr: ** an RDC line holds: residue, residue name, atom, residue, residue name, atom, "
                "value [error weight %s]\n",
                code_ == FMT_PALES_RDC ? "Dmax" : "medium");
}

int RdcTableReader::run(std::FILE* in) {
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo_;
        if (raw.empty()) continue;
        const std::vector<std::string> words = Fields(raw);
        if (words.empty() || isHeaderOrComment(raw, words)) continue;
        // Checked before each data line: when the list is full, before_ refuses the whole file
        // with the line number and 0 is returned.
        if (!RestraintFits(sanicount)) {
            before_.Refuse("  > CNSTR_rdr:", lineNo_);
            return 0;
        }
        // Fields are cut at the first #, so a trailing comment adds none; with no #, find gives
        // npos and the whole line is kept.
        const std::vector<std::string> f = Fields(std::string_view(raw).substr(0, raw.find('#')));
        if (orientation(f)) continue;
        if (f.size() < 7 || !IsResidueName(f[1]) || !IsResidueName(f[4])) {
            passOver(raw);
            continue;
        }
        line(f);
    }
    tellPassedOver();
    // No coupling is held at all, from this file or earlier ones: SaniTrue is cleared and the read
    // is not closed.
    if (sanicount == 0) {
        SaniTrue = 0;
        return 0;
    }
    giveTensors();
    // The second argument tells whether this file added any coupling.
    CloseRdcRead(first_, sanicount >= first_);
    std::printf("  > CNSTR_rdr: %5d RDC read \n", sanicount - first_ + 1);
    SayHeldInAll("  > CNSTR_rdr: ", sanicount - first_ + 1, sanicount, "RDC");
    std::fflush(stdout);
    return sanicount;
}

void RdcTableReader::line(const std::vector<std::string>& f) {
    int n1 = 0, n2 = 0;
    // Missing columns take error 0, weight 1 and tenth column 1, so a CYANA line without its
    // medium falls in base_.
    float value = 0, error = 0, weight = 1, tenth = 1;
    if (!IntField(f[0], n1) || !IntField(f[3], n2) || !RealField(f[6], value) || !optionalReal(f, 7, 0, error) ||
        !optionalReal(f, 8, 1, weight) || !optionalReal(f, 9, 1, tenth)) {
        std::printf("  > CNSTR_rdr: ** RDC line %d holds a field that is no number, passed over\n", lineNo_);
        return;
    }
    if (f[2].size() > AtomName::capacity() || f[5].size() > AtomName::capacity()) {
        std::printf("  > CNSTR_rdr: ** RDC line %d names an atom too long to hold, passed over\n", lineNo_);
        return;
    }
    AtomDesc a = FamilyGroup(n1, f[1], f[2]), b = FamilyGroup(n2, f[4], f[5]);
    // The heavy atom comes first.
    if (f[2][0] == 'H' || f[2][0] == 'h') std::swap(a, b);
    if (ResidueKeyOf(a) == ResidueKeyOf(b) && a.atomName == b.atomName) {
        std::printf("  ** Warning RDC, _IGNORING_ same atom  constraint,");
        std::printf(" for '%s' '%s' %3d   '%s' '%s' %3d %.2f %.2f, around line %5d \n", a.atomName.c_str(),
                    a.resName.c_str(), a.resNum, b.atomName.c_str(), b.resName.c_str(), b.resNum, value, error,
                    lineNo_);
        return;
    }
    // The float column is truncated: with base_ 3, a tenth column of 2 or 2.7 gives medium 4, and
    // 0 or less gives base_. PALES lines all fall in base_.
    const int column = code_ == FMT_CYANA_RDC ? static_cast<int>(tenth) : 1;
    const int medium = cappedMedium(base_ + (column > 0 ? column - 1 : 0));
    // Nmedia follows the highest medium used, which sets base_ for the next file.
    if (medium > Nmedia) Nmedia = medium;
    RdcRecord& r = AppendLineRdc(a, b, medium, value, error, weight);
    if (code_ == FMT_PALES_RDC) r.dmax = tenth;
}

}  // namespace

int read_rdc_cyana(std::FILE* in, int code) {
    RdcTableReader reader(code);
    return reader.run(in);
}

}  // namespace quillon
