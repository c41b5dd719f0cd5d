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
    for (bool copied : {false, true}) {  // the beginning a view, or all in the scratch
      std::string scratch;
      FillingLine line(scratch);
      line.reset("ab  ");
      line.place(input);
      if (copied) line.materialize();
      EXPECT_EQ(line.trimmedSize(c.cut), c.trimmed.size()) << c.cut;
      line.resize(c.cut);
      EXPECT_EQ(whole(line), c.want) << c.cut;
      EXPECT_EQ(line.trimRight(), c.want.size() - c.trimmed.size()) << c.cut;
      EXPECT_EQ(whole(line), c.trimmed) << c.cut;
    }
  }
}

// The prefix a line begins with is viewed, never changed: cutting and
// trimming the line leave it as it was. Made to hold the line, the scratch
// does, and a line built on it next (the next piece's) goes on from there.
TEST(FillingLine, ThePrefixStaysAsItWas) {
  const std::string prefix = "> > ";
  std::string scratch = "stale";
  FillingLine line(scratch);
  line.reset(prefix);
  EXPECT_EQ(line.head().data(), prefix.data());
  EXPECT_EQ(line.trimRight(), 1u);
  line.resize(2);
  EXPECT_EQ(whole(line), "> ");
  EXPECT_EQ(prefix, "> > ");
  EXPECT_EQ(scratch, "stale");
  line.materialize();
  EXPECT_EQ(scratch, "> ");
  FillingLine next(scratch);
  next.place("x");
  EXPECT_EQ(whole(next), "> x");
}

}  // namespace
}  // namespace quillo::postprocess
