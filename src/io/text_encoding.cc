#include "io/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::io {
namespace {

// Follows the bytes of a text block by block: whether they are valid UTF-8
// so far, hold a non-ASCII byte, or an ISO-2022-JP escape.
struct Judge {
  std::string pending;  // an incomplete sequence at the end of a block
  bool valid = true;
  bool high = false;
  bool escape = false;

  void take(std::string_view bytes, bool last) {
    std::string joined;
    if (!pending.empty()) {
      joined = pending;
      joined.append(bytes);
      bytes = joined;
      pending.clear();
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t at = 0; at < n;) {
      // ASCII bytes and three-byte characters (kana, kanji) inline, one
      // little-endian load each; anything else below.
      while (at + 4 <= n) {
        std::uint32_t w;
        std::memcpy(&w, b + at, 4);
        if ((w & 0x80) == 0) {
          if ((w & 0xFF) == 0x1B) break;
          ++at;
          continue;
        }
        if (!valid || (w & 0xC0C0F0u) != 0x8080E0u) break;
        unsigned lead = w & 0xFF;
        if (lead == 0xE0 || lead == 0xED) {  // overlong, or a surrogate: the general path
          unsigned second = w >> 8 & 0xFF;
          if (lead == 0xE0 ? second < 0xA0 : second >= 0xA0) break;
        }
        high = true;
        at += 3;
      }
      if (at >= n) break;
      unsigned c = b[at];
      if (c < 0x80) {
        if (c == 0x1B && at + 2 < n && (b[at + 1] == '$' || b[at + 1] == '(')) escape = true;
        ++at;
        continue;
      }
      high = true;
      if (!valid) return;
      // Three bytes (kana, kanji) without the general decoder: not overlong,
      // no surrogate.
      if ((c & 0xF0) == 0xE0 && at + 2 < n && (b[at + 1] & 0xC0) == 0x80 && (b[at + 2] & 0xC0) == 0x80 &&
          (c != 0xE0 || b[at + 1] >= 0xA0) && (c != 0xED || b[at + 1] < 0xA0)) {
        at += 3;
        continue;
      }
      text::CodePoint cp = text::decodeUtf8(bytes, at);
      if (!cp.valid) {
        std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (!last && c >= 0xC2 && at + want > n) {  // may complete in the next block
          pending.assign(bytes.substr(at));
          return;
        }
        valid = false;
        return;
      }
      at += cp.length;
    }
  }

  bool decided() const { return high && !valid; }

  TextEncoding verdict(TextEncoding plain) const {
    if (high) return valid ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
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
