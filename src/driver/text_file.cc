#include "driver/text_file.h"

#include <cstring>

namespace quillo::driver {
namespace {

constexpr std::size_t kBlock = 1 << 18;

// Makes at least one unread byte available unless the file is exhausted.
bool fill(TextFile& f) {
  if (f.pos < f.buffer.size()) return true;
  if (f.physicalEnd) return false;
  f.buffer.resize(kBlock);
  std::size_t got = platform::readHost(f.file, f.buffer.data(), kBlock);
  f.buffer.resize(got);
  f.pos = 0;
  if (got == 0) f.physicalEnd = true;
  return got != 0;
}

void flush(TextFile& f) {
  if (!f.buffer.empty()) platform::writeHost(f.file, f.buffer.data(), f.buffer.size());
  f.buffer.clear();
}

}  // namespace

bool atEnd(TextFile& f) {
  if (f.ctrlZ || !fill(f)) return true;
  if (f.buffer[f.pos] == '\x1A') {
    f.ctrlZ = true;
    return true;
  }
  return false;
}

void readLine(TextFile& f, std::string& line) {
  line.clear();
  while (fill(f)) {
    const char* start = f.buffer.data() + f.pos;
    std::size_t n = f.buffer.size() - f.pos;
    std::size_t i = 0;
    while (i < n && start[i] != '\r' && start[i] != '\n' && start[i] != '\x1A') ++i;
    line.append(start, i);
    f.pos += i;
    if (i == n) continue;  // the line goes on in the next block
    char c = start[i];
    if (c == '\x1A') {
      f.ctrlZ = true;
      return;
    }
    ++f.pos;
    if (c == '\r' && fill(f) && f.buffer[f.pos] == '\n') ++f.pos;
    return;
  }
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
