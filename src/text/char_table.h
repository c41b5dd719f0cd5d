// Membership table for a character list (the kinsoku lists): answers
// "is this token one unit of the list" in constant time. The answer equals
// charUnitIndex(token, list) > 0 for every token. The table rebuilds itself
// when it is asked about a list other than the one it was built from.
#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <string_view>

namespace quillo::text {

struct CharTable {
  std::string source;
  bool built = false;
  std::bitset<256> single;
  std::unique_ptr<std::bitset<65536>> pairs = std::make_unique<std::bitset<65536>>();
};

// Makes `table` describe `list`; cheap when it already does.
void useList(CharTable& table, std::string_view list);

bool contains(const CharTable& table, std::string_view token);

}  // namespace quillo::text
