/*
 * Pins the edge cases of the small string helpers: what counts as a blank, how numbers are read
 * and written, and what empty or one-character input gives. Each test stands alone and shares no
 * state with the others.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

namespace quillo::text {
namespace {

TEST(Trim, BlanksAreSpaceAndTabOnly) {
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("   \t "), "");
  EXPECT_EQ(trim(std::string(255, ' ')), "");
  // 81 40 is the full-width space of Shift-JIS, which is kept at both ends.
  EXPECT_EQ(trim("\x81\x40x\x81\x40"), "\x81\x40x\x81\x40");
  EXPECT_EQ(trimRight("ab\t "), "ab");
  EXPECT_EQ(trimRight("ab\r"), "ab\r");
  EXPECT_EQ(trimLeft(" \tab "), "ab ");
}

TEST(SplitAt, FirstSeparatorOnly) {
  struct Case {
    const char* s;
    const char* before;
    const char* after;
  };
  // With no separator both halves are empty, so "abc" can't be told from "=" by the result.
  for (const Case& c : {Case{"key=value", "key", "value"}, Case{"a=b=c", "a", "b=c"}, Case{"=x", "", "x"},
                        Case{"abc", "", ""}, Case{"=", "", ""}}) {
    SplitResult r = splitAt(c.s, '=');
    EXPECT_EQ(r.before, c.before) << c.s;
    EXPECT_EQ(r.after, c.after) << c.s;
  }
}

TEST(ParseNumber, WholeTextSignedDecimalWrapping) {
  struct Case {
    const char* s;
    bool ok;
    std::int32_t value;
  };
  // A lone "-" is accepted as 0, while "+" and blanks are refused. Values wrap modulo 2^32:
  // 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31 and gives INT32_MIN.
  for (const Case& c :
       {Case{"", false, 0}, Case{"-", true, 0}, Case{"-12", true, -12}, Case{"007", true, 7},
        Case{"+12", false, 0}, Case{" 1", false, 0}, Case{"1 ", false, 0}, Case{"1.5", false, 0},
        Case{"12a", false, 0}, Case{"4294967297", true, 1}, Case{"2147483648", true, INT32_MIN}}) {
    ParsedNumber n = parseNumber(c.s);
    EXPECT_EQ(n.ok, c.ok) << c.s;
    if (c.ok) {
      EXPECT_EQ(n.value, c.value) << c.s;
    }
  }
}

TEST(FormatNumber, SignColumnThenDigits) {
  EXPECT_EQ(formatNumber(0), " 0");
  EXPECT_EQ(formatNumber(7), " 7");
  EXPECT_EQ(formatNumber(-7), "-7");
  EXPECT_EQ(formatNumber(2147483647), " 2147483647");
  // The column kept for the sign is a blank when the number isn't negative, so trim gives the bare
  // digits.
  EXPECT_EQ(trim(formatNumber(7)), "7");
}

TEST(PadLeft, PadsTrimmedTextNeverCuts) {
  // Blanks go from both ends before the width is filled: "42" needs three to reach 5.
  EXPECT_EQ(padLeft(" 42 ", 5), "   42");
  EXPECT_EQ(padLeft("123456", 5), "123456");
  EXPECT_EQ(padLeft(" 7", 0), "7");
}

TEST(RepeatText, CountsOutsideByteRange) {
  EXPECT_EQ(repeatText("ab", 3), "ababab");
  EXPECT_EQ(repeatText("ab", 0), "");
  EXPECT_EQ(repeatText("", 5), "");
  EXPECT_EQ(repeatText("ab", -1), "");
  EXPECT_EQ(repeatText("ab", 300).size(), 600u);  // no 8-bit wrap, no cut
}

TEST(BaseNameAndUnquote, Examples) {
  EXPECT_EQ(baseName("LETTER.TXT"), "LETTER");
  EXPECT_EQ(baseName("NOEXT"), "NOEXT");
  EXPECT_EQ(baseName(".TXT"), "");
  EXPECT_EQ(unquote("'abc'", '\''), "abc");
  EXPECT_EQ(unquote("'a,b'", '\''), "a,b");
  // A lone quote can't be both the opening and the closing one, yet it still gives an empty text.
  EXPECT_EQ(unquote("'", '\''), "");
  EXPECT_EQ(unquote("''", '\''), "");
  EXPECT_EQ(unquote("'abc", '\''), "'abc");
  EXPECT_EQ(unquote("abc'", '\''), "abc'");
}

}  // namespace
}  // namespace quillo::text
