#include "postprocess/tokenizer.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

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
  EXPECT_EQ(tokens(sj("日本語です。")),
            (Tokens{sj("日"), sj("本"), sj("語"), sj("で"), sj("す"), sj("。")}));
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

}  // namespace
}  // namespace quillo::postprocess
