#include "postprocess/tokenizer.h"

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

}  // namespace quillo::postprocess
