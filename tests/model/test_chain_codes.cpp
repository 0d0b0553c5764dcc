#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chain_codes.h"
#include "model/read_undo.h"
#include "model/state.h"

using namespace quillon;

namespace {

class ChainCodesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }

    // The chains the codes of one read are held as, and what the read says.
    std::string read(const std::vector<std::string>& codes, std::string* said = nullptr) {
        std::string chains;
        testing::internal::CaptureStdout();
        {
            const ChainCodesOfRead scope;
            for (const std::string& c : codes) chains += ChainOfCode(c);
            SayChainCodesHeld(" reader:");
        }
        const std::string out = testing::internal::GetCapturedStdout();
        if (said) *said = out;
        return chains;
    }
};

// Each case: the reads of one session, in order, and the chains their codes
// are held as.
TEST_F(ChainCodesTest, ALongCodeFallsOnOneChainInEveryReadAndNeverOnAnothersChain) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> reads;
        std::vector<std::string> chains;
    };
    const Case cases[] = {
        {"a model's aaa and a list's aaa meet", {{"aaa"}, {"aaa", "aaa"}}, {"a", "aa"}},
        {"one character is its chain", {{"A", "b", "1"}}, {"Ab1"}},
        {"two codes of one first character", {{"aaa", "abc"}, {"abc", "aaa"}}, {"aA", "Aa"}},
        {"a chain of one character of the read is kept free", {{"a", "aaa"}}, {"aA"}},
        {"the chains of one character given first (an mmCIF read)", {{"A", "B", "AB", "BA"}}, {"ABCD"}},
        {"a chain named alone in an earlier read is free", {{"a"}, {"aaa"}}, {"a", "a"}},
        {"codes of NMR-STAR and XPLOR", {{"PROT", "MOL1", "PRO2"}}, {"PMA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAllStateForTests();
        for (size_t r = 0; r < c.reads.size(); ++r) EXPECT_EQ(read(c.reads[r]), c.chains[r]) << "read " << r + 1;
    }
}

// A read says the longer codes it took once, whatever it met them in; two
// codes of one read on one chain are said; a read that took none says
// nothing.
TEST_F(ChainCodesTest, EveryReadSaysItsLongCodesOnceAndEveryClash) {
    std::string said;
    read({"aaa", "bbb", "aaa", "A"}, &said);
    EXPECT_EQ(said, " reader: chain codes of several characters held as chains of one: aaa as a, bbb as b\n");
    read({"A", "B"}, &said);
    EXPECT_EQ(said, "");
    read({"aaa", "a"}, &said);
    EXPECT_NE(said.find("aaa as a"), std::string::npos) << said;
    EXPECT_NE(said.find("** chain codes a and aaa fall on one chain, a"), std::string::npos) << said;
}

// A refused read gives back the codes it added; one kept keeps them; the
// full reset forgets them all.
TEST_F(ChainCodesTest, ARefusedReadGivesBackItsCodes) {
    testing::internal::CaptureStdout();
    {
        StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
        const ChainCodesOfRead scope;
        EXPECT_EQ(ChainOfCode("bbb"), 'b');
        before.refuse();
    }
    {
        StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
        const ChainCodesOfRead scope;
        EXPECT_EQ(ChainOfCode("bcd"), 'b');  // bbb holds no chain
        before.keep();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read({"bbb"}), "A");
    ResetAllStateForTests();
    EXPECT_EQ(read({"bbb"}), "b");
}

}  // namespace
