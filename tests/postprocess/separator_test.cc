/*
 * Checks the line that @sep draws, from its fill character, text, position and width, and the
 * messages for arguments it refuses. Replies go through the whole of post-processing, so
 * indentation, numbering and @setv act on the separator as they would in a real reply. The last
 * test checks the reverse: what a separator does to the numbering and the output line count after
 * it.
 */
#include "postprocess/separator.h"

#include <gtest/gtest.h>

#include "support/post_harness.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::postprocess {
namespace {

using testing::crlf;
using testing::messageLines;
using testing::postprocessText;
using testing::sj;

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(Separator, WorkedExamples) {
  struct Case {
    std::vector<std::string> reply;
    std::string line;
  };
  // The width includes the indentation and the blanks around the text. For width 20 and "abc"
  // centred, 20 - 5 leaves 15, split 7 and 8 with the odd one on the right; one @i+ takes 4 more,
  // leaving 11 as 5 and 6. Text at either end has a blank on its inner side only, and empty text
  // has none. Without a width the line is 71 columns, so " abc " gets 33 on both sides.
  const Case cases[] = {
      {{"@sep(=,abc,c,20)"}, rep('=', 7) + " abc " + rep('=', 8)},
      {{"@i+", "@sep(=,abc,c,20)"}, rep(' ', 4) + rep('=', 5) + " abc " + rep('=', 6)},
      {{"@sep(=,abc,t,20)"}, "abc " + rep('=', 16)},
      {{"@sep(=,abc,b,20)"}, rep('=', 16) + " abc"},
      {{"@i+", "@sep(=,abc,t,20)"}, rep(' ', 4) + "abc " + rep('=', 12)},
      {{"@sep(=,ab,c,20)"}, rep('=', 8) + " ab " + rep('=', 8)},
      {{"@sep(*)"}, rep('*', 71)},
      {{"@sep"}, rep('-', 71)},
      {{"@i+", "@i+", "@sep"}, rep(' ', 8) + rep('-', 63)},
      {{"@sep()"}, rep('-', 71)},
      {{"@sep(,abc)"}, rep('-', 33) + " abc " + rep('-', 33)},
      {{"@sep(=,abc,,20)"}, rep('=', 7) + " abc " + rep('=', 8)},
      {{"@sep(=,abc,c,)"}, rep('=', 33) + " abc " + rep('=', 33)},
      {{"@sep(=, abc ,c,20)"}, rep('=', 7) + " abc " + rep('=', 8)},
      {{"@sep(=,abc,T,20)"}, "abc " + rep('=', 16)},
      {{"@sep(=,'a,b',t,20)"}, "a,b " + rep('=', 16)},
      {{"@sep(=,\"ab\",t,20)"}, "ab " + rep('=', 17)},
      {{"@sep(=,'')"}, rep('=', 71)},
      {{"@sep(=,,c,0)"}, ""},
      {{"@sep(=,abc,c,-5)"}, " abc "},
      // Wider than a byte can count, and narrower than the indentation.
      {{"@sep(=,,c,300)"}, rep('=', 300)},
      {{"@i+", "@i+", "@i+", "@setv(rp,5)", "@sep"}, rep(' ', 12)},
      {{"@sep(=,abc,c,2)"}, " abc "},
      {{"@sep(=," + sj("議題") + ",c,20)"}, rep('=', 7) + " " + sj("議題") + " " + rep('=', 7)},
  };
  for (const Case& c : cases) {
    testing::PostResult r = postprocessText(crlf(c.reply));
    EXPECT_EQ(r.output, crlf({c.line})) << c.reply.back();
    // Even a width of 0, a negative one or one too small for the text is accepted without a
    // report.
    EXPECT_FALSE(r.errorLogKept) << c.reply.back();
  }
}

TEST(Separator, RefusedArgumentsWriteNothing) {
  struct Case {
    std::string directive;
    std::vector<std::string> messages;
  };
  const std::string first = "@sep の第一引数は半角１文字です";
  const std::string third = "@sep の第３引数は半角で c,t,b のどれかです";
  const std::string fourth = "@sep の第４引数は数値です";
  const std::string many = "@sep の引数は最大４個です";
  // Blanks are not trimmed from the first, third and fourth arguments. Double quotes do not
  // protect a comma, so the third argument of "a,b" is what follows it, while single quotes do
  // protect it. The last case shows that checking goes on after a failure and reports in argument
  // order.
  const Case cases[] = {
      {"@sep(==)", {first}},
      {sj("@sep(＝)"), {first}},
      {"@sep( =,abc,c,20)", {first}},
      {"@sep(=,abc,center,20)", {third}},
      {"@sep(=,abc, c,20)", {third}},
      {"@sep(=,\"a,b\")", {third}},
      {"@sep(=,abc,c,2O)", {fourth}},
      {"@sep(=,abc,c, 20)", {fourth}},
      {"@sep(ab,abc,x,y,z)", {first, third, fourth, many}},
  };
  for (const Case& c : cases) {
    testing::PostResult r = postprocessText(crlf({"a", c.directive, "b"}));
    EXPECT_EQ(r.output, crlf({"a", "b"})) << c.directive;
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) expected.push_back("REPLY.MPP     2 : " + sj(m));
    EXPECT_EQ(messageLines(r.console), expected) << c.directive;
    EXPECT_EQ(r.errorLog, crlf(expected)) << c.directive;
  }
}

TEST(Separator, KeepsNumberingAndCountsOutputLines) {
  testing::PostResult r = postprocessText(crlf({"@n", "@sep(=,,c,5)", "x"}));
  // The separator comes between @n and its text but neither takes the number nor is indented by
  // it.
  EXPECT_EQ(r.output, crlf({"=====", " 1. x"}));
  // The length report after a separator names output line 2.
  r = postprocessText(crlf({"@sep(=,,c,5)", std::string(80, 'w')}));
  EXPECT_NE(r.errorLog.find(" output = 3"), std::string::npos) << r.errorLog;
}

}  // namespace
}  // namespace quillo::postprocess
