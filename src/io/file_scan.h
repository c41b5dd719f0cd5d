// Reading a regular file ahead without moving: its bytes from an offset to
// its end handed over a stretch at a time (mapped where the host can, else
// read and the read position put back), for a judgement that needs more
// than what has been read. A pipe or a device hands over nothing: it may
// never end, and what is read of it cannot be read again.
//
//   bool found = false;
//   scanFileFrom(file, here, [&](std::string_view bytes, bool last) {
//     found = found || bytes.find('\t') != std::string_view::npos;
//     return !found;                 // false: enough
//   });
#pragma once

#include <memory>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::io {

// Hands `take(bytes, last)` the file's bytes from `here` (its read
// position), then an empty stretch with `last` at the end, until `take`
// returns false. Returns whether the end was reached.
template <typename Take>
bool scanFileFrom(platform::HostFile& file, long long here, Take&& take) {
  if (!platform::isRegularFile(file)) return false;
  struct Scan {
    Take* take;
    bool end = false;
  } scan{&take};
  auto step = [](void* context, std::string_view bytes) {
    auto& s = *static_cast<Scan*>(context);
    if (bytes.empty()) s.end = true;
    return (*s.take)(bytes, bytes.empty());
  };
  if (platform::scanMapped(file, here, step, &scan)) return scan.end;
  constexpr std::size_t kBlock = 1 << 16;
  auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  for (;;) {
    std::size_t got = platform::readHost(file, buffer.get(), kBlock);
    if (!take(std::string_view(buffer.get(), got), got == 0)) break;
    if (got == 0) {
      scan.end = true;
      break;
    }
  }
  platform::seekHost(file, here);
  return scan.end;
}

}  // namespace quillo::io
