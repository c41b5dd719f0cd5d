/*
 * Compares CharTable lookups with charUnitIndex over the default line-head and line-end lists, an
 * empty list, one with unpaired lead bytes and fifty random ones.
 */
#include "text/char_table.h"

#include <gtest/gtest.h>

#include <random>

#include "config/settings.h"
#include "text/sjis.h"

namespace quillo::text {
namespace {

// The table must answer exactly as the walk over the list does.
TEST(CharTable, AgreesWithCharUnitIndex) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::string> lists{std::string(config::kDefaultLineHead), std::string(config::kDefaultLineEnd),
                                 "", "a\x81 b\x81"};
  for (int i = 0; i < 50; ++i) {
    std::string l;
    for (int j = 0; j < 1 + i % 20; ++j) l.push_back(static_cast<char>(byte(rng)));
    lists.push_back(l);
  }
  // One table serves every list in turn, so an entry left over from an earlier list would show as
  // a disagreement.
  CharTable table;
  for (const std::string& list : lists) {
    useList(table, list);
    for (int a = 0; a < 256; ++a) {
      std::string one(1, static_cast<char>(a));
      ASSERT_EQ(contains(table, one), charUnitIndex(one, list) != kNoUnit);
      // Second bytes around the edges of the Shift-JIS trail range, including its gap at 0x7F,
      // plus a random one.
      for (int b : {0x20, 0x40, 0x41, 0x7F, 0x80, 0x81, 0xFC, byte(rng)}) {
        std::string two = one + static_cast<char>(b);
        ASSERT_EQ(contains(table, two), charUnitIndex(two, list) != kNoUnit);
      }
    }
    EXPECT_FALSE(contains(table, "abc"));
    EXPECT_FALSE(contains(table, ""));
  }
}

}  // namespace
}  // namespace quillo::text
