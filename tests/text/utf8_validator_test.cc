// The streaming validator against the decoder's own judgement, on each of
// its paths, whole and cut into blocks at every place.
#include "text/utf8_validator.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/utf8_text.h"

namespace quillo::text {
namespace {

// The paths: a byte at a time, sixteen bytes, thirty-two (where the
// processor has them; otherwise the widest it has is tried again).
constexpr int kPaths[] = {1, 16, 32};

bool validated(std::string_view text, int path, std::size_t cut) {
  Utf8Validator v = makeUtf8Validator();
  if (path < 32) v.wide = false;
  if (path < 16) v.vector = false;
  feedUtf8(v, text.substr(0, cut));
  feedUtf8(v, text.substr(cut));
  return finishUtf8(v);
}

TEST(Utf8Validator, AgreesWithTheDecoder) {
  const std::string cases[] = {
      "",
      "plain ASCII text that runs past sixteen bytes",
      "日本語の文字と ASCII が混ざった行です。",
      "emoji 😀👨‍👩‍👧 and 𠮷",
      "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",  // the edges of each length
      "\xC0\x80",                                                                  // overlong two bytes
      "\xC1\xBF",                                                                  // overlong two bytes
      "\xE0\x9F\xBF",                                                              // overlong three bytes
      "\xED\xA0\x80",                                                              // a surrogate
      "\xF0\x8F\xBF\xBF",                                                          // overlong four bytes
      "\xF4\x90\x80\x80",                                                          // above U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFF",
      "\x80 a lone continuation",
      "あ\x81",                // one continuation too many
      "ends inside \xE3\x81",  // cut short at the end
      "\xE3\x81\xE3\x81\x82",
      "Shift-JIS: \x82\xA0\x82\xA2",
  };
  // Each case also at every place across the first 48 bytes, after kana
  // (a lead byte before it) or ASCII, so that it straddles each path's chunks.
  std::vector<std::string> texts;
  for (const std::string& c : cases) {
    for (std::size_t before = 0; before <= 48; ++before) {
      std::string kana;
      while (kana.size() + 3 <= before) kana += "あ";
      texts.push_back(std::string(before, 'a') + c);
      texts.push_back(kana + std::string(before - kana.size(), 'a') + c + "あ");
    }
  }
  for (const std::string& text : texts) {
    bool expected = isValidUtf8(text);
    for (int path : kPaths) {
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EXPECT_EQ(validated(text, path, cut), expected) << text << " cut at " << cut << " (" << path << ")";
      }
    }
  }
  // Random bytes near UTF-8: mostly valid text with a byte changed here and there.
  std::mt19937 random(7);
  const std::string base = "日本語の文字と ASCII、😀 と é が混ざった行です。";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i) text += base;
    for (int i = 0, n = static_cast<int>(random() % 3); i < n; ++i) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    bool expected = isValidUtf8(text);
    std::size_t cut = random() % (text.size() + 1);
    for (int path : kPaths) EXPECT_EQ(validated(text, path, cut), expected) << round << " (" << path << ")";
  }
}

TEST(Utf8Validator, SeesBytesAboveAscii) {
  Utf8Validator v = makeUtf8Validator();
  feedUtf8(v, "ascii only, more than sixteen bytes of it");
  EXPECT_FALSE(v.high);
  feedUtf8(v, "é");
  EXPECT_TRUE(finishUtf8(v));
  EXPECT_TRUE(v.high);
}

}  // namespace
}  // namespace quillo::text
