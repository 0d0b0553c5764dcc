#include "model/chain_codes.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/session.h"
#include "model/state_fingerprint.h"

namespace quillon {

namespace {

constexpr std::string_view kFreeChains = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Each chain's own text, for a chain written as itself.
const std::array<std::array<char, 2>, 256> kChainAlone = [] {
    std::array<std::array<char, 2>, 256> texts{};
    for (size_t c = 0; c < texts.size(); ++c) texts[c] = {static_cast<char>(c), '\0'};
    return texts;
}();

struct LongCode {
    char chain = ' ';
    unsigned read = 0;  // the last read that met it
};

// The longer codes given a chain, and the chains they hold; the codes in
// capitals, each with the one code it stands for (empty when it stands for
// several).
struct HeldCodes {
    std::map<std::string, LongCode, std::less<>> longCodes;
    std::array<bool, 256> heldByLong{};
    // The longer code each chain was first given to (empty for none), and
    // the chains a code of one character of the same read names too (the
    // clash said): those are written as themselves.
    std::array<std::string, 256> codeOfChain;
    std::array<bool, 256> namedAlone{};
    std::map<std::string, std::string, std::less<>> inCapitals;
};

struct ChainCodes {
    HeldCodes held;
    // The read in progress: how many are open (one inside another), its
    // number, the codes of one character it met and the longer codes it
    // met since it said them, in the order met.
    int open = 0;
    unsigned read = 1;
    std::array<bool, 256> metAlone{};
    std::vector<std::pair<std::string, char>> metLong;
};

ChainCodes codes;

const ResetHook forgetChainCodes(ResetScope::FullReset, [] { codes = ChainCodes(); });
void HashState(StateHash& h, const LongCode& c) { HashFields(h, c.chain, c.read); }
void HashState(StateHash& h, const HeldCodes& held) { HashFields(h, held.longCodes, held.heldByLong, held.inCapitals); }

const ModuleState chainCodesHeld("chain codes", codes.held);

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

std::string Capitals(std::string_view code) {
    std::string s(code);
    for (char& c : s) c = static_cast<char>(std::toupper(Byte(c)));
    return s;
}

bool Free(char c) { return c > ' ' && !codes.held.heldByLong[Byte(c)] && !codes.metAlone[Byte(c)]; }

// The chain a longer code met for the first time is given.
char NewChainFor(std::string_view code) {
    if (Free(code[0])) return code[0];
    for (char c : kFreeChains)
        if (Free(c)) return c;
    return code[0];  // none left: the clash is said
}

// The chain of a code of several characters, kept apart from the code of
// one that every atom of every row asks for.
char ChainOfLongCode(std::string_view code) {
    auto found = codes.held.longCodes.find(code);
    if (found == codes.held.longCodes.end()) {
        const char chain = NewChainFor(code);
        if (!codes.held.heldByLong[Byte(chain)]) codes.held.codeOfChain[Byte(chain)] = std::string(code);
        codes.held.heldByLong[Byte(chain)] = true;
        found = codes.held.longCodes.emplace(std::string(code), LongCode{chain, 0}).first;
        const auto [capitals, made] = codes.held.inCapitals.emplace(Capitals(code), code);
        if (!made) capitals->second.clear();
    }
    LongCode& entry = found->second;
    if (codes.open && entry.read != codes.read) {
        entry.read = codes.read;
        codes.metLong.emplace_back(found->first, entry.chain);
    }
    return entry.chain;
}

}  // namespace

char ChainOfCode(std::string_view code) {
    if (code.size() != 1) return code.empty() ? ' ' : ChainOfLongCode(code);
    if (codes.open) codes.metAlone[Byte(code[0])] = true;
    return code[0];
}

char ChainHeldFor(std::string_view code) {
    if (code.size() < 2) return code.empty() ? ' ' : code[0];
    const auto found = codes.held.longCodes.find(code);
    return found == codes.held.longCodes.end() ? ' ' : found->second.chain;
}

const char* CodeOfChain(char chain, size_t longest) {
    if (chain == '\0' || chain == ' ') return "A";
    const std::string& code = codes.held.codeOfChain[Byte(chain)];
    const bool own = !code.empty() && code.size() <= longest && !codes.held.namedAlone[Byte(chain)];
    return own ? code.c_str() : kChainAlone[Byte(chain)].data();
}

char ChainOfCodeAnyCase(std::string_view code) {
    if (code.size() > 1) {
        const auto found = codes.held.inCapitals.find(Capitals(code));
        if (found != codes.held.inCapitals.end() && !found->second.empty()) return ChainOfCode(found->second);
    }
    return ChainOfCode(code);
}

void SayChainCodesHeld(const char* lead) {
    if (!codes.metLong.empty()) {
        std::string list;
        for (const auto& [code, chain] : codes.metLong)
            list += (list.empty() ? "" : ", ") + code + " as " + std::string(1, chain);
        std::printf("%s chain codes of several characters held as chains of one: %s\n", lead, list.c_str());
        // Every chain two codes of the read fell on.
        std::map<char, std::string> named;
        for (const auto& [code, chain] : codes.metLong) named[chain] += (named[chain].empty() ? "" : " and ") + code;
        for (auto& [chain, names] : named) {
            const bool alone = codes.metAlone[Byte(chain)];
            if (alone) {
                names = std::string(1, chain) + " and " + names;
                codes.held.namedAlone[Byte(chain)] = true;
            }
            if (alone || names.find(" and ") != std::string::npos)
                std::printf("%s ** chain codes %s fall on one chain, %c: their residues are taken as one chain's\n",
                            lead, names.c_str(), chain);
        }
    }
    codes.metLong.clear();
}

ChainCodesOfRead::ChainCodesOfRead() {
    if (codes.open++ > 0) return;
    ++codes.read;
    codes.metAlone = {};
    codes.metLong.clear();
}

ChainCodesOfRead::~ChainCodesOfRead() {
    if (--codes.open == 0) codes.metAlone = {};
}

}  // namespace quillon
