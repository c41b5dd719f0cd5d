// The bytes of ASCII words (isWordByte, tokenizer.h) found sixteen at a
// time where the machine has SSE2: words in mail run long (paths,
// addresses, a line of one word), and the tokenizer and the runs both
// walk them.
//
//   std::size_t end = wordBytesFrom(bytes, at + 1, n);   // the word at `at` ends here
//   std::size_t start = wordBytesBefore(bytes, 0, end);  // and begins here
#pragma once

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "postprocess/tokenizer.h"

namespace quillo::postprocess {

// isWordByte as a table, for the bytes looked at one at a time.
inline constexpr std::array<bool, 256> kWordBytes = [] {
  std::array<bool, 256> word{};
  for (std::size_t c = 0; c < 256; ++c) word[c] = isWordByte(static_cast<unsigned char>(c));
  return word;
}();

#if defined(__SSE2__)
// Bit i set when p[i] is a word byte (a letter, a digit, "," or "."), for
// sixteen bytes.
inline unsigned wordBytesMask(const unsigned char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Shifted so that the range sought starts at -128: one signed compare each.
  __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
  __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                                  _mm_set1_epi8(static_cast<char>(-128 + 26)));
  __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                 _mm_set1_epi8(static_cast<char>(-128 + 10)));
  __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), marks)));
}
#endif

// The end of the run of word bytes from `at`, reading none from `n` on.
inline std::size_t wordBytesFrom(const unsigned char* bytes, std::size_t at, std::size_t n) {
#if defined(__SSE2__)
  for (; at + 16 <= n; at += 16) {
    unsigned others = ~wordBytesMask(bytes + at) & 0xFFFFu;
    if (others != 0) return at + static_cast<std::size_t>(__builtin_ctz(others));
  }
  if (at < n && n >= 16) {  // the rest, in the sixteen bytes that end at n
    unsigned others = (~wordBytesMask(bytes + n - 16) & 0xFFFFu) >> (at - (n - 16));
    return others != 0 ? at + static_cast<std::size_t>(__builtin_ctz(others)) : n;
  }
#endif
  while (at < n && kWordBytes[bytes[at]]) ++at;
  return at;
}

// The start of the run of word bytes that ends at `end`, none before
// `floor` (the bytes before it, from `bytes` on, may be read).
inline std::size_t wordBytesBefore(const unsigned char* bytes, std::size_t floor, std::size_t end) {
  std::size_t s = end;
#if defined(__SSE2__)
  while (s - floor >= 16) {
    unsigned others = ~wordBytesMask(bytes + s - 16) & 0xFFFFu;
    if (others != 0) return s - static_cast<std::size_t>(__builtin_clz(others << 16));
    s -= 16;
  }
  if (s > floor && s >= 16) {  // the rest, in the sixteen bytes that end at s, those before floor no word's
    unsigned others = (~wordBytesMask(bytes + s - 16) & 0xFFFFu) | ((1u << (floor - (s - 16))) - 1);
    return s - static_cast<std::size_t>(__builtin_clz(others << 16));
  }
#endif
  while (s > floor && kWordBytes[bytes[s - 1]]) --s;
  return s;
}

}  // namespace quillo::postprocess
