#include "text/char_table.h"

#include "text/sjis.h"

namespace quillo::text {

bool useList(CharTable& table, std::string_view list) {
  if (table.built && table.source == list) return false;
  table.source.assign(list);
  table.single.reset();
  table.pairs->fill(0);
  std::size_t position = 0;
  for (;;) {
    std::string_view unit = nextCharUnit(list, position);
    if (unit.empty()) break;
    auto b0 = static_cast<unsigned char>(unit[0]);
    if (unit.size() == 1) {
      table.single.set(b0);
    } else {
      (*table.pairs)[pairIndex(b0, static_cast<unsigned char>(unit[1]))] = 1;
    }
  }
  table.built = true;
  return true;
}

bool contains(const CharTable& table, std::string_view token) {
  if (token.size() == 1) return table.single.test(static_cast<unsigned char>(token[0]));
  if (token.size() == 2) {
    return (*table.pairs)[pairIndex(static_cast<unsigned char>(token[0]),
                                    static_cast<unsigned char>(token[1]))] != 0;
  }
  return false;
}

}  // namespace quillo::text
