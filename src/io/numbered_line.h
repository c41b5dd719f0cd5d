// A line of text around two numbers, kept from one report to the next: a
// run that reports the same message on line after line only rewrites the
// digits, as long as each number keeps its width. The caller knows when
// the text around them changes, and makes the line anew.
//
//   NumberedLine line;
//   line.make({name, " "}, "   12", {" : ", message}, "", {"\n"});
//   line.renumber("   13", "");  // true: "   13" has the width of "   12"
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace quillo::io {

class NumberedLine {
 public:
  static constexpr std::size_t kCapacity = 512;

  // The line: the parts `before`, the number `first`, the parts `between`,
  // the number `second` (empty: none) and the parts `after`. False when it
  // would hold more than kCapacity bytes: then it is not made.
  bool make(std::initializer_list<std::string_view> before, std::string_view first,
            std::initializer_list<std::string_view> between, std::string_view second,
            std::initializer_list<std::string_view> after);
  // Puts in other numbers: false when the line is not made or a number's
  // width differs (the line is then as it was).
  bool renumber(std::string_view first, std::string_view second) {
    if (!made_ || first.size() != firstSize_ || second.size() != secondSize_) return false;
    copy(bytes_ + firstAt_, first);
    copy(bytes_ + secondAt_, second);
    return true;
  }
  void forget() { made_ = false; }

  [[nodiscard]] std::string_view text() const { return {bytes_, size_}; }

 private:
  // Numbers are short: two copies that may overlap, of sizes the compiler
  // knows, beat a call to memcpy.
  static void copy(char* to, std::string_view from) {
    const std::size_t n = from.size();
    if (n >= 4 && n <= 8) {
      std::memcpy(to, from.data(), 4);
      std::memcpy(to + n - 4, from.data() + n - 4, 4);
    } else if (n >= 2 && n < 4) {
      std::memcpy(to, from.data(), 2);
      std::memcpy(to + n - 2, from.data() + n - 2, 2);
    } else if (n != 0) {
      std::memcpy(to, from.data(), n);
    }
  }

  char bytes_[kCapacity];
  std::size_t size_ = 0;
  std::size_t firstAt_ = 0, firstSize_ = 0, secondAt_ = 0, secondSize_ = 0;
  bool made_ = false;
};

}  // namespace quillo::io
