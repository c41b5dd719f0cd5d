// The run of one byte value that begins a text (a line's quote marks, say),
// measured sixteen bytes at a step where the machine has SSE2.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillo::text {

// How many bytes equal to `byte` begin `p`. A byte that differs must stand
// in the bytes readable from p, and up to 15 bytes behind it must be
// readable too.
inline std::size_t byteRunAt(const char* p, char byte) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i b = _mm_set1_epi8(byte);
  for (;;) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + count));
    auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)));
    auto run = static_cast<std::size_t>(__builtin_ctz(~same));  // at most 16
    count += run;
    if (run < 16) return count;
  }
#else
  while (p[count] == byte) ++count;
  return count;
#endif
}

}  // namespace quillo::text
