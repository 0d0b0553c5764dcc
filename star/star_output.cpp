#include "star/star_output.h"

#include <cstring>
#include <strings.h>

#include "core/text.h"
#include "restraints/nef_duplicates.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsReservedWord(const std::string& text) {
    return StartsWithNoCase(text, "data_") || StartsWithNoCase(text, "save_") ||
           strcasecmp(text.c_str(), "loop_") == 0 || strcasecmp(text.c_str(), "stop_") == 0 ||
           strcasecmp(text.c_str(), "global_") == 0;
}

bool NeedsQuotes(const std::string& text) {
    if (std::string("_#$'\";[]").find(text[0]) != std::string::npos) return true;
    for (char c : text)
        if (IsBlank(c)) return true;
    return IsReservedWord(text);
}

// A quote ends a quoted value only where a blank (or the end) follows it.
bool CanQuoteWith(const std::string& text, char quote) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == quote && (i + 1 == text.size() || IsBlank(text[i + 1]))) return false;
    return text.find_first_of("\n\r") == std::string::npos;
}

}  // namespace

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

RowFilter RowsOfSelection(const char* selection) {
    return std::strstr(selection, "du") ? NefRowDuplicate : NefRowWritten;
}

void PrintLoopBody(std::FILE* out, const std::vector<const NefDesc*>& rows, const LoopLayout& layout) {
    if (rows.empty()) return;
    const NefDesc& header = *rows.front();
    for (int t = 0; t < header.ntags; ++t) std::fprintf(out, layout.tagForm, header.tag(t).c_str());
    std::fputc('\n', out);
    for (const NefDesc* row : rows) {
        std::fputs(layout.rowLead, out);
        for (int t = 0; t < header.ntags; ++t) {
            const std::string value = StarValue(t < row->ntags ? row->value(t) : std::string());
            std::fprintf(out, layout.valueForm(header.tag(t), value), value.c_str());
        }
        std::fputc('\n', out);
    }
}

}  // namespace quillon
