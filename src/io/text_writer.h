// Writing text files: every line end is CR LF. A written file is a
// replacement (platform/replacement_file.h): it takes its name only when it
// is closed and then published. Output goes out in large blocks (fewer,
// cheaper system calls); a write failure raises IoFailure.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::io {

inline constexpr std::size_t kWriteBlock = 1 << 20;

struct TextWriter {
  platform::HostFile file;
  std::string hostPath;
  std::unique_ptr<char[]> block;  // pending output
  std::size_t size = 0;           // bytes in block
  std::uint64_t flushed = 0;      // bytes written out of the block so far
};

// The text does not fit behind the pending output: write that out first.
void writeTextSlow(TextWriter& file, std::string_view text);

inline void writeText(TextWriter& file, std::string_view text) {
  if (text.size() <= kWriteBlock - file.size) {
    std::memcpy(file.block.get() + file.size, text.data(), text.size());
    file.size += text.size();
  } else {
    writeTextSlow(file, text);
  }
}

inline void writeLineEnd(TextWriter& file) { writeText(file, "\r\n"); }

// True when nothing was ever written to the file.
inline bool isEmpty(const TextWriter& file) { return file.flushed == 0 && file.size == 0; }

// Writes out pending output and seals the file, ready to be published; a
// failure raises IoFailure.
void closeFile(TextWriter& file);

// Gives a closed file its final name, replacing any earlier file.
void publishFile(TextWriter& file);

}  // namespace quillo::io
