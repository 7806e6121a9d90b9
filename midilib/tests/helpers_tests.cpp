// Integer vectors, percussion names, number parsers and character search.
#include "midilib/c2_vect.h"
#include "midilib/number_parsers.h"
#include "midilib/percussion_names.h"
#include "midilib/string_search.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The steps up to the second division share v, so each expectation builds on the result before it.
TEST(C2VectTests, ArithmeticAndNormalisation)
{
    C2Vect v(3, 4);
    EXPECT_EQ(v.modulus(), 5);
    EXPECT_EQ(v.squareModulus(), 25);
    // Scales to the given length: 3 x 10 / 5 = 6 and 4 x 10 / 5 = 8.
    v.normalise(10);
    EXPECT_EQ(v, C2Vect(6, 8));
    // Dividing by zero must leave the vector as it was.
    v /= 0;
    EXPECT_EQ(v, C2Vect(6, 8));
    // Whole-number division drops the fraction: 6 / 4 gives 1 and 8 / 4 gives 2.
    v /= 4;
    EXPECT_EQ(v, C2Vect(1, 2));
    EXPECT_EQ(C2Vect(1, 0).orthogonal(), C2Vect(0, 1));
    EXPECT_EQ(-C2Vect(1, -2), C2Vect(-1, 2));
    // A zero vector has no length to divide by, so normalising has to leave it at zero.
    C2Vect zero;
    zero.normalise(10);
    EXPECT_EQ(zero, C2Vect(0, 0));
    EXPECT_EQ(C2Vect(2, 3) * 2 - C2Vect(1, 1) + C2Vect(POINT { 5, 5 }), C2Vect(8, 10));
    const POINT p = C2Vect(-7, 9);
    EXPECT_EQ(p.x, -7);
    EXPECT_EQ(p.y, 9);
    C2Vect big(46341, 46341); // its square modulus passes 32 bits
    // 2 x 46341 x 46341 = 4294976562, just over 4294967296, and its root is about 65536.07. A sum
    // wrapped at 32 bits would give a root below 100.
    EXPECT_EQ(big.modulus(), 65536);
}

TEST(PercussionNameTests, SixtyOneNamesFrom27To87)
{
    // The low 16 bits hold the first key and the high 16 bits the last.
    EXPECT_EQ(UntunedPercussionRange(), 27u | (87u << 16));
    EXPECT_EQ(UntunedPercussionName(26), "");
    EXPECT_EQ(UntunedPercussionName(88), "");
    EXPECT_EQ(UntunedPercussionName(27), "High Q");
    EXPECT_EQ(UntunedPercussionName(35), "Accoustic Bass Drum");
    EXPECT_EQ(UntunedPercussionName(37), "Rim shot");
    EXPECT_EQ(UntunedPercussionName(56), "Cow Bell");
    EXPECT_EQ(UntunedPercussionName(87), "Mute Sudro");
    // A set drops duplicates, so a size of 87 - 27 + 1 = 61 shows that no two keys share a name.
    std::set<std::string> names;
    for (int key = 27; key <= 87; ++key)
        names.insert(UntunedPercussionName(key));
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(names.count(""), 0u);
}

TEST(NumberParserTests, SkipSpaceReadWhatFitsAndStop)
{
    EXPECT_EQ(_latoi("  -42x"), -42);
    EXPECT_EQ(_latoi("+17"), 17);
    EXPECT_EQ(_latoi("- 7"), 0); // no space after the sign
    EXPECT_EQ(_latoi("abc"), 0);
    EXPECT_EQ(_latoi(nullptr), 0);
    // Unlike _latoi, _latol accepts a space between the sign and the digits.
    EXPECT_EQ(_latol("- 7"), -7);
    EXPECT_EQ(_latol("\t2147483647"), 2147483647);
    // Wraps at 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(_latow("70000"), 4464);
    // A minus sign is not read as part of the number, so the result is 0 and not a wrapped 65531.
    EXPECT_EQ(_latow("-5"), 0);
    EXPECT_EQ(_latodw(" 4294967295"), 4294967295u);
    EXPECT_EQ(_latox("0x1fZ"), 31);
    EXPECT_EQ(_latox(" 0XAbC"), 0xABC);
    EXPECT_EQ(_latox("12345"), 0x2345); // wraps at 16 bits
    EXPECT_EQ(_latox("0x"), 0);
    EXPECT_EQ(_latodx("FFFFFFFF"), 4294967295u);
    EXPECT_EQ(_latodx("\n0x7fffffff!"), 0x7FFFFFFFu);
}

TEST(StringSearchTests, FirstAndLastCharacter)
{
    const char* dots = "a.b.c";
    EXPECT_EQ(_lstrrchr(dots, '.'), dots + 3);
    EXPECT_EQ(_lstrchr(dots, '.'), dots + 1);
    EXPECT_EQ(_lstrchr(dots, 'z'), nullptr);
    // The terminating zero is not found here, unlike with the standard strchr, whereas _lstrrchr
    // below does return its position.
    EXPECT_EQ(_lstrchr("abc", 0), nullptr);
    const char* abc = "abc";
    EXPECT_EQ(_lstrrchr(abc, 0), abc + 3);
    EXPECT_EQ(_lstrrchr(abc, 'a'), abc);
    const char* accented = "caf\xE9";
    EXPECT_EQ(_lstrchr(accented, 0x1E9), accented + 3); // the low byte counts
    EXPECT_EQ(_lstrchr(nullptr, 'a'), nullptr);
}

} // namespace
