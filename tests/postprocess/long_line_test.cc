// Lines longer than a piece of the reader, through post-processing.
#include "postprocess/long_line.h"

#include <gtest/gtest.h>

#include <random>

#include "config/settings.h"
#include "support/fill_harness.h"
#include "support/post_harness.h"
#include "support/sjis.h"

namespace quillo::postprocess {
namespace {

using testing::sj;

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A line of 300 KB goes out as the whole line would: filled by the tokens
// as it is read (behind a quote mark too, with its reports in the log),
// copied unchanged inside "@nop", and read whole when it begins with "@".
TEST(LongLine, GoesOutAsTheWholeLine) {
  const std::vector<std::string> words = {
      sj("日本語の文章です"), sj("。"),     sj("、"), sj("「"), sj("」"), " ", "quillo", "3.14",
      std::string(90, 'w'),   sj("亜亜亜"), "\t"};
  std::mt19937 rng(20261220);
  std::string line;
  while (line.size() < 300000) line += words[rng() % words.size()];
  config::Settings s;
  config::loadDefaults(s);
  auto filled = [&](std::string_view text, const LinePrefixes& prefixes) {
    return joinedLines(
        testing::filledLines(text, prefixes, s.format, s.format.rs, s.format.re, text::CharModel{}));
  };
  struct Case {
    std::string reply;
    std::string output;
  };
  const Case cases[] = {
      {line + "\r\n", filled(line, {})},
      {"@~1\r\n" + line + "\r\n", filled(line, {">", ">"})},
      {"@nop\r\n" + line + "\r\n@nop\r\n", line + "\r\n"},
      {"@x" + line + "\r\n", filled("@x" + line, {})},
  };
  for (const Case& c : cases) {
    testing::PostResult r = testing::postprocessText(c.reply);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.output, c.output) << c.reply.substr(0, 8);
  }
  testing::PostResult r = testing::postprocessText(line + "\r\n");
  EXPECT_NE(r.errorLog.find(sj("行長が許容範囲を超えました")), std::string::npos);  // the 90-byte words
}

}  // namespace
}  // namespace quillo::postprocess
