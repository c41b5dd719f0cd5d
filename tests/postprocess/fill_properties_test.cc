// Properties of filling over many generated reply lines (seeded): nothing is
// lost, no continuation line begins with a line-head forbidden character,
// every line ends with CR LF, and the error log stays exactly when a
// problem was reported.
#include <gtest/gtest.h>

#include <random>

#include "config/settings.h"
#include "support/post_harness.h"
#include "support/sjis.h"
#include "text/char_table.h"
#include "text/sjis.h"

namespace quillo::postprocess {
namespace {

using testing::sj;

// Removes spaces, TABs and full-width spaces, Shift-JIS aware.
std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // Characters are taken in pairs so that a second byte of 0x81 followed by "@" (0x40) is not
    // mistaken for a full-width space. A lead byte at the very end has no partner and is kept as a
    // single byte.
    if (text::isLeadByte(c) && i + 1 < s.size()) {
      if (!(c == 0x81 && s[i + 1] == 0x40)) out.append(s.substr(i, 2));
      ++i;
    } else if (c != ' ' && c != '\t') {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

TEST(FillProperties, GeneratedLines) {
  // The space is listed three times to make break points more frequent. The run of 30 L is wider
  // than many of the widths drawn below, which forces overlong lines, and 0xB1 is a one-byte
  // character above ASCII.
  const std::vector<std::string> vocabulary = {"abc",    "quillo", "3.14",   "e.g.",   "x",
                                               sj("日"), sj("本"), sj("語"), sj("メ"), sj("ー"),
                                               sj("。"), sj("、"), sj("」"), ")",      ".",
                                               ",",      sj("っ"), sj("「"), "(",      sj("（"),
                                               "<",      " ",      " ",      " ",      "\t",
                                               sj("　"), "@n",     "_",      "\xB1",   std::string(30, 'L')};
  text::CharTable lineHead;
  text::useList(lineHead, config::kDefaultLineHead);
  // The seed fixes the generator's own sequence, but the standard leaves the mapping done by
  // uniform_int_distribution open, so another library may produce different lines.
  std::mt19937 rng(20261220);
  for (int round = 0; round < 300; ++round) {
    std::string line;
    int tokens = std::uniform_int_distribution<int>(0, 60)(rng);
    for (int i = 0; i < tokens; ++i) line += vocabulary[rng() % vocabulary.size()];
    int quote = static_cast<int>(rng() % 3);
    // Widths run from 8 to 67, the two tolerances from 0 to 9 and TAB stops from 1 to 8. At the
    // narrowest, two quote marks leave 6 columns for text.
    std::int16_t rp = static_cast<std::int16_t>(8 + rng() % 60);
    std::int16_t rpa = static_cast<std::int16_t>(rng() % 10);
    std::int16_t rpm = static_cast<std::int16_t>(rng() % 10);
    std::int16_t tabs = static_cast<std::int16_t>(1 + rng() % 8);
    auto tweak = [&](config::FormatSettings& f) {
      // No vocabulary entry contains this mark, so the prefix can be cut off each output line
      // without taking any text along.
      f.refs = "|";
      f.rp = rp;
      f.rpa = rpa;
      f.rpm = rpm;
      f.tabs = tabs;
    };
    std::string reply = "@~" + std::to_string(quote) + "\r\n" + line + "\r\n";
    testing::PostResult r = testing::postprocessText(reply, tweak);
    std::string what = "round " + std::to_string(round) + ": " + line;

    std::string prefix(static_cast<std::size_t>(quote), '|');
    std::string text;
    std::size_t at = 0;
    int lineNumber = 0;
    while (at < r.output.size()) {
      std::size_t end = r.output.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << what;
      std::string out = r.output.substr(at, end - at);
      ASSERT_EQ(out.find_first_of("\r\n"), std::string::npos) << what;
      // Searching backwards from position 0 can match only there, so this tests that the line
      // starts with the prefix.
      ASSERT_EQ(out.rfind(prefix, 0), 0u) << what;
      std::string body = out.substr(prefix.size());
      // The first line is exempt because the input itself may begin with a forbidden character
      // such as ")". Empty bodies have no first character to test.
      if (lineNumber > 0 && !body.empty()) {
        std::string first = body.substr(0, text::isLeadByte(static_cast<unsigned char>(body[0])) ? 2 : 1);
        EXPECT_FALSE(text::contains(lineHead, first)) << what << " | line " << lineNumber << ": " << out;
      }
      text += body;
      at = end + 2;
      ++lineNumber;
    }
    // Blanks are left out of the comparison since filling drops them at breaks and turns TABs into
    // spaces; every other byte must survive in order.
    EXPECT_EQ(withoutBlanks(text), withoutBlanks(line)) << what;
    // This holds in both directions: a log without a console message fails, and so does a message
    // without a log.
    EXPECT_EQ(r.errorLogKept, !r.console.empty()) << what;
  }
}

}  // namespace
}  // namespace quillo::postprocess
