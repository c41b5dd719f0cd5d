#include "preprocess/line_joining.h"

#include <algorithm>
#include <span>

#include "text/sjis.h"
#include "text/url_span.h"
#include "text/utf8_text.h"

namespace quillo::preprocess {
namespace {

constexpr std::size_t kWidestWrap = 80;
constexpr std::size_t kNarrowestWrap = 40;
constexpr std::size_t kWrapSlack = 10;

// List markers, as UTF-8 and as Shift-JIS: ・ ● ○ ■ ※.
constexpr std::string_view kMarkersUtf8[] = {"・", "●", "○", "■", "※"};
constexpr std::string_view kMarkersSjis[] = {"\x81\x45", "\x81\x9C", "\x81\x9B", "\x81\xA1", "\x81\xA6"};

bool startsList(std::string_view text, const text::CharModel& model) {
  unsigned char c = static_cast<unsigned char>(text[0]);
  if ((c == '-' || c == '*' || c == '+') && (text.size() == 1 || text[1] == ' ' || text[1] == '\t'))
    return true;
  if (text::isDigit(c)) {
    std::size_t i = 0;
    while (i < text.size() && text::isDigit(static_cast<unsigned char>(text[i]))) ++i;
    return i < text.size() && (text[i] == '.' || text[i] == ')');
  }
  for (std::string_view marker : model.isUtf8() ? std::span(kMarkersUtf8) : std::span(kMarkersSjis)) {
    if (text.starts_with(marker)) return true;
  }
  return false;
}

// A character of a Latin-script sentence, whose words blanks separate:
// ASCII, or a Latin letter that is not full-width (café).
bool isNarrow(std::string_view c, const text::CharModel& model) {
  if (c.empty()) return false;
  if (static_cast<unsigned char>(c[0]) < 0x80) return true;
  return model.isUtf8() && text::isLatinLetter(c);
}

std::string_view lastChar(std::string_view s, const text::CharModel& model) {
  std::size_t position = 0;
  std::string_view last;
  for (std::string_view c; !(c = text::nextChar(s, position, model)).empty();) last = c;
  return last;
}

}  // namespace

void noteWidth(WrapWidths& widths, std::size_t depth, std::size_t columns) {
  if (columns > kWidestWrap) return;
  std::size_t& widest = widths.widest[depth];
  widest = std::max(widest, columns);
}

// The columns of the first word of `text`: its narrow characters up to a
// blank, or its first wide character.
std::size_t firstWordColumns(std::string_view text, const text::CharModel& model) {
  std::size_t position = 0;
  std::size_t columns = 0;
  for (std::string_view c; !(c = text::nextChar(text, position, model)).empty() && c != " ";) {
    if (!isNarrow(c, model)) return columns == 0 ? text::columnsOf(c, model) : columns;
    columns += 1;
  }
  return columns;
}

bool joins(const WrapWidths& widths, const JoinLine& first, const JoinLine& next,
           const text::CharModel& model) {
  if (first.depth != next.depth || first.text.empty() || next.text.empty()) return false;
  auto found = widths.widest.find(first.depth);
  if (found == widths.widest.end() || found->second < kNarrowestWrap) return false;
  // Wrapped: near the widest, or the next line's first word would not have
  // fitted behind it.
  std::size_t widest = found->second;
  if (first.columns + kWrapSlack < widest &&
      first.columns + 1 + firstWordColumns(next.text, model) <= widest) {
    return false;
  }
  if (first.text.find('\t') != std::string_view::npos || next.text.find('\t') != std::string_view::npos) {
    return false;
  }
  char c = next.text[0];
  if (c == ' ' || c == '@' || c == '|' || isSignatureSeparator(next.text) ||
      isSignatureSeparator(first.text)) {
    return false;
  }
  return !startsList(next.text, model);
}

// Whether a URL or mail address ends `line`.
bool endsInUrl(std::string_view line, const text::CharModel& model) {
  for (text::UrlSpan span = text::nextUrlSpan(line, 0, model); span.start != std::string_view::npos;
       span = text::nextUrlSpan(line, span.end, model)) {
    if (span.end == line.size()) return true;
  }
  return false;
}

std::string_view seamBetween(std::string_view line, std::string_view next, const text::CharModel& model) {
  if (line.empty() || line.back() == ' ') return {};
  // A URL keeps a blank on either side, or it would run into the text.
  if (text::nextUrlSpan(next, 0, model).start == 0 || endsInUrl(line, model)) return " ";
  std::size_t position = 0;
  std::string_view first = text::nextChar(next, position, model);
  return isNarrow(lastChar(line, model), model) && isNarrow(first, model) ? " " : "";
}

}  // namespace quillo::preprocess
