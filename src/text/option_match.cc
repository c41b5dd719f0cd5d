/*
 * Cuts the list at its commas, then compares the pieces from the last back, so a repeated spelling
 * yields its highest number.
 */
#include "text/option_match.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quillo::text {

unsigned matchOption(std::string_view alternatives, std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < alternatives.size()) {
    std::size_t comma = alternatives.find(',', start);
    if (comma == std::string_view::npos) comma = alternatives.size();
    // An s longer than 20 bytes therefore matches nothing.
    pieces.push_back(alternatives.substr(start, std::min<std::size_t>(comma - start, 20)));
    start = comma + 1;
  }
  for (std::size_t i = pieces.size(); i > 0; --i) {
    if (pieces[i - 1] == s) return static_cast<unsigned>(i);
  }
  return 0;
}

}  // namespace quillo::text
