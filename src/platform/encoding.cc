#include "platform/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "platform/iconv_handle.h"
#include "text/utf8_text.h"

namespace quillo::platform {
namespace {

std::optional<std::string> convert(IconvHandle& conv, std::string_view s) {
  if (!conv.isOpen()) return std::nullopt;
  auto cd = static_cast<iconv_t>(conv.get());
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
  std::string out;
  std::vector<char> buf(s.size() * 3 + 16);
  char* in = const_cast<char*>(s.data());
  std::size_t inLeft = s.size();
  while (true) {
    char* outPtr = buf.data();
    std::size_t outLeft = buf.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), buf.size() - outLeft);
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) return std::nullopt;  // invalid or unconvertible
  }
  char* outPtr = buf.data();
  std::size_t outLeft = buf.size();
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.append(buf.data(), buf.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> utf8ToSjis(std::string_view s) {
  static IconvHandle conv("CP932", "UTF-8");
  return convert(conv, s);
}

std::optional<std::string> sjisToUtf8(std::string_view s) {
  static IconvHandle conv("UTF-8", "CP932");
  return convert(conv, s);
}

namespace {

using Designation = StreamConverter::Designation;

unsigned byteOf(char c) { return static_cast<unsigned char>(c); }

bool isJisByte(char c) { return byteOf(c) >= 0x21 && byteOf(c) <= 0x7E; }

// Rows 13 and 89 to 92: CP932's NEC special characters and its NEC-selected
// IBM extensions, where Windows writes them in ESC $ B.
bool isWindowsRow(char lead) {
  return byteOf(lead) == 0x2D || (byteOf(lead) >= 0x79 && byteOf(lead) <= 0x7C);
}

// A JIS X 0208 pair as the Shift-JIS bytes of the same row and cell.
std::array<char, 2> shiftJisOf(char first, char second) {
  unsigned row = byteOf(first), cell = byteOf(second);
  unsigned lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  unsigned trail = (row & 1) == 0 ? cell + 0x7E : cell + (cell >= 0x60 ? 0x20 : 0x1F);
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// The set that the escape sequence beginning `rest` designates, among those
// iconv's ISO-2022-JP-3 knows; None for any other, which iconv passes on as
// text without changing its set.
Designation designatedBy(std::string_view rest) {
  if (rest.starts_with("\x1B$B") || rest.starts_with("\x1B$@")) return Designation::Jis0208;
  if (rest.starts_with("\x1B$(Q") || rest.starts_with("\x1B$(O")) return Designation::Jis0213;
  if (rest.starts_with("\x1B$(P")) return Designation::Jis0213Plane2;
  if (rest.starts_with("\x1B(B") || rest.starts_with("\x1B(J")) return Designation::Ascii;
  if (rest.starts_with("\x1B(I")) return Designation::Kana;
  return Designation::None;
}

// The set in force after text[from, to), `set` being the one before it.
Designation follow(Designation set, std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t at = from; (at = text.find('\x1B', at)) < to; ++at) {
    Designation next = designatedBy(text.substr(at));
    if (next != Designation::None) set = next;
  }
  return set;
}

// The escape sequence that designates `set` again; "" for ASCII.
std::string_view designating(Designation set) {
  switch (set) {
    case Designation::Kana:
      return "\x1B(I";
    case Designation::Jis0208:
      return "\x1B$B";
    case Designation::Jis0213:
      return "\x1B$(Q";
    case Designation::Jis0213Plane2:
      return "\x1B$(P";
    default:
      return "";
  }
}

// Appends the Windows reading of the JIS X 0208 pair at `pair`; false when
// CP932 has nothing there either.
bool appendWindowsPair(StreamConverter& conv, const char* pair, std::string& out) {
  if (!conv.windows.isOpen()) return false;
  auto cd = static_cast<iconv_t>(conv.windows.get());
  std::array<char, 2> sjis = shiftJisOf(pair[0], pair[1]);
  char buf[16];
  char* in = sjis.data();
  std::size_t inLeft = sjis.size();
  char* put = buf;
  std::size_t putLeft = sizeof buf;
  if (iconv(cd, &in, &inLeft, &put, &putLeft) == static_cast<std::size_t>(-1)) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  out.append(buf, sizeof buf - putLeft);
  return true;
}

// Puts `replacement` where a character failed, read in ASCII, and leaves
// the text in `set` (designating it again, after a reset too).
void appendReplacement(StreamConverter& conv, std::string_view replacement, Designation set,
                       std::string& out) {
  std::string_view back = designating(set);
  std::string text =
      back.empty() || replacement.empty() ? std::string(replacement) : "\x1B(B" + std::string(replacement);
  text.append(back);
  if (!text.empty()) convertAppend(conv, text, out, {}, nullptr, nullptr, false);
}

// Whether a failure iconv met at `at` of `in`, in the JIS X 0213 set `set`,
// lies in the pair before it: one that iconv read whole and wrote only in
// part (a character that is two in Unicode, the second not in the target,
// which iconv holds back and fails on where the next begins). Such a pair
// fails on its own too; a pair iconv could write does not.
bool failedBehind(StreamConverter& conv, Designation set, std::string_view in, std::size_t at) {
  if (!conv.alone.isOpen() || at < 2 || !isJisByte(in[at - 2]) || !isJisByte(in[at - 1])) return false;
  // The two bytes must be a pair read in the set, not the end of the escape sequence that designates it.
  if (std::size_t escape = in.rfind('\x1B', at - 1); escape != std::string_view::npos) {
    std::size_t size = in.substr(escape, 3) == "\x1B$(" ? 4 : 3;
    if (escape + size > at - 2) return false;
  }
  auto cd = static_cast<iconv_t>(conv.alone.get());
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string pair(designating(set));
  pair.append(in.substr(at - 2, 2));
  char* inPtr = pair.data();
  std::size_t inLeft = pair.size();
  char buf[32];
  char* put = buf;
  std::size_t putLeft = sizeof buf;
  return iconv(cd, &inPtr, &inLeft, &put, &putLeft) == static_cast<std::size_t>(-1);
}

// The output filled just as the input ended, iconv still holding the last
// code point of a pair that is two in Unicode: written now, or reported and
// replaced when the target lacks it; the text goes on in `set`.
void writeHeld(StreamConverter& conv, std::string_view in, Designation set, std::string_view replacement,
               void (*onFailure)(void* context, std::string_view bytes), void* context, std::string& out) {
  auto cd = static_cast<iconv_t>(conv.cd.get());
  char buf[64];
  char* put = buf;
  std::size_t putLeft = sizeof buf;
  bool failed = iconv(cd, nullptr, nullptr, &put, &putLeft) == static_cast<std::size_t>(-1);
  out.append(buf, sizeof buf - putLeft);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (failed && onFailure) onFailure(context, in.substr(in.size() - std::min<std::size_t>(2, in.size())));
  appendReplacement(conv, failed ? replacement : std::string_view(), set, out);
}

}  // namespace

StreamConverter::StreamConverter(const char* to, const char* from)
    : cd(to, from),
      windows(std::string_view(from).starts_with("ISO-2022-JP") ? IconvHandle(to, "CP932") : IconvHandle()),
      alone(std::string_view(from).starts_with("ISO-2022-JP") ? IconvHandle(to, from) : IconvHandle()),
      designation(std::string_view(from).starts_with("ISO-2022-JP") ? Designation::Ascii
                                                                    : Designation::None) {}

void convertAppend(StreamConverter& conv, std::string_view in, std::string& out, std::string_view replacement,
                   void (*onFailure)(void* context, std::string_view bytes), void* context, bool flush) {
  if (!conv.cd.isOpen()) {
    out.append(in);
    return;
  }
  auto cd = static_cast<iconv_t>(conv.cd.get());
  char buf[4096];
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  std::size_t followed = 0;  // ISO-2022-JP: the set in force is known up to here
  std::size_t resumed = 0;   // where iconv last began after a failure: what it read since is its own
  while (inLeft > 0) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      if (inLeft == 0 && conv.designation != Designation::None) {
        writeHeld(conv, in, follow(conv.designation, in, followed, in.size()), replacement, onFailure,
                  context, out);
      }
      continue;
    }
    // EILSEQ or EINVAL: one character (UTF-8), one pair (ISO-2022-JP in a
    // two-byte set) or one byte that does not convert; it is replaced and
    // the text goes on after it.
    std::size_t bad = 1;
    auto lead = static_cast<unsigned char>(*inPtr);
    if (conv.designation != Designation::None) {
      auto at = static_cast<std::size_t>(inPtr - in.data());
      conv.designation = follow(conv.designation, in, followed, at);
      followed = at;
      // A failure on the first character after an escape sequence is met
      // before the sequence: that is good, and read on its own first.
      if (std::string_view rest = in.substr(at); designatedBy(rest) != Designation::None) {
        std::size_t size = rest.starts_with("\x1B$(") ? 4 : 3;
        char* escape = inPtr;
        std::size_t escapeLeft = size;
        char* put = buf;
        std::size_t putLeft = sizeof buf;
        if (iconv(cd, &escape, &escapeLeft, &put, &putLeft) != static_cast<std::size_t>(-1)) {
          out.append(buf, sizeof buf - putLeft);
          inPtr += size;
          inLeft -= size;
          resumed = at + size;
          continue;
        }
      }
      Designation set = conv.designation;
      if ((set == Designation::Jis0213 || set == Designation::Jis0213Plane2) && at >= resumed + 2 &&
          failedBehind(conv, set, in, at)) {
        // That pair is what is reported and replaced; nothing after it is
        // skipped, and what iconv held back of it goes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (onFailure) onFailure(context, in.substr(at - 2, 2));
        appendReplacement(conv, replacement, set, out);
        resumed = at;
        continue;
      }
      bool pairs =
          set == Designation::Jis0208 || set == Designation::Jis0213 || set == Designation::Jis0213Plane2;
      if (pairs && inLeft >= 2 && isJisByte(inPtr[0]) && isJisByte(inPtr[1])) {
        if (set == Designation::Jis0208 && isWindowsRow(inPtr[0]) && appendWindowsPair(conv, inPtr, out)) {
          inPtr += 2;
          inLeft -= 2;
          resumed = at + 2;
          continue;
        }
        bad = 2;
      }
    }
    if (lead >= 0xC0 && lead < 0xF8) {
      // Only the continuation bytes go with it: what follows a stray byte stays.
      std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      while (bad < want && bad < inLeft && (byteOf(inPtr[bad]) & 0xC0) == 0x80) ++bad;
    }
    if (inLeft == 0) break;  // nothing left to skip: a failure in what iconv read whole
    if (onFailure) onFailure(context, std::string_view(inPtr, bad));
    // An ASCII replacement in a text of ISO-2022-JP is read in ASCII, and
    // the set comes back after it.
    appendReplacement(conv, replacement, conv.designation, out);
    inPtr += bad;
    inLeft -= bad;
    resumed = static_cast<std::size_t>(inPtr - in.data());
  }
  if (conv.designation != Designation::None) {
    conv.designation = follow(conv.designation, in, followed, in.size());
  }
  if (flush) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, sizeof buf - outLeft);
  }
}

namespace {

// The characters of the Windows rows, each with its pair: the reading of
// those rows (CP932 through iconv) turned round.
const std::unordered_map<std::string, std::array<char, 2>>& windowsPairs() {
  static const auto pairs = [] {
    std::unordered_map<std::string, std::array<char, 2>> map;
    for (char row = 0x21; row <= 0x7E; ++row) {
      if (!isWindowsRow(row)) continue;
      for (char cell = 0x21; cell <= 0x7E; ++cell) {
        std::array<char, 2> sjis = shiftJisOf(row, cell);
        if (auto c = sjisToUtf8(std::string_view(sjis.data(), sjis.size())))
          map.emplace(*c, std::array{row, cell});
      }
    }
    return map;
  }();
  return pairs;
}

void noteFailure(void* held, std::string_view) { *static_cast<bool*>(held) = false; }

// Whether `conv` writes all of `s`.
bool holdsAll(StreamConverter& conv, std::string_view s, std::string& scratch) {
  bool held = true;
  scratch.clear();
  convertAppend(conv, s, scratch, {}, noteFailure, &held, true);
  return held;
}

}  // namespace

void convertAppendAsRead(StreamConverter& plain, StreamConverter& extended, std::string_view in,
                         std::string& out, std::string_view replacement,
                         void (*onFailure)(void* context, std::string_view bytes), void* context) {
  // A line ISO-2022-JP-3 holds goes out in it whole, so that its combining
  // sequences (か゚) stay together.
  std::string scratch;
  if (holdsAll(extended, in, scratch)) {
    out.append(scratch);
    return;
  }
  enum class Form { Plain, Extended, Windows };
  const auto& pairs = windowsPairs();
  Form form = Form::Plain;
  std::size_t start = 0;    // of the stretch in `form`
  std::string windowsText;  // the stretch's pairs, in the Windows form
  auto writeStretch = [&](std::size_t end) {
    if (form == Form::Windows) {
      out.append("\x1B$B").append(windowsText).append("\x1B(B");
      windowsText.clear();
    } else if (end > start) {
      convertAppend(form == Form::Plain ? plain : extended, in.substr(start, end - start), out, replacement,
                    onFailure, context, true);
    }
    start = end;
  };
  for (std::size_t at = 0; at < in.size();) {
    std::size_t end = text::clusterEnd(in, at);
    std::string_view cluster = in.substr(at, end - at);
    // What no form holds goes with the plain stretch, to be replaced there.
    Form next = Form::Plain;
    auto pair = pairs.end();
    if (holdsAll(plain, cluster, scratch)) {
      next = Form::Plain;
    } else if (holdsAll(extended, cluster, scratch)) {
      next = Form::Extended;
    } else if ((pair = pairs.find(std::string(cluster))) != pairs.end()) {
      next = Form::Windows;
    }
    if (next != form) {
      writeStretch(at);
      form = next;
    }
    if (pair != pairs.end()) windowsText.append(pair->second.data(), pair->second.size());
    at = end;
  }
  writeStretch(in.size());
}

bool isAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A name changes its bytes only where converting it back gives the same
// bytes, so that no two host names meet in one name on the other side.
std::string hostToDos(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  if (auto r = utf8ToSjis(s)) {
    if (sjisToUtf8(*r) == s) return *r;
  }
  return std::string(s);
}

std::string dosToHost(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  if (auto r = sjisToUtf8(s)) {
    if (utf8ToSjis(*r) == s) return *r;
  }
  return std::string(s);
}

}  // namespace quillo::platform
