#include "io/text_reader.h"

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::io {
namespace {

// Every line of `bytes`, read line by line or, with `bulk`, taking whole
// CR LF lines from the block where it can (as pre-processing does).
std::vector<std::string> readAll(const std::string& bytes, bool bulk = false) {
  testing::Workspace ws;
  ws.write("f", bytes);
  auto opened = platform::openHostRead({"F", ws.path("f")});
  EXPECT_TRUE(opened.has_value());
  TextReader f(std::move(*opened));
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

struct Decoded {
  std::string line;
  bool badBytes;
  bool operator==(const Decoded&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Decoded& d) {
  return os << ::testing::PrintToString(d.line) << (d.badBytes ? " (bad bytes)" : "");
}

// The lines of an ISO-2022-JP file as readTextLine gives them in `engine`.
std::vector<Decoded> readIso2022Jp(const std::string& bytes, TextEncoding engine) {
  testing::Workspace ws;
  ws.write("f", bytes);
  TextReader f(std::move(*platform::openHostRead({"F", ws.path("f")})));
  settleEncoding(f, TextEncoding::Iso2022Jp, engine);
  std::vector<Decoded> lines;
  std::string scratch;
  while (!atEnd(f)) {
    TextLine line = readTextLine(f, scratch);
    lines.push_back({std::string(line.text), line.badBytes});
  }
  closeFile(f);
  return lines;
}

// ISO-2022-JP as mailers write it: Windows puts its NEC and IBM characters
// in ESC $ B (rows 13 and 89 to 92, as CP932 has them), JIS X 0213 mailers
// use ESC $ ( Q, ESC $ ( O and ESC $ ( P.
TEST(TextReader, Iso2022JpOfEveryMailer) {
  struct Case {
    std::string what;
    std::string bytes;
    std::vector<Decoded> utf8;
  };
  const Case cases[] = {
      {"NEC row 13", "\x1B$B-!-5-j-b\x1B(B\n", {{"①Ⅰ㈱№", false}}},
      {"row 13 where CP932 repeats row 2, and its own ∑", "\x1B$B-p-t\x1B(B\n", {{"≒∑", false}}},
      {"IBM extensions in rows 89 and 92", "\x1B$Byu|b\x1B(B\n", {{"﨑髙", false}}},
      {"JIS X 0213 plane 1 in both designations", "\x1B$(Q.!\x1B$(O-!\x1B(B\n", {{"俱①", false}}},
      {"JIS X 0213 plane 2", "\x1B$(P!!\x1B(B\n", {{"\xF0\xA0\x82\x89", false}}},  // U+20089
      {"half-width katakana", "\x1B(I1\x1B(B\n", {{"ｱ", false}}},
      {"the set holds on into the next line", "\x1B$BF|-!\n-5\x1B(Bx\n", {{"日①", false}, {"Ⅰx", false}}},
      // Row 9 is empty everywhere: the pair stays two bytes and the
      // pairs after it keep their places.
      {"a pair nothing holds", "\x1B$B)!F|\x1B(B\n", {{")!日", true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(readIso2022Jp(c.bytes, TextEncoding::Utf8), c.utf8) << c.what;

  // Into Shift-JIS the same characters; what does not convert is "?",
  // read in ASCII whatever set the line is in.
  const Case shiftJis[] = {
      {"Windows rows", "\x1B$B-!|bF|\x1B(B\n", {{testing::sj("①髙日"), false}}},
      {"a pair nothing holds", "\x1B$B)!F|\x1B(B\n", {{"?" + testing::sj("日"), true}}},
      {"a byte half-width katakana lacks", "\x1B(I`1\x1B(B\n", {{"?" + testing::sj("ｱ"), true}}},
  };
  for (const Case& c : shiftJis) {
    EXPECT_EQ(readIso2022Jp(c.bytes, TextEncoding::ShiftJis), c.utf8) << c.what << " (into Shift-JIS)";
  }
}

}  // namespace
}  // namespace quillo::io
