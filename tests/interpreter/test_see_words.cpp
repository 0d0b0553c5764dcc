#include <gtest/gtest.h>

#include <string>

#include "interpreter/cmd_see.h"

using namespace quillon;

TEST(SeeViolationWords, KindModeFileAndCutoff) {
    const struct {
        const char *w3, *w4, *w5;
        const char *kind, *mode, *file, *cutoff;
    } cases[] = {
        // A number right after "violation" is the distance cut-off.
        {"0.5", "", "", "", "ave", "", "0.5"},
        // After a kind, a word that is no averaging mode is the file name.
        {"noe", "0.3", "viol.txt", "noe", "ave", "0.3", ""},
        {"noe", "viol.txt", "", "noe", "ave", "viol.txt", ""},
        {"noe", "sum", "out", "noe", "sum", "out", ""},
        {"noe", "", "", "noe", "ave", "", ""},
        {"aco", "cen", "", "aco", "cen", "", ""},
        // A mode in the kind's place.
        {"sum", "out", "", "", "sum", "out", ""},
        // Any other kind is the file.
        {"viol.txt", "", "", "", "ave", "viol.txt", ""},
        {"", "", "", "", "ave", "", ""},
        // Kind and mode words by their first three letters, case ignored.
        {"noe", "SUM", "f", "noe", "SUM", "f", ""},
        {"NOE", "sum", "g", "noe", "sum", "g", ""},
        {"Noes", "Average", "", "noe", "Average", "", ""},
        {"ACO", "", "", "aco", "ave", "", ""},
        {"CENT", "out", "", "", "CENT", "out", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.w3) + " " + c.w4 + " " + c.w5);
        const ViolationWords v = ReadViolationWords(c.w3, c.w4, c.w5);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.mode, c.mode);
        EXPECT_EQ(v.file, c.file);
        EXPECT_EQ(v.cutoff, c.cutoff);
    }
}
