// Text files. Reading: a line ends at CR LF, a lone CR or a lone LF; the
// byte 0x1A (Ctrl-Z) or the physical end ends the data; lines of any length
// arrive whole. Writing: every line end is CR LF; a written file is a
// replacement (platform/replacement_file.h) that takes its name only when
// published. Both directions are buffered in large blocks; a read or write
// failure raises IoFailure.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <memory>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::driver {

// Reads come in blocks small enough to stay in cache; writes go out in
// large ones (fewer, cheaper system calls).
inline constexpr std::size_t kReadBlock = 1 << 16;
inline constexpr std::size_t kWriteBlock = 1 << 20;
// Bytes the read block has behind its end, for scans that read ahead.
inline constexpr std::size_t kReadSlack = 32;

struct TextFile {
  platform::HostFile file;
  std::string hostPath;
  bool forWriting = false;
  std::unique_ptr<char[]> block;  // read-ahead, or pending output
  std::size_t size = 0;           // bytes in block
  std::size_t pos = 0;            // next unread byte of block
  std::uint64_t flushed = 0;      // bytes written out of the block so far
  bool physicalEnd = false;
  bool ctrlZ = false;
};

bool atEndSlow(TextFile& file);
std::string_view readLineSlow(TextFile& file, std::string& scratch);

// The first CR, LF or Ctrl-Z in [p, end), or end. May look at up to
// kReadSlack bytes behind end (the read block has them, zeroed).
inline const char* findLineStop(const char* p, const char* end) {
#if defined(__SSE2__)
  static_assert(kReadSlack >= 32);
  // CR, LF and Ctrl-Z are all at most 0x1A: find such bytes (a byte minus
  // 0x1A, saturated, is 0), then look at each.
  const __m128i top = _mm_set1_epi8('\x1A'), zero = _mm_setzero_si128();
  auto controls = [&](const char* at) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(v, top), zero)));
  };
  for (; p < end; p += 32) {
    // Two 16-byte steps at a time; the second may look past end (slack).
    for (unsigned mask = controls(p) | controls(p + 16) << 16; mask != 0; mask &= mask - 1) {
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

// True when the next byte is Ctrl-Z or there is none.
inline bool atEnd(TextFile& file) {
  if (!file.ctrlZ && file.pos < file.size && file.block[file.pos] != '\x1A') return false;
  return atEndSlow(file);
}

// Reads the next line, without its line end. Call only while !atEnd. The
// result views the file's buffer or `scratch`, and stays valid until the
// next read of the file.
inline std::string_view readLine(TextFile& file, std::string& scratch) {
  // The usual case: the whole line and its end lie in the block.
  const char* start = file.block.get() + file.pos;
  const char* end = file.block.get() + file.size;
  const char* stop = findLineStop(start, end);
  if (end - stop >= 2 && *stop != '\x1A') {
    bool crLf = stop[0] == '\r' && stop[1] == '\n';
    file.pos = static_cast<std::size_t>(stop - file.block.get()) + (crLf ? 2 : 1);
    return std::string_view(start, static_cast<std::size_t>(stop - start));
  }
  return readLineSlow(file, scratch);
}

// Closes; a file opened for writing has its pending output written out and
// is sealed, ready to be published. A failure raises IoFailure.
void closeFile(TextFile& file);

// Gives a closed written file its final name, replacing any earlier file.
void publishFile(TextFile& file);

// True when nothing was ever written to the file.
inline bool isEmpty(const TextFile& file) { return file.flushed == 0 && file.size == 0; }

// Hands `handle` every following line that lies in the read block with its
// CR LF, the CR LF included, and stops before the first line that does not
// (one that needs readLine: another line end, Ctrl-Z, the block's end).
// For a caller that can take lines in bulk.
template <typename Handle>
inline void forEachBufferedCrLfLine(TextFile& file, Handle&& handle) {
  const char* p = file.block.get() + file.pos;
  const char* end = file.block.get() + file.size;
  for (;;) {
    const char* stop = findLineStop(p, end);
    if (end - stop < 2 || stop[0] != '\r' || stop[1] != '\n') break;
    handle(std::string_view(p, static_cast<std::size_t>(stop + 2 - p)));
    p = stop + 2;
  }
  file.pos = static_cast<std::size_t>(p - file.block.get());
}

// The text does not fit behind the pending output: write that out first.
void writeTextSlow(TextFile& file, std::string_view text);

// Call only on a file opened for writing (which has its block).
inline void writeText(TextFile& file, std::string_view text) {
  if (text.size() <= kWriteBlock - file.size) {
    std::memcpy(file.block.get() + file.size, text.data(), text.size());
    file.size += text.size();
  } else {
    writeTextSlow(file, text);
  }
}

inline void writeLineEnd(TextFile& file) { writeText(file, "\r\n"); }

}  // namespace quillo::driver
