#include "io/text_reader.h"

namespace quillo::io {
namespace {

// Makes at least one unread byte available unless the file is exhausted.
bool fill(TextReader& f) {
  if (f.pos < f.size) return true;
  if (f.physicalEnd) return false;
  if (!f.block) f.block = std::make_unique_for_overwrite<char[]>(kReadBlock + kReadSlack);
  f.size = platform::readHost(f.file, f.block.get(), kReadBlock);
  std::memset(f.block.get() + f.size, 0, kReadSlack);  // scans read ahead
  f.pos = 0;
  if (f.size == 0) f.physicalEnd = true;
  return f.size != 0;
}

}  // namespace

bool atEndSlow(TextReader& f) {
  if (f.ctrlZ || !fill(f)) return true;
  if (f.block[f.pos] == '\x1A') {
    f.ctrlZ = true;
    return true;
  }
  return false;
}

std::string_view readLineSlow(TextReader& f, std::string& scratch) {
  bool copied = false;  // whether the line so far is in scratch
  while (fill(f)) {
    const char* start = f.block.get() + f.pos;
    const char* blockEnd = f.block.get() + f.size;
    const char* stop = findLineStop(start, blockEnd);
    std::string_view piece(start, static_cast<std::size_t>(stop - start));
    f.pos = static_cast<std::size_t>(stop - f.block.get());
    if (stop == blockEnd) {  // the line goes on in the next block
      if (!copied) scratch.clear();
      scratch.append(piece);
      copied = true;
      continue;
    }
    std::string_view line = piece;
    if (copied) {
      scratch.append(piece);
      line = scratch;
    }
    char c = *stop;
    if (c == '\x1A') {
      f.ctrlZ = true;
      return line;
    }
    ++f.pos;
    if (c == '\r' && f.pos < f.size) {
      if (f.block[f.pos] == '\n') ++f.pos;
    } else if (c == '\r') {
      // The LF may begin the next block; refilling reuses the block this
      // line views, so keep the line first.
      if (!copied) scratch.assign(line);
      line = scratch;
      if (fill(f) && f.block[f.pos] == '\n') ++f.pos;
    }
    return line;
  }
  if (!copied) scratch.clear();
  return scratch;
}

void closeFile(TextReader& f) {
  if (f.file.isOpen()) platform::closeHost(f.file);
}

}  // namespace quillo::io
