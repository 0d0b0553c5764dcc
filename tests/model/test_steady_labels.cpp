#include <gtest/gtest.h>

#include "model/atom_index.h"
#include "model/resolve.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::BuildModel;

namespace {

class SteadyLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        for (int slot : {1, 2}) BuildModel(slot, {{"ATOM", " N   ", "ALA", "A", 1}, {"ATOM", " CA  ", "ALA", "A", 1}});
    }
};

// A command of the loop that declares itself steady, as a handler does.
template <typename Body>
void steadyCommand(Body body) {
    CommandBegins();
    {
        const SteadyLabels steady;
        body();
    }
    CommandEnds();
}

}  // namespace

// Versions hold within steady commands and from one to the next; a writer
// moves its model on, any other command every model, and none is handed
// out outside a steady command.
TEST_F(SteadyLabelsTest, VersionsMoveOnWithEveryChangeOfLabels) {
    EXPECT_EQ(LabelVersion(1), 0u);
    uint64_t first[3] = {0, 0, 0};
    steadyCommand([&] {
        first[1] = LabelVersion(1);
        first[2] = LabelVersion(2);
    });
    ASSERT_NE(first[1], 0u);
    steadyCommand([&] {
        EXPECT_EQ(LabelVersion(1), first[1]);
        EXPECT_EQ(LabelVersion(2), first[2]);
        ModelAtomsChanged(2);  // as a writer inside a command reports its change
        EXPECT_EQ(LabelVersion(1), first[1]);
        EXPECT_NE(LabelVersion(2), first[2]);
    });
    uint64_t second = 0;
    steadyCommand([&] { second = LabelVersion(1); });
    CommandBegins();  // a command that does not declare itself
    CommandEnds();
    steadyCommand([&] { EXPECT_NE(LabelVersion(1), second); });
}

// Models found laid out alike are told apart once a command renamed an atom
// of one of them.
TEST_F(SteadyLabelsTest, LayoutsFollowRenamedAtoms) {
    std::vector<int> layouts;
    steadyCommand([&] { layouts = ResolutionLayouts(2); });
    EXPECT_EQ(layouts, (std::vector<int>{-1, 0, 0}));
    steadyCommand([&] { layouts = ResolutionLayouts(2); });
    EXPECT_EQ(layouts, (std::vector<int>{-1, 0, 0}));
    CommandBegins();
    MODELS[2].PDB[2].atomName = " CB ";
    CommandEnds();
    steadyCommand([&] { layouts = ResolutionLayouts(2); });
    EXPECT_EQ(layouts, (std::vector<int>{-1, 0, 1}));
}

// The sanitizer build checks that a command declared steady leaves every
// label as it found it: one that renames an atom aborts.
TEST_F(SteadyLabelsTest, ASteadyCommandThatRenamesAnAtomAborts) {
#ifndef QUILLON_LABEL_DIGEST
    GTEST_SKIP() << "the labels are checked in the sanitizer build";
#else
    steadyCommand([] {});  // leaving the labels alone passes
    EXPECT_DEATH(steadyCommand([] { MODELS[2].PDB[2].atomName = " CB "; }),
                 "a command declared steady changed atom labels");
#endif
}
