#include "star/star_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <strings.h>

#include "core/text.h"
#include "model/chain_codes.h"
#include "restraints/nef_duplicates.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool SameNoCase(std::string_view text, const char* word) {
    return text.size() == std::strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
}

bool IsReservedWord(std::string_view text) {
    switch (text[0] | 0x20) {  // the words' first letters, either case
        case 'd':
        case 's':
        case 'l':
        case 'g': break;
        default: return false;
    }
    return StartsWithNoCase(text, "data_") || StartsWithNoCase(text, "save_") || SameNoCase(text, "loop_") ||
           SameNoCase(text, "stop_") || SameNoCase(text, "global_");
}

bool OpensSpecialToken(char c) {
    switch (c) {
        case '_':
        case '#':
        case '$':
        case '\'':
        case '"':
        case ';':
        case '[':
        case ']': return true;
        default: return false;
    }
}

bool NeedsQuotes(std::string_view text) {
    if (OpensSpecialToken(text[0])) return true;
    for (char c : text)
        if (IsBlank(c)) return true;
    return IsReservedWord(text);
}

// The characters that keep a value from being written as it is held: the
// blanks (quotes needed) and NUL (printf's "%s" stops there). A table, as
// every character of every value of a loop is tested.
constexpr std::array<bool, 256> PlainStoppers() {
    std::array<bool, 256> stops{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\0'}) stops[c] = true;
    return stops;
}
constexpr std::array<bool, 256> kPlainStoppers = PlainStoppers();

// A value written as it is held: not empty, no quotes needed, no NUL in it.
bool IsPlainValue(std::string_view text) {
    if (text.empty() || OpensSpecialToken(text[0])) return false;
    for (char c : text)
        if (kPlainStoppers[static_cast<unsigned char>(c)]) return false;
    return !IsReservedWord(text);
}

// A quote ends a quoted value only where a blank (or the end) follows it.
bool CanQuoteWith(const std::string& text, char quote) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == quote && (i + 1 == text.size() || IsBlank(text[i + 1]))) return false;
    return text.find_first_of("\n\r") == std::string::npos;
}

}  // namespace

void PrintTensorItems(std::FILE* out, const char* lead, const RdcListTensor* tensor,
                      const std::array<const char*, 5>& items) {
    if (!tensor || tensor->empty()) return;
    const std::string* values[] = {&tensor->magnitude, &tensor->rhombicity, &tensor->chain, &tensor->sequence,
                                   &tensor->residue};
    for (size_t i = 0; i < items.size(); ++i)
        std::fprintf(out, "%s%-22s %s\n", lead, items[i], StarValue(*values[i]).c_str());
}

std::string StarValue(const std::string& text) {
    if (text.empty()) return ".";
    if (!NeedsQuotes(text)) return text;
    if (CanQuoteWith(text, '\'')) return "'" + text + "'";
    if (CanQuoteWith(text, '"')) return "\"" + text + "\"";
    // A text field: ';' at the start of a line opens and closes it.
    std::string body;
    for (size_t i = 0; i < text.size(); ++i) {
        body += text[i];
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == ';') body += ' ';
    }
    return "\n;" + body + "\n;\n";
}

std::string StarFrameName(const std::string& category, const std::string& listName) {
    std::string name = Trimmed(listName);
    const std::string prefix = category + "_";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    for (char& c : name)
        if (IsBlank(c)) c = '_';
    if (name.empty()) name = "1";
    return category.empty() ? name : prefix + name;
}

std::string FrameNameBook::Unique(const std::string& name) {
    std::string unique = name;
    for (int n = 2; !used_.insert(unique).second; ++n) unique = name + "_" + std::to_string(n);
    return unique;
}

void LinkTargets::addFrame(const std::string& readCode, const std::string& written) {
    names_.emplace(readCode, written);
}

void LinkTargets::addId(const std::string& written, int id) { ids_.emplace(written, id); }

const std::string* LinkTargets::writtenName(const std::string& code) const {
    const auto found = names_.find(code);
    return found == names_.end() ? nullptr : &found->second;
}

bool LinkTargets::holds(const std::string& written, int id) const { return ids_.count({written, id}) > 0; }

RowFilter RowsOfSelection(const char* selection) {
    return std::strstr(selection, "du") ? NefRowDuplicate : NefRowWritten;
}

namespace {

// Rows made in memory and written in large pieces: a list of tens of
// thousands of rows takes one write per piece, not one per value.
class RowText {
public:
    explicit RowText(std::FILE* out) : out_(out) {}
    ~RowText() { write(); }
    RowText(const RowText&) = delete;
    RowText& operator=(const RowText&) = delete;

    // Room for n more characters at the end of the text, for the caller to
    // fill.
    char* extend(size_t n) {
        if (used_ + n > text_.size()) {
            write();
            if (n > text_.size()) text_.resize(n);
        }
        char* at = text_.data() + used_;
        used_ += n;
        return at;
    }
    void append(std::string_view piece) { std::memcpy(extend(piece.size()), piece.data(), piece.size()); }
    // Writes what is held once a piece is full.
    void endRow() {
        if (used_ >= kPiece) write();
    }

private:
    static constexpr size_t kPiece = 1 << 16;
    std::FILE* out_;
    std::vector<char> text_ = std::vector<char>(kPiece + 4096);
    size_t used_ = 0;

    void write() {
        if (used_ > 0) std::fwrite(text_.data(), 1, used_, out_);
        used_ = 0;
    }
};

// A printf form of the loop layouts, taken apart once: the text before its
// one conversion "%s", "%-Ns" or "%Ns", the width and side of that, and the
// text after it. A form of any other shape is left to snprintf.
class ValueFormat {
public:
    explicit ValueFormat(const char* form) : form_(form) {
        const char* percent = std::strchr(form, '%');
        if (!percent) return;
        const char* p = percent + 1;
        left_ = *p == '-';
        if (left_) ++p;
        while (*p >= '0' && *p <= '9') width_ = width_ * 10 + static_cast<size_t>(*p++ - '0');
        if (*p != 's' || std::strchr(p + 1, '%')) return;
        before_ = std::string_view(form, static_cast<size_t>(percent - form));
        after_ = std::string_view(p + 1);
        simple_ = true;
    }
    const char* form() const { return form_; }

    // Appends what printf would print of a value that holds no NUL through
    // the form.
    void append(RowText& out, std::string_view value) const {
        if (!simple_) {
            const std::string text(value);
            const int n = std::snprintf(nullptr, 0, form_, text.c_str());
            if (n <= 0) return;
            std::string printed(static_cast<size_t>(n) + 1, '\0');
            std::snprintf(&printed[0], printed.size(), form_, text.c_str());
            out.append(std::string_view(printed.data(), static_cast<size_t>(n)));
            return;
        }
        const size_t pad = value.size() < width_ ? width_ - value.size() : 0;
        char* p = out.extend(before_.size() + pad + value.size() + after_.size());
        p = std::copy(before_.begin(), before_.end(), p);
        if (!left_) p = std::fill_n(p, pad, ' ');
        p = std::copy(value.begin(), value.end(), p);
        if (left_) p = std::fill_n(p, pad, ' ');
        std::copy(after_.begin(), after_.end(), p);
    }

private:
    const char* form_;
    bool simple_ = false, left_ = false;
    size_t width_ = 0;
    std::string_view before_, after_;
};

// The forms met while a loop is written, each taken apart once.
class ValueFormats {
public:
    const ValueFormat& of(const char* form) {
        for (const ValueFormat& f : formats_)
            if (f.form() == form) return f;
        formats_.emplace_back(form);
        return formats_.back();
    }

private:
    std::deque<ValueFormat> formats_;
};

// Whether a loop's column names chains by their codes: NEF's chain_code,
// chain_code_1 ..., NMR-STAR's Auth_asym_ID, Auth_asym_ID_1 ...
bool NamesChainCodes(const std::string& tag) {
    const size_t dot = tag.find('.');
    if (dot == std::string::npos) return false;
    std::string_view item = std::string_view(tag).substr(dot + 1);
    const size_t last = item.find_last_not_of("0123456789");
    if (last != std::string_view::npos && last + 1 < item.size() && item[last] == '_') item = item.substr(0, last);
    return item == "chain_code" || item == "Auth_asym_ID";
}

// The code a chain of one character was read as; any other value as it is.
std::string_view WrittenChainCode(std::string_view value) {
    if (value.size() != 1 || value[0] == ' ') return value;
    return CodeOfChain(value[0]);
}

}  // namespace

void PrintLoopBody(std::FILE* out, const std::vector<const NefDesc*>& rows, const LoopLayout& layout) {
    if (rows.empty()) return;
    const NefDesc& header = *rows.front();
    std::vector<const std::string*> tags;
    std::vector<bool> chainCodes;
    for (int t = 0; t < header.ntags; ++t) {
        tags.push_back(&header.tag(t));
        chainCodes.push_back(NamesChainCodes(*tags.back()));
        std::fprintf(out, layout.tagForm, tags.back()->c_str());
    }
    std::fputc('\n', out);
    const std::string_view rowLead(layout.rowLead);
    ValueFormats formats;
    RowText text(out);
    for (size_t r = 0; r < rows.size(); ++r) {
        const NefDesc* row = rows[r];
        // The rows lie apart in memory: fetch those a few ahead meanwhile.
        if (r + 8 < rows.size()) __builtin_prefetch(rows[r + 8]);
        if (r + 4 < rows.size()) rows[r + 4]->prefetchValues();
        text.append(rowLead);
        size_t at = 0;
        for (int t = 0; t < header.ntags; ++t) {
            const std::string_view stored = row->nextValue(at);
            const std::string_view given = t < row->ntags ? stored : std::string_view();
            const std::string_view held = chainCodes[t] ? WrittenChainCode(given) : given;
            if (IsPlainValue(held)) {
                formats.of(layout.valueForm(*tags[t], held)).append(text, held);
            } else if (held.empty()) {
                formats.of(layout.valueForm(*tags[t], ".")).append(text, ".");
            } else {
                const std::string written = StarValue(std::string(held));
                const std::string_view upToNul = std::string_view(written).substr(0, written.find('\0'));  // as "%s"
                formats.of(layout.valueForm(*tags[t], written)).append(text, upToNul);
            }
        }
        text.append("\n");
        text.endRow();
    }
}

}  // namespace quillon
