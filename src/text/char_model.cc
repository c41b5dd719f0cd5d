/*
 * Steps through text one character at a time under either model, and cuts it to a column width by
 * summing those steps.
 */
#include "text/char_model.h"

#include "text/sjis.h"

namespace quillo::text {

std::size_t utf8CharEnd(std::string_view s, std::size_t at) {
  CodePoint cp = decodeUtf8(s, at);
  // Bytes that don't decode go to clusterEnd too.
  return cp.valid && isHalfWidthKatakana(cp.value) ? at + cp.length : clusterEnd(s, at);
}

std::string_view nextChar(std::string_view s, std::size_t& position, const CharModel& model) {
  if (!model.isUtf8()) return nextCharUnit(s, position);
  if (position >= s.size()) return {};
  std::size_t start = position;
  position = utf8CharEnd(s, start);
  return s.substr(start, position - start);
}

std::string_view leadingColumns(std::string_view s, std::size_t columns, const CharModel& model) {
  std::size_t used = 0;
  std::size_t position = 0;
  while (position < s.size()) {
    std::size_t before = position;
    std::string_view c = nextChar(s, position, model);
    used += columnsOf(c, model);
    // A character that would straddle the limit is dropped whole: two 2-column characters in 3
    // columns leave one.
    if (used > columns) return s.substr(0, before);
  }
  return s;
}

}  // namespace quillo::text
