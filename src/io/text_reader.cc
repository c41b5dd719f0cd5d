#include "io/text_reader.h"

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

TextLine readTextLine(TextReader& f, std::string& scratch) {
  std::string_view line = readLine(f, scratch);
  TextLine read{line, false, line.starts_with('@')};
  if (!f.decoder_) return read;
  f.decoded_.clear();
  struct Decoding {
    TextReader& reader;
    bool bad;
  } decoding{f, false};
  auto onBad = [](void* context, std::string_view bytes) {
    auto& d = *static_cast<Decoding*>(context);
    if (!d.reader.intoShiftJis_) d.reader.decoded_.append(bytes);
    d.bad = true;
  };
  // Into Shift-JIS the geta mark stands in (given in the file's own
  // encoding only when that is UTF-8; elsewhere "?" is all ASCII holds).
  std::string_view mark = !f.intoShiftJis_                    ? std::string_view()
                          : f.encoding_ == TextEncoding::Utf8 ? "\xE3\x80\x93"
                                                              : "?";
  platform::convertAppend(*f.decoder_, line, f.decoded_, mark, onBad, &decoding, false);
  read.text = f.decoded_;
  read.badBytes = decoding.bad;
  return read;
}

std::size_t firstInvalidUtf8(const TextReader& file, std::string_view line) {
  return file.validUtf8() ? std::string_view::npos : text::firstInvalidUtf8(line);
}

bool rewindText(TextReader& f) {
  if (f.startOffset_ < 0 || !platform::seekHost(f.file_, f.startOffset_)) return false;
  f.size_ = f.pos_ = 0;
  f.physicalEnd_ = f.ctrlZ_ = false;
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
