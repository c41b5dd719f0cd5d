#include "io/text_reader.h"

#include <algorithm>

#include "io/file_scan.h"
#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::io {

TextReader::TextReader(platform::HostFile file) : file_(std::move(file)) {}

TextReader::TextReader(Pull pull, void* context, bool validUtf8)
    : ctrlZEnds_(false), validUtf8_(validUtf8), pull_(pull), pullContext_(context) {}

bool TextReader::fill() {
  TextReader& f = *this;
  if (f.pos_ < f.size_) return true;
  if (f.physicalEnd_) return false;
  if (!f.block_) f.block_ = std::make_unique_for_overwrite<char[]>(kReadBlock + kReadSlack);
  // A pipe hands over what it holds; the block is filled all the same, so
  // that the encoding is judged on as much text as from a file.
  f.size_ = 0;
  if (f.pull_) {
    // All it hands over is read before it is asked again.
    f.size_ = f.pull_(f.pullContext_, f.block_.get(), kReadBlock);
    f.physicalEnd_ = f.size_ == 0;
  }
  while (!f.pull_ && f.size_ < kReadBlock) {
    std::size_t got = platform::readHost(f.file_, f.block_.get() + f.size_, kReadBlock - f.size_);
    if (got == 0) {
      f.physicalEnd_ = true;
      break;
    }
    f.size_ += got;
  }
  std::memset(f.block_.get() + f.size_, 0, kReadSlack);  // scans read ahead
  f.pos_ = 0;
  return f.size_ != 0;
}

bool atEndSlow(TextReader& f) {
  if (f.ctrlZ_ || !f.fill()) return true;
  if (f.ctrlZEnds_ && f.block_[f.pos_] == '\x1A') {
    f.ctrlZ_ = true;
    return true;
  }
  return false;
}

std::string_view readLineSlow(TextReader& f, std::string& scratch) {
  bool copied = false;  // whether the line so far is in scratch
  while (f.fill()) {
    const char* start = f.block_.get() + f.pos_;
    const char* blockEnd = f.block_.get() + f.size_;
    const char* stop = findLineStop(start, blockEnd);
    while (!f.ctrlZEnds_ && stop != blockEnd && *stop == '\x1A') stop = findLineStop(stop + 1, blockEnd);
    std::string_view piece(start, static_cast<std::size_t>(stop - start));
    f.pos_ = static_cast<std::size_t>(stop - f.block_.get());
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
      f.ctrlZ_ = true;
      return line;
    }
    ++f.pos_;
    if (c == '\r' && f.pos_ < f.size_) {
      if (f.block_[f.pos_] == '\n') ++f.pos_;
    } else if (c == '\r') {
      // The LF may begin the next block; refilling reuses the block this
      // line views, so keep the line first.
      if (!copied) scratch.assign(line);
      line = scratch;
      if (f.fill() && f.block_[f.pos_] == '\n') ++f.pos_;
    }
    return line;
  }
  if (!copied) scratch.clear();
  return scratch;
}

TextEncoding settleEncoding(TextReader& f, std::optional<TextEncoding> forced,
                            std::optional<TextEncoding> wanted, TextEncoding plain) {
  if (!f.block_) f.startOffset_ = platform::tellHost(f.file_).value_or(-1);
  bool any = f.fill();
  if (forced) {
    f.encoding_ = *forced;
  } else {
    Judgement judged;
    judged.encoding = plain;
    if (any)
      judged = detectFileEncoding(f.file_, std::string_view(f.block_.get(), f.size_), f.physicalEnd_, plain);
    f.encoding_ = judged.encoding;
    f.validUtf8_ = judged.validThroughout;
  }
  f.hadBom_ = f.encoding_ == TextEncoding::Utf8 && any &&
              std::string_view(f.block_.get(), f.size_).starts_with(kUtf8Bom);
  if (f.hadBom_) f.pos_ += kUtf8Bom.size();
  TextEncoding engine = wanted ? *wanted : engineFor(f.encoding_);
  f.engine_ = engine;
  if (f.encoding_ != engine) {
    f.decoder_ =
        std::make_unique<platform::StreamConverter>(iconvName(engine, true), iconvName(f.encoding_, false));
    f.intoShiftJis_ = engine == TextEncoding::ShiftJis;
  }
  return f.encoding_;
}

void TextReader::decode(std::string_view raw) {
  failures_.clear();
  struct Decoding {
    TextReader& reader;
    std::string_view raw;
  } decoding{*this, raw};
  auto onBad = [](void* context, std::string_view bytes) {
    auto& d = *static_cast<Decoding*>(context);
    auto at = static_cast<std::size_t>(bytes.data() - d.raw.data());
    d.reader.failures_.push_back({at, at + bytes.size(), d.reader.decoded_.size()});
    if (!d.reader.intoShiftJis_) d.reader.decoded_.append(bytes);
  };
  // Into Shift-JIS the geta mark stands in (given in the file's own
  // encoding only when that is UTF-8; elsewhere "?" is all ASCII holds).
  std::string_view mark = !intoShiftJis_                    ? std::string_view()
                          : encoding_ == TextEncoding::Utf8 ? "\xE3\x80\x93"
                                                            : "?";
  platform::convertAppend(*decoder_, raw, decoded_, mark, onBad, &decoding, false);
}

TextLine readTextLine(TextReader& f, std::string& scratch) {
  std::string_view line = readLine(f, scratch);
  TextLine read{line, false, line.starts_with('@')};
  if (!f.decoder_) return read;
  f.decoded_.clear();
  f.decode(line);
  read.badBytes = !f.failures_.empty();
  read.text = f.decoded_;
  return read;
}

void TextReader::topUp(std::size_t want) {
  if (size_ - pos_ >= want || physicalEnd_) return;
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kReadBlock + kReadSlack);
  std::memmove(block_.get(), block_.get() + pos_, size_ - pos_);
  size_ -= pos_;
  pos_ = 0;
  while (size_ < want && !physicalEnd_) {
    std::size_t room = kReadBlock - size_;
    std::size_t got = pull_ ? pull_(pullContext_, block_.get() + size_, room)
                            : platform::readHost(file_, block_.get() + size_, room);
    physicalEnd_ = got == 0;
    size_ += got;
  }
  std::memset(block_.get() + size_, 0, kReadSlack);  // scans read ahead
}

TextReader::Stretch TextReader::lineStretch(std::size_t want) {
  // Two bytes more: a line end right behind the stretch is seen whole (CR LF).
  topUp(want + 2);
  const char* start = block_.get() + pos_;
  const char* end = start + std::min(size_ - pos_, want + 1);
  const char* stop = findLineStop(start, end);
  while (!ctrlZEnds_ && stop != end && *stop == '\x1A') stop = findLineStop(stop + 1, end);
  auto size = static_cast<std::size_t>(stop - start);
  if (size > want) return {want, false};
  return {size, true};
}

void TextReader::passLineEnd() {
  if (pos_ == size_) return;  // the data's end
  char c = block_[pos_];
  if (c == '\x1A') {
    ctrlZ_ = true;
    return;
  }
  ++pos_;
  if (c == '\r' && pos_ < size_ && block_[pos_] == '\n') ++pos_;
}

namespace {

// The longest character: a UTF-8 sequence of four bytes.
constexpr std::size_t kLongestChar = 4;

// Where the first `size` bytes of `bytes` (a character's start) end at a
// character's end at the latest, in Shift-JIS or UTF-8.
std::size_t wholeCharacters(std::string_view bytes, std::size_t size, TextEncoding encoding) {
  if (encoding == TextEncoding::ShiftJis) return size - text::leadRunBefore(bytes, 0, size) % 2;
  // Back to the lead byte of a sequence that the end would cut.
  for (std::size_t back = 1; back < kLongestChar && back <= size; ++back) {
    auto b = static_cast<unsigned char>(bytes[size - back]);
    if ((b & 0xC0) == 0x80) continue;
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace

TextPiece readTextPiece(TextReader& f, std::size_t limit) {
  limit = std::clamp(limit, kShortestTextPiece, kLongestTextPiece);
  TextPiece piece;
  bool first = !f.midLine_;
  if (!f.decoder_) {
    TextReader::Stretch s = f.lineStretch(limit);
    std::string_view bytes(f.block_.get() + f.pos_, s.size);
    if (!s.ends) bytes = bytes.substr(0, wholeCharacters(bytes, s.size, f.encoding_));
    f.pos_ += bytes.size();
    if (s.ends) f.passLineEnd();
    f.midLine_ = !s.ends;
    return {bytes, false, first && bytes.starts_with('@'), s.ends};
  }
  // A converted byte becomes at most three (a pair of JIS X 0213, two code
  // points): the bytes converted at a time are a third of the piece.
  f.decoded_.clear();
  std::size_t raw = limit / 3;
  bool bad = false;
  TextReader::Stretch s{0, false};
  // Bytes that convert to nothing (escape sequences) do not make a piece.
  while (f.decoded_.empty() && !s.ends) {
    s = f.lineStretch(raw);
    std::string_view bytes(f.block_.get() + f.pos_, s.size);
    if (first) piece.beganWithAt = bytes.starts_with('@');
    first = false;
    if (!s.ends && f.encoding_ == TextEncoding::Iso2022Jp) {
      // An escape sequence is converted whole: the piece ends before one
      // that may run past it.
      for (std::size_t back = kLongestChar - 1; back > 0; --back) {
        if (bytes[bytes.size() - back] == '\x1B') {
          bytes.remove_suffix(back);
          break;
        }
      }
    }
    f.decode(bytes);
    std::size_t taken = bytes.size();
    // A character the stretch cut does not convert at its end: it waits
    // for the next piece, whole, with the failures just before it.
    while (!s.ends && !f.failures_.empty() && f.failures_.back().end == taken &&
           f.failures_.back().at + kLongestChar > bytes.size()) {
      taken = f.failures_.back().at;
      f.decoded_.resize(f.failures_.back().out);
      f.failures_.pop_back();
    }
    bad = bad || !f.failures_.empty();
    f.pos_ += taken;
    if (s.ends) f.passLineEnd();
  }
  f.midLine_ = !s.ends;
  piece.text = f.decoded_;
  piece.badBytes = bad;
  piece.ended = s.ends;
  return piece;
}

namespace {

// Whether the line that `bytes` begin in holds `byte` before it stops;
// nullopt when it stops in none of them.
std::optional<bool> lineHolds(std::string_view bytes, char byte, bool ctrlZEnds) {
  for (char c : bytes) {
    if (c == byte) return true;
    if (c == '\r' || c == '\n' || (c == '\x1A' && ctrlZEnds)) return false;
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> restOfLineHolds(TextReader& f, char byte) {
  std::string_view ahead = f.readAhead().substr(f.pos_);
  if (std::optional<bool> known = lineHolds(ahead, byte, f.ctrlZEnds_)) return known;
  if (f.physicalEnd_) return false;
  std::optional<long long> here = platform::tellHost(f.file_);
  if (f.pull_ || !here || !isRereadable(f)) return std::nullopt;
  std::optional<bool> found;
  scanFileFrom(f.file_, *here, [&](std::string_view bytes, bool last) {
    found = last ? std::optional(false) : lineHolds(bytes, byte, f.ctrlZEnds_);
    return !found;
  });
  return found.value_or(false);
}

std::size_t firstInvalidUtf8(const TextReader& file, std::string_view line) {
  return file.validUtf8() ? std::string_view::npos : text::firstInvalidUtf8(line);
}

bool rewindText(TextReader& f) {
  if (f.startOffset_ < 0 || !platform::seekHost(f.file_, f.startOffset_)) return false;
  f.size_ = f.pos_ = 0;
  f.physicalEnd_ = f.ctrlZ_ = f.midLine_ = false;
  f.decoder_.reset();
  bool valid = f.validUtf8_;
  settleEncoding(f, f.encoding_, f.engine_);
  f.validUtf8_ = valid;
  return true;
}

bool isRereadable(const TextReader& f) {
  return f.startOffset_ >= 0 && f.file_.isOpen() && platform::isRegularFile(f.file_);
}

std::string_view firstLineEnd(const TextReader& f) {
  if (!f.block_) return {};
  std::string_view bytes(f.block_.get(), f.size_);
  std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) return {};
  if (bytes[at] == '\n') return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

void closeFile(TextReader& f) {
  if (f.file_.isOpen()) platform::closeHost(f.file_);
}

}  // namespace quillo::io
