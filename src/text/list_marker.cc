/*
 * Decides from a line's first bytes whether it opens a list item, trying an ASCII bullet, then
 * digits, then the multi-byte marks of the model's encoding. A line that fits none gets the
 * default marker, with isItem false.
 */
#include "text/list_marker.h"

#include <span>

#include "text/sjis.h"

namespace quillo::text {
namespace {

// ・ ● ○ ■ ※, as UTF-8 and as Shift-JIS.
constexpr std::string_view kMarkersUtf8[] = {"\xE3\x83\xBB", "\xE2\x97\x8F", "\xE2\x97\x8B", "\xE2\x96\xA0",
                                             "\xE2\x80\xBB"};
constexpr std::string_view kMarkersSjis[] = {"\x81\x45", "\x81\x9C", "\x81\x9B", "\x81\xA1", "\x81\xA6"};

std::size_t blanksFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] == ' ') ++end;
  return end;
}

}  // namespace

ListMarker listMarkerAt(std::string_view text, const CharModel& model) {
  ListMarker m;
  if (text.empty()) return m;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c == '-' || c == '*' || c == '+') {
    // A lone "-" is an item, but "-5" and "--" are not.
    if (text.size() != 1 && text[1] != ' ' && text[1] != '\t') return m;
    m.isItem = true;
    m.textStart = blanksFrom(text, 1);
    m.hangs = m.textStart > 1 && m.textStart < text.size();
    return m;
  }
  if (isDigit(c)) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size() || (text[i] != '.' && text[i] != ')')) return m;
    m.isItem = true;
    m.textStart = blanksFrom(text, i + 1);
    // "3.14" is still an item, with textStart 2, but does not hang because no space follows the
    // dot.
    m.hangs = m.textStart > i + 1 && m.textStart < text.size();
    return m;
  }
  // Every marker past ASCII begins with one of these bytes: most lines are told by their first.
  if (model.isUtf8() ? c != 0xE2 && c != 0xE3 : c != 0x81) return m;
  for (std::string_view marker : model.isUtf8() ? std::span(kMarkersUtf8) : std::span(kMarkersSjis)) {
    if (!text.starts_with(marker)) continue;
    m.isItem = true;
    m.textStart = blanksFrom(text, marker.size());
    // No blank is needed here: in UTF-8, "・x" gives textStart 3 and hangs.
    m.hangs = m.textStart < text.size();
    return m;
  }
  return m;
}

}  // namespace quillo::text
