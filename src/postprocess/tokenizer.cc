#include "postprocess/tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "text/sjis.h"

namespace quillo::postprocess {
namespace {

constexpr bool isWordStart(unsigned char c) { return text::isAsciiAlnum(c); }
constexpr bool isWordByte(unsigned char c) { return isWordStart(c) || c == ',' || c == '.'; }

// The end of the "(" group at `open`: past its ")", where a ")" between
// single quotes does not close it, or the end of the line.
std::size_t groupEnd(std::string_view line, std::size_t open) {
  const std::size_t n = line.size();
  std::size_t end = open;
  for (;;) {
    ++end;  // the "(" first, then the byte in hand
    if (end < n && line[end] == '\'') {
      ++end;
      while (end < n && line[end] != '\'') ++end;
    }
    if (end >= n) return end;
    if (line[end] == ')') return end + 1;
  }
}

}  // namespace

Token nextToken(std::string_view line, std::size_t& position) {
  const std::size_t n = line.size();
  std::size_t start = position;
  if (start >= n) return Token{line.substr(n), true};
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  unsigned char c = at(start);
  std::size_t end = start + 1;
  if (text::isLeadByte(c)) {
    if (end < n) ++end;  // a lead byte at the end of the line stands alone
  } else if (isWordStart(c)) {
    while (end < n && isWordByte(at(end))) ++end;
  } else if (c == '@') {
    while (end < n && at(end) != ' ' && at(end) != '(' && !text::isLeadByte(at(end))) ++end;
    if (end < n && line[end] == '(') end = groupEnd(line, end);
  }
  position = end;
  return Token{line.substr(start, end - start), false};
}

namespace {

// A byte that is not UTF-8 is a character of its own; a Shift-JIS lead
// byte takes its trail byte with it, so that a Shift-JIS line pasted into
// a UTF-8 text is never cut inside a character (unless the trail would
// begin a UTF-8 character).
std::size_t strayCharEnd(std::string_view line, std::size_t i) {
  if (i + 1 >= line.size() || !text::isLeadByte(static_cast<unsigned char>(line[i]))) return i + 1;
  auto trail = static_cast<unsigned char>(line[i + 1]);
  if (!text::isTrailByte(trail)) return i + 1;
  if (trail >= 0x80 && text::decodeUtf8(line, i + 1).valid) return i + 1;
  return i + 2;
}

}  // namespace

Token nextTokenUtf8(std::string_view line, std::size_t& position) {
  const std::size_t n = line.size();
  std::size_t start = position;
  if (start >= n) return Token{line.substr(n), true};
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  auto charEnd = [&](std::size_t i) {
    // One code point that cannot join the next (the usual case), else ICU.
    text::CodePoint one = text::decodeUtf8(line, i);
    std::size_t next = i + one.length;
    if (!one.valid) return strayCharEnd(line, i);
    if (text::breaksPlainly(one.value) &&
        (next >= n ||
         (at(next) < 0x80 ? at(next) >= 0x20 : text::breaksPlainly(text::decodeUtf8(line, next).value)))) {
      return next;
    }
    return text::utf8CharEnd(line, i);
  };
  // Half-width katakana are single bytes in Shift-JIS, where "@" words run on through them.
  auto halfWidthAt = [&](std::size_t i) {
    text::CodePoint cp = text::decodeUtf8(line, i);
    return cp.valid && text::isHalfWidthKatakana(cp.value) ? cp.length : 0;
  };
  auto isLetterAt = [&](std::size_t i) {
    text::CodePoint cp = text::decodeUtf8(line, i);
    return cp.valid && text::isLetterCodePoint(cp.value);
  };
  auto letterEnd = [&](std::size_t i) -> std::size_t {  // a word letter's end, or i
    if (at(i) < 0x80) return isWordByte(at(i)) ? i + 1 : i;
    return isLetterAt(i) ? charEnd(i) : i;
  };
  unsigned char c = at(start);
  std::size_t end;
  if (c == '@') {
    end = start + 1;
    for (std::size_t k; end < n && at(end) != ' ' && at(end) != '(';) {
      if (at(end) < 0x80) {
        ++end;
      } else if ((k = halfWidthAt(end)) != 0) {
        end += k;
      } else {
        break;
      }
    }
    if (end < n && line[end] == '(') end = groupEnd(line, end);
  } else if (std::size_t first = c < 0x80 ? (isWordStart(c) ? start + 1 : start) : charEnd(start);
             first != start && (c < 0x80 || isLetterAt(start))) {
    end = first;
    for (;;) {
      // ASCII word bytes in a tight loop; a Latin letter outside ASCII, rarely.
      while (end < n && at(end) < 0x80 && isWordByte(at(end))) ++end;
      if (end >= n || at(end) < 0x80) break;
      // A mark, joiner or modifier on the last letter stays with it.
      std::size_t next = text::clusterEnd(line, end - 1);
      if (next <= end && (next = letterEnd(end)) == end) break;
      end = next;
    }
  } else {
    end = first != start ? first : charEnd(start);
  }
  position = end;
  return Token{line.substr(start, end - start), false};
}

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

// isWordByte as a table: the UTF-8 run looks up every byte of a word.
constexpr std::array<bool, 256> makeWordBytes() {
  std::array<bool, 256> word{};
  for (std::size_t c = 0; c < 256; ++c) word[c] = isWordByte(static_cast<unsigned char>(c));
  return word;
}
constexpr std::array<bool, 256> kWordBytes = makeWordBytes();

inline unsigned pairAt(const unsigned char* p) { return text::pairIndex(p[0], p[1]); }

// Takes three-byte characters from `at` while they are plain, two columns
// wide and fit, four a step; `keys` gives the keys of the two sequences in
// eight bytes, the first in the low half, and a key's bit in `wide` says
// whether its character is plain. A step assumes all four are (the next
// one need not wait for its answer); the step that finds otherwise, or no
// room for four, counts the ones it can take and ends the run. The last
// few bytes of a line are the caller's.
#define QUILLO_FORMED(eight) (((eight)&0xC0C0F0C0C0F0ull) == 0x8080E08080E0ull)
#define QUILLO_FORMED1(four) (((four)&0xC0C0F0u) == 0x8080E0u)
#define QUILLO_BIT(k) static_cast<unsigned>(wide[(k) >> 6] >> ((k)&63))
#define QUILLO_WIDE_RUN(keys)                                                                            \
  std::size_t p = at.end, columns = at.columns;                                                          \
  while (p + 14 <= n) {                                                                                  \
    std::uint64_t a, b;                                                                                  \
    std::memcpy(&a, bytes + p, 8);                                                                       \
    std::memcpy(&b, bytes + p + 6, 8);                                                                   \
    unsigned ka = keys(a), kb = keys(b);                                                                 \
    unsigned all = QUILLO_BIT(ka & 0xFFFFu) & QUILLO_BIT(ka >> 16) & QUILLO_BIT(kb & 0xFFFFu) &          \
                   QUILLO_BIT(kb >> 16) & (QUILLO_FORMED(a) & QUILLO_FORMED(b));                         \
    if ((all & 1) == 0 || columns + 8 > room) {                                                          \
      unsigned plain = (QUILLO_FORMED1(a) & QUILLO_BIT(ka & 0xFFFFu)) |                                  \
                       (QUILLO_FORMED1(a >> 24) & QUILLO_BIT(ka >> 16)) << 1 |                           \
                       (QUILLO_FORMED1(b) & QUILLO_BIT(kb & 0xFFFFu)) << 2 |                             \
                       (QUILLO_FORMED1(b >> 24) & QUILLO_BIT(kb >> 16)) << 3;                            \
      std::size_t take =                                                                                 \
          std::min<std::size_t>(static_cast<std::size_t>(std::countr_one(plain)), (room - columns) / 2); \
      return PlainRun{p + 3 * take, columns + 2 * take};                                                 \
    }                                                                                                    \
    columns += 8;                                                                                        \
    p += 12;                                                                                             \
  }                                                                                                      \
  return PlainRun{p, columns};

inline unsigned wideKeys(std::uint64_t eight) {
  return wideKey(static_cast<std::uint32_t>(eight)) | wideKey(static_cast<std::uint32_t>(eight >> 24)) << 16;
}

PlainRun wideRunPortable(const unsigned char* bytes, std::size_t n, std::size_t room,
                         const std::uint64_t* wide, PlainRun at) {
  QUILLO_WIDE_RUN(wideKeys)
}

#if defined(__x86_64__) || defined(__i386__)
// With BMI2 two keys are one instruction; the loop is compiled for it apart.
#define QUILLO_PEXT_KEYS(eight) static_cast<unsigned>(_pext_u64(eight, 0x3F3F0F3F3F0Full))
__attribute__((target("bmi2"))) PlainRun wideRunPext(const unsigned char* bytes, std::size_t n,
                                                     std::size_t room, const std::uint64_t* wide,
                                                     PlainRun at) {
  QUILLO_WIDE_RUN(QUILLO_PEXT_KEYS)
}
#endif

}  // namespace

WideRunPath bestWideRunPath() {
#if defined(__x86_64__) || defined(__i386__)
  static const WideRunPath best = __builtin_cpu_supports("bmi2") ? WideRunPath::Bmi2 : WideRunPath::Portable;
  return best;
#else
  return WideRunPath::Portable;
#endif
}

namespace {

inline PlainRun wideRun(WideRunPath path, const unsigned char* bytes, std::size_t n, std::size_t room,
                        const std::uint64_t* wide, PlainRun at) {
#if defined(__x86_64__) || defined(__i386__)
  if (path == WideRunPath::Bmi2) return wideRunPext(bytes, n, room, wide, at);
#endif
  return wideRunPortable(bytes, n, room, wide, at);
}

}  // namespace

// The UTF-8 run: characters of one code point that never join the next
// (Japanese text, mostly), and ASCII as in Shift-JIS.
PlainRun plainRunUtf8(std::string_view line, std::size_t position, std::size_t room,
                      const KinsokuTables& tables, WideRunPath path) {
  const text::CharTable& lineEnd = tables.lineEnd;
  const std::uint8_t* widths = tables.plainWidths->data();

  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t p = position, columns = 0;
  std::size_t stop = 0, stopColumns = 0;  // the plain character or word that did not fit
  for (;;) {
    // Three-byte characters (kana, kanji) in a tight loop; plain two-column
    // ones (the usual kana and kanji) several at a time.
    if (p < n && (bytes[p] & 0xF0) == 0xE0) {
      PlainRun run = wideRun(path, bytes, n, room, tables.plainWide->data(), {p, columns});
      p = run.end;
      columns = run.columns;
    }
    while (p + 4 <= n) {  // one little-endian load a character
      std::uint32_t four;
      std::memcpy(&four, bytes + p, 4);
      if ((four & 0xC0C0F0u) != 0x8080E0u) break;
      unsigned value = (four & 0x0Fu) << 12 | (four >> 2 & 0xFC0u) | (four >> 16 & 0x3Fu);
      // An overlong form or a surrogate is no character: its bytes are tokens, a column each.
      if (value < 0x800 || (value & 0xF800) == 0xD800) break;
      unsigned w = widths[value];
      if (w - 1u > 1u) {  // not one or two columns: not plain, or not yet known
        if (w != KinsokuTables::kUnknown || (w = plainWidthOf(tables, value)) == 0) goto done;
      }
      if (columns + w > room) {
        stop = 3;
        stopColumns = w;
        goto done;
      }
      columns += w;
      p += 3;
    }
    if (p >= n) break;
    unsigned c = bytes[p];
    std::size_t length, width;
    if (c < 0x80) {
      ByteClass kind = kClasses[c];
      length = 1;
      if (kind == kWord) {
        while (p + length < n && kWordBytes[bytes[p + length]]) ++length;
        // A word that goes on in a Latin letter is the tokenizer's; so is one letter in re.
        if (length == 1 && lineEnd.single[c]) break;
        if (p + length < n && bytes[p + length] >= 0x80) {
          text::CodePoint next = text::decodeUtf8(line, p + length);
          if (!next.valid || text::isLetterCodePoint(next.value)) break;
        }
      } else if (kind != kSingle || lineEnd.single[c] || c < 0x20) {
        break;
      }
      width = length;
    } else {
      text::CodePoint point = text::decodeUtf8(line, p);
      if (!point.valid || point.value >= 0x10000) break;
      std::uint8_t w = widths[point.value];
      if (w == KinsokuTables::kUnknown) w = plainWidthOf(tables, point.value);
      if (w == 0) break;
      length = point.length;
      width = w;
    }
    if (columns + width > room) {
      stop = length;
      stopColumns = width;
      break;
    }
    p += length;
    columns += width;
  }
done:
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
      stop = 0;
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
  return {p, columns, stop, stop != 0 ? stopColumns : 0};
}

std::size_t plainRunEnd(std::string_view line, std::size_t position, std::size_t room,
                        const KinsokuTables& tables) {
  const text::CharTable& lineEnd = tables.lineEnd;
  const std::uint8_t* plainPairs = tables.plainPairs->data();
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
      while (limit - p >= 4 && plainPairs[pairAt(p)] && plainPairs[pairAt(p + 2)]) p += 4;
      while (limit - p >= 2 && plainPairs[pairAt(p)]) p += 2;
      if (p >= limit || kClasses[*p] == kLead) break;
    } else if (kind == kWord) {
      const unsigned char* next = p + 1;
      while (next < end && isWordByte(*next)) ++next;
      if ((next == p + 1 && lineEnd.single[c]) || next > limit) break;
      p = next;
    } else if (kind == kSingle && !lineEnd.single[c]) {
      ++p;
    } else {
      break;
    }
  }
  return static_cast<std::size_t>(p - bytes);
}

}  // namespace quillo::postprocess
