// List items as mail writes them: "・", "●", "○", "■", "※", or "-", "*", "+"
// followed by a blank, or a number followed by "." or ")". The item's text
// begins after the marker and the blanks after it; its continuation lines
// are indented to that text.
//
//   text::ListMarker m = text::listMarkerAt("2. 会議室の件", model);
//   m.isItem;     // true
//   m.textStart;  // 3: the bytes of "2. "
#pragma once

#include <cstddef>
#include <string_view>

#include "text/char_model.h"

namespace quillo::text {

struct ListMarker {
  bool isItem = false;
  std::size_t textStart = 0;  // bytes of the marker and the blanks after it
  bool hangs = false;         // text follows the marker (after a blank, for ASCII markers)
};

[[nodiscard]] ListMarker listMarkerAt(std::string_view text, const CharModel& model);

}  // namespace quillo::text
