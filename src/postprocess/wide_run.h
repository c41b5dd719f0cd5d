// The loop of a wide run (plain_run.h), written once for every way of
// working out the keys of two three-byte sequences: each translation unit
// that includes it gets its own copy (internal linkage), compiled for the
// processor features that unit is built with.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "postprocess/plain_run.h"

namespace quillo::postprocess {

// Where a wide run ended and its columns: two words, returned in registers
// (the run is asked for several times a line).
struct WideRun {
  std::size_t end;
  std::size_t columns;
};

namespace {

// Two (or one) well-formed three-byte sequences in little-endian bytes.
constexpr unsigned formedTwo(std::uint64_t eight) { return (eight & 0xC0C0F0C0C0F0ull) == 0x8080E08080E0ull; }
constexpr unsigned formedOne(std::uint64_t four) { return (four & 0xC0C0F0u) == 0x8080E0u; }

// Whether the character of `key` is known to be plain and two columns wide.
inline unsigned plainBit(const std::uint64_t* wide, unsigned key) {
  return static_cast<unsigned>(wide[key >> 6] >> (key & 63));
}

// Takes three-byte characters from `p` (with `columns` taken before it)
// while they are plain, two columns wide and fit, four a step; `keys`
// gives the keys of the two sequences in eight bytes, the first in the low
// half. A step assumes all four are (the next one need not wait for its
// answer); the step that finds otherwise, or no room for four, counts the
// ones it can take and ends the run. The last few bytes of a line are the
// caller's.
template <typename Keys>
inline WideRun wideRunWith(Keys keys, const unsigned char* bytes, std::size_t n, std::size_t room,
                           const std::uint64_t* wide, std::size_t p, std::size_t columns) {
  while (p + 14 <= n) {
    std::uint64_t a, b;
    std::memcpy(&a, bytes + p, 8);
    std::memcpy(&b, bytes + p + 6, 8);
    unsigned ka = keys(a), kb = keys(b);
    unsigned all = plainBit(wide, ka & 0xFFFFu) & plainBit(wide, ka >> 16) & plainBit(wide, kb & 0xFFFFu) &
                   plainBit(wide, kb >> 16) & (formedTwo(a) & formedTwo(b));
    if ((all & 1) == 0 || columns + 8 > room) {
      unsigned plain = (formedOne(a) & plainBit(wide, ka & 0xFFFFu)) |
                       (formedOne(a >> 24) & plainBit(wide, ka >> 16)) << 1 |
                       (formedOne(b) & plainBit(wide, kb & 0xFFFFu)) << 2 |
                       (formedOne(b >> 24) & plainBit(wide, kb >> 16)) << 3;
      std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::countr_one(plain & 0xFu)),
                                               (room - columns) / 2);
      return WideRun{p + 3 * take, columns + 2 * take};
    }
    columns += 8;
    p += 12;
  }
  return WideRun{p, columns};
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// The loop with BMI2 (wide_run_bmi2.cc, compiled for it).
WideRun wideRunBmi2(const unsigned char* bytes, std::size_t n, std::size_t room, const std::uint64_t* wide,
                    std::size_t p, std::size_t columns);
#endif

}  // namespace quillo::postprocess
