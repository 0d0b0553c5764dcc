#include "core/shared_text.h"

#include <gtest/gtest.h>

#include <string>

using quillon::SharedText;

TEST(SharedText, ACopyKeepsItsValueWhenTheOtherChanges) {
    SharedText a = std::string("nef_distance_restraint_list_d");
    SharedText b = a;
    EXPECT_EQ(a.c_str(), b.c_str());  // one text for both
    b += "_2";
    EXPECT_EQ(a, "nef_distance_restraint_list_d");
    EXPECT_EQ(b, "nef_distance_restraint_list_d_2");
    a = "other";
    EXPECT_EQ(b, "nef_distance_restraint_list_d_2");
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a, "");
    EXPECT_EQ(a.str().size(), 0u);
}

// Records given their list's texts one after another, each made afresh from
// a string, hold each text once.
TEST(SharedText, TextsMadeAlikeOneAfterAnotherShareTheirCharacters) {
    const std::string list = "restraints_of_the_second_list", category = "nef_distance_restraint_list_second";
    SharedText first[3] = {list, category, std::string("unknown")};
    SharedText second[3] = {list, category, std::string("unknown")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i].c_str(), second[i].c_str()) << i;
    EXPECT_NE(first[0].c_str(), first[1].c_str());
}
