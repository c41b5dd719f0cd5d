// The quoting depth of a received line: the number of quote strings that
// stand back to back from its first byte. An empty quote string recognises
// nothing (depth 0). Loosely, as other mailers quote: the quote string
// without its trailing blanks, each mark followed by at most one blank,
// which goes with it ("> > x", ">> x" and "> >x" are all depth 2).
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

struct LooseDepth {
  std::size_t depth = 0;
  std::size_t spaced = 0;  // marks followed by their blank
};

// Returns the depth and leaves in `line` what follows the marks and their
// blanks.
inline LooseDepth looseQuoteDepth(std::string_view& line, std::string_view refs) {
  std::string_view mark = refs.substr(0, refs.find_last_not_of(' ') + 1);
  LooseDepth d;
  if (mark.empty()) return d;
  while (line.substr(0, mark.size()) == mark) {
    line.remove_prefix(mark.size());
    ++d.depth;
    if (!line.empty() && line[0] == ' ') {
      line.remove_prefix(1);
      ++d.spaced;
    }
  }
  return d;
}

}  // namespace quillo::preprocess
