// The tokenizer: a Shift-JIS character is one token; a run of ASCII letters
// and digits (with the "," and "." after its first byte) is one; "@" and
// the bytes up to a blank, "(" or lead byte is one, and when it stops at
// "(" the group up to its ")" belongs to it (a ")" between single quotes
// does not close it); every other byte is a token by itself. Nothing is cut;
// a token never passes the end of the line.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/char_model.h"
#include "text/sjis.h"

namespace quillo::postprocess {

// The bytes of an ASCII word: it starts with a letter or digit, and takes
// "," and "." after its first byte (3.14, e.g.).
constexpr bool isWordStart(unsigned char c) { return text::isAsciiAlnum(c); }
constexpr bool isWordByte(unsigned char c) { return isWordStart(c) || c == ',' || c == '.'; }

struct Token {
  std::string_view text;
  bool endOfLine = false;  // the end of the line: no more tokens
};

// How "@" is read: as the start of an "@" word (the file modes' tokens),
// or as a character like any other (filling at UAX #14's opportunities,
// where "ab@c/def" may break after its "/").
enum class AtSign { BeginsWord, IsCharacter };

// The token at `position` (0 for the first byte) of `line`; advances the
// position past it. At the end of the line it gives endOfLine and stays.
Token nextToken(std::string_view line, std::size_t& position, AtSign at = AtSign::BeginsWord);

// The same for either character model. In UTF-8 a character is a grapheme
// cluster (half-width katakana one code point each, as in Shift-JIS), an
// "@" word stops at any non-ASCII character, and a word takes in the Latin
// letters outside ASCII (café).
Token nextTokenUtf8(std::string_view line, std::size_t& position, AtSign at = AtSign::BeginsWord);
inline Token nextToken(std::string_view line, std::size_t& position, const text::CharModel& model,
                       AtSign at = AtSign::BeginsWord) {
  return model.isUtf8() ? nextTokenUtf8(line, position, at) : nextToken(line, position, at);
}

}  // namespace quillo::postprocess
