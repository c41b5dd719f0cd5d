#include "text/utf8_text.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/sjis.h"

namespace quillo::text {
namespace {

using namespace codepoint;

// Whether the 16 bytes at `at` (of `s`, which holds them) are all ASCII
// (`printable`: printable ASCII). A line of mail is mostly such stretches,
// or has none.
inline bool asciiSixteen(std::string_view s, std::size_t at, bool printable) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
  __m128i bad =
      printable ? _mm_or_si128(_mm_cmpgt_epi8(_mm_set1_epi8(0x20), v), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))
                : v;
  return _mm_movemask_epi8(bad) == 0;
#else
  static_cast<void>(s), static_cast<void>(at), static_cast<void>(printable);
  return false;
#endif
}

}  // namespace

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

std::size_t firstInvalidUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    if (at + 16 <= s.size() && asciiSixteen(s, at, false)) {
      at += 16;
      continue;
    }
    if (static_cast<unsigned char>(s[at]) < 0x80) {
      ++at;
      continue;
    }
    CodePoint cp = decodeUtf8(s, at);
    if (!cp.valid) return at;
    at += cp.length;
  }
  return std::string_view::npos;
}

bool isValidUtf8(std::string_view s) { return firstInvalidUtf8(s) == std::string_view::npos; }

namespace {

// A code point's grapheme cluster break class as the walk below asks it,
// from ICU, looked up once each for the Basic Multilingual Plane.
enum Cluster : std::uint8_t {
  kOther,
  kCr,
  kLf,
  kControl,
  kExtend,
  kZwj,
  kSpacingMark,
  kPrepend,
  kRegional,
  kHangulL,
  kHangulV,
  kHangulT,
  kHangulLv,
  kHangulLvt,
  kUnusual,  // a class these rules do not know (one of an older Unicode)
};
constexpr std::uint8_t kClassMask = 0x0F, kPictographic = 0x10, kSyllabic = 0x20, kClassKnown = 0x80;
std::uint8_t classCache[0x10000];

std::uint8_t computeClass(char32_t cp) {
  auto c = static_cast<UChar32>(cp);
  std::uint8_t cls = kOther;
  switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CR:
      cls = kCr;
      break;
    case U_GCB_LF:
      cls = kLf;
      break;
    case U_GCB_CONTROL:
      cls = kControl;
      break;
    case U_GCB_EXTEND:
      cls = kExtend;
      break;
    case U_GCB_ZWJ:
      cls = kZwj;
      break;
    case U_GCB_SPACING_MARK:
      cls = kSpacingMark;
      break;
    case U_GCB_PREPEND:
      cls = kPrepend;
      break;
    case U_GCB_REGIONAL_INDICATOR:
      cls = kRegional;
      break;
    case U_GCB_L:
      cls = kHangulL;
      break;
    case U_GCB_V:
      cls = kHangulV;
      break;
    case U_GCB_T:
      cls = kHangulT;
      break;
    case U_GCB_LV:
      cls = kHangulLv;
      break;
    case U_GCB_LVT:
      cls = kHangulLvt;
      break;
    case U_GCB_OTHER:
      break;
    default:
      cls = kUnusual;
      break;
  }
  if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)) cls |= kPictographic;
  if (u_getIntPropertyValue(c, UCHAR_INDIC_SYLLABIC_CATEGORY) != U_INSC_OTHER) cls |= kSyllabic;
  return static_cast<std::uint8_t>(cls | kClassKnown);
}

// The code points outside the Basic Multilingual Plane last asked about,
// by their low bits, with what both lookups found: emoji and rare kanji
// recur.
struct Remembered {
  char32_t cp = 0;  // 0: none yet
  std::uint8_t info = 0;
  std::uint8_t cls = 0;
};
Remembered remembered[1024];

Remembered& rememberedFor(char32_t cp) {
  Remembered& slot = remembered[cp & 1023];
  if (slot.cp != cp) slot = {cp, compute(cp), computeClass(cp)};
  return slot;
}

std::uint8_t clusterClass(char32_t cp) {
  if (cp >= 0x10000) return rememberedFor(cp).cls;
  std::uint8_t cls = classCache[cp];
  return cls != 0 ? cls : (classCache[cp] = computeClass(cp));
}

enum class Step { Join, Break, Unsure };

// What lies between two code points of a cluster whose start the walk
// has seen, by the rules of UAX #29 that hold in every ICU: controls stand
// alone, marks join what is before them, Hangul jamo build syllables,
// flags pair, and a zero-width joiner joins two pictographs. A letter of
// an Indic syllable after a mark is ICU's to say (conjuncts join there, by
// rules that ICU has changed), and so is a class the rules do not know.
struct ClusterWalk {
  std::size_t regionals = 0;  // regional indicators just before, in this cluster
  bool pictograph = false;    // a pictograph, then marks only
  bool joiner = false;        // and then a zero-width joiner

  void take(std::uint8_t cls) {
    std::uint8_t kind = cls & kClassMask;
    regionals = kind == kRegional ? regionals + 1 : 0;
    joiner = kind == kZwj && pictograph;
    pictograph = (cls & kPictographic) != 0 || (kind == kExtend && pictograph);
  }

  Step between(std::uint8_t before, std::uint8_t after) const {
    std::uint8_t a = before & kClassMask, b = after & kClassMask;
    if (a == kUnusual || b == kUnusual) return Step::Unsure;
    if (a == kCr) return b == kLf ? Step::Join : Step::Break;
    if (a == kLf || a == kControl || b == kCr || b == kLf || b == kControl) return Step::Break;
    if (b == kExtend || b == kZwj || b == kSpacingMark || a == kPrepend) return Step::Join;
    if ((a == kHangulL && (b == kHangulL || b == kHangulV || b == kHangulLv || b == kHangulLvt)) ||
        ((a == kHangulLv || a == kHangulV) && (b == kHangulV || b == kHangulT)) ||
        ((a == kHangulLvt || a == kHangulT) && b == kHangulT)) {
      return Step::Join;
    }
    if (a == kRegional && b == kRegional) return regionals % 2 == 1 ? Step::Join : Step::Break;
    if (joiner && (after & kPictographic) != 0) return Step::Join;
    if ((a == kExtend || a == kZwj || a == kSpacingMark) && (after & kSyllabic) != 0) return Step::Unsure;
    return Step::Break;
  }
};

// The end of the cluster at `at` by ICU, which sees the cluster's start and
// a few code points after it, more while the cluster reaches the end of
// what it sees: a boundary before that end needs no text past it.
std::size_t icuClusterEnd(std::string_view s, std::size_t at, std::size_t next) {
  UBreakIterator* it = breaker();
  if (it == nullptr) return next;
  std::size_t end = next;
  for (std::size_t window = 4;; window *= 4) {
    bool whole = false;  // ICU sees all of the valid stretch that follows
    for (std::size_t seen = 1;; ++seen) {
      if (end >= s.size()) {
        whole = true;
        break;
      }
      if (seen >= window) break;
      CodePoint c = decodeUtf8(s, end);
      if (!c.valid) {
        whole = true;
        break;
      }
      end += c.length;
    }
    static UText text = UTEXT_INITIALIZER;  // reopened on each window, never freed
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, s.data() + at, static_cast<int64_t>(end - at), &status);
    ubrk_setUText(it, &text, &status);
    int32_t boundary = U_SUCCESS(status) ? ubrk_following(it, 0) : UBRK_DONE;
    if (boundary == UBRK_DONE || boundary <= 0) return next;
    if (whole || at + static_cast<std::size_t>(boundary) < end)
      return at + static_cast<std::size_t>(boundary);
  }
}

}  // namespace

std::uint8_t codepoint::outsideBmp(char32_t cp) { return rememberedFor(cp).info; }

std::size_t clusterEnd(std::string_view s, std::size_t at) {
  CodePoint first = decodeUtf8(s, at);
  std::size_t next = at + first.length;
  if (!first.valid || next >= s.size()) return next;
  CodePoint second = decodeUtf8(s, next);
  if (!second.valid || (breaksPlainly(first.value) && breaksPlainly(second.value))) return next;
  // Walk the cluster code point by code point while the rules settle it;
  // ICU answers the rare case they leave open.
  ClusterWalk walk;
  std::uint8_t before = clusterClass(first.value);
  walk.take(before);
  for (std::size_t end = next;;) {
    std::uint8_t after = clusterClass(second.value);
    Step step = walk.between(before, after);
    if (step == Step::Break) return end;
    if (step == Step::Unsure) return icuClusterEnd(s, at, next);
    walk.take(after);
    before = after;
    end += second.length;
    if (end >= s.size()) return end;
    second = decodeUtf8(s, end);
    if (!second.valid) return end;  // a stray byte stands alone
  }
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
    if (static_cast<unsigned char>(s[at]) - 0x20u < 0x5Fu) {
      if (at + 16 <= s.size() && (at + 16 == s.size() || static_cast<unsigned char>(s[at + 16]) < 0x80) &&
          asciiSixteen(s, at, true)) {
        width += 16;
        at += 16;
        continue;
      }
      if (at + 1 == s.size() || static_cast<unsigned char>(s[at + 1]) < 0x80) {
        ++width;
        ++at;
        continue;
      }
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
