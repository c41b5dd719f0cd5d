// Reading text files. A line ends at CR LF, a lone CR or a lone LF; the
// physical end ends the data, and so does the byte 0x1A (Ctrl-Z) unless
// the reader takes it as text (`ctrlZEnds`); lines of any length arrive
// whole, or, for a reader that must hold only so much, in pieces of a
// bounded size (readTextPiece). Reads come in blocks small enough to stay
// in cache; a read failure raises IoFailure.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/crlf_line_scan.h"
#include "io/line_end_scan.h"
#include "io/text_encoding.h"
#include "platform/encoding.h"
#include "platform/host_file.h"

namespace quillo::io {

inline constexpr std::size_t kReadBlock = 1 << 16;

// A line as readTextLine gives it: its text (valid until the next read of
// its file), whether it held bytes that did not convert, and whether its
// first byte, as written, was "@".
struct TextLine {
  std::string_view text;
  bool badBytes = false;
  bool beganWithAt = false;
};

// A piece of a line as readTextPiece gives it: its text (valid until the
// next read of its file), whether that held bytes that did not convert,
// whether the line's first byte, as written, was "@" (told by its first
// piece), and whether the line ends with it.
struct TextPiece {
  std::string_view text;
  bool badBytes = false;
  bool beganWithAt = false;
  bool ended = false;
};

// The bounds of a piece's size: a piece holds at least a whole character,
// and at most half the read block, which holds it and what follows it.
inline constexpr std::size_t kShortestTextPiece = 32;
inline constexpr std::size_t kLongestTextPiece = kReadBlock / 2;

// A text being read: its bytes, the encoding settled for them and the
// read-ahead block. Default-constructed, it reads nothing (no file).
class TextReader {
 public:
  // Hands up to n bytes at a time into `into`; 0 at the end.
  using Pull = std::size_t (*)(void* context, char* into, std::size_t n);

  TextReader() = default;
  // Reads `file`, an open host file or standard input.
  explicit TextReader(platform::HostFile file);
  // Reads what another part of the run writes, instead of a file: every
  // byte is text. `validUtf8` says the text was checked as it was written.
  TextReader(Pull pull, void* context, bool validUtf8);

  // DOS ended a text at Ctrl-Z; the filters read every byte as text.
  void setCtrlZEnds(bool ends) { ctrlZEnds_ = ends; }
  // Hands the open file over (to be read some other way); the reader
  // keeps what it has read ahead.
  [[nodiscard]] platform::HostFile releaseFile() { return std::move(file_); }

  [[nodiscard]] TextEncoding encoding() const { return encoding_; }
  // What readTextLine gives.
  [[nodiscard]] TextEncoding engine() const { return engine_; }
  // Whether lines are converted on the way (ISO-2022-JP, EUC-JP).
  [[nodiscard]] bool converts() const { return decoder_ != nullptr; }
  // Judged UTF-8 over every byte: no line needs checking.
  [[nodiscard]] bool validUtf8() const { return validUtf8_; }
  // A UTF-8 byte-order mark was skipped.
  [[nodiscard]] bool hadBom() const { return hadBom_; }
  // What has been read ahead, from the start of the block ("" before the
  // first read), and whether it runs to the end of the data.
  [[nodiscard]] std::string_view readAhead() const { return {block_.get(), size_}; }
  [[nodiscard]] bool readToEnd() const { return physicalEnd_; }
  // Where the text began in its file; -1 when it cannot seek.
  [[nodiscard]] long long startOffset() const { return startOffset_; }

 private:
  friend TextEncoding settleEncoding(TextReader&, std::optional<TextEncoding>, std::optional<TextEncoding>,
                                     TextEncoding);
  friend bool rewindText(TextReader&);
  friend bool isRereadable(const TextReader&);
  friend TextLine readTextLine(TextReader&, std::string&);
  friend TextPiece readTextPiece(TextReader&, std::size_t);
  friend std::optional<bool> restOfLineHolds(TextReader&, char);
  friend bool atEndSlow(TextReader&);
  friend std::string_view readLineSlow(TextReader&, std::string&);
  friend bool atEnd(TextReader&);
  friend std::string_view readLine(TextReader&, std::string&);
  friend std::optional<std::string_view> readBufferedLine(TextReader&);
  template <typename Handle>
  friend void forEachBufferedCrLfLine(TextReader&, Handle&&);
  friend std::string_view firstLineEnd(const TextReader&);
  friend void closeFile(TextReader&);

  // Makes at least one unread byte available unless the text is exhausted.
  bool fill();
  // Makes `want` unread bytes (all that are left, when fewer) lie together
  // in the block, moving the unread ones to its start.
  void topUp(std::size_t want);
  struct Stretch {
    std::size_t size;  // bytes of the line
    bool ends;         // the line stops behind them
  };
  // The next bytes of the line being read, up to `want` of them, in the block.
  Stretch lineStretch(std::size_t want);
  // Passes the line end that stops the bytes read (none at the data's end).
  void passLineEnd();
  // Converts `raw` (the file's bytes) onto `decoded_`; what did not
  // convert goes into `failures_`.
  void decode(std::string_view raw);

  platform::HostFile file_;
  std::unique_ptr<char[]> block_;  // read-ahead, with kReadSlack zero bytes behind
  std::size_t size_ = 0;           // bytes in block
  std::size_t pos_ = 0;            // next unread byte of block
  bool physicalEnd_ = false;
  bool ctrlZ_ = false;
  bool ctrlZEnds_ = true;
  bool midLine_ = false;  // readTextPiece has given part of a line
  TextEncoding encoding_ = TextEncoding::ShiftJis;
  // ISO-2022-JP and EUC-JP arrive converted to UTF-8, line by line.
  std::unique_ptr<platform::StreamConverter> decoder_;
  std::string decoded_;
  struct Failure {
    std::size_t at, end;  // in the bytes converted
    std::size_t out;      // where `decoded_` stood before it
  };
  std::vector<Failure> failures_;
  bool intoShiftJis_ = false;
  bool validUtf8_ = false;
  bool hadBom_ = false;
  TextEncoding engine_ = TextEncoding::ShiftJis;
  long long startOffset_ = -1;
  Pull pull_ = nullptr;
  void* pullContext_ = nullptr;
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
// Shift-JIS), and the line's badBytes says so.
[[nodiscard]] TextLine readTextLine(TextReader& file, std::string& scratch);

// The next piece of the line being read (a line is under way, or !atEnd),
// at most `limit` bytes (kept between kShortestTextPiece and
// kLongestTextPiece), cut only at a character's end as the line is read:
// a Shift-JIS pair or a UTF-8 sequence stays whole, and a converted line
// (ISO-2022-JP, EUC-JP) is cut where its conversion is the same as of the
// whole line, between its escape sequences and characters. Every piece but
// a line's last holds text and is followed by more of the line; the last
// has `ended`, and is empty only when the whole line is. A line's pieces
// together are what readTextLine gives, its bad bytes in the pieces that
// hold them (hadBadBytes tells for each piece what it tells for the line),
// and its first piece tells beganWithAt. A line begun so is read to its end
// so, before readLine, readTextLine or atEnd.
//
//   std::string line;
//   for (io::TextPiece p{}; !p.ended;) {
//     p = io::readTextPiece(in, 4096);  // ≤ 4096 bytes, whole characters
//     line.append(p.text);              // as readTextLine(in, scratch).text
//   }
[[nodiscard]] TextPiece readTextPiece(TextReader& file, std::size_t limit);

// Whether the rest of the line being read holds `byte`, an ASCII byte that
// no character of any encoding holds (a TAB, say): looked for in what is
// read ahead and, in a regular file, on in the file to the line's end,
// without moving (those bytes are read again). nullopt when the line goes
// on past what a pipe or a device has handed over.
[[nodiscard]] std::optional<bool> restOfLineHolds(TextReader& file, char byte);

// Where the first bytes of `line` (read from `file` in UTF-8) that are not
// valid UTF-8 begin; npos when there are none, or when the whole file was
// judged valid.
[[nodiscard]] std::size_t firstInvalidUtf8(const TextReader& file, std::string_view line);

// Whether a line read into UTF-8 (`utf8`) or Shift-JIS held bytes not valid
// in its file's encoding: ones that did not convert, or, in UTF-8, ones
// that are not valid UTF-8.
[[nodiscard]] inline bool hadBadBytes(const TextReader& file, const TextLine& line, bool utf8) {
  return line.badBytes || (utf8 && firstInvalidUtf8(file, line.text) != std::string_view::npos);
}

bool atEndSlow(TextReader& file);
std::string_view readLineSlow(TextReader& file, std::string& scratch);

// True when the next byte is Ctrl-Z or there is none.
inline bool atEnd(TextReader& file) {
  if (!file.ctrlZ_ && file.pos_ < file.size_ && file.block_[file.pos_] != '\x1A') return false;
  return atEndSlow(file);
}

// The next line as readLine gives it, when the whole line and its end lie
// in the block read ahead (the usual case); nullopt, reading nothing, when
// they do not. Call only while !atEnd, at a line's start.
[[nodiscard]] inline std::optional<std::string_view> readBufferedLine(TextReader& file) {
  const char* start = file.block_.get() + file.pos_;
  const char* end = file.block_.get() + file.size_;
  const char* stop = findLineStop(start, end);
  if (end - stop < 2 || *stop == '\x1A') return std::nullopt;
  bool crLf = stop[0] == '\r' && stop[1] == '\n';
  file.pos_ = static_cast<std::size_t>(stop - file.block_.get()) + (crLf ? 2 : 1);
  return std::string_view(start, static_cast<std::size_t>(stop - start));
}

// Reads the next line, without its line end. Call only while !atEnd. The
// result views the file's buffer or `scratch`, and stays valid until the
// next read of the file.
inline std::string_view readLine(TextReader& file, std::string& scratch) {
  if (std::optional<std::string_view> line = readBufferedLine(file)) return *line;
  return readLineSlow(file, scratch);
}

// Hands `handle` every following line that lies in the read block with its
// CR LF, the CR LF included, and stops before the first line that does not
// (one that needs readLine: another line end, Ctrl-Z, the block's end).
// For a caller that can take lines in bulk.
template <typename Handle>
inline void forEachBufferedCrLfLine(TextReader& file, Handle&& handle) {
  const char* start = file.block_.get() + file.pos_;
  const char* p = forEachCrLfLine(start, file.block_.get() + file.size_, handle);
  file.pos_ = static_cast<std::size_t>(p - file.block_.get());
}

// The first line end in what has been read so far ("\r\n", "\n" or "\r"),
// or "" when there is none in it.
std::string_view firstLineEnd(const TextReader& file);

// Closes; a failure raises IoFailure.
void closeFile(TextReader& file);

}  // namespace quillo::io
