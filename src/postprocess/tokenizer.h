// The tokenizer: a Shift-JIS character is one token; a run of ASCII letters
// and digits (with the "," and "." after its first byte) is one; "@" and
// the bytes up to a blank, "(" or lead byte is one, and when it stops at
// "(" the group up to its ")" belongs to it (a ")" between single quotes
// does not close it); every other byte is a token by itself. Nothing is cut;
// a token never passes the end of the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "postprocess/kinsoku.h"
#include "text/char_model.h"

namespace quillo::postprocess {

struct Token {
  std::string_view text;
  bool endOfLine = false;  // the end of the line: no more tokens
};

// The token at `position` (0 for the first byte) of `line`; advances the
// position past it. At the end of the line it gives endOfLine and stays.
Token nextToken(std::string_view line, std::size_t& position);

// The same for either character model. In UTF-8 a character is a grapheme
// cluster (half-width katakana one code point each, as in Shift-JIS), an
// "@" word stops at any non-ASCII character, and a word takes in the Latin
// letters outside ASCII (café).
Token nextTokenUtf8(std::string_view line, std::size_t& position);
inline Token nextToken(std::string_view line, std::size_t& position, const text::CharModel& model) {
  return model.isUtf8() ? nextTokenUtf8(line, position) : nextToken(line, position);
}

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
// processor has (every way gives the same run).
enum class WideRunPath { Portable, Bmi2 };
WideRunPath bestWideRunPath();
std::size_t plainRunEnd(std::string_view line, std::size_t position, std::size_t room,
                        const KinsokuTables& tables);
PlainRun plainRunUtf8(std::string_view line, std::size_t position, std::size_t room,
                      const KinsokuTables& tables, WideRunPath path = bestWideRunPath());

inline PlainRun plainRun(std::string_view line, std::size_t position, std::size_t room,
                         const KinsokuTables& tables) {
  if (tables.model.isUtf8()) return plainRunUtf8(line, position, room, tables);
  std::size_t end = plainRunEnd(line, position, room, tables);
  return {end, end - position};
}

}  // namespace quillo::postprocess
