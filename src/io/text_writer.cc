#include "io/text_writer.h"

#include "platform/replacement_file.h"

namespace quillo::io {
namespace {

void flush(TextWriter& f) {
  if (f.size != 0) platform::writeHost(f.file, f.block.get(), f.size);
  f.flushed += f.size;
  f.size = 0;
}

}  // namespace

void writeTextSlow(TextWriter& f, std::string_view text) {
  flush(f);
  if (text.size() >= kWriteBlock) {
    platform::writeHost(f.file, text.data(), text.size());
    f.flushed += text.size();
  } else {
    std::memcpy(f.block.get(), text.data(), text.size());
    f.size = text.size();
  }
}

void setTextEncoding(TextWriter& f, TextEncoding encoding, std::string_view lineEnd) {
  f.lineEnd = lineEnd;
  if (encoding == TextEncoding::Iso2022Jp || encoding == TextEncoding::EucJp) {
    f.encoder = std::make_unique<platform::StreamConverter>(iconvName(encoding, true), "UTF-8");
  }
}

void writeConvertedLineEnd(TextWriter& f) {
  std::string line;
  // "〓", the geta mark, stands for what the encoding cannot hold.
  platform::convertAppend(
      *f.encoder, f.pendingLine, line, "\xE3\x80\x93",
      [](void* context, std::string_view bytes) {
        static_cast<TextWriter*>(context)->unencodable.emplace_back(bytes);
      },
      &f, true);
  f.pendingLine.clear();
  line.append(f.lineEnd);
  writeBytes(f, line);
}

void closeFile(TextWriter& f) {
  if (!f.file.isOpen()) return;
  if (f.encoder && !f.pendingLine.empty()) writeConvertedLineEnd(f);
  flush(f);
  platform::sealReplacement(f.file);
}

void publishFile(TextWriter& f) { platform::publishReplacement(f.file); }

}  // namespace quillo::io
