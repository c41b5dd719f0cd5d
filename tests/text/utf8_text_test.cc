#include "text/utf8_text.h"

#include <iconv.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/unicode_test_file.h"

namespace quillo::text {
namespace {

// The clusters of a text, one string each.
std::vector<std::string> clusters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < s.size();) {
    std::size_t end = clusterEnd(s, at);
    out.emplace_back(s.substr(at, end - at));
    at = end;
  }
  return out;
}

TEST(Utf8Text, ClustersAndWidths) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V clusters;
    std::size_t wide;
    std::size_t narrow;
  };
  const Case cases[] = {
      {"abc", {"a", "b", "c"}, 3, 3},
      {"日本", {"日", "本"}, 4, 4},
      {"e\u0301", {"e\u0301"}, 1, 1},                            // a base and its combining mark
      {"caf\u00e9", {"c", "a", "f", "\u00e9"}, 5, 4},            // é is ambiguous
      {"\U0001F44D\U0001F3FD", {"\U0001F44D\U0001F3FD"}, 2, 2},  // thumbs up, skin tone
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", {"\U0001F468\u200D\U0001F469\u200D\U0001F467"}, 2, 2},
      {"\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8", {"\U0001F1EF\U0001F1F5", "\U0001F1FA\U0001F1F8"}, 4, 4},
      {"\u2764\uFE0F", {"\u2764\uFE0F"}, 2, 2},                      // heart shown as emoji
      {"\U00020BB7", {"\U00020BB7"}, 2, 2},                          // 𠮷
      {"\u301C\uFF5E", {"\u301C", "\uFF5E"}, 4, 4},                  // wave dash, full-width tilde
      {"\uFF71\uFF72", {"\uFF71", "\uFF72"}, 2, 2},                  // half-width katakana
      {"\u25CB\u2460\u03B1", {"\u25CB", "\u2460", "\u03B1"}, 6, 3},  // ○ ① α: ambiguous
      {"\u1100\u1161\u11A8", {"\u1100\u1161\u11A8"}, 2, 2},          // a Hangul syllable in jamo
      {"\u200B", {"\u200B"}, 0, 0},                                  // zero-width space
      {"\r\n", {"\r\n"}, 2, 2},                    // control characters count as their bytes do
      {"a\xE3\x81", {"a", "\xE3", "\x81"}, 3, 3},  // broken bytes stand alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clusters(c.text), c.clusters) << c.text;
    EXPECT_EQ(displayWidth(c.text, AmbiguousWidth::Wide), c.wide) << c.text;
    EXPECT_EQ(displayWidth(c.text, AmbiguousWidth::Narrow), c.narrow) << c.text;
  }
}

// ICU's own answer: its character iterator set on all of the valid text
// from `at` on (a byte that begins no valid sequence stands alone).
std::size_t icuClusterEnd(std::string_view s, std::size_t at) {
  std::size_t end = at;
  while (end < s.size() && decodeUtf8(s, end).valid) end += decodeUtf8(s, end).length;
  if (end == at) return at + 1;
  UErrorCode status = U_ZERO_ERROR;
  static UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  UText* text = utext_openUTF8(nullptr, s.data() + at, static_cast<int64_t>(end - at), &status);
  ubrk_setUText(it, text, &status);
  int32_t boundary = ubrk_following(it, 0);
  utext_close(text);
  EXPECT_TRUE(U_SUCCESS(status));
  return at + static_cast<std::size_t>(boundary);
}

// Clusters end where ICU says, from any code point on: the rules that spare
// ICU most clusters, and the short stretch ICU is shown, change no answer.
// Random texts of the code points each rule is about, and clusters longer
// than any stretch ICU is first shown.
TEST(Utf8Text, ClustersEndWhereIcuSays) {
  const std::string pool[] = {
      "a",          "x",          " ",          "\t",         "\r",       "\n",
      "\x01",       "\u0085",     "\u00AD",     "\u200B",      // controls among them
      "\u0301",     "\u200D",     "\uFE0F",     "\U0001F3FD",  // marks, joiner, skin tone
      "\u0903",     "\u0E33",     "\u0600",                    // spacing marks, prepend
      "\u0915",     "\u094D",     "\u0924",                    // Devanagari: conjuncts
      "\u1100",     "\u1161",     "\u11A8",     "\uAC00",     "\uAC01",   "\uD55C",  // Hangul
      "\U0001F1EF", "\U0001F1F5", "\U0001F468", "\U0001F469", "\u2764",              // flags, pictographs
      "\u3042",     "\u00E9",     "\uFF71",     "\x80",       "\xE3\x81",  // kana, Latin, stray bytes
  };
  std::mt19937 random(20261220);
  std::string marks = "x", family = "\U0001F468", flags, conjunct;
  for (int i = 0; i < 40; ++i) marks += "\u0301";
  for (int i = 0; i < 30; ++i) family += "\u200D\U0001F469";
  for (int i = 0; i < 9; ++i) flags += "\U0001F1EF";
  for (int i = 0; i < 20; ++i) conjunct += "\u0915\u094D";
  std::vector<std::string> texts = {
      marks + "y",
      family + family,
      flags + "x",
      conjunct + "\u0915a",
      "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD",  // skin tones inside a family
      "\u2764\uFE0F\u200D\U0001F525",                    // heart on fire
      "x\u200D\U0001F469\u0301\u200D\U0001F469",         // a joiner after no pictograph
  };
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (std::size_t k = 1 + random() % 12; k > 0; --k) text += pool[random() % std::size(pool)];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (std::size_t at = 0; at < text.size(); at += decodeUtf8(text, at).length) {
      ASSERT_EQ(clusterEnd(text, at), icuClusterEnd(text, at)) << "at " << at << " of " << text;
    }
  }
}

// Unicode's own cases: every cluster boundary of GraphemeBreakTest.txt.
TEST(Utf8Text, ClustersAsUnicodesTestFileSays) {
  std::vector<testing::BreakCase> cases = testing::breakCases("GraphemeBreakTest.txt");
  ASSERT_FALSE(cases.empty()) << "no GraphemeBreakTest.txt: run scripts/install-deps";
  for (const testing::BreakCase& c : cases) {
    std::vector<std::size_t> found{0};
    for (std::size_t at = 0; at < c.text.size();) found.push_back(at = clusterEnd(c.text, at));
    EXPECT_EQ(found, c.breaks) << c.line;
  }
}

TEST(Utf8Text, DecodesOnlyWellFormedSequences) {
  struct Case {
    std::string bytes;
    char32_t value;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'\u00e9', 2, true},
      {"\xE3\x81\x82", U'\u3042', 3, true},
      {"\xF0\xA0\xAE\xB7", U'\U00020BB7', 4, true},
      {"\xC0\xAF", 0, 1, false},          // overlong
      {"\xED\xA0\x80", 0, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 1, false},  // past U+10FFFF
      {"\x81", 0, 1, false},
      {"\xE3\x81", 0, 1, false},
  };
  for (const Case& c : cases) {
    CodePoint cp = decodeUtf8(c.bytes, 0);
    EXPECT_EQ(cp.valid, c.valid) << c.bytes;
    EXPECT_EQ(cp.length, c.length) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(cp.value, c.value) << c.bytes;
    }
  }
}

// Long ASCII stretches are counted sixteen bytes at a time: whatever
// stands at any place in or after one counts as it does on its own, and
// the first bad byte is found wherever it is.
TEST(Utf8Text, AsciiStretchesCountAsTheirClusters) {
  // (the ASCII before a mark is one cluster with it: "#" and U+FE0F U+20E3 a keycap, two columns)
  const std::string pieces[] = {"\u0301", "\uFE0F\u20E3", "\t",     "\x7F", "\x1F",
                                "\u65E5", "\xE3",         "\u00e9", "\r\n", "~ "};
  for (const std::string& piece : pieces) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (std::size_t after : std::initializer_list<std::size_t>{0, 1, 15, 16, 17, 33}) {
        std::string text = std::string(before, '#') + piece + std::string(after, 'z');
        std::size_t wide = 0, narrow = 0;
        for (const std::string& cluster : clusters(text)) {
          wide += displayWidth(cluster, AmbiguousWidth::Wide);
          narrow += displayWidth(cluster, AmbiguousWidth::Narrow);
        }
        EXPECT_EQ(displayWidth(text, AmbiguousWidth::Wide), wide) << before << " " << piece << " " << after;
        EXPECT_EQ(displayWidth(text, AmbiguousWidth::Narrow), narrow) << before << " " << piece;
        std::size_t bad = piece == "\xE3" ? before : std::string_view::npos;
        EXPECT_EQ(firstInvalidUtf8(text), bad) << before << " " << piece << " " << after;
      }
    }
  }
}

// Every character Shift-JIS holds takes as many columns as it has bytes there.
TEST(Utf8Text, ShiftJisCharactersKeepTheirColumns) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  auto check = [&](std::string sjis) {
    char out[16];
    char* in = sjis.data();
    char* put = out;
    std::size_t inLeft = sjis.size(), outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &put, &outLeft) == static_cast<std::size_t>(-1)) return;
    std::string utf8(out, sizeof out - outLeft);
    ++checked;
    EXPECT_EQ(displayWidth(utf8, AmbiguousWidth::Wide), sjis.size()) << utf8;
  };
  for (int a = 0x20; a < 0xE0; ++a) {
    if (a < 0x7F || a >= 0xA1) check(std::string(1, static_cast<char>(a)));
  }
  for (int a = 0x81; a <= 0xFC; ++a) {
    for (int b = 0x40; b <= 0xFC; ++b) check(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  iconv_close(cd);
  EXPECT_GT(checked, 9000);
}

}  // namespace
}  // namespace quillo::text
