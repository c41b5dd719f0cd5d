/*
 * Keeps the lookup tables that plain runs scan with in step with the forbidden lists. For
 * Shift-JIS the pair table is worked out in full when the line-end list is rebuilt; for UTF-8 the
 * width tables are only emptied, and plainWidthOf fills them one character at a time. So useLists
 * must have run with a UTF-8 model before plainWidthOf is called.
 */
#include "postprocess/kinsoku.h"

#include "postprocess/tokenizer.h"
#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {
namespace {

// The lead bytes as the four words of 256 bits that every second byte's
// pairs take (a pair's first byte is its index's low byte).
constexpr std::array<std::uint64_t, 4> makeLeadWords() {
  std::array<std::uint64_t, 4> words{};
  for (unsigned c = 0; c < 256; ++c) {
    if (text::isLeadByte(static_cast<unsigned char>(c))) words[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
  return words;
}
constexpr std::array<std::uint64_t, 4> kLeadWords = makeLeadWords();

void buildPlainPairs(const text::CharTable& endForbidden, text::PairSet& plainPairs) {
  const text::PairSet& inList = *endForbidden.pairs;
  for (std::size_t w = 0; w < plainPairs.words.size(); ++w)
    plainPairs.words[w] = kLeadWords[w & 3] & ~inList.words[w];
  // Index 0x4081 is word 258, bit 1; left set, it would let the full-width space be copied
  // unexpanded.
  unsigned space = text::pairIndex(0x81, 0x40);
  plainPairs.words[space >> 6] &= ~(std::uint64_t{1} << (space & 63));
}

}  // namespace

void useLists(KinsokuTables& tables, std::string_view rs, std::string_view re, const text::CharModel& model) {
  // Compared before the old model is overwritten: cached widths go stale when either field
  // changes.
  bool modelChanged = tables.model.set != model.set || tables.model.ambiguous != model.ambiguous;
  tables.model = model;
  // The result is dropped because no table built below depends on the line-head list.
  text::useList(tables.lineHeadForbidden, rs, model);
  bool rebuilt = text::useList(tables.lineEndForbidden, re, model);
  if (rebuilt && !model.isUtf8()) buildPlainPairs(tables.lineEndForbidden, *tables.plainPairs);
  if ((rebuilt || modelChanged) && model.isUtf8()) {
    tables.asciiStretches = true;
    for (unsigned c = 0; c < 0x80; ++c) {
      if ((isWordByte(static_cast<unsigned char>(c)) || c == ' ') && tables.lineEndForbidden.single[c])
        tables.asciiStretches = false;
    }
    if (!tables.plainWidths) tables.plainWidths = std::make_unique<std::array<std::uint8_t, 65536>>();
    tables.plainWidths->fill(KinsokuTables::kUnknown);
    if (!tables.plainWide) tables.plainWide = std::make_unique<std::array<std::uint64_t, 1024>>();
    tables.plainWide->fill(0);
  }
}

std::uint8_t plainWidthOf(KinsokuTables& tables, char32_t cp) {
  namespace info = text::codepoint;
  // The array has 65536 entries, so cp must be below U+10000.
  std::uint8_t& slot = (*tables.plainWidths)[cp];
  if (slot != KinsokuTables::kUnknown) return slot;
  std::uint8_t bits = text::codePointInfo(cp);
  bool plain = (bits & (info::kPlain | info::kLetter)) == info::kPlain && cp != 0x3000 &&
               !(*tables.lineEndForbidden.bmp)[cp];
  slot = plain ? static_cast<std::uint8_t>(text::codePointWidth(cp, tables.model.ambiguous)) : 0;
  // Shorter sequences have no key. U+3042 (E3 81 82) has key 0x813, which is word 32, bit 19.
  if (slot == 2 && cp >= 0x800) {
    unsigned key =
        wideKey(0xE0u | cp >> 12 | (0x80u | (cp >> 6 & 0x3Fu)) << 8 | (0x80u | (cp & 0x3Fu)) << 16);
    (*tables.plainWide)[key >> 6] |= std::uint64_t{1} << (key & 63);
  }
  return slot;
}

}  // namespace quillo::postprocess
