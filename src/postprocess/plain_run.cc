#include "postprocess/plain_run.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "io/line_end_scan.h"
#include "io/wide_scan.h"
#include "postprocess/simple_stretch.h"
#include "postprocess/tokenizer.h"
#include "postprocess/wide_run.h"
#include "postprocess/word_bytes.h"
#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {
namespace {

enum ByteClass : unsigned char { kSingle, kLead, kWord, kStop };

constexpr std::array<ByteClass, 256> makeClasses() {
  std::array<ByteClass, 256> classes{};
  for (std::size_t c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    classes[c] = text::isLeadByte(b)       ? kLead
                 : isWordStart(b)          ? kWord
                 : (b == '\t' || b == '@') ? kStop
                                           : kSingle;
  }
  return classes;
}
constexpr std::array<ByteClass, 256> kClasses = makeClasses();

inline unsigned pairAt(const unsigned char* p) { return text::pairIndex(p[0], p[1]); }

inline unsigned wideKeys(std::uint64_t eight) {
  return wideKey(static_cast<std::uint32_t>(eight)) | wideKey(static_cast<std::uint32_t>(eight >> 24)) << 16;
}

#if defined(__SSE2__)
// The stretch of ASCII at `p` (a token's start, sixteen bytes or more
// before the line's end) that ends within sixteen bytes at a byte outside
// ASCII, when the UTF-8 run takes all of its tokens, plain, one after the
// other: its end, else `p`. Its bytes are word bytes and blanks (the
// line-end list holds none: KinsokuTables::asciiStretches) and other bytes
// past the blank that are not "@" or in `endForbidden`, as the scan takes
// them; a word at its end must not go on in a Latin letter or stop at a
// byte that begins no character. Its tokens are a column a byte: the ASCII
// words and blanks between kana and kanji are taken at once, not a token
// and a branch at a time.
inline std::size_t asciiStretch(std::string_view line, std::size_t p, const text::CharTable& endForbidden) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
  auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (high == 0) return p;  // it goes on past sixteen bytes
  auto size = static_cast<unsigned>(__builtin_ctz(high));
  unsigned word = wordBytesMask(bytes + p);
  auto blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  for (unsigned other = ((1u << size) - 1) & ~word & ~blank; other != 0; other &= other - 1) {
    unsigned char c = bytes[p + static_cast<unsigned>(__builtin_ctz(other))];
    if (c < 0x20 || c == '@' || endForbidden.single[c]) return p;
  }
  if ((word >> (size - 1) & 1) != 0) {
    text::CodePoint next = text::decodeUtf8(line, p + size);
    if (!next.valid || text::isLetterCodePoint(next.value)) return p;
  }
  return p + size;
}
#endif

}  // namespace

WideRunPath bestWideRunPath() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // it may be asked from a static initializer, before the library's own
  return __builtin_cpu_supports("bmi2") ? WideRunPath::Bmi2 : WideRunPath::Portable;
#else
  return WideRunPath::Portable;
#endif
}

// (Every path gives the same run, so one asked before this is set is right too.)
const WideRunPath kBestWideRunPath = bestWideRunPath();

namespace {

// The run of plain two-column three-byte characters (kana, kanji) from
// `p`, four at a time, on `path`.
inline WideRun wideRun(WideRunPath path, const unsigned char* bytes, std::size_t n, std::size_t room,
                       const std::uint64_t* wide, std::size_t p, std::size_t columns) {
#if defined(__x86_64__) || defined(__i386__)
  if (path == WideRunPath::Bmi2) return wideRunBmi2(bytes, n, room, wide, p, columns);
#endif
  return wideRunWith(wideKeys, bytes, n, room, wide, p, columns);
}

// Where the UTF-8 run's scan stopped, and the plain character or word that
// did not fit there (stop bytes, 0 for none).
struct Scan {
  std::size_t end;
  std::size_t columns;
  std::size_t stop = 0;
  std::size_t stopColumns = 0;
};

// Takes characters of one code point that never join the next (Japanese
// text, mostly), and ASCII as in Shift-JIS, while they fit.
__attribute__((always_inline)) inline Scan scanPlainUtf8(std::string_view line, std::size_t position,
                                                         std::size_t room, KinsokuTables& tables,
                                                         WideRunPath path) {
  const text::CharTable& endForbidden = tables.lineEndForbidden;
  const std::uint8_t* widths = tables.plainWidths->data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t p = position, columns = 0;
  const bool stretches = tables.asciiStretches;
  for (;;) {
    // Three-byte characters (kana, kanji) in a tight loop; plain two-column
    // ones (the usual kana and kanji) several at a time.
    if (p < n && (bytes[p] & 0xF0) == 0xE0) {
      WideRun run = wideRun(path, bytes, n, room, tables.plainWide->data(), p, columns);
      p = run.end;
      columns = run.columns;
    }
    while (p + 4 <= n) {  // one little-endian load a character
      std::uint32_t four;
      std::memcpy(&four, bytes + p, 4);
      if ((four & 0xC0C0F0u) != 0x8080E0u) break;
      // The usual character's answer from the small table (no overlong
      // form or surrogate has a bit), the rest from the large one.
      if (plainBit(tables.plainWide->data(), wideKey(four)) & 1u) {
        if (columns + 2 > room) return {p, columns, 3, 2};
        columns += 2;
        p += 3;
        continue;
      }
      unsigned value = (four & 0x0Fu) << 12 | (four >> 2 & 0xFC0u) | (four >> 16 & 0x3Fu);
      // An overlong form or a surrogate is no character: its bytes are tokens, a column each.
      if (value < 0x800 || (value & 0xF800) == 0xD800) return {p, columns};
      unsigned w = widths[value];
      if (w - 1u > 1u) {  // not one or two columns: not plain, or not yet known
        if (w != KinsokuTables::kUnknown || (w = plainWidthOf(tables, value)) == 0) return {p, columns};
      }
      if (columns + w > room) return {p, columns, 3, w};
      columns += w;
      p += 3;
    }
    if (p >= n) return {p, columns};
    unsigned c = bytes[p];
    std::size_t length, width;
    if (c < 0x80) {
#if defined(__SSE2__)
      if (stretches && p + 16 <= n) {
        std::size_t end = asciiStretch(line, p, endForbidden);
        if (end != p && columns + (end - p) <= room) {
          columns += end - p;
          p = end;
          continue;
        }
      }
#endif
      ByteClass kind = kClasses[c];
      length = 1;
      if (kind == kWord) {
        while (p + length < n && kWordBytes[bytes[p + length]]) ++length;
        // A word that goes on in a Latin letter is the tokenizer's; so is one letter in re.
        if (length == 1 && endForbidden.single[c]) return {p, columns};
        if (p + length < n && bytes[p + length] >= 0x80) {
          text::CodePoint next = text::decodeUtf8(line, p + length);
          if (!next.valid || text::isLetterCodePoint(next.value)) return {p, columns};
        }
      } else if (kind != kSingle || endForbidden.single[c] || c < 0x20) {
        return {p, columns};
      }
      width = length;
    } else {
      text::CodePoint point = text::decodeUtf8(line, p);
      if (!point.valid || point.value >= 0x10000) return {p, columns};
      std::uint8_t w = widths[point.value];
      if (w == KinsokuTables::kUnknown) w = plainWidthOf(tables, point.value);
      if (w == 0) return {p, columns};
      length = point.length;
      width = w;
    }
    if (columns + width > room) return {p, columns, length, width};
    p += length;
    columns += width;
  }
}

}  // namespace

PlainRun plainRunUtf8(std::string_view line, std::size_t position, std::size_t room, KinsokuTables& tables,
                      WideRunPath path) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  Scan scan = scanPlainUtf8(line, position, room, tables, path);
  std::size_t p = scan.end, columns = scan.columns, stop = scan.stop;
  // The character the run stopped at may join the last one taken (a
  // combining mark, say): then that one is the tokenizer's to take. A
  // plain one that did not fit never joins.
  if (p < n && p > position && bytes[p] >= 0x80 && stop == 0) {
    text::CodePoint next = text::decodeUtf8(line, p);
    if (!next.valid || !text::breaksPlainly(next.value)) {
      std::size_t last = p - 1;
      while (last > position && (bytes[last] & 0xC0) == 0x80) --last;
      if (bytes[last] < 0x80) {  // an ASCII word: give all of it back
        while (last > position && bytes[last - 1] < 0x80 && isWordByte(bytes[last - 1]) &&
               isWordByte(bytes[last]))
          --last;
      }
      columns -= text::columnsOf(line.substr(last, p - last), tables.model);
      p = last;
    }
  }
  // The one that did not fit is the next token when what follows it cannot
  // join it.
  if (stop != 0) {
    std::size_t after = p + stop;
    if (after < n && (bytes[after] < 0x80 ? bytes[after] < 0x20
                                          : !text::breaksPlainly(text::decodeUtf8(line, after).value))) {
      stop = 0;
    }
  }
  return {p, columns, stop, stop != 0 ? scan.stopColumns : 0};
}

namespace {

// Whether the token at `at` (a token's start below the line's end) may be
// in the line-end list: a quick no for most ASCII bytes, else the tokenizer's
// answer. Its end, when it is; else `at`.
std::size_t endForbiddenTokenEnd(std::string_view line, std::size_t at, const text::CharTable& endForbidden) {
  auto c = static_cast<unsigned char>(line[at]);
  if (c < 0x80 && !endForbidden.single[c] && endForbidden.others.empty()) return at;
  std::size_t end = at;
  Token token = nextTokenUtf8(line, end);
  return text::contains(endForbidden, token.text) ? end : at;
}

// The run as filling by jumping from plain run to plain run: what
// jumpRunUtf8 does after a simple stretch.
PlainRun plainJumpUtf8(std::string_view line, std::size_t position, std::size_t room, KinsokuTables& tables) {
  const std::size_t n = line.size();
  // The run so far: it ends with a plain run, whose stop it keeps.
  PlainRun taken = plainRunUtf8(line, position, room, tables);
  while (taken.stop == 0 && taken.end < n) {
    std::size_t at = taken.end, columns = taken.columns;
    PlainRun after{at, 0};
    do {  // forbidden tokens, each fitting, until a plain run takes something
      std::size_t end = endForbiddenTokenEnd(line, at, tables.lineEndForbidden);
      if (end == at) return taken;
      std::size_t width = text::columnsOf(line.substr(at, end - at), tables.model);
      if (columns + width > room) return taken;
      at = end;
      columns += width;
      after = plainRunUtf8(line, at, room - columns, tables);
    } while (after.end == at && after.stop == 0 && at < n);
    if (after.end == at) return taken;  // nothing after them fits: they wait for the next line
    taken = {after.end, columns + after.columns, after.stop, after.stopColumns};
  }
  return taken;
}

}  // namespace

std::size_t plainRunEnd(std::string_view line, std::size_t position, std::size_t room,
                        const KinsokuTables& tables) {
  const text::CharTable& endForbidden = tables.lineEndForbidden;
  const text::PairSet& plainPairs = *tables.plainPairs;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char* p = bytes + position;
  const unsigned char* end = bytes + line.size();
  const unsigned char* limit = room < line.size() - position ? p + room : end;
  while (p < limit) {
    unsigned c = *p;
    ByteClass kind = kClasses[c];
    if (kind == kLead) {
      // The common case in Japanese text: a run of two-byte characters,
      // each fitting only while p + 2 <= limit (limit <= end, so a lead
      // byte that ends the line stops the run too).
      while (limit - p >= 4 && plainPairs.has(pairAt(p)) && plainPairs.has(pairAt(p + 2))) p += 4;
      while (limit - p >= 2 && plainPairs.has(pairAt(p))) p += 2;
      if (p >= limit || kClasses[*p] == kLead) break;
    } else if (kind == kWord) {
      const unsigned char* next = p + 1;
      while (next < end && isWordByte(*next)) ++next;
      if ((next == p + 1 && endForbidden.single[c]) || next > limit) break;
      p = next;
    } else if (kind == kSingle && !endForbidden.single[c]) {
      ++p;
    } else {
      break;
    }
  }
  return static_cast<std::size_t>(p - bytes);
}

const bool kWideStops = io::wideLineScan();

JumpStops::JumpStops(std::string_view line, std::size_t from, bool wide)
    : line_(line), wide_(wide), asked_(from), stop_(next(from, line.size())) {}

namespace {

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2"))) inline __m256i tabsOrAts(const char* at) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')),
                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8('@')));
}

// Moves `k` to the first TAB or "@" byte in the 64-byte steps from it that
// end by `n` (and says so), or to where the steps end.
__attribute__((target("avx2"))) bool tabOrAtWide(const char* bytes, std::size_t& k, std::size_t n) {
  for (; k + 64 <= n; k += 64) {
    __m256i low = tabsOrAts(bytes + k), high = tabsOrAts(bytes + k + 32);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
    k += static_cast<std::size_t>(__builtin_ctzll(io::maskOf(low, high)));
    return true;
  }
  return false;
}
#endif

// The first TAB or "@" byte at or after `k`, or `n`; long stretches 64
// bytes a step when `wide`.
inline std::size_t tabOrAt(const char* bytes, std::size_t k, std::size_t n, bool wide) {
#if defined(__x86_64__) || defined(__i386__)
  if (wide && n - k >= 64 && tabOrAtWide(bytes, k, n)) return k;
#else
  static_cast<void>(wide);
#endif
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t'), at = _mm_set1_epi8('@');
  auto found = [&](std::size_t i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, at))));
  };
  // Thirty-two bytes a step: most lines hold neither.
  for (; k + 32 <= n; k += 32) {
    if (unsigned mask = found(k) | found(k + 16) << 16; mask != 0)
      return k + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  for (; k + 16 <= n; k += 16) {
    if (unsigned mask = found(k); mask != 0) return k + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (k < n && n >= 16) {  // the last bytes, in a load that ends with the line
    unsigned mask = found(n - 16) >> (16 - (n - k));
    return mask != 0 ? k + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  while (k < n && bytes[k] != '\t' && bytes[k] != '@') ++k;
  return k;
}

}  // namespace

std::size_t JumpStops::next(std::size_t position, std::size_t end) const {
  for (std::size_t k = position;; ++k) {
    k = tabOrAt(line_.data(), k, end, wide_);
    if (k >= end) return end;
    // The second byte of a pair is no TAB or "@"; the full-width space expands.
    if (text::leadRunBefore(line_, position, k) % 2 == 0) return k;
    if (line_[k] == '@' && line_[k - 1] == '\x81') return k - 1;
  }
}

std::size_t JumpStops::from(std::size_t position) {
  if (position < asked_) {
    if (std::size_t back = next(position, asked_); back < asked_) stop_ = back;
  } else if (stop_ < position) {
    stop_ = next(position, line_.size());
  }
  asked_ = position;
  return stop_;
}

namespace {

// Where the token holding the ASCII word byte at `last` (a character's
// start) begins: its word's first letter or digit, or `last` itself
// ("," and "." before any are tokens of their own). Reads no byte before
// `floor`, a token's start.
std::size_t wordStart(std::string_view line, std::size_t floor, std::size_t last) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  std::size_t s = wordBytesBefore(bytes, floor, last);
  if (s < last && text::leadRunBefore(line, floor, s) % 2 != 0) ++s;  // a pair's second byte
  while (s < last && !isWordStart(bytes[s])) ++s;
  return s;
}

// Where the token that ends at `end` (a token's end above `floor`, with no
// "@" between) begins.
std::size_t tokenStartBefore(std::string_view line, std::size_t floor, std::size_t end) {
  if (text::leadRunBefore(line, floor, end - 1) % 2 != 0) return end - 2;
  if (!isWordByte(static_cast<unsigned char>(line[end - 1]))) return end - 1;
  return wordStart(line, floor, end - 1);
}

// Whether the token ending at `end` may be in `list`, without finding where
// it starts: its last byte is a unit of the list, or its last two are.
bool mayEndInList(const text::CharTable& list, std::string_view line, std::size_t floor, std::size_t end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  return list.single[bytes[end - 1]] ||
         (end - floor >= 2 && list.pairs->has(text::pairIndex(bytes[end - 2], bytes[end - 1])));
}

// What the size of the token that did not fit is, by its first byte: a
// pair's 2, a byte's 1, kScan for a word, 0 for a TAB or "@" (filling
// measures those itself).
constexpr unsigned char kScan = 0xFF;
constexpr std::array<unsigned char, 256> makeStopSizes() {
  std::array<unsigned char, 256> sizes{};
  for (std::size_t c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    sizes[c] = text::isLeadByte(b) ? 2 : isWordStart(b) ? kScan : (b == '\t' || b == '@') ? 0 : 1;
  }
  return sizes;
}
constexpr std::array<unsigned char, 256> kStopSizes = makeStopSizes();

// The token at `at` (a character's start, below the line's end) that did
// not fit, when it goes on a line as it stands: its size, or 0 for a TAB,
// an "@" word, the full-width space, a lead byte alone and a line-end
// forbidden one, which filling measures and holds itself. Japanese text
// makes the kinds of this token unpredictable: they are looked up, not
// branched on.
std::size_t stopTokenSize(std::string_view line, std::size_t at, const text::CharTable& endForbidden) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  unsigned char c = bytes[at];
  unsigned char next = at + 1 < n ? bytes[at + 1] : 0;
  std::size_t size = kStopSizes[c];
  if (size == kScan) {
    size = wordBytesFrom(bytes, at + 1, n) - at;
    return size == 1 && endForbidden.single[c] ? 0 : size;
  }
  bool alone = at + 1 >= n, space = c == 0x81 && next == 0x40;
  bool single = endForbidden.single[c], pair = endForbidden.pairs->has(text::pairIndex(c, next));
  bool forbidden = size == 1 ? single : pair;
  return (size == 2 && (alone || space)) || forbidden ? 0 : size;
}

}  // namespace

PlainRun jumpRun(std::string_view line, std::size_t position, std::size_t room, const KinsokuTables& tables,
                 JumpStops& stops) {
  const std::size_t n = line.size();
  if (position >= n || room == 0) return {position, 0};
  const std::size_t limit = room < n - position ? position + room : n;
  // The run ends at a TAB or "@" token, or where the token at the limit
  // (which does not fit) starts.
  std::size_t end = stops.from(position);
  if (end >= limit) {
    // A pair across the limit, or a lead byte alone at the line's end: an
    // odd run of lead-range bytes before it (as likely as not in kanji).
    // Branches follow the byte at the limit (rarely a word's, in Japanese
    // text), not the parity.
    std::size_t odd = text::leadRunBeforeSlow(line, position, limit) & 1;
    end = limit - odd;
    if (limit < n && kWordBytes[static_cast<unsigned char>(line[limit])] && odd == 0) {
      end = wordStart(line, position, limit);
    }
  }
  // Line-end forbidden tokens go with the token after them.
  const text::CharTable& endForbidden = tables.lineEndForbidden;
  const std::size_t fits = end;
  while (end > position && mayEndInList(endForbidden, line, position, end)) {
    std::size_t start = tokenStartBefore(line, position, end);
    if (!text::contains(endForbidden, line.substr(start, end - start))) break;
    end = start;
  }
  std::size_t stop = end == fits && end < n ? stopTokenSize(line, end, endForbidden) : 0;
  return {end, end - position, stop, stop};
}

namespace {

// Where the token holding the ASCII word byte at `last` begins, in UTF-8:
// its word's first letter or digit, or `last` itself. Reads no byte before
// `floor`, a token's start.
std::size_t asciiWordStart(const unsigned char* bytes, std::size_t floor, std::size_t last) {
  std::size_t s = wordBytesBefore(bytes, floor, last);
  while (s < last && !isWordStart(bytes[s])) ++s;
  return s;
}

// Where the token that ends at `end` begins, in a simple stretch from `floor`.
std::size_t simpleTokenStart(const unsigned char* bytes, std::size_t floor, std::size_t end) {
  unsigned char c = bytes[end - 1];
  if (c >= 0x80) return end - 3;
  return kWordBytes[c] ? asciiWordStart(bytes, floor, end - 1) : end - 1;
}

// Whether the simple token of `size` bytes at `token` is in `list`: a wide
// character's bit, or an ASCII byte's (an ASCII word of several bytes is
// several characters, which no list holds as one).
inline bool listHoldsSimple(const text::CharTable& list, const unsigned char* token, std::size_t size) {
  if (token[0] >= 0x80) return (*list.bmp)[threeByteValue(token)];
  return size == 1 && list.single[token[0]];
}

// The simple stretch [floor, end) of token starts less the line-end
// forbidden tokens at its end.
std::size_t withoutForbiddenEnd(std::string_view line, std::size_t floor, std::size_t end,
                                const text::CharTable& endForbidden) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  while (end > floor) {
    // A word that ends in a letter or digit after another is no single
    // character: the usual case, known without finding its start.
    if (end - floor >= 2 && isWordStart(bytes[end - 1]) && isWordStart(bytes[end - 2])) break;
    std::size_t start = simpleTokenStart(bytes, floor, end);
    if (!listHoldsSimple(endForbidden, bytes + start, end - start)) break;
    end = start;
  }
  return end;
}

// Whether the token before `at` (a character's start, after a simple one)
// ends there, whatever it is: the character at `at` joins nothing before it.
bool joinsNothingBefore(std::string_view line, std::size_t at) {
  auto c = static_cast<unsigned char>(line[at]);
  if (c < 0x80) return c >= 0x20;
  text::CodePoint next = text::decodeUtf8(line, at);
  if (!next.valid || !text::breaksPlainly(next.value)) return false;
  return !(kWordBytes[static_cast<unsigned char>(line[at - 1])] && text::isLetterCodePoint(next.value));
}

// The simple token at `at` that did not fit, when it is the next token as
// it stands (no mark or letter after it joins it; a control never does)
// and not line-end forbidden: its size; else 0.
[[gnu::always_inline]] inline std::size_t simpleStopSize(std::string_view line, std::size_t at,
                                                         const text::CharTable& endForbidden) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  unsigned char c = bytes[at];
  bool word = c < 0x80 && isWordStart(c);
  std::size_t size = c >= 0x80 ? 3 : word ? wordBytesFrom(bytes, at + 1, n) - at : 1;
  // What follows may join it, unless it is ASCII or simple.
  if (at + size < n && bytes[at + size] >= 0x80 && simpleSizeAt(line, at + size) == 0) {
    text::CodePoint next = text::decodeUtf8(line, at + size);
    if (!next.valid || !text::breaksPlainly(next.value) || (word && text::isLetterCodePoint(next.value)))
      return 0;
  }
  return listHoldsSimple(endForbidden, bytes + at, size) ? 0 : size;
}

// The ASCII word at `position`, when it runs past `room` bytes, as the
// stop it is (simpleStopSize); else 0. Apart: most runs never ask.
[[gnu::noinline]] std::size_t overlongWordStop(std::string_view line, std::size_t position, std::size_t room,
                                               const text::CharTable& endForbidden) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  if (wordBytesFrom(bytes, position + 1, position + room) != position + room) return 0;
  return simpleStopSize(line, position, endForbidden);
}

}  // namespace

PlainRun jumpRunUtf8(std::string_view line, std::size_t position, std::size_t room, KinsokuTables& tables,
                     bool wide) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const text::CharTable& endForbidden = tables.lineEndForbidden;
  // The columns of [from, to) in the stretch (no bounds to check: both lie in it).
  auto columnsIn = [&](std::size_t from, std::size_t to) {
    return simpleColumns(std::string_view(line.data() + from, to - from));
  };
  // A run that begins with an ASCII word too long for the room (a path, a
  // mail's long line of one word) is that word's stop, without a stretch
  // to go back out of.
  if (room < line.size() - position && kWordBytes[bytes[position + room]] && isWordStart(bytes[position])) {
    if (std::size_t stop = overlongWordStop(line, position, room, endForbidden); stop != 0)
      return {position, 0, stop, stop};
  }
  SimpleStretch simple = simpleStretch(line, position, room, wide);
  std::size_t at = simple.end;
  if (simple.full) {
    // The character at `at` does not fit: the line ends before its token,
    // less the line-end forbidden ones just before.
    if (kWordBytes[bytes[at]] && at > position && kWordBytes[bytes[at - 1]])
      at = asciiWordStart(bytes, position, at);
    std::size_t end = withoutForbiddenEnd(line, position, at, endForbidden);
    std::size_t columns = simple.columns - columnsIn(end, simple.end);
    std::size_t stop = simpleStopSize(line, end, endForbidden);
    return {end, columns, stop, stop != 0 && bytes[end] >= 0x80 ? 2 : stop};
  }
  // A character that is not simple: the tokens take it from the last
  // token's start that it cannot change.
  std::size_t columns = simple.columns;
  if (at > position && at < line.size() && !joinsNothingBefore(line, at)) {
    std::size_t start = simpleTokenStart(bytes, position, at);
    columns -= columnsIn(start, at);
    at = start;
  }
  PlainRun rest = at < line.size() ? plainJumpUtf8(line, at, room - columns, tables) : PlainRun{at, 0};
  if (rest.end > at) return {rest.end, columns + rest.columns, rest.stop, rest.stopColumns};
  // Nothing after the stretch fits: it may not end in a forbidden token.
  std::size_t end = withoutForbiddenEnd(line, position, at, endForbidden);
  if (end != at) return {end, columns - columnsIn(end, at)};
  return {at, columns, rest.stop, rest.stopColumns};
}

}  // namespace quillo::postprocess
