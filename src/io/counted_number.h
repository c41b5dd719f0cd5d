// A number kept in its decimal digits, for a run that shows line numbers
// report after report: one more than the last is counted on in its digits,
// any other value is formatted. Its digits come after blanks, so that a
// field of a width shows it right-aligned with no copy.
//
//   CountedNumber n;      // 0
//   n.set(9); n.set(10);  // the second counts on: "10"
//   n.padded(5);          // "   10"
#pragma once

#include <cstdint>
#include <string_view>

namespace quillo::io {

class CountedNumber {
 public:
  // The widest field padded() gives.
  static constexpr std::size_t kWidest = 8;

  CountedNumber() { format(0); }

  void set(std::int64_t value) {
    if (value == value_) return;
    if (value_ >= 0 && value > value_ && value - 1 == value_) return countOn();
    format(value);
  }
  [[nodiscard]] std::int64_t value() const { return value_; }

  [[nodiscard]] std::string_view digits() const { return {bytes_ + start_, kSize - start_}; }
  // The digits after as many blanks as make `width` (at most kWidest) bytes.
  [[nodiscard]] std::string_view padded(std::size_t width) const {
    const std::size_t start = start_ < kSize - width ? start_ : kSize - width;
    return {bytes_ + start, kSize - start};
  }

 private:
  // 20 bytes hold any value with its sign; blanks before them pad a field.
  static constexpr std::size_t kSize = 20 + kWidest;

  void countOn() {
    std::size_t at = kSize - 1;
    while (bytes_[at] == '9') bytes_[at--] = '0';
    if (at < start_) {
      bytes_[at] = '1';  // a blank before the digits: 99 becomes 100
      start_ = at;
    } else {
      ++bytes_[at];
    }
    ++value_;
  }
  void format(std::int64_t value);

  char bytes_[kSize];
  std::size_t start_ = kSize;
  std::int64_t value_ = 0;
};

}  // namespace quillo::io
