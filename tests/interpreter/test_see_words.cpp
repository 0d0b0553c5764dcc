#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "interpreter/cmd_see.h"

using namespace quillon;

TEST(SeeViolationWords, KindModeFileAndCutoff) {
    const struct {
        const char *w3, *w4, *w5;
        const char *kind, *mode, *file;
        float cutoff;
    } cases[] = {
        // A number right after "violation" is the distance cut-off.
        {"0.5", "", "", "", "ave", "", 0.5f},
        // After a kind, a word that is no averaging mode is the file name.
        {"noe", "0.3", "viol.txt", "noe", "ave", "0.3", 0.3f},
        {"noe", "viol.txt", "", "noe", "ave", "viol.txt", 0.3f},
        {"noe", "sum", "out", "noe", "sum", "out", 0.3f},
        {"noe", "", "", "noe", "ave", "", 0.3f},
        {"aco", "cen", "", "aco", "cen", "", 0.3f},
        // A mode in the kind's place.
        {"sum", "out", "", "", "sum", "out", 0.3f},
        // Any other kind is the file.
        {"viol.txt", "", "", "", "ave", "viol.txt", 0.3f},
        {"", "", "", "", "ave", "", 0.3f},
        // Kind and mode words by their first three letters, case ignored.
        {"noe", "SUM", "f", "noe", "SUM", "f", 0.3f},
        {"NOE", "sum", "g", "noe", "sum", "g", 0.3f},
        {"Noes", "Average", "", "noe", "Average", "", 0.3f},
        {"ACO", "", "", "aco", "ave", "", 0.3f},
        {"CENT", "out", "", "", "CENT", "out", 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.w3) + " " + c.w4 + " " + c.w5);
        CutUpl = 0.3f;
        const ViolationWords v = ReadViolationWords(c.w3, c.w4, c.w5);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.mode, c.mode);
        EXPECT_EQ(v.file, c.file);
        EXPECT_FLOAT_EQ(CutUpl, c.cutoff);
    }
    CutUpl = 0.3f;
}
