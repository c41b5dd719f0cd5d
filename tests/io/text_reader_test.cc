#include "io/text_reader.h"

#include <gtest/gtest.h>

#include "support/workspace.h"

namespace quillo::io {
namespace {

// Every line of `bytes`, read line by line or, with `bulk`, taking whole
// CR LF lines from the block where it can (as pre-processing does).
std::vector<std::string> readAll(const std::string& bytes, bool bulk = false) {
  testing::Workspace ws;
  ws.write("f", bytes);
  TextReader f;
  auto opened = platform::openHostRead(ws.path("f"), "F");
  EXPECT_TRUE(opened.has_value());
  f.file = std::move(*opened);
  std::vector<std::string> lines;
  std::string scratch;
  while (!atEnd(f)) {
    if (bulk) {
      forEachBufferedCrLfLine(f, [&](std::string_view line) {
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        lines.emplace_back(line.substr(0, line.size() - 2));
      });
      if (atEnd(f)) break;
    }
    lines.emplace_back(readLine(f, scratch));
  }
  closeFile(f);
  EXPECT_TRUE(bulk || lines == readAll(bytes, true)) << "bulk reading differs";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReader, LineEnds) {
  EXPECT_EQ(readAll(""), Lines{});
  EXPECT_EQ(readAll("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(readAll("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(readAll("a\rb\r"), (Lines{"a", "b"}));
  EXPECT_EQ(readAll("a\r\n\r\nb"), (Lines{"a", "", "b"}));  // last line without an end
  EXPECT_EQ(readAll("a\n\rb"), (Lines{"a", "", "b"}));      // LF then CR: two ends
  EXPECT_EQ(readAll("\r\n"), (Lines{""}));
  EXPECT_EQ(readAll(std::string("a\0b\r\n", 5)), (Lines{std::string("a\0b", 3)}));
  // Other control bytes, and bytes that differ from a line end by a bit,
  // are data, at every offset of a scan.
  for (std::size_t lead = 0; lead < 40; ++lead) {
    std::string data = std::string(lead, 'x') + "\t\x01\x0B\x0C\x0E\x19\x1B\x8D\x8A\x9A\xFF";
    EXPECT_EQ(readAll(data + "\r\n" + data), (Lines{data, data})) << lead;
  }
}

TEST(TextReader, CtrlZEndsTheData) {
  EXPECT_EQ(readAll("a\r\nb\x1A"
                    "c\r\nd\r\n"),
            (Lines{"a", "b"}));
  EXPECT_EQ(readAll("a\r\n\x1A"
                    "b"),
            (Lines{"a"}));
  EXPECT_EQ(readAll("\x1A"), Lines{});
}

TEST(TextReader, LongLinesArriveWholeAcrossBlocks) {
  std::string big(1'000'000, 'x');
  const std::size_t block = kReadBlock * 3;
  big[block - 1] = '\r';  // a CR at the end of a read block, its LF in the next
  big[block] = '\n';
  Lines lines = readAll(big + "\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), block - 1);
  EXPECT_EQ(lines[1].size(), 1'000'000u - block - 1);
}

TEST(TextReader, ManyLinesOfMixedEndsAcrossBlocks) {
  // Lines of every length and ending, over several read blocks.
  std::string bytes;
  Lines expected;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; i < 60'000; ++i) {
    std::string line(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
    expected.push_back(line);
    bytes += line + ends[(i / 7) % 3];
  }
  EXPECT_EQ(readAll(bytes), expected);
}

}  // namespace
}  // namespace quillo::io
