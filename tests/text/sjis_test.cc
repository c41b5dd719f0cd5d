#include "text/sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/sjis.h"

namespace quillo::text {
namespace {

TEST(ToLowerSjis, MapsOnlyAsciiLetters) {
  EXPECT_EQ(toLowerSjis("C:\\MAIL\\REPLY.MPP"), "c:\\mail\\reply.mpp");
  EXPECT_EQ(toLowerSjis("-INI:"), "-ini:");
  EXPECT_EQ(toLowerSjis("\x83\x41"), "\x83\x41");  // katakana A: its second byte is 'A'
  EXPECT_EQ(toLowerSjis("\xB1"), "\xB1");
  EXPECT_EQ(toLowerSjis("\x81 A"), "\x81 a");  // a pair whatever its second byte
  EXPECT_EQ(toLowerSjis(std::string("AB\x81", 3)), std::string("ab\x81", 3));
  EXPECT_EQ(toLowerSjis(std::string(255, 'Q')), std::string(255, 'q'));
}

TEST(NextCharUnit, WalksMixedList) {
  std::string list =
      "a\x81\x40"
      "b\x81";
  std::size_t pos = 0;
  EXPECT_EQ(nextCharUnit(list, pos), "a");
  EXPECT_EQ(nextCharUnit(list, pos), "\x81\x40");
  EXPECT_EQ(nextCharUnit(list, pos), "b");
  EXPECT_EQ(nextCharUnit(list, pos), "\x81");
  EXPECT_EQ(nextCharUnit(list, pos), "");
  EXPECT_EQ(pos, 5u);
}

TEST(CharUnitIndex, FindsUnitsOfDefaultLists) {
  using testing::sj;
  std::string rs = sj(" 　」｝）】〕』ー。、-).,｣:;=ぁぃぅぇぉっァィゥェォッ＞>?？ゃゅょャュョ・．，");
  std::string re = sj("（「｛【〔《『〝([{｢＜<\\￥");
  EXPECT_EQ(charUnitIndex(" ", rs), 0u);
  EXPECT_EQ(charUnitIndex(sj("。"), rs), 9u);
  EXPECT_EQ(charUnitIndex(".", rs), 13u);
  EXPECT_EQ(charUnitIndex(sj("，"), rs), 43u);
  EXPECT_EQ(charUnitIndex(sj("（"), re), 0u);
  EXPECT_EQ(charUnitIndex(sj("￥"), re), 15u);
  EXPECT_EQ(charUnitIndex("A", rs), kNoUnit);
  EXPECT_EQ(charUnitIndex("A", re), kNoUnit);
  EXPECT_EQ(charUnitIndex("", rs), kNoUnit);
  EXPECT_EQ(charUnitIndex("world.", rs), kNoUnit);
  EXPECT_EQ(charUnitIndex("x", ""), kNoUnit);
  // A lead byte before a non-trail byte is a unit of its own.
  EXPECT_EQ(charUnitIndex("\x81", "a\x81 b"), 1u);
  std::string longList(254, 'a');
  longList += 'z';
  EXPECT_EQ(charUnitIndex("z", longList), 254u);
  EXPECT_EQ(charUnitIndex("y", longList), kNoUnit);
}

// Read backwards, a character starts where reading forwards from the
// line's start found it, from any floor that is a character's start, over
// random bytes rich in the lead range (a lead byte takes the byte after it,
// whatever it is); and the run of lead-range bytes is counted as a byte at
// a time counts it, sixteen at a time or not.
TEST(CharStartBefore, AgreesWithReadingForwards) {
  std::mt19937 rng(20261220);
  const unsigned char kinds[] = {0x81, 0x82, 0x88, 0x9F, 0xE0, 0xFC, 0x40, 0x7E,
                                 0x80, 0xA0, 0xDF, 0xFD, 0xFF, 'a',  ' ',  '@'};
  for (int round = 0; round < 2000; ++round) {
    std::string s;
    for (int i = 0, n = static_cast<int>(rng() % (round % 2 != 0 ? 24 : 70)); i < n; ++i)
      s.push_back(static_cast<char>(kinds[rng() % std::size(kinds)]));
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < s.size();
         p += isLeadByte(static_cast<unsigned char>(s[p])) && p + 1 < s.size() ? 2 : 1)
      starts.push_back(p);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      std::size_t end = i + 1 < starts.size() ? starts[i + 1] : s.size();
      for (std::size_t f = 0; f <= i; ++f) {
        ASSERT_EQ(charStartBefore(s, starts[f], end), starts[i]) << round;
        std::size_t leads = 0;
        while (end - leads > starts[f] && isLeadByte(static_cast<unsigned char>(s[end - leads - 1]))) ++leads;
        ASSERT_EQ(leadRunBefore(s, starts[f], end), leads) << round;
      }
    }
  }
}

}  // namespace
}  // namespace quillo::text
