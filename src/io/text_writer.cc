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

void closeFile(TextWriter& f) {
  if (!f.file.isOpen()) return;
  flush(f);
  platform::sealReplacement(f.file);
}

void publishFile(TextWriter& f) { platform::publishReplacement(f.file); }

}  // namespace quillo::io
