#include "postprocess/fill_line.h"

#include "driver/text_file.h"
#include "postprocess/diagnostics.h"
#include "postprocess/messages.h"
#include "text/strings.h"

namespace quillo::postprocess {
namespace {

bool inList(const text::CharTable& table, const Token& token) {
  return !token.endOfLine && text::contains(table, token.text);
}

}  // namespace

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

void fillLine(PostRun& run) {
  const config::FormatSettings& f = run.program.settings.format;
  PostState& s = run.state;
  text::useList(run.lineHead, f.rs);
  if (text::useList(run.lineEnd, f.re)) plainPairTable(run.lineEnd, *run.plainPairs);

  std::string& prefix = run.prefix;
  std::string& line = run.building;
  std::string& held = run.held;
  prefix.clear();
  std::int64_t indent = std::int64_t{f.inds} * s.indentLevel;
  if (indent > 0) prefix.assign(static_cast<std::size_t>(indent), ' ');
  if (s.quoteLevel != 0 && s.numbering) {
    logProblem(run, kQuoteAndNumber, s.outputLines);
  } else if (s.quoteLevel != 0) {
    prefix += text::repeatText(f.refs, s.quoteLevel);
  } else if (s.numbering) {
    prefix += text::padLeft(text::formatNumber(s.itemCounters[s.indentLevel]), 2);
    prefix += ". ";
  }
  line = prefix;
  held.clear();
  // Continuation lines of a numbered item line up under its text.
  if (s.numbering) prefix.assign(line.size(), ' ');

  const std::int64_t rp = f.rp;
  const std::int64_t tooLong = rp + f.rpa;
  const std::int64_t tooShort = rp - f.rpm;
  std::size_t position = 0;
  bool carried;
  do {
    Token token;
    bool brokenEarly = false;  // a token did not fit
    for (;;) {
      std::int64_t room = rp - static_cast<std::int64_t>(line.size());
      if (held.empty() && room > 0) {
        std::size_t end = plainRunEnd(run.line, position, static_cast<std::size_t>(room), run.lineEnd,
                                      run.plainPairs->data());
        line.append(run.line.substr(position, end - position));
        position = end;
      }
      token = nextToken(run.line, position);
      if (token.endOfLine) break;
      if (static_cast<std::int64_t>(line.size() + held.size() + token.text.size()) > rp) {
        brokenEarly = true;
        break;
      }
      if (inList(run.lineEnd, token)) {
        held.append(token.text);
      } else {
        line.append(held);
        held.clear();
        appendExpanded(line, token.text, line.size(), f.tabs);
      }
    }
    bool tokenUsed = false;
    if (held.empty() && inList(run.lineHead, token)) {
      while (inList(run.lineHead, token)) {
        appendExpanded(line, token.text, line.size(), f.tabs);
        token = nextToken(run.line, position);
      }
    } else if (token.endOfLine) {
      line.append(held);
      held.clear();
      tokenUsed = true;
    }
    line.resize(text::trimRight(line).size());
    driver::writeText(run.output, line);
    driver::writeLineEnd(run.output);
    ++s.outputLines;
    auto length = static_cast<std::int64_t>(line.size());
    if (length >= tooLong) {
      logProblem(run, kLineTooLong, s.outputLines);
    } else if (brokenEarly && length <= tooShort) {
      logProblem(run, kLineTooShort, s.outputLines);
    }
    carried = !tokenUsed && !token.endOfLine;
    line = prefix;
    line.append(held);
    held.clear();
    if (carried) line.append(token.text);
  } while (carried);
  s.numbering = false;
}

}  // namespace quillo::postprocess
