// URLs and mail addresses: where they begin and end.
#include "text/url_span.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

namespace quillo::text {
namespace {

using testing::sj;

std::string firstSpan(std::string_view line, const CharModel& model = {CharSet::Utf8}) {
  UrlSpan span = nextUrlSpan(line, 0, model);
  return span.start == std::string_view::npos ? "-"
                                              : std::string(line.substr(span.start, span.end - span.start));
}

TEST(UrlSpan, WhereUrlsAndAddressesBeginAndEnd) {
  struct Case {
    std::string line;
    std::string span;
  } cases[] = {
      {"see https://example.jp/a/b?x=1&y=2 now", "https://example.jp/a/b?x=1&y=2"},
      {"HTTP://EXAMPLE.JP/", "HTTP://EXAMPLE.JP/"},
      {"リンクはhttps://example.jp/会議です", "https://example.jp/"},
      {"会議の資料は、こちらのページにあります:https://example.jp/", "https://example.jp/"},
      {"(https://ja.wikipedia.org/wiki/A_(B)) を参照", "https://ja.wikipedia.org/wiki/A_(B)"},
      {"[ftp://ftp.example.jp/pub]", "ftp://ftp.example.jp/pub"},
      {"Go to www.example.jp.", "www.example.jp"},
      {"<mailto:yamada@example.jp>", "mailto:yamada@example.jp"},
      {"連絡は yamada.taro+mail@example.co.jp まで", "yamada.taro+mail@example.co.jp"},
      {"「sato@example.jp」へ", "sato@example.jp"},
      {"end of sentence: a@b.jp.", "a@b.jp"},
      {"xhttps://example.jp", "-"},
      {"https:// alone", "-"},
      {"@incn(sig.txt)", "-"},
      {"user@localhost", "-"},
      {"no links here", "-"},
      // Each way a URL or an address can show itself, with no other around.
      {"MAILTO:SATO@EXAMPLE.JP", "MAILTO:SATO@EXAMPLE.JP"},
      {"WWW.EXAMPLE.JP", "WWW.EXAMPLE.JP"},
      {"時刻 10:30、a@b.jp へ", "a@b.jp"},
      {"e.g. www", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstSpan(c.line), c.span) << c.line;
  // In Shift-JIS a trail byte may look like a letter ("ホ" is 83 7A):
  // it begins nothing.
  EXPECT_EQ(firstSpan(sj("ホttp://x.jp ") + "http://y.jp", {CharSet::ShiftJis}), "http://y.jp");
  EXPECT_EQ(firstSpan(sj("詳細はhttps://example.jp/です"), {CharSet::ShiftJis}), "https://example.jp/");
  // "　" is 81 40, an '@' that ends a character: the address after it is still found.
  EXPECT_EQ(firstSpan(sj("宛先　") + "sato@example.jp", {CharSet::ShiftJis}), "sato@example.jp");
}

// Each way a URL or an address shows itself is seen at every place in a
// line, among the '@' that end Shift-JIS characters ("ァ" is 83 40) and
// the ':', '.', "o" and "w" that show none.
TEST(UrlSpan, FoundWhereverTheyStand) {
  const std::string pieces[] = {sj("ァ"), "o", ":", "w", ".", "W", " ", "/", sj("日")};
  const std::string urls[] = {"https://example.jp/", "mailto:sato@example.jp", "MAILTO:A@B.JP",
                              "www.example.jp",      "WWW.EXAMPLE.JP",         "sato@example.jp",
                              "Taro.9@example.jp"};
  for (const CharModel model : {CharModel{CharSet::ShiftJis}, CharModel{CharSet::Utf8}}) {
    std::string before;
    for (std::size_t k = 0; k < 60; ++k) {
      EXPECT_EQ(firstSpan(before, model), "-") << before;
      for (const std::string& url : urls) {
        EXPECT_EQ(firstSpan(before + " " + url + sj("です"), model), url) << before;
        EXPECT_EQ(firstSpan(before + " " + url, model), url) << before;
      }
      before += pieces[(k * 7) % std::size(pieces)];
    }
  }
}

}  // namespace
}  // namespace quillo::text
