#include "text/list_marker.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

namespace quillo::text {
namespace {

// Every marker, in both encodings, and lines that begin with a byte some
// marker begins with but are no item.
TEST(ListMarker, EveryMarkerInBothEncodings) {
  struct Case {
    const char* text;
    bool isItem;
    std::size_t markerBytes;  // in UTF-8; a wide marker is two bytes in Shift-JIS
    bool hangs;
  };
  const Case cases[] = {
      {"・会議", true, 3, true},   {"● 会議", true, 3, true},   {"○会議", true, 3, true},
      {"■会議", true, 3, true},    {"※会議", true, 3, true},    {"※", true, 3, false},
      {"- 会議", true, 1, true},   {"2) 会議", true, 2, true},  {"-会議", false, 0, false},
      {"“会議”", false, 0, false}, {"ー会議", false, 0, false}, {"、会議", false, 0, false},
  };
  for (const Case& c : cases) {
    std::string_view utf8 = c.text;
    ListMarker u = listMarkerAt(utf8, CharModel{CharSet::Utf8});
    EXPECT_EQ(u.isItem, c.isItem) << c.text;
    if (c.isItem) {
      std::size_t blanks = utf8.substr(c.markerBytes).find_first_not_of(' ');
      EXPECT_EQ(u.textStart, c.markerBytes + (blanks == std::string_view::npos ? 0 : blanks)) << c.text;
    }
    EXPECT_EQ(u.hangs, c.hangs) << c.text;
    std::string sjis = testing::sj(c.text);
    ListMarker s = listMarkerAt(sjis, CharModel{});
    EXPECT_EQ(s.isItem, c.isItem) << c.text << " (Shift-JIS)";
    EXPECT_EQ(s.hangs, c.hangs) << c.text << " (Shift-JIS)";
  }
}

}  // namespace
}  // namespace quillo::text
