#include "text/sjis.h"

namespace quillo::text {

std::string toLowerSjis(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (isLeadByte(c) && i + 1 < out.size()) {
      ++i;  // the pair stays as it is
    } else if (isUpperLetter(c)) {
      out[i] = static_cast<char>(c + 0x20);
    }
  }
  return out;
}

std::string_view nextCharUnit(std::string_view list, std::size_t& position) {
  std::size_t i = position;
  if (i >= list.size()) return {};
  if (i + 1 < list.size() && isLeadByte(static_cast<unsigned char>(list[i])) &&
      isTrailByte(static_cast<unsigned char>(list[i + 1]))) {
    position += 2;
    return list.substr(i, 2);
  }
  position += 1;
  return list.substr(i, 1);
}

std::size_t charUnitIndex(std::string_view unit, std::string_view list) {
  std::size_t position = 0;
  for (std::size_t index = 0; position < list.size(); ++index) {
    if (nextCharUnit(list, position) == unit) return index;
  }
  return kNoUnit;
}

std::size_t charStartBefore(std::string_view s, std::size_t floor, std::size_t end) {
  auto leadsBefore = [&](std::size_t to) {
    std::size_t i = to;
    while (i > floor && isLeadByte(static_cast<unsigned char>(s[i - 1]))) --i;
    return to - i;
  };
  if (end - floor < 2) return floor;
  if (std::size_t leads = leadsBefore(end); leads != 0) return leads % 2 == 0 ? end - 2 : end - 1;
  return leadsBefore(end - 1) % 2 != 0 ? end - 2 : end - 1;
}

}  // namespace quillo::text
