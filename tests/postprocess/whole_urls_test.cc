// Filling with URLs and mail addresses kept whole, wherever they fall
// around the break column.
#include <gtest/gtest.h>

#include "postprocess/filler.h"
#include "support/fill_harness.h"
#include "support/sjis.h"

namespace quillo::postprocess {
namespace {

using testing::sj;

std::vector<std::string> fill(std::string_view line, const text::CharModel& model, bool wholeUrls) {
  config::Settings s;
  config::loadDefaults(s);
  std::string rs(model.isUtf8() ? " 。、」）" : sj(" 。、」）"));
  std::string re(model.isUtf8() ? "「（" : sj("「（"));
  return testing::filledLines(line, LinePrefixes{">", ">"}, s.format, rs, re, model, wholeUrls);
}

// Whether some output line holds `whole`, and no line a piece of it.
void expectWhole(const std::vector<std::string>& lines, const std::string& whole, const std::string& what) {
  int holding = 0;
  for (const std::string& line : lines) {
    if (line.find(whole) != std::string::npos) ++holding;
  }
  EXPECT_EQ(holding, 1) << what;
}

TEST(WholeUrls, KeptWholeAtEveryPositionAroundTheBreak) {
  const std::string url = "https://example.jp/meetings/2026/agenda.html";
  const std::string address = "yamada.taro@example.co.jp";
  const text::CharModel utf8{text::CharSet::Utf8};
  const text::CharModel sjis{text::CharSet::ShiftJis};
  for (const std::string& token : {url, address}) {
    for (std::size_t before = 20; before <= 70; ++before) {
      // After a word and a blank, after Japanese with no blank, in both
      // encodings; then the sentence goes on.
      std::string words(before, 'x');
      std::string japanese;
      for (std::size_t i = 0; i < before / 2; ++i) japanese += "あ";
      const std::pair<std::string, const text::CharModel*> lines[] = {
          {words + " " + token + " 。続き", &utf8},
          {japanese + token + "、続き", &utf8},
          {sj(japanese) + token + sj("、続き"), &sjis},
      };
      for (const auto& [line, model] : lines) {
        std::string what = line + (model->isUtf8() ? " (UTF-8)" : " (Shift-JIS)");
        std::vector<std::string> out = fill(line, *model, true);
        expectWhole(out, token, what);
        for (const std::string& o : out) {
          // A token that does not fit starts the next line.
          std::size_t at = o.find(token);
          if (at != std::string::npos && text::columnsOf(o.substr(0, at + token.size()), *model) > 71) {
            ADD_FAILURE() << what;
          }
        }
      }
    }
  }
  // Without the setting the URL breaks where a token would.
  std::vector<std::string> broken = fill(std::string(60, 'x') + " " + url, utf8, false);
  EXPECT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[1].find(url), std::string::npos);
  // Wider than the line: alone on its own.
  std::string longUrl = "https://example.jp/" + std::string(80, 'a');
  std::vector<std::string> alone = fill("before " + longUrl + " after", utf8, true);
  EXPECT_EQ(alone, (std::vector<std::string>{">before", ">" + longUrl, ">after"}));
}

}  // namespace
}  // namespace quillo::postprocess
