#include "preprocess/line_joining.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "text/list_marker.h"
#include "text/sjis.h"
#include "text/url_span.h"
#include "text/utf8_text.h"

namespace quillo::preprocess {
namespace {

constexpr std::size_t kNarrowestWrap = 40;
constexpr std::size_t kWrapSlack = 10;
constexpr int kFieldLabel = 6;  // characters a field's label may have

// What ends a sentence, and what may close after it, as UTF-8 and as
// Shift-JIS: 。．！？ and 」』）.
constexpr std::string_view kStopsUtf8[] = {
    "\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBC\x81", "\xEF\xBC\x9F", ".", "!", "?"};
constexpr std::string_view kStopsSjis[] = {"\x81\x42", "\x81\x44", "\x81\x49", "\x81\x48", ".", "!", "?"};
constexpr std::string_view kClosersUtf8[] = {"\xE3\x80\x8D", "\xE3\x80\x8F", "\xEF\xBC\x89", ")", "\"", "'"};
constexpr std::string_view kClosersSjis[] = {"\x81\x76", "\x81\x78", "\x81\x6A", ")", "\"", "'"};

// A field of a notice, "日時：…" or "Date: …": a short label and a colon.
bool startsField(std::string_view text, const text::CharModel& model) {
  std::size_t position = 0;
  std::string_view colon = model.isUtf8() ? "\xEF\xBC\x9A" : "\x81\x46";  // ：
  for (int count = 0; count <= kFieldLabel; ++count) {
    std::string_view c = text::nextChar(text, position, model);
    if (c.empty() || c == " " || c == "\t") return false;
    if (count > 0 && (c == colon || (c == ":" && position < text.size() && text[position] == ' ')))
      return true;
  }
  return false;
}

bool startsList(std::string_view text, const text::CharModel& model) {
  return text::listMarkerAt(text, model).isItem;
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

namespace {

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

// The widest line at the lines' depth, when that depth was wrapped.
std::optional<std::size_t> wrapWidth(const WrapWidths& widths, std::size_t depth) {
  auto found = widths.widest.find(depth);
  if (found == widths.widest.end() || found->second < kNarrowestWrap) return std::nullopt;
  return found->second;
}

// Whether `next` may go on from `first` at all: the same depth, both with
// text, and `next` no start of its own.
bool mayContinue(const JoinLine& first, const JoinLine& next, const text::CharModel& model) {
  if (first.depth != next.depth || first.text.empty() || next.text.empty()) return false;
  auto holdsTab = [](const JoinLine& l) {
    return l.tabElsewhere || l.text.find('\t') != std::string_view::npos;
  };
  if (holdsTab(first) || holdsTab(next)) return false;
  auto separates = [](const JoinLine& l) { return !l.partial && isSignatureSeparator(l.text); };
  char c = next.text[0];
  if (c == ' ' || c == '@' || c == '|' || separates(next) || separates(first)) return false;
  return !startsList(next.text, model) && !startsField(next.text, model);
}

bool isLong(const JoinLine& line, std::size_t widest) { return line.columns + kWrapSlack >= widest; }
bool isTail(const JoinLine& line, std::size_t widest) { return line.columns * 3 <= widest; }

}  // namespace

bool joins(const WrapWidths& widths, const JoinLine& first, const JoinLine& next,
           const text::CharModel& model) {
  std::optional<std::size_t> widest = wrapWidth(widths, first.depth);
  if (!widest || !mayContinue(first, next, model)) return false;
  // Wrapped: near the widest, or the next line's first word would not have
  // fitted behind it.
  return isLong(first, *widest) || first.columns + 1 + firstWordColumns(next.text, model) > *widest;
}

namespace {

// Whether `text` ends a sentence: 。．！？ or . ! ? before any closing
// brackets and quotation marks.
bool endsSentence(std::string_view text, const text::CharModel& model) {
  std::vector<std::string_view> chars;
  std::size_t position = 0;
  for (std::string_view c; !(c = text::nextChar(text, position, model)).empty();) chars.push_back(c);
  std::span<const std::string_view> closers =
      model.isUtf8() ? std::span(kClosersUtf8) : std::span(kClosersSjis);
  std::span<const std::string_view> stops = model.isUtf8() ? std::span(kStopsUtf8) : std::span(kStopsSjis);
  while (!chars.empty() && std::find(closers.begin(), closers.end(), chars.back()) != closers.end())
    chars.pop_back();
  return !chars.empty() && std::find(stops.begin(), stops.end(), chars.back()) != stops.end();
}

}  // namespace

bool joinsComb(const WrapWidths& widths, const CombState& comb, const JoinLine& first, const JoinLine& next,
               const text::CharModel& model) {
  if (!wrapWidth(widths, first.depth) || !comb.lastIsTail || !mayContinue(first, next, model)) return false;
  // Known to be a comb, every tail goes on; a tail that stops in the middle
  // of a sentence is one.
  return comb.inComb || !endsSentence(first.text, model);
}

void noteJoin(CombState& comb, const WrapWidths& widths, const JoinLine& first, const JoinLine& next,
              bool joined, bool byComb) {
  std::optional<std::size_t> widest = wrapWidth(widths, next.depth);
  comb.inComb = joined && (byComb || comb.inComb);
  comb.lastIsTail = joined && widest && isLong(first, *widest) && isTail(next, *widest);
}

namespace {

// Whether a URL or mail address ends `line`.
bool endsInUrl(std::string_view line, const text::CharModel& model) {
  for (text::UrlSpan span = text::nextUrlSpan(line, 0, model); span.start != std::string_view::npos;
       span = text::nextUrlSpan(line, span.end, model)) {
    if (span.end == line.size()) return true;
  }
  return false;
}

}  // namespace

std::string_view seamBetween(std::string_view line, std::string_view next, const text::CharModel& model) {
  if (line.empty() || line.back() == ' ') return {};
  // A URL keeps a blank on either side, or it would run into the text.
  if (text::nextUrlSpan(next, 0, model).start == 0 || endsInUrl(line, model)) return " ";
  std::size_t position = 0;
  std::string_view first = text::nextChar(next, position, model);
  // The next line's first character first: the line's last is found by
  // walking the whole line.
  return isNarrow(first, model) && isNarrow(lastChar(line, model), model) ? " " : "";
}

}  // namespace quillo::preprocess
