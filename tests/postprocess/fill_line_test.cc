#include "postprocess/fill_line.h"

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

const std::string kFox = "The quick brown fox jumps over the lazy dog.";

struct Example {
  std::string reply;  // the state directives, then the input line
  std::vector<std::string> output;
  std::vector<std::string> reports;  // messages with their output line
};

void expectFilled(const Example& e, const testing::Tweak& tweak = testing::narrow) {
  testing::PostResult r = postprocessText(e.reply, tweak);
  EXPECT_EQ(r.output, crlf(e.output)) << e.reply;
  std::vector<std::string> reports;
  for (const std::string& line : messageLines(r.console)) {
    reports.push_back(line.substr(line.find(" : ") + 3));
  }
  std::vector<std::string> expected;
  for (const std::string& m : e.reports) expected.push_back(sj(m));
  EXPECT_EQ(reports, expected) << e.reply;
  EXPECT_EQ(r.errorLogKept, !e.reports.empty());
}

TEST(FillLine, LatinExamples) {
  const Example examples[] = {
      {kFox + "\r\n", {"The quick brown fox", "jumps over the lazy", "dog."}, {}},
      {"@~2\r\n" + kFox + "\r\n", {">>The quick brown", ">>fox jumps over the", ">>lazy dog."}, {}},
      {"@n\r\n@n\r\n@n\r\n" + kFox + "\r\n",
       {" 3. The quick brown", "    fox jumps over", "    the lazy dog."},
       {}},
      {"@i+\r\n" + std::string(12, 'x').replace(0, 12, "") +
           [] {
             std::string s;
             for (int i = 0; i < 12; ++i) s += "@n\r\n";
             return s;
           }() +
           kFox + "\r\n",
       {"    12. The quick", "        brown fox", "        jumps over", "        the lazy", "        dog."},
       {}},
      {"abcdefghij klmnopqrs      tuv\r\n", {"abcdefghij klmnopqrs", "tuv"}, {}},
      {"Supercalifragilisticexpialidocious word\r\n",
       {"", "Supercalifragilisticexpialidocious", "word"},
       {"(warning) 改行が許容範囲より短いです output = 1", "行長が許容範囲を超えました output = 2"}},
      {"a\tb\tc\r\n", {"a   b   c"}, {}},
  };
  for (const Example& e : examples) expectFilled(e);
}

TEST(FillLine, JapaneseExamples) {
  auto rp10 = [](config::FormatSettings& f) {
    f.rp = 10;
    f.rpa = 6;
    f.rpm = 6;
  };
  expectFilled({sj("あいうえお。かきくけこ\r\n"), {sj("あいうえお。"), sj("かきくけこ")}, {}}, rp10);
  expectFilled({sj("あいうえ「かきくけこ\r\n"), {sj("あいうえ"), sj("「かきくけ"), sj("こ")}, {}}, rp10);
}

TEST(FillLine, EdgeCases) {
  const Example examples[] = {
      {"\r\n", {""}, {}},
      {"@~2\r\n\r\n", {">>"}, {}},
      {"   \t  \r\n", {""}, {}},
      {std::string(25, ' ') + "\r\n", {""}, {"(warning) 改行が許容範囲より短いです output = 1"}},
      {"end with (\r\n", {"end with ("}, {}},
      {"aaaa bbbb cccc dddd eeee\r\n", {"aaaa bbbb cccc dddd", "eeee"}, {}},
      // A TAB at column 8 goes to column 12.
      {"abcdefgh\tx\r\n", {"abcdefgh    x"}, {}},
      // A TAB that does not fit begins the next line as a TAB.
      {"abcdefghijklmnopqrst\tx\r\n", {"abcdefghijklmnopqrst", "\tx"}, {}},
      // A full-width space is two spaces; at a break it is pulled and dropped.
      {sj("ab　cd\r\n"), {"ab  cd"}, {}},
      // Quote marks and an item number together: indentation alone, reported.
      {"@~1\r\n@n\r\nx\r\n", {"x"}, {"引用記号と番号は併用できません output = 0"}},
      // A directive line between "@n" and the text keeps the number; the
      // number is that of the level current at the text.
      {"@n\r\n@~0\r\nx\r\n", {" 1. x"}, {}},
      {"@n\r\n@i+\r\nx\r\n", {"     0. x"}, {}},
  };
  for (const Example& e : examples) expectFilled(e);
}

// Quote marks or indentation as wide as rp or wider: the line goes out
// unbroken and is reported once, even within the tolerance; a line with
// no text is reported only when too long, as any line.
TEST(FillLine, APrefixThatFillsTheLineIsReportedOnce) {
  const std::string deep(25, '>');
  auto times = [](int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const Example examples[] = {
      {"@~25\r\n" + kFox + "\r\n", {deep + kFox}, {"行長が許容範囲を超えました output = 1"}},
      {"@~20\r\nx\r\n", {std::string(20, '>') + "x"}, {"行長が許容範囲を超えました output = 1"}},
      {"@~25\r\n\r\n", {deep}, {}},
      {"@~30\r\n  \r\n", {std::string(30, '>')}, {"行長が許容範囲を超えました output = 1"}},
      {times(5, "@i+\r\n") + "abc def\r\n",
       {std::string(20, ' ') + "abc def"},
       {"行長が許容範囲を超えました output = 1"}},
      {times(4, "@i+\r\n") + "@n\r\n" + kFox + "\r\n",
       {std::string(16, ' ') + " 1. " + kFox},
       {"行長が許容範囲を超えました output = 1"}},
      {"@~25\r\na\r\n@~0\r\n" + kFox + "\r\n",
       {deep + "a", "The quick brown fox", "jumps over the lazy", "dog."},
       {"行長が許容範囲を超えました output = 1"}},
  };
  for (const Example& e : examples) expectFilled(e);
}

TEST(FillLine, ForbiddenCharactersInBothLists) {
  // "(" is put into rs as well: held while filling, pulled only when nothing is held.
  auto both = [](config::FormatSettings& f) {
    testing::narrow(f);
    f.rs += "(";
  };
  expectFilled({"abcdefghijklmnopqrs((x\r\n", {"abcdefghijklmnopqrs", "((x"}, {}}, both);
}

TEST(FillLine, CountsOutsideByteRange) {
  auto deepQuote = [](config::FormatSettings& f) {
    f.rp = 400;
    f.rpa = 100;
  };
  testing::PostResult r = postprocessText("@~300\r\nx\r\n", deepQuote);
  EXPECT_EQ(r.output, std::string(300, '>') + "x\r\n");
  r = postprocessText("@~-1\r\nx\r\n");
  EXPECT_EQ(r.output, "x\r\n");  // a negative level gives no quote marks
  auto wideIndent = [](config::FormatSettings& f) {
    f.inds = 100;
    f.rp = 400;
    f.rpa = 100;
  };
  r = postprocessText("@i+\r\n@i+\r\n@i+\r\nx\r\n", wideIndent);
  EXPECT_EQ(r.output, std::string(300, ' ') + "x\r\n");
  auto negativeIndent = [](config::FormatSettings& f) { f.inds = -4; };
  r = postprocessText("@i+\r\nx\r\n", negativeIndent);
  EXPECT_EQ(r.output, "x\r\n");
  auto noTabs = [](config::FormatSettings& f) { f.tabs = 0; };
  EXPECT_EQ(postprocessText("a\tb\r\n", noTabs).output, "a b\r\n");
  auto wideTabs = [](config::FormatSettings& f) {
    f.tabs = 300;
    f.rp = 400;
    f.rpa = 100;
  };
  EXPECT_EQ(postprocessText("a\tb\r\n", wideTabs).output, "a" + std::string(299, ' ') + "b\r\n");
}

TEST(FillLine, NothingIsLostInLongLines) {
  // A 1 MB paragraph of Japanese, and a word longer than any line.
  std::string para;
  while (para.size() < 1'000'000) para += sj("日本語の文章です。");
  testing::PostResult r = postprocessText(para + "\r\n");
  std::string joined;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < r.output.size();) {
    std::size_t end = r.output.find("\r\n", at);
    EXPECT_LE(end - at, 77u);
    joined += r.output.substr(at, end - at);
    at = end + 2;
    ++lines;
  }
  EXPECT_EQ(joined, para);
  EXPECT_GT(lines, 10'000u);
  std::string word(300, 'w');
  EXPECT_EQ(postprocessText(word + "\r\n").output, "\r\n" + word + "\r\n");
}

}  // namespace
}  // namespace quillo::postprocess
