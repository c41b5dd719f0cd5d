/*
 * Searches text for a line stop 64 bytes at a step, with a plain forward to the narrow scan in
 * builds that are not for x86. The AVX2 code is compiled in whatever the machine, so wideLineScan
 * must have said yes before findLineStopWide runs.
 */
#include "io/line_end_scan.h"

#include "io/wide_scan.h"

namespace quillo::io {

#if defined(__x86_64__) || defined(__i386__)

bool wideLineScan() {
  __builtin_cpu_init();  // it may be asked from a static initializer
  return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) const char* findLineStopWide(const char* p, const char* end) {
  static_assert(kReadSlack >= 64);
  const __m256i top = _mm256_set1_epi8('\x1A'), zero = _mm256_setzero_si256();
  for (; p < end; p += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // Most steps of text hold no byte up to 0x1A: one test for both halves.
    __m256i least = _mm256_min_epu8(low, high);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_subs_epu8(least, top), zero)) == 0) continue;
    std::uint64_t mask = maskOf(_mm256_cmpeq_epi8(_mm256_subs_epu8(low, top), zero),
                                _mm256_cmpeq_epi8(_mm256_subs_epu8(high, top), zero));
    for (; mask != 0; mask &= mask - 1) {
      const char* at = p + __builtin_ctzll(mask);
      // Bits come in address order, so a candidate at or behind `end` means no stop lies before
      // it. A TAB (0x09) is a candidate too, and falls through to the next bit.
      if (at >= end) return end;
      if (*at == '\r' || *at == '\n' || *at == '\x1A') return at;
    }
  }
  return end;
}

#else

bool wideLineScan() { return false; }

const char* findLineStopWide(const char* p, const char* end) { return findLineStopNarrow(p, end); }

#endif

}  // namespace quillo::io
