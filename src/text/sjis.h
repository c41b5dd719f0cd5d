// Shift-JIS character model: byte classes, the character unit of a
// character list, ASCII-only case mapping, and lookup of a unit in a list.
// Text is bytes; ASCII and single-byte katakana take one byte, every other
// character two (a lead byte and the byte after it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillo::text {

constexpr bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Path arithmetic counts 0x80 as a lead byte too.
constexpr bool isPathLeadByte(unsigned char c) { return c == 0x80 || isLeadByte(c); }
constexpr bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
constexpr bool isUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLowerLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlnum(unsigned char c) { return isUpperLetter(c) || isLowerLetter(c) || isDigit(c); }

// Lower-cases "A".."Z"; a lead byte (not last) is copied with the byte
// after it, unchanged, so the second byte of a character is never a letter.
std::string toLowerSjis(std::string_view s);

// The unit of `list` at offset `position` (one or two bytes), advancing the
// position past it; empty at the end, the position then unchanged.
std::string_view nextCharUnit(std::string_view list, std::size_t& position);

inline constexpr std::size_t kNoUnit = static_cast<std::size_t>(-1);

// How many bytes just before `end`, reading none before `floor`, are in the
// lead range. From `floor` (a character's start), a byte outside the lead
// range ends a character, so the parity of this run tells whether `end`
// is a character's start: an odd run ends in a lead byte.
std::size_t leadRunBeforeSlow(std::string_view s, std::size_t floor, std::size_t end);
[[nodiscard]] inline std::size_t leadRunBefore(std::string_view s, std::size_t floor, std::size_t end) {
  // Inline for the usual answer, none.
  if (end == floor || !isLeadByte(static_cast<unsigned char>(s[end - 1]))) return 0;
  return leadRunBeforeSlow(s, floor, end);
}

// Where the character that ends at `end` (a character's end) starts,
// reading no byte before `floor` (a character's start below `end`): a byte
// outside the lead range ends a character, so the parity of the lead-range
// bytes before `end` tells.
std::size_t charStartBefore(std::string_view s, std::size_t floor, std::size_t end);

// Index (from 0) of the first unit of `list` equal to `unit`, or kNoUnit.
std::size_t charUnitIndex(std::string_view unit, std::string_view list);

}  // namespace quillo::text
