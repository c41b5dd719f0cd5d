// The line-end scanner: finds the next CR, LF or Ctrl-Z in a block of text,
// 64 bytes at a step where the machine has AVX2, 32 where it has SSE2.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillo::io {

// Bytes a scanned block must have readable behind its end.
inline constexpr std::size_t kReadSlack = 64;

#if defined(__SSE2__)
// Bit i set when at[i] (of 32 bytes) is at most 0x1A, as CR, LF and Ctrl-Z
// all are (a byte minus 0x1A, saturated, is 0): the bytes to look at.
inline unsigned controlBytes(const char* at) {
  const __m128i top = _mm_set1_epi8('\x1A'), zero = _mm_setzero_si128();
  auto sixteen = [&](const char* from) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(v, top), zero)));
  };
  return sixteen(at) | sixteen(at + 16) << 16;
}
#endif

// Whether the wide scans of lines (findLineStopWide, findCrLfLineEndsWide,
// the fillers' own) may run here: the machine has AVX2.
[[nodiscard]] bool wideLineScan();

// The first CR, LF or Ctrl-Z in [p, end), or end. May look at up to
// kReadSlack bytes behind end. Portable, or SSE2 where the machine has it.
inline const char* findLineStopNarrow(const char* p, const char* end) {
#if defined(__SSE2__)
  static_assert(kReadSlack >= 32);
  for (; p < end; p += 32) {
    // Two 16-byte steps at a time; the second may look past end (slack).
    for (unsigned mask = controlBytes(p); mask != 0; mask &= mask - 1) {
      const char* at = p + __builtin_ctz(mask);
      if (at >= end) return end;
      if (*at == '\r' || *at == '\n' || *at == '\x1A') return at;
    }
  }
  return end;
#else
  while (p < end && *p != '\r' && *p != '\n' && *p != '\x1A') ++p;
  return p;
#endif
}

// As findLineStopNarrow, 64 bytes at a step. Call only where wideLineScan().
[[nodiscard]] const char* findLineStopWide(const char* p, const char* end);

// As findLineStopNarrow, by the widest scan the machine has.
inline const char* findLineStop(const char* p, const char* end) {
  static const bool wide = wideLineScan();
  return wide ? findLineStopWide(p, end) : findLineStopNarrow(p, end);
}

}  // namespace quillo::io
