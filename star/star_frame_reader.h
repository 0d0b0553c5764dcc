// The walk the NEF and NMR-STAR readers share: the scanner's events handed to
// the reader, the frame and loop being read, restraint rows made records with
// their alternatives, shift and RDC rows held until their frame ends, and the
// summary of what a file added. A reader says which frames and loops it
// reads, how a row keeps its block and how its rows are interpreted. The
// rows of a loop are held as packed copies of their values until the loop
// ends whole; a loop of the reader's kinds cut inside a row, told by
// CutLoopCheck (star/star_scanner.h), refuses the file whole. A row's
// residue names go on without the blanks around them: a row written padded,
// '  G', is kept and written again as G.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/records.h"
#include "restraints/restraint_builder.h"
#include "star/row_fields.h"
#include "star/star_scanner.h"

namespace quillon {

// The naming convention a word (a naming word or a file name) tells for the
// atom names: CYANA when it holds "cya", ROSETTA "ros", else XPLOR/CNS.
int NamingOfWord(const char* word);

// The loops of a STAR text, a line each for a file that gave nothing: each
// loop category with its rows and the line its first loop begins at, and
// whether the reader takes such loops (`reads`: they were then not asked
// for) or not at all. "      SCANNER: the file holds loop _Homonucl_NOE: 24
// rows, its first loop at line 80, which this reader does not take".
// `told`: All for a reader that reads loops outside save frames too; for
// one that reads loops in frames only, FramesOnly says of a loop of its
// kinds outside every frame that it is there, instead of "not asked for",
// and OutsideFrames tells those loops alone (for a file read in part).
enum class LoopsTold { All, FramesOnly, OutsideFrames };
class LoopCensus {
public:
    // Counts the loop or row of a scanner's event.
    void take(StarEvent e, const StarScanner& scan);
    void tell(const char* scanner, const std::function<bool(std::string_view category)>& reads,
              LoopsTold told = LoopsTold::All) const;

private:
    struct Loops {
        std::string category;
        bool outside = false;  // of no save frame
        int rows = 0, firstLine = 0;
    };
    std::vector<Loops> found_;
    Loops* current_ = nullptr;
};
// The census of a text scanned whole, told.
void TellLoopsNotTaken(std::string_view text, const char* scanner,
                       const std::function<bool(std::string_view category)>& reads, LoopsTold told = LoopsTold::All);

// The names of the kinds marked true, joined: "sequence, chemical shifts".
std::string KindsNamed(std::initializer_list<std::pair<bool, const char*>> kinds);

class StarFrameReader {
public:
    virtual ~StarFrameReader() = default;
    // Reads what the scanner gives, from a text in memory or a stream.
    void run(StarScanner& scan);

    // The words of a reader's messages.
    struct Words {
        const char* scanner;   // "NEF scanner"
        const char* parser;    // "NEF", as in "> NEF parser"
        const char* dihedral;  // what the format calls a dihedral restraint
        const char* library;   // the note of the library step of distance restraints
    };

    // What the rows of a loop need of its tags: item names (after the
    // category, case ignored), each a list of names any one of which will
    // do; a "%" in a name stands for each atom number from 1 to `atoms`.
    struct LoopNeeds {
        int atoms = 0;
        std::vector<std::vector<const char*>> items;
    };

protected:
    StarFrameReader(const Words& words, int ifmt, std::string file);

    // The undo of the whole read: a NEF or NMR-STAR file gives any kind of
    // data, its coordinates and restraints read by readers that take part
    // in this read. Made before anything the reader holds.
    StateBeforeRead read_{StateBeforeRead::Unsettled::Keep};

    // Events of the scanner.
    virtual void blockBegin(std::string_view /*name*/) {}
    virtual void frameBegin(std::string_view name) = 0;
    virtual void item(const StarToken& tag, const StarToken& value) = 0;
    virtual void loopBegin(const std::vector<StarToken>& tags, int line) = 0;
    virtual void row(const std::vector<StarToken>& values, int line) = 0;
    virtual void frameEnd() = 0;
    virtual void endOfFile() = 0;

    // Fills a fresh block (made with its defaults) as the block that keeps a
    // row as read (in place: a record's own block, without a copy to move
    // into it).
    virtual void makeRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const = 0;
    NefDesc rowBlock(const std::vector<std::string_view>& values, int line, int number) const {
        NefDesc b;
        makeRowBlock(b, values, line, number);
        return b;
    }
    // The id of a restraint row; false when the loop gives none (each row is
    // then a restraint of its own).
    virtual bool restraintId(const std::vector<std::string_view>& values, int& id) const = 0;
    // A reader keeping a second copy of row block k of a record keeps it here.
    virtual void keepRowBlock(NoeRecord&, size_t) {}
    virtual void keepRowBlock(AcoRecord&, size_t) {}
    // Values of the frame that its records and held rows take.
    virtual void takeFrameValues(SharedText& /*origin*/, SharedText& /*potentialType*/) const {}
    // How the restraints read are interpreted once the file is read.
    virtual void interpretDistances(int first) = 0;
    virtual void interpretDihedrals(int first) = 0;
    virtual int libraryNaming() const { return ifmt_; }
    // Before the `rows` held of the section's own loop are read: a reader
    // makes room for the records they may become.
    virtual void makeRoomForRows(size_t /*rows*/) {}
    virtual void distancesNamed(int /*first*/) {}

    // A section (the rows of a frame the reader takes) opens and closes.
    void startSection();
    void closeSection();

    // Whether the loop's tags serve its rows: every tag once, every item
    // needed there, and an atom column given for one atom given for each.
    // False, after naming the frame and the tag, and with the command marked
    // as failed, when they do not: the loop's rows are then not read.
    bool tagsServeRows(const std::vector<StarToken>& tags, const LoopNeeds& needs, int line) const;
    // Whether every atom of a restraint row has a name; false (the row
    // refused, after a message) when one has none.
    bool atomsNamed(const std::vector<std::string_view>& values, int line) const;
    // The loop's tag names, shared by the blocks of its rows.
    void holdTags(const std::vector<StarToken>& tags);
    // Whether the values of the row given to row() fit the fields that hold
    // them; false (the row refused, after a message) when one exceeds them.
    // A remark (a Details column) is no field of the row's data: it is kept
    // whole, however long, and never costs the row.
    bool rowFits(int line) const;
    // The fields every row block holds.
    NefDesc& fillRowBlock(NefDesc& b, const std::vector<std::string_view>& values, int line, int number) const;

    void distanceRow(const std::vector<std::string_view>& values, int line);
    void dihedralRow(const std::vector<std::string_view>& values, int line);
    void holdRow(const std::vector<std::string_view>& values, int line);
    // An RDC row, held until its frame ends, with the tensor its frame gave.
    void holdRdcRow(const std::vector<std::string_view>& values, int line);
    // An item of an RDC list frame that gives its alignment tensor (NEF's
    // tensor_*, NMR-STAR's Tensor_*), taken for the rows of the frame;
    // false for any other item.
    bool takeTensorItem(std::string_view tag, const StarToken& value);
    // A frame begins: the tensor of the frame before is no longer given.
    void forgetTensor();
    // A row, or the rows held, printed when debugging.
    void traceRow(const std::vector<std::string_view>& texts) const;
    void traceHeldRows() const;

    // The summary of what the file added: false when it added no restraint.
    bool beginSummary() const;
    void summarizeRestraints(bool rdcs, bool dihedrals, bool distances);
    // The beginning of the summary's lines: "    > NEF parser: ".
    std::string heldLead() const;
    int restraintsWithAlternatives(bool distances) const;

    const Words words_;
    int ifmt_;

    // The current frame.
    bool open_ = false;
    // Shared by the records of the frame.
    SharedText framecode_, framename_;

    // The current loop, when it is the open section's own.
    bool ownLoop_ = false;
    std::shared_ptr<const std::vector<std::string>> tags_;
    // The same names as the column names every row block shares, made once
    // a loop rather than looked up again for every row.
    TagBlock rowTags_;
    int idColumn_ = -1;
    std::vector<int> atomColumns_;
    // The columns that name atom k (1 to 4) of a restraint row.
    std::vector<std::vector<int>> nameColumns_;
    // By column: whether it holds free text (a remark), which no length
    // refuses.
    std::vector<bool> freeText_;

    // Restraint frames.
    rows::RowIds ids_;
    int ctpart_ = 0;  // the restraints the frame gave, however many rows each
    const int firstNoe_, firstAco_, firstRdc_;
    const std::string file_;  // the file read, kept with the shifts it gives

    // The texts of the row given to row(), views into the rows held of the
    // loop: no value is copied again on its way to the block that keeps it.
    // Set as the row's values are taken, with the length of its longest.
    std::vector<std::string_view> rowTexts_;
    size_t rowLongest_ = 0;
    // The row's texts are those the loop's rows hold, untouched: its block
    // takes the row's packed values whole.
    bool rowAsHeld_ = false;
    // The columns of the loop that name residues, and the blanks around
    // their values taken off.
    std::vector<size_t> residueNameColumns_;
    void bareResidueNames(std::vector<StarToken>& values);

    // Shift and RDC rows, held until their frame ends.
    std::vector<RowDesc> held_;
    // The tensor the RDC frame gives, and the copy its rows share once one
    // is held.
    RdcListTensor tensor_;
    std::shared_ptr<const RdcListTensor> heldTensor_;

private:
    // True when the row is another alternative of the restraint read last.
    bool continuesRestraint(const std::vector<std::string_view>& values, int& id);
    bool idGiven_ = false;  // the row read last gave its restraint's id
    // The rows of the own loop are read once the loop ended whole; a loop
    // whose values are no multiple of its tags is refused. Meanwhile the
    // rows are held as the scan met them, so that the loop is scanned once
    // (scanning it again cost more than a tenth of a read) and the file's
    // text is never held whole: each value copied, packed as a tag block
    // holds it (the row's block takes them whole) with a bit for its quoted
    // mark, in blocks let go as their rows become records, which take the
    // room they held.
    class HeldLoopRows {
    public:
        void add(const std::vector<StarToken>& values, int line);
        size_t rows() const { return rows_; }
        // The next row in `values` and `texts` (views valid until the next
        // call), and its line; the blocks of the rows before it are let go.
        int next(std::vector<StarToken>& values, std::vector<std::string_view>& texts, size_t& longest);
        // The values of the row next() gave last, packed as a tag block
        // holds them: valid until the next call.
        std::string_view lastPacked() const { return lastPacked_; }
        void clear();

    private:
        static constexpr size_t kBlock = 64 * 1024;
        std::vector<std::string> blocks_;  // a row never straddles two
        size_t rows_ = 0;
        size_t readBlock_ = 0, readAt_ = 0;  // where next() goes on
        std::string_view lastPacked_;
    };
    // A loop of the reader's kinds cut inside a row (`why`, "" when it is
    // not): the file is refused whole.
    void refuseIfCut(const std::string& why);
    CutLoopCheck cut_;
    void endLoop(const StarScanner& scan);
    // A frame of a name an earlier frame of the file has is named (its rows
    // are read, and a shift for an atom held replaces the shift held).
    void noteRepeatedFrame(std::string_view name, int line);
    std::unordered_set<std::string> framesSeen_;
    // A read that took no row of the kinds asked for says why, fails and is
    // refused; one that took rows names the loops it left outside frames.
    void sayIfNothingRead();
    LoopCensus census_;
    // Whether the reader takes the loops of a category, when asked for them.
    virtual bool readsLoop(std::string_view category) const = 0;
    // Whether it takes them outside save frames as well.
    virtual bool readsLoopsOutsideFrames() const { return true; }
    // The kinds the read was asked for, named ("sequence, chemical
    // shifts"), for the line that says the file holds none.
    virtual std::string kindsAskedFor() const = 0;
    // Whether frames of a kind asked for were met and passed over, as the
    // reader said then (a sequence while models are held).
    virtual bool passedOverAsked() const { return false; }
    int sectionsOpened_ = 0;
    long rowsRead_ = 0;  // rows of the sections' own loops given to row()
    HeldLoopRows loopRows_;

    // A list that reaches the capacity refuses the file: what it read goes.
    void refuseAtCapacity(int line);
    RestraintsBeforeRead before_;
    int capacityLine_ = 0;
    template <typename Record>
    void takeFrame(Record& r, int id) const;
    template <typename Record>
    void takeFrameValuesInto(Record& r) const;
};

}  // namespace quillon
