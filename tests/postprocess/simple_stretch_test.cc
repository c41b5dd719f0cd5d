#include "postprocess/simple_stretch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/unicode_test_file.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {
namespace {

// What ICU says of every character taken as simple: two columns under
// either ambiguous width, grapheme clusters break plainly around it, no
// Latin letter (which would join an ASCII word) and not the full-width
// space (which expands).
TEST(SimpleStretch, SimpleCharactersAreWhatIcuSays) {
  for (char32_t cp = 0x800; cp <= 0xFFFF; ++cp) {
    if (!isSimpleWide(cp)) continue;
    ASSERT_EQ(text::codePointWidth(cp, text::AmbiguousWidth::Wide), 2) << std::hex << +cp;
    ASSERT_EQ(text::codePointWidth(cp, text::AmbiguousWidth::Narrow), 2) << std::hex << +cp;
    ASSERT_TRUE(text::breaksPlainly(cp)) << std::hex << +cp;
    ASSERT_FALSE(text::isLetterCodePoint(cp)) << std::hex << +cp;
    ASSERT_NE(cp, 0x3000u);
  }
  // The usual Japanese text is simple: kana, kanji, marks and full-width forms.
  for (char32_t cp :
       {0x3001u, 0x3002u, 0x300Cu, 0x3041u, 0x30A2u, 0x30FCu, 0x4E00u, 0x9FFFu, 0xFF01u, 0xFF10u})
    EXPECT_TRUE(isSimpleWide(cp)) << std::hex << +cp;
}

// Both ways give the same stretch: every character of the Basic
// Multilingual Plane at every place of a 32-byte step, between kanji and
// ASCII, with room to spare and with room that runs out near it.
TEST(SimpleStretch, WideStepsMatchOneAtATime) {
  if (!kWideStops) GTEST_SKIP() << "no AVX2 here";
  for (char32_t cp = 0x20; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::size_t before = cp % 37;
    std::string line = std::string(before % 3, 'a');
    while (line.size() < before) line += "\xE6\x97\xA5";  // 日
    line += testing::utf8Of(cp) + "ab" + std::string(15, 'x') + "\xE3\x81\x82x";
    for (std::size_t room : {std::size_t{200}, before / 2 + cp % 4}) {
      SimpleStretch one = simpleStretch(line, 0, room, false), wide = simpleStretch(line, 0, room, true);
      ASSERT_EQ(wide.end, one.end) << std::hex << +cp << " room " << std::dec << room;
      ASSERT_EQ(wide.columns, one.columns) << std::hex << +cp;
      ASSERT_EQ(wide.full, one.full) << std::hex << +cp;
    }
  }
  // Broken sequences: lead bytes alone or cut short, stray continuation
  // bytes, overlong and four-byte forms, among simple characters.
  const std::vector<std::string> pieces = {"a",
                                           " ",
                                           "@",
                                           "\t",
                                           "\x7F",
                                           "\xE3\x81\x82",
                                           "\xE3",
                                           "\xE3\x81",
                                           "\x81",
                                           "\xBF",
                                           "\xE0\x80\x80",
                                           "\xF0\x9F\x98\x80",
                                           "\xE3\x80\x80",
                                           "\xEF\xBC\x81",
                                           "\xEF\xBD\xA1",
                                           "\xE9\xBF\xBF",
                                           "\xE4\xB7\x80",
                                           "\xC3\xA9"};
  std::mt19937 rng(8);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    for (int i = 0, n = 20 + static_cast<int>(rng() % 40); i < n; ++i)
      line += pieces[rng() % 4 == 0 ? rng() % pieces.size() : rng() % 2 == 0 ? 0 : 5];
    std::size_t from = rng() % 8, room = rng() % 90;
    if (from > line.size()) from = 0;
    SimpleStretch one = simpleStretch(line, from, room, false), wide = simpleStretch(line, from, room, true);
    ASSERT_EQ(wide.end, one.end) << round;
    ASSERT_EQ(wide.columns, one.columns) << round;
    ASSERT_EQ(wide.full, one.full) << round;
    ASSERT_EQ(simpleColumns(std::string_view(line).substr(from, one.end - from)), one.columns) << round;
  }
}

}  // namespace
}  // namespace quillo::postprocess
