// Test helpers: UTF-8 that the fast ways of filling must leave to the
// tokens, or take as the tokens would.
#pragma once

#include <string>
#include <vector>

namespace quillo::testing {

// Bytes that begin no character and sequences cut short, marks that join
// the character before, emoji, narrow and ambiguous characters, half-width
// and full-width forms, a Latin letter that goes on a word, "@" words, NUL,
// and the three-byte characters among kana and kanji that are not two
// plain columns.
inline const std::vector<std::string>& hardUtf8() {
  static const std::vector<std::string> samples = {"\x80",
                                                   "\xE3\x81",
                                                   "\xE3",
                                                   "\xF0\x9F",
                                                   "\xED\xA0\x80",
                                                   "\xE0\x80\x80",
                                                   "\u3099",
                                                   "か\u3099",
                                                   "\u0301",
                                                   "e\u0301",
                                                   "😀",
                                                   "👨\u200D👩",
                                                   "①",
                                                   "ｶﾞ",
                                                   "Ａ",
                                                   "（",
                                                   "é",
                                                   "caf\u00E9",
                                                   "\u302A",
                                                   "\u3030",
                                                   "\u303D",
                                                   "\u303F",
                                                   "\u3040",
                                                   "\u3097",
                                                   "\u3100",
                                                   "\u3130",
                                                   "\u318F",
                                                   "\u31E4",
                                                   "\u321F",
                                                   "\u3248",
                                                   "\u3297",
                                                   "\u3299",
                                                   "\u4DC0",
                                                   "@ab(c d)",
                                                   std::string(1, '\0')};
  return samples;
}

}  // namespace quillo::testing
