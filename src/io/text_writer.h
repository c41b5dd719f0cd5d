// Writing text files: every line ends with the file's line end (CR LF
// unless set otherwise). A file in ISO-2022-JP or EUC-JP is written from
// UTF-8, converted line by line, each line ending in ASCII; a character the
// encoding cannot hold is written as the geta mark, and the line's end
// returns it for the line's writer to report. ISO-2022-JP is RFC 1468's, or,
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

// What ending a line found: the characters its encoding could not hold,
// written as the geta mark, for the writer of the line to report.
struct LineWritten {
  std::vector<std::string> unencodable;
};

// A text being written: the pending block, the encoding it is written in
// and its line end. Default-constructed, it writes nowhere (no file).
class TextWriter {
 public:
  TextWriter() = default;
  // Writes `file`, a replacement or standard output.
  explicit TextWriter(platform::HostFile file);
  // Writes into `memory` instead of a file, for another part of the run to
  // read: what flushText hands over.
  explicit TextWriter(std::string& memory);

  [[nodiscard]] std::string_view lineEnd() const { return lineEnd_; }
  // Whether lines are converted on the way (ISO-2022-JP, EUC-JP).
  [[nodiscard]] bool converts() const { return encoder_ != nullptr; }
  [[nodiscard]] bool inMemory() const { return memory_ != nullptr; }

 private:
  friend void flushText(TextWriter&);
  friend void setTextEncoding(TextWriter&, TextEncoding, std::string_view, bool);
  friend void writeTextSlow(TextWriter&, std::string_view);
  friend void writeTextSlow(TextWriter&, std::string_view, std::string_view);
  friend void writeBytes(TextWriter&, std::string_view);
  friend void writeText(TextWriter&, std::string_view);
  friend LineWritten writeConvertedLineEnd(TextWriter&);
  friend LineWritten writeLineEnd(TextWriter&);
  friend LineWritten writeTextLine(TextWriter&, std::string_view);
  friend LineWritten writeTextLine(TextWriter&, std::string_view, std::string_view);
  friend bool isEmpty(const TextWriter&);
  friend void closeFile(TextWriter&);
  friend void publishFile(TextWriter&);

  // Hands bytes to the file or the memory.
  void put(const char* data, std::size_t n);

  platform::HostFile file_;
  std::unique_ptr<char[]> block_;  // pending output
  std::size_t size_ = 0;           // bytes in block
  std::uint64_t flushed_ = 0;      // bytes written out of the block so far
  std::string_view lineEnd_ = "\r\n";
  // lineEnd_ when it has at most 2 bytes, padded: a line's end is put
  // in one store of 2 bytes.
  char shortEnd_[2] = {'\r', '\n'};
  std::unique_ptr<platform::StreamConverter> encoder_;  // ISO-2022-JP, EUC-JP
  std::unique_ptr<platform::StreamConverter> wider_;    // ISO-2022-JP-3, for a line `encoder_` cannot hold
  std::string pendingLine_;                             // the line being written, before conversion
  std::string* memory_ = nullptr;
};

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
  if (bytes.size() <= kWriteBlock - file.size_) {
    std::memcpy(file.block_.get() + file.size_, bytes.data(), bytes.size());
    file.size_ += bytes.size();
  } else {
    writeTextSlow(file, bytes);
  }
}

inline void writeText(TextWriter& file, std::string_view text) {
  if (file.encoder_) {
    file.pendingLine_.append(text);
  } else {
    writeBytes(file, text);
  }
}

LineWritten writeConvertedLineEnd(TextWriter& file);

[[nodiscard]] inline LineWritten writeLineEnd(TextWriter& file) {
  if (file.encoder_) return writeConvertedLineEnd(file);
  writeBytes(file, file.lineEnd_);
  return {};
}

// A line and its line end: as writeText then writeLineEnd, in one step
// when the line goes out as it stands.
[[nodiscard]] inline LineWritten writeTextLine(TextWriter& file, std::string_view text) {
  const std::size_t n = text.size(), ending = file.lineEnd_.size();
  if (file.encoder_ || ending > sizeof file.shortEnd_ ||
      n + sizeof file.shortEnd_ > kWriteBlock - file.size_) {
    writeText(file, text);
    return writeLineEnd(file);
  }
  char* at = file.block_.get() + file.size_;
  std::memcpy(at, text.data(), n);
  std::memcpy(at + n, file.shortEnd_, sizeof file.shortEnd_);
  file.size_ += n + ending;
  return {};
}

// `text` then `more`, which do not fit behind the pending output: that goes out first.
void writeTextSlow(TextWriter& file, std::string_view text, std::string_view more);

// A line given in two parts, `text` then `more`: the same bytes, and the
// same blocks, as writeTextLine of the two joined.
[[nodiscard]] inline LineWritten writeTextLine(TextWriter& file, std::string_view text,
                                               std::string_view more) {
  const std::size_t n = text.size(), m = more.size(), ending = file.lineEnd_.size();
  if (m == 0) return writeTextLine(file, text);
  if (file.encoder_) {
    writeText(file, text);
    writeText(file, more);
    return writeLineEnd(file);
  }
  const std::size_t room = kWriteBlock - file.size_;
  if (ending <= sizeof file.shortEnd_ && n + m + sizeof file.shortEnd_ <= room) {
    char* at = file.block_.get() + file.size_;
    std::memcpy(at, text.data(), n);
    std::memcpy(at + n, more.data(), m);
    std::memcpy(at + n + m, file.shortEnd_, sizeof file.shortEnd_);
    file.size_ += n + m + ending;
    return {};
  }
  if (n + m > room) {
    writeTextSlow(file, text, more);
  } else {
    std::memcpy(file.block_.get() + file.size_, text.data(), n);
    std::memcpy(file.block_.get() + file.size_ + n, more.data(), m);
    file.size_ += n + m;
  }
  return writeLineEnd(file);
}

// True when nothing was ever written to the file.
inline bool isEmpty(const TextWriter& file) { return file.flushed_ == 0 && file.size_ == 0; }

// Writes out pending output and seals the file, ready to be published; a
// failure raises IoFailure.
void closeFile(TextWriter& file);

// Gives a closed file its final name, replacing any earlier file.
void publishFile(TextWriter& file);

}  // namespace quillo::io
