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
  if (position == 0 || position > list.size()) return {};
  std::size_t i = position - 1;
  if (i + 1 < list.size() && isLeadByte(static_cast<unsigned char>(list[i])) &&
      isTrailByte(static_cast<unsigned char>(list[i + 1]))) {
    position += 2;
    return list.substr(i, 2);
  }
  position += 1;
  return list.substr(i, 1);
}

int charUnitIndex(std::string_view unit, std::string_view list) {
  std::size_t position = 1;
  int count = 0;
  while (position <= list.size()) {
    std::string_view current = nextCharUnit(list, position);
    ++count;
    if (current == unit) return count;
  }
  return 0;
}

}  // namespace quillo::text
