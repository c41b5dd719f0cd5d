// Simple stretches of a UTF-8 line: the characters a jump counts columns
// over without the tokenizer. A simple character is printable ASCII other
// than "@" (a column), or a kana, kanji or full-width form two columns wide
// under either ambiguous width that never joins what is next to it: each
// of those is a token of its own, and every ASCII byte is one or part of
// an ASCII word. Japanese text is mostly simple; counting it 32 bytes a
// step is what lets a UTF-8 line be filled by jumping, as Shift-JIS is.
//
//   SimpleStretch s = simpleStretch(line, 0, 71);
//   // line[0, s.end) is simple and s.columns wide; with s.full the
//   // character at s.end is simple too, but does not fit.
#pragma once

#include <cstddef>
#include <string_view>

#include "postprocess/plain_run.h"

namespace quillo::postprocess {

// Whether the three-byte character `cp` (U+0800 to U+FFFF) is simple:
// kana and the marks among them (U+3000 to U+30FF, less the full-width
// space, combining marks, emoji and those not two columns), the kanji of
// U+4E00 to U+9FFF and the full-width forms U+FF01 to U+FF60.
[[nodiscard]] constexpr bool isSimpleWide(char32_t cp) {
  if (cp >= 0x4E00 && cp <= 0x9FFF) return true;
  if (cp >= 0xFF01 && cp <= 0xFF60) return true;
  if (cp < 0x3000 || cp > 0x30FF) return false;
  return cp != 0x3000 && !(cp >= 0x302A && cp <= 0x3030) && cp != 0x303D && cp != 0x303F && cp != 0x3040 &&
         !(cp >= 0x3097 && cp <= 0x309A);
}

// The code point of the three-byte sequence at `bytes` (its form checked).
[[nodiscard]] constexpr char32_t threeByteValue(const unsigned char* bytes) {
  return (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
}

// The size of the simple character at `at` of `line` (1 or 3), or 0 when
// the character there is not simple.
[[nodiscard]] inline std::size_t simpleSizeAt(std::string_view line, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data()) + at;
  unsigned c = bytes[0];
  if (c < 0x80) return c >= 0x20 && c != 0x7F && c != '@' ? 1 : 0;
  if ((c & 0xF0) != 0xE0 || at + 3 > line.size() || (bytes[1] & 0xC0) != 0x80 || (bytes[2] & 0xC0) != 0x80)
    return 0;
  return isSimpleWide(threeByteValue(bytes)) ? 3 : 0;
}

struct SimpleStretch {
  std::size_t end;
  std::size_t columns;
  bool full;  // it ended at a simple character that does not fit
};

// The simple characters from `from` (a character's start) that fit in
// `room` columns. `wide` takes 32 bytes a step where the machine has AVX2
// (kWideStops); either way gives the same stretch.
[[nodiscard]] SimpleStretch simpleStretch(std::string_view line, std::size_t from, std::size_t room,
                                          bool wide = kWideStops);

// The columns of a part of a simple stretch.
[[nodiscard]] std::size_t simpleColumns(std::string_view simple);

}  // namespace quillo::postprocess
