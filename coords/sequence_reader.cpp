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
#include "model/library.h"
#include "model/read_undo.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/residues.h"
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

class SequenceReader {
public:
    explicit SequenceReader(std::FILE* in) : in_(in) {}
    int run();

private:
    bool readHead();
    bool takeLine(std::string& line);
    bool readLines();
    void oneLetterLine(const std::string& line);
    void threeLetterLine(const std::string& line);
    bool lineOfShortNames(const std::string& line);
    bool numberedLine(const std::string& line);
    bool add(const char* name, char letter, long long number);
    bool restraintsTakeNames();
    void fillWorkingModel();
    void list() const;

    std::FILE* in_;
    int lineNumber_ = 0, count_ = 0;
    bool oneLetterMode_ = false, full_ = false;
    bool descriptionNext_ = false;  // the line after a PIR header is its description
    long long nextNumber_ = 1;
    std::vector<int> numbers_ = std::vector<int>(1);  // the residue numbers, from 1
    std::vector<std::string> head_;                   // the first lines of the file
};

// A PIR entry begins ">P1;" (two letters and a semicolon); FASTA's header
// line is the only line before its sequence.
bool isPirHeader(const std::string& line) { return line.size() >= 4 && line[0] == '>' && line[3] == ';'; }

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
    SeqRes[count_].assign(name, 3);
    SeqResOne[count_] = letter;
    numbers_.push_back(static_cast<int>(number));
    nextNumber_ = number + 1;
    return true;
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
    return !RefusedAsOtherKind(KindOfFileHead(head), {}, "  >READ_sequence:", NoF_seq);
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
    if (!line.empty() && (line[0] == '>' || line[0] == ';')) {
        oneLetterMode_ = true;
        descriptionNext_ = isPirHeader(line);
        return true;
    }
    for (char& c : line)
        if (c == '\t' || c == '\r') c = ' ';
    const std::string text = Trimmed(line);
    // A comment of a CYANA sequence file, or the chain header ("!SEQRES  A
    // 10") of the program's own three-letter file.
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

// Restraints read before take the residue names of the new sequence.
bool SequenceReader::restraintsTakeNames() {
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size(); ++i) {
        NoeRecord& r = NOE[i];
        if (r.atom1.empty() || r.atom2.empty()) continue;
        AtomDesc& a = r.atom1[0];
        AtomDesc& b = r.atom2[0];
        if (a.resNum > MAXRES || b.resNum > MAXRES) {
            std::printf("  > READ_seq: ** Something incongruent constraint file?!, BUDDY \n");
            std::printf("  > READ_seq: ** residue number .GT. MAXIMUM allowed residues \n");
            std::printf("  > READ_seq: ** can you believe that? .....\n");
            std::printf("  > READ_seq: -> Better check line %d (res. %d or %d) in constr. file \n", i + a.resNum,
                        a.resNum, b.resNum);
            return false;
        }
        for (AtomDesc* d : {&a, &b})
            if (d->resOrder >= 0 && d->resOrder < static_cast<int>(SeqRes.size()))
                d->resName.assign(SeqRes[d->resOrder].c_str(), 3);
    }
    return true;
}

void SequenceReader::fillWorkingModel() {
    ModelRecord& m = MODELS[0];
    m.nres = count_;
    m.nchains = 1;
    m.chains[1].nres = count_;
    m.DIH.resize(count_ + 2);
    for (int i = 1; i <= count_; ++i) {
        DihedralRecord& r = InitDihedrals(m.DIH[i] = DihedralRecord());
        r.present = true;
        r.resName = SeqRes[i].c_str();
        r.oneLetter.assign(&SeqResOne[i], 1);
        r.chain = "A";
        r.resOrder = i;
        r.resNum = r.resNumRead = numbers_[i];
    }
    InitDihedrals(m.DIH[count_ + 1] = DihedralRecord());
    SetAminoCodes();
}

void SequenceReader::list() const {
    std::printf("  > SEQ_rdr: ");
    for (int i = 1; i <= count_; ++i) {
        std::printf("%s ", SeqRes[i].c_str());
        if (i % 20 == 0) std::printf("\n  > SEQ_rdr: ");
    }
    std::printf("\n  > SEQ_rdr: %d residues have been read. Returning to menu \n", count_);
}

int SequenceReader::run() {
    // The file's kind is named before any question: a script's next line
    // is no answer to a file that is not read.
    if (!readHead() || !startingNumber(nextNumber_)) return 0;
    if (MODELS.empty()) MODELS.resize(1);
    ModelRecord& m = MODELS[0];
    if (m.PDB.size() < 2) m.PDB.resize(2);
    if (m.DIH.empty()) m.DIH.resize(1);
    SeqRes.resize(std::max<size_t>(SeqRes.size(), kSentinel + 1));
    for (int i = 1; i <= kSentinel; ++i) SeqRes[i] = "   ";
    SeqResOne.assign(kSentinel + 1, ' ');

    m.firstResNum = static_cast<int>(nextNumber_);
    if (!readLines()) return 0;
    if (count_ > 0) m.firstResNum = numbers_[1];
    if (noecount > 0 && !restraintsTakeNames()) return 0;
    fillWorkingModel();
    list();
    if (count_ > 0) HaveSequence = 1;
    return count_;
}

}  // namespace

int reading_sequence(std::FILE* in) {
    if (!in) return 0;
    const StateBeforeRead before(kSequenceRead, StateBeforeRead::Unsettled::Keep);
    SequenceReader reader(in);
    return reader.run();
}

}  // namespace quillon
