#include "analysis/restraint_lists.h"

#include "restraints/nef_blocks.h"

namespace quillon {

std::string_view ListNameOf(const NoeRecord& r) {
    // Made once: a report asks for the list of each of tens of thousands of restraints.
    static const std::string kCategory = "nef_distance_restraint_list";
    return ListFrameView(r, kCategory);
}

std::string ListLabel(std::string_view name) { return name.empty() ? "(no list name)" : std::string(name); }

}  // namespace quillon
