// The chain a file's chain code is held as. Records hold a chain as one
// character; files name chains by codes of several too (mmCIF's
// auth_asym_id and label_asym_id, NEF's chain_code, NMR-STAR's
// Auth_asym_ID, an XPLOR segid, the validator's `aaa`). Every reader takes
// its codes through ChainOfCode(), so that a code falls on the same chain
// whichever file names it: a model's `aaa` and a NEF list's `aaa` meet.
//
// A code of one character is that chain. A longer code is given one
// character the first time it is met, kept for the session (until the full
// reset; a refused read gives back the codes it added): its first
// character, unless a longer code holds that one already or a code of one
// character of the read in progress names it; else the first of A-Z, a-z,
// 0-9 that neither holds. So two longer codes never share a chain. A code
// of one character that a read meets after a longer one of that read was
// given its character is the one clash left, and said.
#pragma once
#include <string>
#include <string_view>

namespace quillon {

// The chain `code` is held as; a blank for an empty code.
char ChainOfCode(std::string_view code);
// The code files named `chain` by, for a writer to give back: the longer
// code held as it, else the chain itself ("A" for a blank), which a chain
// that a code of one character names too (a clash) is written as. `longest`
// bounds the code a form can hold (an XPLOR segid holds 4): a longer one is
// written as the chain. Every writer of a form that holds a code of several
// characters asks it, so a file read and written back keeps its codes.
// Writers ask it for every row: the text returned is held here (until the
// codes are forgotten or given back), never made for the call.
const char* CodeOfChain(char chain, size_t longest = std::string::npos);
// The longest segid XPLOR, CNS and CHARMM take.
constexpr size_t kLongestSegid = 4;

// The same for a reader whose codes know no case (XPLOR's segids, read in
// capitals): a longer code held in another case, when one alone is, names
// its chain (segid AAA is a model's aaa).
char ChainOfCodeAnyCase(std::string_view code);

// The chain a code is held as, without giving it one: a code of one
// character is that chain, a longer code the chain it was given, or a
// blank when it was given none (a file's table that names a chain its
// atoms do not).
char ChainHeldFor(std::string_view code);

// A reader's read, for its time: the codes it meets are its own (those of
// one character keep a longer code off their chain). A read inside another
// (the coordinates of an NMR-STAR file) is part of that one.
class ChainCodesOfRead {
public:
    ChainCodesOfRead();
    ~ChainCodesOfRead();
    ChainCodesOfRead(const ChainCodesOfRead&) = delete;
    ChainCodesOfRead& operator=(const ChainCodesOfRead&) = delete;
};

// Says the longer codes the read in progress took since it last said them,
// and the chains they are held as, and any chain two of its codes fell on;
// `lead` begins each line (the reader's own, "      NEF scanner:").
// Nothing when it took none.
void SayChainCodesHeld(const char* lead);

}  // namespace quillon
