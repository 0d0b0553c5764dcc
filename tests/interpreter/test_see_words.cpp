#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/cmd_see.h"

using namespace quillon;

TEST(SeeViolationWords, CutoffKindModeAndFileInThatOrder) {
    const struct {
        std::vector<std::string> words;
        const char *kind, *mode, *file, *cutoff;
        size_t taken;
    } cases[] = {
        // A number right after "violation" is the distance cut-off, whatever
        // its value: -5 or 1e308 are refused by its range, never files.
        {{"0.5"}, "", "ave", "", "0.5", 1},
        {{"-5"}, "", "ave", "", "-5", 1},
        {{"1e308", "noe"}, "noe", "ave", "", "1e308", 2},
        {{"0.5", "noe", "sum", "v.txt"}, "noe", "sum", "v.txt", "0.5", 4},
        // After a kind, a word that is no averaging mode is the file name,
        // and a word after the file is none of the view's.
        {{"noe", "0.3", "viol.txt"}, "noe", "ave", "0.3", "", 2},
        {{"noe", "viol.txt"}, "noe", "ave", "viol.txt", "", 2},
        {{"noe", "sum", "out"}, "noe", "sum", "out", "", 3},
        {{"noe"}, "noe", "ave", "", "", 1},
        {{"aco", "cen"}, "aco", "cen", "", "", 2},
        // A mode in the kind's place.
        {{"sum", "out"}, "", "sum", "out", "", 2},
        // Any other word is the file.
        {{"viol.txt", "extra"}, "", "ave", "viol.txt", "", 1},
        {{}, "", "ave", "", "", 0},
        // Kind and mode words whole or shortened, case ignored; the mode as
        // the listing names it.
        {{"noe", "SUM", "f"}, "noe", "sum", "f", "", 3},
        {{"NOE", "sum", "g"}, "noe", "sum", "g", "", 3},
        {{"Noes", "Average"}, "noe", "ave", "", "", 2},
        {{"ACO"}, "aco", "ave", "", "", 1},
        {{"CENT", "out"}, "", "cen", "out", "", 2},
        // A word longer than the mode, or than the kind, names neither: it
        // is the file.
        {{"noe", "summit"}, "noe", "ave", "summit", "", 2},
        {{"noesy"}, "", "ave", "noesy", "", 1},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        const ViolationWords v = ReadViolationWords(c.words);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.mode, c.mode);
        EXPECT_EQ(v.file, c.file);
        EXPECT_EQ(v.cutoff, c.cutoff);
        EXPECT_EQ(v.taken, c.taken);
    }
}
