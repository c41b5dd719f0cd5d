/*
 * Turns a character list into lookup sets that contains() reads, and keeps them until the list or
 * encoding changes. One-byte characters share a bitset in both encodings; longer ones go to the
 * pair set or, in UTF-8, to the code point bitset and the cluster list.
 */
#include "text/char_table.h"

#include <algorithm>

#include "text/sjis.h"

namespace quillo::text {

namespace {

void buildUtf8(CharTable& table, std::string_view list, const CharModel& model) {
  // Allocated for the first UTF-8 list, then reused.
  if (!table.bmp) table.bmp = std::make_unique<std::bitset<65536>>();
  table.bmp->reset();
  table.others.clear();
  std::size_t position = 0;
  for (;;) {
    std::string_view unit = nextChar(list, position, model);
    if (unit.empty()) break;
    CodePoint cp = decodeUtf8(unit, 0);
    if (unit.size() == 1) {
      table.single.set(static_cast<unsigned char>(unit[0]));
    } else if (cp.valid && cp.length == unit.size() && cp.value < 0x10000) {
      table.bmp->set(cp.value);
    } else {
      table.others.emplace_back(unit);
    }
  }
  // containsCluster searches by halves, so the order matters.
  std::sort(table.others.begin(), table.others.end());
}

}  // namespace

bool useList(CharTable& table, std::string_view list, const CharModel& model) {
  // Without `built`, an empty list would match a fresh table's empty source.
  if (table.built && table.set == model.set && table.source == list) return false;
  table.source.assign(list);
  table.set = model.set;
  table.single.reset();
  table.built = true;
  // Old pairs may stay: contains() reads them only under Shift-JIS, and switching back rebuilds
  // them.
  if (model.isUtf8()) {
    buildUtf8(table, list, model);
    return true;
  }
  table.pairs->words.fill(0);
  std::size_t position = 0;
  for (;;) {
    std::string_view unit = nextCharUnit(list, position);
    if (unit.empty()) break;
    auto b0 = static_cast<unsigned char>(unit[0]);
    if (unit.size() == 1) {
      table.single.set(b0);
    } else {
      table.pairs->add(pairIndex(b0, static_cast<unsigned char>(unit[1])));
    }
  }
  return true;
}

bool containsCluster(const CharTable& table, std::string_view token) {
  return std::binary_search(table.others.begin(), table.others.end(), token);
}

}  // namespace quillo::text
