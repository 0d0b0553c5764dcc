#include "interpreter/cmd_help.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

#include "core/failure.h"
#include "core/paging.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

const char* const kHelpFile = "Orvel_QUILLON.hlp";
constexpr size_t kKeywordLength = 31;
// The file is read in pieces of at most this many characters, newline included.
constexpr int kHelpLinePiece = 94;

// One keyword of the topic tree: the keywords that may follow it, in
// byte-wise order, and where the text of the topic that ends here begins
// (0: the keyword only leads to longer topics).
struct HelpNode {
    std::map<std::string, HelpNode> sub;
    long offset = 0;
};

std::string helpFileName;  // empty until the file is found
HelpNode helpIndex;

std::string asKeyword(const std::string& word) {
    std::string k = word.substr(0, kKeywordLength);
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

bool readPiece(std::FILE* in, std::string& piece) {
    char buf[kHelpLinePiece + 1];
    if (!std::fgets(buf, sizeof buf, in)) return false;
    piece = buf;
    return true;
}

OwnedFile openHelpFile() {
    helpFileName = kHelpFile;
    if (OwnedFile f = OpenInput(helpFileName)) return f;
    if (const char* dir = std::getenv("OrvelPATH")) {
        helpFileName = dir;
        if (!helpFileName.empty() && helpFileName.back() != '/') helpFileName += '/';
        helpFileName += kHelpFile;
        if (OwnedFile f = OpenInput(helpFileName)) return f;
    }
    std::printf("*** Unable to find Orvel_QUILLON.hlp help file!  \n");
    std::printf("*** OrvelPATH is __not__ set, or is set __wrong__\n");
    std::printf("*** Please set OrvelPATH to the place where library");
    std::printf(" files reside\n\n");
    helpFileName.clear();
    return OwnedFile();
}

// Builds the keyword tree: a group of '?' lines opens a topic whose text
// starts right after the group; every line of the group names the topic.
void indexHelpFile(std::FILE* in) {
    std::vector<HelpNode*> group;
    long textStart = 0;
    bool inGroup = false;
    std::string piece;
    auto closeGroup = [&]() {
        for (HelpNode* node : group) node->offset = textStart;
        group.clear();
        inGroup = false;
    };
    while (readPiece(in, piece)) {
        if (piece[0] != '?') {
            if (inGroup) closeGroup();
            continue;
        }
        inGroup = true;
        HelpNode* node = &helpIndex;
        for (const std::string& word : LineWords(piece.substr(1))) node = &node->sub[asKeyword(word)];
        if (node != &helpIndex) group.push_back(node);
        textStart = std::ftell(in);
    }
    if (inGroup) closeGroup();
}

bool helpFileReady() {
    if (!helpFileName.empty()) return true;
    OwnedFile in = openHelpFile();
    if (!in) return false;
    indexHelpFile(in.get());
    return true;
}

// Says that the words typed, up to the one that names nothing, name no
// topic.
void sayNoTopic(const std::string& typed) {
    std::printf("No available help on requested topic!\n");
    std::printf("  > help: `%s' is no topic; help alone lists them\n", typed.c_str());
}

// The keyword of a level that a word names: the same keyword, the only one
// that begins with it, or the keyword of a plural ("hbonds"). Null after the
// message when there is none (naming `typed`, the words typed up to it), or
// several, which it names.
const HelpNode* findKeyword(const std::map<std::string, HelpNode>& level, const std::string& word,
                            const std::string& typed) {
    auto it = level.lower_bound(word);
    if (it != level.end() && it->first == word) return &it->second;
    if (it == level.end() || !StartsWith(it->first, word)) {
        if (word.size() > 1 && word.back() == 'S') return findKeyword(level, word.substr(0, word.size() - 1), typed);
        sayNoTopic(typed);
        return nullptr;
    }
    auto following = std::next(it);
    if (following != level.end() && StartsWith(following->first, word)) {
        std::printf("Ambiguous help topic requested!\n");
        std::printf(" Candidates:");
        for (auto c = it; c != level.end() && StartsWith(c->first, word); ++c) std::printf(" %s", c->first.c_str());
        std::printf("\n");
        return nullptr;
    }
    return &it->second;
}

// Where the text of a topic begins; -1 after a message when there is none.
long topicOffset(const std::string& topic) {
    std::vector<std::string> words = LineWords(topic);
    if (words.empty()) return 0;
    const HelpNode* node = &helpIndex;
    std::string typed;
    for (const std::string& word : words) {
        typed += (typed.empty() ? "" : " ") + word;
        node = findKeyword(node->sub, asKeyword(word), typed);
        if (!node) return -1;
    }
    if (node->offset == 0) {
        sayNoTopic(typed);
        return -1;
    }
    return node->offset;
}

void printTopicText(long offset) {
    OwnedFile file = OpenInput(helpFileName);
    std::FILE* in = file.get();
    if (!in) {
        std::printf("*** Command Error: Unable to reopen help file!\n");
        return;
    }
    std::fseek(in, offset, SEEK_SET);
    Pager pager(stdout, ScreenPageLength(4, 40));
    std::string piece;
    while (readPiece(in, piece) && piece[0] != '?') {
        std::fputs(piece.c_str(), stdout);
        if (!pager.LinePrinted()) break;
    }
}

}  // namespace

bool PrintHelpTopic(const std::string& topic) {
    if (!helpFileReady()) return false;
    if (helpIndex.sub.empty()) return true;
    long offset = topicOffset(topic);
    if (offset < 0) return false;
    printTopicText(offset);
    return true;
}

void ForgetHelpFileForTests() {
    helpFileName.clear();
    helpIndex = HelpNode();
}

void HelpCommand(int) {
    std::printf("\n");
    NoteInHistory(" Help ");
    std::string first = LineWord(Cmnd, 2), second = LineWord(Cmnd, 3);
    if (IsAbsent(first)) {
        first = "help";
        second.clear();
    } else if (IsAbsent(second)) {
        second.clear();
    }
    if (!PrintHelpTopic(first + " " + second)) MarkCommandFailed();
}

void MenuCommand(int) {
    for (int i = 0; i < 59; ++i) std::printf("\n");
    if (!PrintHelpTopic("commands")) MarkCommandFailed();
}

void AuthorCommand(int) { ReissueCommand("help auth"); }

}  // namespace quillon
