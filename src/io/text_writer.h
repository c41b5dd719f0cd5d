// Writing text files: every line ends with the file's line end (CR LF
// unless set otherwise). A file in ISO-2022-JP or EUC-JP is written from
// UTF-8, converted line by line, each line ending in ASCII; a character the
// encoding cannot hold is written as the geta mark and kept in
// `unencodable` for its writer to report. ISO-2022-JP is RFC 1468's, or,
// for a text quillo reads again, whatever it reads (JIS X 0213 and the
// Windows rows) on the lines that need it. A written file is a replacement
// (platform/replacement_file.h): it takes its name only when it is closed
// and then published. Output goes out in large blocks (fewer, cheaper
// system calls); a write failure raises IoFailure.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <vector>

#include "io/text_encoding.h"
#include "platform/encoding.h"
#include "platform/host_file.h"

namespace quillo::io {

inline constexpr std::size_t kWriteBlock = 1 << 20;

struct TextWriter {
  platform::HostFile file;
  std::string hostPath;
  std::unique_ptr<char[]> block;  // pending output
  std::size_t size = 0;           // bytes in block
  std::uint64_t flushed = 0;      // bytes written out of the block so far
  std::string_view lineEnd = "\r\n";
  std::unique_ptr<platform::StreamConverter> encoder;  // ISO-2022-JP, EUC-JP
  std::unique_ptr<platform::StreamConverter> wider;    // ISO-2022-JP-3, for a line `encoder` cannot hold
  std::string pendingLine;                             // the line being written, before conversion
  std::vector<std::string> unencodable;                // characters replaced so far
  // Written into memory instead of a file: what flushText hands over.
  std::string* memory = nullptr;
};

// A writer into `memory`, for another part of the run to read.
TextWriter memoryWriter(std::string& memory);

// Moves the pending output to the file (or the memory).
void flushText(TextWriter& file);

// Makes the file write `encoding` (from UTF-8 unless Shift-JIS) and end its
// lines with `lineEnd`; with `asRead`, ISO-2022-JP holds every character
// that reading ISO-2022-JP gives.
void setTextEncoding(TextWriter& file, TextEncoding encoding, std::string_view lineEnd, bool asRead = false);

// The bytes do not fit behind the pending output: write that out first.
void writeTextSlow(TextWriter& file, std::string_view bytes);

// Bytes as they go to the file.
inline void writeBytes(TextWriter& file, std::string_view bytes) {
  if (bytes.size() <= kWriteBlock - file.size) {
    std::memcpy(file.block.get() + file.size, bytes.data(), bytes.size());
    file.size += bytes.size();
  } else {
    writeTextSlow(file, bytes);
  }
}

inline void writeText(TextWriter& file, std::string_view text) {
  if (file.encoder) {
    file.pendingLine.append(text);
  } else {
    writeBytes(file, text);
  }
}

void writeConvertedLineEnd(TextWriter& file);

inline void writeLineEnd(TextWriter& file) {
  if (file.encoder) return writeConvertedLineEnd(file);
  writeBytes(file, file.lineEnd);
}

// True when nothing was ever written to the file.
inline bool isEmpty(const TextWriter& file) { return file.flushed == 0 && file.size == 0; }

// Writes out pending output and seals the file, ready to be published; a
// failure raises IoFailure.
void closeFile(TextWriter& file);

// Gives a closed file its final name, replacing any earlier file.
void publishFile(TextWriter& file);

}  // namespace quillo::io
