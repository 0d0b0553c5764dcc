#include "star/shift_writer.h"

#include <vector>

#include "core/state.h"
#include "core/text.h"
#include "star/star_output.h"

namespace quillon {

namespace {

const char* const kShiftCategory = "nef_chemical_shift_list";

const char* ShiftValueForm(const std::string&, const std::string&) { return "%-9s "; }

const LoopLayout kShiftLoop{"         %s\n", "         ", ShiftValueForm};

void WriteShiftsNef(std::FILE* out) {
    FrameNameBook book;
    size_t first = 0;
    while (first < CS.size() && CS[first].present) {
        const std::string text = ListFrameText(CS[first], kShiftCategory);
        size_t end = first;
        std::vector<const NefDesc*> rows;
        for (; end < CS.size() && CS[end].present && ListFrameText(CS[end], kShiftCategory) == text; ++end) {
            const CSRecord& s = CS[end];
            if (s.nef.empty() || s.nef[0].ntags == 0 || s.nef[0].duplicate || !s.nef[0].kept) continue;
            rows.push_back(&s.nef[0]);
        }
        // A frame of no rows would be a loop without tags.
        if (rows.empty()) {
            first = end;
            continue;
        }
        const std::string name = book.Unique(StarFrameName(kShiftCategory, text));
        std::fprintf(out, "save_%s\n", name.c_str());
        std::fprintf(out, "    _%s.sf_category                %s \n", kShiftCategory, kShiftCategory);
        std::fprintf(out, "    _%s.sf_framecode               %s\n", kShiftCategory, name.c_str());
        std::fprintf(out, "\n    loop_\n");
        PrintLoopBody(out, rows, kShiftLoop);
        std::fprintf(out, "    stop_\n");
        std::fprintf(out, "save_\n\n");
        first = end;
    }
    std::fflush(out);
}

}  // namespace

void write_shifts(std::FILE* out, const std::string& format) {
    if (Contains(format, "nef")) WriteShiftsNef(out);
}

}  // namespace quillon
