/*
 * Runs whole replies through the postprocessor to pin down which lines act as directives and what
 * state they leave for later lines. Indent level, item number, quote count and width carry over
 * from line to line, so the order of lines within a case matters.
 */
#include "postprocess/dispatch.h"

#include <gtest/gtest.h>

#include "support/post_harness.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::postprocess {
namespace {

using testing::crlf;
using testing::postprocessText;
using testing::sj;

TEST(Dispatch, DirectivesOnlyWhenAloneOnTheLine) {
  struct Case {
    std::vector<std::string> reply;
    std::vector<std::string> output;
  };
  // The text lines reveal the state reached. "@~65537" gives one mark, since 65537 wraps to 1 in
  // 16 bits; "@n", "@n", "@nc" count 1, 2, 0; "@i-" at level 0 stays there.
  const Case cases[] = {
      {{"@i+", "x"}, {"    x"}},
      {{"@I+", "@N", "x"}, {"     1. x"}},
      {{" @i+", "x"}, {" @i+", "x"}},  // a blank before: text
      {{"@i+ ", "x"}, {"@i+", "x"}},   // a blank after: text
      {{"@i+\t", "x"}, {"@i+", "x"}},  // a TAB does not end the word: text
      {{"@", "@nc1", "@sepx"}, {"@", "@nc1", "@sepx"}},
      {{"@~3", "x", "@~", "y", "@~x", "z", "@~-1", "w", "@~65537", "v"}, {">>>x", "y", "z", "w", ">v"}},
      {{"@~ 3"}, {"@~ 3"}},
      {{"@n", "@n", "@nc", "x"}, {" 0. x"}},
      {{"@i-", "x"}, {"x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(postprocessText(crlf(c.reply)).output, crlf(c.output)) << c.reply[0];
  }
}

TEST(Dispatch, IndentLevelStaysWithinRange) {
  std::string reply;
  // The level stops at 30, so the 31st "@i+" adds nothing; at one column per level, x gets 30
  // spaces.
  for (int i = 0; i < 31; ++i) reply += "@i+\r\n";
  reply += "x\r\n";
  auto small = [](config::FormatSettings& f) { f.inds = 1; };
  EXPECT_EQ(postprocessText(reply, small).output, std::string(30, ' ') + "x\r\n");
}

TEST(Dispatch, VerbatimBlocksInTheMainFile) {
  // Within the block "@i+" is text and leaves the level alone, so the one after "@NOP" gives 4
  // spaces, not 8.
  std::string reply = crlf({"@nop", "@i+", "", "  keep   this\tas is  ", "@nop more", "@NOP", "@i+", "x"});
  testing::PostResult r = postprocessText(reply);
  EXPECT_EQ(r.output, crlf({"@i+", "", "  keep   this\tas is  ", "@nop more", "    x"}));
  EXPECT_FALSE(r.errorLogKept);
}

TEST(Dispatch, UnterminatedVerbatimBlockIsReported) {
  testing::PostResult r = postprocessText(crlf({"a", "@nop", "b"}));
  EXPECT_EQ(r.output, crlf({"a", "b"}));
  // The report carries the number of the last line read, 3, and "b" is still written.
  EXPECT_EQ(r.errorLog, crlf({"REPLY.MPP     3 : " + sj("@nop のままファイルが終了しています")}));
}

TEST(Dispatch, SeparatorFollowsTheCurrentWidth) {
  testing::PostResult r = postprocessText(crlf({"@sep", "@setv(rp,10)", "@sep", "@i+", "@i+", "@sep"}));
  // Indentation comes out of the width: two levels of 4 leave 10 - 8 = 2 dashes.
  EXPECT_EQ(r.output, crlf({std::string(71, '-'), std::string(10, '-'), std::string(8, ' ') + "--"}));
}

}  // namespace
}  // namespace quillo::postprocess
