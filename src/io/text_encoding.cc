#include "io/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "io/file_scan.h"
#include "text/sjis.h"
#include "text/utf8_text.h"
#include "text/utf8_validator.h"

namespace quillo::io {
namespace {

// Whether `bytes` hold an ISO-2022-JP escape (ESC followed by "$" or "("
// and one more byte), counting `tail`, the last bytes before them.
bool holdsEscape(std::string_view tail, std::string_view bytes) {
  std::string joined(tail);
  joined.append(bytes.substr(0, 2));
  auto found = [](std::string_view b, std::size_t from) {
    for (std::size_t at = from; (at = b.find('\x1B', at)) != std::string_view::npos; ++at) {
      if (at + 2 < b.size() && (b[at + 1] == '$' || b[at + 1] == '(')) return true;
    }
    return false;
  };
  return found(joined, 0) || found(bytes, 0);
}

// Follows the bytes of a text block by block: whether they are valid UTF-8
// so far, hold a non-ASCII byte, or an ISO-2022-JP escape (also one that
// lies across two blocks).
struct Judge {
  text::Utf8Validator utf8 = text::makeUtf8Validator();
  bool valid = true;
  bool escape = false;
  std::string tail;  // the last two bytes so far

  void take(std::string_view bytes, bool last) {
    text::feedUtf8(utf8, bytes);
    valid = last ? text::finishUtf8(utf8) : text::validSoFar(utf8);
    if (!escape) escape = holdsEscape(tail, bytes);
    tail.append(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 2)));
    tail.erase(0, tail.size() - std::min<std::size_t>(tail.size(), 2));
  }

  bool decided() const { return utf8.high && !valid; }
};

// Counts the lines of a text that is not valid UTF-8 throughout: those that
// are valid and not ASCII, and those that are not valid. Lines end at CR or
// LF and may lie across blocks.
struct LineTally {
  text::Utf8Validator line = text::makeUtf8Validator();
  long long validHigh = 0;
  long long invalid = 0;

  void take(std::string_view bytes) {
    // The next CR and the next LF, each searched for again once passed.
    std::size_t cr = bytes.find('\r'), lf = bytes.find('\n'), from = 0;
    for (;;) {
      std::size_t at = std::min(cr, lf);
      text::feedUtf8(line, bytes.substr(from, at == std::string_view::npos ? at : at - from));
      if (at == std::string_view::npos) return;
      endLine();
      from = at + 1;
      if (cr == at) cr = bytes.find('\r', from);
      if (lf == at) lf = bytes.find('\n', from);
    }
  }
  void endLine() {
    if (!text::finishUtf8(line)) {
      ++invalid;
    } else if (line.high) {  // known once the bytes still waiting are checked
      ++validHigh;
    }
    line = text::makeUtf8Validator();
  }
  // So many more bad lines than good ones: a Shift-JIS text, not a UTF-8
  // one with a few stray lines.
  bool decided() const { return invalid >= validHigh + 32; }
  bool utf8() const { return validHigh > invalid; }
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

Judgement detectFileEncoding(platform::HostFile& file, std::string_view firstBlock, bool atEnd,
                             TextEncoding plain) {
  Judgement judged;
  Judge judge;
  judge.take(firstBlock, atEnd);
  std::optional<long long> here = platform::tellHost(file);
  bool whole = atEnd;
  if (!atEnd && !judge.decided() && here) {
    whole = scanFileFrom(file, *here, [&](std::string_view bytes, bool last) {
      judge.take(bytes, last);
      return !judge.decided();
    });
  }
  if (!judge.utf8.high) {
    judged.encoding = judge.escape ? TextEncoding::Iso2022Jp : plain;
    // ASCII throughout is valid UTF-8 throughout, as it is and as decoded
    // (a byte that does not decode stays as it is: ASCII still).
    judged.validThroughout = whole;
    return judged;
  }
  if (judge.valid) {
    judged.encoding = TextEncoding::Utf8;
    judged.validThroughout = whole;
    return judged;
  }
  // Not valid throughout: UTF-8 still when most lines that are not ASCII
  // are valid (a Shift-JIS line pasted into a UTF-8 mail), over the same
  // bytes the verdict would have seen.
  LineTally tally;
  tally.take(firstBlock);
  if (atEnd) {
    tally.endLine();
  } else if (!tally.decided() && here) {
    scanFileFrom(file, *here, [&](std::string_view bytes, bool last) {
      tally.take(bytes);
      if (last) tally.endLine();
      return !tally.decided();
    });
  }
  judged.encoding = tally.utf8() ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
  return judged;
}

}  // namespace quillo::io
