/*
 * Lays out a line of text in a fixed buffer and notes where its two numbers lie, so that renumber
 * can later overwrite their digits in place.
 */
#include "io/numbered_line.h"

#include <cstring>

namespace quillo::io {

bool NumberedLine::make(std::initializer_list<std::string_view> before, std::string_view first,
                        std::initializer_list<std::string_view> between, std::string_view second,
                        std::initializer_list<std::string_view> after) {
  // Cleared first, so that after a refusal for size renumber returns false instead of writing
  // digits into the earlier line.
  made_ = false;
  std::size_t size = first.size() + second.size();
  for (auto parts : {before, between, after}) {
    for (std::string_view part : parts) size += part.size();
  }
  if (size > kCapacity) return false;
  char* at = bytes_;
  auto put = [&](std::string_view part) {
    if (part.empty()) return;  // perhaps no bytes at all, not even an address
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  };
  for (std::string_view part : before) put(part);
  firstAt_ = static_cast<std::size_t>(at - bytes_);
  firstSize_ = first.size();
  put(first);
  for (std::string_view part : between) put(part);
  // An empty second number still gets a place, of width 0, so renumber then accepts only an empty
  // one.
  secondAt_ = static_cast<std::size_t>(at - bytes_);
  secondSize_ = second.size();
  put(second);
  for (std::string_view part : after) put(part);
  size_ = size;
  made_ = true;
  return true;
}

}  // namespace quillo::io
