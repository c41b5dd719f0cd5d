/*
 * Checks @setv through its effect on the lines that follow, since filling shows the settings in
 * use: where a line breaks, what quote prefix it carries and how far it is indented. Directives go
 * first in a reply and a short text is filled after them. Other tests change settings between
 * filled lines, restore them with org, or give bad arguments, which must leave the output as it
 * was.
 */
#include "postprocess/set_variable.h"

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

// The line "abcd efgh" filled after the directives shows rp and refs.
TEST(SetVariable, ChangesTakeEffectFromTheNextLine) {
  struct Case {
    std::vector<std::string> directives;
    std::string output;
  };
  // At rp 6, "abcd" fits but "abcd efgh" needs 9 columns, so it breaks and the blank is dropped.
  // Names and org ignore case, and blanks around an unquoted value are trimmed, so a lone blank
  // sets an empty string. Quotes keep blanks and commas, and make 'org' a plain string instead of
  // a restore. The number 65542 is 65536 + 6, hence 6.
  const Case cases[] = {
      {{"@setv( RP , 6 )"}, "abcd\r\nefgh\r\n"},
      {{"@SETV(rp,6)", "@setv(rp,org)"}, "abcd efgh\r\n"},
      {{"@setv(rp,6"}, "abcd\r\nefgh\r\n"},  // the line ended before ")"
      {{"@setv(refs,'> ')", "@~1"}, "> abcd efgh\r\n"},
      {{"@setv(refs,\"|\")", "@~1"}, "|abcd efgh\r\n"},
      {{"@setv(refs,'a,b')", "@~1"}, "a,babcd efgh\r\n"},
      {{"@setv(refs,'org')", "@~1"}, "orgabcd efgh\r\n"},
      {{"@setv(refs,#)", "@setv(refs,ORG)", "@~1"}, ">abcd efgh\r\n"},
      {{"@setv(refs, )", "@~1"}, "abcd efgh\r\n"},
      {{"@setv(refs,'')", "@~1"}, "abcd efgh\r\n"},
      {{"@setv(inds,2)", "@i+"}, "  abcd efgh\r\n"},
      {{"@setv(rs,)"}, "abcd efgh\r\n"},
      {{"@setv(rp,65542)"}, "abcd\r\nefgh\r\n"},  // low 16 bits: 6
  };
  for (const Case& c : cases) {
    std::vector<std::string> reply = c.directives;
    reply.push_back("abcd efgh");
    testing::PostResult r = postprocessText(crlf(reply));
    EXPECT_EQ(r.output, c.output) << c.directives[0];
  }
}

// Between filled lines too: what filling built from the settings before
// (the kinsoku tables, the prefixes) follows each change.
TEST(SetVariable, EachChangeReachesTheLinesAfterIt) {
  auto narrow = [](config::FormatSettings& f) { f.rp = 6; };
  const std::string line = sj("あいう。");
  // The text is 8 columns wide at rp 6. With the configured rs the full stop may hang past the
  // margin and the line stays whole; with rs set to x it moves to a line of its own, until org
  // brings the list back. The later directives change the prefix while quoting is already on.
  testing::PostResult r = postprocessText(crlf({line, "@setv(rs,x)", line, "@setv(rs,org)", line, "@~1", "ab",
                                                "@setv(refs,|)", "ab", "@setv(inds,1)", "@i+", "ab"}),
                                          narrow);
  EXPECT_EQ(r.output, crlf({line, sj("あいう"), sj("。"), line, ">ab", "|ab", " |ab"}));
}

TEST(SetVariable, OrgRestoresTheConfiguredValue) {
  auto configured = [](config::FormatSettings& f) { f.rp = 6; };
  testing::PostResult r =
      postprocessText(crlf({"@setv(rp,60)", "@setv(rp,50)", "@setv(rp,org)", "abcd efgh"}), configured);
  EXPECT_EQ(r.output, "abcd\r\nefgh\r\n");
}

TEST(SetVariable, ProblemsAreLoggedOnceAndChangeNothing) {
  struct Case {
    std::string directive;
    std::string message;
  };
  // A sign is refused in a number, and 6O with a letter O is not read as 6, which would break the
  // line below. Nothing after the comma counts as a missing argument. An unknown name is refused
  // even with org.
  const Case cases[] = {
      {"@setv(rp)", "@setv の引数が２個ではありません"},
      {"@setv(rp,60,1)", "@setv の引数が２個ではありません"},
      {"@setv()", "@setv の引数が２個ではありません"},
      {"@setv(refs,)", "@setv の引数が２個ではありません"},
      {"@setv(rp,6O)", "@setv(rp1,**) の ** は数値指定です"},
      {"@setv(rp,+5)", "@setv(rp1,**) の ** は数値指定です"},
      {"@setv(rpa,x)", "@setv(rp2,**) の ** は数値指定です"},
      {"@setv(rpm,x)", "@setv(rp2,**) の ** は数値指定です"},
      {"@setv(tabs,x)", "@setv(tabs,**) の ** は数値指定です"},
      {"@setv(inds,a)", "@setv(inds,**) の ** は数値指定です"},
      {"@setv(xyz,1)", "@setv の第１引数がおかしいです"},
      {"@setv(xyz,org)", "@setv の第１引数がおかしいです"},
  };
  for (const Case& c : cases) {
    testing::PostResult r = postprocessText(crlf({c.directive, "abcd efgh"}));
    EXPECT_EQ(r.output, "abcd efgh\r\n") << c.directive;
    EXPECT_EQ(messageLines(r.console), std::vector<std::string>{"REPLY.MPP     1 : " + sj(c.message)})
        << c.directive;
  }
}

TEST(SetVariable, LongStringsKeepTheirFirst255Bytes) {
  std::string refs(300, '#');
  // The margin must be wider than the 255 bytes of prefix kept, so that the x stays on the same
  // line.
  auto wide = [](config::FormatSettings& f) { f.rp = 1000; };
  testing::PostResult r = postprocessText(crlf({"@setv(refs," + refs + ")", "@~1", "x"}), wide);
  EXPECT_EQ(r.output, std::string(255, '#') + "x\r\n");
}

}  // namespace
}  // namespace quillo::postprocess
