/*
 * Trims, splits, unquotes, parses and formats byte strings. Results that are string views point
 * into the caller's bytes, which must outlive them, while std::string results own theirs. Trimming
 * for padLeft goes through trim, and unquoteArgument passes its first byte to unquote as the quote
 * to strip.
 */
#include "text/strings.h"

#include <charconv>

namespace quillo::text {

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

SplitResult splitAt(std::string_view s, char sep) {
  std::size_t at = s.find(sep);
  if (at == std::string_view::npos) return {};
  // A separator in last place gives an empty second part, as at + 1 is then s.size(), which substr
  // accepts.
  return {s.substr(0, at), s.substr(at + 1)};
}

ParsedNumber parseNumber(std::string_view s) {
  ParsedNumber r;
  if (s.empty()) return r;
  bool negative = s[0] == '-';
  std::uint32_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < '0' || c > '9') return r;
    // Unsigned arithmetic makes overflow wrap rather than be undefined: "4294967297" gives 1.
    value = value * 10u + (c - '0');
  }
  if (negative) value = 0u - value;
  r.ok = true;
  r.value = static_cast<std::int32_t>(value);
  return r;
}

std::string formatNumber(std::int64_t n) {
  char text[24];
  text[0] = n < 0 ? '-' : ' ';
  // Negating as unsigned also covers the smallest int64, whose magnitude no int64 can hold.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char* end = std::to_chars(text + 1, text + sizeof text, magnitude).ptr;
  return std::string(text, end);
}

std::string padLeft(std::string_view s, std::int64_t width) {
  std::string_view t = trim(s);
  std::string out;
  if (width > 0 && static_cast<std::int64_t>(t.size()) < width) {
    // For "ab" and width 5, three blanks go in front.
    out.assign(static_cast<std::size_t>(width) - t.size(), ' ');
  }
  out.append(t);
  return out;
}

std::string repeatText(std::string_view s, std::int64_t count) {
  std::string out;
  if (count <= 0 || s.empty()) return out;
  if (s.size() == 1) return std::string(static_cast<std::size_t>(count), s[0]);  // a separator's rule
  out.reserve(s.size() * static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) out.append(s);
  return out;
}

std::string_view baseName(std::string_view name) {
  std::size_t dot = name.find('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string_view unquote(std::string_view s, char q) {
  if (!s.empty() && s.front() == q && s.back() == q) {
    // A lone quote is both first and last byte, so it gives an empty view.
    if (s.size() == 1) return {};
    return s.substr(1, s.size() - 2);
  }
  return s;
}

std::string_view unquoteArgument(std::string_view s) {
  if (!s.empty() && (s[0] == '\'' || s[0] == '"')) return unquote(s, s[0]);
  return s;
}

}  // namespace quillo::text
