// UTF-8 text as a reader sees it on a terminal: code points, grapheme
// clusters (UAX #29, from ICU) and display columns. A cluster of East Asian
// Width W or F counts 2 columns, A (ambiguous) 2 by the Japanese convention
// or 1 when asked, combining marks and other zero-width characters 0, any
// other printable character 1; flags, emoji sequences and emoji shown as
// emoji count 2. Every character Shift-JIS holds in two bytes counts 2 and
// every one it holds in one byte counts 1, as its bytes do there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillo::text {

enum class AmbiguousWidth { Wide, Narrow };

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;  // bytes it takes; 1 for a byte that begins no valid sequence
  bool valid = false;
};

// The code point that begins at byte `at` of `s` (at < s.size()).
inline CodePoint decodeUtf8(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};
  if ((b0 & 0xF0) == 0xE0 && at + 3 <= s.size()) {  // three bytes (kana, kanji): the usual case
    unsigned char b1 = byte(at + 1), b2 = byte(at + 2);
    if (((b1 & 0xC0) == 0x80) & ((b2 & 0xC0) == 0x80)) {
      char32_t cp = static_cast<char32_t>((b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu));
      if (cp >= 0x800 && (cp & 0xF800) != 0xD800) return {cp, 3, true};
    }
    return {};
  }
  std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (length == 0 || b0 > 0xF4 || at + length > s.size()) return {};
  char32_t cp = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) return {};
    cp = cp << 6 | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
  return {cp, length, true};
}

// What filling asks of a code point, from ICU, looked up once each: its
// columns under either ambiguous width, whether grapheme clusters always
// break between two code points that both have kPlain (the common case,
// settled without the break iterator), whether it is a Latin letter
// outside ASCII that is not full-width (it joins a word), and whether it is
// an emoji.
namespace codepoint {
inline constexpr std::uint8_t kWideMask = 0x03, kNarrowShift = 2, kPlain = 0x10, kLetter = 0x20,
                              kEmoji = 0x40, kKnown = 0x80;
std::uint8_t compute(char32_t cp);
std::uint8_t outsideBmp(char32_t cp);  // compute, remembered for the last few
// compute's answers below U+10000, 0 until asked. What a code point is
// never changes (Unicode's data, not a run's settings), so one memo serves
// every run; what depends on a run's lists is in the tables the run owns.
inline std::uint8_t& memo(char32_t cp) {
  static std::uint8_t known[0x10000];
  return known[cp];
}
}  // namespace codepoint

inline std::uint8_t codePointInfo(char32_t cp) {
  if (cp >= 0x10000) return codepoint::outsideBmp(cp);
  std::uint8_t& info = codepoint::memo(cp);
  return info != 0 ? info : (info = codepoint::compute(cp));
}

// Columns of one code point standing alone.
inline int codePointWidth(char32_t cp, AmbiguousWidth ambiguous) {
  std::uint8_t info = codePointInfo(cp);
  return ambiguous == AmbiguousWidth::Wide ? (info & codepoint::kWideMask)
                                           : (info >> codepoint::kNarrowShift & 3);
}

inline bool breaksPlainly(char32_t cp) { return (codePointInfo(cp) & codepoint::kPlain) != 0; }

inline bool isLetterCodePoint(char32_t cp) { return (codePointInfo(cp) & codepoint::kLetter) != 0; }

bool isValidUtf8(std::string_view s);
// Where the first bytes of `s` that begin no valid sequence stand; npos
// when there are none.
std::size_t firstInvalidUtf8(std::string_view s);

// The end of the grapheme cluster that begins at byte `at` of `s`. A byte
// that begins no valid sequence is a cluster of its own.
std::size_t clusterEnd(std::string_view s, std::size_t at);

// Columns of one cluster.
int clusterWidth(std::string_view cluster, AmbiguousWidth ambiguous);

// Columns of a text: the sum over its clusters.
std::size_t displayWidth(std::string_view s, AmbiguousWidth ambiguous);

// Whether the cluster at byte `at` (ending at `end`) is a letter that joins
// the ASCII letters of a word: a Latin letter that is not full-width
// (café, naïve, Größe), with the marks on it.
bool isWordLetter(std::string_view s, std::size_t at, std::size_t end);

// Whether the character at the start of `s` is a Latin letter that is not
// full-width, whatever its columns: a letter of a sentence whose words
// blanks separate. The same letters as the word letters of the tokenizer.
bool isLatinLetter(std::string_view s);

// Half-width katakana (U+FF61 to U+FF9F), each one column and one token of
// its own, as in Shift-JIS, sound marks included.
bool isHalfWidthKatakana(char32_t cp);

}  // namespace quillo::text
