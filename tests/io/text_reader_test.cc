#include "io/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/sjis.h"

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
      // か゚ is か and a mark Shift-JIS lacks: iconv writes the か and
      // fails where the next character begins, or at the end.
      {"a character half held, last", "\x1B$(Q$w", {{testing::sj("か") + "?", true}}},
      {"a character half held, at a line's end", "\x1B$(Q$w\n", {{testing::sj("か") + "?", true}}},
      {"a character half held, pairs after it",
       "\x1B$(Q$w$w$+\x1B(Bok\n",
       {{testing::sj("か") + "?" + testing::sj("か") + "?" + testing::sj("か") + "ok", true}}},
      {"a character half held, then ASCII", "\x1B$(Q$w\x1B(B ok\n", {{testing::sj("か") + "? ok", true}}},
      {"pairs Shift-JIS lacks, one after the other",
       "\x1B$(Q.!.!$w.!\x1B(B\n",
       {{"??" + testing::sj("か") + "??", true}}},
  };
  // The same where its か fills the output buffer just as the line ends.
  std::string pairs, kanji;
  for (int i = 0; i < 2047; ++i) pairs += "0!", kanji += testing::sj("亜");
  EXPECT_EQ(
      readIso2022Jp("\x1B$(Q" + pairs + "$w\n0!1!\x1B(Babc\n", TextEncoding::ShiftJis),
      (std::vector<Decoded>{{kanji + testing::sj("か") + "?", true}, {testing::sj("亜院") + "abc", false}}));
  for (const Case& c : shiftJis) {
    EXPECT_EQ(readIso2022Jp(c.bytes, TextEncoding::ShiftJis), c.utf8) << c.what << " (into Shift-JIS)";
  }
}

// The text of the file "f" read as `forced` (judged when not given) into `engine`.
TextReader openedText(const testing::Workspace& ws, std::optional<TextEncoding> forced = std::nullopt,
                      std::optional<TextEncoding> engine = std::nullopt, bool ctrlZEnds = true) {
  TextReader f(std::move(*platform::openHostRead({"F", ws.path("f")})));
  f.setCtrlZEnds(ctrlZEnds);
  settleEncoding(f, forced, engine);
  return f;
}

// What a file gives when read in pieces of at most `limit` bytes, each line
// made of its pieces, and what readTextLine gives, line by line.
struct ReadBoth {
  std::vector<Decoded> pieced, whole;
};

ReadBoth readBothWays(const testing::Workspace& ws, std::optional<TextEncoding> forced,
                      std::optional<TextEncoding> engine, bool ctrlZEnds, std::size_t limit) {
  ReadBoth both;
  TextReader lines = openedText(ws, forced, engine, ctrlZEnds);
  bool utf8 = lines.engine() == TextEncoding::Utf8;
  std::vector<bool> beganWithAt;
  std::string scratch;
  while (!atEnd(lines)) {
    TextLine line = readTextLine(lines, scratch);
    both.whole.push_back({std::string(line.text), hadBadBytes(lines, line, utf8)});
    beganWithAt.push_back(line.beganWithAt);
  }
  closeFile(lines);
  TextReader pieces = openedText(ws, forced, engine, ctrlZEnds);
  const std::size_t most = std::clamp(limit, kShortestTextPiece, kLongestTextPiece);
  while (!atEnd(pieces)) {
    Decoded line{"", false};
    for (TextPiece p{}; !p.ended;) {
      bool first = line.line.empty();
      p = readTextPiece(pieces, limit);
      TextLine asLine{p.text, p.badBytes, p.beganWithAt};
      line.line += p.text;
      line.badBytes = line.badBytes || hadBadBytes(pieces, asLine, utf8);
      EXPECT_LE(p.text.size(), most);
      if (first) {
        EXPECT_EQ(p.beganWithAt, beganWithAt[both.pieced.size()]) << line.line;
      }
      // Text, of whole characters: a UTF-8 sequence cut in two would be
      // bad bytes in both pieces, a Shift-JIS pair cut ends in a lead byte.
      if (!p.ended) {
        EXPECT_FALSE(p.text.empty());
        if (!utf8) {
          EXPECT_EQ(text::leadRunBefore(p.text, 0, p.text.size()) % 2, 0u) << line.line;
        }
      }
    }
    both.pieced.push_back(line);
  }
  closeFile(pieces);
  return both;
}

// Lines read in pieces are the lines readTextLine reads, bad bytes and "@"
// included, whatever the piece size: in each encoding, with pieces that end
// next to every kind of character and escape sequence, over read blocks.
TEST(TextReader, LinesInPiecesAreTheLines) {
  const std::string longAscii(kReadBlock + 100, 'x');
  std::string longSjis, longUtf8, longSjisUtf8, longJis, longEuc;
  for (int i = 0; i < 12'000; ++i) {
    longSjis += testing::sj(i % 5 == 0 ? "亜a" : "亜日");  // 亜: both bytes in the lead range
    longUtf8 += i % 7 == 0 ? "\xF0\x9F\x98\x80" : "日本é";
    longSjisUtf8 += i % 1000 == 0 ? "\xF0\x9F\x98\x80é" : "日本a";
    longJis += i % 9 == 0 ? "\x1B(Ba\x1B$B" : "F|K\\";
    longEuc += i % 4 == 0 ? "\x8E\xB1\xC6\xFC" : "\xCB\xDC";
  }
  // Each case has short lines, read in pieces of every size, and long
  // ones over read blocks, read in a few sizes. (A long line with many
  // characters that do not convert converts slowly as a whole: few here.)
  struct Case {
    std::string what;
    std::string shortLines, longLines;
    std::optional<TextEncoding> forced, engine;
    bool ctrlZEnds = true;
  };
  const Case cases[] = {
      {"Shift-JIS",
       testing::sj("@日本語の行ですa\r\nｱｲｳ、表示\r\n") + "\x81" + "\r\n" + testing::sj("漢字") + "\r",
       longSjis + "\n" + longAscii + "\r\n", TextEncoding::ShiftJis, std::nullopt},
      {"Shift-JIS with Ctrl-Z as text", "a\x1A" + testing::sj("日本") + "\x1A\r\n", longSjis + "\x1A",
       TextEncoding::ShiftJis, std::nullopt, false},
      {"UTF-8", "@\xE6\x97\xA5\xC3\xA9 \xF0\x9F\x98\x80x\n\xFF\xE3\x81 bad\xE3\x81\n",
       longUtf8 + "\r\n" + longUtf8.substr(1) + "\n", TextEncoding::Utf8, std::nullopt},
      {"UTF-8 into Shift-JIS", "\xE6\x97\xA5\xF0\x9F\x98\x80 \xFF\xE3\x81\n",
       longAscii + longSjisUtf8 + "\xE3\x81\n", TextEncoding::Utf8, TextEncoding::ShiftJis},
      {"ISO-2022-JP", "@\x1B$BF|K\\-!\x1B(Ba\x1B$(Q.!\x1B(I1\x1B(B\n\x1B$B)!F|K\\\x1B(B\n",
       "\x1B$B" + longJis + "\x1B(B\n", TextEncoding::Iso2022Jp, std::nullopt},
      {"ISO-2022-JP into Shift-JIS", "\x1B$BF|)!K\\\x1B(I`1\x1B(B\n", "\x1B$B" + longJis + "\x1B(B\n",
       TextEncoding::Iso2022Jp, TextEncoding::ShiftJis},
      {"EUC-JP",
       "\xC6\xFC\xCB\xDC\x8E\xB1\x8F\xB0\xA1\xA1"
       "A\xFF\n\x8E\xE0\xA1\xC6\xFC\xCB\n",
       longEuc + "\r\n", TextEncoding::EucJp, std::nullopt},
      {"EUC-JP into Shift-JIS", "\xC6\xFC\xFF\xCB\xDC\xC6\n", longEuc + "\n", TextEncoding::EucJp,
       TextEncoding::ShiftJis},
  };
  testing::Workspace ws;
  for (const Case& c : cases) {
    ws.write("f", c.shortLines);
    for (std::size_t limit = 1; limit < 80; ++limit) {
      ReadBoth both = readBothWays(ws, c.forced, c.engine, c.ctrlZEnds, limit);
      ASSERT_EQ(both.pieced, both.whole) << c.what << ", pieces of " << limit;
    }
    ws.write("f", c.shortLines + c.longLines);
    for (std::size_t limit : {std::size_t{33}, std::size_t{4097}, kLongestTextPiece, std::size_t{1} << 20}) {
      ReadBoth both = readBothWays(ws, c.forced, c.engine, c.ctrlZEnds, limit);
      ASSERT_EQ(both.pieced, both.whole) << c.what << ", long lines in pieces of " << limit;
    }
  }
}

// Whether the rest of a line holds a byte: a regular file is looked at on
// to the line's end, past what is read ahead; a pipe only as far as that.
TEST(TextReader, WhatTheRestOfALineHolds) {
  testing::Workspace ws;
  const std::string far(3 * kReadBlock, 'x');
  struct Case {
    std::string bytes;
    std::optional<bool> holds;
  } cases[] = {
      {"a" + far + "\tb\n", true},
      {"a" + far + "\nb\t\n", false},
      {"a" + std::string(2000, 'x') + "\tb" + far + "\n", true},
      {"a\tb" + far + "\n", false},  // in the piece read, not in the rest
      {"a" + far, false},
      {"a" + far + "\x1A\t", false},
  };
  for (const Case& c : cases) {
    ws.write("f", c.bytes);
    TextReader f = openedText(ws);
    TextPiece first = readTextPiece(f, 1000);
    EXPECT_EQ(restOfLineHolds(f, '\t'), c.holds) << c.bytes.size();
    // Nothing was read away: the rest of the line follows.
    std::string line(first.text);
    for (TextPiece p = first; !p.ended;) {
      p = readTextPiece(f, 1000);
      line += p.text;
    }
    EXPECT_EQ(line, c.bytes.substr(0, c.bytes.find_first_of("\n\x1A")));
  }
  // A pipe tells what it has handed over.
  struct Pipe {
    std::string bytes;
    std::size_t at = 0;
  };
  auto pull = [](void* context, char* into, std::size_t n) {
    auto& p = *static_cast<Pipe*>(context);
    std::size_t got = std::min(n, p.bytes.size() - p.at);
    std::memcpy(into, p.bytes.data() + p.at, got);
    p.at += got;
    return got;
  };
  for (const auto& [bytes, holds] : {std::pair{"a" + far + "\tb\n", std::optional<bool>()},
                                     std::pair{"a" + std::string(100, 'x') + "\t" + far, std::optional(true)},
                                     std::pair{std::string(40, 'x') + "\ncd\t\n", std::optional(false)}}) {
    Pipe pipe{bytes};
    TextReader f(pull, &pipe, true);
    settleEncoding(f, TextEncoding::Utf8, std::nullopt);
    static_cast<void>(readTextPiece(f, 1));
    EXPECT_EQ(restOfLineHolds(f, '\t'), holds) << bytes.size();
  }
}

}  // namespace
}  // namespace quillo::io
