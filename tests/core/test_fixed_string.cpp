#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <utility>

#include "core/fixed_string.h"

using namespace quillon;

namespace {

// Fields short enough to compare as one word, and longer ones, each with
// the same text behind different bytes after its terminator: equal texts
// stay equal, and a difference in any byte of the text is seen.
template <std::size_t N>
void checkComparisons() {
    FixedStr<N> a(" CA"), b(" CA"), other(" CB"), shorter(" C");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.sameBytes(b));
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(a.sameBytes(other));
    EXPECT_FALSE(a == shorter);
    b.data()[N - 1] = 'x';  // a byte past the text's terminator
    EXPECT_FALSE(a.sameBytes(b));
    EXPECT_TRUE(a == b);
}

// A field compared in words that overlap sees a change in any one of its bytes.
template <std::size_t N>
void checkEveryByteCounts() {
    FixedStr<N> a("ABCDEFGHI");
    for (std::size_t k = 0; k < N; ++k) {
        FixedStr<N> b = a;
        EXPECT_TRUE(a.sameBytes(b));
        b.data()[k] ^= 0x20;
        EXPECT_FALSE(a.sameBytes(b)) << "size " << N << ", byte " << k;
    }
}

// Whether startsWithFour takes a text of type T.
template <typename T, typename = void>
struct TakesFour : std::false_type {};
template <typename T>
struct TakesFour<T, std::void_t<decltype(std::declval<const FixedStr<5>&>().startsWithFour(std::declval<T>()))>>
    : std::true_type {};

// The four-character test reads four bytes: a shorter (or longer) literal,
// or a pointer of unknown length, does not compile.
TEST(FixedStr, StartsWithFourTakesExactlyFourCharacters) {
    static_assert(TakesFour<const char(&)[5]>::value, "four characters");
    static_assert(!TakesFour<const char(&)[4]>::value, "three characters");
    static_assert(!TakesFour<const char(&)[6]>::value, "five characters");
    static_assert(!TakesFour<const char*>::value, "a pointer");
    const FixedStr<5> name(" CA ");
    EXPECT_TRUE(name.startsWithFour(" CA "));
    EXPECT_FALSE(name.startsWithFour(" CB "));
}

TEST(FixedStr, SameBytesSeesEveryByteOfEverySize) {
    checkEveryByteCounts<1>();
    checkEveryByteCounts<2>();
    checkEveryByteCounts<3>();
    checkEveryByteCounts<4>();
    checkEveryByteCounts<5>();
    checkEveryByteCounts<6>();
    checkEveryByteCounts<7>();
    checkEveryByteCounts<8>();
    checkEveryByteCounts<10>();
}

TEST(FixedStr, ComparesTextsWhateverLiesAfterTheirEnd) {
    checkComparisons<5>();
    checkComparisons<6>();
    checkComparisons<8>();
    checkComparisons<10>();
}

// A residue name is stored without the blanks of the column it came from,
// by every way of storing it, and cut to its field only after that (a
// padded name of four letters keeps them all); two names stored from texts
// padded unlike hold the same bytes, so the quick comparison finds them
// equal.
TEST(ResidueName, IsStoredWithoutItsColumnsBlanks) {
    const struct {
        const char* text;
        const char* held;
    } cases[] = {{"  G", "G"},      {" DG", "DG"}, {"DG ", "DG"}, {"GLU", "GLU"},
                 {"  5CM ", "5CM"}, {"   ", ""},   {"", ""},      {"  ABCDEF", "ABCD"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(ResidueName(c.text).c_str(), c.held) << c.text;
        ResidueName assigned;
        assigned = std::string(c.text);
        EXPECT_STREQ(assigned.c_str(), c.held) << c.text;
        assigned.assign(c.text, std::strlen(c.text));
        EXPECT_STREQ(assigned.c_str(), c.held) << c.text;
    }
    ResidueName from(" DG"), other("DG  ");
    EXPECT_TRUE(from.sameBytes(other));
    // A length that ends inside the text, as a view of a column gives it.
    ResidueName column;
    column.assign("  G   A", 3);
    EXPECT_STREQ(column.c_str(), "G");
    column.assign(nullptr);
    EXPECT_TRUE(column.empty());
}

}  // namespace
