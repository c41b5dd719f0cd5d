#include "postprocess/tokenizer.h"
#include "postprocess/plain_run.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/sjis.h"
#include "support/unicode_test_file.h"
#include "support/utf8_samples.h"
#include "text/sjis.h"

namespace quillo::postprocess {
namespace {

using testing::sj;
using Tokens = std::vector<std::string>;

// Every token up to the end of the line, and the position left there.
Tokens tokens(const std::string& line) {
  Tokens out;
  std::size_t pos = 0;
  for (;;) {
    Token t = nextToken(line, pos);
    if (t.endOfLine) break;
    out.emplace_back(t.text);
    EXPECT_LE(pos, line.size());
  }
  EXPECT_EQ(pos, line.size());
  return out;
}

// No token ends inside a grapheme cluster, whatever its first character:
// every text of Unicode's GraphemeBreakTest.txt, alone and after an ASCII
// word, tokenized from its start.
TEST(NextTokenUtf8, NeverEndsInsideACluster) {
  std::vector<testing::BreakCase> cases = testing::breakCases("GraphemeBreakTest.txt");
  ASSERT_FALSE(cases.empty()) << "no GraphemeBreakTest.txt: run scripts/install-deps";
  for (const testing::BreakCase& c : cases) {
    for (const std::string& before : {std::string(), std::string("ab ")}) {
      std::string line = before + c.text;
      for (std::size_t pos = 0; pos < line.size();) {
        Token t = nextTokenUtf8(line, pos);
        ASSERT_FALSE(t.endOfLine);
        if (pos <= before.size()) continue;
        std::size_t at = pos - before.size();
        EXPECT_EQ(std::find(c.joins.begin(), c.joins.end(), at), c.joins.end())
            << "a token ends at byte " << at << " of " << c.line;
      }
    }
  }
}

TEST(NextToken, ExampleTable) {
  EXPECT_EQ(tokens("Hello, world."), (Tokens{"Hello,", " ", "world."}));
  EXPECT_EQ(tokens("3.14 @sep('-', x) end"), (Tokens{"3.14", " ", "@sep('-', x)", " ", "end"}));
  EXPECT_EQ(tokens(sj("日本語です。")), (Tokens{sj("日"), sj("本"), sj("語"), sj("で"), sj("す"), sj("。")}));
  EXPECT_EQ(tokens("a\tb"), (Tokens{"a", "\t", "b"}));
  EXPECT_EQ(tokens("@f('a)b',c)d"), (Tokens{"@f('a)b',c)", "d"}));
  EXPECT_EQ(tokens("@i+x"), (Tokens{"@i+x"}));
  EXPECT_EQ(tokens(sj("@あ")), (Tokens{"@", sj("あ")}));
  EXPECT_EQ(tokens("abc_def"), (Tokens{"abc", "_", "def"}));
  EXPECT_EQ(tokens(".5"), (Tokens{".", "5"}));
  EXPECT_EQ(tokens(""), Tokens{});
}

TEST(NextToken, EdgeCases) {
  EXPECT_EQ(tokens("@nop\tmore text"), (Tokens{"@nop\tmore", " ", "text"}));
  EXPECT_EQ(tokens("@nop more"), (Tokens{"@nop", " ", "more"}));
  EXPECT_EQ(tokens("@sep(')')"), (Tokens{"@sep(')')"}));
  EXPECT_EQ(tokens("abc(d)"), (Tokens{"abc", "(", "d", ")"}));
  EXPECT_EQ(tokens("\x80\xFD\xFE\xFF"), (Tokens{"\x80", "\xFD", "\xFE", "\xFF"}));
  EXPECT_EQ(tokens("\xB1\xB2"), (Tokens{"\xB1", "\xB2"}));
  std::string word(300, 'w');
  EXPECT_EQ(tokens(word + " x"), (Tokens{word, " ", "x"}));  // never cut
  // A NUL byte is an ordinary byte: a token of its own, no end of line.
  EXPECT_EQ(tokens(std::string("a\0b", 3)), (Tokens{"a", std::string(1, '\0'), "b"}));
  EXPECT_EQ(tokens(std::string("@n\0p", 4)), (Tokens{std::string("@n\0p", 4)}));
}

// A word of any length ends at the first byte that is no word byte, or
// with the line, in either model.
TEST(NextToken, WordsOfEveryLengthEndWhereTheyEnd) {
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string word = "a" + std::string(length - 1, length % 2 == 0 ? '.' : '7');
    for (const std::string after : {" ", "_", "\x80", "@", "\t"}) {
      std::string line = word + after + "z";
      for (bool utf8 : {false, true}) {
        std::size_t position = 0;
        Token token = utf8 ? nextTokenUtf8(line, position) : nextToken(line, position);
        EXPECT_EQ(token.text, word) << length << " " << after << " " << utf8;
        position = 0;
        token = utf8 ? nextTokenUtf8(word, position) : nextToken(word, position);
        EXPECT_EQ(token.text, word) << length << " at the end " << utf8;
      }
    }
  }
}

TEST(NextToken, LineEndsInsideAToken) {
  EXPECT_EQ(tokens("ab\x81"), (Tokens{"ab", "\x81"}));
  EXPECT_EQ(tokens("@setv(rp,60"), (Tokens{"@setv(rp,60"}));
  EXPECT_EQ(tokens("@sep(',x"), (Tokens{"@sep(',x"}));
  EXPECT_EQ(tokens("@sep("), (Tokens{"@sep("}));
  EXPECT_EQ(tokens("@sep('a''b')z"), (Tokens{"@sep('a''b')", "z"}));
}

// Pieces of Shift-JIS lines for runs: long runs of two-byte characters
// ("亜" is two lead-range bytes), second bytes that are "@", "A" or a TAB,
// a lead byte before a blank, words with "," and ".", long and short.
const std::vector<std::string> kRunPieces = {"a",
                                             "Zz09,.quillo/09.example-jp",
                                             "b1",
                                             "x.y",
                                             ",",
                                             ".5",
                                             " ",
                                             "\t",
                                             "@x",
                                             "(",
                                             sj("日"),
                                             sj("「"),
                                             sj("　"),
                                             sj("ァ"),
                                             sj("ア"),
                                             "\x81",
                                             "\x81 ",
                                             "\xB1",
                                             std::string(1, '\0'),
                                             sj("日本語の文章です"),
                                             sj("亜亜亜亜亜亜亜亜亜"),
                                             "\x88\x20",
                                             "\x88\t"};

// A plain run is exactly the tokens, one after the other, that fit in the
// room and that filling places unchanged.
TEST(PlainRunEnd, MatchesTokenByToken) {
  std::mt19937 rng(5);
  const std::vector<std::string>& pieces = kRunPieces;
  const std::string manyStops = sj("一二三四五六七八九十百千万億兆京垓日");
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (int i = 0, n = 12 + round % 24; i < n; ++i) line += pieces[rng() % pieces.size()];
    std::string re = round % 3 == 0   ? ""
                     : round % 7 == 0 ? manyStops
                                      : pieces[rng() % pieces.size()] + pieces[rng() % pieces.size()];
    KinsokuTables tables;
    useLists(tables, "", re);
    const text::CharTable& table = tables.lineEndForbidden;
    std::size_t start = rng() % (line.size() + 1);
    std::size_t room = rng() % (round % 2 != 0 ? 20 : 120);
    // Reference: token by token from `start` (a token boundary or not, the
    // run must stop where the tokenizer's tokens stop fitting).
    std::size_t pos = start, expected = start;
    for (;;) {
      Token t = nextToken(line, pos);
      bool plain = !t.endOfLine && !text::contains(table, t.text) && t.text != "\t" && t.text != sj("　") &&
                   t.text[0] != '@' &&
                   !(t.text.size() == 1 && text::isLeadByte(static_cast<unsigned char>(t.text[0])));
      if (!plain || pos - start > room) break;
      expected = pos;
    }
    EXPECT_EQ(plainRunEnd(line, start, room, tables), expected) << round;
  }
}

// A jump ends where placing token by token stops at a TAB, an "@" word,
// the full-width space or the token that does not fit, less the line-end
// forbidden tokens just before: from every token start of the line, with
// one stops reader going forwards (each way it scans). The stop it knows
// is the next token. The same in UTF-8, over the characters that are not
// plain.
TEST(JumpRun, MatchesTokenByToken) {
  std::vector<bool> wides = {false};
  if (kWideStops) wides.push_back(true);
  std::mt19937 rng(20261220);
  const std::vector<std::string>& pieces = kRunPieces;
  for (int round = 0; round < 1500; ++round) {
    std::string line;
    for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) line += pieces[rng() % pieces.size()];
    std::string re =
        round % 3 == 0 ? "" : pieces[rng() % pieces.size()] + pieces[rng() % pieces.size()] + "a";
    KinsokuTables tables;
    useLists(tables, "", re);
    std::vector<std::size_t> starts{0};
    for (std::size_t pos = 0; !nextToken(line, pos).endOfLine;) starts.push_back(pos);
    for (bool wide : wides) {
      JumpStops stops(line, 0, wide);
      for (std::size_t start : starts) {
        std::size_t room = rng() % (round % 2 != 0 ? 12 : 80);
        std::vector<std::size_t> ends{start};
        for (std::size_t pos = start;;) {
          Token t = nextToken(line, pos);
          bool plain = !t.endOfLine && t.text != "\t" && t.text != sj("　") && t.text[0] != '@' &&
                       !(t.text.size() == 1 && text::isLeadByte(static_cast<unsigned char>(t.text[0])));
          if (!plain || pos - start > room) break;
          ends.push_back(pos);
        }
        while (ends.size() > 1 &&
               text::contains(
                   tables.lineEndForbidden,
                   std::string_view(line).substr(ends[ends.size() - 2], ends.back() - ends[ends.size() - 2])))
          ends.pop_back();
        PlainRun run = jumpRun(line, start, room, tables, stops);
        ASSERT_EQ(run.end, ends.back()) << round << " from " << start << " room " << room;
        ASSERT_EQ(run.columns, run.end - start);
        if (run.stop != 0) {
          std::size_t next = run.end;
          ASSERT_EQ(nextToken(line, next).text, std::string_view(line).substr(run.end, run.stop)) << round;
          ASSERT_GT(next - start, room) << round;  // it does not fit
          ASSERT_FALSE(
              text::contains(tables.lineEndForbidden, std::string_view(line).substr(run.end, run.stop)));
          ASSERT_EQ(run.stopColumns, run.stop);
        }
      }
    }
  }
  // In UTF-8 (jumpRunUtf8), lines of Japanese text with forbidden tokens at
  // every place, and now and then what the plain runs in it leave to the
  // tokens: it may end early there, but never inside a token, after a
  // forbidden one or past a token that is not placed unchanged.
  const std::vector<std::string> simple = {"a",
                                           "b1",
                                           "x.y",
                                           ",",
                                           " ",
                                           "\t",
                                           "@x",
                                           "(",
                                           "日",
                                           "本語を",
                                           "「",
                                           "。",
                                           "、",
                                           "\xE3\x80\x80",
                                           "漢字かな交じり文です",
                                           "ｱ",
                                           "ー",
                                           "3.14"};
  const std::vector<std::string>& hard = testing::hardUtf8();
  // ASCII and wide characters, a cluster, and the blank.
  const std::vector<std::string> lists = {"", "「(", "日「", "本", "a", "(b 「", "か\u3099e\u0301(", "、。"};
  for (int round = 0; round < 3000; ++round) {
    bool exact = round % 2 == 0;
    std::string line;
    for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) {
      const auto& kind = exact || rng() % 4 != 0 ? simple : hard;
      line += kind[rng() % kind.size()];
    }
    if (round % 8 == 1) line += rng() % 2 == 0 ? "\xE3\x81" : "\xE3";
    text::CharModel model{text::CharSet::Utf8,
                          round % 4 < 2 ? text::AmbiguousWidth::Wide : text::AmbiguousWidth::Narrow};
    KinsokuTables tables;
    useLists(tables, "", lists[rng() % lists.size()], model);
    std::vector<std::size_t> starts{0};
    for (std::size_t pos = 0; !nextTokenUtf8(line, pos).endOfLine;) starts.push_back(pos);
    for (std::size_t start : starts) {
      std::size_t room = rng() % (round % 3 != 0 ? 16 : 80);
      bool wide = wides[rng() % wides.size()];
      // The token ends from the start, their columns, and the longest
      // prefix of placed tokens that fits and ends in no forbidden one.
      std::vector<std::size_t> ends{start}, columns{0};
      std::vector<bool> placed, forbidden;
      std::size_t best = 0;
      for (std::size_t pos = start;;) {
        Token t = nextTokenUtf8(line, pos);
        if (t.endOfLine) break;
        ends.push_back(pos);
        columns.push_back(columns.back() + text::columnsOf(t.text, model));
        placed.push_back(t.text != "\t" && t.text != "\xE3\x80\x80" && t.text[0] != '@');
        forbidden.push_back(text::contains(tables.lineEndForbidden, t.text));
        if (!placed.back() || columns.back() > room) break;
        if (!forbidden.back()) best = ends.size() - 1;
      }
      PlainRun run = jumpRunUtf8(line, start, room, tables, wide);
      auto at = std::find(ends.begin(), ends.end(), run.end);
      ASSERT_NE(at, ends.end()) << round << ": inside a token, from " << start << " room " << room;
      auto index = static_cast<std::size_t>(at - ends.begin());
      ASSERT_LE(index, best) << round << " from " << start << " room " << room;
      ASSERT_TRUE(index == 0 || !forbidden[index - 1]) << round << " from " << start;
      ASSERT_EQ(run.columns, columns[index]) << round << " from " << start << " room " << room;
      if (exact) {
        ASSERT_EQ(index, best) << round << " from " << start << " room " << room;
      }
      if (run.stop != 0) {  // the next token, placed unchanged, not forbidden and too wide
        ASSERT_LT(index + 1, ends.size()) << round;
        ASSERT_EQ(run.stop, ends[index + 1] - ends[index]) << round;
        ASSERT_EQ(run.stopColumns, columns[index + 1] - columns[index]) << round;
        ASSERT_TRUE(placed[index] && !forbidden[index]) << round;
        ASSERT_GT(columns[index + 1], room) << round;
      }
    }
  }
}

// Every character of the Basic Multilingual Plane, at a random place among
// kana and kanji: a jump takes it as the tokens do, or stops before it,
// with either ambiguous width and with it in the line-end list or not.
TEST(JumpRun, EveryCharacterAmongKanji) {
  std::mt19937 rng(3);
  const std::string kanji = "日本語の文章です漢字かな交じり文";
  for (auto ambiguous : {text::AmbiguousWidth::Wide, text::AmbiguousWidth::Narrow}) {
    text::CharModel model{text::CharSet::Utf8, ambiguous};
    KinsokuTables plain, forbidding;
    useLists(plain, "", "", model);
    for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
      if (cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
      std::string one = testing::utf8Of(cp);
      useLists(forbidding, "", one, model);
      KinsokuTables& tables = cp % 2 == 0 ? plain : forbidding;
      std::size_t at = 3 * (rng() % 16);  // among the kanji, at a character's start
      std::string line = kanji.substr(0, at) + one + kanji.substr(at) + kanji;
      std::vector<std::size_t> ends{0}, columns{0};
      for (std::size_t pos = 0;;) {
        Token t = nextTokenUtf8(line, pos);
        if (t.endOfLine) break;
        ends.push_back(pos);
        columns.push_back(columns.back() + text::columnsOf(t.text, model));
      }
      std::size_t room = rng() % 2 == 0 ? 80 : at / 3 * 2 + rng() % 6;
      PlainRun run = jumpRunUtf8(line, 0, room, tables, kWideStops && cp % 3 != 0);
      auto end = std::find(ends.begin(), ends.end(), run.end);
      ASSERT_NE(end, ends.end()) << std::hex << static_cast<unsigned>(cp) << ": inside a token";
      ASSERT_EQ(run.columns, columns[static_cast<std::size_t>(end - ends.begin())])
          << std::hex << static_cast<unsigned>(cp);
      ASSERT_LE(run.columns, room) << std::hex << static_cast<unsigned>(cp);
      std::string_view taken = std::string_view(line).substr(0, run.end);
      if (taken.find(one) != std::string_view::npos) {  // then it is placed unchanged, and fits
        ASSERT_TRUE(cp != 0x3000 && cp != '\t' && cp != '@') << std::hex << static_cast<unsigned>(cp);
        ASSERT_FALSE(&tables == &forbidding && taken.ends_with(one)) << std::hex << static_cast<unsigned>(cp);
      }
    }
  }
}

}  // namespace
}  // namespace quillo::postprocess

namespace quillo::postprocess {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// Plain runs key two sequences at once, from eight bytes.
__attribute__((target("bmi2"))) unsigned pextKeys(std::uint64_t eight) {
  return static_cast<unsigned>(_pext_u64(eight, 0x3F3F0F3F3F0Full));
}
#endif

std::uint32_t sequenceOf(std::uint32_t cp) {
  return (0xE0u | cp >> 12) | (0x80u | (cp >> 6 & 0x3Fu)) << 8 | (0x80u | (cp & 0x3Fu)) << 16;
}

// The two ways plain runs key a three-byte character agree, and every
// character has a key of its own.
TEST(NextToken, WideKeysOfEveryThreeByteCharacter) {
  std::vector<bool> seen(1 << 16);
  for (std::uint32_t cp = 0x800; cp <= 0xFFFF; ++cp) {
    std::uint32_t sequence = sequenceOf(cp);
    unsigned key = wideKey(sequence);
    ASSERT_LT(key, 1u << 16);
    EXPECT_FALSE(seen[key]) << std::hex << cp;
    seen[key] = true;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("bmi2")) {
      std::uint32_t other = 0x800 + (0xFFFF - cp);  // a second character behind it
      std::uint64_t eight = sequence | std::uint64_t{sequenceOf(other)} << 24;
      EXPECT_EQ(pextKeys(eight), key | wideKey(sequenceOf(other)) << 16) << std::hex << cp;
    }
#endif
  }
}

// A UTF-8 plain run ends where the tokens stop being plain or fitting, on
// every path, whatever the tables have learnt so far. The run may stop
// short of a word that goes on in a Latin letter, a combining mark or a
// byte that is not UTF-8 (the tokenizer takes those), but never inside a
// token, and its columns are its tokens' columns. The token it says did
// not fit is the next one.
TEST(PlainRunUtf8, MatchesTokenByTokenOnEveryPath) {
  std::mt19937 rng(11);
  const std::vector<std::string> simple = {
      "a", "b1", "x.y",    ",",  " ",  "\t",           "@x",
      "(", "日", "本語を", "「", "。", "\xE3\x80\x80", "漢字かな交じり文です",
      "ｱ"};
  const std::vector<std::string> hard = {"é", "e\xCC\x81", "\xCC\x81", "😀", "①", "\xE3\x81", "\x80",
                                         "\xE0\x80\x80", "\xED\xA0\x80", "👨\u200D👩", "Ａ", "〜",
                                         std::string(1, '\0'),
                                         // Three-byte ones among kana and kanji that are not two plain
                                         // columns: a combining sound mark, narrow and ambiguous ones.
                                         "か\u3099", "\u3099", "\u303F", "\u4DC0", "\u3248"};
  const std::vector<std::string> lists = {"", "「(", "日「", "本", "a"};
  // Each list with ambiguous characters two columns wide, then one.
  std::vector<KinsokuTables> tables(2 * lists.size());
  std::vector<text::CharModel> models;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    models.push_back(
        {text::CharSet::Utf8, i < lists.size() ? text::AmbiguousWidth::Wide : text::AmbiguousWidth::Narrow});
    useLists(tables[i], "", lists[i % lists.size()], models[i]);
  }
  std::vector<WideRunPath> paths = {WideRunPath::Portable};
  if (bestWideRunPath() != WideRunPath::Portable) paths.push_back(bestWideRunPath());
  for (int round = 0; round < 4000; ++round) {
    bool exact = round % 2 == 0;
    std::string line;
    for (int i = 0; i < 16; ++i) {
      const auto& pieces = exact || rng() % 4 != 0 ? simple : hard;
      line += pieces[rng() % pieces.size()];
    }
    // A sequence cut short at the line's end, now and then.
    if (round % 8 == 1) line += rng() % 2 == 0 ? "\xE3\x81" : "\xE3";
    std::size_t which = rng() % tables.size();
    KinsokuTables& t = tables[which];
    const text::CharModel& model = models[which];
    // From a token boundary: the run starts where the filler is.
    std::size_t start = 0;
    for (std::size_t skip = rng() % 6; skip > 0 && start < line.size(); --skip) nextTokenUtf8(line, start);
    std::size_t room = rng() % 48;
    std::vector<std::size_t> ends = {start};
    std::vector<std::size_t> columns = {0};
    std::vector<bool> plains;
    std::size_t longest = 0;  // the index of the longest plain prefix that fits
    for (std::size_t pos = start;;) {
      Token token = nextTokenUtf8(line, pos);
      if (token.endOfLine) break;
      ends.push_back(pos);
      columns.push_back(columns.back() + text::columnsOf(token.text, model));
      bool plain = !text::contains(t.lineEndForbidden, token.text) && token.text != "\t" &&
                   token.text != "\xE3\x80\x80" && token.text[0] != '@';
      plains.push_back(plain);
      if (plain && columns.back() <= room && longest == ends.size() - 2) longest = ends.size() - 1;
    }
    for (WideRunPath path : paths) {
      PlainRun run = plainRunUtf8(line, start, room, t, path);
      auto at = std::find(ends.begin(), ends.end(), run.end);
      ASSERT_NE(at, ends.end()) << "round " << round << ": inside a token";
      std::size_t index = static_cast<std::size_t>(at - ends.begin());
      EXPECT_LE(index, longest) << "round " << round;
      EXPECT_EQ(run.columns, columns[index]) << "round " << round << " [" << line.substr(start) << "] room "
                                             << room << " end " << run.end - start;
      if (run.stop != 0) {  // the token after the run, plain and too wide
        ASSERT_LT(index + 1, ends.size()) << "round " << round;
        EXPECT_EQ(run.stop, ends[index + 1] - ends[index]) << "round " << round;
        EXPECT_EQ(run.stopColumns, columns[index + 1] - columns[index]) << "round " << round;
        EXPECT_TRUE(plains[index]) << "round " << round;
        EXPECT_GT(run.columns + run.stopColumns, room) << "round " << round;
      }
      if (exact) {
        EXPECT_EQ(index, longest) << "round " << round << " path " << static_cast<int>(path);
      }
    }
  }
}

}  // namespace
}  // namespace quillo::postprocess
