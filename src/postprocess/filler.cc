#include "postprocess/filler.h"

#include <algorithm>
#include <charconv>

#include "postprocess/filling_line.h"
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
    // The number right-aligned in two columns (a new paragraph's every time).
    char digits[8];
    const auto size =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, itemNumber).ptr - digits);
    if (size < 2) p.first.append(2 - size, ' ');
    p.first.append(digits, size).append(". ");
    p.continuation.assign(p.first.size(), ' ');
    return;
  }
  p.continuation = p.first;
}

namespace {

bool isFullWidthSpace(std::string_view token, const text::CharModel& model) {
  return token == (model.isUtf8() ? std::string_view("\xE3\x80\x80") : std::string_view("\x81\x40"));
}

// Whether `token` becomes other text on a line (appendExpanded).
bool expandsOnLine(std::string_view token, const text::CharModel& model) {
  return token == "\t" || isFullWidthSpace(token, model);
}

}  // namespace

std::size_t appendExpanded(std::string& out, std::string_view token, std::size_t column, std::int16_t tabs,
                           const text::CharModel& model, std::size_t columns) {
  if (isFullWidthSpace(token, model)) {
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

// Puts a token of the input on `line` as appendExpanded does; its columns.
std::size_t placeExpanded(FillingLine& line, std::string_view token, std::size_t column, std::int16_t tabs,
                          const text::CharModel& model, std::size_t columns = kUnmeasured) {
  if (expandsOnLine(token, model))
    return appendExpanded(line.materialized(), token, column, tabs, model, columns);
  line.place(token);
  return columns != kUnmeasured ? columns : text::columnsOf(token, model);
}

// How a filler's line begins: as the one begun in the scratch (`resume`),
// or as the prefix. Its columns, the column it breaks at and its size while
// it holds only its prefix.
struct LineStart {
  std::size_t columns;
  std::int64_t rp;
  std::size_t bare;
};
__attribute__((always_inline)) inline LineStart beginLine(FillingLine& line, const LinePrefixes& prefixes,
                                                          const config::FormatSettings& format,
                                                          const FillScratch& scratch, bool resume,
                                                          const text::CharModel& model,
                                                          std::size_t continuationColumns) {
  if (resume) return {scratch.begun.columns, scratch.begun.rp, scratch.begun.bare};
  line.reset(prefixes.first);
  // In UTF-8, where measuring costs, the two prefixes are mostly the same: measured once.
  const std::size_t columns = model.isUtf8() && prefixes.first == prefixes.continuation
                                  ? continuationColumns
                                  : text::columnsOf(prefixes.first, model);
  // A line the prefix fills has no column to break at.
  return {columns, prefixFillsLine(prefixes.first, columns, format.rp) ? INT64_MAX / 2 : format.rp,
          line.size()};
}

// The stops of a Shift-JIS input from `from` (plain_run.h); none for a
// UTF-8 one, which jumps over its simple stretches instead.
JumpStops shiftJisStops(std::string_view input, std::size_t from, const text::CharModel& model) {
  return model.isUtf8() ? JumpStops(std::string_view()) : JumpStops(input, from);
}

// The first URL that begins at or after `from`, searched for from the
// input's start (where a search may begin: fillInPieces keeps it so).
text::UrlSpan firstUrlFrom(std::string_view input, std::size_t from, const text::CharModel& model) {
  text::UrlSpan url = text::nextUrlSpan(input, 0, model);
  while (url.start != std::string_view::npos && url.start < from)
    url = text::nextUrlSpan(input, url.end, model);
  return url;
}

// One input line being filled: the line being built, the tokens held back
// (line-end forbidden ones, which go wherever the token after them goes)
// and where the input has been read to.
class LineFiller {
  // Why a line stopped: the token in hand (the end of the input, or one
  // that did not fit), its columns, and whether it did not fit.
  struct Ending {
    Token token;
    std::size_t columns = 0;
    bool brokenEarly = false;
  };

 public:
  // Fills `input` from `from`: the start of the line, or with `resume` the
  // rest of one begun in the scratch (a piece before ended there). Unless
  // `last`, the line goes on after `input`.
  LineFiller(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& format,
             KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls, std::size_t from = 0,
             bool resume = false, bool last = true)
      : input_(input),
        prefixes_(prefixes),
        tabs_(format.tabs),
        tables_(tables),
        model_(tables.model),
        sink_(sink),
        wideWordsStay_(wholeUrls),
        line_(scratch.building),
        held_(scratch.held),
        scratch_(scratch),
        url_(wholeUrls ? firstUrlFrom(input, from, model_) : text::UrlSpan{}),
        fastPaths_(scratch.fastPaths),
        last_(last),
        stops_(shiftJisStops(input, from, model_)),
        position_(from) {
    held_.clear();
    continuationColumns_ = text::columnsOf(prefixes.continuation, model_);
    const LineStart start = beginLine(line_, prefixes, format, scratch, resume, model_, continuationColumns_);
    lineColumns_ = start.columns;
    rp_ = start.rp;
    bare_ = start.bare;
  }

  enum class Step { Handed, Finished, NeedsMore };

  // Fills and hands over one output line, unless it may depend on text
  // after the input (not `last`): then nothing changes, and the line
  // begun is left in the scratch for the next piece, to go on at where().
  Step step() {
    if (last_) return fillOneLine() ? Step::Handed : Step::Finished;
    // The line's end, and the token after it, must lie this far before the
    // input's end: what follows cannot change a token, a URL or a run there.
    if (position_ + kPieceMargin > input_.size()) return keepBegun();
    scratch_.saved.assign(line_.materialized());
    const std::size_t columns = lineColumns_, position = position_;
    const text::UrlSpan url = url_;
    Ending end = fillUntilFull();
    bool tokenUsed = settleEnd(end);
    if (position_ + kPieceMargin > input_.size()) {
      line_.reset(scratch_.saved);
      held_.clear();
      heldColumns_ = 0;
      lineColumns_ = columns;
      position_ = position;
      url_ = url;
      return keepBegun();
    }
    return handLine(end, tokenUsed) ? Step::Handed : Step::Finished;
  }

  // Where the next piece must begin: the first byte not yet placed.
  [[nodiscard]] std::size_t where() const { return position_; }

  // Fills and hands over one output line; true while the input goes on.
  bool fillOneLine() {
    Ending end = fillUntilFull();
    bool tokenUsed = settleEnd(end);
    return handLine(end, tokenUsed);
  }

 private:
  Step keepBegun() {
    line_.materialize();
    scratch_.begun.columns = lineColumns_;
    scratch_.begun.bare = bare_;
    scratch_.begun.rp = rp_;
    return Step::NeedsMore;
  }

  // Ends the line at `end`: pulls on the closing marks that hang, or at the
  // input's end the held tokens. True when `end`'s token went on the line.
  bool settleEnd(Ending& end) {
    bool tokenUsed = false;
    if (held_.empty() && inList(tables_.lineHeadForbidden, end.token)) {
      // A closing mark that does not fit is pulled onto the line.
      while (inList(tables_.lineHeadForbidden, end.token)) {
        lineColumns_ += placeToken(end.token.text);
        end.token = next();
      }
      end.columns = end.token.endOfLine ? 0 : text::columnsOf(end.token.text, model_);
    } else if (end.token.endOfLine) {
      flushHeld();
      tokenUsed = true;
    }
    return tokenUsed;
  }

  // Hands over the line `end` ended and begins the next; true while the
  // input goes on.
  __attribute__((always_inline)) bool handLine(const Ending& end, bool tokenUsed) {
    lineColumns_ -= line_.trimRight();  // blanks are one column each
    // A line before a word no line can hold was not cut short.
    bool cutShort =
        end.brokenEarly && !(wideWordsStay_ && !end.token.endOfLine && tooWideForAnyLine(end.columns));
    sink_.take(sink_.context, line_.head(), line_.tail(), lineColumns_, cutShort);
    bool carried = !tokenUsed && !end.token.endOfLine;
    line_.reset(prefixes_.continuation);
    bare_ = line_.size();
    lineColumns_ = continuationColumns_;
    flushHeld();
    if (carried) {
      line_.place(end.token.text);
      lineColumns_ += end.columns;
    }
    return carried;
  }

  // The next token; a URL (with whole URLs) is one.
  Token next() {
    if (position_ != url_.start) return nextToken(input_.substr(0, url_.start), position_, model_);
    Token whole{input_.substr(url_.start, url_.end - url_.start), false};
    position_ = url_.end;
    url_ = text::nextUrlSpan(input_, position_, model_);
    return whole;
  }

  void flushHeld() {
    if (held_.empty()) return;
    line_.materialized().append(held_);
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

  // A token of the input on the line, expanded where it must be; its columns.
  std::size_t placeToken(std::string_view token, std::size_t columns = kUnmeasured) {
    return placeExpanded(line_, token, lineColumns_, tabs_, model_, columns);
  }

  // The run from the position that goes on the line unchanged.
  PlainRun placedRun(std::string_view text, std::size_t room) {
    if (model_.isUtf8()) return jumpRunUtf8(text, position_, room, tables_);
    return jumpRun(text, position_, room, tables_, stops_);
  }

  // Places tokens, plain runs whole, until one does not fit or the input ends.
  // Inline in both callers: it is the loop of every output line.
  __attribute__((always_inline)) Ending fillUntilFull() {
    Ending end;
    for (;;) {
      std::int64_t room = rp_ - static_cast<std::int64_t>(lineColumns_);
      if (held_.empty() && room > 0 && fastPaths_) {
        PlainRun run = placedRun(input_.substr(0, url_.start), static_cast<std::size_t>(room));
        line_.place(input_.substr(position_, run.end - position_));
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
          lineColumns_ += placeToken(end.token.text, end.columns);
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
        lineColumns_ += placeToken(end.token.text, end.columns);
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
  FillingLine line_;
  std::string& held_;
  FillScratch& scratch_;
  text::UrlSpan url_;  // the next URL: tokens and plain runs stop at its start
  bool fastPaths_;
  bool last_;
  JumpStops stops_;
  std::size_t position_;
  // Columns of the line and of the held tokens; bytes, in Shift-JIS.
  std::size_t lineColumns_ = 0;
  std::size_t heldColumns_ = 0;
  std::size_t continuationColumns_ = 0;
  std::int64_t rp_ = 0;
  std::size_t bare_ = 0;  // the line's size while it holds only its prefix
};

// One input line filled at the opportunities of UAX #14: tokens are placed
// until one passes the column, and the line ends at the last token start
// there that may begin a line. Tokens are read only as far as a line
// needs them, and the finder is asked only where a line may end.
class OpportunityFiller {
 public:
  // Fills `input` from `from`: the start of the line, or with `resume` the
  // rest of one whose first lines a piece before handed (the scratch holds
  // the line begun). Unless `last`, the line goes on after `input`;
  // `quoteOpen` as the finder takes it (text/line_breaks.h).
  OpportunityFiller(std::string_view input, const LinePrefixes& prefixes,
                    const config::FormatSettings& format, KinsokuTables& tables, FillScratch& scratch,
                    LineSink sink, bool wholeUrls, std::size_t from = 0, bool resume = false,
                    bool last = true, bool quoteOpen = false)
      : input_(input),
        prefixes_(prefixes),
        tabs_(format.tabs),
        tables_(tables),
        model_(tables.model),
        sink_(sink),
        line_(scratch.building),
        starts_(scratch.tokenStarts),
        urls_(scratch.urls),
        placed_(scratch.placed),
        breaks_(scratch.breaks),
        scratch_(scratch),
        fastPaths_(scratch.fastPaths),
        last_(last),
        urlsFrom_(wholeUrls ? 0 : std::string_view::npos),
        stops_(shiftJisStops(input, from, model_)) {
    starts_.assign(1, from);
    urls_.clear();
    breaks_.reset(input, model_, quoteOpen);
    continuationColumns_ = text::columnsOf(prefixes.continuation, model_);
    shortUpTo_ = std::int64_t{format.rp} - format.rpm;
    const LineStart start = beginLine(line_, prefixes, format, scratch, resume, model_, continuationColumns_);
    lineColumns_ = start.columns;
    rp_ = start.rp;  // bare_ is set as each line begins
  }

  // Token 0 is the first of the line being filled. Returns where the next
  // piece must begin: input.size() when the input ended, or (not `last`)
  // the start of the first line that may depend on what follows the input,
  // a line begun and not handed being left in the scratch.
  std::size_t fill() {
    for (;;) {
      placed_.clear();
      bare_ = line_.size();
      lineStart_ = starts_[0];
      startColumns_ = lineColumns_;
      // A line is handed only when it and the token after it end this far
      // before the input's end: what follows cannot change a token or a break there.
      if (!last_ && lineStart_ + kPieceMargin > input_.size()) return keepBegun();
      Fast fast = fastPaths_ ? fillFast() : Fast::Slow;
      bool more = fast == Fast::Handed || (fast == Fast::Slow && fillSlowly());
      if (unsettled_) return keepBegun();
      if (!more) return input_.size();
    }
  }

 private:
  enum class Fast { Handed, Finished, Slow };

  // One line token by token, the way the fast one is held against: tokens
  // are placed until one passes the column. False when the input ended.
  bool fillSlowly() {
    std::size_t t = 0;
    for (; has(t); ++t) {
      placed_.emplace_back(line_.size(), lineColumns_);
      place(t);
      if (static_cast<std::int64_t>(lineColumns_) > rp_) break;
    }
    if (!has(t)) {
      hand(false, t);
      return false;
    }
    std::size_t resume = slowResume(t);
    hand(true, resume);
    if (!has(resume)) return false;
    drop(resume);
    return true;
  }

  // Where the next line begins when placed token t passed the column, the
  // line left as it goes out: after t and the closing marks that hang with
  // it; after the blanks that begin at t; at the last token before that may
  // begin a line; with none, after the word, which stands whole.
  std::size_t slowResume(std::size_t t) {
    std::size_t resume = t + 1;
    if (t > 0 && inList(tables_.lineHeadForbidden, t)) {
      while (has(resume) && inList(tables_.lineHeadForbidden, resume)) place(resume++);
      if (!has(resume) || mayBegin(resume)) return resume;
    }
    if (std::size_t next = afterBlanks(t); next != 0) {
      cutAt(t);
      return next;
    }
    std::size_t last = t;
    while (last > 0 && !mayBegin(last)) --last;
    // Blanks alone before it (an indented line's first word) are no line.
    if (last > 0 && line_.trimmedSize(placed_[last].first) > bare_) {
      cutAt(last);
      return last;
    }
    while (has(resume) && !mayBegin(resume)) place(resume++);
    return resume;
  }

  // The line as it was before placed token t.
  void cutAt(std::size_t t) {
    line_.resize(placed_[t].first);
    lineColumns_ = placed_[t].second;
  }

  // How far a line got the fast way: where the token that did not fit
  // starts (or the input ends), that token and its columns, and whether
  // the tokens just before it may not end a line (where they begin, and
  // the line's size and columns there).
  struct Reach {
    std::size_t position = 0;
    std::string_view stop;
    std::size_t stopColumns = kUnmeasured;
    bool endForbidden = false;
    // Blanks just before `position` follow a word that may not end a line.
    bool blanksAfterForbidden = false;
    std::size_t held = 0, heldSize = 0, heldColumns = 0;
    bool heldAfterForbidden = false;  // and blanks before them follow such a word
    bool expanded = false;  // a TAB or full-width space placed: the line's bytes are not the input's
    text::UrlSpan url;      // the next URL kept whole
  };

  // The common line, settled without recording token by token: plain runs
  // (plain_run.h) and the tokens between them, up to the end of the input
  // or a token that does not fit, where the line ends just as the slow way
  // would end it. Slow, with the line as it was, for any other line.
  Fast fillFast() {
    const std::size_t from = starts_[0];
    const std::size_t bareColumns = lineColumns_;
    Reach reach = reachStop(from);
    if (reach.stop.empty()) {
      unsettled_ = !last_;  // the line goes on after the input
      if (unsettled_) return Fast::Finished;
      hand(false, 0);
      return Fast::Finished;
    }
    std::size_t resume = reach.position == from ? kSlow : fastResume(reach, from);
    if (resume == kSlow || !restartAt(resume)) {
      line_.resize(bare_);
      lineColumns_ = bareColumns;
      return Fast::Slow;
    }
    hand(true, 0);
    return starts_[0] < input_.size() ? Fast::Handed : Fast::Finished;
  }

  static constexpr std::size_t kSlow = std::string_view::npos;

  // Places plain runs, URLs and single tokens from `from` while they fit.
  Reach reachStop(std::size_t from) {
    Reach r;
    r.position = from;
    r.held = from;
    r.url = urlAfter(from);
    while (r.position < input_.size()) {
      if (r.position == r.url.start) {
        std::string_view whole = input_.substr(r.url.start, r.url.end - r.url.start);
        if (!placeFast(r, whole, r.url.end, text::columnsOf(whole, model_))) return r;
        r.url = urlAfter(r.position);
        continue;
      }
      std::string_view text = input_.substr(0, r.url.start);
      std::int64_t room = rp_ - static_cast<std::int64_t>(lineColumns_);
      if (room > 0) {
        PlainRun run = placedRun(text, r.position, static_cast<std::size_t>(room));
        if (run.end != r.position) {
          std::string_view placed = input_.substr(r.position, run.end - r.position);
          line_.place(placed);
          lineColumns_ += run.columns;
          r.position = run.end;
          // A plain run holds no line-end forbidden token: blanks alone keep what was before them.
          bool blanksOnly = placed.find_first_not_of(' ') == std::string_view::npos;
          if (!blanksOnly) r.blanksAfterForbidden = false;
          if (r.endForbidden && blanksOnly) r.blanksAfterForbidden = true;
          r.endForbidden = false;
        }
        if (run.stop != 0) {
          r.stop = input_.substr(r.position, run.stop);
          r.stopColumns = run.stopColumns;
          return r;
        }
        if (r.position >= input_.size() || r.position >= r.url.start) continue;
      }
      std::size_t next = r.position;
      std::string_view token = readToken(text, next).text;
      // A Shift-JIS token other than a blank is as many columns as bytes.
      std::size_t columns = model_.isUtf8() || isBlankText(token) ? kUnmeasured : token.size();
      if (!placeFast(r, token, next, columns)) return r;
    }
    return r;
  }

  // The run from `position` that goes on the line unchanged. It jumps
  // (plain_run.h), and may hold line-end forbidden tokens: one that ends
  // in blanks is found again without them, since blanks after such a
  // token are a break only the slow way settles.
  PlainRun placedRun(std::string_view text, std::size_t position, std::size_t room) {
    PlainRun run = model_.isUtf8() ? jumpRunUtf8(text, position, room, tables_)
                                   : jumpRun(text, position, room, tables_, stops_);
    if (run.end > position && text[run.end - 1] == ' ') return plainRun(text, position, room, tables_);
    return run;
  }

  // Places `token` (ending at `end`) when it fits; else it is the stop.
  bool placeFast(Reach& r, std::string_view token, std::size_t end, std::size_t columns) {
    std::size_t size = line_.size(), before = lineColumns_;
    if (columns == kUnmeasured) {
      columns = placeExpanded(line_, token, lineColumns_, tabs_, model_);
      r.expanded |= isBlankText(token) && token != " ";
    } else if (static_cast<std::int64_t>(lineColumns_ + columns) <= rp_) {
      line_.place(token);
    }
    if (static_cast<std::int64_t>(before + columns) > rp_) {
      line_.resize(size);
      r.stop = token;
      r.stopColumns = columns;
      return false;
    }
    lineColumns_ = before + columns;
    if (!r.endForbidden) {
      r.held = r.position;
      r.heldSize = size;
      r.heldColumns = before;
      r.heldAfterForbidden = r.blanksAfterForbidden;
    }
    if (isBlankText(token)) {
      r.blanksAfterForbidden = r.blanksAfterForbidden || r.endForbidden;
    } else {
      r.blanksAfterForbidden = false;
    }
    r.endForbidden = text::contains(tables_.lineEndForbidden, token);
    r.position = end;
    return true;
  }

  // Where the next line begins after the stop of `r` (not token 0), the
  // line cut or hung as it goes out; kSlow when only the slow way knows.
  std::size_t fastResume(Reach& r, std::size_t from) {
    if (r.blanksAfterForbidden) return kSlow;
    bool heads = text::contains(tables_.lineHeadForbidden, r.stop);
    if (r.endForbidden) {
      return r.held == from || r.heldAfterForbidden || isBlankText(r.stop) || heads
                 ? kSlow
                 : resumeBeforeHeld(r, from);
    }
    if (heads) return resumeAfterHanging(r);
    if (line_.trimmedSize(line_.size()) <= bare_) return kSlow;
    if (isBlankText(r.stop)) return resumeAfterBlanks(r);
    if (breaks_.breaksBefore(r.position, from)) return r.position;
    // The stop may not begin a line: back off to the last token before it that may.
    std::size_t last = r.expanded ? 0 : lastBeginningBefore(r.position);
    if (last == 0) return kSlow;
    std::size_t size = bare_ + (starts_[last] - from);
    if (line_.trimmedSize(size) <= bare_) return kSlow;
    for (std::size_t t = last; starts_[t] < r.position; ++t)
      lineColumns_ -= text::columnsOf(token(t), model_);
    line_.resize(size);
    return starts_[last];
  }

  // The line ends before the line-end forbidden tokens it ends in, when the first may begin one.
  std::size_t resumeBeforeHeld(const Reach& r, std::size_t from) {
    line_.resize(r.heldSize);
    lineColumns_ = r.heldColumns;
    std::size_t next = r.held;
    std::string_view first = readToken(input_.substr(0, r.url.start), next).text;
    if (isBlankText(first) || text::contains(tables_.lineHeadForbidden, first) ||
        line_.trimmedSize(line_.size()) <= bare_ || !breaks_.breaksBefore(r.held, from))
      return kSlow;
    return r.held;
  }

  // A closing mark that does not fit is pulled onto the line, with those
  // after it; the next line begins after them when it may.
  std::size_t resumeAfterHanging(const Reach& r) {
    lineColumns_ += placeExpanded(line_, r.stop, lineColumns_, tabs_, model_, r.stopColumns);
    std::size_t last = r.position, resume = r.position + r.stop.size();
    std::string_view word = isBlankText(r.stop) ? std::string_view() : r.stop;  // the last hung, blanks aside
    std::string_view text = input_.substr(0, r.url.start);
    for (std::size_t next = resume; resume < input_.size() && resume < r.url.start; resume = next) {
      std::string_view token = readToken(text, next).text;
      if (!text::contains(tables_.lineHeadForbidden, token)) break;
      lineColumns_ += placeExpanded(line_, token, lineColumns_, tabs_, model_);
      if (!isBlankText(token)) word = token;
      last = resume;
    }
    return resume >= input_.size() || mayBeginAt(resume, last, word, r.url.start) ? resume : kSlow;
  }

  // The line ends where the blanks begin, and the next begins after them when it may.
  std::size_t resumeAfterBlanks(const Reach& r) {
    std::size_t last = r.position, resume = r.position + r.stop.size();
    std::string_view text = input_.substr(0, r.url.start);
    for (std::size_t next = resume; resume < input_.size() && resume < r.url.start; resume = next) {
      if (!isBlankText(readToken(text, next).text)) break;
      last = resume;
    }
    return resume >= input_.size() || mayBeginAt(resume, last, {}, r.url.start) ? resume : kSlow;
  }

  // Reads the tokens up to `position` (a token's start past token 0's) and
  // gives the last before it that may begin a line; 0 for none.
  std::size_t lastBeginningBefore(std::size_t position) {
    while (starts_.back() < position && has(starts_.size() - 1)) {
    }
    auto at = std::find(starts_.begin(), starts_.end(), position);
    if (at == starts_.end()) return 0;
    auto last = static_cast<std::size_t>(at - starts_.begin()) - 1;
    while (last > 0 && !mayBegin(last)) --last;
    return last;
  }

  // Whether a line may begin at `position` (a token's start past token
  // 0's) after the token at `before`, the last word before it being `word`
  // (none: one that may end a line); a URL starts at `urlStart`.
  bool mayBeginAt(std::size_t position, std::size_t before, std::string_view word, std::size_t urlStart) {
    if (position != urlStart) {
      std::size_t next = position;
      std::string_view token = readToken(input_.substr(0, urlStart), next).text;
      if (isBlankText(token) || text::contains(tables_.lineHeadForbidden, token)) return false;
    }
    return (word.empty() || !text::contains(tables_.lineEndForbidden, word)) &&
           breaks_.breaksBefore(position, before);
  }

  // Token 0 becomes the one at `position`, a token's start not before it.
  bool restartAt(std::size_t position) {
    auto read = std::find(starts_.begin(), starts_.end(), position);
    if (read != starts_.end()) {
      drop(static_cast<std::size_t>(read - starts_.begin()));
      return true;
    }
    if (position < starts_.back()) return false;  // not where a token read starts: never so
    starts_.assign(1, position);
    forgetUrlsBefore(position);
    return true;
  }

  // When token t (placed, t > 0) is a blank after more than blanks and after
  // a token that may end a line, and the blanks from it are followed by the
  // end of the input or a token that may begin a line: that token (or the
  // end). Else 0.
  std::size_t afterBlanks(std::size_t t) {
    if (t == 0 || !isBlankText(token(t)) || !mayEndAfter(t - 1) ||
        line_.trimmedSize(placed_[t].first) <= bare_)
      return 0;
    std::size_t next = t + 1;
    while (has(next) && isBlankText(token(next))) ++next;
    return !has(next) || mayBegin(next) ? next : 0;
  }

  // The first URL kept whole that starts at `position` or after it (none:
  // npos). URLs are found one after the other from the line's start, as
  // each search begins where the last URL ends.
  text::UrlSpan urlAfter(std::size_t position) {
    for (;;) {
      for (const text::UrlSpan& url : urls_) {
        if (url.start >= position) return url;
      }
      if (urlsFrom_ == std::string_view::npos) return {};
      text::UrlSpan next = text::nextUrlSpan(input_, urlsFrom_, model_);
      urlsFrom_ = next.end;
      if (next.start == std::string_view::npos) return {};
      urls_.push_back(next);
    }
  }

  void forgetUrlsBefore(std::size_t position) {
    std::size_t gone = 0;
    while (gone < urls_.size() && urls_[gone].start < position) ++gone;
    urls_.erase(urls_.begin(), urls_.begin() + static_cast<std::ptrdiff_t>(gone));
  }

  // The token at `position` of `text`, "@" a character like any other.
  Token readToken(std::string_view text, std::size_t& position) const {
    return nextToken(text, position, model_, AtSign::IsCharacter);
  }

  // Whether token t exists, reading tokens up to it; a URL (with whole URLs) is one.
  bool has(std::size_t t) {
    while (starts_.size() <= t + 1) {
      std::size_t position = starts_.back();
      if (position >= input_.size()) return false;
      text::UrlSpan url = urlAfter(position);
      if (position == url.start) {
        position = url.end;
      } else {
        readToken(input_.substr(0, url.start), position);
      }
      starts_.push_back(position);
    }
    return true;
  }

  // The tokens before t went out: t becomes token 0.
  void drop(std::size_t t) {
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(t));
    forgetUrlsBefore(starts_.front());
  }

  std::string_view token(std::size_t t) const {
    return input_.substr(starts_[t], starts_[t + 1] - starts_[t]);
  }

  bool inList(const text::CharTable& table, std::size_t t) const { return text::contains(table, token(t)); }

  // A blank, a TAB or a full-width space (asked of a token per line: by its size first).
  bool isBlankText(std::string_view s) const {
    switch (s.size()) {
      case 1:
        return s[0] == ' ' || s[0] == '\t';
      case 2:
        return !model_.isUtf8() && s == "\x81\x40";
      case 3:
        return model_.isUtf8() && s == "\xE3\x80\x80";
      default:
        return false;
    }
  }

  // Whether a line may begin with token t (t > 0, has(t)): UAX #14 has an
  // opportunity there and the kinsoku lists and blanks do not forbid it.
  bool mayBegin(std::size_t t) {
    return !isBlankText(token(t)) && !inList(tables_.lineHeadForbidden, t) && mayEndAfter(t - 1) &&
           breaks_.breaksBefore(starts_[t], starts_[t - 1]);
  }

  // Whether a line may end after token t: after the last word before it
  // when it is a blank, since the blanks at a break go.
  bool mayEndAfter(std::size_t t) const {
    while (t > 0 && isBlankText(token(t))) --t;
    return !inList(tables_.lineEndForbidden, t);
  }

  void place(std::size_t t) { lineColumns_ += placeExpanded(line_, token(t), lineColumns_, tabs_, model_); }

  // Columns from token t to the next that may begin a line.
  std::size_t wordColumns(std::size_t t) {
    if (!has(t)) return 0;
    std::size_t columns = text::columnsOf(token(t), model_);
    while (has(++t) && !mayBegin(t)) columns += text::columnsOf(token(t), model_);
    return columns;
  }

  void hand(bool broken, std::size_t resume) {
    lineColumns_ -= line_.trimRight();  // blanks are one column each
    // A line before a word no line can hold was not cut short. Only a line
    // short enough to be reported as short needs that word measured.
    bool more = resume < starts_.size() ? starts_[resume] < input_.size() : has(resume);
    bool cutShort = broken && more &&
                    (static_cast<std::int64_t>(lineColumns_) > shortUpTo_ ||
                     static_cast<std::int64_t>(continuationColumns_ + wordColumns(resume)) <= rp_);
    // Unless every token read (the next line's first, and the word after
    // the line, measured) ends this far before the input's end, the line
    // may depend on what follows the input.
    if (!last_ && starts_.back() + kPieceMargin > input_.size()) {
      unsettled_ = true;
      return;
    }
    sink_.take(sink_.context, line_.head(), line_.tail(), lineColumns_, cutShort);
    line_.reset(prefixes_.continuation);
    lineColumns_ = continuationColumns_;
  }

  // The line begun as it was at its start, for the next piece.
  std::size_t keepBegun() {
    line_.resize(bare_);
    line_.materialize();
    lineColumns_ = startColumns_;
    scratch_.begun.columns = lineColumns_;
    scratch_.begun.bare = bare_;
    scratch_.begun.rp = rp_;
    return lineStart_;
  }

  std::string_view input_;
  const LinePrefixes& prefixes_;
  std::int16_t tabs_;
  KinsokuTables& tables_;
  const text::CharModel& model_;
  LineSink sink_;
  FillingLine line_;
  // Where each token read and not yet gone out starts, then where reading goes on.
  std::vector<std::size_t>& starts_;
  // With whole URLs: the URLs found so far from the first that does not end
  // before the line, and where the search goes on (npos: no more).
  std::vector<text::UrlSpan>& urls_;
  std::vector<std::pair<std::size_t, std::size_t>>& placed_;
  text::LineBreakFinder& breaks_;
  FillScratch& scratch_;
  bool fastPaths_;
  bool last_;
  bool unsettled_ = false;  // a line was not handed: it may depend on what follows the input
  std::size_t urlsFrom_;
  std::size_t bare_ = 0;  // the line's size while it holds only its prefix
  std::size_t lineStart_ = 0;
  std::size_t startColumns_ = 0;
  std::size_t lineColumns_ = 0;
  std::size_t continuationColumns_ = 0;
  std::int64_t rp_ = 0;
  std::int64_t shortUpTo_ = 0;  // the columns of a line short enough to be reported
  JumpStops stops_;
};

}  // namespace

void fillText(std::string_view input, const LinePrefixes& prefixes, const config::FormatSettings& format,
              KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls,
              bool unicodeBreaks) {
  if (unicodeBreaks) {
    (void)OpportunityFiller(input, prefixes, format, tables, scratch, sink, wholeUrls).fill();
    return;
  }
  LineFiller filler(input, prefixes, format, tables, scratch, sink, wholeUrls);
  while (filler.fillOneLine()) {
  }
}

void fillInPieces(std::string_view first, LinePieces more, std::string& kept, const LinePrefixes& prefixes,
                  const config::FormatSettings& format, KinsokuTables& tables, FillScratch& scratch,
                  LineSink sink, bool wholeUrls, bool unicodeBreaks) {
  kept.assign(first);
  scratch.begun.quoteOpen = false;
  std::size_t from = 0;
  bool ended = false;
  for (bool resume = false;; resume = true) {
    std::size_t next = fillPiece(kept, from, resume, ended, prefixes, format, tables, scratch, sink,
                                 wholeUrls, unicodeBreaks);
    if (ended) break;
    // No line handed, or nothing the finder could drop: a piece more would
    // be read again from the same start, so the kept text doubles first
    // (a word longer than any piece is read in time linear in its length).
    bool stuck = next == from;
    std::size_t keep = next;
    if (unicodeBreaks || wholeUrls) {
      // The break finder, and the search for URLs (a URL is told by what
      // stands before it), read the kept text from its start: keep it from
      // a point they may begin at, or all of it while there is none.
      keep = unicodeBreaks ? text::lastFreshStart(kept, tables.model, from, next, wholeUrls)
                           : text::lastUrlSearchStart(kept, tables.model, from, next);
      if (keep == std::string_view::npos) {
        keep = 0;
        stuck = true;
      }
    }
    if (unicodeBreaks) {
      auto quotes = std::count(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keep), '"');
      scratch.begun.quoteOpen = scratch.begun.quoteOpen != (quotes % 2 != 0);
    }
    kept.erase(0, keep);
    from = next - keep;
    const std::size_t wanted = stuck ? 2 * kept.size() : 0;
    do {
      kept.append(more.next(more.context, ended));
    } while (!ended && kept.size() < wanted);
  }
  kept.clear();
}

std::size_t fillPiece(std::string_view text, std::size_t from, bool resume, bool last,
                      const LinePrefixes& prefixes, const config::FormatSettings& format,
                      KinsokuTables& tables, FillScratch& scratch, LineSink sink, bool wholeUrls,
                      bool unicodeBreaks) {
  if (unicodeBreaks) {
    return OpportunityFiller(text, prefixes, format, tables, scratch, sink, wholeUrls, from, resume, last,
                             scratch.begun.quoteOpen)
        .fill();
  }
  LineFiller filler(text, prefixes, format, tables, scratch, sink, wholeUrls, from, resume, last);
  for (;;) {
    switch (filler.step()) {
      case LineFiller::Step::Handed:
        continue;
      case LineFiller::Step::Finished:
        return text.size();
      case LineFiller::Step::NeedsMore:
        return filler.where();
    }
  }
}

}  // namespace quillo::postprocess
