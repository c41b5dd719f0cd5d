// Which lines join, and what goes between them.
#include "preprocess/line_joining.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

namespace quillo::preprocess {
namespace {

const text::CharModel kUtf8{text::CharSet::Utf8};

TEST(LineJoining, WhichLinesJoin) {
  // Widths are noted per depth: 1 and 2 get some here and 3 gets none, so the depth 3 row must not
  // join even at 66 columns.
  WrapWidths widths;
  noteWidth(widths, 1, 70);
  noteWidth(widths, 1, 120);  // wider than any sender wraps: not the widest
  noteWidth(widths, 2, 30);   // a depth of short lines only
  // The 66 is given by hand, not measured from the text, and lies close to the 70 noted for depth
  // 1.
  const JoinLine wide{1, "送り手が七十桁ほどで折り返した行です", 66};
  struct Case {
    JoinLine first;
    std::string next;
    // With 70 noted, "short line" at 40 plus a blank and the 9 letters of "continued" makes 50,
    // which would have fitted, so that break was meant. At 58, a blank and 20 letters make 79, so
    // that one joins.
    bool joins;
  } cases[] = {
      {wide, "続きの行", true},
      {{1, "short line", 40}, "continued", false},
      // Shorter, but the next word would not have fitted behind it.
      {{1, "a line that stopped early", 58}, "internationalisation", true},
      {wide, " indented", false},
      {wide, "\tcode", false},
      {wide, "@incn(x)", false},
      {wide, "| table |", false},
      {wide, "・項目", false},
      {wide, "- item", false},
      {wide, "12. item", false},
      {wide, "3) item", false},
      {wide, "-- ", false},
      {wide, "", false},
      {{1, "-- ", 66}, "佐藤", false},
      {{2, "短い行ばかりの深さ", 30}, "続き", false},
      {{3, "知らない深さ", 66}, "続き", false},
  };
  for (const Case& c : cases) {
    // The next line takes the first one's depth, so no row fails for a change of depth; the check
    // after the loop covers that.
    JoinLine next{c.first.depth, c.next, 10};
    EXPECT_EQ(joins(widths, c.first, next, kUtf8), c.joins) << c.first.text << " + " << c.next;
  }
  EXPECT_FALSE(joins(widths, wide, JoinLine{2, "深さが違う", 10}, kUtf8));
}

TEST(LineJoining, WhatGoesBetween) {
  struct Case {
    std::string line;
    std::string next;
    // Exactly what is inserted: empty where the lines meet directly or the first already ends in a
    // blank.
    std::string seam;
  } cases[] = {
      {"日本語の行", "続き", ""},
      {"an English", "sentence", " "},
      {"日本語の", "README", ""},
      {"ends with a blank ", "next", ""},
      {"資料はこちら", "https://example.jp/a.pdf", " "},
      {"see https://example.jp/a.pdf", "続き", " "},
      {"連絡は yamada@example.jp", "まで", " "},
      {"café", "au lait", " "},
      {"ｶﾀｶﾅ", "ｶﾀｶﾅ", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(seamBetween(c.line, c.next, kUtf8), c.seam) << c.line << "|" << c.next;
  const text::CharModel sjis{text::CharSet::ShiftJis};
  // The seam depends on the characters at the join, so Shift-JIS bytes need their own model.
  EXPECT_EQ(seamBetween(testing::sj("日本語"), testing::sj("続き"), sjis), "");
  EXPECT_EQ(seamBetween("English", "words", sjis), " ");
}

}  // namespace
}  // namespace quillo::preprocess
