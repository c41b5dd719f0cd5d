#include "text/line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "text/sjis.h"
#include "text/url_span.h"

namespace quillo::text {
namespace {

struct IteratorClose {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
struct ConverterClose {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// Opening an iterator loads its rules: once per process and rule set.
UBreakIterator* iteratorFor(BreakRules rules) {
  static thread_local std::unique_ptr<UBreakIterator, IteratorClose> open[2];
  auto& it = open[rules == BreakRules::Root ? 0 : 1];
  if (!it) {
    UErrorCode error = U_ZERO_ERROR;
    UBreakIterator* made =
        ubrk_open(UBRK_LINE, rules == BreakRules::Root ? "" : "ja@lb=strict", nullptr, 0, &error);
    if (U_FAILURE(error)) return nullptr;
    it.reset(made);
  }
  return it.get();
}

// The line in UTF-16, and for each unit the byte of the line it came from.
struct Utf16Line {
  std::vector<UChar> units;
  std::vector<std::int32_t> from;
};

void fromUtf8(std::string_view line, Utf16Line& out) {
  for (std::size_t i = 0; i < line.size();) {
    CodePoint cp = decodeUtf8(line, i);
    char32_t value = cp.valid ? cp.value : 0xFFFD;  // a stray byte stands for itself, as one character
    std::size_t length = cp.valid ? cp.length : 1;
    auto at = static_cast<std::int32_t>(i);
    if (value >= 0x10000) {
      out.units.push_back(static_cast<UChar>(U16_LEAD(value)));
      out.units.push_back(static_cast<UChar>(U16_TRAIL(value)));
      out.from.insert(out.from.end(), 2, at);
    } else {
      out.units.push_back(static_cast<UChar>(value));
      out.from.push_back(at);
    }
    i += length;
  }
}

// CP932, as a Shift-JIS run's text is read.
bool fromShiftJis(std::string_view line, Utf16Line& out) {
  static thread_local std::unique_ptr<UConverter, ConverterClose> converter;
  UErrorCode error = U_ZERO_ERROR;
  if (!converter) {
    converter.reset(ucnv_open("windows-31j", &error));
    if (U_FAILURE(error)) return false;
  }
  ucnv_reset(converter.get());
  out.units.resize(line.size() + 1);
  out.from.resize(line.size() + 1);
  UChar* target = out.units.data();
  const char* source = line.data();
  ucnv_toUnicode(converter.get(), &target, out.units.data() + out.units.size(), &source,
                 line.data() + line.size(), out.from.data(), true, &error);
  if (U_FAILURE(error)) return false;
  auto made = static_cast<std::size_t>(target - out.units.data());
  out.units.resize(made);
  out.from.resize(made);
  return true;
}

bool isBlank(UChar32 c) { return c == ' ' || c == '\t'; }

// Wide, full-width or half-width.
bool isEastAsian(UChar32 c) {
  auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_HALFWIDTH;
}

// Japanese text: East Asian, and not an opening bracket or quotation mark
// itself, after which nothing may break.
bool isJapanese(UChar32 c) {
  if (!isEastAsian(c)) return false;
  auto lb = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
  return lb != U_LB_OPEN_PUNCTUATION && lb != U_LB_QUOTATION;
}

bool isOpeningQuote(UChar32 c, bool pairOpen) {
  if (c == '"') return !pairOpen;
  // Unicode's initial quotes all lie here: the rest are settled unasked.
  if (c != 0xAB && (c < 0x2018 || c > 0x2E20)) return false;
  return u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_QUOTATION &&
         u_charType(c) == U_INITIAL_PUNCTUATION;
}

enum class Verdict { Break, Join, AskIcu };

// Quotation marks other than ASCII's are brackets to the Japanese rules
// ("“" opens, "”" closes): ICU's to settle.
constexpr int kUnsettled = U_LB_COUNT;

// What the pair rules read of a character, in a byte: its Line_Break as
// the rules read it (AI, SG and XX are AL; CJ is NS, as in the strict rules,
// which root's are for CJ too; quotation marks past ASCII unsettled), plus
// one, and whether it is East Asian (wide, full-width or half-width).
// Asked of ICU once per character.
struct BreakInfo {
  std::uint8_t bits;
  static constexpr std::uint8_t kEastAsian = 0x80;
  static constexpr std::uint8_t kNoCharacter = 0x7F;
  bool isCharacter() const { return bits != kNoCharacter; }
  int lb() const { return (bits & 0x7F) - 1; }
  bool eastAsian() const { return (bits & kEastAsian) != 0; }
};

BreakInfo askIcu(UChar32 c) {
  int lb = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
  switch (lb) {
    case U_LB_AMBIGUOUS:
    case U_LB_SURROGATE:
    case U_LB_UNKNOWN:
      lb = U_LB_ALPHABETIC;
      break;
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
      lb = U_LB_NONSTARTER;
      break;
    case U_LB_QUOTATION:
      if (c >= 0x80) lb = kUnsettled;
      break;
    default:
      break;
  }
  return {static_cast<std::uint8_t>((lb + 1) | (isEastAsian(c) ? BreakInfo::kEastAsian : 0))};
}

BreakInfo breakInfo(UChar32 c) {
  if (c >= 0x10000) return askIcu(c);
  static std::uint8_t known[0x10000];  // 0 until asked
  std::uint8_t& entry = known[c];
  if (entry == 0) entry = askIcu(c).bits;
  return {entry};
}

// The pairs of UAX #14 (as ICU applies it) settled from the two classes
// alone: the class before the position (`before`, neither a blank nor a
// mark, whose base only ICU would find) and the one at it. Everything else
// (numbers, hyphens, Hebrew, emoji, Korean, regional indicators...) is
// ICU's.
Verdict pairVerdict(BreakInfo beforeInfo, BreakInfo atInfo) {
  int before = beforeInfo.lb(), at = atInfo.lb();
  switch (before) {
    case U_LB_OPEN_PUNCTUATION:
    case U_LB_QUOTATION:
      return Verdict::Join;  // nothing leaves an opening bracket or a quotation mark
    case U_LB_ALPHABETIC:
    case U_LB_NUMERIC:
    case U_LB_IDEOGRAPHIC:
    case U_LB_NONSTARTER:
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_BREAK_SYMBOLS:
    case U_LB_PREFIX_NUMERIC:
    case U_LB_POSTFIX_NUMERIC:
      break;
    default:
      return Verdict::AskIcu;
  }
  switch (at) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_BREAK_SYMBOLS:
    case U_LB_QUOTATION:
    case U_LB_BREAK_AFTER:
    case U_LB_HYPHEN:
    case U_LB_NONSTARTER:
      return Verdict::Join;  // nothing is left before these
    case U_LB_ALPHABETIC:
    case U_LB_IDEOGRAPHIC:
    case U_LB_NUMERIC:
    case U_LB_OPEN_PUNCTUATION:
      break;
    default:
      return Verdict::AskIcu;
  }
  switch (before) {
    case U_LB_ALPHABETIC:  // a letter or digit keeps a letter, a digit and a narrow "(" after it
    case U_LB_NUMERIC:
      if (at == U_LB_OPEN_PUNCTUATION) return atInfo.eastAsian() ? Verdict::Break : Verdict::Join;
      return at == U_LB_IDEOGRAPHIC ? Verdict::Break : Verdict::Join;
    case U_LB_PREFIX_NUMERIC:  // "$" and "%" keep a letter or digit; "(" may begin a number
    case U_LB_POSTFIX_NUMERIC:
      if (at == U_LB_ALPHABETIC || at == U_LB_NUMERIC) return Verdict::Join;
      return at == U_LB_IDEOGRAPHIC && before == U_LB_PREFIX_NUMERIC ? Verdict::Join : Verdict::AskIcu;
    case U_LB_CLOSE_PARENTHESIS:  // a narrow ")" keeps a letter or digit after it
      if (at == U_LB_ALPHABETIC || at == U_LB_NUMERIC)
        return beforeInfo.eastAsian() ? Verdict::Break : Verdict::Join;
      return Verdict::Break;
    case U_LB_INFIX_NUMERIC:  // "." keeps a letter after it; before a digit it may begin a number
      if (at == U_LB_ALPHABETIC) return Verdict::Join;
      return at == U_LB_IDEOGRAPHIC ? Verdict::Break : Verdict::AskIcu;
    case U_LB_BREAK_SYMBOLS:
      return at == U_LB_ALPHABETIC || at == U_LB_IDEOGRAPHIC ? Verdict::Break : Verdict::AskIcu;
    default:  // an ideograph, a non-starter, a closing mark or "!"
      return Verdict::Break;
  }
}

// After blanks: the class at the position and the one before the blanks
// (`first`; -1 when the blanks begin the line).
Verdict afterBlanksVerdict(int first, int at) {
  switch (first) {
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
    case U_LB_ZWSPACE:
    case kUnsettled:
      return Verdict::AskIcu;
    default:
      break;
  }
  switch (at) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_BREAK_SYMBOLS:
      return Verdict::Join;  // (not "." or ",": before a digit ICU lets them begin a number)
    default:
      break;
  }
  if (first == U_LB_OPEN_PUNCTUATION) return Verdict::Join;  // "( x": the blanks belong to the bracket
  switch (at) {
    case U_LB_OPEN_PUNCTUATION:  // a quotation mark, blanks, then a bracket: one piece
      return first == U_LB_QUOTATION ? Verdict::Join : Verdict::Break;
    case U_LB_NONSTARTER:  // a closing mark, blanks, then a non-starter: one piece
      return first == U_LB_CLOSE_PUNCTUATION || first == U_LB_CLOSE_PARENTHESIS ? Verdict::Join
                                                                                : Verdict::Break;
    case U_LB_ALPHABETIC:
    case U_LB_IDEOGRAPHIC:
    case U_LB_NUMERIC:
    case U_LB_QUOTATION:
    case U_LB_BREAK_AFTER:
    case U_LB_PREFIX_NUMERIC:
    case U_LB_POSTFIX_NUMERIC:
      return Verdict::Break;
    default:
      return Verdict::AskIcu;
  }
}

// A Shift-JIS character as a code point, through ICU's CP932 converter;
// false for bytes that are no character. Remembered per character.
bool shiftJisCodePoint(std::string_view bytes, char32_t& cp) {
  static char32_t known[0x10000];  // the code point + 1, or ~0 for none; 0 until asked
  std::size_t key = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0])
                                      : static_cast<std::size_t>(static_cast<unsigned char>(bytes[0])) << 8 |
                                            static_cast<unsigned char>(bytes[1]);
  char32_t& entry = known[key];
  if (entry == 0) {
    static thread_local std::unique_ptr<UConverter, ConverterClose> converter;
    UErrorCode error = U_ZERO_ERROR;
    if (!converter) {
      converter.reset(ucnv_open("windows-31j", &error));
      ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
      if (U_FAILURE(error)) return false;
    }
    ucnv_reset(converter.get());
    UChar units[4];
    std::int32_t made = ucnv_toUChars(converter.get(), units, 4, bytes.data(),
                                      static_cast<std::int32_t>(bytes.size()), &error);
    UChar32 value = U_SENTINEL;
    if (U_SUCCESS(error) && made > 0) {
      std::int32_t i = 0;
      U16_NEXT(units, i, made, value);
      if (i != made) value = U_SENTINEL;
    }
    entry = value < 0 ? ~char32_t{0} : static_cast<char32_t>(value) + 1;
  }
  if (entry == ~char32_t{0}) return false;
  cp = entry - 1;
  return true;
}

// The break info of the character [at, end) of a line.
BreakInfo infoAt(std::string_view line, const CharModel& model, std::size_t at, std::size_t end) {
  if (model.isUtf8()) {
    CodePoint one = decodeUtf8(line, at);
    if (!one.valid || at + one.length != end) return {BreakInfo::kNoCharacter};
    return breakInfo(static_cast<UChar32>(one.value));
  }
  // Shift-JIS characters are remembered by their bytes, each one's info in a byte.
  static std::uint8_t known[0x10000];  // 0 until asked
  std::size_t key = end - at == 1 ? static_cast<unsigned char>(line[at])
                                  : static_cast<std::size_t>(static_cast<unsigned char>(line[at])) << 8 |
                                        static_cast<unsigned char>(line[at + 1]);
  std::uint8_t& entry = known[key];
  if (entry == 0) {
    char32_t cp = 0;
    entry = shiftJisCodePoint(line.substr(at, end - at), cp) ? breakInfo(static_cast<UChar32>(cp)).bits
                                                             : BreakInfo::kNoCharacter;
  }
  return {entry};
}

}  // namespace

constexpr int kIteratorQuestions = 4;

// ICU's side of the finder: its own iterator (the shared one serves
// findLineBreaks), the line as ICU reads it, and for a line with bytes
// that are no character, the opportunities of the whole line.
struct LineBreakFinder::Icu {
  std::unique_ptr<UBreakIterator, IteratorClose> iterator;
  UText text = UTEXT_INITIALIZER;
  Utf16Line utf16;  // a Shift-JIS line, converted
  bool textSet = false;
  bool textUsable = false;
  std::vector<std::uint8_t> whole;
  bool wholeFound = false;
  int asked = 0;  // questions put to the iterator on this line
  ~Icu() { utext_close(&text); }

  // The opportunities of the whole line, found once.
  const std::vector<std::uint8_t>& wholeLine(std::string_view line, const CharModel& model, BreakRules rules,
                                             bool quoteOpen) {
    if (!wholeFound) {
      findLineBreaks(line, model, rules, true, whole, quoteOpen);
      wholeFound = true;
    }
    return whole;
  }
};

LineBreakFinder::LineBreakFinder(BreakRules rules) : rules_(rules) {}
LineBreakFinder::~LineBreakFinder() = default;

void LineBreakFinder::reset(std::string_view line, const CharModel& model, bool quoteOpen) {
  line_ = line;
  model_ = model;
  quotesTo_ = 0;
  quotes_ = quoteOpen ? 1 : 0;
  quoteOpen_ = quoteOpen;
  if (icu_) {
    icu_->textSet = false;
    icu_->wholeFound = false;
    icu_->asked = 0;
  }
}

bool LineBreakFinder::quotePairOpen(std::size_t at) {
  // The questions of a line move forward, a little back at times: count from the last.
  auto count = [&](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count(line_.begin() + static_cast<std::ptrdiff_t>(from),
                                               line_.begin() + static_cast<std::ptrdiff_t>(to), '"'));
  };
  if (at >= quotesTo_) {
    quotes_ += count(quotesTo_, at);
  } else {
    quotes_ -= count(at, quotesTo_);
  }
  quotesTo_ = at;
  return quotes_ % 2 != 0;
}

std::size_t LineBreakFinder::charStartBefore(std::size_t end, std::size_t floor) const {
  if (!model_.isUtf8()) return text::charStartBefore(line_, floor, end);
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(line_[start]) & 0xC0) == 0x80) --start;
  return start;
}

bool LineBreakFinder::codePointAt(std::size_t at, std::size_t end, char32_t& cp) const {
  if (!model_.isUtf8()) return shiftJisCodePoint(line_.substr(at, end - at), cp);
  CodePoint one = decodeUtf8(line_, at);
  cp = one.value;
  return one.valid && at + one.length == end;
}

bool LineBreakFinder::iteratorBreaks(std::size_t at) {
  if (!icu_) icu_ = std::make_unique<Icu>();
  Icu& icu = *icu_;
  // ICU may read far back for one position (a run of "-a", of " -"): a line
  // that asks more than a few is read whole, once, so every line costs
  // what its length does.
  if (++icu.asked > kIteratorQuestions) return icu.wholeLine(line_, model_, rules_, quoteOpen_)[at] != 0;
  if (!icu.iterator) {
    UErrorCode error = U_ZERO_ERROR;
    if (UBreakIterator* shared = iteratorFor(rules_)) icu.iterator.reset(ubrk_clone(shared, &error));
    if (U_FAILURE(error)) icu.iterator.reset();
    if (!icu.iterator) return false;
  }
  if (!icu.textSet) {
    icu.textSet = true;
    UErrorCode error = U_ZERO_ERROR;
    if (model_.isUtf8()) {
      utext_openUTF8(&icu.text, line_.data(), static_cast<std::int64_t>(line_.size()), &error);
      ubrk_setUText(icu.iterator.get(), &icu.text, &error);
    } else {
      icu.utf16.units.clear();
      icu.utf16.from.clear();
      if (!fromShiftJis(line_, icu.utf16)) error = U_INVALID_CHAR_FOUND;
      ubrk_setText(icu.iterator.get(), icu.utf16.units.data(),
                   static_cast<std::int32_t>(icu.utf16.units.size()), &error);
    }
    icu.textUsable = U_SUCCESS(error) && line_.size() < INT32_MAX;
  }
  if (!icu.textUsable) return false;
  std::int32_t offset = static_cast<std::int32_t>(at);
  if (!model_.isUtf8()) {
    const auto& from = icu.utf16.from;
    offset = static_cast<std::int32_t>(
        std::lower_bound(from.begin(), from.end(), static_cast<std::int32_t>(at)) - from.begin());
  }
  return ubrk_isBoundary(icu.iterator.get(), offset) != 0;
}

bool LineBreakFinder::breaksBefore(std::size_t at, std::size_t floor) {
  if (at >= line_.size()) return true;
  std::size_t end =
      model_.isUtf8()
          ? at + decodeUtf8(line_, at).length
          : at + (isLeadByte(static_cast<unsigned char>(line_[at])) && at + 1 < line_.size() ? 2 : 1);
  std::size_t start = charStartBefore(at, floor);
  BreakInfo here = infoAt(line_, model_, at, end), before = infoAt(line_, model_, start, at);
  // Asked as the whole line is read: bytes that are no character; Thai,
  // Lao, Khmer or Burmese, whose words ICU finds in a dictionary over the
  // whole run; and regional indicators, which pair from the start of their
  // run (asked one position at a time, a long run of flags would be read
  // back to its start each time).
  auto whole = [](BreakInfo info) {
    return !info.isCharacter() || info.lb() == U_LB_COMPLEX_CONTEXT || info.lb() == U_LB_REGIONAL_INDICATOR;
  };
  if (whole(here) || whole(before)) {
    if (!icu_) icu_ = std::make_unique<Icu>();
    return icu_->wholeLine(line_, model_, rules_, quoteOpen_)[at] != 0;
  }
  // The typesetters' breaks, as findLineBreaks finds them: before a quotation mark or "/", after a "/".
  if (before.lb() == U_LB_BREAK_SYMBOLS || here.lb() == U_LB_BREAK_SYMBOLS || here.lb() == U_LB_QUOTATION ||
      here.lb() == kUnsettled) {
    char32_t c = 0, previous = 0;
    (void)codePointAt(at, end, c);
    (void)codePointAt(start, at, previous);
    auto cu = static_cast<UChar32>(c), pu = static_cast<UChar32>(previous);
    if (previous == '/' && start > 0 && isBlank(static_cast<unsigned char>(line_[start - 1]))) return false;
    if ((isOpeningQuote(cu, c == '"' && quotePairOpen(at)) && isJapanese(pu)) || (c == '/' && isBlank(pu)))
      return true;
  }
  Verdict verdict = Verdict::AskIcu;
  if (before.lb() != U_LB_SPACE) {
    verdict = pairVerdict(before, here);
  } else {
    // Blanks are ' ' bytes in both encodings, never part of a Shift-JIS character.
    std::size_t blanks = start;
    while (blanks > 0 && line_[blanks - 1] == ' ') --blanks;
    if (blanks == 0) {
      verdict = afterBlanksVerdict(-1, here.lb());
    } else {
      // The line's start is a floor too: the bytes before the blanks are
      // read back to a byte that ends a character.
      BreakInfo first = infoAt(line_, model_, charStartBefore(blanks, 0), blanks);
      if (first.isCharacter()) verdict = afterBlanksVerdict(first.lb(), here.lb());
    }
  }
  if (verdict != Verdict::AskIcu) return verdict == Verdict::Break;
  return iteratorBreaks(at);
}

void findLineBreaks(std::string_view line, const CharModel& model, BreakRules rules, bool typesetterBreaks,
                    std::vector<std::uint8_t>& at, bool quoteOpen) {
  at.assign(line.size() + 1, 0);
  at[line.size()] = 1;
  if (line.empty()) return;
  static thread_local Utf16Line text;
  text.units.clear();
  text.from.clear();
  if (model.isUtf8()) {
    fromUtf8(line, text);
  } else if (!fromShiftJis(line, text)) {
    return;
  }
  auto length = static_cast<std::int32_t>(text.units.size());
  auto byteOf = [&](std::int32_t unit) {
    return unit < length ? static_cast<std::size_t>(text.from[static_cast<std::size_t>(unit)]) : line.size();
  };
  if (UBreakIterator* it = iteratorFor(rules)) {
    UErrorCode error = U_ZERO_ERROR;
    ubrk_setText(it, text.units.data(), length, &error);
    if (U_SUCCESS(error)) {
      for (std::int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) at[byteOf(b)] = 1;
    }
  }
  if (!typesetterBreaks) return;
  bool pairOpen = quoteOpen;  // an ASCII '"' opened a pair not yet closed
  bool pathStart = false;     // the previous character is a "/" after a blank
  UChar32 previous = 0;
  for (std::int32_t i = 0; i < length;) {
    std::int32_t start = i;
    UChar32 c;
    U16_NEXT(text.units.data(), i, length, c);
    if (pathStart) {
      at[byteOf(start)] = 0;  // "/ etc" would cut the path at its root
    } else if (start > 0 &&
               ((isOpeningQuote(c, pairOpen) && isJapanese(previous)) || (c == '/' && isBlank(previous)))) {
      at[byteOf(start)] = 1;
    }
    pathStart = c == '/' && isBlank(previous);
    if (c == '"') pairOpen = !pairOpen;
    previous = c;
  }
}

std::size_t lastFreshStart(std::string_view line, const CharModel& model, std::size_t from,
                           std::size_t before, bool urlSearch) {
  std::size_t found = std::string_view::npos;
  bool searchMayBegin = false;  // after the character before
  for (std::size_t p = from; p < line.size() && p <= before;) {
    std::size_t end = p + 1;
    if (model.isUtf8()) {
      CodePoint one = decodeUtf8(line, p);
      if (one.valid) end = p + one.length;
    } else if (isLeadByte(static_cast<unsigned char>(line[p])) && p + 1 < line.size()) {
      end = p + 2;
    }
    BreakInfo info = infoAt(line, model, p, end);
    bool plain = false;
    switch (info.isCharacter() ? info.lb() : -1) {
      case U_LB_ALPHABETIC:
      case U_LB_IDEOGRAPHIC:
      case U_LB_HEBREW_LETTER:
      case U_LB_H2:
      case U_LB_H3:
        plain = true;
        break;
      default:
        break;
    }
    if (plain && p > from && (searchMayBegin || !urlSearch)) found = p;
    searchMayBegin = endsUrlRuns(static_cast<unsigned char>(line[p]));
    p = end;
  }
  return found;
}

}  // namespace quillo::text
