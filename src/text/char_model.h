// The character model a run's text follows: Shift-JIS bytes, where a
// character takes one or two bytes and a byte is a column, or UTF-8, where
// a character is a grapheme cluster and takes the columns a terminal gives
// it (utf8_text.h).
#pragma once

#include <string_view>

#include "text/utf8_text.h"

namespace quillo::text {

enum class CharSet { ShiftJis, Utf8 };

struct CharModel {
  CharSet set = CharSet::ShiftJis;
  AmbiguousWidth ambiguous = AmbiguousWidth::Wide;
  bool isUtf8() const { return set == CharSet::Utf8; }
};

// Columns of a text.
inline std::size_t columnsOf(std::string_view s, const CharModel& model) {
  if (!model.isUtf8()) return s.size();
  if (s.size() == 1) return 1;
  CodePoint one = s.empty() ? CodePoint{} : decodeUtf8(s, 0);
  if (one.valid && one.length == s.size())
    return static_cast<std::size_t>(codePointWidth(one.value, model.ambiguous));
  return displayWidth(s, model.ambiguous);
}

// Where the UTF-8 character at `at` ends: a grapheme cluster, but one code
// point for half-width katakana (each is a character in Shift-JIS).
std::size_t utf8CharEnd(std::string_view s, std::size_t at);

// The character at `position` (a Shift-JIS unit or a UTF-8 character),
// advancing the position past it; empty at the end.
std::string_view nextChar(std::string_view s, std::size_t& position, const CharModel& model);

// The longest start of `s` that is whole characters and at most `columns`
// columns wide.
std::string_view leadingColumns(std::string_view s, std::size_t columns, const CharModel& model);

}  // namespace quillo::text
