// Plain runs: the fast path of filling. From a position of a line, the
// longest run of tokens that filling would place unchanged, one after the
// other, found without tokenizing; every run is exactly what the tokenizer
// (tokenizer.h) and the filler would make of those bytes, token by token.
//
//   PlainRun run = plainRun(line, 0, 71, tables);
//   line.substr(0, run.end);  // copied whole, run.columns wide
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "postprocess/kinsoku.h"

namespace quillo::postprocess {

// Where the longest run of tokens from `position` ends that filling would
// place unchanged, one after the other, and its columns: at most `room`
// columns, no token in the line-end list, no TAB or full-width space (they
// expand) and no "@" token. Lets filling copy such runs whole instead of
// token by token.
struct PlainRun {
  std::size_t end;
  std::size_t columns;
  // When the run ended because the next token did not fit, and the run
  // knows that token (one plain character, or an ASCII word): its bytes and
  // columns. 0 when it does not know.
  std::size_t stop = 0;
  std::size_t stopColumns = 0;
};
// The Shift-JIS run (whose columns are its bytes), and the UTF-8 one. The
// UTF-8 run takes kana and kanji several at a time, in the widest way the
// processor has (every way gives the same run), and fills the tables'
// caches of plain characters as it meets them.
enum class WideRunPath { Portable, Bmi2 };
[[nodiscard]] WideRunPath bestWideRunPath();
// The same, asked once at start-up: a run is asked for on every line.
extern const WideRunPath kBestWideRunPath;

[[nodiscard]] std::size_t plainRunEnd(std::string_view line, std::size_t position, std::size_t room,
                                      const KinsokuTables& tables);
[[nodiscard]] PlainRun plainRunUtf8(std::string_view line, std::size_t position, std::size_t room,
                                    KinsokuTables& tables, WideRunPath path = kBestWideRunPath);

// Whether JumpStops scan 64 bytes a step here (the machine has AVX2).
extern const bool kWideStops;

// The tokens of a Shift-JIS line a jump may not pass: a TAB, an "@" word
// and the full-width space (they expand or are words of their own). Asked
// at token starts, mostly forward, it reads every byte about once, and
// again only the bytes it is asked back over (a line filled at UAX #14's
// opportunities may end before the token the last jump stopped at).
class JumpStops {
 public:
  // Asked from `from` on (a token's start); `wide` scans as kWideStops
  // says (either way finds the same stops).
  explicit JumpStops(std::string_view line, std::size_t from = 0, bool wide = kWideStops);
  // Where the first such token at or after `position` starts, or the line's size.
  [[nodiscard]] std::size_t from(std::size_t position);

 private:
  // The first at or after `position` that starts before `end`, else `end`.
  [[nodiscard]] std::size_t next(std::size_t position, std::size_t end) const;
  std::string_view line_;
  bool wide_;
  std::size_t asked_;  // none starts in [asked_, stop_)
  std::size_t stop_;
};

// The same run as filling by jumping: from `position` (a token's start)
// straight to where the room ends, reading only the tokens there. Between
// tokens that fit, a line-end forbidden one is placed unchanged too (the
// token after it takes it along), so the run may hold them, but it never
// ends in one: the tokens after it are where filling ends the line. It
// ends at a TAB, "@" word or full-width space (stops). When the run ends
// at the token that did not fit, and no line-end forbidden one before it,
// that token is its stop (unless it is a TAB, "@" word, full-width space,
// lead byte alone or line-end forbidden).
//
//   JumpStops stops(line);
//   PlainRun run = jumpRun(line, 0, 71, tables, stops);
[[nodiscard]] PlainRun jumpRun(std::string_view line, std::size_t position, std::size_t room,
                               const KinsokuTables& tables, JumpStops& stops);

// The UTF-8 run as filling by jumping: over the simple stretch from
// `position` (simple_stretch.h) straight to where the room ends, back to
// its token's start and before the line-end forbidden tokens there, as in
// Shift-JIS. Where the stretch meets a character that is not simple, plain
// runs (plainRunUtf8) take the rest, and between them the line-end
// forbidden tokens that fit when plain tokens after them fit too (they go
// with those), so the run never ends in one. Its stop is the token that
// did not fit, when the run knows it. `wide` as for JumpStops.
//
//   PlainRun run = jumpRunUtf8(line, 0, 71, tables);
[[nodiscard]] PlainRun jumpRunUtf8(std::string_view line, std::size_t position, std::size_t room,
                                   KinsokuTables& tables, bool wide = kWideStops);

[[nodiscard]] inline PlainRun plainRun(std::string_view line, std::size_t position, std::size_t room,
                                       KinsokuTables& tables) {
  if (tables.model.isUtf8()) return plainRunUtf8(line, position, room, tables);
  std::size_t end = plainRunEnd(line, position, room, tables);
  return {end, end - position};
}

}  // namespace quillo::postprocess
