// The quoting depth of a received line: the number of quote strings that
// stand back to back from its first byte. An empty quote string recognises
// nothing (depth 0).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo::preprocess {

// Returns the depth and leaves in `line` what follows the quote strings.
std::size_t quoteDepth(std::string_view& line, std::string_view refs);

}  // namespace quillo::preprocess
