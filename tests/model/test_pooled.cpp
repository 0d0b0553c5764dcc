#include <gtest/gtest.h>

#include <string>

#include "model/pooled.h"
#include "model/records.h"

using namespace quillon;

// Pooled texts read as the fixed fields they stand for: equal texts are
// equal whatever they were made from, a text past the width is cut as a
// FixedStr cuts it, and a text taken by reference stays valid while
// thousands of others join the pool.
TEST(PooledStr, ReadsAsItsText) {
    PooledStr<10> a("backbone"), b(std::string("backbone")), c(FixedStr<10>("backboneO"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_EQ(a.str(), "backbone");
    EXPECT_TRUE(c == "backboneO");
    EXPECT_TRUE(a.startsWith("back"));
    EXPECT_TRUE(a.startsWithFour("back"));
    EXPECT_TRUE(a.equalsNoCase("BACKBONE"));
    EXPECT_EQ(PooledStr<4>("metal").str(), "met");
    PooledStr<10> none;
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none == "");
    EXPECT_TRUE(none == PooledStr<10>(""));
    const FixedStr<10>& held = c.text();
    for (int k = 0; k < 5000; ++k) PooledStr<10>(std::to_string(k));
    EXPECT_TRUE(held == "backboneO");
    EXPECT_EQ(PooledStr<10>("4999").str(), "4999");
}

// An atom's names in the ten conventions: one changed, the others kept, and
// atoms named alike hold the same set.
TEST(NameColumns, OneNameChangedTheOthersKept) {
    NameColumns::Names names;
    names[NOM_PDB] = " HB2 ";
    names[NOM_IUPAC] = " HB2 ";
    names[NOM_XPLOR] = " HB2 ";
    NameColumns a, b;
    a.assign(names);
    b.assign(names);
    b.set(NOM_IUPAC, " HB3 ");
    EXPECT_EQ(a[NOM_IUPAC].str(), " HB2 ");
    EXPECT_EQ(b[NOM_IUPAC].str(), " HB3 ");
    EXPECT_EQ(b[NOM_PDB].str(), " HB2 ");
    EXPECT_EQ(b[NOM_CYANA].str(), "");
    b.set(NOM_IUPAC, " HB2 ");
    EXPECT_EQ(&a.all(), &b.all());
    a.clear();
    EXPECT_EQ(a[NOM_PDB].str(), "");
}
