// The kinsoku tables of a run, in one owner: membership of the line-head
// (rs) and line-end (re) forbidden characters, and the plain-pair table
// that lets filling copy runs of two-byte characters whole. Every pair
// table is indexed alike (text::pairIndex). The tables follow the lists:
// useLists rebuilds only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "text/char_table.h"

namespace quillo::postprocess {

struct KinsokuTables {
  text::CharModel model;
  text::CharTable lineHeadForbidden;  // rs: may not begin a line
  text::CharTable lineEndForbidden;   // re: may not end a line
  // The two-byte characters that filling places unchanged: a lead byte and
  // any second byte, unless the pair is in lineEndForbidden or is the
  // full-width space (it expands).
  std::unique_ptr<text::PairSet> plainPairs = std::make_unique<text::PairSet>();
  // UTF-8: per code point below U+10000, the columns of a character that
  // filling places unchanged, 0 for one it does not, kUnknown until asked
  // (filled as the text meets them; cleared when the lists change).
  static constexpr std::uint8_t kUnknown = 0xFF;
  std::unique_ptr<std::array<std::uint8_t, 65536>> plainWidths;
  // The same answer for the plain three-byte characters of two columns
  // found so far, a bit each, small enough to stay in the nearest cache; a
  // character's bit is its sequence's key (wideKey).
  std::unique_ptr<std::array<std::uint64_t, 1024>> plainWide;
  // UTF-8: the line-end list holds no word byte and not the blank (a
  // one-letter word in it may not end a line; a word byte or blank alone
  // is a token of its own), so that plain runs may take stretches of
  // ASCII words and blanks at once.
  bool asciiStretches = false;
};

// The sixteen bits of a three-byte UTF-8 sequence that vary (the lead
// byte's low four, then six of each continuation), from its bytes in a
// little-endian word.
inline unsigned wideKey(std::uint32_t sequence) {
  return (sequence & 0xFu) | (sequence >> 4 & 0x3F0u) | (sequence >> 6 & 0xFC00u);
}

// The plainWidths entry for `cp`, worked out on first use.
std::uint8_t plainWidthOf(KinsokuTables& tables, char32_t cp);

// Makes the tables follow `rs` and `re` in `model`, rebuilding only what
// changed; plain pairs are Shift-JIS only.
void useLists(KinsokuTables& tables, std::string_view rs, std::string_view re,
              const text::CharModel& model = {});

}  // namespace quillo::postprocess
