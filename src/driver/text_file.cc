#include "driver/text_file.h"

#include <algorithm>
#include <cstring>

namespace quillo::driver {
namespace {

constexpr std::size_t kBlock = 1 << 18;

// Makes at least one unread byte available unless the file is exhausted.
bool fill(TextFile& f) {
  if (f.pos < f.inSize) return true;
  if (f.physicalEnd) return false;
  if (!f.in) f.in = std::make_unique<char[]>(kBlock);
  std::size_t got = platform::readHost(f.file, f.in.get(), kBlock);
  f.inSize = got;
  f.pos = 0;
  for (std::size_t& stop : f.nextStop) stop = kUnknown;
  if (got == 0) f.physicalEnd = true;
  return got != 0;
}

constexpr char kStops[3] = {'\r', '\n', '\x1A'};

// Offset of the first line-end or end-of-data byte at or after pos.
std::size_t nextLineStop(TextFile& f) {
  std::size_t first = f.inSize;
  for (int k = 0; k < 3; ++k) {
    std::size_t& stop = f.nextStop[k];
    if (stop == kUnknown || stop < f.pos) {
      const void* hit = std::memchr(f.in.get() + f.pos, kStops[k], f.inSize - f.pos);
      stop = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - f.in.get()) : f.inSize;
    }
    first = std::min(first, stop);
  }
  return first;
}

void flush(TextFile& f) {
  if (!f.buffer.empty()) platform::writeHost(f.file, f.buffer.data(), f.buffer.size());
  f.buffer.clear();
}

}  // namespace

bool atEnd(TextFile& f) {
  if (f.ctrlZ || !fill(f)) return true;
  if (f.in[f.pos] == '\x1A') {
    f.ctrlZ = true;
    return true;
  }
  return false;
}

std::string_view readLine(TextFile& f, std::string& scratch) {
  bool copied = false;  // whether the line so far is in scratch
  std::string_view line;
  while (fill(f)) {
    std::size_t stop = nextLineStop(f);
    std::string_view piece(f.in.get() + f.pos, stop - f.pos);
    f.pos = stop;
    if (stop == f.inSize) {  // the line goes on in the next block
      if (!copied) scratch.clear();
      scratch.append(piece);
      copied = true;
      continue;
    }
    if (copied) {
      scratch.append(piece);
      line = scratch;
    } else {
      line = piece;
    }
    char c = f.in[stop];
    if (c == '\x1A') {
      f.ctrlZ = true;
      return line;
    }
    ++f.pos;
    if (c == '\r' && f.pos < f.inSize && f.in[f.pos] == '\n') {
      ++f.pos;
    } else if (c == '\r' && f.pos == f.inSize) {
      // The LF may begin the next block; refilling would reuse the buffer
      // this line still views, so keep the line first.
      if (!copied) scratch.assign(line);
      line = scratch;
      if (fill(f) && f.in[f.pos] == '\n') ++f.pos;
    }
    return line;
  }
  if (!copied) scratch.clear();
  return scratch;
}

void writeText(TextFile& f, std::string_view text) {
  f.buffer.append(text);
  if (f.buffer.size() >= kBlock) flush(f);
}

void writeLineEnd(TextFile& f) { writeText(f, "\r\n"); }

void closeFile(TextFile& f) {
  if (!f.file.isOpen()) return;
  if (f.forWriting) flush(f);
  platform::closeHost(f.file);
}

}  // namespace quillo::driver
