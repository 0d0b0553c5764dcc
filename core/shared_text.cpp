#include "core/shared_text.h"

#include <utility>

namespace quillon {

namespace {

// The texts made last: a text made equal to one of them shares it, so that
// the records of a list given their list's texts one after another hold
// them once whoever gave them.
constexpr size_t kRecentTexts = 8;

}  // namespace

SharedText::SharedText(std::string&& text) {
    if (text.empty()) return;
    static SharedText recent[kRecentTexts];
    static size_t next = 0;
    for (SharedText& r : recent) {
        if (r.held_ && r.held_->text == text) {
            *this = r;
            return;
        }
    }
    text.shrink_to_fit();
    held_ = new Held{std::move(text), 1};
    recent[next] = *this;
    next = (next + 1) % kRecentTexts;
}

const std::string& SharedText::Empty() {
    static const std::string empty;
    return empty;
}

void SharedText::release() noexcept {
    if (held_ && --held_->copies == 0) delete held_;
    held_ = nullptr;
}

}  // namespace quillon
