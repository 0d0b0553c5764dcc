#include "star/shift_list_reader.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/file_kinds.h"
#include "model/chain_codes.h"
#include "model/state.h"
#include "core/text_lines.h"
#include "core/text.h"
#include "model/read_undo.h"
#include "restraints/shift_reader.h"
#include "star/star_scanner.h"

namespace quillon {

namespace {

bool IsShiftLoop(const std::vector<StarToken>& tags, ShiftListForm& form) {
    if (tags.empty()) return false;
    if (StarColumn(tags, "_Atom_shift_assign_ID") >= 0) {
        form = ShiftListForm::Star21;
        return true;
    }
    if (StarCategory(tags[0].text) != "_Atom_chem_shift") return false;
    form = StartsWithNoCase(tags[0].text, "_Atom_chem_shift.Entity_assembly_ID") ? ShiftListForm::Star32
                                                                                 : ShiftListForm::Star31;
    return true;
}

// Whether the text is a NEF file that holds a shift loop.
bool IsNefShiftText(const std::string& text) {
    StarScanner scan(text);
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;)
        if (e == StarEvent::LoopBegin && StarCategory(scan.Tags()[0].text) == "_nef_chemical_shift") return true;
    return false;
}

}  // namespace

int ReadStarShifts(const std::string& text, const std::string& file) {
    StarScanner scan(text);
    std::unique_ptr<ShiftListRead> read;
    bool inShiftLoop = false;
    int passedOver = 0;
    std::vector<std::string_view> fields;
    CutLoopCheck cut;
    std::string cutReason;
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
        if (e == StarEvent::LoopBegin) {
            ShiftListForm form;
            inShiftLoop = false;
            if (!IsShiftLoop(scan.Tags(), form)) continue;
            if (read) {
                ++passedOver;
                continue;
            }
            read = std::make_unique<ShiftListRead>(form, 0, file);
            std::vector<std::string> tags;
            for (const StarToken& t : scan.Tags()) tags.emplace_back(t.text);
            read->SetTags(tags);
            inShiftLoop = true;
            cut.begin();
        } else if (e == StarEvent::LoopRow && inShiftLoop) {
            fields.clear();
            for (const StarToken& v : scan.Row()) fields.push_back(v.IsNull() ? std::string_view(".") : v.text);
            read->AddRow(fields);
        } else if (e == StarEvent::LoopEnd) {
            if (inShiftLoop) cutReason = cut.atEnd(scan);
            inShiftLoop = false;
        } else if (e == StarEvent::Problem && inShiftLoop) {
            std::printf("\n  ** line %d: %s", scan.Line(), scan.Message().c_str());
            cutReason = cut.atProblem(scan);
        }
        // A loop cut inside a row is refused whole, as read star refuses it.
        if (!cutReason.empty()) {
            std::printf("\n  ** the shift loop is cut: %s: the file is refused, what was held stays as it was\n",
                        cutReason.c_str());
            MarkCommandFailed();
            return kShiftLoopRefused;
        }
    }
    if (!read) return -1;
    read->Finish(passedOver);
    return read->ShiftsRead();
}

namespace {

// The shifts the list read gave (0 when it is refused or gives none).
int readShiftList(std::FILE* stream, const std::string& hint) {
    std::string text;
    if (!ReadStarText(stream, text)) {
        std::printf("\n  ** the shift list could not be read to its end");
        return 0;
    }
    DecodeUtf16(text);
    if (StartsWithByteOrderMark(text)) text.erase(0, kByteOrderMark.size());
    // Of a file of several joined (CYANA's limits and angles beside a shift
    // list) only the shift lists are read, named after their file; one
    // without any is refused.
    JoinedText taken;
    const ReaderOfKinds reader{{FileKind::XeasyShifts}, "shifts", "\n  > SHIFT_rdr:"};
    switch (ShareOfJoinedText(text, reader, NoF_shf, taken)) {
        case JoinedShare::Refused: return 0;
        case JoinedShare::All:
        case JoinedShare::Some:
            text = std::move(taken.text);
            NoF_shf = NameOfRead(taken, NoF_shf);
            break;
        case JoinedShare::NotJoined: break;
    }
    const int star = ReadStarShifts(text, NoF_shf);
    if (star != -1) return star;
    if (IsNefShiftText(text)) {
        std::printf("\n  ** nothing read: a NEF file: read its shifts with read shifts nef FILE \n");
        MarkCommandFailed();
        return 0;
    }
    // A file of another reader's kind would be read as rows in error, or as
    // shifts; CYANA restraint lists would give rows without a shift value,
    // and so would an XEASY list read in the columns of an ASDP list.
    const std::vector<FileKind> own = hint == "asdp" ? std::vector<FileKind>{}
                                                     : std::vector<FileKind>{FileKind::XeasyShifts};
    if (RefusedAsOtherKind(KindOfFileHead(text), own, "\n  > SHIFT_rdr:", NoF_shf)) return 0;
    return ReadShiftLines(text, hint, NoF_shf);
}

}  // namespace

int read_chemical_shift_bmrb(std::FILE* stream, const std::string& hint, const std::string& file) {
    int read = 0;
    {
        StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
        const ChainCodesOfRead codes;
        NoF_shf = file;  // named only if the read is kept
        read = readShiftList(stream, hint);
        SayChainCodesHeld("\n  > SHIFT_rdr:");
        // A file that gave no shift (refused, of another kind, or holding
        // none) leaves what was held, the name of the shift file too.
        if (read <= 0) before.refuse();
        else
            before.keep();
    }
    if (read > 0) TakeUpShiftsRead();
    return cshiftcount;
}

}  // namespace quillon
