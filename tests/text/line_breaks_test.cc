#include "text/line_breaks.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <random>
#include <string>
#include <vector>

#include "support/icu_breaks.h"
#include "support/sjis.h"
#include "support/unicode_test_file.h"
#include "text/sjis.h"

namespace quillo::text {
namespace {

const CharModel kUtf8{CharSet::Utf8};

std::vector<std::size_t> offsetsOf(const std::vector<std::uint8_t>& at) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < at.size(); ++i) {
    if (at[i]) out.push_back(i);
  }
  return out;
}

// Root rules agree with Unicode's file (7,600-odd cases) but for the 22
// where ICU 72 follows its own number rule (LB25 as a whole number: "-"
// and "." or "," before a digit start one, no break after them), and the
// typesetters' breaks only add opportunities before an opening quotation
// mark or a "/" after a blank, and take away the one after that "/".
TEST(LineBreaks, AgreeWithUnicodesTestFile) {
  std::vector<testing::BreakCase> cases = testing::breakCases("LineBreakTest.txt");
  ASSERT_FALSE(cases.empty()) << "no LineBreakTest.txt: run scripts/install-deps";
  std::vector<std::uint8_t> at;
  std::size_t numberRule = 0, deviating = 0;
  for (const testing::BreakCase& c : cases) {
    findLineBreaks(c.text, kUtf8, BreakRules::Root, false, at);
    if (offsetsOf(at) != c.breaks) {
      ++numberRule;
      for (std::size_t b : c.breaks) {
        if (at[b]) continue;  // ICU only ever leaves a break out, after the start of a number
        std::string_view before(c.text.data(), b);
        if (before.ends_with("\u0308")) before.remove_suffix(2);  // a mark on the sign
        EXPECT_TRUE(before.ends_with('-') || before.ends_with('.') || before.ends_with(',')) << c.line;
      }
      continue;
    }
    findLineBreaks(c.text, kUtf8, BreakRules::Root, true, at);
    bool deviates = false;
    for (std::size_t join : c.joins) {
      if (join == 0 || !at[join]) continue;
      deviates = true;
      EXPECT_TRUE(c.text[join] == '"' || c.text[join] == '/' || c.text.compare(join, 3, "\u201C") == 0 ||
                  c.text.compare(join, 3, "\u2018") == 0)
          << c.line;
    }
    for (std::size_t b : c.breaks) {
      if (at[b]) continue;
      deviates = true;  // a path's root "/" after a blank keeps what follows
      EXPECT_TRUE(b >= 2 && c.text[b - 1] == '/' && (c.text[b - 2] == ' ' || c.text[b - 2] == '\t'))
          << c.line;
    }
    deviating += deviates;
  }
  EXPECT_EQ(numberRule, 22u);
  // The two breaks Japanese typesetters allow take these cases out.
  EXPECT_EQ(deviating, 94u);
}

const char* const kJapanese[] = {
    "設定は /etc/apt/sources.list にあります。",
    "URL は \"http://example.jp/a_b?c=1\" です。",
    "プロキシは \"$http_proxy\" で、ロケールは en_US.UTF-8 か C.UTF-8 です。",
    "more(1) や pam_systemd(8) を、sysfs.txt(.gz) とともに。",
    "使用率は 2% で、……待ちます——ぁぃぅ、ーっ。",
    "「括弧」（全角）と “引用” と 'single' と --force-all と Alt-SysRq。",
    "絵文字 👍🏽 と 👨‍👩‍👧 と 🇯🇵 の後に、ｶﾀｶﾅ と café。",
};

// The strict tailoring is ICU's: the same opportunities, in UTF-8 and in
// the Shift-JIS twin of each line.
TEST(LineBreaks, StrictJapaneseIsIcusAndAlikeInShiftJis) {
  std::vector<std::uint8_t> at;
  for (const char* line : kJapanese) {
    findLineBreaks(line, kUtf8, BreakRules::JapaneseStrict, false, at);
    EXPECT_EQ(offsetsOf(at), testing::icuStrictBreaks(line)) << line;
  }
  for (const char* line : kJapanese) {
    if (std::string_view(line).find("\xF0") != std::string_view::npos) continue;  // emoji: no Shift-JIS twin
    std::string sjis = testing::sj(line);
    std::vector<std::uint8_t> inSjis, inUtf8;
    findLineBreaks(sjis, CharModel{}, BreakRules::JapaneseStrict, true, inSjis);
    findLineBreaks(line, kUtf8, BreakRules::JapaneseStrict, true, inUtf8);
    // Count the opportunities in characters, which both encodings share.
    auto perChar = [](std::string_view s, const CharModel& model, const std::vector<std::uint8_t>& flags) {
      std::vector<bool> out;
      for (std::size_t p = 0; p < s.size();) {
        out.push_back(flags[p] != 0);
        nextChar(s, p, model);
      }
      return out;
    };
    EXPECT_EQ(perChar(sjis, CharModel{}, inSjis), perChar(line, kUtf8, inUtf8)) << line;
  }
}

TEST(LineBreaks, TypesettersBreaks) {
  struct Case {
    const char* text;
    std::size_t at;
    bool typesetters;  // an opportunity with the typesetters' breaks (never without)
  };
  const Case cases[] = {
      {"URL は\"http\"", 7, true},  // an opening '"' after Japanese text
      {"は\"x\"を", 5, false},      // the pair's closing '"': never
      {"x‘引用’", 1, false},        // an initial quote after a Latin letter
      {"a /usr", 2, true},          // "/" after a blank
      {"a/usr", 1, false},          // "/" inside a path
      {"「\"x\"」", 3, false},      // after an opening bracket: never
  };
  std::vector<std::uint8_t> at;
  for (const Case& c : cases) {
    findLineBreaks(c.text, kUtf8, BreakRules::JapaneseStrict, false, at);
    EXPECT_FALSE(at[c.at]) << c.text;
    findLineBreaks(c.text, kUtf8, BreakRules::JapaneseStrict, true, at);
    EXPECT_EQ(at[c.at] != 0, c.typesetters) << c.text;
  }
}

// Where each character of a line starts: a code point (or a byte that
// begins none) in UTF-8, a lead byte with the byte after it in Shift-JIS.
std::vector<std::size_t> charStarts(std::string_view s, const CharModel& model) {
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < s.size();) {
    out.push_back(p);
    if (model.isUtf8()) {
      CodePoint cp = decodeUtf8(s, p);
      p += cp.valid ? cp.length : 1;
    } else {
      p += isLeadByte(static_cast<unsigned char>(s[p])) && p + 1 < s.size() ? 2 : 1;
    }
  }
  return out;
}

// The finder, asked at each character with the one before as its floor and
// again with the line's start, says what the whole line read by ICU says.
void expectFinderAgrees(LineBreakFinder& finder, std::string_view line, const CharModel& model,
                        BreakRules rules, std::string_view what) {
  std::vector<std::uint8_t> whole;
  findLineBreaks(line, model, rules, true, whole);
  finder.reset(line, model);
  std::vector<std::size_t> starts = charStarts(line, model);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_EQ(finder.breaksBefore(starts[i], starts[i - 1]), whole[starts[i]] != 0)
        << what << " @" << starts[i];
    EXPECT_EQ(finder.breaksBefore(starts[i], 0), whole[starts[i]] != 0) << what << " @" << starts[i];
  }
}

TEST(LineBreakFinder, AsksAsTheWholeLineIsRead) {
  LineBreakFinder root(BreakRules::Root), strict;
  for (const testing::BreakCase& c : testing::breakCases("LineBreakTest.txt"))
    expectFinderAgrees(root, c.text, kUtf8, BreakRules::Root, c.line);
  for (const char* line : kJapanese) {
    expectFinderAgrees(strict, line, kUtf8, BreakRules::JapaneseStrict, line);
    if (std::string_view(line).find("\xF0") == std::string_view::npos)
      expectFinderAgrees(strict, testing::sj(line), CharModel{}, BreakRules::JapaneseStrict, line);
  }
  // Generated lines, in both encodings, with bytes that are no character.
  const char* const words[] = {"設定",  "は",   "ー",      "っ",    "。", "、",   "「",  "」",   "（",
                               "）",    "(",    ")",       "\"",    "“",  "”",    " ",   "  ",   "/etc",
                               " /usr", "$x_y", "C.UTF-8", "--a-b", "2%", "……",   "abc", "3.14", "e.g.",
                               "！",    "？",   "ｶﾀ",      "\t",    "　", "¥100", "・"};
  const char* const strays[] = {"\x80", "\xE3\x81", "\xFF", "\x82\xA0"};
  std::mt19937 rng(20261220);
  for (int round = 0; round < 400; ++round) {
    std::string line;
    for (int i = 0, n = static_cast<int>(rng() % 30); i < n; ++i) line += words[rng() % std::size(words)];
    expectFinderAgrees(strict, line, kUtf8, BreakRules::JapaneseStrict, line);
    expectFinderAgrees(strict, testing::sj(line), CharModel{}, BreakRules::JapaneseStrict, line);
    std::string stray = line;
    stray.insert(rng() % (stray.size() + 1), strays[rng() % std::size(strays)]);
    expectFinderAgrees(strict, stray, kUtf8, BreakRules::JapaneseStrict, stray);
    std::string sjisStray = testing::sj(line);
    sjisStray.insert(rng() % (sjisStray.size() + 1), strays[rng() % std::size(strays)]);
    expectFinderAgrees(strict, sjisStray, CharModel{}, BreakRules::JapaneseStrict, line);
  }
}

// Every pair of Line_Break values, a few code points of each, after
// contexts that the rules of a wider reach read (blanks after an opening
// bracket or a quotation mark, a digit, a closing parenthesis), before a
// letter or a digit: the pairs
// the finder settles alone are settled as ICU's iterator settles them.
TEST(LineBreakFinder, EveryPairOfClassesAsIcuSays) {
  std::vector<std::vector<UChar32>> byClass(U_LB_COUNT);
  std::mt19937 rng(20261220);
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    auto& those = byClass[static_cast<std::size_t>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK))];
    // The first two, and two met later at random; every quotation mark,
    // which the Japanese rules treat as brackets when it is not ASCII.
    if (those.size() < 2 || (those.size() < 4 && rng() % 64 == 0) ||
        u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_QUOTATION) {
      those.push_back(c);
    } else if (rng() % 64 == 0 && those.size() == 4) {
      those[2 + rng() % 2] = c;
    }
  }
  auto utf8 = [](UChar32 c) {
    char bytes[4];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    return std::string(bytes, static_cast<std::size_t>(length));
  };
  const char* const contexts[] = {"",    "a",       "日",  " ", "( ", "「 ",
                                  "\" ", "\u201C ", "」 ", "1", ")",  "a\u0301"};
  LineBreakFinder root(BreakRules::Root), strict;
  std::vector<std::uint8_t> whole;
  for (const auto& left : byClass) {
    for (UChar32 a : left) {
      if (a == '\n' || a == '\r') continue;
      for (const auto& right : byClass) {
        for (UChar32 b : right) {
          for (const char* context : contexts) {
            // A digit after: ICU lets "." and "-" begin a number.
            std::string line = std::string(context) + utf8(a) + utf8(b) + (rng() % 2 ? "x" : "1");
            std::size_t at = line.size() - 1 - utf8(b).size();
            for (auto [finder, rules] :
                 {std::pair{&root, BreakRules::Root}, {&strict, BreakRules::JapaneseStrict}}) {
              findLineBreaks(line, kUtf8, rules, true, whole);
              finder->reset(line, kUtf8);
              ASSERT_EQ(finder->breaksBefore(at, at - utf8(a).size()), whole[at] != 0)
                  << std::hex << "U+" << a << " U+" << b << " after \"" << context << "\"";
            }
          }
        }
      }
    }
  }
}

// A long line read from each fresh start (lastFreshStart), with the '"'
// before it counted, breaks where the whole line breaks, whoever asks: the
// whole-line reading or the finder, in both rule sets and encodings. The
// pieces are those whose rules read far back or ahead: blanks after
// brackets and quotation marks, numbers, regional indicators, marks and
// joiners, Hebrew, Thai, hyphens and dashes.
TEST(LineBreaks, AFreshStartReadsAsTheWholeLine) {
  // Pieces both encodings have, then pieces only UTF-8 has.
  const char* const pieces[] = {
      "設定", "は",  "ー",   "っ",  "。",   "、",    "「",      "」",    "（",   "）", "(",   ")",    "\"",
      "“",    "”",   " ",    "   ", "/etc", " /usr", "C.UTF-8", "--a-b", "2%",   "……", "abc", "3.14", "-1",
      "$5",   "1,0", "e.g.", "！",  "？",   "ｶﾀ",    "\t",      "　",    "¥100", "・", "x",   "日本", "ab",
      "々",   "ぁ",  "ゝ",   "——",  "-",    "'",     "[",       "]",     "{",    "}",  "%",   "+",    "#"};
  const char* const utf8Only[] = {"‐",       "‑",      "\u200B",  "\u2060", "\u00A0",   "\u0301",
                                  "a\u0301", "\u200D", "🇯🇵",      "🇯",      "👨\u200D👩", "👍🏻",
                                  "שלום",    "한국어", "ภาษาไทย", "\u2E3A", "·"};
  const char* const strays[] = {"\x80", "\xE3\x81", "\xFF"};
  std::mt19937 rng(20261221);
  LineBreakFinder root(BreakRules::Root), strict;
  auto check = [&](const std::string& line, const CharModel& model, std::string_view what) {
    for (auto [finder, rules] : {std::pair{&root, BreakRules::Root}, {&strict, BreakRules::JapaneseStrict}}) {
      std::vector<std::uint8_t> whole, fresh;
      findLineBreaks(line, model, rules, true, whole);
      for (std::size_t before = line.size();;) {
        std::size_t p = lastFreshStart(line, model, 0, before);
        if (p == std::string_view::npos) break;
        std::string_view rest = std::string_view(line).substr(p);
        bool open = std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(p), '"') % 2 != 0;
        findLineBreaks(rest, model, rules, true, fresh, open);
        finder->reset(rest, model, open);
        std::vector<std::size_t> starts = charStarts(rest, model);
        for (std::size_t i = 1; i < starts.size(); ++i) {
          ASSERT_EQ(fresh[starts[i]], whole[p + starts[i]]) << what << " from " << p << " @" << starts[i];
          ASSERT_EQ(finder->breaksBefore(starts[i], starts[i - 1]), whole[p + starts[i]] != 0)
              << what << " from " << p << " @" << starts[i];
        }
        before = p - 1;
      }
    }
  };
  for (int round = 0; round < 300; ++round) {
    std::string line, sjisable;
    for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) {
      if (rng() % 4 == 0) {
        line += utf8Only[rng() % std::size(utf8Only)];
        continue;
      }
      std::string_view piece = pieces[rng() % std::size(pieces)];
      line += piece;
      sjisable += piece;
    }
    check(line, kUtf8, line);
    std::string stray = line;
    stray.insert(rng() % (stray.size() + 1), strays[rng() % std::size(strays)]);
    check(stray, kUtf8, stray);
    check(testing::sj(sjisable), CharModel{}, sjisable);
  }
}

}  // namespace
}  // namespace quillo::text
