/*
 * Strips back-to-back copies of the quote string from the caller's view, counting each.
 */
#include "preprocess/quote_depth.h"

namespace quillo::preprocess {

std::size_t quoteDepth(std::string_view& line, std::string_view refs) {
  // An empty string would match forever.
  if (refs.empty()) return 0;
  std::size_t count = 0;
  while (line.size() >= refs.size() && line.substr(0, refs.size()) == refs) {
    line.remove_prefix(refs.size());
    ++count;
  }
  return count;
}

}  // namespace quillo::preprocess
