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

namespace {

// One input line being filled: the line being built, the tokens held back
// (line-end forbidden ones, which go wherever the token after them goes)
// and where the input has been read to.
class LineFiller {
 public:
  LineFiller(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& format,
             KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls)
      : input_(input),
        prefixes_(prefixes),
        tabs_(format.tabs),
        tables_(tables),
        model_(tables.model),
        sink_(sink),
        wideWordsStay_(wholeUrls),
        line_(scratch.building),
        held_(scratch.held),
        url_(wholeUrls ? text::nextUrlSpan(input, 0, model_) : text::UrlSpan{}) {
    line_ = prefixes.first;
    held_.clear();
    lineColumns_ = text::columnsOf(line_, model_);
    continuationColumns_ = text::columnsOf(prefixes.continuation, model_);
    // A line the prefix fills has no column to break at.
    rp_ = prefixFillsLine(prefixes.first, lineColumns_, format.rp) ? INT64_MAX / 2 : format.rp;
    bare_ = line_.size();
  }

  // Fills and hands over one output line; true while the input goes on.
  bool fillOneLine() {
    Ending end = fillUntilFull();
    bool tokenUsed = false;
    if (held_.empty() && inList(tables_.lineHeadForbidden, end.token)) {
      // A closing mark that does not fit is pulled onto the line.
      while (inList(tables_.lineHeadForbidden, end.token)) {
        lineColumns_ += appendExpanded(line_, end.token.text, lineColumns_, tabs_, model_);
        end.token = next();
      }
      end.columns = end.token.endOfLine ? 0 : text::columnsOf(end.token.text, model_);
    } else if (end.token.endOfLine) {
      flushHeld();
      tokenUsed = true;
    }
    std::size_t kept = text::trimRight(line_).size();
    lineColumns_ -= line_.size() - kept;  // blanks are one column each
    line_.resize(kept);
    // A line before a word no line can hold was not cut short.
    bool cutShort =
        end.brokenEarly && !(wideWordsStay_ && !end.token.endOfLine && tooWideForAnyLine(end.columns));
    sink_.take(sink_.context, line_, lineColumns_, cutShort);
    bool carried = !tokenUsed && !end.token.endOfLine;
    line_ = prefixes_.continuation;
    bare_ = line_.size();
    lineColumns_ = continuationColumns_;
    flushHeld();
    if (carried) {
      line_.append(end.token.text);
      lineColumns_ += end.columns;
    }
    return carried;
  }

 private:
  // Why a line stopped: the token in hand (the end of the input, or one
  // that did not fit), its columns, and whether it did not fit.
  struct Ending {
    Token token;
    std::size_t columns = 0;
    bool brokenEarly = false;
  };

  // The next token; a URL (with whole URLs) is one.
  Token next() {
    if (position_ != url_.start) return nextToken(input_.substr(0, url_.start), position_, model_);
    Token whole{input_.substr(url_.start, url_.end - url_.start), false};
    position_ = url_.end;
    url_ = text::nextUrlSpan(input_, position_, model_);
    return whole;
  }

  void flushHeld() {
    line_.append(held_);
    lineColumns_ += heldColumns_;
    held_.clear();
    heldColumns_ = 0;
  }

  // Whether `columns` can never fit behind the continuation prefix.
  bool tooWideForAnyLine(std::size_t columns) const {
    return static_cast<std::int64_t>(continuationColumns_ + columns) > rp_;
  }

  // With the mail rules a word too wide for a line of its own is put on
  // the line that has nothing yet, never behind an empty one.
  bool staysOnBareLine() const { return wideWordsStay_ && line_.size() == bare_ && held_.empty(); }

  // Places tokens, plain runs whole, until one does not fit or the input ends.
  Ending fillUntilFull() {
    Ending end;
    for (;;) {
      std::int64_t room = rp_ - static_cast<std::int64_t>(lineColumns_);
      if (held_.empty() && room > 0) {
        PlainRun run =
            plainRun(input_.substr(0, url_.start), position_, static_cast<std::size_t>(room), tables_);
        line_.append(input_.substr(position_, run.end - position_));
        lineColumns_ += run.columns;
        position_ = run.end;
        if (run.stop != 0) {  // the token that ends the line, already measured
          end.token = Token{input_.substr(position_, run.stop), false};
          position_ += run.stop;
          end.columns = run.stopColumns;
          if (!staysOnBareLine()) {
            end.brokenEarly = true;
            return end;
          }
          lineColumns_ += appendExpanded(line_, end.token.text, lineColumns_, tabs_, model_, end.columns);
          continue;
        }
      }
      end.token = next();
      if (end.token.endOfLine) return end;
      end.columns = text::columnsOf(end.token.text, model_);
      if (static_cast<std::int64_t>(lineColumns_ + heldColumns_ + end.columns) > rp_ && !staysOnBareLine()) {
        end.brokenEarly = true;
        return end;
      }
      if (inList(tables_.lineEndForbidden, end.token)) {
        held_.append(end.token.text);
        heldColumns_ += end.columns;
      } else {
        flushHeld();
        lineColumns_ += appendExpanded(line_, end.token.text, lineColumns_, tabs_, model_, end.columns);
      }
    }
  }

  std::string_view input_;
  const LinePrefixes& prefixes_;
  std::int16_t tabs_;
  KinsokuTables& tables_;
  const text::CharModel& model_;
  LineSink sink_;
  bool wideWordsStay_;
  std::string& line_;
  std::string& held_;
  text::UrlSpan url_;  // the next URL: tokens and plain runs stop at its start
  std::size_t position_ = 0;
  // Columns of the line and of the held tokens; bytes, in Shift-JIS.
  std::size_t lineColumns_ = 0;
  std::size_t heldColumns_ = 0;
  std::size_t continuationColumns_ = 0;
  std::int64_t rp_ = 0;
  std::size_t bare_ = 0;  // the line's size while it holds only its prefix
};

}  // namespace

void fillText(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& format,
              KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls) {
  LineFiller filler(input, prefixes, format, tables, scratch, sink, wholeUrls);
  while (filler.fillOneLine()) {
  }
}

}  // namespace quillo::postprocess
