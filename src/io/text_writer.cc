#include "io/text_writer.h"

#include "platform/replacement_file.h"

namespace quillo::io {
namespace {

void put(TextWriter& f, const char* data, std::size_t n) {
  if (f.memory) {
    f.memory->append(data, n);
  } else {
    platform::writeHost(f.file, data, n);
  }
}

}  // namespace

void flushText(TextWriter& f) {
  if (f.size != 0) put(f, f.block.get(), f.size);
  f.flushed += f.size;
  f.size = 0;
}

TextWriter memoryWriter(std::string& memory) {
  TextWriter f;
  f.memory = &memory;
  f.block = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  return f;
}

void writeTextSlow(TextWriter& f, std::string_view text) {
  flushText(f);
  if (text.size() >= kWriteBlock) {
    put(f, text.data(), text.size());
    f.flushed += text.size();
  } else {
    std::memcpy(f.block.get(), text.data(), text.size());
    f.size = text.size();
  }
}

void setTextEncoding(TextWriter& f, TextEncoding encoding, std::string_view lineEnd, bool asRead) {
  f.lineEnd = lineEnd;
  if (encoding == TextEncoding::Iso2022Jp || encoding == TextEncoding::EucJp) {
    f.encoder = std::make_unique<platform::StreamConverter>(iconvName(encoding, true), "UTF-8");
  }
  if (asRead && encoding == TextEncoding::Iso2022Jp) {
    f.wider = std::make_unique<platform::StreamConverter>(iconvName(encoding, false), "UTF-8");
  }
}

void writeConvertedLineEnd(TextWriter& f) {
  std::string line;
  // "〓", the geta mark, stands for what the encoding cannot hold.
  constexpr std::string_view kGeta = "\xE3\x80\x93";
  auto keep = [](void* context, std::string_view bytes) {
    static_cast<TextWriter*>(context)->unencodable.emplace_back(bytes);
  };
  if (!f.wider) {
    platform::convertAppend(*f.encoder, f.pendingLine, line, kGeta, keep, &f, true);
  } else {
    // A line RFC 1468 holds is written as it always was.
    bool held = true;
    auto note = [](void* context, std::string_view) { *static_cast<bool*>(context) = false; };
    platform::convertAppend(*f.encoder, f.pendingLine, line, {}, note, &held, true);
    if (!held) {
      line.clear();
      platform::convertAppendAsRead(*f.encoder, *f.wider, f.pendingLine, line, kGeta, keep, &f);
    }
  }
  f.pendingLine.clear();
  line.append(f.lineEnd);
  writeBytes(f, line);
}

void closeFile(TextWriter& f) {
  if (!f.file.isOpen() && !f.memory) return;
  if (f.encoder && !f.pendingLine.empty()) writeConvertedLineEnd(f);
  flushText(f);
  if (f.file.isOpen()) platform::sealReplacement(f.file);
}

void publishFile(TextWriter& f) { platform::publishReplacement(f.file); }

}  // namespace quillo::io
