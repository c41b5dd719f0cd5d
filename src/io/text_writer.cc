/*
 * Gathers output in one block and hands it on, to a host file or a string, when the next bytes do
 * not fit or a flush is asked for. Text for a converting writer waits in pendingLine_ as UTF-8
 * until its line ends; it is then encoded and put into the block like other bytes. A file is
 * finished in two steps, closeFile and then publishFile.
 */
#include "io/text_writer.h"

#include "platform/replacement_file.h"

namespace quillo::io {

TextWriter::TextWriter(platform::HostFile file)
    : file_(std::move(file)), block_(std::make_unique_for_overwrite<char[]>(kWriteBlock)) {}

TextWriter::TextWriter(std::string& memory)
    : block_(std::make_unique_for_overwrite<char[]>(kWriteBlock)), memory_(&memory) {}

void TextWriter::put(const char* data, std::size_t n) {
  if (memory_) {
    memory_->append(data, n);
  } else {
    platform::writeHost(file_, data, n);
  }
}

void flushText(TextWriter& f) {
  if (f.size_ != 0) f.put(f.block_.get(), f.size_);
  // isEmpty adds up nothing else than flushed_ and size_, so bytes leaving the block are counted
  // here before size_ drops to 0.
  f.flushed_ += f.size_;
  f.size_ = 0;
}

void writeTextSlow(TextWriter& f, std::string_view text) { writeTextSlow(f, text, {}); }

void writeTextSlow(TextWriter& f, std::string_view text, std::string_view more) {
  flushText(f);
  const std::size_t n = text.size(), m = more.size();
  // The block is empty by now: 1048575 bytes in all are still copied into it, 1048576 or more skip
  // the copy.
  if (n + m >= kWriteBlock) {
    // As one piece of that size goes: straight to the file.
    if (n != 0) f.put(text.data(), n);
    if (m != 0) f.put(more.data(), m);
    f.flushed_ += n + m;
  } else {
    if (n != 0) std::memcpy(f.block_.get(), text.data(), n);
    if (m != 0) std::memcpy(f.block_.get() + n, more.data(), m);
    f.size_ = n + m;
  }
}

void setTextEncoding(TextWriter& f, TextEncoding encoding, std::string_view lineEnd, bool asRead) {
  // Keeps a view, not a copy: the bytes behind lineEnd must outlive the writer's use of them.
  f.lineEnd_ = lineEnd;
  // A one-byte end such as LF leaves the old second byte in place. writeTextLine stores both but
  // advances size_ by 1, so the next write covers the extra one.
  if (lineEnd.size() <= sizeof f.shortEnd_) std::memcpy(f.shortEnd_, lineEnd.data(), lineEnd.size());
  if (encoding == TextEncoding::Iso2022Jp || encoding == TextEncoding::EucJp) {
    f.encoder_ = std::make_unique<platform::StreamConverter>(iconvName(encoding, true), "UTF-8");
  }
  if (asRead && encoding == TextEncoding::Iso2022Jp) {
    f.wider_ = std::make_unique<platform::StreamConverter>(iconvName(encoding, false), "UTF-8");
  }
}

LineWritten writeConvertedLineEnd(TextWriter& f) {
  LineWritten written;
  std::string line;
  // "〓", the geta mark, stands for what the encoding cannot hold.
  constexpr std::string_view kGeta = "\xE3\x80\x93";
  auto keep = [](void* context, std::string_view bytes) {
    static_cast<LineWritten*>(context)->unencodable.emplace_back(bytes);
  };
  if (!f.wider_) {
    platform::convertAppend(*f.encoder_, f.pendingLine_, line, kGeta, keep, &written, true);
  } else {
    // A line RFC 1468 holds is written as it always was.
    bool held = true;
    auto note = [](void* context, std::string_view) { *static_cast<bool*>(context) = false; };
    // First try, with no substitute: a single character that encoder_ cannot hold clears `held`,
    // and the whole line is then converted anew with both converters.
    platform::convertAppend(*f.encoder_, f.pendingLine_, line, {}, note, &held, true);
    if (!held) {
      line.clear();
      platform::convertAppendAsRead(*f.encoder_, *f.wider_, f.pendingLine_, line, kGeta, keep, &written);
    }
  }
  f.pendingLine_.clear();
  line.append(f.lineEnd_);
  // Not writeText, which would append the encoded bytes to pendingLine_ again.
  writeBytes(f, line);
  return written;
}

void closeFile(TextWriter& f) {
  if (!f.file_.isOpen() && !f.memory_) return;
  // A last line without its end has no writer left to report to.
  if (f.encoder_ && !f.pendingLine_.empty()) static_cast<void>(writeConvertedLineEnd(f));
  flushText(f);
  if (f.file_.isOpen()) platform::sealReplacement(f.file_);
}

void publishFile(TextWriter& f) { platform::publishReplacement(f.file_); }

}  // namespace quillo::io
