#include "text/sjis.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillo::text
