// What the NEF and NMR-STAR writers share: values and frame names that every
// STAR reader takes as they are, frames of consecutive records, and loop rows
// that carry one value for every tag of their loop.
#pragma once
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "restraints/nef_blocks.h"

namespace quillon {

// A value as STAR needs it: "." for an empty value; quoted (or a text field)
// when it holds a blank or a line end, begins with a character STAR reserves
// (_ # $ ' " ; [ ]) or reads as a reserved word (data_, save_, loop_ ...).
std::string StarValue(const std::string& text);

// The name of a save frame: the frame category, "_" and the list's name, the
// two lines that STAR keeps apart (save-frame name and frame code) given one
// text. The name is taken trimmed, without the category when it already
// begins with it, and with "_" for every blank.
std::string StarFrameName(const std::string& category, const std::string& listName);

// The items of an RDC list frame that give the tensor its list gave, none
// when it gave none: one line each, `lead` and the item's name (magnitude,
// rhombicity, chain, residue number and residue name, in this order), "."
// where the list gave no value.
void PrintTensorItems(std::FILE* out, const char* lead, const RdcListTensor* tensor,
                      const std::array<const char*, 5>& items);

// Frame names already given in one file, so that two lists of one name that
// are not neighbours in memory still get frames of their own ("NAME_2").
class FrameNameBook {
public:
    std::string Unique(const std::string& name);

private:
    std::set<std::string> used_;
};

// Runs of consecutive present records of a 1-based list that share their
// frame text: `frame(first, last, text)` for each run, first..last inclusive.
template <typename Record, typename OnFrame>
void ForEachFrame(const std::vector<Record>& list, const std::string& nefCategory, OnFrame frame) {
    size_t first = 1;
    while (first < list.size() && list[first].present) {
        size_t last = first;
        const std::string_view text = ListFrameView(list[first], nefCategory);
        while (last + 1 < list.size() && list[last + 1].present && ListFrameView(list[last + 1], nefCategory) == text)
            ++last;
        frame(first, last, std::string(text));
        first = last + 1;
    }
}

// How often the list name and how often the frame code change from one
// record to the next, from slot 0 to the end of the list.
template <typename Record>
void CountFrameChanges(const std::vector<Record>& list, int& names, int& codes) {
    names = codes = 0;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        if (list[i].listName != list[i - 1].listName) ++names;
        if (list[i].category != list[i - 1].category) ++codes;
    }
}

// What the links between peaks and restraints can point at in a NEF text
// being written: each frame, by the frame code its records were read under,
// with the name it is written under and the ids of the restraints or peaks
// written in it.
class LinkTargets {
public:
    void addFrame(const std::string& readCode, const std::string& written);
    void addId(const std::string& written, int id);
    // The name the frame read as `code` is written under; null when none.
    const std::string* writtenName(const std::string& code) const;
    bool holds(const std::string& written, int id) const;

private:
    std::map<std::string, std::string> names_;
    std::set<std::pair<std::string, int>> ids_;
};

// The printf form of one value in its row, chosen by its tag and its text.
using ValueForm = const char* (*)(const std::string& tag, std::string_view value);

// How a writer lays out its loop: the form of a tag line, what begins a
// row, and the form of each value.
struct LoopLayout {
    const char* tagForm;
    const char* rowLead;
    ValueForm valueForm;
};

// The tags of the first row (one line each), an empty line, and every row:
// its lead, then one value per tag of the first row (the row's value at that
// place, "." where it has none, quoted where STAR needs it) and a line end.
// A chain code of one character (NEF's chain_code, NMR-STAR's Auth_asym_ID)
// is written as the code the chain was read as (CodeOfChain(): aaa).
void PrintLoopBody(std::FILE* out, const std::vector<const NefDesc*>& rows, const LoopLayout& layout);

// The rows that a distance writer's selection picks: with "du" in it the rows
// marked duplicate, else the rows to be written.
using RowFilter = bool (*)(const NefDesc&);
RowFilter RowsOfSelection(const char* selection);

// What a NEF or NMR-STAR text holds, in the order of the text.
enum StarContent : unsigned {
    STAR_SEQUENCE = 1u << 0,
    STAR_SHIFTS = 1u << 1,
    STAR_DISTANCES = 1u << 2,
    STAR_DIHEDRALS = 1u << 3,
    STAR_RDCS = 1u << 4,
    STAR_SPECTRA = 1u << 5,
    STAR_EVERYTHING = (1u << 6) - 1,
};

struct StarTextRequest {
    unsigned kinds = STAR_EVERYTHING;
    // Only the distance rows marked duplicate, after a line saying so.
    bool duplicatesOnly = false;
    // The spectra written: every one, or those a number or name picks.
    std::string spectra = "*";

    bool has(StarContent kind) const { return (kinds & kind) != 0; }
};

}  // namespace quillon
