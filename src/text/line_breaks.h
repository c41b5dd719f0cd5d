// Line-break opportunities (UAX #14) as ICU's line break iterator finds
// them, for a line in either character model: root rules, or the strict
// Japanese tailoring ("ja@lb=strict"). A Shift-JIS line is asked in its
// UTF-8 twin, so both take the same opportunities.
//
//   std::vector<std::uint8_t> at;
//   findLineBreaks("URL は http://x", model, BreakRules::JapaneseStrict, true, at);
//   // at[i] != 0: a line may break before byte i
//
// With `typesetterBreaks`, two breaks UAX #14 forbids and Japanese
// typesetters allow are opportunities too: before an opening quotation mark
// (an ASCII '"' opening a pair, or one of Unicode's initial quotes) that
// follows Japanese text, and before a "/" that follows a blank (which
// begins a path: so never right after that "/").
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "text/char_model.h"

namespace quillo::text {

enum class BreakRules { Root, JapaneseStrict };

// Sets `at` to line.size() + 1 flags: nonzero where a line may break before
// that byte. Offset 0 is never one; the end always is. `quoteOpen`: the
// line is read from a point where an ASCII '"' opened a pair not yet closed.
void findLineBreaks(std::string_view line, const CharModel& model, BreakRules rules, bool typesetterBreaks,
                    std::vector<std::uint8_t>& at, bool quoteOpen = false);

// Where a long line may be read afresh, so that it need not be held whole:
// the last character start p in (from, before] with a letter, an
// ideograph or a Hangul syllable (Line_Break AL, HL, ID, H2 or H3) at it,
// where no rule of UAX #14 reads across: the opportunities after p are the
// same in line.substr(p), read with the parity of the '"' before p
// (findLineBreaks' `quoteOpen`). With `urlSearch`, the character before p
// also ends every URL's run (text::endsUrlRuns), so that a search for URLs
// may begin at p too. `from` is a character's start; npos when there is
// no such point.
//
//   std::size_t p = lastFreshStart(kept, model, 0, lineStart, true);
//   // drop kept[0, p), carrying the '"' parity of what goes
[[nodiscard]] std::size_t lastFreshStart(std::string_view line, const CharModel& model, std::size_t from,
                                         std::size_t before, bool urlSearch = false);

// The same opportunities (typesetters' breaks included), asked one
// position at a time, so that filling a line costs what its breaks cost
// and not a walk of the whole line. The pairs of characters Japanese
// prose breaks between most (ideographs, kana, Latin letters, closing and
// opening brackets, blanks before a word) are settled from their ICU
// Line_Break values alone; any other is ICU's iterator's, asked at that
// position.
//
//   LineBreakFinder breaks;
//   breaks.reset(line, model);
//   if (breaks.breaksBefore(at, tokenStart)) ...
class LineBreakFinder {
 public:
  explicit LineBreakFinder(BreakRules rules = BreakRules::JapaneseStrict);
  ~LineBreakFinder();
  LineBreakFinder(const LineBreakFinder&) = delete;
  LineBreakFinder& operator=(const LineBreakFinder&) = delete;

  // The line asked about next; it must outlive the questions. `quoteOpen`
  // as findLineBreaks takes it, for a line read from a fresh start.
  void reset(std::string_view line, const CharModel& model, bool quoteOpen = false);

  // Whether the line may break before byte `at` (0 < at < size, at a
  // character's start). `floor` is a character's start before `at` (the
  // start of the token before it, say): Shift-JIS cannot be read backwards
  // without one.
  [[nodiscard]] bool breaksBefore(std::size_t at, std::size_t floor);

 private:
  struct Icu;
  BreakRules rules_;
  std::string_view line_;
  CharModel model_;
  std::unique_ptr<Icu> icu_;  // what the questions that need ICU's iterator hold
  // How many ASCII '"' lie before `quotesTo_`: whether one opens a pair.
  std::size_t quotesTo_ = 0;
  std::size_t quotes_ = 0;
  bool quoteOpen_ = false;

  [[nodiscard]] bool quotePairOpen(std::size_t at);
  [[nodiscard]] bool iteratorBreaks(std::size_t at);
  [[nodiscard]] std::size_t charStartBefore(std::size_t end, std::size_t floor) const;
  [[nodiscard]] bool codePointAt(std::size_t at, std::size_t end, char32_t& cp) const;
};

}  // namespace quillo::text
