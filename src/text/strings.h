// Small byte-string helpers shared by the whole program. None knows about
// Shift-JIS: every byte they look for lies below 0x40, so two-byte
// characters pass through unchanged. Results are never cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo::text {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s);
// Inline: filling trims every line it makes.
inline std::string_view trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && isBlank(s[n - 1])) --n;
  return s.substr(0, n);
}
std::string_view trim(std::string_view s);

struct SplitResult {
  std::string_view before;
  std::string_view after;
};
// Splits at the first `sep`; both parts empty when `sep` does not occur.
SplitResult splitAt(std::string_view s, char sep);

struct ParsedNumber {
  bool ok = false;
  std::int32_t value = 0;
};
// An optional leading "-" and digits only, filling all of s; wraps mod 2^32.
ParsedNumber parseNumber(std::string_view s);

// A sign column ("-" or a blank) followed by the digits.
std::string formatNumber(std::int64_t n);

// trim(s), padded on the left with blanks to `width`; never cut.
std::string padLeft(std::string_view s, std::int64_t width);

// `count` copies of s; a count below 1 gives the empty string.
std::string repeatText(std::string_view s, std::int64_t count);

// The name ahead of its first "."; the whole name without one.
std::string_view baseName(std::string_view name);

// s without its first and last byte when both are q; else s unchanged.
std::string_view unquote(std::string_view s, char q);

// A directive's string argument: one pair of enclosing quotes, ' or ", goes.
std::string_view unquoteArgument(std::string_view s);

// Narrows to the low 16 bits, taken as signed.
inline std::int16_t low16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

}  // namespace quillo::text
