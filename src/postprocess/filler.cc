#include "postprocess/filler.h"

#include <algorithm>

#include "postprocess/plain_run.h"
#include "postprocess/tokenizer.h"
#include "text/line_breaks.h"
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

// One input line filled at the opportunities of UAX #14: tokens are placed
// until one passes the column, and the line ends at the last token start
// there that may begin a line. ICU is asked only of a line that needs a break.
class OpportunityFiller {
 public:
  OpportunityFiller(std::string_view input, const LinePrefixes& prefixes,
                    const config::FormatSettings& format, KinsokuTables& tables, FillScratch& scratch,
                    LineSink sink, bool wholeUrls)
      : input_(input),
        prefixes_(prefixes),
        tabs_(format.tabs),
        tables_(tables),
        model_(tables.model),
        sink_(sink),
        line_(scratch.building),
        starts_(scratch.tokenStarts),
        urlStarts_(scratch.urlStarts),
        opportunities_(scratch.opportunities),
        placed_(scratch.placed) {
    starts_.clear();
    urlStarts_.clear();
    opportunities_.clear();
    text::UrlSpan url = wholeUrls ? text::nextUrlSpan(input, 0, model_) : text::UrlSpan{};
    for (std::size_t position = 0; position < input.size();) {
      starts_.push_back(position);
      if (position == url.start) {
        urlStarts_.push_back(position);
        position = url.end;
        url = text::nextUrlSpan(input, position, model_);
      } else {
        nextToken(input.substr(0, url.start), position, model_);
      }
    }
    count_ = starts_.size();
    starts_.push_back(input.size());
    urlStarts_.push_back(std::string_view::npos);
    line_ = prefixes.first;
    lineColumns_ = text::columnsOf(line_, model_);
    continuationColumns_ = text::columnsOf(prefixes.continuation, model_);
    rp_ = prefixFillsLine(prefixes.first, lineColumns_, format.rp) ? INT64_MAX / 2 : format.rp;
  }

  void fill() {
    for (std::size_t first = 0;;) {
      placed_.clear();
      bare_ = line_.size();
      if (std::size_t at = breakAfterPlainRun(first); at != 0) {
        hand(true, at);
        first = at;
        continue;
      }
      std::size_t t = first;
      for (; t < count_; ++t) {
        placed_.emplace_back(line_.size(), lineColumns_);
        place(t);
        if (static_cast<std::int64_t>(lineColumns_) > rp_) break;
      }
      if (t == count_) {
        hand(false, count_);
        return;
      }
      std::size_t resume = t + 1;
      // A closing mark that does not fit is pulled onto the line, with those after it.
      bool hangs = t > first && inList(tables_.lineHeadForbidden, t);
      if (hangs) {
        while (resume < count_ && inList(tables_.lineHeadForbidden, resume)) place(resume++);
      }
      if (!hangs || (resume < count_ && !mayBegin(resume))) {
        std::size_t last = t;
        while (last > first && !mayBegin(last)) --last;
        // Blanks alone before it (an indented line's first word) are no line.
        if (last > first &&
            text::trimRight(std::string_view(line_).substr(0, placed_[last - first].first)).size() <= bare_) {
          last = first;
        }
        if (last > first) {
          line_.resize(placed_[last - first].first);
          lineColumns_ = placed_[last - first].second;
          resume = last;
        } else {
          // No opportunity on the line: the word stands whole.
          while (resume < count_ && !mayBegin(resume)) place(resume++);
        }
      }
      hand(true, resume);
      if (resume == count_) return;
      first = resume;
    }
  }

 private:
  std::string_view token(std::size_t t) const {
    return input_.substr(starts_[t], starts_[t + 1] - starts_[t]);
  }

  // The common line, settled without placing token by token: one plain run
  // (plain_run.h) from `first` up to a token that does not fit and may
  // begin the next line, which the slow way would break before too. The
  // index of that token, or 0 with the line as it was.
  std::size_t breakAfterPlainRun(std::size_t first) {
    std::size_t from = starts_[first];
    while (urlStarts_[url_] < from) ++url_;
    std::int64_t room = rp_ - static_cast<std::int64_t>(lineColumns_);
    if (room <= 0 || first >= count_) return 0;
    PlainRun run =
        plainRun(input_.substr(0, urlStarts_[url_]), from, static_cast<std::size_t>(room), tables_);
    if (run.stop == 0 || run.end == from) return 0;
    auto at =
        static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), run.end) - starts_.begin());
    if (at >= count_ || starts_[at] != run.end) return 0;
    std::size_t columns = lineColumns_;
    line_.append(input_.substr(from, run.end - from));
    lineColumns_ += run.columns;
    // The run holds no line-end forbidden token, so the one before `at` allows the break.
    if (!mayBegin(at) || text::trimRight(std::string_view(line_)).size() <= bare_) {
      line_.resize(bare_);
      lineColumns_ = columns;
      return 0;
    }
    return at;
  }

  bool inList(const text::CharTable& table, std::size_t t) const { return text::contains(table, token(t)); }

  bool isBlank(std::size_t t) const {
    std::string_view s = token(t);
    return s == " " || s == "\t" || s == (model_.isUtf8() ? std::string_view("\xE3\x80\x80") : "\x81\x40");
  }

  // Whether a line may begin with token t (0 < t < count_): UAX #14 has an
  // opportunity there and the kinsoku lists and blanks do not forbid it.
  bool mayBegin(std::size_t t) {
    if (opportunities_.empty()) {
      text::findLineBreaks(input_, model_, text::BreakRules::JapaneseStrict, true, opportunities_);
    }
    return opportunities_[starts_[t]] != 0 && !isBlank(t) && !inList(tables_.lineHeadForbidden, t) &&
           !inList(tables_.lineEndForbidden, t - 1);
  }

  void place(std::size_t t) { lineColumns_ += appendExpanded(line_, token(t), lineColumns_, tabs_, model_); }

  // Columns from token t to the next that may begin a line.
  std::size_t wordColumns(std::size_t t) {
    std::size_t columns = text::columnsOf(token(t), model_);
    while (++t < count_ && !mayBegin(t)) columns += text::columnsOf(token(t), model_);
    return columns;
  }

  void hand(bool broken, std::size_t resume) {
    std::size_t kept = text::trimRight(line_).size();
    lineColumns_ -= line_.size() - kept;  // blanks are one column each
    line_.resize(kept);
    // A line before a word no line can hold was not cut short.
    bool cutShort = broken && resume < count_ &&
                    static_cast<std::int64_t>(continuationColumns_ + wordColumns(resume)) <= rp_;
    sink_.take(sink_.context, line_, lineColumns_, cutShort);
    line_ = prefixes_.continuation;
    lineColumns_ = continuationColumns_;
  }

  std::string_view input_;
  const LinePrefixes& prefixes_;
  std::int16_t tabs_;
  KinsokuTables& tables_;
  const text::CharModel& model_;
  LineSink sink_;
  std::string& line_;
  std::vector<std::size_t>& starts_;
  std::vector<std::size_t>& urlStarts_;  // where each URL kept whole starts, then npos
  std::size_t url_ = 0;                  // the first of them not before the line
  std::vector<std::uint8_t>& opportunities_;
  std::vector<std::pair<std::size_t, std::size_t>>& placed_;
  std::size_t count_ = 0;
  std::size_t bare_ = 0;  // the line's size while it holds only its prefix
  std::size_t lineColumns_ = 0;
  std::size_t continuationColumns_ = 0;
  std::int64_t rp_ = 0;
};

}  // namespace

void fillText(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& format,
              KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls,
              bool unicodeBreaks) {
  if (unicodeBreaks) {
    OpportunityFiller(input, prefixes, format, tables, scratch, sink, wholeUrls).fill();
    return;
  }
  LineFiller filler(input, prefixes, format, tables, scratch, sink, wholeUrls);
  while (filler.fillOneLine()) {
  }
}

}  // namespace quillo::postprocess
