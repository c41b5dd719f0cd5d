/*
 * Pins matchOption's answer: the 1-based place of the piece that equals the text, case included,
 * or 0 for none.
 */
#include "text/option_match.h"

#include <gtest/gtest.h>

#include <string>

namespace quillo::text {
namespace {

TEST(MatchOption, Examples) {
  const char* help = "-h,-H,/h,/H,?,-?,/?";
  EXPECT_EQ(matchOption(help, "/H"), 4u);
  EXPECT_EQ(matchOption(help, "?"), 5u);
  EXPECT_EQ(matchOption(help, "-help"), 0u);
  EXPECT_EQ(matchOption("-ini,/ini", "-INI"), 0u);
  // Among duplicates the last place wins.
  EXPECT_EQ(matchOption("a,b,a", "a"), 3u);
  EXPECT_EQ(matchOption("a,,b", ""), 2u);
  // An empty piece counts only when a comma follows it.
  EXPECT_EQ(matchOption("a,", ""), 0u);
  EXPECT_EQ(matchOption(",a", ""), 1u);
  EXPECT_EQ(matchOption("", ""), 0u);
  std::string longer(25, 'x');
  EXPECT_EQ(matchOption(longer, longer), 0u);  // pieces are cut to 20 bytes
}

}  // namespace
}  // namespace quillo::text
