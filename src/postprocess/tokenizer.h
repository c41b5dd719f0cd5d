// The tokenizer: a Shift-JIS character is one token; a run of ASCII letters
// and digits (with the "," and "." after its first byte) is one; "@" and
// the bytes up to a blank, "(" or lead byte is one, and when it stops at
// "(" the group up to its ")" belongs to it (a ")" between single quotes
// does not close it); every other byte is a token by itself. Nothing is cut;
// a token never passes the end of the line.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo::postprocess {

struct Token {
  std::string_view text;
  bool endOfLine = false;  // the end of the line: no more tokens
};

// The token at `position` (0 for the first byte) of `line`; advances the
// position past it. At the end of the line it gives endOfLine and stays.
Token nextToken(std::string_view line, std::size_t& position);

}  // namespace quillo::postprocess
