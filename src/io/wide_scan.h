// What the wide (AVX2) line scans share: a step of 64 bytes compared at
// once, its 64 answers as one mask. Only for functions built for AVX2.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace quillo::io {

// Bit i set where byte i of low, then high, is all ones (a comparison held).
__attribute__((target("avx2"))) inline std::uint64_t maskOf(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

}  // namespace quillo::io
#endif
