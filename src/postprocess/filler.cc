#include "postprocess/filler.h"

#include "postprocess/plain_run.h"
#include "postprocess/tokenizer.h"
#include "text/strings.h"
#include "text/url_span.h"

namespace quillo::postprocess {
namespace {

bool inList(const text::CharTable& table, const Token& token) {
  return !token.endOfLine && text::contains(table, token.text);
}

}  // namespace

void setLinePrefixes(LinePrefixes& p, const config::FormatSettings& format, std::int16_t indentLevel,
                     std::int16_t quoteLevel, bool numbering, std::int16_t itemNumber) {
  std::int64_t indent = std::int64_t{format.inds} * indentLevel;
  p.first.assign(indent > 0 ? static_cast<std::size_t>(indent) : 0, ' ');
  if (quoteLevel != 0 && !numbering) {
    for (std::int16_t i = 0; i < quoteLevel; ++i) p.first.append(format.refs);
  } else if (numbering && quoteLevel == 0) {
    p.first += text::padLeft(text::formatNumber(itemNumber), 2);
    p.first += ". ";
    p.continuation.assign(p.first.size(), ' ');
    return;
  }
  p.continuation = p.first;
}

std::size_t appendExpanded(std::string& out, std::string_view token, std::size_t column, std::int16_t tabs,
                           const text::CharModel& model, std::size_t columns) {
  if (token == (model.isUtf8() ? std::string_view("\xE3\x80\x80") : std::string_view("\x81\x40"))) {
    out.append("  ");
    return 2;
  }
  if (token == "\t") {
    std::size_t width = tabs < 1 ? 1 : static_cast<std::size_t>(tabs);
    out.append(width - column % width, ' ');
    return width - column % width;
  }
  out.append(token);
  return columns != kUnmeasured ? columns : text::columnsOf(token, model);
}

void fillText(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& f,
              KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls) {
  // With the mail rules a word too wide for a line of its own is put on
  // the line that has nothing yet, never behind an empty one.
  const bool wideWordsStay = wholeUrls;
  const text::CharModel& model = tables.model;
  // The next URL: tokens and plain runs stop at its start, and it is one
  // token. Without one, the line is never cut short.
  text::UrlSpan url = wholeUrls ? text::nextUrlSpan(input, 0, model) : text::UrlSpan{};
  auto next = [&](std::size_t& at) {
    if (at != url.start) return nextToken(input.substr(0, url.start), at, model);
    Token whole{input.substr(url.start, url.end - url.start), false};
    at = url.end;
    url = text::nextUrlSpan(input, at, model);
    return whole;
  };
  std::string& line = scratch.building;
  std::string& held = scratch.held;
  line = prefixes.first;
  held.clear();
  // Columns of the line and of the held tokens; bytes, in Shift-JIS.
  std::size_t lineColumns = text::columnsOf(line, model);
  std::size_t heldColumns = 0;
  const std::size_t continuationColumns = text::columnsOf(prefixes.continuation, model);
  // A line the prefix fills has no column to break at.
  const std::int64_t rp = prefixFillsLine(prefixes.first, lineColumns, f.rp) ? INT64_MAX / 2 : f.rp;
  std::size_t position = 0;
  bool carried;
  std::size_t bare = prefixes.first.size();  // the line's size while it holds only its prefix
  // Whether `columns` can never fit behind the continuation prefix.
  auto tooWideForAnyLine = [&](std::size_t columns) {
    return static_cast<std::int64_t>(continuationColumns + columns) > rp;
  };
  do {
    Token token;
    std::size_t tokenColumns = 0;
    bool brokenEarly = false;  // a token did not fit
    for (;;) {
      std::int64_t room = rp - static_cast<std::int64_t>(lineColumns);
      if (held.empty() && room > 0) {
        PlainRun run = plainRun(input.substr(0, url.start), position, static_cast<std::size_t>(room), tables);
        line.append(input.substr(position, run.end - position));
        lineColumns += run.columns;
        position = run.end;
        if (run.stop != 0) {  // the token that ends the line, already measured
          token = Token{input.substr(position, run.stop), false};
          position += run.stop;
          tokenColumns = run.stopColumns;
          if (!(wideWordsStay && line.size() == bare)) {
            brokenEarly = true;
            break;
          }
          lineColumns += appendExpanded(line, token.text, lineColumns, f.tabs, model, tokenColumns);
          continue;
        }
      }
      token = next(position);
      if (token.endOfLine) break;
      tokenColumns = text::columnsOf(token.text, model);
      if (static_cast<std::int64_t>(lineColumns + heldColumns + tokenColumns) > rp &&
          !(wideWordsStay && line.size() == bare && held.empty())) {
        brokenEarly = true;
        break;
      }
      if (inList(tables.lineEndForbidden, token)) {
        held.append(token.text);
        heldColumns += tokenColumns;
      } else {
        line.append(held);
        lineColumns += heldColumns;
        held.clear();
        heldColumns = 0;
        lineColumns += appendExpanded(line, token.text, lineColumns, f.tabs, model, tokenColumns);
      }
    }
    bool tokenUsed = false;
    if (held.empty() && inList(tables.lineHeadForbidden, token)) {
      while (inList(tables.lineHeadForbidden, token)) {
        lineColumns += appendExpanded(line, token.text, lineColumns, f.tabs, model);
        token = next(position);
      }
      tokenColumns = token.endOfLine ? 0 : text::columnsOf(token.text, model);
    } else if (token.endOfLine) {
      line.append(held);
      lineColumns += heldColumns;
      held.clear();
      heldColumns = 0;
      tokenUsed = true;
    }
    std::size_t kept = text::trimRight(line).size();
    lineColumns -= line.size() - kept;  // blanks are one column each
    line.resize(kept);
    // A line before a word no line can hold was not cut short.
    bool short_ = brokenEarly && !(wideWordsStay && !token.endOfLine && tooWideForAnyLine(tokenColumns));
    sink.take(sink.context, line, lineColumns, short_);
    carried = !tokenUsed && !token.endOfLine;
    line = prefixes.continuation;
    bare = line.size();
    lineColumns = continuationColumns;
    line.append(held);
    lineColumns += heldColumns;
    held.clear();
    heldColumns = 0;
    if (carried) {
      line.append(token.text);
      lineColumns += tokenColumns;
    }
  } while (carried);
}

}  // namespace quillo::postprocess
