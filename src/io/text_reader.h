// Reading text files. A line ends at CR LF, a lone CR or a lone LF; the
// physical end ends the data, and so does the byte 0x1A (Ctrl-Z) unless
// the reader takes it as text (`ctrlZEnds`); lines of any length arrive
// whole. Reads come in blocks small enough to stay in cache; a read
// failure raises IoFailure.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "io/line_end_scan.h"
#include "io/text_encoding.h"
#include "platform/encoding.h"
#include "platform/host_file.h"

namespace quillo::io {

inline constexpr std::size_t kReadBlock = 1 << 16;

struct TextReader {
  platform::HostFile file;
  std::string hostPath;
  std::unique_ptr<char[]> block;  // read-ahead, with kReadSlack zero bytes behind
  std::size_t size = 0;           // bytes in block
  std::size_t pos = 0;            // next unread byte of block
  bool physicalEnd = false;
  bool ctrlZ = false;
  // DOS ended a text at Ctrl-Z; the filters read every byte as text.
  bool ctrlZEnds = true;
  TextEncoding encoding = TextEncoding::ShiftJis;
  // ISO-2022-JP and EUC-JP arrive converted to UTF-8, line by line.
  std::unique_ptr<platform::StreamConverter> decoder;
  std::string decoded;
  bool intoShiftJis = false;
  bool validUtf8 = false;                        // judged UTF-8 over every byte: no line needs checking
  bool hadBom = false;                           // a UTF-8 byte-order mark was skipped
  bool lineHadBadBytes = false;                  // the last readTextLine met bytes that do not convert
  bool lineBeganWithAt = false;                  // the last readTextLine's first byte, as written, was "@"
  TextEncoding engine = TextEncoding::ShiftJis;  // what readTextLine gives
  long long startOffset = -1;                    // where the text began; -1: cannot seek
  // Reading what another part of the run writes, instead of a file: up to
  // n bytes at a time into `into`, 0 at the end.
  std::size_t (*pull)(void* context, char* into, std::size_t n) = nullptr;
  void* pullContext = nullptr;
};

// Decides the file's encoding before its first line is read: `forced`, or
// else judged from its bytes, 7-bit text without escapes (and an empty
// file) being `plain`; skips a UTF-8 byte-order mark. Lines read with
// readTextLine then arrive in `engine` (Shift-JIS or UTF-8), converted
// where the file is in another encoding; without one, in Shift-JIS for a
// Shift-JIS file and in UTF-8 for any other. Returns the file's encoding.
TextEncoding settleEncoding(TextReader& file, std::optional<TextEncoding> forced,
                            std::optional<TextEncoding> engine, TextEncoding plain = TextEncoding::ShiftJis);

// Goes back to the first line, to read the text again as settled. False
// when the file cannot seek.
bool rewindText(TextReader& file);

// Whether the text is a regular file, which has an end and can be read
// again (a pipe or a device may have neither).
bool isRereadable(const TextReader& file);

// The encoding the program works in for a file in `encoding`.
inline TextEncoding engineFor(TextEncoding encoding) {
  return encoding == TextEncoding::ShiftJis ? TextEncoding::ShiftJis : TextEncoding::Utf8;
}

// readLine, converted as settleEncoding arranged. A sequence that does not
// convert is kept as it is (into UTF-8) or becomes the geta mark (into
// Shift-JIS), and lineHadBadBytes says so.
std::string_view readTextLine(TextReader& file, std::string& scratch);

bool atEndSlow(TextReader& file);
std::string_view readLineSlow(TextReader& file, std::string& scratch);

// True when the next byte is Ctrl-Z or there is none.
inline bool atEnd(TextReader& file) {
  if (!file.ctrlZ && file.pos < file.size && file.block[file.pos] != '\x1A') return false;
  return atEndSlow(file);
}

// Reads the next line, without its line end. Call only while !atEnd. The
// result views the file's buffer or `scratch`, and stays valid until the
// next read of the file.
inline std::string_view readLine(TextReader& file, std::string& scratch) {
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

// Hands `handle` every following line that lies in the read block with its
// CR LF, the CR LF included, and stops before the first line that does not
// (one that needs readLine: another line end, Ctrl-Z, the block's end).
// For a caller that can take lines in bulk.
template <typename Handle>
inline void forEachBufferedCrLfLine(TextReader& file, Handle&& handle) {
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

// The first line end in what has been read so far ("\r\n", "\n" or "\r"),
// or "" when there is none in it.
std::string_view firstLineEnd(const TextReader& file);

// Closes; a failure raises IoFailure.
void closeFile(TextReader& file);

}  // namespace quillo::io
