#include <gtest/gtest.h>

#include <string>

#include "structure/buried_rotamers.h"

using namespace quillon;

// The three staggered wells reach 32 degrees either side of -60, 60 and 180
// (through +-180); the angles between them and the two marks of an angle
// that is none fall in no well. Two models agree on a residue whose angles
// share a well: 70 and 50 do, 95 and 85 do not.
TEST(RotamerWell, StaggeredWellsAndTheGapsBetweenThem) {
    struct Case {
        float chi;
        const char* well;
    } cases[] = {
        {-60.0f, "g+"},  {-92.0f, "g+"}, {-28.0f, "g+"},  {-92.5f, "  "},  {-27.5f, "  "},
        {70.0f, "g-"},   {50.0f, "g-"},  {85.0f, "g-"},   {92.0f, "g-"},   {95.0f, "  "},
        {28.0f, "g-"},   {0.0f, "  "},   {180.0f, "t "},  {-180.0f, "t "}, {148.0f, "t "},
        {-148.0f, "t "}, {147.5f, "  "}, {-120.0f, "  "}, {999.0f, "  "},  {-360.0f, "  "},
    };
    for (const Case& c : cases) EXPECT_STREQ(RotamerWell(c.chi), c.well) << c.chi;
}
