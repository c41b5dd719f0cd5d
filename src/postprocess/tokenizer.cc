#include "postprocess/tokenizer.h"

#include "text/sjis.h"

namespace quillo::postprocess {
namespace {

bool isWordStart(unsigned char c) {
  return text::isUpperLetter(c) || text::isLowerLetter(c) || text::isDigit(c);
}
bool isWordByte(unsigned char c) { return isWordStart(c) || c == ',' || c == '.'; }

}  // namespace

Token nextToken(std::string_view line, std::size_t& position) {
  const std::size_t n = line.size();
  std::size_t start = position;
  if (start >= n) return Token{line.substr(n), true};
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  unsigned char c = at(start);
  std::size_t end = start + 1;
  if (text::isLeadByte(c)) {
    if (end < n) ++end;  // a lead byte at the end of the line stands alone
  } else if (isWordStart(c)) {
    while (end < n && isWordByte(at(end))) ++end;
  } else if (c == '@') {
    while (end < n && at(end) != ' ' && at(end) != '(' && !text::isLeadByte(at(end))) ++end;
    if (end < n && at(end) == '(') {
      for (;;) {
        ++end;  // the "(" first, then the byte in hand
        if (end < n && at(end) == '\'') {
          ++end;
          while (end < n && at(end) != '\'') ++end;
        }
        if (end >= n) break;
        if (at(end) == ')') {
          ++end;
          break;
        }
      }
    }
  }
  position = end;
  return Token{line.substr(start, end - start), false};
}

}  // namespace quillo::postprocess
