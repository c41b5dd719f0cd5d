#include "text/utf8_text.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

namespace quillo::text {
namespace {

int codePointWidth(char32_t cp, AmbiguousWidth ambiguous) {
  auto c = static_cast<UChar32>(cp);
  int category = u_charType(c);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
  int cluster = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  if (cluster == U_GCB_V || cluster == U_GCB_T) return 0;  // Hangul vowels and finals join the syllable
  switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
      return 2;
    case U_EA_AMBIGUOUS:
      return ambiguous == AmbiguousWidth::Wide ? 2 : 1;
    default:
      return 1;
  }
}

// A code point after which ICU's rules always break before a code point of
// the same kind: the common case, settled without the break iterator.
bool breaksPlainly(char32_t cp) {
  if (cp < 0x80) return cp >= 0x20 && cp != 0x7F;
  int cluster = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_GRAPHEME_CLUSTER_BREAK);
  return cluster == U_GCB_OTHER &&
         !u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EXTENDED_PICTOGRAPHIC);
}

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

CodePoint decodeUtf8(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (length == 0 || b0 > 0xF4 || at + length > s.size()) return {};
  char32_t cp = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) return {};
    cp = cp << 6 | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
  return {cp, length, true};
}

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
    } else if (!joined && !u_hasBinaryProperty(cp, UCHAR_EMOJI_MODIFIER)) {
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
    std::size_t end = clusterEnd(s, at);
    width += static_cast<std::size_t>(clusterWidth(s.substr(at, end - at), ambiguous));
    at = end;
  }
  return width;
}

bool isWordLetter(std::string_view s, std::size_t at, std::size_t end) {
  CodePoint c = decodeUtf8(s, at);
  if (!c.valid || end <= at) return false;
  auto cp = static_cast<UChar32>(c.value);
  UErrorCode status = U_ZERO_ERROR;
  int eaw = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
  return u_isUAlphabetic(cp) && uscript_getScript(cp, &status) == USCRIPT_LATIN && eaw != U_EA_WIDE &&
         eaw != U_EA_FULLWIDTH;
}

bool isHalfWidthKatakana(char32_t cp) { return cp >= 0xFF61 && cp <= 0xFF9F; }

}  // namespace quillo::text
