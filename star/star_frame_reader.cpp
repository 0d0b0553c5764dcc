/*
 * Reads NEF and NMR-STAR text by the events a StarScanner gives and turns the rows of the loops it
 * takes into restraint records. run passes each event to the reader's hooks after a LoopCensus has
 * counted it, so the reader can later say which loops it left. The rows of a loop it owns are held
 * packed in HeldLoopRows until the loop ends; a loop cut inside a row refuses the whole file
 * before any of its rows reaches a record. Otherwise endLoop replays the rows through row().
 * Distance and dihedral rows become NOE and ACO records, and a row continuing a restraint is added
 * as an alternative; RDC rows are held aside with their list's tensor. The first record counts are
 * taken at construction, so the summary covers only what this reader added.
 */
#include "star/star_frame_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "core/failure.h"
#include "model/libnames.h"
#include "model/packed_values.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/restraint_builder.h"
#include "star/nef_rows.h"

namespace quillon {

using namespace rows;

// Later tests win: "cns" or "xpl" overrides "ros", which overrides "cya". So a word with both
// "cya" and "ros" gives ROSETTA, and a null word or one with none of these gives XPLOR.
int NamingOfWord(const char* word) {
    const std::string w = word ? word : "";
    int ifmt = NEF_NAMES_XPLOR;
    if (Contains(w, "cya")) ifmt = NEF_NAMES_CYANA;
    if (Contains(w, "ros")) ifmt = NEF_NAMES_ROSETTA;
    if (Contains(w, "cns") || Contains(w, "xpl")) ifmt = NEF_NAMES_XPLOR;
    return ifmt;
}

// Each first* is one past the count at construction, so the records this reader appends are those
// from first* on.
StarFrameReader::StarFrameReader(const Words& words, int ifmt, std::string file)
    : words_(words),
      ifmt_(ifmt),
      firstNoe_(noecount + 1),
      firstAco_(acocount + 1),
      firstRdc_(sanicount + 1),
      file_(std::move(file)) {}

void StarFrameReader::run(StarScanner& scan) {
    // Reading stops at the end of the text, at the first capacity overflow, or when the file was
    // refused.
    for (StarEvent e; capacityLine_ == 0 && !read_.refused() && (e = scan.Next()) != StarEvent::End;) {
        // The census sees every event, including those of loops and frames the reader does not
        // own.
        census_.take(e, scan);
        switch (e) {
            case StarEvent::BlockBegin: blockBegin(scan.Name()); break;
            case StarEvent::FrameBegin:
                noteRepeatedFrame(scan.Name(), scan.Line());
                frameBegin(scan.Name());
                break;
            case StarEvent::Item: item(scan.Tag(), scan.Value()); break;
            case StarEvent::LoopBegin:
                // The held rows and the cut tracker are reset before loopBegin decides whether the
                // loop is owned.
                loopRows_.clear();
                cut_.begin();
                loopBegin(scan.Tags(), scan.Line());
                break;
            case StarEvent::LoopRow:
                if (ownLoop_) loopRows_.add(scan.Row(), scan.Line());
                break;
            case StarEvent::LoopEnd: endLoop(scan); break;
            case StarEvent::FrameEnd: frameEnd(); break;
            case StarEvent::Problem:
                // A scanner problem is printed only inside an open section. A problem inside an
                // owned loop may refuse the file.
                if (open_)
                    std::printf("      %s: %s, line %6d \n", words_.scanner, scan.Message().c_str(), scan.Line());
                if (ownLoop_) refuseIfCut(cut_.atProblem(scan));
                break;
            default: break;
        }
    }
    // At capacity the file is refused with the line where room ran out, and neither the
    // end-of-file step nor the nothing-read check runs.
    if (capacityLine_ > 0) {
        before_.Refuse(("      " + std::string(words_.scanner) + ":").c_str(), capacityLine_);
        return;
    }
    if (read_.refused()) return;
    endOfFile();
    sayIfNothingRead();
}

void StarFrameReader::noteRepeatedFrame(std::string_view name, int line) {
    // A repeated frame name is only reported; that frame is still read.
    if (framesSeen_.insert(std::string(name)).second) return;
    std::printf("      %s: save frame '%.*s' has the name of a frame before it, line %6d \n", words_.scanner,
                static_cast<int>(name.size()), name.data(), line);
}

void LoopCensus::take(StarEvent e, const StarScanner& scan) {
    // Loops are counted per category and per place, so one category found both inside and outside
    // frames gives two entries. firstLine is the line where the first of them began.
    if (e == StarEvent::LoopBegin && !scan.Tags().empty()) {
        const std::string_view category = StarCategory(scan.Tags()[0].text);
        const bool outside = scan.FrameName().empty();
        auto it = std::find_if(found_.begin(), found_.end(),
                               [&](const Loops& l) { return l.category == category && l.outside == outside; });
        if (it == found_.end()) it = found_.insert(found_.end(), Loops{std::string(category), outside, 0, scan.Line()});
        current_ = &*it;
    } else if (e == StarEvent::LoopRow && current_) {
        // Only rows between a LoopBegin and its LoopEnd are counted.
        ++current_->rows;
    } else if (e == StarEvent::LoopEnd) {
        current_ = nullptr;
    }
}

void LoopCensus::tell(const char* scanner, const std::function<bool(std::string_view category)>& reads,
                      LoopsTold told) const {
    for (const Loops& l : found_) {
        // A loop outside every frame of a category the reader reads is the one case worth telling
        // when only outside loops are wanted. Under All, no loop is set apart this way.
        const bool outsideUnread = told != LoopsTold::All && l.outside && reads(l.category);
        if (told == LoopsTold::OutsideFrames && !outsideUnread) continue;
        std::printf("      %s: the file holds loop %s: %d rows, its first loop at line %d, %s \n", scanner,
                    l.category.c_str(), l.rows, l.firstLine,
                    outsideUnread       ? "outside every save frame, where this reader reads no loop"
                    : reads(l.category) ? "not asked for"
                                        : "which this reader does not take");
    }
}

void TellLoopsNotTaken(std::string_view text, const char* scanner,
                       const std::function<bool(std::string_view category)>& reads, LoopsTold told) {
    LoopCensus census;
    StarScanner scan(text);
    // The text is scanned anew, only to count its loops.
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) census.take(e, scan);
    census.tell(scanner, reads, told);
}

std::string KindsNamed(std::initializer_list<std::pair<bool, const char*>> kinds) {
    std::string named;
    // Example: {true,"NOE"},{false,"ACO"},{true,"RDC"} gives "NOE, RDC". When no flag is set, the
    // result is empty.
    for (const auto& kind : kinds)
        if (kind.first) named += (named.empty() ? "" : ", ") + std::string(kind.second);
    return named;
}

void StarFrameReader::sayIfNothingRead() {
    const auto reads = [this](std::string_view c) { return readsLoop(c); };
    // Readers that read loops outside frames have every loop told. Others keep loops outside
    // frames for the outside-only telling.
    const LoopsTold outside = readsLoopsOutsideFrames() ? LoopsTold::All : LoopsTold::FramesOnly;
    if (rowsRead_ > 0) {
        // Loops of the reader's kinds that no frame holds are not read.
        if (outside == LoopsTold::FramesOnly) census_.tell(words_.scanner, reads, LoopsTold::OutsideFrames);
        return;
    }
    // There are three cases: frames asked for were all passed over, no such frame exists, or such
    // frames were opened but held no rows.
    if (sectionsOpened_ == 0 && passedOverAsked()) {
        std::printf("      %s: nothing read: the frames of the kinds asked for were passed over \n", words_.scanner);
    } else if (sectionsOpened_ == 0) {
        std::printf("      %s: nothing read: the file holds no frame of the kinds asked for (%s) \n", words_.scanner,
                    kindsAskedFor().c_str());
        census_.tell(words_.scanner, reads, outside);
    } else
        std::printf("      %s: nothing read: its frames of the kinds asked for hold no rows \n", words_.scanner);
    // The file is refused and the command marked failed only when no row at all was read.
    read_.refuse();
    MarkCommandFailed();
}

void StarFrameReader::refuseAtCapacity(int line) {
    // Only the first overflowing line is kept; run stops at the next event.
    if (capacityLine_ == 0) capacityLine_ = line;
}

// One value too few or too many shifts every row after it, as a file cut
// inside a row leaves it, and a value whose quotes the text ends inside is
// no value of the file: the file is refused whole, as a coordinate file cut
// inside a row is, and what its frames before gave goes too.
void StarFrameReader::refuseIfCut(const std::string& why) {
    // An empty reason means the loop was not cut.
    if (why.empty()) return;
    std::printf("      %s: loop '%.*s' of frame '%s' refused: %s: the file is refused, what was held stays as it was "
                "\n",
                words_.scanner, static_cast<int>(StarCategory((*tags_)[0]).size()), (*tags_)[0].c_str(),
                framecode_.c_str(), why.c_str());
    // Once refused, run stops and endLoop does not replay the held rows.
    read_.refuse();
    MarkCommandFailed();
}

namespace {

// A held row: its line, its value count and the size of its values packed,
// a bit per value that is quoted (the lowest bit of the first byte the first
// value's), then its values packed as a tag block holds them.
constexpr size_t kHeadBytes = 3 * sizeof(uint32_t);

// Writes n at `to` and gives the place after it.
char* PutHeldNumber(char* to, uint32_t n) {
    // memcpy lets the number sit at any byte offset in the block.
    std::memcpy(to, &n, sizeof n);
    return to + sizeof n;
}

uint32_t HeldNumberAt(const char* at) {
    uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return n;
}

size_t HeldLength(const StarToken& v) { return std::min<size_t>(v.text.size(), UINT32_MAX); }  // none over MAXTAGLEN

// One bit per value, rounded up: 9 values need 2 bytes.
size_t QuotedMarkBytes(size_t count) { return (count + 7) / 8; }

}  // namespace

void StarFrameReader::HeldLoopRows::add(const std::vector<StarToken>& values, int line) {
    size_t packed = 0;
    // The full size is known before writing. A row of 3 values takes 12 head bytes, 1 mark byte
    // and its packed values.
    for (const StarToken& v : values) packed += PackedSize(HeldLength(v));
    const size_t marks = QuotedMarkBytes(values.size());
    const size_t size = kHeadBytes + marks + packed;
    // A new block is started when the row would exceed the current capacity. It reserves at least
    // the row's size, so the resize below never moves bytes already written.
    if (blocks_.empty() || blocks_.back().size() + size > blocks_.back().capacity()) {
        blocks_.emplace_back().reserve(std::max(kBlock, size));
    }
    // The row's room taken at once (within the block's) and written in
    // place: a row of a large list is read a million times.
    std::string& block = blocks_.back();
    const size_t start = block.size();
    block.resize(start + size);
    char* to = &block[start];
    to = PutHeldNumber(to, static_cast<uint32_t>(line));
    to = PutHeldNumber(to, static_cast<uint32_t>(values.size()));
    to = PutHeldNumber(to, static_cast<uint32_t>(packed));
    char* mark = to;
    std::memset(mark, 0, marks);
    to += marks;
    for (size_t i = 0; i < values.size(); ++i) {
        const StarToken& v = values[i];
        // Value i's bit is bit i%8 of byte i/8.
        if (v.quoted) mark[i / 8] = static_cast<char>(mark[i / 8] | 1 << (i % 8));
        to = PutPacked(to, v.text.data(), HeldLength(v));
    }
    ++rows_;
}

int StarFrameReader::HeldLoopRows::next(std::vector<StarToken>& values, std::vector<std::string_view>& texts,
                                        size_t& longest) {
    // A block is released only when the row after its last is asked for. Views into the row just
    // returned, such as texts and lastPacked_, stay valid until the next call, which must be made
    // no more than rows() times.
    if (readAt_ >= blocks_[readBlock_].size()) {
        std::string().swap(blocks_[readBlock_]);  // its rows were read
        ++readBlock_;
        readAt_ = 0;
    }
    const char* at = blocks_[readBlock_].data() + readAt_;
    const int line = static_cast<int>(HeldNumberAt(at));
    const size_t count = HeldNumberAt(at + sizeof(uint32_t));
    const size_t packed = HeldNumberAt(at + 2 * sizeof(uint32_t));
    const char* marks = at + kHeadBytes;
    at = marks + QuotedMarkBytes(count);
    // lastPacked_ is the row's values exactly as packed, which fillRowBlock can copy without
    // packing them again.
    lastPacked_ = std::string_view(at, packed);
    values.resize(count);
    texts.resize(count);
    longest = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view text = TakePacked(at);
        texts[i] = text;
        values[i].text = text;
        values[i].quoted = (static_cast<unsigned char>(marks[i / 8]) >> (i % 8)) & 1;
        values[i].line = line;
        longest = std::max(longest, text.size());
    }
    // The position moves past the row's last packed value, to the next row's head.
    readAt_ = static_cast<size_t>(at - blocks_[readBlock_].data());
    return line;
}

// A residue name is read as a name, whatever blanks a file padded it with
// ('  G', as builds before wrote a PDB file's column): the row kept and
// written again holds G, as every record does.
void StarFrameReader::bareResidueNames(std::vector<StarToken>& values) {
    for (size_t c : residueNameColumns_) {
        if (c >= values.size()) continue;
        const std::string_view text = rowTexts_[c];
        // Only a name with a blank at either end is trimmed: "  G" becomes "G". Clearing
        // rowAsHeld_ makes fillRowBlock pack the trimmed values instead of the held bytes.
        if (text.empty() || (text.front() != ' ' && text.back() != ' ')) continue;  // the common name, bare
        rowTexts_[c] = TrimmedView(text);
        values[c].text = rowTexts_[c];
        rowAsHeld_ = false;
    }
}

void StarFrameReader::HeldLoopRows::clear() {
    blocks_.clear();
    rows_ = readBlock_ = readAt_ = 0;
}

// The problems met in the loop were told as it was scanned. NEF and
// NMR-STAR close every loop by stop_: a loop of a frame read that the next
// item, loop or frame ends instead is read whole, and named.
void StarFrameReader::endLoop(const StarScanner& scan) {
    // Outside save frames (CIF syntax) a loop needs no stop_.
    if (open_ && !scan.LoopClosedByStop() && !scan.Tags().empty() && !scan.FrameName().empty()) {
        const std::string_view category = StarCategory(scan.Tags()[0].text);
        std::printf("      %s: loop '%.*s' of frame '%s' is not closed by stop_: it ends at line %6d \n",
                    words_.scanner, static_cast<int>(category.size()), category.data(), framecode_.c_str(),
                    scan.Line());
    }
    // The cut check runs before the replay, so a cut loop gives no record.
    if (ownLoop_) refuseIfCut(cut_.atEnd(scan));
    if (ownLoop_ && !read_.refused()) {
        makeRoomForRows(loopRows_.rows());
        std::vector<StarToken> values;
        for (size_t r = 0; r < loopRows_.rows(); ++r) {
            const int line = loopRows_.next(values, rowTexts_, rowLongest_);
            // rowAsHeld_ is set for each row and cleared after the loop, so rows made any other
            // way never reuse lastPacked.
            rowAsHeld_ = true;
            bareResidueNames(values);
            row(values, line);
            ++rowsRead_;
        }
        rowAsHeld_ = false;
    }
    loopRows_.clear();
    ownLoop_ = false;
}

namespace {

// The atom an item names by its last character, after a "_" (1 to 4;
// "atom_name_2" names atom 2); 0 for another item.
int AtomOfIndexedItem(const std::string& item) {
    const size_t n = item.size();
    // "atom_name_2" gives 2, while "atom_name_5" and "atom_name" give 0.
    if (n < 3 || item[n - 2] != '_' || item[n - 1] < '1' || item[n - 1] > '4') return 0;
    return item[n - 1] - '0';
}

std::string WithAtom(std::string name, int atom) {
    const size_t at = name.find('%');
    // Only the first '%' is replaced: "atom_name_%" with 3 gives "atom_name_3". A name without '%'
    // is returned unchanged.
    if (at != std::string::npos) name.replace(at, 1, std::to_string(atom));
    return name;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool StarFrameReader::tagsServeRows(const std::vector<StarToken>& tags, const LoopNeeds& needs, int line) const {
    const std::string_view category = StarCategory(tags[0].text);
    auto refuse = [&](const std::string& tag, const char* what) {
        std::printf("      %s: loop '%.*s' of frame '%s' refused: tag '%s' %s, line %6d \n", words_.scanner,
                    static_cast<int>(category.size()), category.data(), framecode_.c_str(), tag.c_str(), what, line);
        MarkCommandFailed();
        return false;
    };
    std::vector<std::string> items;
    std::unordered_set<std::string> seen;
    for (const StarToken& tag : tags) {
        items.push_back(LowerItem(std::string(tag.text)));
        // Tags are compared by the item LowerItem gives, so a tag repeated in another case is
        // refused too.
        if (!seen.insert(items.back()).second) return refuse(std::string(tag.text), "is repeated");
    }
    // The columns of an atom come for every atom of the row or for none.
    for (size_t i = 0; i < items.size(); ++i) {
        // Example: with needs.atoms 2, a loop holding "_x.atom_name_1" but not "_x.atom_name_2" is
        // refused, naming the missing tag. Items for atoms above needs.atoms are not checked.
        if (AtomOfIndexedItem(items[i]) == 0 || AtomOfIndexedItem(items[i]) > needs.atoms) continue;
        const std::string tag(tags[i].text);
        for (int k = 1; k <= needs.atoms; ++k) {
            std::string sibling = tag;
            sibling.back() = static_cast<char>('0' + k);
            // The sibling's item part is cut from the tag at the item's length and lowered, to
            // match the items in seen.
            if (!seen.count(Lower(sibling.substr(tag.size() - items[i].size())))) return refuse(sibling, "is missing");
        }
    }
    for (const std::vector<const char*>& anyOf : needs.items) {
        const bool perAtom = std::strchr(anyOf[0], '%') != nullptr;
        // A group with '%' is checked once for each atom from 1 to needs.atoms. Another group is
        // checked once, with k 0, which leaves its names unchanged. A group passes when any one of
        // its names is present.
        for (int k = perAtom ? 1 : 0; k <= (perAtom ? needs.atoms : 0); ++k) {
            const bool given = std::any_of(anyOf.begin(), anyOf.end(),
                                           [&](const char* name) { return seen.count(Lower(WithAtom(name, k))) > 0; });
            // The refusal names the group's first name.
            if (!given) return refuse(std::string(category) + "." + WithAtom(anyOf[0], k), "is missing");
        }
    }
    return true;
}

bool StarFrameReader::atomsNamed(const std::vector<std::string_view>& values, int line) const {
    for (size_t k = 1; k < nameColumns_.size(); ++k) {
        const std::vector<int>& columns = nameColumns_[k];
        // A row is refused when every column naming atom k is null; one named column is enough.
        // Atom slot 0 is never checked.
        if (std::any_of(columns.begin(), columns.end(), [&](int c) { return !IsNull(values[c]); })) continue;
        std::printf("      %s: atom %d of the row has no name, row refused, line %6d \n", words_.scanner,
                    static_cast<int>(k), line);
        return false;
    }
    return true;
}

void StarFrameReader::startSection() {
    open_ = true;
    ++sectionsOpened_;
    // Each section numbers its restraints anew and drops rows held from the one before.
    ctpart_ = 0;
    ids_.restart();
    held_.clear();
}

void StarFrameReader::closeSection() {
    held_.clear();
    open_ = ownLoop_ = false;
}

void StarFrameReader::holdTags(const std::vector<StarToken>& tags) {
    // The tag names are shared, so rows held from an earlier loop keep their own tags after tags_
    // is replaced.
    auto names = std::make_shared<std::vector<std::string>>();
    names->reserve(tags.size());
    for (const StarToken& tag : tags) names->emplace_back(tag.text);
    tags_ = std::move(names);
    rowTags_.assignTags(*tags_);
    nameColumns_.assign(1, {});
    freeText_.assign(tags_->size(), false);
    residueNameColumns_.clear();
    for (size_t i = 0; i < tags_->size(); ++i) {
        const std::string item = LowerItem((*tags_)[i]);
        freeText_[i] = IsFreeTextItem(item);
        if (IsResidueNameItem(item)) residueNameColumns_.push_back(i);
        for (const char* prefix : {"atom_name_", "atom_id_", "auth_atom_id_", "pdb_atom_name_"}) {
            const int k = AtomOfItem(item, prefix);
            if (k == 0) continue;
            // A column may name an atom under any of these prefixes, and several columns may name
            // the same atom.
            if (nameColumns_.size() <= static_cast<size_t>(k)) nameColumns_.resize(k + 1);
            nameColumns_[k].push_back(static_cast<int>(i));
        }
    }
}

bool StarFrameReader::rowFits(int line) const {
    // The common case is decided by the longest value alone. Otherwise any value of MAXTAGLEN or
    // more characters refuses the row, unless its column is free text.
    if (rowLongest_ < static_cast<size_t>(MAXTAGLEN)) return true;
    bool fits = true;
    for (size_t i = 0; i < rowTexts_.size() && fits; ++i)
        fits = rowTexts_[i].size() < static_cast<size_t>(MAXTAGLEN) || (i < freeText_.size() && freeText_[i]);
    if (fits) return true;
    std::printf("      %s: a value of more than %d characters, row refused, line %6d \n", words_.scanner, MAXTAGLEN - 1,
                line);
    return false;
}

NefDesc& StarFrameReader::fillRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line,
                                       int number) const {
    b.shareTags(rowTags_);
    // A row as read is packed once, as it was held.
    if (rowAsHeld_ && &values == &rowTexts_) b.assignPacked(loopRows_.lastPacked());
    else
        b.assignValues(values);
    b.ntags = static_cast<int>(values.size());
    b.lineNumber = line;
    b.number = number;
    b.listId = lista;
    b.asRead = 1;
    return b;
}

bool StarFrameReader::continuesRestraint(const std::vector<std::string_view>& values, int& id) {
    idGiven_ = restraintId(values, id);
    // A row without an id takes ctpart_+1, the number of the next restraint in the section. ids_
    // then decides whether the row adds an alternative to the last restraint.
    if (!idGiven_) id = ctpart_ + 1;
    return ids_.continues(idGiven_, id);
}

// The new record's number and the values of the frame it was read in (a
// record is made with the frame's names, or given them before).
template <typename Record>
void StarFrameReader::takeFrame(Record& r, int id) const {
    r.number = id;
    r.listNumber = lista;
    takeFrameValuesInto(r);
}

template <typename Record>
void StarFrameReader::takeFrameValuesInto(Record& r) const {
    SharedText origin = r.origin, potentialType = r.potentialType;
    takeFrameValues(origin, potentialType);
    r.origin = origin;
    r.potentialType = potentialType;
}

void StarFrameReader::distanceRow(const std::vector<std::string_view>& values, int line) {
    if (!atomsNamed(values, line)) return;
    // Pseudo-atoms (Q...) and ROSETTA names (1H...) tell the naming.
    for (int c : atomColumns_) {
        // A 'Q' in any atom name sets CYANA naming and "1H" sets ROSETTA; the later test wins
        // within a row. The choice holds for the rows after.
        if (values[c].find('Q') != std::string_view::npos) ifmt_ = NEF_NAMES_CYANA;
        if (values[c].find("1H") != std::string_view::npos) ifmt_ = NEF_NAMES_ROSETTA;
    }
    int id = 0;
    if (continuesRestraint(values, id)) {
        // A continuing row adds an alternative to the last NOE record, which needs no new record
        // room.
        NoeRecord& r = NOE[noecount];
        makeRowBlock(AddDistanceAlternative(r), values, line, id);
        keepRowBlock(r, r.nef.size() - 1);
    } else if (!RestraintFits(noecount)) {
        return refuseAtCapacity(line);
    } else {
        NoeRecord& r = AppendDistanceRow(framename_, framecode_);
        makeRowBlock(r.nef[0], values, line, id);
        keepRowBlock(r, 0);
        takeFrame(r, id);
        r.idFromFile = idGiven_;
        // ctpart_ counts the restraints started in this section.
        ++ctpart_;
    }
}

void StarFrameReader::dihedralRow(const std::vector<std::string_view>& values, int line) {
    if (!atomsNamed(values, line)) return;
    // The chain is "A" when CyanaDimer is set, and blank otherwise.
    const char* chain = CyanaDimer ? "A" : " ";
    int id = 0;
    if (!continuesRestraint(values, id)) {
        if (!RestraintFits(acocount)) return refuseAtCapacity(line);
        AcoRecord& r = AppendDihedralRow(rowBlock(values, line, id), chain);
        keepRowBlock(r, 0);
        r.listName = framename_;
        r.category = framecode_;
        takeFrame(r, id);
        StartDihedralRow(r, id);
        ++ctpart_;
        return;
    }
    AcoRecord& r = ACO[acocount];
    // Past MAXACOALT alternatives, each further row of the restraint is refused on its own, while
    // the restraint keeps the rows it has.
    if (r.nalt >= MAXACOALT) {
        // Its next rows are refused as well.
        std::printf("      %s: %s restraint %d has %d alternatives, row refused, line %6d \n", words_.scanner,
                    words_.dihedral, id, MAXACOALT, line);
        return;
    }
    AddDihedralAlternative(r, rowBlock(values, line, id), chain);
    keepRowBlock(r, r.nef.size() - 1);
}

void StarFrameReader::holdRow(const std::vector<std::string_view>& values, int line) {
    RowDesc& r = held_.emplace_back(HeldRow(line, framecode_, framename_, tags_, values));
    takeFrameValuesInto(r);
}

void StarFrameReader::holdRdcRow(const std::vector<std::string_view>& values, int line) {
    // Rows held but not yet made records count against capacity as well.
    if (!RestraintFits(sanicount + static_cast<int>(held_.size()))) return refuseAtCapacity(line);
    holdRow(values, line);
    // Held rows share one copy of the tensor until a tensor item changes it; an empty tensor is
    // not attached.
    if (!heldTensor_ && !tensor_.empty()) heldTensor_ = std::make_shared<const RdcListTensor>(tensor_);
    held_.back().tensor = heldTensor_;
}

namespace {

// The field of the tensor an item of an RDC list frame gives, and whether
// it is the author's (NMR-STAR's Tensor_auth_* items, which rule over the
// entity's) or another.
struct TensorItem {
    const char* item;
    std::string RdcListTensor::*field;
    bool rules;
};

// Several items fill the same field. Items that rule always overwrite it, and the others fill it
// only while it is empty. So tensor_auth_asym_id "A" keeps the chain "A" whether
// tensor_entity_assembly_id "1" comes before it or after.
const TensorItem kTensorItems[] = {
    {"tensor_magnitude", &RdcListTensor::magnitude, true},
    {"tensor_rhombicity", &RdcListTensor::rhombicity, true},
    {"tensor_chain_code", &RdcListTensor::chain, true},
    {"tensor_sequence_code", &RdcListTensor::sequence, true},
    {"tensor_residue_name", &RdcListTensor::residue, true},
    {"tensor_auth_asym_id", &RdcListTensor::chain, true},
    {"tensor_auth_seq_id", &RdcListTensor::sequence, true},
    {"tensor_auth_comp_id", &RdcListTensor::residue, true},
    {"tensor_entity_assembly_id", &RdcListTensor::chain, false},
    {"tensor_comp_index_id", &RdcListTensor::sequence, false},
    {"tensor_seq_id", &RdcListTensor::sequence, false},
    {"tensor_comp_id", &RdcListTensor::residue, false},
};

bool IsRdcListItem(std::string_view tag) {
    return StartsWithNoCase(tag, "_nef_rdc_restraint_list.") || StartsWithNoCase(tag, "_RDC_constraint_list.");
}

}  // namespace

bool StarFrameReader::takeTensorItem(std::string_view tag, const StarToken& value) {
    if (!IsRdcListItem(tag)) return false;
    const std::string item = LowerItem(std::string(tag));
    for (const TensorItem& t : kTensorItems) {
        if (item != t.item) continue;
        std::string& field = tensor_.*t.field;
        // A null value leaves the field as it was.
        if (!value.IsNull() && (t.rules || field.empty())) field = std::string(value.text);
        // The shared copy is dropped, so the next held RDC row takes the tensor as it is now.
        heldTensor_.reset();
        return true;
    }
    return false;
}

void StarFrameReader::forgetTensor() {
    tensor_ = RdcListTensor();
    heldTensor_.reset();
}

void StarFrameReader::traceRow(const std::vector<std::string_view>& texts) const {
    // Rows are traced only when DEBUG is -1.
    if (DEBUG != -1) return;
    for (size_t i = 0; i < texts.size(); ++i)
        std::printf("\n       %s: %s", (*tags_)[i].c_str(), std::string(texts[i]).c_str());
    std::printf("\n");
}

void StarFrameReader::traceHeldRows() const {
    if (DEBUG != -1) return;
    for (const RowDesc& r : held_) {
        for (const std::string& v : r.values) std::printf("%8s ", v.c_str());
        std::printf("\n");
    }
}

std::string StarFrameReader::heldLead() const { return std::string("    > ") + words_.parser + " parser: "; }

bool StarFrameReader::beginSummary() const {
    std::printf("\n");
    const bool newNoes = noecount >= firstNoe_, newAcos = acocount >= firstAco_;
    // The summary is skipped when this reader added no NOE or ACO and no RDC is held at all. The
    // atom library is loaded only when a summary is printed.
    if (!newNoes && !newAcos && sanicount <= 0) return false;
    std::printf("    Summary\n");
    LibRecords = NefAtomLibrary();
    return true;
}

// The restraints read that hold alternatives, each counted once however
// many rows gave them (as the writers count the ambiguous ones they write).
int StarFrameReader::restraintsWithAlternatives(bool distances) const {
    int n = 0;
    if (distances)
        for (int i = firstNoe_; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) n += IsAmbiguous(NOE[i]);
    else
        for (int i = firstAco_; i <= acocount && static_cast<size_t>(i) < ACO.size(); ++i) n += ACO[i].nalt > 1;
    return n;
}

void StarFrameReader::summarizeRestraints(bool rdcs, bool dihedrals, bool distances) {
    if (rdcs && sanicount >= 1) {
        AssignSequenceNameToRDC();
        CheckRdcLibraryNames(LibRecords, ifmt_, firstRdc_);
        // The count is of RDCs appended since construction: records firstRdc_ through sanicount.
        const int read = sanicount - firstRdc_ + 1;
        std::printf("    > %s parser: %5d RDC read \n", words_.parser, read);
        SayHeldInAll(heldLead().c_str(), read, sanicount, "RDC");
    }
    if (dihedrals && acocount >= firstAco_) {
        // The dihedrals are interpreted before they are counted and reported.
        interpretDihedrals(firstAco_);
        AcoTrue = 1;
        ReportRestraints(words_.parser, "ACO", acocount - firstAco_ + 1, restraintsWithAlternatives(false));
        SayHeldInAll(heldLead().c_str(), acocount - firstAco_ + 1, acocount, "ACO");
    }
    if (distances && noecount >= firstNoe_) {
        // The distances are interpreted before the library steps, the report and the naming check
        // run.
        interpretDistances(firstNoe_);
        ConsTrue = 1;
        LibraryStepsForNoes(firstNoe_, LibRecords, libraryNaming(), words_.library);
        if (!NOEmatched) WarnNotMatched("noe");
        ReportRestraints(words_.parser, "NOE", noecount - firstNoe_ + 1, restraintsWithAlternatives(true));
        SayHeldInAll(heldLead().c_str(), noecount - firstNoe_ + 1, noecount, "NOE");
        distancesNamed(firstNoe_);
        AssignRestraints(NOE, 1);
    }
    std::printf("\n");
}

}  // namespace quillon
