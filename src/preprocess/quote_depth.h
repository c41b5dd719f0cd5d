// The quoting depth of a received line: the number of quote strings that
// stand back to back from its first byte. An empty quote string recognises
// nothing (depth 0).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo::preprocess {

// Returns the depth and leaves in `line` what follows the quote strings.
inline std::size_t quoteDepth(std::string_view& line, std::string_view refs) {
  std::size_t count = 0;
  if (refs.size() == 1) {  // the usual ">": a run of one byte
    while (count < line.size() && line[count] == refs[0]) ++count;
    line.remove_prefix(count);
  } else if (!refs.empty()) {
    while (line.size() >= refs.size() && line.substr(0, refs.size()) == refs) {
      line.remove_prefix(refs.size());
      ++count;
    }
  }
  return count;
}

}  // namespace quillo::preprocess
