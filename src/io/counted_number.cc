/*
 * Lays a value's digits flush against the buffer's end, blanks before them, as countOn() and
 * padded() need.
 */
#include "io/counted_number.h"

#include <charconv>
#include <cstring>

namespace quillo::io {

void CountedNumber::format(std::int64_t value) {
  char digits[24];
  const auto n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  start_ = kSize - n;
  std::memset(bytes_, ' ', start_);
  std::memcpy(bytes_ + start_, digits, n);
  value_ = value;
}

}  // namespace quillo::io
