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

}  // namespace
