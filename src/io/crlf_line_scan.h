// The CR LF line scanner: hands over, one by one, the lines of a block of
// text that end with CR LF, and stops before the first that ends
// otherwise. It scans the block once, where findLineStop would start a new
// scan at every line: 64 bytes at a step where the machine has AVX2, 32
// where it has SSE2, and keeps what a step found across the lines in it.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "io/line_end_scan.h"

namespace quillo::io {

// A step's bytes that may end a line (bits of `mask`, from `step`), each
// looked at in turn: the end of each CR LF line into `ends`, the next
// line's start into `line`. False when the lines stop (see below) or
// `most` are found.
template <typename Mask>
inline bool takeLineEnds(Mask mask, const char* step, const char* end, const char*& line, const char** ends,
                         std::size_t& found, std::size_t most) {
  while (mask != 0) {
    const char* at = step + std::countr_zero(mask);
    if (at >= end) return false;
    mask &= mask - 1;
    if (*at == '\r') {
      if (end - at < 2 || at[1] != '\n') return false;
      line = ends[found] = at + 2;
      if (++found == most) return false;
      mask &= mask - 1;  // its LF, when in this step
    } else if (*at == '\n' || *at == '\x1A') {
      return false;
    }
  }
  return true;
}

// Where each of the next lines of [p, end) that end with CR LF ends (behind
// its LF), up to `most` of them, into `ends`; returns how many. Fewer than
// `most` when a line stops otherwise: at a lone CR or LF, at Ctrl-Z, or
// past end. May look at up to kReadSlack bytes behind end. Portable, or
// SSE2 where the machine has it.
inline std::size_t findCrLfLineEndsNarrow(const char* p, const char* end, const char** ends,
                                          std::size_t most) {
  std::size_t found = 0;
#if defined(__SSE2__)
  static_assert(kReadSlack >= 32);
  // As findLineStop: bytes up to 0x1A are the candidates, each looked at.
  const char* line = p;  // the next line's start
  for (const char* step = p; step < end; step += 32) {
    unsigned mask = controlBytes(step);
    // The LF of a CR LF that ended the last step's bytes.
    if (line > step) mask &= ~0u << (line - step);
    if (!takeLineEnds(mask, step, end, line, ends, found, most)) return found;
  }
#else
  while (found < most) {
    const char* stop = findLineStopNarrow(p, end);
    if (end - stop < 2 || stop[0] != '\r' || stop[1] != '\n') break;
    p = ends[found++] = stop + 2;
  }
#endif
  return found;
}

// As findCrLfLineEndsNarrow, the same ends, a step of 64 bytes at a time.
// Call only where wideLineScan().
std::size_t findCrLfLineEndsWide(const char* p, const char* end, const char** ends, std::size_t most);

// As findCrLfLineEndsNarrow, by the widest scan the machine has.
inline std::size_t findCrLfLineEnds(const char* p, const char* end, const char** ends, std::size_t most) {
  static const bool wide = wideLineScan();
  return wide ? findCrLfLineEndsWide(p, end, ends, most) : findCrLfLineEndsNarrow(p, end, ends, most);
}

// Hands `handle` each line of [p, end) that ends with CR LF, the CR LF
// included, and returns where the first line that does not begins (as
// findCrLfLineEnds stops). The lines are found a batch at a time, apart
// from what is done with them.
template <typename Handle>
inline const char* forEachCrLfLine(const char* p, const char* end, Handle&& handle) {
  constexpr std::size_t kBatch = 64;
  const char* ends[kBatch];
  for (;;) {
    std::size_t found = findCrLfLineEnds(p, end, ends, kBatch);
    for (std::size_t i = 0; i < found; ++i) {
      handle(std::string_view(p, static_cast<std::size_t>(ends[i] - p)));
      p = ends[i];
    }
    if (found < kBatch) return p;
  }
}

}  // namespace quillo::io
