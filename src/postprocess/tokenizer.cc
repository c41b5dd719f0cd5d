#include "postprocess/tokenizer.h"

#include "postprocess/word_bytes.h"
#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {
namespace {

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

Token nextToken(std::string_view line, std::size_t& position, AtSign atSign) {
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
  } else if (c == '@' && atSign == AtSign::BeginsWord) {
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

// Where the UTF-8 character at `i` ends: one code point that cannot join
// the next (the usual case), else the cluster as ICU finds it.
inline std::size_t charEnd(std::string_view line, std::size_t i) {
  const std::size_t n = line.size();
  text::CodePoint one = text::decodeUtf8(line, i);
  std::size_t next = i + one.length;
  if (!one.valid) return strayCharEnd(line, i);
  if (text::breaksPlainly(one.value)) {
    if (next >= n) return next;
    auto after = static_cast<unsigned char>(line[next]);
    if (after < 0x80 ? after >= 0x20 : text::breaksPlainly(text::decodeUtf8(line, next).value)) return next;
  }
  return text::utf8CharEnd(line, i);
}

inline bool isLetterAt(std::string_view line, std::size_t i) {
  text::CodePoint cp = text::decodeUtf8(line, i);
  return cp.valid && text::isLetterCodePoint(cp.value);
}

// A word letter's end, or i.
inline std::size_t letterEnd(std::string_view line, std::size_t i) {
  auto c = static_cast<unsigned char>(line[i]);
  if (c < 0x80) return isWordByte(c) ? i + 1 : i;
  return isLetterAt(line, i) ? charEnd(line, i) : i;
}

// The end of the "@" word at `start`: ASCII bytes and half-width katakana
// (single bytes in Shift-JIS, where the word runs on through them) up to a
// blank or "(", with its group.
std::size_t atWordEnd(std::string_view line, std::size_t start) {
  const std::size_t n = line.size();
  std::size_t end = start + 1;
  while (end < n && line[end] != ' ' && line[end] != '(') {
    if (static_cast<unsigned char>(line[end]) < 0x80) {
      ++end;
      continue;
    }
    text::CodePoint cp = text::decodeUtf8(line, end);
    if (!cp.valid || !text::isHalfWidthKatakana(cp.value)) break;
    end += cp.length;
  }
  return end < n && line[end] == '(' ? groupEnd(line, end) : end;
}

// The end of the word whose first letter ends at `end`.
inline std::size_t wordEnd(std::string_view line, std::size_t end) {
  const std::size_t n = line.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  for (;;) {
    // ASCII word bytes sixteen at a time; a Latin letter outside ASCII, rarely.
    end = wordBytesFrom(reinterpret_cast<const unsigned char*>(line.data()), end, n);
    if (end >= n || at(end) < 0x80) return end;
    // A mark, joiner or modifier on the last letter stays with it.
    std::size_t next = text::clusterEnd(line, end - 1);
    if (next <= end && (next = letterEnd(line, end)) == end) return end;
    end = next;
  }
}

}  // namespace

Token nextTokenUtf8(std::string_view line, std::size_t& position, AtSign atSign) {
  const std::size_t n = line.size();
  std::size_t start = position;
  if (start >= n) return Token{line.substr(n), true};
  auto c = static_cast<unsigned char>(line[start]);
  std::size_t end;
  if (c == '@' && atSign == AtSign::BeginsWord) {
    end = atWordEnd(line, start);
  } else if (std::size_t first = c < 0x80 ? (isWordStart(c) ? start + 1 : start) : charEnd(line, start);
             first != start && (c < 0x80 || isLetterAt(line, start))) {
    end = wordEnd(line, first);
  } else {
    end = first != start ? first : charEnd(line, start);
  }
  position = end;
  return Token{line.substr(start, end - start), false};
}

}  // namespace quillo::postprocess
