#include "io/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "text/sjis.h"
#include "text/utf8_text.h"
#include "text/utf8_validator.h"

namespace quillo::io {
namespace {

// Follows the bytes of a text block by block: whether they are valid UTF-8
// so far, hold a non-ASCII byte, or an ISO-2022-JP escape.
struct Judge {
  text::Utf8Validator utf8 = text::makeUtf8Validator();
  bool valid = true;
  bool escape = false;

  void take(std::string_view bytes, bool last) {
    text::feedUtf8(utf8, bytes);
    valid = last ? text::finishUtf8(utf8) : text::validSoFar(utf8);
    // Escapes only matter in 7-bit text.
    for (std::size_t at = 0; !escape && !utf8.high && (at = bytes.find('\x1B', at)) != std::string_view::npos;
         ++at) {
      if (at + 2 < bytes.size() && (bytes[at + 1] == '$' || bytes[at + 1] == '(')) escape = true;
    }
  }

  bool decided() const { return utf8.high && !valid; }

  TextEncoding verdict(TextEncoding plain) const {
    if (utf8.high) return valid ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    return escape ? TextEncoding::Iso2022Jp : plain;
  }
};

}  // namespace

std::optional<TextEncoding> encodingNamed(std::string_view name) {
  std::string lower = text::toLowerSjis(name);
  if (lower == "shift_jis") return TextEncoding::ShiftJis;
  if (lower == "utf-8") return TextEncoding::Utf8;
  if (lower == "iso-2022-jp") return TextEncoding::Iso2022Jp;
  if (lower == "euc-jp") return TextEncoding::EucJp;
  return std::nullopt;
}

const char* iconvName(TextEncoding encoding, bool writing) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Iso2022Jp:
      return writing ? "ISO-2022-JP" : "ISO-2022-JP-3";
    case TextEncoding::EucJp:
      return "EUC-JP-MS";
    default:
      return "CP932";
  }
}

TextEncoding detectFileEncoding(platform::HostFile& file, std::string_view firstBlock, bool atEnd,
                                TextEncoding plain, bool& wholeFile) {
  Judge judge;
  judge.take(firstBlock, atEnd);
  wholeFile = atEnd;
  if (atEnd || judge.decided()) return judge.verdict(plain);
  // Read on to the end (or until it is settled), then go back to where
  // the reader left off. A pipe keeps the first block's verdict.
  std::optional<long long> here = platform::tellHost(file);
  if (!here) return judge.verdict(plain);
  // A regular file is looked at where it lies, without a copy; the end is
  // handed over as an empty block.
  struct Scan {
    Judge* judge;
    bool* wholeFile;
  } scan{&judge, &wholeFile};
  auto take = [](void* context, std::string_view bytes) {
    auto& s = *static_cast<Scan*>(context);
    s.judge->take(bytes, bytes.empty());
    if (bytes.empty()) *s.wholeFile = true;
    return !s.judge->decided();
  };
  if (platform::scanMapped(file, *here, take, &scan)) return judge.verdict(plain);
  constexpr std::size_t kBlock = 1 << 16;
  auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  for (;;) {
    std::size_t got = platform::readHost(file, buffer.get(), kBlock);
    judge.take(std::string_view(buffer.get(), got), got == 0);
    if (got == 0) wholeFile = true;
    if (got == 0 || judge.decided()) break;
  }
  platform::seekHost(file, *here);
  return judge.verdict(plain);
}

}  // namespace quillo::io
