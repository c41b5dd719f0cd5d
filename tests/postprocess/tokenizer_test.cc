#include "postprocess/tokenizer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <gtest/gtest.h>

#include <random>

#include "support/sjis.h"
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

TEST(NextToken, LineEndsInsideAToken) {
  EXPECT_EQ(tokens("ab\x81"), (Tokens{"ab", "\x81"}));
  EXPECT_EQ(tokens("@setv(rp,60"), (Tokens{"@setv(rp,60"}));
  EXPECT_EQ(tokens("@sep(',x"), (Tokens{"@sep(',x"}));
  EXPECT_EQ(tokens("@sep("), (Tokens{"@sep("}));
  EXPECT_EQ(tokens("@sep('a''b')z"), (Tokens{"@sep('a''b')", "z"}));
}

// A plain run is exactly the tokens, one after the other, that fit in the
// room and that filling places unchanged.
TEST(PlainRunEnd, MatchesTokenByToken) {
  std::mt19937 rng(5);
  const std::vector<std::string> pieces = {"a",      "b1",   "x.y",   ",",      " ",
                                           "\t",     "@x",   "(",     sj("日"), sj("「"),
                                           sj("　"), "\x81", "\x81 ", "\xB1",   std::string(1, '\0')};
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (int i = 0; i < 12; ++i) line += pieces[rng() % pieces.size()];
    std::string re = round % 3 == 0 ? "" : pieces[rng() % pieces.size()] + pieces[rng() % pieces.size()];
    KinsokuTables tables;
    useLists(tables, "", re);
    const text::CharTable& table = tables.lineEnd;
    std::size_t start = rng() % (line.size() + 1);
    std::size_t room = rng() % 20;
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

}  // namespace
}  // namespace quillo::postprocess

namespace quillo::postprocess {
namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("bmi2"))) unsigned pextKey(std::uint32_t sequence) {
  return _pext_u32(sequence, 0x3F3F0Fu);
}
#endif

// The two ways plain runs key a three-byte character agree, and every
// character has a key of its own.
TEST(NextToken, WideKeysOfEveryThreeByteCharacter) {
  std::vector<bool> seen(1 << 16);
  for (std::uint32_t cp = 0x800; cp <= 0xFFFF; ++cp) {
    std::uint32_t sequence =
        (0xE0u | cp >> 12) | (0x80u | (cp >> 6 & 0x3Fu)) << 8 | (0x80u | (cp & 0x3Fu)) << 16;
    unsigned key = wideKey(sequence);
    ASSERT_LT(key, 1u << 16);
    EXPECT_FALSE(seen[key]) << std::hex << cp;
    seen[key] = true;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("bmi2")) {
      EXPECT_EQ(pextKey(sequence), key) << std::hex << cp;
    }
#endif
  }
}

}  // namespace
}  // namespace quillo::postprocess
