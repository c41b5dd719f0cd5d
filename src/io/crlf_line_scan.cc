#include "io/crlf_line_scan.h"

#include <cstdint>

#include "io/wide_scan.h"

namespace quillo::io {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Bit i of each for at[i] of 64 bytes: at most 0x1A (what a line end or
// Ctrl-Z may be), CR, LF.
struct StepBytes {
  std::uint64_t controls, crs, lfs;
};

__attribute__((target("avx2"))) inline StepBytes stepBytes(const char* at) {
  const __m256i top = _mm256_set1_epi8('\x1A'), zero = _mm256_setzero_si256();
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
  return {maskOf(_mm256_cmpeq_epi8(_mm256_subs_epu8(low, top), zero),
                 _mm256_cmpeq_epi8(_mm256_subs_epu8(high, top), zero)),
          maskOf(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr)),
          maskOf(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf))};
}

}  // namespace

__attribute__((target("avx2"))) std::size_t findCrLfLineEndsWide(const char* p, const char* end,
                                                                 const char** ends, std::size_t most) {
  static_assert(kReadSlack >= 64);
  std::size_t found = 0;
  const char* line = p;  // the next line's start
  for (const char* step = p; step < end; step += 64) {
    StepBytes b = stepBytes(step);
    // The LF of a CR LF that ended the last step's bytes.
    if (line > step) {
      std::uint64_t from = ~std::uint64_t{0} << (line - step);
      b.controls &= from;
      b.crs &= from;
      b.lfs &= from;
    }
    // The usual step: its only control bytes are CR LF pairs, each whole in
    // it; every LF ends a line.
    if (b.controls == (b.crs | b.lfs) && b.crs << 1 == b.lfs && b.crs >> 63 == 0) {
      for (std::uint64_t lfs = b.lfs; lfs != 0; lfs &= lfs - 1) {
        const char* at = step + __builtin_ctzll(lfs);
        if (at >= end) return found;
        line = ends[found] = at + 1;
        if (++found == most) return found;
      }
      continue;
    }
    // Else each byte that may end a line is looked at, as the narrow scan does.
    if (!takeLineEnds(b.controls, step, end, line, ends, found, most)) return found;
  }
  return found;
}

#else

std::size_t findCrLfLineEndsWide(const char* p, const char* end, const char** ends, std::size_t most) {
  return findCrLfLineEndsNarrow(p, end, ends, most);
}

#endif

}  // namespace quillo::io
