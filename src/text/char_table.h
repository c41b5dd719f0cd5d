// Membership table for a character list (the kinsoku lists): answers
// "is this token one character of the list" in constant time (a cluster of
// several code points, in UTF-8, by a search). For Shift-JIS the answer
// equals charUnitIndex(token, list) != kNoUnit for every token. The table
// rebuilds itself when it is asked about another list or model.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/char_model.h"

namespace quillo::text {

// The index of a two-byte character in a pair table: its two bytes read as
// one little-endian number (one 16-bit load on the usual machines).
constexpr unsigned pairIndex(unsigned char first, unsigned char second) {
  return static_cast<unsigned>(first) | static_cast<unsigned>(second) << 8u;
}

// A set of two-byte characters, a bit each by pairIndex: 8 KB, small enough
// to stay in the nearest cache while filling asks it of nearly every token.
struct PairSet {
  std::array<std::uint64_t, 1024> words{};
  [[nodiscard]] bool has(unsigned index) const { return (words[index >> 6] >> (index & 63)) & 1; }
  void add(unsigned index) { words[index >> 6] |= std::uint64_t{1} << (index & 63); }
};

struct CharTable {
  std::string source;
  bool built = false;
  CharSet set = CharSet::ShiftJis;
  std::bitset<256> single;
  // Shift-JIS: the pairs that are units.
  std::unique_ptr<PairSet> pairs = std::make_unique<PairSet>();
  // UTF-8: characters of one code point below U+10000, and the others.
  std::unique_ptr<std::bitset<65536>> bmp;
  std::vector<std::string> others;  // sorted
};

// Makes `table` describe `list`; cheap when it already does. True when it
// had to rebuild the table.
bool useList(CharTable& table, std::string_view list, const CharModel& model = {});

// A cluster of several code points, in UTF-8: the rare case, apart.
bool containsCluster(const CharTable& table, std::string_view token);

// Inline: filling asks it of nearly every token.
inline bool contains(const CharTable& table, std::string_view token) {
  if (token.size() == 1) return table.single[static_cast<unsigned char>(token[0])];
  if (table.set == CharSet::ShiftJis) {
    return token.size() == 2 && table.pairs->has(pairIndex(static_cast<unsigned char>(token[0]),
                                                           static_cast<unsigned char>(token[1])));
  }
  if (token.empty()) return false;
  CodePoint cp = decodeUtf8(token, 0);
  if (cp.valid && cp.length == token.size() && cp.value < 0x10000) return (*table.bmp)[cp.value];
  return containsCluster(table, token);
}

}  // namespace quillo::text
