#include "postprocess/filling_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillo::postprocess {
namespace {

std::string whole(const FillingLine& line) { return std::string(line.head()).append(line.tail()); }

// Bytes that follow one another in the input stay a view of it; any other
// bytes, and an append, move the line into the scratch first, and it reads
// the same either way.
TEST(FillingLine, AViewWhileTheInputFollowsOn) {
  const std::string input = "abc def  ghi";
  const std::string_view in = input;
  std::string scratch = "stale";
  FillingLine line(scratch);
  line.reset("> ");
  line.place(in.substr(0, 4));
  line.place(in.substr(4, 5));
  EXPECT_EQ(line.head(), "> ");
  EXPECT_EQ(line.tail().data(), input.data());
  EXPECT_EQ(whole(line), "> abc def  ");
  line.place(in.substr(10, 2));  // not where the view ends
  EXPECT_EQ(whole(line), "> abc def  hi");
  EXPECT_EQ(line.tail(), "hi");
  line.materialized().append("!");
  EXPECT_EQ(line.head(), "> abc def  hi!");
  EXPECT_TRUE(line.tail().empty());
  EXPECT_EQ(scratch, "> abc def  hi!");
}

// Cutting back and trimming read the scratch and the view as one line,
// wherever the cut falls.
TEST(FillingLine, CutAndTrimmedAcrossTheScratchAndTheView) {
  const std::string input = "  de f";
  struct Case {
    std::size_t cut;
    std::string want, trimmed;
  };
  const Case cases[] = {
      {10, "ab    de f", "ab    de f"},
      {9, "ab    de ", "ab    de"},
      {8, "ab    de", "ab    de"},
      {6, "ab    ", "ab"},  // the view's part all blanks: the scratch's go too
      {5, "ab   ", "ab"},
      {4, "ab  ", "ab"},
      {1, "a", "a"},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    std::string scratch;
    FillingLine line(scratch);
    line.reset("ab  ");
    line.place(input);
    EXPECT_EQ(line.trimmedSize(c.cut), c.trimmed.size()) << c.cut;
    line.resize(c.cut);
    EXPECT_EQ(whole(line), c.want) << c.cut;
    EXPECT_EQ(line.trimRight(), c.want.size() - c.trimmed.size()) << c.cut;
    EXPECT_EQ(whole(line), c.trimmed) << c.cut;
  }
}

}  // namespace
}  // namespace quillo::postprocess
