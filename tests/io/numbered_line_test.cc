#include "io/numbered_line.h"

#include <gtest/gtest.h>

#include <string>

namespace quillo::io {
namespace {

// Renumbering gives the bytes making gives, for numbers of every short width.
TEST(NumberedLine, RenumberedAsMade) {
  NumberedLine kept, made;
  ASSERT_TRUE(kept.make({"NAME", " "}, "   1", {" : ", "message", " output = "}, "2", {"\n\r"}));
  for (std::string first : {"   3", "9999", "   7"}) {
    for (std::string second : {"4", "5"}) {
      ASSERT_TRUE(kept.renumber(first, second));
      ASSERT_TRUE(made.make({"NAME", " "}, first, {" : ", "message", " output = "}, second, {"\n\r"}));
      EXPECT_EQ(kept.text(), made.text());
    }
  }
  std::string digits = "123456789012";
  for (std::size_t n = 1; n <= digits.size(); ++n) {
    ASSERT_TRUE(kept.make({"a"}, digits.substr(0, n), {":"}, digits.substr(0, n), {}));
    std::string other = std::string(n, '0');
    ASSERT_TRUE(kept.renumber(other, other));
    EXPECT_EQ(kept.text(), "a" + other + ":" + other);
  }
}

// A number of another width, or a line not made, is not renumbered: the
// line stays as it was.
TEST(NumberedLine, RefusesWhatItCannotRenumber) {
  NumberedLine line;
  EXPECT_FALSE(line.renumber("1", ""));
  ASSERT_TRUE(line.make({"f:"}, "9", {": m\n"}, "", {}));
  EXPECT_FALSE(line.renumber("10", ""));
  EXPECT_FALSE(line.renumber("1", "2"));
  EXPECT_EQ(line.text(), "f:9: m\n");
  line.forget();
  EXPECT_FALSE(line.renumber("8", ""));
  std::string longest(NumberedLine::kCapacity - 2, 'x');
  EXPECT_TRUE(line.make({longest}, "1", {}, "2", {}));
  EXPECT_EQ(line.text().size(), NumberedLine::kCapacity);
  EXPECT_FALSE(line.make({longest}, "1", {"!"}, "2", {}));
  EXPECT_FALSE(line.renumber("3", "4"));
}

}  // namespace
}  // namespace quillo::io
