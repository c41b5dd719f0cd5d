// UTF-8 text as a reader sees it on a terminal: code points, grapheme
// clusters (UAX #29, from ICU) and display columns. A cluster of East Asian
// Width W or F counts 2 columns, A (ambiguous) 2 by the Japanese convention
// or 1 when asked, combining marks and other zero-width characters 0, any
// other printable character 1; flags, emoji sequences and emoji shown as
// emoji count 2. Every character Shift-JIS holds in two bytes counts 2 and
// every one it holds in one byte counts 1, as its bytes do there.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo::text {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;  // bytes it takes; 1 for a byte that begins no valid sequence
  bool valid = false;
};

// The code point that begins at byte `at` of `s` (at < s.size()).
CodePoint decodeUtf8(std::string_view s, std::size_t at);

bool isValidUtf8(std::string_view s);

// The end of the grapheme cluster that begins at byte `at` of `s`. A byte
// that begins no valid sequence is a cluster of its own.
std::size_t clusterEnd(std::string_view s, std::size_t at);

enum class AmbiguousWidth { Wide, Narrow };

// Columns of one cluster.
int clusterWidth(std::string_view cluster, AmbiguousWidth ambiguous);

// Columns of a text: the sum over its clusters.
std::size_t displayWidth(std::string_view s, AmbiguousWidth ambiguous);

// Whether the cluster at byte `at` (ending at `end`) is a letter that joins
// the ASCII letters of a word: a Latin letter that is not full-width
// (café, naïve, Größe), with the marks on it.
bool isWordLetter(std::string_view s, std::size_t at, std::size_t end);

// Half-width katakana (U+FF61 to U+FF9F), each one column and one token of
// its own, as in Shift-JIS, sound marks included.
bool isHalfWidthKatakana(char32_t cp);

}  // namespace quillo::text
