#include "io/text_reader.h"

namespace quillo::io {
namespace {

// Makes at least one unread byte available unless the file is exhausted.
bool fill(TextReader& f) {
  if (f.pos < f.size) return true;
  if (f.physicalEnd) return false;
  if (!f.block) f.block = std::make_unique_for_overwrite<char[]>(kReadBlock + kReadSlack);
  // A pipe hands over what it holds; the block is filled all the same, so
  // that the encoding is judged on as much text as from a file.
  f.size = 0;
  if (f.pull) {
    // All it hands over is read before it is asked again.
    f.size = f.pull(f.pullContext, f.block.get(), kReadBlock);
    f.physicalEnd = f.size == 0;
  }
  while (!f.pull && f.size < kReadBlock) {
    std::size_t got = platform::readHost(f.file, f.block.get() + f.size, kReadBlock - f.size);
    if (got == 0) {
      f.physicalEnd = true;
      break;
    }
    f.size += got;
  }
  std::memset(f.block.get() + f.size, 0, kReadSlack);  // scans read ahead
  f.pos = 0;
  return f.size != 0;
}

}  // namespace

bool atEndSlow(TextReader& f) {
  if (f.ctrlZ || !fill(f)) return true;
  if (f.ctrlZEnds && f.block[f.pos] == '\x1A') {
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
    while (!f.ctrlZEnds && stop != blockEnd && *stop == '\x1A') stop = findLineStop(stop + 1, blockEnd);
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

TextEncoding settleEncoding(TextReader& f, std::optional<TextEncoding> forced,
                            std::optional<TextEncoding> wanted, TextEncoding plain) {
  if (!f.block) f.startOffset = platform::tellHost(f.file).value_or(-1);
  bool any = fill(f);
  if (forced) {
    f.encoding = *forced;
  } else {
    Judgement judged;
    judged.encoding = plain;
    if (any)
      judged = detectFileEncoding(f.file, std::string_view(f.block.get(), f.size), f.physicalEnd, plain);
    f.encoding = judged.encoding;
    f.validUtf8 = judged.validThroughout;
  }
  f.hadBom = f.encoding == TextEncoding::Utf8 && any &&
             std::string_view(f.block.get(), f.size).starts_with(kUtf8Bom);
  if (f.hadBom) f.pos += kUtf8Bom.size();
  TextEncoding engine = wanted ? *wanted : engineFor(f.encoding);
  f.engine = engine;
  if (f.encoding != engine) {
    f.decoder =
        std::make_unique<platform::StreamConverter>(iconvName(engine, true), iconvName(f.encoding, false));
    f.intoShiftJis = engine == TextEncoding::ShiftJis;
  }
  return f.encoding;
}

std::string_view readTextLine(TextReader& f, std::string& scratch) {
  std::string_view line = readLine(f, scratch);
  f.lineHadBadBytes = false;
  f.lineBeganWithAt = line.starts_with('@');
  if (!f.decoder) return line;
  f.decoded.clear();
  auto onBad = [](void* context, std::string_view bytes) {
    auto& reader = *static_cast<TextReader*>(context);
    if (!reader.intoShiftJis) reader.decoded.append(bytes);
    reader.lineHadBadBytes = true;
  };
  // Into Shift-JIS the geta mark stands in (given in the file's own
  // encoding only when that is UTF-8; elsewhere "?" is all ASCII holds).
  std::string_view mark = !f.intoShiftJis                    ? std::string_view()
                          : f.encoding == TextEncoding::Utf8 ? "\xE3\x80\x93"
                                                             : "?";
  platform::convertAppend(*f.decoder, line, f.decoded, mark, onBad, &f, false);
  return f.decoded;
}

bool rewindText(TextReader& f) {
  if (f.startOffset < 0 || !platform::seekHost(f.file, f.startOffset)) return false;
  f.size = f.pos = 0;
  f.physicalEnd = f.ctrlZ = false;
  f.decoder.reset();
  bool valid = f.validUtf8;
  settleEncoding(f, f.encoding, f.engine);
  f.validUtf8 = valid;
  return true;
}

bool isRereadable(const TextReader& f) {
  return f.startOffset >= 0 && f.file.isOpen() && platform::isRegularFile(f.file);
}

std::string_view firstLineEnd(const TextReader& f) {
  if (!f.block) return {};
  std::string_view bytes(f.block.get(), f.size);
  std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) return {};
  if (bytes[at] == '\n') return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

void closeFile(TextReader& f) {
  if (f.file.isOpen()) platform::closeHost(f.file);
}

}  // namespace quillo::io
