#include "analysis/restraint_lists.h"

#include "restraints/nef_blocks.h"

namespace quillon {

std::string_view ListNameOf(const NoeRecord& r) { return ListFrameView(r, "nef_distance_restraint_list"); }

std::string ListLabel(std::string_view name) { return name.empty() ? "(no list name)" : std::string(name); }

}  // namespace quillon
