#include "coords/sequence_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/chain_codes.h"
#include "model/library.h"
#include "model/read_undo.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/working_sequence.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"

namespace quillon {

namespace {

// Residues a sequence holds: SeqRes entries 1 to 10,000, the next one a
// sentinel.
constexpr int kMaxSequence = MAXSEQCODES;
constexpr int kSentinel = kMaxSequence + 1;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isGap(char c) { return c == ' ' || c == '\n' || c == '\0'; }
bool isCharge(char c) { return c == '+' || c == '-'; }

// Index in the residue table of a one-letter code or a three-letter name
// (first match); 0 when absent.
int tableIndexOfLetter(char letter) {
    for (int k = 1; k <= NUMaminos && static_cast<size_t>(k) < one_letter.size(); ++k)
        if (one_letter[k].c_str()[0] == letter) return k;
    return 0;
}

int tableIndexOfName(const char* name) {
    for (int k = 1; k <= NUMaminos && static_cast<size_t>(k) < thr_letter.size(); ++k)
        if (std::strncmp(thr_letter[k].c_str(), name, 3) == 0) return k;
    return 0;
}

// A word of one or two letters the residue table names, a nucleotide's (G,
// DG), as the program writes it.
bool isShortResidueName(std::string_view word) {
    if (word.empty() || word.size() > 2 || !isLetter(word[0])) return false;
    return tableIndexOfName(std::string(word).c_str()) != 0;
}

// One residue read: its name, one-letter code and number.
struct ResidueRead {
    std::string name;
    char letter = ' ';
    int number = 0;
};

// The residues after one header of the file (a FASTA or PIR record, or the
// program's own "!SEQRES  A" line; the residues before any header make a
// record too), and the chain codes the header names: none when it names
// none, several for a record of a molecule that is several chains alike.
struct SequenceRecord {
    std::vector<std::string> named;
    int line = 0;  // of its header; 0 for none
    std::vector<ResidueRead> residues;
};

// The chain each record is held as: the one its code names (ChainOfCode()),
// unless an earlier record took it, else the next letter no record names.
struct HeldChain {
    const SequenceRecord* record;
    char chain;
};

class SequenceReader {
public:
    explicit SequenceReader(std::FILE* in) : in_(in) {}
    int run();

private:
    bool readHead();
    bool takeLine(std::string& line);
    bool readLines();
    void startRecord(std::vector<std::string> named);
    void oneLetterLine(const std::string& line);
    void threeLetterLine(const std::string& line);
    bool lineOfShortNames(const std::string& line);
    bool numberedLine(const std::string& line);
    bool add(const char* name, char letter, long long number);
    bool chainsOfRecords(std::vector<HeldChain>& held) const;
    bool restraintsFitSequence() const;
    void restraintsTakeNames() const;
    void holdSequence(const std::vector<HeldChain>& held);
    void list(const std::vector<HeldChain>& held) const;

    std::FILE* in_;
    int lineNumber_ = 0, count_ = 0;
    bool oneLetterMode_ = false, full_ = false;
    bool descriptionNext_ = false;  // the line after a PIR header is its description
    long long first_ = 1, nextNumber_ = 1;
    std::vector<SequenceRecord> records_ = std::vector<SequenceRecord>(1);
    std::vector<std::string> head_;  // the first lines of the file
};

// A PIR entry begins ">P1;" (two letters and a semicolon); FASTA's header
// line is the only line before its sequence.
bool isPirHeader(const std::string& line) { return line.size() >= 4 && line[0] == '>' && line[3] == ';'; }

bool isChainCode(std::string_view code) {
    return !code.empty() && code.size() <= 4 &&
           std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A PDB entry's code: four characters, a digit first (1UBQ, 101m).
bool isPdbCode(std::string_view word) {
    return word.size() == 4 && std::isdigit(static_cast<unsigned char>(word[0])) && isChainCode(word);
}

// The chains a field "Chain A" or "Chains A, B[auth C]" lists, the author's
// code where one is given; none when the header holds no such field.
std::vector<std::string> chainsOfChainField(std::string_view header) {
    std::vector<std::string> codes;
    std::string lower(header);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = lower.find("chain"); at != std::string::npos; at = lower.find("chain", at + 1)) {
        if (at > 0 && header[at - 1] != '|' && header[at - 1] != ' ') continue;
        size_t p = at + 5;
        if (p < header.size() && lower[p] == 's') ++p;
        if (p >= header.size() || header[p] != ' ') continue;
        std::string_view list = header.substr(p + 1);
        list = list.substr(0, list.find('|'));
        for (size_t begin = 0; begin <= list.size();) {
            const size_t comma = std::min(list.find(',', begin), list.size());
            std::string_view item = TrimmedView(list.substr(begin, comma - begin));
            const size_t author = item.find("[auth ");
            if (author != std::string_view::npos) item = item.substr(author + 6, item.find(']', author) - author - 6);
            else
                item = item.substr(0, item.find(' '));
            if (isChainCode(item)) codes.emplace_back(item);
            begin = comma + 1;
        }
        if (!codes.empty()) break;
    }
    return codes;
}

// The chain codes a FASTA or PIR header names: a "Chains" field, the chain
// after a PDB entry's code (>101M:A, >101m_A mol:protein, PIR's >P1;1abcA),
// or a header that is a chain code alone (>A); none for any other
// (>sp|P0CG48|UBQ_HUMAN, the program's own ">Name zqv, , 76 residues|").
std::vector<std::string> ChainCodesOfHeader(const std::string& line) {
    std::string_view header = TrimmedView(std::string_view(line).substr(isPirHeader(line) ? 4 : 1));
    std::vector<std::string> codes = chainsOfChainField(header);
    if (!codes.empty()) return codes;
    const std::string_view word = header.substr(0, header.find_first_of(" \t|"));
    if (word.size() == header.size() && word.size() <= 2 && isChainCode(word)) return {std::string(word)};
    if (word.size() > 5 && isPdbCode(word.substr(0, 4)) && (word[4] == ':' || word[4] == '_') &&
        isChainCode(word.substr(5)))
        return {std::string(word.substr(5))};
    if (isPirHeader(line) && word.size() == 5 && isPdbCode(word.substr(0, 4)) && isChainCode(word.substr(4)))
        return {std::string(word.substr(4))};
    return {};
}

// The chain the program's own "!SEQRES  A   19" line names; none for any
// other line, or one without a chain ("!SEQRES      19").
std::optional<std::string> ChainOfSeqresLine(const std::string& text) {
    if (!StartsWith(text, "!SEQRES")) return std::nullopt;
    std::vector<std::string_view> words;
    LineWordViews(text, words);
    if (words.size() == 3 && isChainCode(words[1])) return std::string(words[1]);
    return std::string();
}

// The starting number answered (1 when none); false when the answer ends
// the command: one that is no number a PDB file can hold is refused (asked
// again at a terminal).
bool startingNumber(long long& first) {
    const AnswerTest isResidueNumber = [&first](std::string& answer) {
        first = 1;
        if (Trimmed(answer).empty()) return true;
        if (const std::optional<int> number = WholeNumberIn(answer, kResidueNumbers)) {
            first = *number;
            return true;
        }
        std::printf("  >READ_sequence: ** `%s' is no residue number (%lld to %lld): nothing read\n", answer.c_str(),
                    kFirstPdbResidueNumber, kLastPdbResidueNumber);
        return false;
    };
    std::string answer;
    if (!AskAccepted("  >READ_sequence: Starting residue number [def:1] ?_: ", answer, isResidueNumber)) return false;
    std::printf("  >READ_sequence: Starting at residue number %lld\n", first);
    return true;
}

// One more residue, numbered `number`, unless the sequence is full (then
// false, after the message).
bool SequenceReader::add(const char* name, char letter, long long number) {
    if (count_ >= kMaxSequence) {
        std::fprintf(stderr, " >READ_sequence: *** Better check sequence file, too many residues \n");
        full_ = true;
        return false;
    }
    ++count_;
    records_.back().residues.push_back({std::string(name, strnlen(name, 3)), letter, static_cast<int>(number)});
    nextNumber_ = number + 1;
    return true;
}

// A header begins the next record, numbered from the starting number again;
// a header after one that gave no residue takes its place.
void SequenceReader::startRecord(std::vector<std::string> named) {
    if (!records_.back().residues.empty()) records_.emplace_back();
    records_.back().named = std::move(named);
    records_.back().line = lineNumber_;
    nextNumber_ = first_;
}

void SequenceReader::oneLetterLine(const std::string& line) {
    for (char c : line) {
        if (!isLetter(c)) continue;
        const int k = tableIndexOfLetter(c);
        if (k == 0) {
            std::printf("\n *warn* problem around line %3d with residue '%c' \n", lineNumber_, c);
            continue;
        }
        if (!add(thr_letter[k].c_str(), c, nextNumber_)) return;
    }
}

// A name is three characters that begin with a letter and are followed by a
// blank, the line end or a charge sign that ends the word; a word of one or
// two letters is no name.
void SequenceReader::threeLetterLine(const std::string& line) {
    const size_t n = line.size();
    auto at = [&](size_t i) { return i < n ? line[i] : '\0'; };
    for (size_t p = 0; p < n; ++p) {
        if (!isLetter(line[p])) continue;
        const bool endsHere = isGap(at(p + 3)) || (isCharge(at(p + 3)) && isGap(at(p + 4)));
        if (!endsHere || isGap(at(p + 1)) || isGap(at(p + 2)) || isCharge(at(p + 2))) continue;
        char name[4] = {line[p], at(p + 1), at(p + 2), '\0'};
        const int k = tableIndexOfName(name);
        if (k == 0) {
            std::printf("\n *warn* problem around line %3d with residue '%s' \n", lineNumber_, name);
            continue;
        }
        if (!add(name, one_letter[k].c_str()[0], nextNumber_)) return;
    }
}

// A line of names of three characters and of nucleotides' shorter names
// (" DG  DC 5CM  DG EDO", the program's own three-letter form of a DNA): a
// word of one or two letters is a name there, where elsewhere it is no name
// (the chain of a SEQRES line). True when the line was one.
bool SequenceReader::lineOfShortNames(const std::string& line) {
    std::vector<std::string_view> words;
    LineWordViews(line, words);
    bool shortName = false;
    for (std::string_view w : words) {
        if (isShortResidueName(w)) shortName = true;
        else if (w.size() != 3)
            return false;
    }
    if (!shortName) return false;
    for (std::string_view w : words) {
        const std::string name(w);
        const int k = tableIndexOfName(name.c_str());
        if (k == 0) std::printf("\n *warn* problem around line %3d with residue '%s' \n", lineNumber_, name.c_str());
        else if (!add(name.c_str(), one_letter[k].c_str()[0], nextNumber_))
            break;
    }
    return true;
}

// A line of a CYANA sequence file that numbers its residue: a residue name
// (a nucleotide's of one or two letters too) and its number, nothing else.
// True when the line was one.
bool SequenceReader::numberedLine(const std::string& line) {
    std::string_view words[3];
    long long number = 0;
    if (SplitWords(line, words, 3) != 2 || !FieldInteger(words[1], number)) return false;
    std::string_view name = words[0];
    if (name.size() == 4 && isCharge(name[3])) name.remove_suffix(1);
    if ((name.size() != 3 || !isLetter(name[0])) && !isShortResidueName(name)) return false;
    const std::string text(name);
    if (!FitsPdbResidueColumns(number)) {
        std::printf("  >READ_sequence: ** residue number %lld at line %d is beyond %lld to %lld: nothing read\n",
                    number, lineNumber_, kFirstPdbResidueNumber, kLastPdbResidueNumber);
        full_ = true;
        return true;
    }
    const int k = tableIndexOfName(text.c_str());
    if (k == 0) {
        std::printf("\n *warn* problem around line %3d with residue '%s' \n", lineNumber_, text.c_str());
        return true;
    }
    add(text.c_str(), one_letter[k].c_str()[0], number);
    return true;
}

// The first lines, kept to be read once they show the file is no other
// reader's: a PDB, mmCIF, NEF or NMR-STAR file would give a residue for
// each of its atom or shift rows, a CYANA restraint list two for each of
// its lines, and an XEASY shift list a warning for each.
bool SequenceReader::readHead() {
    std::string line, head;
    while (static_cast<int>(head_.size()) < kKindLines && ReadWholeLine(in_, line)) {
        head.append(line).push_back('\n');
        head_.push_back(line);
    }
    if (EndedAtLongLine(in_)) return false;  // said: no sequence file
    return !RefusedAsOtherKind(KindOfFileHead(head), {FileKind::CyanaSequence}, "  >READ_sequence:", NoF_seq);
}

// One line of the file; false when the file can hold no more residues.
bool SequenceReader::takeLine(std::string& line) {
    if (++lineNumber_ >= kSentinel) {
        std::fprintf(stderr, " >READ_sequence: *** Better check sequence file, too many residues \n");
        return false;
    }
    if (DEBUG > 1) std::printf("   ** READ_SEQ.debug: ** %s\n", line.c_str());
    if (descriptionNext_) {
        descriptionNext_ = false;
        return true;
    }
    // A ">" header begins a record (a chain); ";" lines are comments of a
    // FASTA file.
    if (!line.empty() && (line[0] == '>' || line[0] == ';')) {
        oneLetterMode_ = true;
        descriptionNext_ = isPirHeader(line);
        if (line[0] == '>') startRecord(ChainCodesOfHeader(line));
        return true;
    }
    for (char& c : line)
        if (c == '\t' || c == '\r') c = ' ';
    const std::string text = Trimmed(line);
    // The chain header ("!SEQRES  A   10") of the program's own three-letter
    // file begins a chain; any other such line is a comment of a CYANA
    // sequence file.
    if (const std::optional<std::string> chain = ChainOfSeqresLine(text)) {
        startRecord(chain->empty() ? std::vector<std::string>() : std::vector<std::string>{*chain});
        return true;
    }
    if (!text.empty() && (text[0] == '#' || text[0] == '!')) return true;
    if (oneLetterMode_) oneLetterLine(line);
    else if (!numberedLine(line) && !lineOfShortNames(line))
        threeLetterLine(line);
    return true;
}

bool SequenceReader::readLines() {
    for (std::string& line : head_)
        if (full_ || !takeLine(line)) return false;
    std::string line;
    while (!full_ && ReadWholeLine(in_, line))
        if (!takeLine(line)) return false;
    return !full_;
}

// Restraints read before take the residue names of the new sequence: a
// restraint naming a residue number no sequence holds refuses the read.
bool SequenceReader::restraintsFitSequence() const {
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) {
        const NoeRecord& r = NOE[i];
        if (r.atom1.empty() || r.atom2.empty()) continue;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        if (a.resNum <= MAXRES && b.resNum <= MAXRES) continue;
        std::printf("  > READ_seq: ** Something incongruent constraint file?!, BUDDY \n");
        std::printf("  > READ_seq: ** residue number .GT. MAXIMUM allowed residues \n");
        std::printf("  > READ_seq: ** can you believe that? .....\n");
        std::printf("  > READ_seq: -> Better check line %d (res. %d or %d) in constr. file \n", i + a.resNum, a.resNum,
                    b.resNum);
        return false;
    }
    return true;
}

void SequenceReader::restraintsTakeNames() const {
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) {
        NoeRecord& r = NOE[i];
        if (r.atom1.empty() || r.atom2.empty()) continue;
        for (AtomDesc* d : {&r.atom1[0], &r.atom2[0]})
            if (d->resOrder >= 0 && d->resOrder < static_cast<int>(SeqRes.size()))
                d->resName.assign(SeqRes[d->resOrder].c_str(), 3);
    }
}

// The chain each record of residues is held as; false, after the line
// that says so, when the records are more chains than a sequence holds.
bool SequenceReader::chainsOfRecords(std::vector<HeldChain>& held) const {
    std::string free;
    for (const char* range : {"AZ", "az", "09"})
        for (char c = range[0]; c <= range[1]; ++c) free += c;
    // The codes of one character first: a longer code takes none of them.
    for (int length : {1, 2})
        for (const SequenceRecord& r : records_)
            for (const std::string& code : r.named)
                if (std::min<size_t>(code.size(), 2) == static_cast<size_t>(length))
                    free.erase(std::remove(free.begin(), free.end(), ChainOfCode(code)), free.end());
    std::string used;
    for (const SequenceRecord& r : records_) {
        if (r.residues.empty()) continue;
        const std::vector<std::string> codes = r.named.empty() ? std::vector<std::string>(1) : r.named;
        for (const std::string& code : codes) {
            char chain = code.empty() ? '\0' : ChainOfCode(code);
            if (used.find(chain) != std::string::npos) chain = '\0';
            if (!chain) {
                if (free.empty()) {
                    std::printf("  >READ_sequence: ** the file holds more records than the %zu chains a sequence "
                                "can be named by: nothing read\n",
                                used.size());
                    return false;
                }
                chain = free[0];
                free.erase(0, 1);
                if (!code.empty())
                    std::printf("  >READ_sequence: the record at line %d names chain %s, as an earlier record does: "
                                "held as chain %c\n",
                                r.line, code.c_str(), chain);
            }
            used += chain;
            held.push_back({&r, chain});
        }
    }
    return true;
}

// The sequence read replaces the one held, NMR-STAR rows of an earlier
// read included.
void SequenceReader::holdSequence(const std::vector<HeldChain>& held) {
    StartSequence();
    ModelRecord& m = MODELS[0];
    if (m.PDB.size() < 2) m.PDB.resize(2);
    SeqResOne.assign(kSentinel + 1, ' ');
    int index = 0, chains = 0;
    for (const HeldChain& h : held)
        for (const ResidueRead& r : h.record->residues) {
            AddSequenceResidue(++index, r.number, ' ', r.name, FixedStr<2>(std::string(1, h.chain)), chains);
            SeqResOne[index] = r.letter;
        }
    m.firstResNum = m.DIH[1].resNum;
    m.lastResNum = m.DIH[index].resNum;
    std::vector<SeqStarRecord>(1).swap(seqstar);
    EndSequence(index, chains);
}

void SequenceReader::list(const std::vector<HeldChain>& held) const {
    const ModelRecord& m = MODELS[0];
    std::printf("  > SEQ_rdr: ");
    for (int i = 1; i <= m.nres; ++i) {
        std::printf("%s ", m.DIH[i].resName.c_str());
        if (i % 20 == 0) std::printf("\n  > SEQ_rdr: ");
    }
    if (held.size() > 1)
        for (const HeldChain& h : held)
            std::printf("\n  > SEQ_rdr: chain %c: %zu residues", h.chain, h.record->residues.size());
    std::printf("\n  > SEQ_rdr: %d residues have been read. Returning to menu \n", m.nres);
}

// Nothing held changes until the file is read whole and fits.
int SequenceReader::run() {
    // The file's kind is named before any question: a script's next line
    // is no answer to a file that is not read.
    if (!readHead() || !startingNumber(first_)) return 0;
    nextNumber_ = first_;
    std::vector<HeldChain> held;
    const ChainCodesOfRead codes;
    if (!readLines() || count_ == 0 || !chainsOfRecords(held)) return 0;
    SayChainCodesHeld("  >READ_sequence:");
    size_t residues = 0;
    for (const HeldChain& h : held) residues += h.record->residues.size();
    if (residues > static_cast<size_t>(kMaxSequence)) {
        std::fprintf(stderr, " >READ_sequence: *** Better check sequence file, too many residues \n");
        return 0;
    }
    if (!restraintsFitSequence()) return 0;
    holdSequence(held);
    restraintsTakeNames();
    list(held);
    return MODELS[0].nres;
}

}  // namespace

int reading_sequence(std::FILE* in) {
    if (!in) return 0;
    const StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    SequenceReader reader(in);
    return reader.run();
}

}  // namespace quillon
