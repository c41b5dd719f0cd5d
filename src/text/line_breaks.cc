#include "text/line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <memory>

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

// Japanese text: wide, full-width or half-width, and not an opening bracket
// or quotation mark itself, after which nothing may break.
bool isJapanese(UChar32 c) {
  auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (width != U_EA_WIDE && width != U_EA_FULLWIDTH && width != U_EA_HALFWIDTH) return false;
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

}  // namespace

void findLineBreaks(std::string_view line, const CharModel& model, BreakRules rules, bool typesetterBreaks,
                    std::vector<std::uint8_t>& at) {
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
  bool pairOpen = false;   // an ASCII '"' opened a pair not yet closed
  bool pathStart = false;  // the previous character is a "/" after a blank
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

}  // namespace quillo::text
