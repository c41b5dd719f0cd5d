#include "preprocess/flowed.h"

#include <random>

#include <gtest/gtest.h>

namespace quillo::preprocess {
namespace {

// Unwraps `lines` and gives each paragraph as depth, "|", text.
std::vector<std::string> unwrap(const std::vector<std::string>& lines, bool delSp) {
  FlowedUnwrapper unwrapper(delSp);
  std::vector<FlowedParagraph> done;
  std::int64_t number = 0;
  for (const std::string& line : lines) unwrapper.take(line, false, ++number, done);
  unwrapper.finish(done);
  std::vector<std::string> out;
  for (const FlowedParagraph& p : done) out.push_back(std::to_string(p.depth) + "|" + p.text);
  return out;
}

TEST(Flowed, ReadsLinesAsRfc3676Does) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    bool delSp;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"soft breaks keep their blank", {"one ", "two ", "three"}, false, {"0|one two three"}},
      {"DelSp=yes takes it", {"一つ目の", "二つ目 ", "へ続く"}, true, {"0|一つ目の", "0|二つ目へ続く"}},
      {"a blank of the text stays", {"word  ", "next"}, true, {"0|word next"}},
      {"space-stuffing goes, once",
       {"  indented", " >not a quote", " From here"},
       false,
       {"0| indented", "0|>not a quote", "0|From here"}},
      {"depth from the marks, stuffing after them",
       {">> deep ", ">> line", "> shallow"},
       false,
       {"2|deep line", "1|shallow"}},
      {"marks with blanks between are text", {"> > x"}, false, {"1|> x"}},
      {"a change of depth ends a paragraph", {"> flowed ", "not quoted"}, true, {"1|flowed", "0|not quoted"}},
      {"the signature separator is fixed", {"-- ", "name"}, true, {"0|-- ", "0|name"}},
      {"quoted, too", {"> -- ", "> name"}, true, {"1|-- ", "1|name"}},
      {"an empty line ends a paragraph", {"para ", "", "next"}, false, {"0|para ", "0|next"}},
      {"a flowed last line ends it", {"last "}, true, {"0|last"}},
  };
  for (const Case& c : cases) EXPECT_EQ(unwrap(c.lines, c.delSp), c.paragraphs) << c.what;
}

// Random paragraphs of Japanese (with a little ASCII and blanks), written
// as format=flowed with DelSp=yes at a random width and depth as a mailer
// writes them, unwrap to the paragraphs exactly.
TEST(Flowed, WrittenAtAnyWidthUnwrapsToTheParagraphs) {
  const std::vector<std::string> pieces = {"あ", "い", "会議", "。", "、", "「", "」", "ー", "ｶ", "Ａ",
                                           "漢", "a",  "Z",    " ",  ">",  "x ", "𠮷", "①",  "é"};
  std::mt19937 random(20261220);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    int paragraphs = 1 + static_cast<int>(random() % 5);
    for (int p = 0; p < paragraphs; ++p) {
      std::size_t depth = random() % 3;
      std::vector<std::string> chars;
      int length = 1 + static_cast<int>(random() % 120);
      for (int i = 0; i < length; ++i) chars.push_back(pieces[random() % pieces.size()]);
      // A paragraph's last line is fixed: it cannot end in a blank. (Nor
      // can a line be "-- ": no "-" is drawn.)
      while (chars.back().ends_with(' ')) chars.back() = "。";
      std::string text;
      for (const std::string& c : chars) text += c;
      expected.push_back(std::to_string(depth) + "|" + text);
      std::size_t width = 1 + random() % 30;
      for (std::size_t at = 0; at < chars.size(); at += width) {
        std::string line(depth, '>');
        std::string piece;
        for (std::size_t i = at; i < std::min(chars.size(), at + width); ++i) piece += chars[i];
        // Stuffed where the text would read otherwise, and at times anyway.
        if (depth > 0 || piece.starts_with(' ') || piece.starts_with('>') || random() % 4 == 0) line += ' ';
        line += piece;
        if (at + width < chars.size()) line += ' ';
        lines.push_back(line);
      }
    }
    ASSERT_EQ(unwrap(lines, true), expected) << round;
  }
}

}  // namespace
}  // namespace quillo::preprocess
