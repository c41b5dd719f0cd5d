// ICU's own line break iterator for the strict Japanese tailoring
// (ja@lb=strict), asked directly: the oracle the line-break tests hold
// quillo's opportunities against.
//
//   for (std::size_t b : icuStrictBreaks("設定は /etc/apt/ です")) ...  // byte offsets, the end included
#pragma once

#include <string_view>
#include <vector>

namespace quillo::testing {

std::vector<std::size_t> icuStrictBreaks(std::string_view utf8);

}  // namespace quillo::testing
