#include "postprocess/filler.h"

#include "postprocess/tokenizer.h"
#include "text/strings.h"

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

void appendExpanded(std::string& out, std::string_view token, std::size_t column, std::int16_t tabs) {
  if (token == "\x81\x40") {
    out.append("  ");
  } else if (token == "\t") {
    std::size_t width = tabs < 1 ? 1 : static_cast<std::size_t>(tabs);
    out.append(width - column % width, ' ');
  } else {
    out.append(token);
  }
}

void fillText(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& f,
              const KinsokuTables& tables, FillScratch& scratch, LineSink sink) {
  std::string& line = scratch.building;
  std::string& held = scratch.held;
  line = prefixes.first;
  held.clear();
  const std::int64_t rp = f.rp;
  std::size_t position = 0;
  bool carried;
  do {
    Token token;
    bool brokenEarly = false;  // a token did not fit
    for (;;) {
      std::int64_t room = rp - static_cast<std::int64_t>(line.size());
      if (held.empty() && room > 0) {
        std::size_t end = plainRunEnd(input, position, static_cast<std::size_t>(room), tables);
        line.append(input.substr(position, end - position));
        position = end;
      }
      token = nextToken(input, position);
      if (token.endOfLine) break;
      if (static_cast<std::int64_t>(line.size() + held.size() + token.text.size()) > rp) {
        brokenEarly = true;
        break;
      }
      if (inList(tables.lineEnd, token)) {
        held.append(token.text);
      } else {
        line.append(held);
        held.clear();
        appendExpanded(line, token.text, line.size(), f.tabs);
      }
    }
    bool tokenUsed = false;
    if (held.empty() && inList(tables.lineHead, token)) {
      while (inList(tables.lineHead, token)) {
        appendExpanded(line, token.text, line.size(), f.tabs);
        token = nextToken(input, position);
      }
    } else if (token.endOfLine) {
      line.append(held);
      held.clear();
      tokenUsed = true;
    }
    line.resize(text::trimRight(line).size());
    sink.take(sink.context, line, brokenEarly);
    carried = !tokenUsed && !token.endOfLine;
    line = prefixes.continuation;
    line.append(held);
    held.clear();
    if (carried) line.append(token.text);
  } while (carried);
}

}  // namespace quillo::postprocess
