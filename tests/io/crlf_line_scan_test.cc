#include "io/crlf_line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillo::io {
namespace {

// The ends of the CR LF lines the narrow findLineStop finds one line at a time.
std::vector<const char*> lineByLine(const char* p, const char* end) {
  std::vector<const char*> ends;
  for (;;) {
    const char* stop = findLineStopNarrow(p, end);
    if (end - stop < 2 || stop[0] != '\r' || stop[1] != '\n') return ends;
    ends.push_back(p = stop + 2);
  }
}

// Random blocks of short lines, their CR LF at every offset of a scan's
// step and across steps, with lone CRs and LFs, Ctrl-Z, control bytes that
// are text, and bytes that differ from a line end by a bit; every other
// block long and mostly plain, as mail is: the lines
// found in batches of every size, by each scan the machine has, are those
// found one at a time, and forEachCrLfLine hands over each and stops where
// they stop; the wide findLineStop stops where the narrow one does, from
// anywhere.
TEST(CrLfLineScan, FindsWhatTheLineStopsFind) {
  // The plain bytes first.
  const std::string bytes[] = {"x", "x", "x", "\xE3", "\x8D", "\x8A", "\x9A", "\x1B", "\t", "\x0B", "\x19"};
  const std::string rare[] = {"\r", "\n", "\x1A", "\n\r"};
  using Scan = std::size_t (*)(const char*, const char*, const char**, std::size_t);
  std::vector<Scan> scans = {findCrLfLineEndsNarrow};
  if (wideLineScan()) scans.push_back(findCrLfLineEndsWide);
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 2000; ++round) {
    std::string block;
    const bool plain = round % 2 == 1;
    std::size_t size = pick(plain ? 1200 : 400);
    while (block.size() < size) {
      if (pick(plain ? 500 : 80) == 0) {
        block += rare[pick(std::size(rare))];
      } else if (pick(6) == 0) {
        block += "\r\n";
      } else {
        block += bytes[pick(plain ? 8 : std::size(bytes))];
      }
    }
    const std::size_t cut = pick(block.size() + 1);        // the block may end inside a line end
    block.append(kReadSlack, pick(2) == 0 ? '\n' : '\0');  // what lies behind the block must not count
    const char* p = block.data();
    const char* end = p + cut;
    std::vector<const char*> expected = lineByLine(p, end);
    if (wideLineScan()) {
      for (const char* from = p; from <= end; from += 1 + pick(9))
        EXPECT_EQ(findLineStopWide(from, end), findLineStopNarrow(from, end)) << "round " << round;
    }
    for (std::size_t s = 0; s < scans.size(); ++s) {
      for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        std::vector<const char*> found;
        for (const char* from = p;;) {
          std::vector<const char*> batch(most);
          std::size_t n = scans[s](from, end, batch.data(), most);
          found.insert(found.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(n));
          if (n < most) break;
          from = batch[n - 1];
        }
        EXPECT_EQ(found, expected) << "round " << round << ", scan " << s << ", batches of " << most;
      }
    }
    std::vector<const char*> handed;
    const char* stop = forEachCrLfLine(p, end, [&](std::string_view line) {
      EXPECT_TRUE(line.ends_with("\r\n"));
      handed.push_back(line.data() + line.size());
    });
    EXPECT_EQ(handed, expected) << "round " << round;
    EXPECT_EQ(stop, expected.empty() ? p : expected.back()) << "round " << round;
  }
}

}  // namespace
}  // namespace quillo::io
