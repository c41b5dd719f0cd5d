#include "text/utf8_text.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include <cstdint>

#include "text/sjis.h"

namespace quillo::text {
namespace {

using namespace codepoint;

}  // namespace

std::uint8_t codepoint::cache[0x10000];

std::uint8_t codepoint::compute(char32_t cp) {
  auto c = static_cast<UChar32>(cp);
  int category = u_charType(c);
  int cluster = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  int wide = 1, narrow = 1;
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
      cluster == U_GCB_V || cluster == U_GCB_T) {  // Hangul vowels and finals join the syllable
    wide = narrow = 0;
  } else {
    switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
      case U_EA_WIDE:
      case U_EA_FULLWIDTH:
        wide = narrow = 2;
        break;
      case U_EA_AMBIGUOUS:
        wide = 2;
        break;
      default:
        break;
    }
  }
  auto info = static_cast<std::uint8_t>(kKnown | wide | narrow << kNarrowShift);
  bool plain = cp < 0x80 ? cp >= 0x20 && cp != 0x7F
                         : cluster == U_GCB_OTHER && !u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
  if (plain) info |= kPlain;
  // A Latin letter that is not full-width, whatever its columns (é and ß
  // are ambiguous: two columns by the Japanese convention).
  UErrorCode status = U_ZERO_ERROR;
  int eastAsian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (cp >= 0x80 && u_isUAlphabetic(c) && uscript_getScript(c, &status) == USCRIPT_LATIN &&
      eastAsian != U_EA_FULLWIDTH && eastAsian != U_EA_WIDE) {
    info |= kLetter;
  }
  if (u_hasBinaryProperty(c, UCHAR_EMOJI)) info |= kEmoji;
  return info;
}

namespace {

// One character break iterator for the process, set on each text it is asked about.
UBreakIterator* breaker() {
  static UBreakIterator* it = [] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* made = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return it;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    if (static_cast<unsigned char>(s[at]) < 0x80) {
      ++at;
      continue;
    }
    CodePoint cp = decodeUtf8(s, at);
    if (!cp.valid) return false;
    at += cp.length;
  }
  return true;
}

std::size_t clusterEnd(std::string_view s, std::size_t at) {
  CodePoint first = decodeUtf8(s, at);
  std::size_t next = at + first.length;
  if (!first.valid || next >= s.size()) return next;
  CodePoint second = decodeUtf8(s, next);
  if (!second.valid || (breaksPlainly(first.value) && breaksPlainly(second.value))) return next;
  UBreakIterator* it = breaker();
  if (it == nullptr) return next;
  // The cluster lies within the valid stretch that follows.
  std::size_t end = next;
  while (end < s.size()) {
    CodePoint c = decodeUtf8(s, end);
    if (!c.valid) break;
    end += c.length;
  }
  UErrorCode status = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, s.data() + at, static_cast<int64_t>(end - at), &status);
  ubrk_setUText(it, text, &status);
  int32_t boundary = U_SUCCESS(status) ? ubrk_following(it, 0) : UBRK_DONE;
  utext_close(text);
  if (boundary == UBRK_DONE || boundary <= 0) return next;
  return at + static_cast<std::size_t>(boundary);
}

int clusterWidth(std::string_view cluster, AmbiguousWidth ambiguous) {
  CodePoint single = decodeUtf8(cluster, 0);
  if (single.valid && single.length == cluster.size()) return codePointWidth(single.value, ambiguous);
  // The columns of the characters that show side by side: what follows a
  // zero-width joiner, and a skin tone, is drawn into the emoji before it.
  int width = 0;
  bool joined = false;
  bool emojiPresentation = false;
  char32_t base = 0;
  for (std::size_t at = 0; at < cluster.size();) {
    CodePoint c = decodeUtf8(cluster, at);
    if (!c.valid) return 1;  // a stray byte shows as one replacement mark
    auto cp = static_cast<UChar32>(c.value);
    if (at == 0) {
      base = c.value;
      width = codePointWidth(c.value, ambiguous);
    } else if (!joined && !u_hasBinaryProperty(cp, UCHAR_EMOJI_MODIFIER)) {  // a skin tone
      width += codePointWidth(c.value, ambiguous);
    }
    joined = c.value == 0x200D;
    if (c.value == 0xFE0F) emojiPresentation = true;
    at += c.length;
  }
  if (emojiPresentation && u_hasBinaryProperty(static_cast<UChar32>(base), UCHAR_EMOJI) && width < 2)
    return 2;
  return width;
}

std::size_t displayWidth(std::string_view s, AmbiguousWidth ambiguous) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < s.size();) {
    // Printable ASCII followed by ASCII, or last, is a cluster of one column.
    if (static_cast<unsigned char>(s[at]) - 0x20u < 0x5Fu &&
        (at + 1 == s.size() || static_cast<unsigned char>(s[at + 1]) < 0x80)) {
      ++width;
      ++at;
      continue;
    }
    std::size_t end = clusterEnd(s, at);
    width += static_cast<std::size_t>(clusterWidth(s.substr(at, end - at), ambiguous));
    at = end;
  }
  return width;
}

bool isWordLetter(std::string_view s, std::size_t at, std::size_t end) {
  CodePoint c = decodeUtf8(s, at);
  return c.valid && end > at && (codePointInfo(c.value) & kLetter) != 0;
}

bool isLatinLetter(std::string_view s) {
  CodePoint c = decodeUtf8(s, 0);
  if (!c.valid) return false;
  if (c.value >= 0x80) return isLetterCodePoint(c.value);
  auto b = static_cast<unsigned char>(c.value);
  return isUpperLetter(b) || isLowerLetter(b);
}

bool isHalfWidthKatakana(char32_t cp) { return cp >= 0xFF61 && cp <= 0xFF9F; }

}  // namespace quillo::text
